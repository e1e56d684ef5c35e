#pragma once
// Font faces that layouts name after the fonts of another system, and the installed faces that
// stand in for them: Song-style faces print in a Ming face, the sans-serif ones in a CJK sans face.
// Pure; any thread.

#include <string>
#include <vector>

// The families to try for `face`, best first: the face itself, then its stand-ins. A face without
// stand-ins is left to the system's own matching.
std::vector<std::string> FontFamiliesFor(const std::string& face);
