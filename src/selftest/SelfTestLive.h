#pragma once

struct SelfTestRun;

namespace SelfTest {

// The checks that need time on screen; ends with "selftest.log" and, unless "--keep-open" is
// given, the application.
void runLiveChecks(const SelfTestRun &run);

} // namespace SelfTest
