#include "caption_elision.h"

#include <QFontMetrics>

namespace zandrel {

QString ElidedCaption(const QString& caption, const QFontMetrics& metrics, int width) {
  if (metrics.horizontalAdvance(caption) <= width) return caption;
  const qsizetype open = caption.indexOf(QLatin1Char('"'));
  const qsizetype close = caption.lastIndexOf(QLatin1Char('"'));
  if (open >= 0 && close > open) {
    const QString before = caption.left(open + 1);
    const QString after = caption.mid(close);
    const int room = width - metrics.horizontalAdvance(before + after);
    const QString path = caption.mid(open + 1, close - open - 1);
    const QString elided = metrics.elidedText(path, Qt::ElideMiddle, room);
    if (room > 0 && !elided.isEmpty()) return before + elided + after;
  }
  return metrics.elidedText(caption, Qt::ElideMiddle, width);
}

}  // namespace zandrel
