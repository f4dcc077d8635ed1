#pragma once
// Reads the items of the program's data files written as "3.001, 0" or one
// item a line: items are separated by commas or line ends, blanks around them
// are dropped, and an item in double quotes loses its quotes.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/number_text.h"
#include "core/common/text_file.h"

namespace vnx::common {

class ItemReader {
 public:
  explicit ItemReader(LineReader& lines) : lines_(lines) {}

  // The next item; nullopt at the end of the file.
  std::optional<std::string> next() {
    while (pending_.empty()) {
      auto line = lines_.next();
      if (!line) return std::nullopt;
      std::string_view rest = *line;
      for (;;) {
        const std::size_t comma = rest.find(',');
        std::string_view item = trimBlanks(rest.substr(0, comma));
        if (item.size() >= 2 && item.front() == '"' && item.back() == '"')
          item = item.substr(1, item.size() - 2);
        pending_.emplace_back(item);
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
      }
    }
    std::string item = std::move(pending_.front());
    pending_.erase(pending_.begin());
    return item;
  }
  // Items left on the current line are not read.
  void dropRestOfLine() { pending_.clear(); }

 private:
  LineReader& lines_;
  std::vector<std::string> pending_;
};

}  // namespace vnx::common
