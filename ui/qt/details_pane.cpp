/*
 * Sizes a message box's details pane and attaches an event filter that scrolls it down whenever it
 * appears.
 */
#include "details_pane.h"

#include <QEvent>
#include <QMessageBox>
#include <QScrollBar>
#include <QTextEdit>

namespace zandrel {
namespace {

constexpr int kDetailsLinesShown = 16;

// Scrolls the pane to its end each time it is shown.
class ScrollToEndOnShow : public QObject {
 public:
  explicit ScrollToEndOnShow(QTextEdit* pane) : QObject(pane), pane_(pane) {
    pane->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == pane_ && event->type() == QEvent::Show) {
      pane_->moveCursor(QTextCursor::End);
      pane_->verticalScrollBar()->setValue(pane_->verticalScrollBar()->maximum());
    }
    // Never swallows the event, so the pane still handles its own showing.
    return false;
  }

 private:
  QTextEdit* pane_;
};

}  // namespace

// Call it after the box has its detailed text: the pane does not exist before, and nothing happens
// then.
void OpenDetailsAtTheirEnd(QMessageBox& box) {
  auto* pane = box.findChild<QTextEdit*>();
  if (pane == nullptr) return;
  const int margins = pane->contentsMargins().top() + pane->contentsMargins().bottom() +
                      2 * static_cast<int>(pane->document()->documentMargin());
  pane->setFixedHeight(kDetailsLinesShown * pane->fontMetrics().lineSpacing() + margins);
  // The pane is its parent and deletes it.
  new ScrollToEndOnShow(pane);
}

}  // namespace zandrel
