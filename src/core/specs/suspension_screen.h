#pragma once
// The suspension details (SpecSet 6): shocks, springs and tires at each
// corner, the corner weights from the total weight and its percentages, tire
// temperatures and notes on the front and rear suspension.

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "core/specs/spec_screen.h"

namespace vnx::specs {

// Corners in the order of the table's rows.
enum Corner { kRightFront = 0, kLeftFront = 1, kRightRear = 2, kLeftRear = 3 };

// The weight on each corner from the total weight and the rear, left and
// cross percentages (cross = right front + left rear), by Corner.
std::array<double, 4> cornerWeights(double total, double rearPercent, double leftPercent,
                                    double crossPercent);

// The lowest and highest reading of one shock sensor over the current run.
struct ShockRange {
  double lowest = 0;
  double highest = 0;
};
// By Corner; nullopt where the test has no such sensor.
using ShockTravel = std::array<std::optional<ShockRange>, 4>;

class SuspensionScreen : public SpecScreen {
 public:
  // Load Shock Travel with the current run's readings: the message when no
  // sensor moved, else the question; Yes writes each moving corner's lowest
  // reading as its bump and the highest as its rise. True when written.
  virtual bool loadShockTravel(const ShockTravel& travel) = 0;

 protected:
  using SpecScreen::SpecScreen;
};

// Asks the vehicle-weight question of the opening when the weights differ.
std::unique_ptr<SuspensionScreen> openSuspensionScreen(shell::AppState& state,
                                                       common::Prompts& prompts,
                                                       bool fromNewTest = false);

}  // namespace vnx::specs
