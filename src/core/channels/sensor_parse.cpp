// ParseSensor: the first rule that matches a Sensor and Calibration text
// decides its conversion.
#include <cmath>

#include "core/channels/sensor_conversion.h"
#include "core/channels/sensor_custom.h"
#include "core/channels/sensor_text.h"
#include "core/common/number_text.h"

namespace vnx::channels {

using common::endsWithIgnoreCase;
using common::leadingNumber;
using common::startsWithIgnoreCase;
using namespace sensor_text;

namespace {

// Logger type values compared with ctx.loggerType. The two-argument ParseSensor uses kVarnixII.
constexpr int kUmbraxII = 3;
constexpr int kVarnixII = 2;

struct Coefficients {
  double a0 = 0, a1 = 0, a2 = 0, a3 = 0;
};

// Builds a Polynomial conversion. Coefficients missing from the braced list stay 0, so {0, 1} maps
// a count to itself.
SensorConversion polynomial(SensorSource source, std::string unit, Coefficients c) {
  SensorConversion conv;
  conv.rule = SensorRule::Polynomial;
  conv.source = source;
  conv.unit = std::move(unit);
  conv.a0 = c.a0;
  conv.a1 = c.a1;
  conv.a2 = c.a2;
  conv.a3 = c.a3;
  return conv;
}

// The text without its correction suffix and without a bracketed amplifier
// letter, so that numbers in a correction never select a sensor.
struct Body {
  std::string text;
  int amplifier = 0;
};

Body bodyOf(const std::string& text) {
  Body body;
  body.text = text;
  // Cuts from "(corr:" through its closing parenthesis, or to the end of the text when nothing
  // closes it. The correction's digits then can't match a name test or a range.
  const std::size_t corr = findNoCase(body.text, "(corr:");
  if (corr != std::string::npos) {
    const std::size_t close = body.text.find(')', corr);
    body.text.erase(corr, close == std::string::npos ? std::string::npos : close + 1 - corr);
  }
  // Only the first bracketed single character that is a letter is removed. A letter after E is
  // stripped but leaves amplifier 0, and "[b]" gives amplifier 2.
  for (std::size_t i = 0; i + 2 < body.text.size(); ++i) {
    if (body.text[i] != '[' || body.text[i + 2] != ']') continue;
    char letter = body.text[i + 1];
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'Z') continue;
    if (letter <= 'E') body.amplifier = letter - 'A' + 1;
    body.text.erase(i, 3);
    break;
  }
  // Normalised again because the removals can leave double or trailing blanks.
  body.text = normalize(body.text);
  return body;
}

// The number written just before `word`, blanks between allowed ("4 Magnets"
// gives 4, "100 PSI" 100).
std::optional<double> numberBefore(std::string_view text, std::string_view word) {
  // Only the first occurrence of word is considered.
  const std::size_t at = findNoCase(text, word);
  if (at == std::string_view::npos) return std::nullopt;
  // Steps back over blanks, then over digits and points. A minus sign is never taken, so "Std 0-15
  // PSI" gives 15.
  std::size_t end = at;
  while (end > 0 && text[end - 1] == ' ') --end;
  std::size_t begin = end;
  while (begin > 0 &&
         ((text[begin - 1] >= '0' && text[begin - 1] <= '9') || text[begin - 1] == '.'))
    --begin;
  if (begin == end) return std::nullopt;
  return leadingNumber(text.substr(begin, end - begin));
}

std::optional<int> magnetsOf(std::string_view text) {
  const auto value = numberBefore(text, "Magnet");
  // Keeps NaN and values above a million from reaching the int conversion.
  if (!value || !(*value <= 1e6)) return std::nullopt;
  return static_cast<int>(*value);
}

double numberAfter(std::string_view text, std::string_view word) {
  const std::size_t at = findNoCase(text, word);
  // Gives 0 when word is absent. Otherwise it is whatever leadingNumber reads right after word, so
  // "Other RPM (x2.5)" with "(x" gives 2.5.
  return at == std::string_view::npos ? 0 : leadingNumber(text.substr(at + word.size()));
}

SensorConversion rpmConversion(std::string_view body) {
  SensorConversion conv = polynomial(SensorSource::Rpm, "RPM", {0, 1});
  // Magnets stays empty when no number precedes "Magnet".
  conv.magnets = magnetsOf(body);
  return conv;
}

// Rows 12, 13 and 14 of the kUmbraxII logger get fixed lines chosen by the row number. The text's
// sensor name plays no part.
SensorConversion weatherRow(int row, const SensorContext& ctx,
                            std::optional<double> textCorrection) {
  SensorConversion conv;
  double correction = 0;
  if (row == 12) {
    const double k0 = ctx.weather.k0;
    // Row 12 chooses between two lines by whether k0 lies strictly between -4 and -2. k0 then also
    // serves as that row's correction.
    conv = k0 > -4 && k0 < -2
               ? polynomial(SensorSource::Weather, "", {7.231657404071605, 0.0068014028059350294})
               : polynomial(SensorSource::Weather, "", {3.115421187226478, 0.0080105410825457});
    correction = ctx.weather.k0;
  } else if (row == 13) {
    conv = polynomial(SensorSource::Weather, "", {-39.01935483870968, 0.05709740423387096});
    correction = ctx.weather.k2;
  } else {
    conv = polynomial(SensorSource::Weather, "", {22, 0.1125});
    correction = ctx.weather.k1;
  }
  // With textCorrections set, the weather constant is replaced by the text's suffix, and a text
  // without one gets 0.
  if (ctx.textCorrections) correction = textCorrection.value_or(0);
  conv.correction = correction;
  // The correction is both recorded and folded into a0, so evaluating the polynomial already
  // includes it.
  conv.a0 += correction;
  return conv;
}

SensorConversion customTwoPoint(const std::string& text, double correction) {
  SensorConversion conv;
  conv.source = SensorSource::Custom;
  conv.rule = SensorRule::Polynomial;
  // A text that does not parse falls back to an all-zero spec. Its equal readings then make the
  // result Invalid below.
  const CustomSpec spec = ParseCustomText(text).value_or(CustomSpec{});
  conv.unit = spec.unit;
  double r1 = spec.r1;
  double r2 = spec.r2;
  // Volts become counts at 4096 per full scale. "Cstm 0.5-4.5(5)=0-100" gives r1 409.6 and r2
  // 3686.4.
  if (spec.voltBase) {
    // Readings in volts on a full scale of voltBase volts.
    if (*spec.voltBase == 0) {
      conv.rule = SensorRule::Invalid;
      return conv;
    }
    r1 = 4096 * r1 / *spec.voltBase;
    r2 = 4096 * r2 / *spec.voltBase;
  }
  if (r2 == r1) {  // no span: no line through the two points
    conv.rule = SensorRule::Invalid;
    return conv;
  }
  // This is the line through (r1,e1) and (r2,e2). With the numbers above, a1 = 100/3276.8 ≈ 0.0305
  // and a0 = 100 - 112.5 = -12.5, plus any correction.
  conv.a1 = (spec.e2 - spec.e1) / (r2 - r1);
  conv.a0 = spec.e2 - conv.a1 * r2 + correction;
  conv.correction = correction;
  return conv;
}

SensorConversion thermocouple(const Body& body, const std::string& text, const SensorContext& ctx) {
  double correction = 0;
  if (ctx.textCorrections) {
    // A "(corr: x)" suffix takes precedence. Failing that, an older thermocouple text ending in
    // ")" supplies the number after its last "(". Both are read only when textCorrections is set.
    if (auto c = correctionValue(text)) {
      correction = *c;
    } else if ((startsWithIgnoreCase(body.text, "Std Ther") ||
                startsWithIgnoreCase(body.text, "Head The")) &&
               !body.text.empty() && body.text.back() == ')') {
      // Older texts end in "(x)" for the correction.
      const std::size_t open = body.text.rfind('(');
      if (open != std::string::npos)
        correction = leadingNumber(std::string_view(body.text).substr(open + 1));
    }
  }
  Coefficients c;
  // Off the analog scale, one line applies whatever the amplifier. On it, amplifiers 2, 4 and 5
  // (B, D, E) have their own lines, and any other value, including none, uses the default.
  if (!ctx.analogScale()) {
    c = {32, 1.565};
  } else if (body.amplifier == 2) {
    c = {-42, 2162.0 / 4095};
  } else if (body.amplifier == 4) {
    c = {-20, 2048.0 / 4095};
  } else if (body.amplifier == 5) {
    c = {32, 1800.0 / 4095};
  } else {
    // The Varnix II scale; the Umbrax II's amplifier reads the same.
    c = {36, 2053.0 / 4095};
  }
  // The correction was read here, which is why parse skips thermocouples when folding in
  // corrections.
  SensorConversion conv = polynomial(SensorSource::Thermocouple, "DegF", c);
  conv.amplifier = body.amplifier;
  conv.a0 += correction;
  conv.correction = correction;
  return conv;
}

SensorConversion rtd(std::string_view body, const SensorContext& ctx) {
  // The sensors' polynomials are in volts.
  const double v = ctx.analogScale() ? 5.0 / 4096 : 5.0 / 1000;
  const double v2 = v * v;
  const double v3 = v2 * v;
  // Pressure RTDs take the first of "30", "80", "150", "400" found in the text. If none is found,
  // all coefficients stay 0 and the sensor reads 0.
  if (containsNoCase(body, "PSI")) {
    SensorConversion conv = polynomial(SensorSource::Rtd, "psi", {});
    if (containsNoCase(body, "30")) {
      conv.a0 = -0.5, conv.a1 = 0.4736 * v, conv.a2 = 4.7995 * v2;
    } else if (containsNoCase(body, "80")) {
      conv.a0 = -1.44, conv.a1 = 5.507 * v, conv.a2 = 11.2044 * v2;
    } else if (containsNoCase(body, "150")) {
      conv.a0 = -0.568, conv.a1 = 11.427 * v, conv.a2 = 20.137 * v2;
    } else if (containsNoCase(body, "400")) {
      conv.a0 = 2.503, conv.a1 = 19.06 * v, conv.a2 = 54.755 * v2;
    }
    return conv;
  }
  if (containsNoCase(body, "Air Temp")) {
    return polynomial(SensorSource::Rtd, "DegF", {274, -107.1 * v, 26.23 * v2, -3.17 * v3});
  }
  return polynomial(SensorSource::Rtd, "DegF", {306.2, -103.27 * v, 20.97 * v2, -2.4531 * v3});
}

// Copies at most kMaxTablePoints points and drops the rest. An empty list gives Invalid.
SensorConversion table(SensorSource source, std::span<const TablePoint> points) {
  SensorConversion conv;
  conv.source = source;
  conv.rule = points.empty() ? SensorRule::Invalid : SensorRule::Table;
  for (const TablePoint& p : points) {
    if (conv.tableSize == kMaxTablePoints) break;
    conv.table[static_cast<std::size_t>(conv.tableSize++)] = p;
  }
  return conv;
}

// Converts the volts column of the fixed table into counts. At 819.2 counts per volt, 2.5 V
// becomes 2048; at 200, it becomes 500.
SensorConversion afSensor(std::string_view body, const SensorContext& ctx) {
  static constexpr TablePoint kVoltsToRatio[] = {{0, 8.5},  {1.6, 13},   {1.95, 14.35}, {2.09, 15},
                                                 {2.3, 17}, {2.5, 20.5}, {5, 25}};
  // Frequency-group rows count 200 to the volt, like a text beginning "Analog".
  const double perVolt = startsWithIgnoreCase(body, "Analog") || !ctx.analogScale() ? 200.0 : 819.2;
  TablePoint points[std::size(kVoltsToRatio)];
  for (std::size_t i = 0; i < std::size(kVoltsToRatio); ++i) {
    points[i] = {kVoltsToRatio[i].count * perVolt, kVoltsToRatio[i].value};
  }
  return table(SensorSource::AfSensor, points);
}

// Rules 3 to 21 of the sensor table, on the text without its correction.
SensorConversion byName(const Body& body, const std::string& text, const SensorContext& ctx) {
  const std::string_view t = body.text;
  const bool analog = ctx.analogScale();
  double range = 0;
  // range is the number right after the first dash, read from at most four characters. "Std 0-15
  // PSI" gives 15 and "Std 0-10 Volts" gives 10. A text without a dash gives 0.
  if (const std::size_t dash = t.find('-'); dash != std::string_view::npos) {
    range = leadingNumber(t.substr(dash + 1, 4));
  }
  // The first test that matches wins. MSI600, MAP and the airflow meters must therefore be tested
  // before the broader "PSI", and "Std ... Deg" before "Volt".
  if (containsNoCase(t, "RECORDING SWITCH") || containsNoCase(t, "WOT SWITCH")) {
    return ctx.loggerType == kUmbraxII
               ? polynomial(SensorSource::RecordingSwitch, "", {0.5, 10.0 / 4096})
               : polynomial(SensorSource::RecordingSwitch, "", {0, 1});
  }
  if (containsNoCase(t, "BOX POWER VOLTS"))
    return polynomial(SensorSource::BoxPower, "", {1.4, 20.0 / 4096});
  if (containsNoCase(t, "DIGITAL INPUT")) return polynomial(SensorSource::DigitalInput, "", {0, 1});
  if (containsNoCase(t, "PSI") && containsNoCase(t, "MSI600")) {
    // A 0.5 .. 4.5 volt sensor of R psi full scale.
    const double r = numberBefore(t, "PSI").value_or(0);
    // Maps 0.5 V to 0 and 4.5 V to r. On the analog scale 4 V spans 3276.8 counts from 409.6;
    // otherwise it spans 800 counts from 100. So 100 PSI gives a1 ≈ 0.0305.
    const double a1 = analog ? r / 3276.8 : r / 800;
    return polynomial(SensorSource::Msi600, "psi", {(analog ? -409.6 : -100) * a1, a1});
  }
  if (startsWithIgnoreCase(t, "Fuel Flow") && containsNoCase(t, "(x")) {
    // A non-positive gravity falls back to 0.7. The unit records the gravity used, so rows with
    // different gravities get different units.
    const double sg = ctx.fuelSpecificGravity > 0 ? ctx.fuelSpecificGravity : 0.7;
    const double k = numberAfter(t, "(x");
    return polynomial(SensorSource::FuelFlow,
                      "Fuel (sg " + common::formatPicture(sg, "##.0##") + ")", {0, sg * k});
  }
  if (containsNoCase(t, "RPM") && startsWithIgnoreCase(t, "Other") && containsNoCase(t, "(x")) {
    const double k = numberAfter(t, "(x");
    SensorConversion conv = polynomial(SensorSource::OtherRpm, "RPMx" + plainNumber(k), {0, k});
    conv.magnets = magnetsOf(t);
    return conv;
  }
  // Any other RPM text, and a fuel flow without a "(x" multiplier, reads as plain RPM.
  if (containsNoCase(t, "RPM") || startsWithIgnoreCase(t, "Fuel Flow")) return rpmConversion(t);
  // A dyno use of a frequency row stores RPM like any other RPM use.
  if (ctx.kind == 1 && startsWithIgnoreCase(t, "Dyno")) return rpmConversion(t);

  if (containsNoCase(t, "Std Ther") || containsNoCase(t, "Head Ther"))
    return thermocouple(body, text, ctx);
  if (containsNoCase(t, "Std RTD ")) return rtd(t, ctx);
  if (containsNoCase(t, "Std Accel.")) return polynomial(SensorSource::StdAccel, "Gs", {-5, 0.01});
  // The inverted box accelerometer runs the same span the other way: count 0 reads 5 rather than
  // -5.
  if (containsNoCase(t, ") Accel (inver"))
    return polynomial(SensorSource::BoxAccel, "Gs", {5, -10.0 / 4096});
  if (endsWithIgnoreCase(t, ") Accel"))
    return polynomial(SensorSource::BoxAccel, "Gs", {-5, 10.0 / 4096});
  if (containsNoCase(t, "Std") && containsNoCase(t, "Deg")) {
    SensorConversion conv = polynomial(SensorSource::Deg150230, "DegF", {265, -0.14});
    conv.rule = SensorRule::Clamp150230;
    return conv;
  }
  // The QRL3 meters (1.5 and 1.0) share the formula; their texts spell "QRL3-CFM".
  if (containsNoCase(t, "Std") && (containsNoCase(t, "QRL-CFM") || containsNoCase(t, "QRL3-CFM"))) {
    SensorConversion conv;
    conv.rule = SensorRule::Airflow;
    conv.source = SensorSource::Airflow;
    conv.unit = "ObsCFM";
    // The orifice size is read from the last three characters, so "Std QRL-CFM 1.2" gives 1.2.
    conv.airflowDiameter = leadingNumber(t.substr(t.size() >= 3 ? t.size() - 3 : 0));
    return conv;
  }
  if (containsNoCase(t, "MAP"))
    return polynomial(SensorSource::Map, "PSIA", {-21.014, 0.2642, -0.0003186});
  if (containsNoCase(t, "PSI")) {
    Coefficients c;
    // Only ranges 15, 70 and 150 have lines. Any other range leaves every coefficient 0, which
    // reads 0 psi.
    if (range == 15) {
      c = {21.8, -0.0372, 0.00001663};
    } else if (range == 70) {
      c = {0, 0.0379, 0.00005094};
    } else if (range == 150) {
      c = {0, 0.08121428571428572, 0.00010915714285714285};
    }
    return polynomial(SensorSource::Psi, "psi", c);
  }
  if (containsNoCase(t, "VN2-AFG ") || endsWithIgnoreCase(t, "VN2-AFG")) {
    // Ten units over the full count range, starting at 10: 1/409.6 per count on the analog scale,
    // 0.01 otherwise.
    return polynomial(SensorSource::AfGauge, "", {10, analog ? 10.0 / 4096 : 0.01});
  }
  if (containsNoCase(t, "Volt"))
    return polynomial(SensorSource::Volts, "Volts", {0, analog ? range / 4096 : range / 1000});
  if (containsNoCase(t, "Freq")) return polynomial(SensorSource::Frequency, "Hz", {0, 1});
  if (containsNoCase(t, "Switch") || containsNoCase(t, "Trans B") || containsNoCase(t, "Lap T")) {
    return polynomial(SensorSource::Switch, "Swtch", {0, 1});
  }
  // A text that no test matches gives a default-constructed conversion.
  return {};
}

// Checks every coefficient, the orifice, the correction and each table point. One NaN or infinity
// makes ParseSensor replace the whole conversion.
bool finite(const SensorConversion& conv) {
  if (!std::isfinite(conv.a0) || !std::isfinite(conv.a1) || !std::isfinite(conv.a2) ||
      !std::isfinite(conv.a3) || !std::isfinite(conv.airflowDiameter) ||
      !std::isfinite(conv.correction)) {
    return false;
  }
  for (const TablePoint& p : conv.points()) {
    if (!std::isfinite(p.count) || !std::isfinite(p.value)) return false;
  }
  return true;
}

SensorConversion parse(const std::string& text, const SensorContext& ctx) {
  const Body body = bodyOf(text);
  const std::optional<double> textCorrection = correctionValue(text);
  const double correction = ctx.textCorrections ? textCorrection.value_or(0) : 0;

  // The engine RPM row stores RPM whatever its text says about the engine
  // ("8 Cylinder,  4 Stroke", "Dyno, 1 Magnets (7000)").
  if (ctx.kind == 0) return rpmConversion(body.text);

  // Custom tables and the A/F sensor's fixed table.
  if (startsWithIgnoreCase(body.text, "Cstm Table")) {
    // The full text is parsed, not the body. An unparsable table yields no points and therefore
    // Invalid.
    const CustomTable custom = ParseCustomTable(text).value_or(CustomTable{});
    const std::vector<TablePoint> counts = tableCounts(custom);
    SensorConversion conv = table(SensorSource::CustomTable, counts);
    conv.correction = correction;
    return conv;
  }
  if (containsNoCase(body.text, "VN2-AFx ") || endsWithIgnoreCase(body.text, "VN2-AFx")) {
    SensorConversion conv = afSensor(body.text, ctx);
    conv.correction = correction;
    return conv;
  }

  // Checked after the table and A/F tests. Those rows of that logger then take their line from the
  // row number, not from any sensor name in the text.
  if (ctx.loggerType == kUmbraxII && ctx.row >= 12 && ctx.row <= 14) {
    return weatherRow(ctx.row, ctx, textCorrection);
  }
  // The normalised full text is passed, as customNumbersStart expects, so the prefix and numbers
  // are found with the correction still attached.
  if (customNumbersStart(text)) return customTwoPoint(text, correction);

  SensorConversion conv = byName(body, text, ctx);
  // The correction is folded into a0 only where the rule has an offset to shift. Airflow records
  // it for its own formula, and None, Table and Invalid results get none.
  switch (conv.rule) {
    case SensorRule::None:
    case SensorRule::Table:
    case SensorRule::Invalid:
      break;
    case SensorRule::Airflow:
      conv.correction = correction;
      break;
    case SensorRule::Polynomial:
    case SensorRule::Clamp150230:
    case SensorRule::Velocity:
      if (conv.source != SensorSource::Thermocouple) {  // which read their own correction
        conv.a0 += correction;
        conv.correction = correction;
      }
      break;
  }
  return conv;
}

}  // namespace

SensorConversion ParseSensor(std::string_view rawText, const SensorContext& context) {
  const std::string text = normalize(rawText);
  SensorConversion conv = parse(text, context);
  // A shock travel line whose output is its velocity.
  if (conv.rule == SensorRule::Polynomial && conv.a2 == 0 && conv.a3 == 0 &&
      containsNoCase(text, "Shock Velocity")) {
    // Only a straight-line polynomial becomes Velocity. A text naming "Shock Velocity" with a
    // curve keeps its Polynomial rule.
    conv.rule = SensorRule::Velocity;
  }
  // A non-finite result keeps only its source and unit, so listings still name the sensor.
  if (!finite(conv)) {
    SensorConversion invalid;
    invalid.rule = SensorRule::Invalid;
    invalid.source = conv.source;
    invalid.unit = conv.unit;
    conv = invalid;
  }
  return conv;
}

// For callers that know only the row kind. Every other context field keeps its default, and the
// logger is taken as kVarnixII.
SensorConversion ParseSensor(std::string_view text, int kind) {
  SensorContext context;
  context.kind = kind;
  context.loggerType = kVarnixII;
  return ParseSensor(text, context);
}

}  // namespace vnx::channels
