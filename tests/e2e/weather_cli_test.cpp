// varnix weather: the weather routine from the command line, as text and JSON.

#include "test_paths.h"
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/common/number_text.h"
#include "run_program.h"

namespace vnx {
namespace {

// These are the eight output names in the order that both the text and the JSON forms must print
// them.
const char* const kNames[] = {"correction_factor",    "corr_factor_text", "air_density",
                              "station_pressure",     "vapour_pressure",  "density_altitude",
                              "dry_density_altitude", "dew_point"};

// Prepends the weather subcommand. No program folder is passed.
test::ProgramRun weather(const std::vector<std::string>& args) {
  std::vector<std::string> words = {"weather"};
  words.insert(words.end(), args.begin(), args.end());
  return test::runProgram(VNX_CLI_BIN, words);
}

TEST(WeatherCli, TextAndJson) {
  // 60 F at 50 %: dew point 42.1, a little worse than standard air.
  const std::vector<std::string> args = {"--entry-type", "0",  "--baro",     "29.92",
                                         "--temp",       "60", "--humidity", "50"};
  // Entry type 0 takes the barometer reading directly.
  auto run = weather(args);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::vector<std::string> lines;
  // Splits on newlines. A trailing fragment with no newline is dropped, so the size check counts
  // only complete lines.
  for (std::size_t from = 0, nl; (nl = run.out.find('\n', from)) != std::string::npos;
       from = nl + 1)
    lines.push_back(run.out.substr(from, nl - from));
  ASSERT_EQ(lines.size(), 8u) << run.out;
  // Each line must begin with its expected name before ": ".
  for (std::size_t i = 0; i < lines.size(); ++i)
    EXPECT_EQ(lines[i].substr(0, lines[i].find(": ")), kNames[i]) << lines[i];
  EXPECT_EQ(lines[1], "corr_factor_text: 1.009");
  EXPECT_EQ(lines[7], "dew_point: 42.1");
  // The numeric factor 0.990948 and the text 1.009 are consistent: 1 / 0.990948 ≈ 1.00913, which
  // rounds to 1.009.
  EXPECT_NEAR(common::leadingNumber(lines[0].substr(lines[0].find(':') + 1)), 0.990948, 1e-6);

  auto args2 = args;
  args2.push_back("--json");
  run = weather(args2);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string& j = run.out;
  // The JSON must be one object ending in "}\n", with no empty slot between commas.
  EXPECT_EQ(j.front(), '{');
  EXPECT_EQ(j.substr(j.size() - 2), "}\n");
  EXPECT_EQ(j.find(", ,"), std::string::npos) << j;
  // Each name is searched for from the previous match, so the names must appear in the order of
  // kNames.
  std::size_t at = 0;
  for (const char* name : kNames) {
    const std::size_t found = j.find(std::string("\"") + name + "\": ", at);
    ASSERT_NE(found, std::string::npos) << name << " in " << j;
    at = found;
  }
  // The text factor is a quoted string. Dew point is the last member, followed directly by the
  // closing brace.
  EXPECT_NE(j.find("\"corr_factor_text\": \"1.009\""), std::string::npos) << j;
  EXPECT_NE(j.find("\"dew_point\": 42.1}"), std::string::npos) << j;

  // The altimeter types take the elevation as the altimeter reading.
  run = weather({"--entry-type", "5", "--baro", "0", "--temp", "60", "--humidity", "0",
                 "--elevation", "0", "--json"});
  // With these inputs the factor comes out exactly 1 and prints as a bare "1" followed by a comma.
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("\"correction_factor\": 1,"), std::string::npos) << run.out;
}

// The cases are a missing --entry-type, 7, 1.5, a missing --baro, trailing letters, an empty
// value, a lone dot, "1e", and a final option with no value.
TEST(WeatherCli, BadOrMissingOptions) {
  struct Failure {
    std::vector<std::string> args;
    const char* says;
  };
  const std::vector<Failure> failures = {
      {{"--baro", "29.92", "--temp", "60", "--humidity", "50"}, "--entry-type"},
      {{"--entry-type", "7", "--baro", "29.92", "--temp", "60", "--humidity", "50"},
       "--entry-type"},
      {{"--entry-type", "1.5", "--baro", "29.92", "--temp", "60", "--humidity", "50"},
       "--entry-type"},
      {{"--entry-type", "0", "--temp", "60", "--humidity", "50"}, "--baro"},
      {{"--entry-type", "0", "--baro", "29.92abc", "--temp", "60", "--humidity", "50"}, "--baro"},
      {{"--entry-type", "0", "--baro", "29.92", "--temp", "", "--humidity", "50"}, "--temp"},
      {{"--entry-type", "0", "--baro", "29.92", "--temp", "60", "--humidity", "."}, "--humidity"},
      {{"--entry-type", "0", "--baro", "29.92", "--temp", "60", "--humidity", "5", "--elevation",
        "1e"},
       "--elevation"},
      {{"--entry-type", "0", "--baro", "29.92", "--temp", "60", "--humidity"}, "--humidity"},
  };
  // Every failure must exit 1, print nothing on stdout, and name the offending option on stderr.
  for (const auto& f : failures) {
    const auto run = weather(f.args);
    EXPECT_EQ(run.exitCode, 1) << f.says;
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_NE(run.err.find(f.says), std::string::npos) << run.err;
    // The only newline must be the last character, so the error is exactly one line.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;  // one line
  }
}

}  // namespace
}  // namespace vnx
