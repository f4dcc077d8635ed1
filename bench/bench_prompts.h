#pragma once
// Prompts for the benches that drive a logger: every question is answered Yes
// (go on with the box's configuration), nothing is shown.

#include "core/common/prompts.h"

namespace vnx::bench {

class YesPrompts final : public common::Prompts {
 public:
  common::Answer ask(std::string_view, std::string_view, common::Buttons, common::Icon) override {
    return common::Answer::Yes;
  }
  std::optional<std::string> input(std::string_view, std::string_view, std::string_view) override {
    return std::nullopt;
  }
  std::optional<std::string> pickFile(const common::FileDialogRequest&) override {
    return std::nullopt;
  }
  bool infoPage(int, std::string_view) override { return false; }
};

}  // namespace vnx::bench
