#pragma once
// The vehicle specs screen (SpecSet 4): weight, final drive, tire radii, drive
// layout, aerodynamics and the transmission, kept in the test and in vehicle
// spec files.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/specs/spec_screen.h"

namespace vnx::specs {

// Frontal area (sq ft) and drag coefficient of an aerodynamics item's text.
struct Aerodynamics {
  double frontalArea = 22;
  double drag = 0.5;
};
Aerodynamics aerodynamicsOf(std::string_view itemText);

// One record of the example transmission file "exmp/TRANS".
struct ExampleTransmission {
  std::string name;
  int efficiency = 0;  // item of the efficiency list
  std::array<double, 6> ratios{};
  bool converter() const;  // a name beginning with "Auto"
  int gears() const;       // the highest gear whose ratio is not 0
};
std::vector<ExampleTransmission> parseExampleTransmissions(std::string_view bytes);

// Engine displacement from the general engine notes (bore, cylinders,
// stroke): "####0.0", empty when it cannot be computed.
std::string displacementText(const store::SpecTable& specs);

class VehicleScreen : public SpecScreen {
 public:
  // File menu. New: the erase sequence with its questions; true when erased.
  virtual bool newVehicle() = 0;
  // Reads a vehicle spec file (already chosen on the library screen) into the
  // rows; false when it was refused and nothing changed.
  virtual bool openVehicleFile(std::string_view path) = 0;
  // Save Vehicle: writes VehicleSpecPath unless the name is "Untitled";
  // returns false when the library save screen must choose the file instead
  // (then saveVehicleAs with its choice).
  virtual bool saveVehicle() = 0;
  virtual bool saveVehicleAs(std::string_view path) = 0;
  // Whether saving is offered (hidden at beginner level).
  virtual bool savingOffered() const = 0;
  // Before the library save screen writes the vehicle file itself: the rows go
  // into the SpecTable; false (with the beginner-level message) when saving is
  // not offered.
  virtual bool prepareSave() = 0;

  // The screen comes to the front again (after a calculator, a library screen
  // or help): caption, definitions, displacement and the row rules follow the
  // SpecTable and VehicleSpecPath; rows edited so far are kept.
  virtual void activate() = 0;

 protected:
  using SpecScreen::SpecScreen;
};

std::unique_ptr<VehicleScreen> openVehicleScreen(shell::AppState& state, common::Prompts& prompts,
                                                 bool fromNewTest = false);

}  // namespace vnx::specs
