#pragma once

#include <string>

namespace zandrel {

// The text of the box that reports an error no handler caught: the error's message, with "."
// added when its last character has a code above that of ".".
std::string UnhandledErrorText(const std::string& message);

}  // namespace zandrel
