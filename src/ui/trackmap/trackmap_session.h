#pragma once
// What the Track Map and Friction Circle windows share: the map lap's data,
// the map and the selected sample. One per main window.

#include <QObject>

#include <array>
#include <filesystem>
#include <memory>
#include <optional>

#include "core/common/prompts.h"
#include "core/shell/app_state.h"
#include "core/trackmap/track_map.h"

namespace vnx::ui {

class TrackMapSession : public QObject {
  Q_OBJECT
 public:
  TrackMapSession(shell::AppState& state, common::Prompts& prompts, QObject* parent);
  // The session of the main window (made on first use).
  static TrackMapSession* of(QObject* mainWindow, shell::AppState& state, common::Prompts& prompts);

  // Builds the lap's data set and map from the current test; false after the
  // program's message (no test, no data, or the map could not be made).
  bool build(int lap);
  bool ready() const { return data_.has_value(); }
  const trackmap::MapData& data() const { return *data_; }
  const trackmap::TrackMap* map() const { return map_ ? &*map_ : nullptr; }
  int lap() const { return lap_; }
  int lapCount() const { return lapCount_; }
  double gmax() const;

  int selected() const { return selected_; }
  void select(int sample);

  // Whether the data were built from the current test as it is now (the same
  // test, its data and laps not rewritten since).
  bool builtFromCurrentTest() const;
  // Drops the data (the next window builds afresh).
  void reset();

  shell::AppState& state() { return state_; }
  common::Prompts& prompts() { return prompts_; }

 signals:
  void selectedChanged(int sample);
  void rebuilt();

 private:
  shell::AppState& state_;
  common::Prompts& prompts_;
  std::optional<trackmap::MapData> data_;
  std::optional<trackmap::TrackMap> map_;
  // The test built from: its path and when its .DAT and .LAP were written.
  struct Stamp {
    std::string path;
    std::array<std::filesystem::file_time_type, 2> written{};
    bool operator==(const Stamp&) const = default;
  };
  static Stamp stampOf(const shell::AppState& state);
  Stamp built_;
  int lap_ = 1, lapCount_ = 0, selected_ = 0;
};

}  // namespace vnx::ui
