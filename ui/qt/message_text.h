#pragma once

#include <QString>
#include <string>

namespace zandrel {

// A box's text that wraps within the box: long paths and names get places to break (after each
// path delimiter, and inside any run of 30 characters that has none), so a box never spreads over
// the screen.
QString WrappableText(const std::string& text);

}  // namespace zandrel
