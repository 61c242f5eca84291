/*
 * Checks the installed families first, then tries two fixed paths in turn and stops at the first
 * file that loads; if neither does, it returns without reporting it.
 */
#include "tahoma_font.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QStringList>

namespace zandrel {

void EnsureTahomaFont() {
  if (QFontDatabase::families().contains(QStringLiteral("Tahoma"))) return;
  const QStringList candidates{QStringLiteral("/usr/share/wine/fonts/tahoma.ttf"),
                               QStringLiteral("/usr/share/fonts/truetype/wine/tahoma.ttf")};
  for (const QString& path : candidates) {
    if (QFileInfo::exists(path) && QFontDatabase::addApplicationFont(path) >= 0) return;
  }
}

}  // namespace zandrel
