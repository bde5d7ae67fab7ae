#pragma once

// Loads the Debian font files that text layout and rendering tests rely on, so the tests do
// not depend on the machine's font configuration. Returns false when one is missing.
bool loadTestFonts();
