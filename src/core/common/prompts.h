#pragma once
// What the core asks of the person at the keyboard. The ui answers with message
// boxes; tests answer from a script. Texts are the program's own bytes.

#include <optional>
#include <string>
#include <string_view>

namespace vnx::common {

enum class Answer { Ok, Yes, No, Cancel };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Icon { None, Information, Question, Warning, Critical };

// Message texts break lines with CR LF; paragraphs are separated by an empty line.
inline constexpr std::string_view kLineBreak = "\r\n";
inline constexpr std::string_view kParagraph = "\r\n\r\n";

// What closing a box without a button means: the most cautious answer it offers.
constexpr Answer cautiousAnswer(Buttons buttons) {
  switch (buttons) {
    case Buttons::Ok: return Answer::Ok;
    case Buttons::YesNo: return Answer::No;
    case Buttons::OkCancel:
    case Buttons::YesNoCancel: return Answer::Cancel;
  }
  return Answer::Cancel;
}

struct FileDialogRequest {
  std::string title;       // "Open a File", "Save a File"
  std::string filter;      // "Config Files (*.cfg)|*.cfg"
  std::string startFolder;
  std::string proposedName;
  bool save = false;
};

class Prompts {
 public:
  virtual ~Prompts() = default;

  virtual Answer ask(std::string_view title, std::string_view text, Buttons buttons,
                     Icon icon) = 0;
  // An input box; nullopt when cancelled.
  virtual std::optional<std::string> input(std::string_view title, std::string_view prompt,
                                           std::string_view defaultText) = 0;
  // A file dialog; nullopt when cancelled.
  virtual std::optional<std::string> pickFile(const FileDialogRequest& request) = 0;
  // An information page (tip). Returns true when the user ticked
  // "Don't show this again".
  virtual bool infoPage(int page, std::string_view text) = 0;

  void message(std::string_view title, std::string_view text, Icon icon = Icon::Information) {
    ask(title, text, Buttons::Ok, icon);
  }
};

// Prompts for work nobody watches (lists, previews, refreshes, kept copies,
// benchmarks): nothing is shown or asked, every question gets its most
// cautious answer.
class SilentPrompts final : public Prompts {
 public:
  Answer ask(std::string_view, std::string_view, Buttons buttons, Icon) override {
    return cautiousAnswer(buttons);
  }
  std::optional<std::string> input(std::string_view, std::string_view, std::string_view) override {
    return std::nullopt;
  }
  std::optional<std::string> pickFile(const FileDialogRequest&) override { return std::nullopt; }
  bool infoPage(int, std::string_view) override { return false; }
};

}  // namespace vnx::common
