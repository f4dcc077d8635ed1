/*
 * Counts passes through crashPoint across all threads and raises the planned signal on the Nth;
 * the environment is read once, on the first pass.
 */
#include "core/common/crash_point.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace vnx::common {

namespace {

struct Plan {
  long at = 0;
  int signal = SIGKILL;
};

Plan readPlan() {
  Plan plan;
  if (const char* at = std::getenv("VNX_TEST_KILL_AT")) plan.at = std::strtol(at, nullptr, 10);
  if (const char* s = std::getenv("VNX_TEST_KILL_SIGNAL")) {
    if (std::strcmp(s, "TERM") == 0) plan.signal = SIGTERM;
    if (std::strcmp(s, "HUP") == 0) plan.signal = SIGHUP;
    if (std::strcmp(s, "INT") == 0) plan.signal = SIGINT;
  }
  return plan;
}

}  // namespace

void crashPoint() {
  static const Plan plan = readPlan();
  static std::atomic<long> passed{0};
  // Equality fires once; a missing, zero, negative or non-numeric count disables it.
  if (plan.at > 0 && ++passed == plan.at) std::raise(plan.signal);
}

}  // namespace vnx::common
