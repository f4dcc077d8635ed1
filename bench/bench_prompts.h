/*
 * Answers every prompt without a user. An Ok-only box always gets Ok. When built with Yes, an
 * OkCancel box gets Ok and any other box gets Yes. Any other stored answer leaves the choice to
 * cautiousAnswer. Text input and file picks return nothing, and the info page returns false.
 */
#pragma once
// Benchmarks run with nobody at the keyboard: every question gets one answer.

#include <optional>
#include <string>

#include "core/common/prompts.h"

namespace vnx::bench {

class AnsweringPrompts : public common::Prompts {
 public:
  explicit AnsweringPrompts(common::Answer answer = common::Answer::No) : answer_(answer) {}
  common::Answer ask(std::string_view, std::string_view, common::Buttons b, common::Icon) override {
    return b == common::Buttons::Ok ? common::Answer::Ok
           : answer_ == common::Answer::Yes ? (b == common::Buttons::OkCancel ? common::Answer::Ok
                                                                               : common::Answer::Yes)
                                            : common::cautiousAnswer(b);
  }
  std::optional<std::string> input(std::string_view, std::string_view, std::string_view) override {
    return std::nullopt;
  }
  std::optional<std::string> pickFile(const common::FileDialogRequest&) override {
    return std::nullopt;
  }
  bool infoPage(int, std::string_view) override { return false; }

 private:
  common::Answer answer_;
};

}  // namespace vnx::bench
