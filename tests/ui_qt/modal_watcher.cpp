#include "modal_watcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>

namespace zandrel::test {
namespace {

QString ButtonText(const QAbstractButton* button) {
  return button->text().remove(QLatin1Char('&'));
}

}  // namespace

ModalWatcher::ModalWatcher(std::function<int()> progress) : progress_(std::move(progress)) {
  connect(&poll_, &QTimer::timeout, this, [this] { Look(); });
  poll_.start(10);
}

void ModalWatcher::Look() {
  QWidget* modal = QApplication::activeModalWidget();
  if (auto* box = qobject_cast<QMessageBox*>(modal)) {
    SeenBox seen{box->windowTitle(),
                 box->text().remove(QChar(0x200B)),
                 box->icon(),
                 progress_(),
                 {},
                 box->detailedText(),
                 box->size()};
    for (const QAbstractButton* button : box->buttons()) seen.buttons.append(ButtonText(button));
    boxes.push_back(seen);
    Answer(*box);
  } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
    if (answerFileDialog) {
      answerFileDialog(*dialog);
    } else {
      dialog->reject();
    }
  }
}

void ModalWatcher::Answer(QMessageBox& box) {
  if (!answers.empty()) {
    const QString answer = answers.front();
    answers.pop_front();
    for (QAbstractButton* button : box.buttons()) {
      if (ButtonText(button) == answer) return button->click();
    }
    qFatal("no button %s", qPrintable(answer));
  }
  if (QAbstractButton* ok = box.button(QMessageBox::Ok)) return ok->click();
  box.escapeButton()->click();
}

}  // namespace zandrel::test
