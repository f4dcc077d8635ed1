// What the commands write, and where: output test names checked before any
// work, converted tests that never share or half-copy data, and files never
// written through a link.

#include "test_paths.h"
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "make-example/example_test.h"
#include "run_program.h"
#include "store_spec_file_support.h"

namespace vnx {
namespace {

namespace fs = std::filesystem;
using store::testing::readBytes;
using store::testing::writeBytes;

// Each test starts from a fresh Varnix4ch example written under in/, with an empty out/ folder
// beside it. in_ is the .CFG path that the writer reports.
class OutputSafety : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = store::testing::uniqueTempFolder("vnx-output-");
    fs::create_directories(root_ / "out");
    make_example::ExampleOptions o;
    o.family = make_example::Family::Varnix4ch;
    o.rate = 10;
    o.minutes = 0.2;
    o.laps = -1;
    o.seed = 5;
    const auto r = make_example::writeExampleTest(root_ / "in" / "varnix4ch.CFG", o);
    ASSERT_TRUE(r.ok) << r.error;
    in_ = r.cfg;
  }
  void TearDown() override { fs::remove_all(root_); }

  // The pf program folder under the root keeps every run away from any other program folder.
  test::ProgramRun varnix(std::vector<std::string> args) {
    args.push_back("--program-folder");
    args.push_back((root_ / "pf").string());
    return test::runProgram(VNX_CLI_BIN, args);
  }
  // Throws if the folder is missing; the names are sorted for stable comparison.
  std::vector<std::string> entries(const fs::path& folder) const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Works on a copy, so the path passed in stays unchanged. Example: in/T.CFG with .DAT gives
  // in/T.DAT.
  static fs::path with(const fs::path& cfg, const char* ext) {
    return fs::path(cfg).replace_extension(ext);
  }

  fs::path root_, in_;
};

