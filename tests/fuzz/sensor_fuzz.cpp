// Sensor and Calibration texts come from spec files and the user's typing:
// any bytes must parse, for every kind of row, and convert a few samples to
// finite values or -99. The custom-text readers get the same bytes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "core/channels/sensor_conversion.h"
#include "core/channels/sensor_custom.h"

using namespace vnx::channels;

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// Both int16 extremes, -99, and adjacent pairs such as 40/41, 119/120, 800/801 and 4095/4096, so
// values on each side of a step are all converted.
const std::vector<std::int16_t> kRaw = {-32768, -99, -1,  0,    1,    40,   41,   119,  120,
                                        500,    800, 801, 1000, 1884, 2048, 4095, 4096, 32767};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<double> out(kRaw.size());
  // Five kinds times two contexts gives ten parses of the same text. In variant 0: logger type 2,
  // row kind+1, no text corrections, gravity 0. In variant 1: logger type 3, row 12 + kind % 3,
  // corrections on, gravity 0.74. So kind 4 uses rows 5 and 13.
  for (int kind = 0; kind <= 4; ++kind) {
    for (int variant = 0; variant < 2; ++variant) {
      SensorContext ctx;
      ctx.kind = kind;
      ctx.loggerType = variant == 0 ? 2 : 3;
      ctx.row = variant == 0 ? kind + 1 : 12 + kind % 3;
      ctx.textCorrections = variant == 1;
      ctx.fuelSpecificGravity = variant == 0 ? 0 : 0.74;
      ctx.weather = {-3, 1, 2};
      const SensorConversion conv = ParseSensor(text, ctx);
      check(conv.tableSize >= 0 && conv.tableSize <= kMaxTablePoints);
      // A negative multiplier as well. Every output must stay finite, and a raw -99 must come out
      // as -99 whichever multiplier is used.
      for (double multiplier : {1.0, -2.5}) {
        ConvertSeries(conv, kRaw, out, multiplier);
        for (std::size_t i = 0; i < kRaw.size(); ++i) {
          check(std::isfinite(out[i]));
          if (kRaw[i] == -99) check(out[i] == -99);
        }
      }
      // A fractional input that does not appear in kRaw.
      check(std::isfinite(convertSample(conv, 1234.5)));
      describeConversion(conv);
    }
  }
  // Only that the rebuilt text parses again is checked, not that it equals the input; the
  // correction helpers after it must just not crash.
  if (auto spec = ParseCustomText(text)) {
    const std::string built = BuildCustomText(*spec);
    check(ParseCustomText(built).has_value());
  }
  if (auto table = ParseCustomTable(text)) {
    check(table->points.size() <= kMaxTablePoints);
    check(ParseCustomTable(BuildCustomText(*table)).has_value());
  }
  correctionText(text);
  replaceCorrection(text, "1.5");
  return 0;
}
