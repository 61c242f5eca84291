/*
 * Runs the box modally from the stack, so the call returns only once the user has closed it.
 */
#include "unhandled_error_report.h"

#include <QMessageBox>

#include "error_report.h"

namespace zandrel {

void ReportUnhandledError(QWidget* owner, const std::string& message) {
  QMessageBox box(QMessageBox::Critical, QStringLiteral("Zandrel"),
                  QString::fromStdString(UnhandledErrorText(message)), QMessageBox::Ok, owner);
  box.exec();
}

}  // namespace zandrel
