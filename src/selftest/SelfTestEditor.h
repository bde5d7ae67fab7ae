#pragma once

struct SelfTestRun;

namespace SelfTest {

// Opens a real editor through the application and drives its canvas with scripted drags; the
// run keeps the editor for the live checks. Without the application or an editor, only the two
// opening lines are written.
void driveLiveEditor(SelfTestRun &run);

} // namespace SelfTest
