/*
 * Gives each spec-file test a fresh program folder inside a new temporary directory, with
 * vnxdata/EXAMPLES, Engine and Vehicle made in SetUp and the whole directory removed in TearDown.
 * prog builds paths under the program folder and outside builds paths beside it, so tests can
 * place files both where spec files belong and where they do not. The free helpers read and write
 * raw bytes and lines; readBytes returns "<missing>" and linesOf an empty list when a file cannot
 * be read. install copies a fixture from the test data cfg folder over any file at its target.
 */
#pragma once
// A program folder in a temporary directory, an AppState on it and scripted prompts,
// for the spec-file tests.

#include "test_paths.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/common/text_file.h"
#include "core/shell/app_state.h"
#include "fake_prompts.h"

namespace vnx::store::testing {

namespace fs = std::filesystem;

inline fs::path uniqueTempFolder(const std::string& prefix) {
  std::random_device rd;
  for (;;) {
    fs::path p = fs::temp_directory_path() / (prefix + std::to_string(rd()));
    std::error_code ec;
    // create_directory returns true only when it made the folder, so a name already taken draws
    // another random number.
    if (fs::create_directory(p, ec)) return p;
  }
}

inline fs::path fixturePath(const std::string& name) {
  return fs::path(VNX_TEST_DATA_DIR) / "cfg" / name;
}

inline std::string readBytes(const fs::path& path) {
  return common::readFileBytes(path).value_or("<missing>");
}

inline void writeBytes(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  // Binary mode writes the bytes exactly, so CR LF line ends stay as given.
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::vector<std::string> linesOf(const fs::path& path) {
  return common::readLines(path).value_or(std::vector<std::string>{});
}

// Joins lines with CR LF after each.
inline std::string crlf(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

class SpecFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = uniqueTempFolder("vnx-specfile-");
    state.programFolder = root_ / "prog";
    fs::create_directories(state.programFolder / "vnxdata" / "EXAMPLES");
    fs::create_directories(state.programFolder / "Engine");
    fs::create_directories(state.programFolder / "Vehicle");
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code form keeps a failed removal from throwing during teardown.
    fs::remove_all(root_, ec);
  }

  fs::path prog(const std::string& relative) const { return state.programFolder / relative; }
  fs::path outside(const std::string& relative) const { return root_ / relative; }

  // Copies a fixture to a file under the program folder and returns its path.
  fs::path install(const std::string& fixture, const std::string& relative) {
    const fs::path target = prog(relative);
    fs::create_directories(target.parent_path());
    fs::copy_file(fixturePath(fixture), target, fs::copy_options::overwrite_existing);
    return target;
  }

  shell::AppState state;
  test::FakePrompts prompts;

 private:
  fs::path root_;
};

}  // namespace vnx::store::testing
