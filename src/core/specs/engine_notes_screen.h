#pragma once
// The general engine notes (SpecSet 2): bore, stroke, cylinders, compression
// and the other descriptions of the engine, its fuel system and engine
// number, with the volumes computed from them. The same SpecSet is what an
// engine spec file carries.

#include <memory>
#include <optional>
#include <string>

#include "core/specs/spec_screen.h"

namespace vnx::specs {

// Volumes of bore B, stroke S (in), N cylinders and compression ratio C:
// cylinder volume V = 0.7854 B^2 S cubic inches.
struct EngineVolumes {
  std::optional<double> cubicInches;  // V N; none when V or N is 0
  std::optional<double> ccs;          // 16.39 V N
  std::optional<double> chamberCcs;   // 16.39 V / (C - 1); none when C is 0
};
EngineVolumes engineVolumes(double bore, double stroke, double cylinders, double compression);

// The calculator buttons of this screen open the engine log book, not a
// calculation menu: the rows the log book fills (cam timing, valve lash,
// lifters) carry this mark. The engine number's button is the picker, menu 18.
inline constexpr int kOpensEngineLog = -1;

class EngineNotesScreen : public SpecScreen {
 public:
  // The engine number shown in the comment box's frame.
  virtual std::string engineNumber() const = 0;
  // A click on the engine number: true when the user still wants to change
  // it, and the window opens the engine number picker (calculation menu 18),
  // whose OK comes back through setFromCalculator(41, number).
  virtual bool askChangeEngineNumber() = 0;
  // File menu New Engine: the erase and save questions; true when erased.
  virtual bool newEngine() = 0;
  // Engine spec files (the commands are hidden in this edition's menus).
  virtual bool openEngineFile(std::string_view path) = 0;
  virtual bool saveEngineAs(std::string_view path) = 0;
  // The help box text of a click on a volume label ("cid", "ccs", "chamber").
  virtual std::string volumeHelp(std::string_view which) const = 0;
  virtual void activate() = 0;

 protected:
  using SpecScreen::SpecScreen;
};

std::unique_ptr<EngineNotesScreen> openEngineNotesScreen(shell::AppState& state,
                                                         common::Prompts& prompts,
                                                         bool fromNewTest = false);

}  // namespace vnx::specs
