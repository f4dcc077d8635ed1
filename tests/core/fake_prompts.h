#pragma once
// A scripted Prompts for tests: records everything asked and answers from queues.
//
//   FakePrompts prompts;
//   prompts.answers.push_back(Answer::Yes);        // the next Yes/No question
//   prompts.pickedFiles.push_back("/tmp/x.CFG");    // the next file dialog
//   ... run the flow ...
//   EXPECT_TRUE(prompts.wasShown("not a Varnix"));
//
// Plain messages (Buttons::Ok) never take an answer from the queue, so a script
// of answers is only consumed by real questions.

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/prompts.h"

namespace vnx::test {

struct AskedPrompt {
  std::string title;
  std::string text;
  common::Buttons buttons = common::Buttons::Ok;
  common::Icon icon = common::Icon::None;
};

struct InputRequest {
  std::string title;
  std::string prompt;
  std::string defaultText;
};

struct InfoPageShown {
  int page = 0;
  std::string text;
};

class FakePrompts : public common::Prompts {
 public:
  // Scripts.
  std::deque<common::Answer> answers;
  // When the answer queue is empty: this answer, else No for YesNo, Cancel for
  // OkCancel and YesNoCancel.
  std::optional<common::Answer> defaultAnswer;
  std::deque<std::optional<std::string>> inputs;       // empty queue: cancelled
  std::deque<std::optional<std::string>> pickedFiles;  // empty queue: cancelled
  bool infoPageResult = false;                         // "Don't show this again" ticked

  // Records.
  std::vector<AskedPrompt> asked;  // messages and questions, in order
  std::vector<InputRequest> inputRequests;
  std::vector<common::FileDialogRequest> fileRequests;
  std::vector<InfoPageShown> infoPages;

  common::Answer ask(std::string_view title, std::string_view text, common::Buttons buttons,
                     common::Icon icon) override {
    asked.push_back({std::string(title), std::string(text), buttons, icon});
    if (buttons == common::Buttons::Ok) return common::Answer::Ok;
    if (!answers.empty()) {
      const common::Answer a = answers.front();
      answers.pop_front();
      return a;
    }
    if (defaultAnswer) return *defaultAnswer;
    return common::cautiousAnswer(buttons);
  }

  std::optional<std::string> input(std::string_view title, std::string_view prompt,
                                   std::string_view defaultText) override {
    inputRequests.push_back({std::string(title), std::string(prompt), std::string(defaultText)});
    return pop(inputs);
  }

  std::optional<std::string> pickFile(const common::FileDialogRequest& request) override {
    fileRequests.push_back(request);
    return pop(pickedFiles);
  }

  bool infoPage(int page, std::string_view text) override {
    infoPages.push_back({page, std::string(text)});
    return infoPageResult;
  }

  // Questions only (not plain messages).
  std::vector<AskedPrompt> questions() const {
    std::vector<AskedPrompt> result;
    for (const auto& a : asked)
      if (a.buttons != common::Buttons::Ok) result.push_back(a);
    return result;
  }

  // True when some message or question text contains part.
  bool wasShown(std::string_view part) const {
    for (const auto& a : asked)
      if (a.text.find(part) != std::string::npos) return true;
    return false;
  }

  void clearRecords() {
    asked.clear();
    inputRequests.clear();
    fileRequests.clear();
    infoPages.clear();
  }

 private:
  static std::optional<std::string> pop(std::deque<std::optional<std::string>>& queue) {
    if (queue.empty()) return std::nullopt;
    auto value = std::move(queue.front());
    queue.pop_front();
    return value;
  }
};

}  // namespace vnx::test
