/*
 * Reads a calculation-menu definition from a file's bytes into a ClcReadResult. parseClc first
 * turns away input that is too large, binary or empty. ClcParser then walks the fixed item order
 * through a ClcCursor: caption, result name, result range, a skipped item, notes, result names,
 * bottom row, then groups and their rows. Each step records Short or Damaged with a problem text
 * and returns false, which stops the chain, so whatever was read stays in the definition.
 * readClcFile checks the key and finds CALC/<key>.CLC without regard to case, checks its size and
 * hands the bytes to parseClc.
 */
#include "core/calcmenus/clc_file.h"

#include <cmath>
#include <system_error>

#include "core/common/number_text.h"
#include "core/common/paths.h"
#include "core/common/text_file.h"

namespace vnx::calcmenus {

namespace {

// "Line" items are whole lines; "number" items are fields ended by a comma or a
// line end, so "10, 40, 0" on one line holds three numbers.
class ClcCursor {
 public:
  explicit ClcCursor(std::string_view bytes) : bytes_(bytes) {}

  // Returns the text up to the next newline or the end, dropping one trailing carriage return so
  // CRLF files read like LF ones, and moves past the newline; past the end it gives nullopt, which
  // the parser reports as a short file.
  std::optional<std::string> line() {
    if (pos_ >= bytes_.size()) return std::nullopt;
    std::size_t end = bytes_.find('\n', pos_);
    if (end == std::string_view::npos) end = bytes_.size();
    std::string_view text = bytes_.substr(pos_, end - pos_);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    pos_ = end + 1;
    return std::string(text);
  }

  // A field ends at a comma or a newline, so a number alone on its line uses up that line; the
  // position always moves past the field, even when the field holds no number.
  std::optional<double> number() {
    if (pos_ >= bytes_.size()) return std::nullopt;
    std::size_t end = pos_;
    while (end < bytes_.size() && bytes_[end] != ',' && bytes_[end] != '\n') ++end;
    const std::string_view field = bytes_.substr(pos_, end - pos_);
    pos_ = end + 1;
    return common::leadingNumber(field);
  }

  // Lines left, counting an unterminated last one: no count may ask for more.
  std::size_t linesLeft() const {
    if (pos_ >= bytes_.size()) return 0;
    std::size_t n = 0;
    for (std::size_t i = pos_; i < bytes_.size(); ++i)
      if (bytes_[i] == '\n') ++n;
    // A last line without a newline still counts: "a\nb" read from position 0 has one newline and
    // gives 2.
    if (bytes_.back() != '\n') ++n;
    return n;
  }

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
};

// A count in [lo, hi] (rounded), or nullopt when the file's value lies outside.
std::optional<int> countIn(double value, int lo, int hi) {
  // Rounds before the range test, so 2.4 counts as 2 and 6.5 as 7; the negated test also rejects
  // NaN, because every comparison with NaN is false.
  const double r = std::round(value);
  if (!(r >= lo && r <= hi)) return std::nullopt;
  return static_cast<int>(r);
}

// Never fails, unlike countIn: out-of-range values are pinned, so 14 with hi 11 gives 11, and NaN
// fails r >= lo and gives lo.
int clampedInt(double value, int lo, int hi) {
  const double r = std::round(value);
  if (!(r >= lo)) return lo;
  if (r > hi) return hi;
  return static_cast<int>(r);
}

class ClcParser {
 public:
  explicit ClcParser(std::string_view bytes) : in_(bytes) {}

  // Moves the result out, so a parser gives one usable result.
  ClcReadResult run() {
    read();
    return std::move(result_);
  }

 private:
  ClcCursor in_;
  ClcReadResult result_;

