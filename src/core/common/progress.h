#pragma once
// Long operations report their steps and look for Abort between them.

#include <string_view>

namespace vnx::common {

class Progress {
 public:
  virtual ~Progress() = default;
  virtual void step(long long done, long long total, std::string_view what) = 0;
  virtual bool abortRequested() = 0;
};

// For callers that show nothing and never abort.
class NoProgress final : public Progress {
 public:
  void step(long long, long long, std::string_view) override {}
  bool abortRequested() override { return false; }
};

}  // namespace vnx::common
