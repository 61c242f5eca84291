#pragma once

#include <QMessageBox>
#include <QObject>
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
};

// Plays the user in front of modal dialogs: reads and answers every message box as it appears,
// and hands every file dialog to the test's answer.
class ModalWatcher : public QObject {
 public:
  // progress: read while a box is shown.
  explicit ModalWatcher(std::function<int()> progress);

  std::vector<SeenBox> boxes;
  // The buttons to click, by text, one for each box to come; a box past them gets OK, or its
  // escape button when it has no OK.
  std::deque<QString> answers;
  // Answers a file dialog (select and accept, or reject); rejects it when unset.
  std::function<void(QFileDialog&)> answerFileDialog;

 private:
  void Look();
  void Answer(QMessageBox& box);

  QTimer poll_;
  std::function<int()> progress_;
};

}  // namespace zandrel::test
