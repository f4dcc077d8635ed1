// Seeding the program folder from the files supplied with the program.

#include <gtest/gtest.h>

#include "core/shell/program_folder.h"
#include "store_spec_file_support.h"

namespace vnx::shell {
namespace {

namespace fs = std::filesystem;
using store::testing::readBytes;
using store::testing::writeBytes;

TEST(ProgramFolder, SeedsWhatIsMissingAndNeverReplacesTheUsersFiles) {
  const fs::path root = store::testing::uniqueTempFolder("vnx-seed-");
  const fs::path seed = root / "seed";
  const fs::path prog = root / "prog";
  writeBytes(seed / "vnxdata/EXAMPLES/Demo.CFG", "example");
  writeBytes(seed / "TEXT/help1.txt", "help");
  fs::create_symlink("/etc/passwd", seed / "TEXT/link.txt");  // links in a seed are not followed

  ASSERT_FALSE(prepareProgramFolder(prog, seed).has_value());
  EXPECT_EQ(readBytes(prog / "vnxdata/EXAMPLES/Demo.CFG"), "example");
  EXPECT_FALSE(fs::exists(fs::symlink_status(prog / "TEXT/link.txt")));
  for (const char* sub : {"vnxdata/My-Tests", "Vehicle", "Engine"})
    EXPECT_TRUE(fs::is_directory(prog / sub)) << sub;

  // A second start after the user changed a file and the seed grew.
  writeBytes(prog / "TEXT/help1.txt", "mine");
  writeBytes(seed / "TEXT/help2.txt", "new");
  ASSERT_FALSE(prepareProgramFolder(prog, seed).has_value());
  EXPECT_EQ(readBytes(prog / "TEXT/help1.txt"), "mine");
  EXPECT_EQ(readBytes(prog / "TEXT/help2.txt"), "new");

  // A program folder that can't be made is reported, not ignored.
  writeBytes(root / "file", "x");
  EXPECT_TRUE(prepareProgramFolder(root / "file" / "prog", seed).has_value());
  fs::remove_all(root);
}

TEST(ProgramFolder, AGivenFolderWinsOverTheDefault) {
  EXPECT_EQ(programFolderFor(fs::path("/srv/vnx")), fs::path("/srv/vnx"));
  EXPECT_EQ(programFolderFor(std::nullopt).filename(), "varnix-analyzer");
}

}  // namespace
}  // namespace vnx::shell
