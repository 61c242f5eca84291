#pragma once

#include <QElapsedTimer>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <functional>
#include <vector>

class QFileDialog;

namespace zandrel::test {

struct SeenBox {
  QString title;
  QString text;  // as shown, without the places where a long name may wrap
  QMessageBox::Icon icon;
  int progressWhileShown;
  QStringList buttons;  // their texts without "&"
  QString details;
  QSize size;
  // After "<Details>": the pane's height in lines, and whether it showed its end.
  int detailsLinesShown = 0;
  bool detailsAtTheirEnd = false;
};

// Answers that are no button: the Escape key, the title bar's close, the details unfolded and read
// before OK, and a box left open for the program to close by itself.
inline const QString kPressEscape = QStringLiteral("<Escape>");
inline const QString kCloseBox = QStringLiteral("<Close>");
inline const QString kReadDetails = QStringLiteral("<Details>");
inline const QString kLeaveOpen = QStringLiteral("<Leave open>");

// Plays the user in front of modal dialogs: reads and answers every message box as it appears,
// and hands every file dialog to the test's answer.
class ModalWatcher : public QObject {
 public:
  // progress: read while a box is shown.
  explicit ModalWatcher(std::function<int()> progress);

  std::vector<SeenBox> boxes;
  // The buttons to click, by text, or one of the answers above, one for each box to come; a box
  // past them gets OK, or the Escape key when it has no OK. A box that does not close is seen
  // (and answered) again.
  std::deque<QString> answers;
  // Called when a box is left open. Should that box be left to the user again, after another box
  // or ten seconds, it is seen anew and answered as a box past the answers.
  std::function<void()> leftOpen;
  // Answers a file dialog (select and accept, or reject); rejects it when unset.
  std::function<void(QFileDialog&)> answerFileDialog;

 private:
  void Look();
  void Answer(QMessageBox& box);

  // Whether the box left open is to be seen again.
  bool Outlived(QMessageBox* box) const;

  QTimer poll_;
  std::function<int()> progress_;
  QPointer<QMessageBox> leftOpenBox_;
  std::size_t boxesWhenLeftOpen_ = 0;
  QElapsedTimer leftOpenFor_;
};

}  // namespace zandrel::test
