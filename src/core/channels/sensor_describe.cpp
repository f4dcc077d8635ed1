// Human-readable conversion rules, for listings of the channel table.
#include <cmath>

#include "core/channels/sensor_conversion.h"
#include "core/channels/sensor_text.h"

namespace vnx::channels {

using sensor_text::plainNumber;

namespace {

// Gives the phrase that leads a rule description. None gives an empty phrase, and
// describeConversion then writes no "name: " before the rule.
std::string_view sourceName(SensorSource source) {
  switch (source) {
    case SensorSource::None:
      return "";
    case SensorSource::Weather:
      return "weather station sensor";
    case SensorSource::Custom:
      return "custom two-point spec";
    case SensorSource::RecordingSwitch:
      return "recording switch";
    case SensorSource::BoxPower:
      return "box power volts";
    case SensorSource::DigitalInput:
      return "digital input";
    case SensorSource::Msi600:
      return "MSI600 pressure sensor";
    case SensorSource::FuelFlow:
      return "fuel flow";
    case SensorSource::OtherRpm:
      return "RPM with multiplier";
    case SensorSource::Rpm:
      return "RPM";
    case SensorSource::Thermocouple:
      return "thermocouple";
    case SensorSource::Rtd:
      return "RTD sensor";
    case SensorSource::StdAccel:
      return "accelerometer";
    case SensorSource::BoxAccel:
      return "box accelerometer";
    case SensorSource::Deg150230:
      return "150-230 deg sensor";
    case SensorSource::Airflow:
      return "airflow meter";
    case SensorSource::Map:
      return "MAP sensor";
    case SensorSource::Psi:
      return "pressure sensor";
    case SensorSource::AfGauge:
      return "A/F gauge";
    case SensorSource::Volts:
      return "volts";
    case SensorSource::Frequency:
      return "frequency";
    case SensorSource::Switch:
      return "switch";
    case SensorSource::CustomTable:
      return "custom table";
    case SensorSource::AfSensor:
      return "A/F sensor table";
  }
  // Falls back to an empty phrase for any value the switch above does not return for.
  return "";
}

// "a0 + a1*c + a2*c^2 + a3*c^3" without the zero terms.
std::string polynomialText(double a0, double a1, double a2, double a3) {
  std::string text;
  const double coefficients[] = {a0, a1, a2, a3};
  const char* powers[] = {"", "c", "c^2", "c^3"};
  for (int k = 0; k < 4; ++k) {
    const double a = coefficients[k];
    if (a == 0) continue;
    const bool negative = a < 0;
    const double magnitude = std::fabs(a);
    // The first nonzero term carries its sign as a bare "-". Later terms join with " + " or " - "
    // followed by their magnitude, so (-2, 1, 0, 3) reads "-2 + c + 3*c^3".
    if (text.empty()) {
      if (negative) text += "-";
    } else {
      text += negative ? " - " : " + ";
    }
    if (k == 0) {
      text += plainNumber(magnitude);
    } else {
      // A coefficient of magnitude 1 is left out, giving "c" rather than "1*c". The constant term
      // always shows its number.
      if (magnitude != 1) text += plainNumber(magnitude) + "*";
      text += powers[k];
    }
  }
  // All four coefficients zero gives "0" rather than an empty rule.
  return text.empty() ? "0" : text;
}

// Zero adds nothing to the rule. Otherwise the sign becomes an operator, so -1.5 gives " - 1.5",
// ready to append after a formula.
std::string correctionText(double correction) {
  if (correction == 0) return "";
  return correction < 0 ? " - " + plainNumber(-correction) : " + " + plainNumber(correction);
}

}  // namespace

ConversionDescription describeConversion(const SensorConversion& conv) {
  ConversionDescription out;
  out.unit = conv.unit;
  std::string name(sourceName(conv.source));
  // The lead is empty when the source has no phrase, so the rule then starts with the formula
  // itself.
  const std::string lead = name.empty() ? "" : name + ": ";
  switch (conv.rule) {
    case SensorRule::None:
      out.rule = "no conversion (reads 0)";
      break;
    case SensorRule::Invalid:
      out.rule = lead + "no usable calibration (reads -99)";
      break;
    case SensorRule::Polynomial:
      out.rule = lead + polynomialText(conv.a0, conv.a1, conv.a2, conv.a3);
      break;
    case SensorRule::Velocity:
      out.rule = lead + polynomialText(conv.a0, conv.a1, 0, 0) + ", velocity derived";
      break;
    case SensorRule::Clamp150230:
      // The value quoted for low counts is a0 + 200*a1, the line evaluated at count 200. With the
      // parser's 265 and -0.14 that gives 237.
      out.rule = lead + polynomialText(conv.a0, conv.a1, 0, 0) + " between counts 119 and 801, " +
                 plainNumber(conv.a0 + 200 * conv.a1) + " up to count 119, 0 from count 801";
      break;
    case SensorRule::Airflow: {
      const double d = conv.airflowDiameter;
      // area is the orifice circle pi*(d/2)^2, with pi taken as 3.1416. k multiplies the square
      // root. The correction is appended after the formula and is not folded into k.
      const double area = 3.1416 * (d / 2) * (d / 2);
      const double k = 2.09 * area - 1.01 * area * (1.5 - d);
      out.rule = lead + plainNumber(k) + "*sqrt(c - 40) above count 40, else 0" +
                 correctionText(conv.correction) + " (orifice " + plainNumber(d) + ")";
      break;
    }
    case SensorRule::Table: {
      out.rule = lead + "count -> value";
      const char* separator = " ";
      // Points print as "count -> value". The first follows a single blank and later ones follow
      // ", ".
      for (const TablePoint& p : conv.points()) {
        out.rule += separator + plainNumber(p.count) + " -> " + plainNumber(p.value);
        separator = ", ";
      }
      out.rule += ", linear between points" + correctionText(conv.correction);
      break;
    }
  }
  // Amplifier numbers print as letters counted from A, the reverse of how the parser reads a
  // bracketed letter. Amplifier 2 prints " [amplifier B]", and 0 prints nothing.
  if (conv.amplifier > 0)
    out.rule += std::string(" [amplifier ") + static_cast<char>('A' + conv.amplifier - 1) + "]";
  return out;
}

// The label is the data name, a blank, then the unit. An empty unit therefore leaves a trailing
// blank.
std::string seriesLabel(std::string_view dataName, const SensorConversion& conversion) {
  return std::string(dataName) + " " + conversion.unit;
}

}  // namespace vnx::channels
