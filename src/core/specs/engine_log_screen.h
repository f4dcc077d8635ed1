#pragma once
// The engine log book (SpecSet 8): jets and power valves, fuel, mechanical
// checks per cylinder, ignition, temperatures and the charger, spread over
// tabs. It proposes jets for this run's air from the jets and weather of an
// earlier run chosen by its sequence number in the run list.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/specs/spec_screen.h"

namespace vnx::specs {

// Jet number of a drilled diameter in inches (0 for 0).
double jetNumberOf(double diameter);
// The diameter whose jet number is `number` (0 for 0); nullopt when the
// search does not settle, i.e. the formula cannot reach that number.
std::optional<double> jetDiameterOf(double number);

// Barrels and carburettors named by a fuel-system item's text.
struct Carburettors {
  int barrels = 0;
  int count = 0;
  int jets() const { return barrels * count; }
};
Carburettors carburettorsOf(std::string_view fuelSystemText);

// How a suggested jet is painted against the jet entered.
enum class JetColour { Black, Red, LightRed };
JetColour jetColour(double suggested, double entered);

// The weather terms of one run that the suggestion compares.
struct JetAir {
  double barometer = 0;  // observed, inHg
  double vapour = 0;     // inHg
  double density = 0;    // (P - 0.378 e) / (0.754 (460 + T))
};
// sqrt(rho / rho_c) * ((P - e) / (P - 0.378 e)) * ((Pc - 0.378 ec) / (Pc - ec));
// nullopt when either air cannot be used (no barometer, no density).
std::optional<double> jetAirRatio(const JetAir& now, const JetAir& compare);
// Whole part of 0.5 + N(sqrt(S)), S = R (0.4 Vc^2 + D(Jc)^2) - 0.4 V^2 (0 when
// negative); nullopt when the comparison jet is out of the formula's reach.
std::optional<int> suggestedJet(double ratio, double valve, double compareValve, double compareJet);

struct EngineTab {
  std::string caption;
  std::vector<std::string> frames;
};

class EngineLogScreen : public SpecScreen {
 public:
  // "Fuel Metering", "Mechanical Checks", "Other Checks" with their frames.
  virtual const std::vector<EngineTab>& tabs() const = 0;
  virtual int currentTab() const = 0;
  virtual void chooseTab(int tab) = 0;
  // The tab a row's frame sits on.
  virtual int tabOfRow(int field) const = 0;
  // The colour of a suggested jet row (29 to 36); Black for other rows.
  virtual JetColour colourOf(int field) const = 0;
  // The rows of jet columns shown: carburettor barrels x count.
  virtual Carburettors carburettors() const = 0;

  // File menu New: asks, and empties the specs of all tabs when answered Yes.
  virtual bool newSpecs() = 0;
  // The screen comes to the front again: captions, comparison and suggestion renewed.
  virtual void activate() = 0;

 protected:
  using SpecScreen::SpecScreen;
};

// Mechanical checks: row field 50..99 sits in column (field - 50) / 10 and
// cylinder row (field - 50) % 10.
inline constexpr int kFirstMechanicalCheck = 50;
inline constexpr int kMechanicalColumns = 5;
inline constexpr int kMechanicalCylinders = 10;

std::unique_ptr<EngineLogScreen> openEngineLogScreen(shell::AppState& state,
                                                     common::Prompts& prompts,
                                                     bool fromNewTest = false);

}  // namespace vnx::specs
