#pragma once
// The edition is fixed when the program is built. This build is the road race &
// circle track edition; the others are named where file formats need them.

#include <string_view>

namespace vnx::shell {

enum class Edition { RoadRace, DragRace, Dyno };

inline constexpr Edition kEdition = Edition::RoadRace;

constexpr std::string_view EditionMagic(Edition e) {
  switch (e) {
    case Edition::RoadRace: return "VNX-QRL*2.01CT";
    case Edition::DragRace: return "VNX-QRL*2.01DR";
    case Edition::Dyno: return "VNX-QRL*2.00";
  }
  return {};
}

// The start of the main window's caption.
constexpr std::string_view editionTitle(Edition e) {
  switch (e) {
    case Edition::RoadRace: return " Road Race & Circle Track Varnix v3.2   Orvane";
    case Edition::DragRace: return " Drag Race Varnix v3.2   Orvane";
    case Edition::Dyno: return " Dyno Varnix v3.2   Orvane";
  }
  return {};
}

// "Lap" in this edition, "Run" in the others.
constexpr std::string_view runWord(Edition e) { return e == Edition::RoadRace ? "Lap" : "Run"; }

inline constexpr std::string_view kProgramName = "Varnix Data Analyzer";

}  // namespace vnx::shell
