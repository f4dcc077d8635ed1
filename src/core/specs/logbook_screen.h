#pragma once
// The log book (SpecSet 5): track and event, run number and name, the race
// summary it shares with the track conditions, and the winning driver. It is
// also the hub from which the other descriptive screens are opened.

#include <memory>
#include <string>
#include <vector>

#include "core/specs/spec_screen.h"

namespace vnx::specs {

// The screens the log book opens, each under its menu.
enum class LogBookTarget { EngineDetails, GeneralDescriptions, Suspension, UserDefined };
struct LogBookLink {
  LogBookTarget target;
  std::string menu;     // the top menu: "Engine", "Suspension", "User Defined"
  std::string caption;  // the item under it (the menu's own caption when it has none)
};

class LogBookScreen : public SpecScreen {
 public:
  // What the hub offers, in menu order.
  virtual std::vector<LogBookLink> links() const = 0;
  // Before a linked screen opens in front: the rows go into the SpecTable so
  // that it sees (and may change) them; the log book stays open.
  virtual void prepareLink() = 0;
  // A linked screen closed: rows it may have written (the rear tire
  // pressures, the race summary) are shown again without counting as a change.
  virtual void refresh() = 0;
  // File > New: the erase question; true when the log book was erased.
  virtual bool newLogBook() = 0;
  // The run number the screen opened with.
  virtual const std::string& startingRunNumber() const = 0;

 protected:
  using SpecScreen::SpecScreen;
};

std::unique_ptr<LogBookScreen> openLogBookScreen(shell::AppState& state, common::Prompts& prompts,
                                                 bool fromNewTest = false);

}  // namespace vnx::specs
