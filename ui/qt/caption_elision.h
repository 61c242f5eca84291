#pragma once

#include <QString>

class QFontMetrics;

namespace zandrel {

// The caption cut to fit the width: the folder part of its quoted path gives way first, then the
// middle of the file's name, so the start ("Progress: output ...") and the end ("(step 1) 42%,
// ...") stay whole; only when that is not enough does the start give way too, never the end.
QString ElidedCaption(const QString& caption, const QFontMetrics& metrics, int width);

}  // namespace zandrel
