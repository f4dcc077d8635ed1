/*
 * Tests for the text-file layer. LineReader splits bytes into lines ended by LF or CRLF and
 * reports whether the last line had no ending. LineWriter ends every line with CRLF. readFileBytes
 * and readLines load a whole file without changing any bytes, NUL and bytes above 127 included.
 * The fixture gives each test its own temporary folder and writes in binary mode, so line endings
 * reach the file untranslated.
 */
#include "core/common/text_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vnx::common {
namespace {

namespace fs = std::filesystem;

struct LinesCase {
  std::string bytes;
  std::vector<std::string> lines;
  bool lastUnterminated;
};

// Only LF ends a line, and a single CR just before it is removed; any other CR stays as text.
// Empty input has no lines, but a lone ending gives one empty line. The flag is sampled after each
// line, so its final value refers to the last line returned.
TEST(LineReader, Table) {
  const LinesCase cases[] = {
      {"", {}, false},
      {"a\r\nb\r\n", {"a", "b"}, false},
      {"a\r\nb", {"a", "b"}, true},
      {"a\nb\n", {"a", "b"}, false},
      {"\r\n", {""}, false},
      {"\r\n\r\n", {"", ""}, false},
      {"\n", {""}, false},
      {"x", {"x"}, true},
      {"a\r\r\n", {"a\r"}, false},    // only one CR is dropped
      {"a\rb\r\n", {"a\rb"}, false},  // a lone CR is text
      {"a\r", {"a\r"}, true},         // no LF: the CR stays
      {"-9999\r\n1\r\n", {"-9999", "1"}, false},
      {std::string("a\0b\r\n\xE9\xFF", 7), {std::string("a\0b", 3), "\xE9\xFF"}, true},
  };
  for (const auto& c : cases) {
    LineReader reader(c.bytes);
    std::vector<std::string> lines;
    bool unterminated = false;
    while (auto line = reader.next()) {
      lines.push_back(*line);
      unterminated = reader.lastLineUnterminated();
    }
    EXPECT_EQ(lines, c.lines) << ::testing::PrintToString(c.bytes);
    EXPECT_EQ(unterminated, c.lastUnterminated) << ::testing::PrintToString(c.bytes);
    // Once exhausted, the reader stays at its end and keeps returning nullopt.
    EXPECT_TRUE(reader.atEnd());
    EXPECT_FALSE(reader.next().has_value());
  }
}

TEST(LineWriter, EndsEveryLineWithCrLf) {
  LineWriter writer;
  writer.line("Race1");
  writer.line("");
  writer.number(12);
  writer.number(-1);
  writer.number(0);
  writer.line("\xE9t\xE9");
  EXPECT_EQ(writer.bytes(), "Race1\r\n\r\n12\r\n-1\r\n0\r\n\xE9t\xE9\r\n");
  EXPECT_EQ(writer.take(), "Race1\r\n\r\n12\r\n-1\r\n0\r\n\xE9t\xE9\r\n");
}

// Both ends of the 64-bit range are written in full, including the minimum, which has no positive
// counterpart.
TEST(LineWriter, NumberExtremes) {
  LineWriter writer;
  writer.number(-9223372036854775807LL - 1);
  writer.number(9223372036854775807LL);
  EXPECT_EQ(writer.bytes(), "-9223372036854775808\r\n9223372036854775807\r\n");
}

// Lines without CR or LF come back unchanged, including empty lines and tabs.
TEST(LineWriter, RoundTripsThroughLineReader) {
  const std::vector<std::string> lines = {"a", "", " 1.25", "-9999", "x\ty"};
  LineWriter writer;
  for (const auto& l : lines) writer.line(l);
  LineReader reader(writer.take());
  std::vector<std::string> back;
  while (auto l = reader.next()) back.push_back(*l);
  EXPECT_EQ(back, lines);
}

class TextFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vnx-text-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  void write(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
  }
  fs::path dir_;
};

// The line endings are dropped, while NUL and 0xFF stay inside the line, and the unterminated
// "last" still counts as a line.
TEST_F(TextFileTest, ReadsBytesExactly) {
  const std::string bytes("A\r\n\0\xFF\r\nlast", 11);
  write(dir_ / "f.CFG", bytes);
  EXPECT_EQ(readFileBytes(dir_ / "f.CFG"), bytes);
  auto lines = readLines(dir_ / "f.CFG");
  ASSERT_TRUE(lines);
  EXPECT_EQ(*lines, (std::vector<std::string>{"A", std::string("\0\xFF", 2), "last"}));
}

TEST_F(TextFileTest, EmptyFileHasNoLines) {
  write(dir_ / "empty", "");
  EXPECT_EQ(readFileBytes(dir_ / "empty"), std::string());
  auto lines = readLines(dir_ / "empty");
  ASSERT_TRUE(lines);
  EXPECT_TRUE(lines->empty());
}

// The lines total 338,890 bytes, and all of them must come back, not just a first chunk.
TEST_F(TextFileTest, LargeFileIsReadWhole) {
  std::string bytes;
  for (int i = 0; i < 50000; ++i) bytes += std::to_string(i) + "\r\n";
  write(dir_ / "big", bytes);
  EXPECT_EQ(readFileBytes(dir_ / "big"), bytes);
  EXPECT_EQ(readLines(dir_ / "big")->size(), 50000u);
}

// Anything that is not a readable regular file gives an empty result: a missing path, a folder, an
// empty name or a FIFO. The FIFO must be refused without the test waiting for a writer.
TEST_F(TextFileTest, UnreadableThingsGiveNothing) {
  EXPECT_FALSE(readFileBytes(dir_ / "missing"));
  EXPECT_FALSE(readLines(dir_ / "missing"));
  EXPECT_FALSE(readFileBytes(dir_));  // a folder
  EXPECT_FALSE(readFileBytes(""));
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  EXPECT_FALSE(readFileBytes(dir_ / "fifo"));  // and no hang
}

// Unlike findIgnoringCase, reading follows a symbolic link to its file.
TEST_F(TextFileTest, FollowsALinkToAFileForReading) {
  write(dir_ / "target", "x\r\n");
  fs::create_symlink(dir_ / "target", dir_ / "link");
  EXPECT_EQ(readFileBytes(dir_ / "link"), "x\r\n");
}

}  // namespace
}  // namespace vnx::common
