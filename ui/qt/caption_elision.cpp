#include "caption_elision.h"

#include <QFontMetrics>
#include <algorithm>

namespace zandrel {

QString ElidedCaption(const QString& caption, const QFontMetrics& metrics, int width) {
  if (metrics.horizontalAdvance(caption) <= width) return caption;
  const qsizetype open = caption.indexOf(QLatin1Char('"'));
  const qsizetype close = caption.lastIndexOf(QLatin1Char('"'));
  if (open < 0 || close <= open) return metrics.elidedText(caption, Qt::ElideMiddle, width);
  const QString before = caption.left(open + 1);
  const QString after = caption.mid(close);
  // The folder part gives way first: the file's own name stays whole while it can.
  const qsizetype nameStart = std::max(caption.lastIndexOf(QLatin1Char('/'), close),
                                       caption.lastIndexOf(QLatin1Char('\\'), close)) +
                              1;
  if (nameStart > open + 1) {
    const QString named = caption.mid(nameStart);
    const QString elidedFolder =
        metrics.elidedText(caption.mid(open + 1, nameStart - open - 1), Qt::ElideMiddle,
                           width - metrics.horizontalAdvance(before + named));
    if (!elidedFolder.isEmpty()) return before + elidedFolder + named;
  }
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
