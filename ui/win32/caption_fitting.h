#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace zandrel {

// The caption as it fits in `width` pixels, measured by `textWidth`. A caption too wide loses the
// middle of its quoted path to "...", keeping more of the path's end, so that the file name and
// what follows the path stay readable; only when that is not enough (or nothing is quoted) does
// the whole caption lose its middle.
std::wstring FitCaption(std::wstring_view caption, int width,
                        const std::function<int(std::wstring_view)>& textWidth);

}  // namespace zandrel
