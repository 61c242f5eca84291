#pragma once

#include <string>

namespace zandrel {

// What the window keeps across runs: where the last source was chosen, the output folder and
// the format.
struct RememberedChoices {
  std::string sourceFolder;  // empty when none
  std::string outputFolder;  // empty when none
  int formatIndex = 0;
};

// "<the user's roaming application data>\Zandrel\zandrel.ini"; empty when the system names no
// such folder.
std::wstring ChoicesFile();
// The choices kept in the file; the defaults for what it lacks or holds out of range.
RememberedChoices LoadChoices(const std::wstring& file);
// Writes the choices, making the file's folder when it is missing. False when that fails.
bool SaveChoices(const std::wstring& file, const RememberedChoices& choices);

}  // namespace zandrel