  // shortFile and damaged record the status and problem and return false, so callers can return
  // their result directly; a later call overwrites an earlier problem.
  bool shortFile(std::string_view what) {
    result_.status = ClcStatus::Short;
    result_.problem = "the file ends before " + std::string(what);
    return false;
  }
  bool damaged(std::string_view what, double value) {
    result_.status = ClcStatus::Damaged;
    result_.problem = std::string(what) + " is" + common::numberText(value);
    return false;
  }
  bool line(std::string& into, std::string_view what) {
    auto l = in_.line();
    if (!l) return shortFile(what);
    into = std::move(*l);
    return true;
  }
  bool number(double& into, std::string_view what) {
    auto n = in_.number();
    if (!n) return shortFile(what);
    into = *n;
    return true;
  }
  // Accepts a number only as a whole count in [lo, hi] after rounding; a missing field is Short
  // and an out-of-range one is Damaged.
  bool count(int& into, std::string_view what, int lo, int hi) {
    double value = 0;
    if (!number(value, what)) return false;
    auto c = countIn(value, lo, hi);
    if (!c) return damaged(what, value);
    into = *c;
    return true;
  }

  bool read() {
    ClcDefinition& d = result_.definition;
    double unused = 0;
    if (!line(d.caption, "the caption")) return false;
    if (!line(d.resultName, "the result name")) return false;
    // The result's range comes minimum first (rows give theirs maximum first).
    if (!number(d.resultMin, "the result minimum")) return false;
    if (!number(d.resultMax, "the result maximum")) return false;
    // Read only to move past it; its value is not kept.
    if (!number(unused, "the fifth item")) return false;
    if (!readNotes()) return false;
    if (!readResults()) return false;
    double bottom = 0;
    if (!number(bottom, "the bottom row")) return false;
    // Pinned rather than failing, so a bottom row of 20 becomes kMaxRows (11).
    d.bottomRow = clampedInt(bottom, 0, kMaxRows);
    return readGroups();
  }

  bool readNotes() {
    std::string notesSwitch;
    if (!line(notesSwitch, "the notes switch")) return false;
    // A switch line starting with n or N means no notes: notes stays empty and reading goes on.
    // Any other line, an empty one included, means three notes lines follow.
    if (!notesSwitch.empty() && (notesSwitch[0] == 'n' || notesSwitch[0] == 'N')) return true;
    ClcNotes notes;
    std::string lineCount;
    // The lines are read in order and the chain stops at the first missing one; the notes are
    // stored even then with what was read, and the failure is returned after that.
    const bool ok = line(notes.caption, "the notes caption") &&
                    line(lineCount, "the notes line count") &&
                    line(notes.text, "the notes text");
    // A panel taller than the screen is no use; the count only sizes it.
    notes.lineCount = clampedInt(common::leadingNumber(lineCount), 0, 60);
    result_.definition.notes = std::move(notes);
    return ok;
  }

  bool readResults() {
    int r = 0;
    // A count outside 0..kMaxResults is Damaged; otherwise that many whole lines follow, one name
    // each.
    if (!count(r, "the result count", 0, kMaxResults)) return false;
    for (int i = 0; i < r; ++i) {
      std::string name;
      if (!line(name, "the result names")) return false;
      result_.definition.resultNames.push_back(std::move(name));
    }
    return true;
  }

  bool readGroups() {
    ClcDefinition& d = result_.definition;
    int groupCount = 0;
    int rows1 = 0;
    int rows2 = 0;
    // Both row counts are always read, even for one group, whose second count is then ignored.
    if (!count(groupCount, "the group count", 1, kMaxGroups)) return false;
    if (!count(rows1, "the row count of group 1", 0, kMaxRows)) return false;
    if (!count(rows2, "the row count of group 2", 0, kMaxRows)) return false;
    // Two groups share kMaxRows, so 6 and 6 make 12 and are Damaged; with one group, rows2 is
    // never checked against the total.
    if (groupCount == 2 && rows1 + rows2 > kMaxRows)
      return damaged("the row total", rows1 + rows2);
    const int counts[kMaxGroups] = {rows1, groupCount == 2 ? rows2 : 0};
    for (int g = 0; g < groupCount; ++g) {
      ClcGroup group;
      group.rowCount = counts[g];
      // The group is stored before a missing caption is reported, so a Short result still lists it
      // with its rowCount.
      const bool captionRead = line(group.caption, "a group caption");
      d.groups.push_back(std::move(group));
      if (!captionRead) return false;
      for (int r = 0; r < counts[g]; ++r) {
        if (!readRow()) return false;
        // Updated after each row of group 1, so after an early stop it counts only the rows
        // actually read.
        if (g == 0) d.group1Rows = static_cast<int>(d.rows.size());
      }
    }
    return true;
  }

