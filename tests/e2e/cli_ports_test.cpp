// `varnix ports`: the Com ports as the screens number them, with ports.txt
// pinning numbers. Pseudo-terminals stand for the adapters.

#include "test_paths.h"
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "run_program.h"

namespace fs = std::filesystem;

namespace {

// Each test gets a fresh program folder named after the process id, and two pseudo-terminal
// masters whose device paths stand for the serial adapters.
class CliPorts : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("vnx-ports-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    for (auto& fd : ptys_) {
      // posix_openpt opens the master side, and ptsname of it gives the device path that goes into
      // ports.txt; O_NOCTTY keeps the test process from taking it as its controlling terminal.
      fd = posix_openpt(O_RDWR | O_NOCTTY);
      ASSERT_GE(fd, 0);
    }
  }
  void TearDown() override {
    for (int fd : ptys_) close(fd);
    fs::remove_all(dir_);
  }
  // The device path of pseudo-terminal i (0 or 1), as the program is expected to list it.
  std::string pty(int i) const { return ptsname(ptys_[static_cast<std::size_t>(i)]); }
  // Runs `varnix ports` against the test's own folder and appends any extra words after the folder
  // option.
  vnx::test::ProgramRun ports(std::vector<std::string> more) const {
    std::vector<std::string> args{"ports", "--program-folder", dir_.string()};
    args.insert(args.end(), more.begin(), more.end());
    return vnx::test::runProgram(VNX_CLI_BIN, args);
  }
  fs::path dir_;
  std::array<int, 2> ptys_{};
};

TEST_F(CliPorts, ListsThePortsFileAndTheDevicesWithTheirComNumbers) {
  {
    std::ofstream f(dir_ / "ports.txt", std::ios::binary);
    f << pty(0) << "\r\n\r\n" << pty(1) << "\r\n";
  }
  const auto json = ports({"--json"});
  ASSERT_EQ(json.exitCode, 0) << json.err;
  // rfind with position 0 only matches at the start, so the JSON must open with the first port
  // object, whose text fields are empty for a pseudo-terminal.
  EXPECT_EQ(json.out.rfind("{\"ports\": [{\"com\": 1, \"device\": \"" + pty(0) +
                               "\", \"description\": \"\", \"manufacturer\": \"\", "
                               "\"serial\": \"\"}",
                           0),
            0u)
      << json.out;
  EXPECT_NE(json.out.find("{\"com\": 3, \"device\": \"" + pty(1) + "\""), std::string::npos)
      << json.out;

  const auto table = ports({});
  ASSERT_EQ(table.exitCode, 0) << table.err;
  // The table opens with its header, and each row is the Com number padded to five columns,
  // followed by the device path.
  EXPECT_EQ(table.out.rfind("COM  DEVICE", 0), 0u) << table.out;
  EXPECT_NE(table.out.find("\n1    " + pty(0) + "\n"), std::string::npos) << table.out;
  EXPECT_NE(table.out.find("\n3    " + pty(1) + "\n"), std::string::npos) << table.out;

  // Any positional word is refused, with exit code 1.
  EXPECT_EQ(ports({"extra"}).exitCode, 1);
}

}  // namespace
