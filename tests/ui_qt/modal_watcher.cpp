/*
 * Polls for the active modal widget every 10 ms, because a modal dialog holds up the test's own
 * code while timers still fire in the dialog's event loop. Look records each message box before
 * Answer closes it, and passes file dialogs to the test's callback. A box left open is skipped
 * until Outlived says its time is up.
 */
#include "modal_watcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QScrollBar>
#include <QTextEdit>
#include <QtTest>

namespace zandrel::test {
namespace {

constexpr int kLeftOpenLimitMs = 10000;

QString ButtonText(const QAbstractButton* button) {
  return button->text().remove(QLatin1Char('&'));
}

QAbstractButton* ButtonNamed(QMessageBox& box, const QString& text) {
  for (QAbstractButton* button : box.buttons()) {
    if (ButtonText(button) == text) return button;
  }
  qFatal("no button %s", qPrintable(text));
}

void ReadDetails(QMessageBox& box, SeenBox& seen) {
  ButtonNamed(box, QStringLiteral("Show Details..."))->click();
  auto* pane = box.findChild<QTextEdit*>();
  QScrollBar* bar = pane->verticalScrollBar();
  // An empty range would also count as "at its end", so the bar must first have something to
  // scroll; the wait gives up after 2 seconds.
  seen.detailsAtTheirEnd =
      QTest::qWaitFor([&] { return bar->maximum() > 0 && bar->value() == bar->maximum(); }, 2000);
  seen.detailsLinesShown = pane->viewport()->height() / pane->fontMetrics().lineSpacing();
}

}  // namespace

ModalWatcher::ModalWatcher(std::function<int()> progress) : progress_(std::move(progress)) {
  connect(&poll_, &QTimer::timeout, this, [this] { Look(); });
  poll_.start(10);
}

void ModalWatcher::Look() {
  QWidget* modal = QApplication::activeModalWidget();
  if (auto* box = qobject_cast<QMessageBox*>(modal)) {
    if (box == leftOpenBox_ && !Outlived(box)) return;
    if (box == leftOpenBox_) leftOpenBox_ = nullptr;
    SeenBox seen{box->windowTitle(),
                 box->text().remove(QChar(0x200B)),
                 box->icon(),
                 progress_(),
                 {},
                 box->detailedText(),
                 box->size()};
    for (const QAbstractButton* button : box->buttons()) seen.buttons.append(ButtonText(button));
    // Stored before answering, as ReadDetails completes this entry through boxes.back().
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

bool ModalWatcher::Outlived(QMessageBox* box) const {
  return box == leftOpenBox_ &&
         (boxes.size() > boxesWhenLeftOpen_ || leftOpenFor_.elapsed() > kLeftOpenLimitMs);
}

void ModalWatcher::Answer(QMessageBox& box) {
  if (!answers.empty()) {
    const QString answer = answers.front();
    answers.pop_front();
    if (answer == kPressEscape) return QTest::keyClick(&box, Qt::Key_Escape);
    if (answer == kCloseBox) {
      box.close();
      return;
    }
    if (answer == kLeaveOpen) {
      leftOpenBox_ = &box;
      // The count already includes this box, so one more recorded box is enough to outlive it.
      boxesWhenLeftOpen_ = boxes.size();
      leftOpenFor_.start();
      if (leftOpen) leftOpen();
      return;
    }
    // Reading the details does not close the box, so control falls through to the OK click below.
    if (answer == kReadDetails) ReadDetails(box, boxes.back());
    if (answer != kReadDetails) return ButtonNamed(box, answer)->click();
  }
  if (QAbstractButton* ok = box.button(QMessageBox::Ok)) return ok->click();
  QTest::keyClick(&box, Qt::Key_Escape);
}

}  // namespace zandrel::test
