// varnix make-example: a realistic example test from the session simulator.

#include <charconv>
#include <filesystem>
#include <iostream>

#include "cli/cli.h"
#include "cli/commands.h"
#include "core/common/number_text.h"
#include "core/store/output_test_name.h"
#include "make-example/example_test.h"

namespace vnx::cli {

namespace {

namespace mx = make_example;

// Returns nullopt both when the option is absent and when its text is not a whole number; only the
// second sets error, so callers test error rather than the result.
std::optional<long long> wholeOption(const Args& args, std::string_view name, std::string& error) {
  const auto text = args.value(name);
  if (!text) return std::nullopt;
  const auto v = common::parseWholeNumber(*text);
  if (!v) error = "--" + std::string(name) + " needs a whole number, not '" + *text + "'";
  return v;
}

}  // namespace

int runMakeExample(const std::vector<std::string>& words) {
  const Args args(words, {"out", "family", "minutes", "rate", "laps", "seed", "track"});
  if (!args.error().empty()) return fail(args.error());
  if (!args.positional().empty())
    return fail("unexpected argument '" + args.positional().front() + "'");
  const auto out = args.value("out");
  if (!out || out->empty()) return fail("make-example needs --out DIR/NAME.CFG");

  mx::ExampleOptions options;
  // The family is changed only when --family is given; familyFromName writes into options.family
  // and returns false for an unknown name.
  if (const auto family = args.value("family");
      family && !mx::familyFromName(*family, options.family))
    return fail("unknown family '" + *family + "' (varnix2, varnix3ch, varnix4ch, umbrax2 or ez)");
  if (const auto track = args.value("track")) {
    if (*track == "road")
      options.track = mx::TrackKind::RoadCourse;
    else if (*track == "oval")
      options.track = mx::TrackKind::Oval;
    else
      return fail("unknown track '" + *track + "' (road or oval)");
  }
  std::string error;
  // Both options are parsed before error is tested. When both are malformed, the --laps message
  // overwrites the --rate one.
  const auto rate = wholeOption(args, "rate", error);
  const auto laps = wholeOption(args, "laps", error);
  if (!error.empty()) return fail(error);
  // Range checks come after parsing, so "0" gets the range message, not the whole-number one.
  if (rate) {
    if (*rate < 1 || *rate > mx::kMaxRate)
      return fail("--rate must be 1 to " + std::to_string(mx::kMaxRate));
    options.rate = static_cast<int>(*rate);
  }
  if (laps) {
    if (*laps < 1 || *laps > mx::kMaxLaps)
      return fail("--laps must be 1 to " + std::to_string(mx::kMaxLaps));
    options.laps = static_cast<int>(*laps);
  }
  if (const auto minutes = args.value("minutes")) {
    const std::string_view t = common::trimBlanks(*minutes);
    double m = 0;
    // The trimmed text must parse to its last character. "2.5" passes, while "2.5x", "0" and "-1"
    // are refused; !(m > 0) also refuses NaN.
    const auto r = std::from_chars(t.data(), t.data() + t.size(), m);
    if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size() || !(m > 0) ||
        m > mx::kMaxMinutes)
      return fail("--minutes must be a number above 0 and at most " +
                  std::to_string(static_cast<int>(mx::kMaxMinutes)));
    options.minutes = m;
  }
  if (const auto seed = args.value("seed")) {
    const std::string_view t = common::trimBlanks(*seed);
    // The seed is parsed straight into options.seed. A value outside that field's range makes
    // from_chars report an error, which is refused.
    const auto r = std::from_chars(t.data(), t.data() + t.size(), options.seed);
    if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size())
      return fail("--seed needs a whole number from 0 to 18446744073709551615");
  }
  // A check of the options together follows the individual range checks.
  if (const std::string why = mx::checkOptions(options); !why.empty()) return fail(why);

  // The output name is checked only once every option is valid, and it may create missing folders.
  const auto named =
      store::checkOutputTestName(*out, std::filesystem::current_path(), /*makeFolders=*/true);
  if (!named.error.empty()) return fail(named.error);

  const mx::ExampleResult result = mx::writeExampleTest(named.cfg, options);
  if (!result.ok) return fail(result.error);
  // Prints the three written paths, one per line: cfg, dat, then lap.
  std::cout << result.cfg.string() << '\n'
            << result.dat.string() << '\n'
            << result.lap.string() << '\n';
  return 0;
}

}  // namespace vnx::cli
