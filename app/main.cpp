#include <QApplication>

#include "rmvb_form.h"
#include "tahoma_font.h"
#include "termination_signals.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Zandrel"));
  zandrel::EnsureTahomaFont();
  zandrel::TerminationSignals terminationSignals;
  {
    zandrel::TRMVBForm RMVBForm;
    // Log-out, shut-down or a closing terminal: a close that nothing refuses, then the end of
    // every event loop, modal boxes' included.
    QObject::connect(&terminationSignals, &zandrel::TerminationSignals::Arrived, &RMVBForm,
                     [&RMVBForm] {
                       RMVBForm.CloseAtOnce();
                       QCoreApplication::exit();
                     });
    // Files named on the command line (the desktop's "Open With") fill the source box.
    RMVBForm.TakeSources(QApplication::arguments().mid(1));
    RMVBForm.show();
    const int exitCode = QApplication::exec();
    if (terminationSignals.Received() == 0) return exitCode;
  }
  terminationSignals.EndAsReceived();
  return 1;
}
