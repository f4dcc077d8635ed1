#pragma once
// The computer's local date and time as the core's tests are stamped with it.

#include "core/store/test_dates.h"

namespace vnx::platform {

store::TestMoment nowMoment();

}  // namespace vnx::platform
