// Damaged .DAT and .LAP files through the reading commands: each is refused
// with the damaged-file message naming the problem, as one line on stderr,
// and nothing derived from it is written.

#include "test_paths.h"
#include <gtest/gtest.h>

#include <algorithm>

#include "core/common/text_file.h"
#include "core/reduction/binary_file.h"
#include "make-example/example_test.h"
#include "run_program.h"
#include "store_spec_file_support.h"

namespace vnx {
namespace {

namespace fs = std::filesystem;
namespace mx = make_example;

class CliDamagedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = store::testing::uniqueTempFolder("vnx-damaged-");
    fs::create_directories(root_ / "prog");
    mx::ExampleOptions o;
    o.family = mx::Family::Varnix2;
    o.track = mx::TrackKind::RoadCourse;
    o.laps = 3;
    o.seed = 11;
    cfg_ = root_ / "Road.CFG";
    const auto made = mx::writeExampleTest(cfg_, o);
    ASSERT_TRUE(made.ok) << made.error;
    for (const char* ext : {".CFG", ".DAT", ".LAP"}) good_[ext] = bytes(ext);
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path file(const char* ext) const { return fs::path(cfg_).replace_extension(ext); }
  std::string bytes(const char* ext) const { return common::readFileBytes(file(ext)).value_or(""); }
  void put(const char* ext, const std::string& b) const {
    ASSERT_TRUE(common::writeFileAtomic(file(ext), b).ok);
  }
  void restore() const {
    for (const auto& [ext, b] : good_) put(ext.c_str(), b);
  }
  std::string patchedDat(std::size_t at, std::int32_t v) const {
    std::string b = good_.at(".DAT");
    std::string le;
    reduction::putI32(le, v);
    b.replace(at, 4, le);
    return b;
  }
  test::ProgramRun varnix(std::vector<std::string> args) const {
    args.push_back("--program-folder");
    args.push_back((root_ / "prog").string());
    return test::runProgram(VNX_CLI_BIN, args);
  }
  // A failure: the exit code and exactly one stderr line "varnix: ..." holding `says`.
  void expectOneLineFailure(const test::ProgramRun& run, int code, const std::string& says) const {
    EXPECT_EQ(run.exitCode, code) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(run.err.rfind("varnix: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(says), std::string::npos) << run.err;
  }

  fs::path root_, cfg_;
  std::map<std::string, std::string> good_;
};

TEST_F(CliDamagedTest, DamagedDataIsRefusedAndNothingDerivedIsWritten) {
  const std::string cfg = cfg_.string();
  struct Case {
    const char* what;
    const char* ext;
    std::string bytes;
    std::vector<std::string> command;
    const char* says;
  };
  const std::vector<Case> cases = {
      // Timer 1's values read from the middle of the samples (65536) made laps of 1e27 s.
      {"timer start inside the samples",
       ".DAT",
       patchedDat(1454, 65536),
       {"laps", cfg, "--redetermine"},
       "timer 1's values and RPM slot"},
      {"timer start inside the samples",
       ".DAT",
       patchedDat(1454, 65536),
       {"series", cfg, "--type", "1", "--lap", "2"},
       "timer 1's values and RPM slot"},
      // Header bytes were read as engine RPM.
      {"samples inside the header",
       ".DAT",
       patchedDat(48, 100),
       {"dump", cfg, "--row", "1", "--raw"},
       "(RPM slot 1 starts at position 100, inside the header)."},
      {"samples inside the header",
       ".DAT",
       patchedDat(48, 100),
       {"graph", cfg, "--type", "1", "--png", (root_ / "g.png").string()},
       "RPM slot 1 starts at position 100"},
      {"samples inside the header",
       ".DAT",
       patchedDat(48, 100),
       {"noise", cfg, "--edit"},
       "inside the header"},
      // A .LAP of random bytes read as "0 laps", and series --lap 2 gave the whole recording.
      {"random .LAP",
       ".LAP",
       std::string("\x07\xfe\x91z%\x02", 6),
       {"laps", cfg},
       "Road.LAP Has been damaged and is not usable (its count"},
      {"random .LAP",
       ".LAP",
       std::string("\x07\xfe\x91z%\x02", 6),
       {"series", cfg, "--type", "1", "--lap", "2"},
       "Road.LAP Has been damaged"},
      {"negative duration",
       ".LAP",
       " 1 \r\n 0 ,-3 , 10 , 500  \r\n",
       {"laps", cfg, "--json"},
       "(lap 1 lasts -3 s)."},
      {"first after last",
       ".LAP",
       " 1 \r\n 0 , 3 , 500 , 10  \r\n",
       {"graph", cfg, "--type", "1", "--png", (root_ / "g.png").string()},
       "lap 1 begins at sample 500, after its last sample 10"},
      {"samples beyond the recording",
       ".LAP",
       " 1 \r\n 0 , 3 , 10 , 99999999  \r\n",
       {"series", cfg, "--type", "1"},
       "lie outside the"},
      // A spec file that is no spec file: one line, not the message box and then the line.
      {"random .CFG",
       ".CFG",
       std::string(300, '\x9c'),
       {"series", cfg, "--type", "1"},
       "Road.CFG: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what + std::string(" / ") + c.command[0]);
    restore();
    put(c.ext, c.bytes);
    const auto run = varnix(c.command);
    expectOneLineFailure(run, 1, c.says);
    for (const auto& [ext, b] : good_) {
      if (ext != c.ext) {
        EXPECT_EQ(bytes(ext.c_str()), b) << ext << " was written";
      }
    }
    EXPECT_EQ(bytes(c.ext), c.bytes);
  }
}

TEST_F(CliDamagedTest, HeaderShowsADamagedHeaderThenFails) {
  put(".DAT", patchedDat(48, 100));
  const auto run = varnix({"header", cfg_.string()});
  expectOneLineFailure(run, 1, "RPM slot 1 starts at position 100, inside the header");
  EXPECT_NE(run.out.find("\n1 Strt: 100   Freq: "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("[Analog Channels, cont]"), std::string::npos);

  // A header cut short has no fields to show.
  put(".DAT", good_.at(".DAT").substr(0, 700));
  const auto cut = varnix({"header", cfg_.string()});
  expectOneLineFailure(cut, 1, "the file ends inside its header (700 of 1634 bytes)");
  EXPECT_TRUE(cut.out.empty()) << cut.out;
}

TEST_F(CliDamagedTest, UsageErrorsAndRefusalsAreOneLine) {
  expectOneLineFailure(varnix({"graph", cfg_.string(), "--type", "1", "--png", ""}), 2,
                       "--png needs a file name");
  expectOneLineFailure(varnix({"graph", cfg_.string(), "--type", "1", "--pdf", " "}), 2,
                       "--pdf needs a file name");
  expectOneLineFailure(test::runProgram(VNX_CLI_BIN, {}), 2, "a command is needed");
  expectOneLineFailure(varnix({"nonsense"}), 2, "unknown command 'nonsense'");
  // The series builder's own reason, once, instead of its message box and a second line.
  fs::remove(file(".LAP"));
  expectOneLineFailure(varnix({"series", cfg_.string(), "--type", "1"}), 1, "LAP File not found");
  // A menu entry outside its limits: the program's warning is the line.
  expectOneLineFailure(varnix({"calc", "13", "1=5000"}), 1, "Value must be between");
}

}  // namespace
}  // namespace vnx
