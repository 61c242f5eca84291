#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace zandrel {

// The caption as it fits in `width` pixels, measured by `textWidth`. A caption too wide loses the
// middle of its quoted path (of the whole text when nothing is quoted) to "...", keeping more of
// the path's end, so that the file name and what follows the path stay readable.
std::wstring FitCaption(std::wstring_view caption, int width,
                        const std::function<int(std::wstring_view)>& textWidth);

}  // namespace zandrel
