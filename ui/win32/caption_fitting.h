#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace zandrel {

// The caption as it fits in `width` pixels, measured by `textWidth`. A caption too wide loses the
// middle of its quoted path's folder part to "...", so that the file's name and what follows the
// path stay readable; then the middle of the path, keeping more of its end; only when that is not
// enough (or nothing is quoted) does the whole caption lose its middle.
std::wstring FitCaption(std::wstring_view caption, int width,
                        const std::function<int(std::wstring_view)>& textWidth);

}  // namespace zandrel
