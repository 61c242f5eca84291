/*
 * Pushes the wait cursor only onto an empty override stack, and pops the whole stack when idle.
 */
#include "busy_cursor.h"

#include <QApplication>

namespace zandrel {

void SetBusyCursor(bool busy) {
  if (busy) {
    if (QApplication::overrideCursor() == nullptr) QApplication::setOverrideCursor(Qt::WaitCursor);
    return;
  }
  while (QApplication::overrideCursor() != nullptr) QApplication::restoreOverrideCursor();
}

}  // namespace zandrel
