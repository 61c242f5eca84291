/*
 * Shows a modal box with the path on a line of its own, selectable by mouse or keyboard, and
 * returns once it is closed.
 */
#include "path_box.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace zandrel {

void ShowPathToCopy(QWidget* owner, const QString& what, const QString& path) {
  QMessageBox box(QMessageBox::Information, QCoreApplication::applicationName(),
                  what + QLatin1Char('\n') + path, QMessageBox::Ok, owner);
  box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  box.exec();
}

}  // namespace zandrel
