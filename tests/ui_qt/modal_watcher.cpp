#include "modal_watcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>

namespace zandrel::test {

ModalWatcher::ModalWatcher(std::function<int()> progress) : progress_(std::move(progress)) {
  connect(&poll_, &QTimer::timeout, this, [this] { Look(); });
  poll_.start(10);
}

void ModalWatcher::Look() {
  QWidget* modal = QApplication::activeModalWidget();
  if (auto* box = qobject_cast<QMessageBox*>(modal)) {
    boxes.push_back({box->windowTitle(), box->text(), box->icon(), progress_()});
    box->button(QMessageBox::Ok)->click();
  } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
    if (answerFileDialog) {
      answerFileDialog(*dialog);
    } else {
      dialog->reject();
    }
  }
}

}  // namespace zandrel::test
