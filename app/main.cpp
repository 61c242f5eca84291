#include <QApplication>

#include "rmvb_form.h"
#include "tahoma_font.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Zandrel"));
  zandrel::EnsureTahomaFont();
  zandrel::TRMVBForm RMVBForm;
  RMVBForm.show();
  return QApplication::exec();
}
