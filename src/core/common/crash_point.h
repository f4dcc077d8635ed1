#pragma once
// Named steps where the crash tests stop the program the hard way. With
// VNX_TEST_KILL_AT=N in the environment the process is killed (SIGKILL) at
// the Nth step it passes; with VNX_TEST_KILL_SIGNAL=TERM (or HUP, INT) that
// signal is raised there instead, as a logout would send it. Without them a
// step costs one comparison.

namespace vnx::common {

void crashPoint();

}  // namespace vnx::common
