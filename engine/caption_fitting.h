#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace zandrel {

// How wide a UTF-8 text is drawn in a window's font, in its units (pixels). A text never gets
// wider as characters are left out.
using TextWidth = std::function<int(std::string_view text)>;

// The progress caption as it fits in `width`, the same in every window. Its quoted output path
// is what a long caption has too much of, and the file's name is what the user looks for, so
// each of these gives way only when those before it are not enough:
//   1. the middle of the path's folders, down to "…/" before the name;
//   2. the text before the path ("Progress: File 4 of 4, output "), from its start;
//   3. the expected size at the end (", about 48 MB"), all of it;
//   4. the middle of the file's name.
// The rest of the text after the path (the step, the percentage, the times) stays whole; only
// when even it does not fit, and in a caption without a quoted path, the whole caption loses its
// middle.
// Characters are kept whole; "…" stands for what gave way.
std::string FitCaption(std::string_view caption, int width, const TextWidth& textWidth);

}  // namespace zandrel
