#include "caption_elision.h"

#include <QFontMetrics>

namespace zandrel {

QString ElidedCaption(const QString& caption, const QFontMetrics& metrics, int width) {
  if (metrics.horizontalAdvance(caption) <= width) return caption;
  const qsizetype open = caption.indexOf(QLatin1Char('"'));
  const qsizetype close = caption.lastIndexOf(QLatin1Char('"'));
  if (open < 0 || close <= open) return metrics.elidedText(caption, Qt::ElideMiddle, width);
  const QString before = caption.left(open + 1);
  const QString after = caption.mid(close);
  const QString path = caption.mid(open + 1, close - open - 1);
  const QString elidedPath =
      metrics.elidedText(path, Qt::ElideMiddle, width - metrics.horizontalAdvance(before + after));
  if (!elidedPath.isEmpty()) return before + elidedPath + after;
  // Not even an ellipsis fits for the path: the start gives way, the end stays.
  const QString ellipsis(QChar(0x2026));
  return metrics.elidedText(before + ellipsis, Qt::ElideMiddle,
                            width - metrics.horizontalAdvance(after)) +
         after;
}

}  // namespace zandrel