  bool readRow() {
    ClcDefinition& d = result_.definition;
    std::string text;
    if (!line(text, "a row")) return false;
    ClcRow row;
    // A line starting with "cmb" is a choice row: the rest of the line is its caption, and a count
    // follows, then that many item lines.
    if (text.compare(0, 3, "cmb") == 0) {
      row.choice = true;
      row.caption = text.substr(3);
      double n = 0;
      const bool counted = number(n, "a choice count");
      // The wide bound only makes the count fit an int; the row is kept even when its count is
      // missing or out of range.
      const auto c = countIn(n, 0, 1 << 20);
      if (counted && !c) damaged("a choice count", n);
      if (!counted || !c) {
        d.rows.push_back(std::move(row));
        return false;
      }
      // Bounded by what the file holds, so a huge count cannot run away.
      const std::size_t available = in_.linesLeft();
      const std::size_t wanted = static_cast<std::size_t>(*c);
      for (std::size_t i = 0; i < wanted && i < available; ++i) row.items.push_back(*in_.line());
      d.rows.push_back(std::move(row));
      // A count of 5 with 3 lines left keeps those 3 items in the row and then reports Short.
      if (wanted > available) return shortFile("the choice texts");
      return true;
    }
    row.caption = std::move(text);
    // A row's range comes maximum first.
    const bool ok = number(row.max, "a row maximum") && number(row.min, "a row minimum");
    d.rows.push_back(std::move(row));
    return ok;
  }
};

}  // namespace

namespace {
// Shared by parseClc and readClcFile, so both size checks give the same NotText result.
ClcReadResult tooLarge() {
  ClcReadResult result;
  result.status = ClcStatus::NotText;
  result.problem = "the file is too large for a menu definition";
  return result;
}
}  // namespace

ClcReadResult parseClc(std::string_view bytes) {
  // Size is tested first, then NUL bytes, then emptiness, so binary content is NotText with
  // nothing parsed, and only an empty input is Short here.
  if (bytes.size() > kMaxClcBytes) return tooLarge();
  if (bytes.find('\0') != std::string_view::npos) {
    ClcReadResult result;
    result.status = ClcStatus::NotText;
    result.problem = "the file holds binary bytes, not text";
    return result;
  }
  if (bytes.empty()) {
    ClcReadResult result;
    result.status = ClcStatus::Short;
    result.problem = "the file is empty";
    return result;
  }
  return ClcParser(bytes).run();
}

// Each failure before parsing (bad key, no file, unreadable file) comes back as Missing, with a
// problem text naming the key or relative path.
ClcReadResult readClcFile(const std::filesystem::path& programFolder, std::string_view key) {
  ClcReadResult missing;
  missing.status = ClcStatus::Missing;
  const std::string relative = "CALC/" + std::string(key) + ".CLC";
  // A key is a plain stem; anything that could leave the CALC folder is not one.
  if (key.empty() || key.find_first_of("/\\:") != std::string_view::npos ||
      key.find('\0') != std::string_view::npos) {
    missing.problem = "no definition file for \"" + std::string(key) + "\"";
    return missing;
  }
  const auto path = common::findIgnoringCase(programFolder, relative);
  if (!path) {
    missing.problem = relative + " not found";
    return missing;
  }
  std::error_code ec;
  // The size is tested before reading, so an oversized file is never loaded; if file_size fails,
  // the test is skipped and parseClc's own size check still applies.
  const auto size = std::filesystem::file_size(*path, ec);
  if (!ec && size > kMaxClcBytes) return tooLarge();
  const auto bytes = common::readFileBytes(*path);
  if (!bytes) {
    missing.problem = relative + " cannot be read";
    return missing;
  }
  return parseClc(*bytes);
}

}  // namespace vnx::calcmenus