// Refused at once with one line, before the port is opened (there is none),
// and nothing is created.
TEST_F(OutputSafety, BadOutputNamesAreRefusedBeforeAnyWork) {
  const std::string out = (root_ / "out").string();
  fs::create_directories(root_ / "out" / "sub");
  fs::create_directories(root_ / "elsewhere");
  // Link.CFG points at a file that does not exist, so the check must look at the link itself
  // rather than its target.
  fs::create_symlink(root_ / "elsewhere" / "Target.CFG", root_ / "out" / "Link.CFG");
  // Linked.DAT makes Linked.CFG a refused name too, because a companion of that output name is a
  // link.
  fs::create_symlink(root_ / "elsewhere" / "Data.DAT", root_ / "out" / "Linked.DAT");
  // 250 x's plus .CFG must exceed the allowed name length.
  const std::string tooLong(250, 'x');
  struct Case {
    std::string out;
    const char* says;
  } cases[] = {
      {out + "/", "names a folder"},
      {out + "/sub/..", "names a folder"},
      {out + "/sub", "names a folder"},
      {out + "/.Hidden.CFG", "may not begin with a dot"},
      {out + "/" + tooLong + ".CFG", "too long"},
      {out + "/Link.CFG", "symbolic link"},
      {out + "/Linked.CFG", "symbolic link"},
      {out + "/Race,1.CFG", "character ,"},
      {out + "/Notes.txt", "NAME.CFG"},
      {out + "/missing/Race.CFG", "does not exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out);
    // Each command gets the same output-name check. The port path does not exist, so checking the
    // name any later would end on a different message.
    for (const char* command : {"download", "convert", "live"}) {
      SCOPED_TRACE(command);
      std::vector<std::string> args;
      if (std::string(command) == "download")
        args = {"download", "--port", (root_ / "no-such-port").string(), "--out", c.out};
      else if (std::string(command) == "convert")
        args = {"convert", in_.string(), "--out", c.out};
      else
        args = {"live",     "--port",  (root_ / "no-such-port").string(),
                "--record", "5",       "--out",
                c.out,      "--specs", in_.string()};
      const auto run = varnix(args);
      EXPECT_EQ(run.exitCode, 1);
      EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
      // Exactly one newline means the refusal is a single line.
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
      // out/ must still hold only what the test made, and nothing may appear through the dangling
      // link.
      EXPECT_EQ(entries(root_ / "out"),
                (std::vector<std::string>{"Link.CFG", "Linked.DAT", "sub"}));
      EXPECT_FALSE(fs::exists(root_ / "elsewhere" / "Target.CFG"));
    }
  }
  // ".." is taken as the system takes it: through the link, not lexically.
  fs::create_directories(root_ / "deep" / "inner");
  fs::create_directory_symlink(root_ / "deep" / "inner", root_ / "out" / "hop");
  // out/hop/.. resolves to deep/ through the directory link, so Up.CFG must land in deep and not
  // in out.
  const auto run = varnix({"convert", in_.string(), "--out", out + "/hop/../Up.CFG"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(fs::exists(root_ / "deep" / "Up.CFG"));
  EXPECT_FALSE(fs::exists(root_ / "out" / "Up.CFG"));
}

TEST_F(OutputSafety, ConvertNeverRewritesItsSource) {
  const std::string before = readBytes(in_);
  fs::create_hard_link(in_, root_ / "in" / "Hard.CFG");
  // Four ways to name the source: the path itself, a path through x/.., a hard link, and the name
  // without its extension.
  const std::vector<std::string> sameFile = {
      in_.string(), (root_ / "in" / "x" / ".." / "varnix4ch.CFG").string(),
      (root_ / "in" / "Hard.CFG").string(), (root_ / "in" / "varnix4ch").string()};
  // x must exist by the time the runs resolve x/.., which is why it is created after the paths are
  // built.
  fs::create_directories(root_ / "in" / "x");
  for (const std::string& out : sameFile) {
    SCOPED_TRACE(out);
    const auto run = varnix({"convert", in_.string(), "--out", out});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("itself"), std::string::npos) << run.err;
    EXPECT_EQ(readBytes(in_), before);
  }
}

// Names that differ only in case are two tests, each with its own files.
TEST_F(OutputSafety, ConvertGivesTheNewTestItsOwnDataFiles) {
  const std::string dat = readBytes(with(in_, ".DAT"));
  const std::string lap = readBytes(with(in_, ".LAP"));
  // Same folder, a name that differs only in case, and a lower-case .cfg extension; the new data
  // files are expected under the upper-case stem.
  const fs::path out = root_ / "in" / "VARNIX4CH.cfg";
  const auto run = varnix({"convert", in_.string(), "--out", out.string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  for (const char* ext : {".DAT", ".LAP"}) {
    const fs::path mine = root_ / "in" / (std::string("VARNIX4CH") + ext);
    ASSERT_TRUE(fs::exists(mine)) << ext;
    // equivalent compares file identity, so a shared or hard-linked file would fail here.
    EXPECT_FALSE(fs::equivalent(mine, with(in_, ext))) << ext;
  }
  EXPECT_EQ(readBytes(root_ / "in" / "VARNIX4CH.DAT"), dat);
  EXPECT_EQ(readBytes(root_ / "in" / "VARNIX4CH.LAP"), lap);
  // A hard-linked data file of an earlier test under the target name is replaced, not shared.
  const fs::path again = root_ / "out" / "Again.CFG";
  // Hard links under the target's names would let a write in place change the source's data as
  // well.
  fs::create_hard_link(with(in_, ".DAT"), with(again, ".DAT"));
  fs::create_hard_link(with(in_, ".LAP"), with(again, ".LAP"));
  ASSERT_EQ(varnix({"convert", in_.string(), "--out", again.string()}).exitCode, 0);
  // The target's .DAT must be a separate file, and the source's bytes must be unchanged.
  EXPECT_FALSE(fs::equivalent(with(again, ".DAT"), with(in_, ".DAT")));
  EXPECT_EQ(readBytes(with(in_, ".DAT")), dat);
}

// A data file that is there but can't be copied fails the command, and the
// earlier test of the target name stays as it was.
TEST_F(OutputSafety, ACompanionThatCanNotBeCopiedLeavesNoPartialTest) {
  fs::remove(with(in_, ".LAP"));
  // A FIFO in place of the .LAP exists but can't be copied as a file, so the convert must fail.
  ASSERT_EQ(::mkfifo(with(in_, ".LAP").c_str(), 0600), 0);
  const fs::path out = root_ / "out" / "Copy.CFG";
  // The same failing convert runs twice: first onto a fresh name, then over three earlier files
  // with known content.
  for (const bool earlier : {false, true}) {
    SCOPED_TRACE(earlier ? "over an earlier test" : "new name");
    if (earlier)
      for (const char* ext : {".CFG", ".DAT", ".LAP"}) writeBytes(with(out, ext), "earlier");
    const auto run = varnix({"convert", in_.string(), "--out", out.string()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("can't copy"), std::string::npos) << run.err;
    if (earlier) {
      for (const char* ext : {".CFG", ".DAT", ".LAP"})
        EXPECT_EQ(readBytes(with(out, ext)), "earlier");
      // Exactly three entries show that no scratch file is left behind.
      EXPECT_EQ(entries(root_ / "out").size(), 3u);
    } else {
      EXPECT_TRUE(entries(root_ / "out").empty());
    }
  }
}

// A graph written over a link to another file replaces neither.
TEST_F(OutputSafety, GraphFilesAreNeverWrittenThroughALink) {
  const fs::path victim = root_ / "elsewhere.txt";
  writeBytes(victim, "precious");
  for (const char* option : {"--png", "--pdf"}) {
    SCOPED_TRACE(option);
    // Each option gets its own link pointing at the same victim file.
    const fs::path link = root_ / "out" / (std::string("graph") + option + ".file");
    fs::create_symlink(victim, link);
    const auto run = varnix(
        {"graph", in_.string(), "--type", "Engine RPM", "--lap", "all", option, link.string()});
    // The command must refuse, leave the victim's content as it was, and leave the link in place.
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(readBytes(victim), "precious");
    EXPECT_TRUE(fs::is_symlink(link));
    // An ordinary name is written whole, and nothing is left beside it.
    const fs::path plain = root_ / "out" / (std::string("plain") + option);
    ASSERT_EQ(varnix({"graph", in_.string(), "--type", "Engine RPM", "--lap", "all", option,
                      plain.string()})
                  .exitCode,
              0);
    // More than 100 bytes shows that a real graph was written.
    EXPECT_GT(fs::file_size(plain), 100u);
  }
  // No name containing .tmp- may be left in out/.
  for (const std::string& name : entries(root_ / "out"))
    EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
}

}  // namespace
}  // namespace vnx
