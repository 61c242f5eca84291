#pragma once

#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <vector>

class QFileDialog;

namespace zandrel::test {

struct SeenBox {
  QString title;
  QString text;
  QMessageBox::Icon icon;
  int progressWhileShown;
};

// Plays the user in front of modal dialogs: reads and closes every message box as it appears,
// and hands every file dialog to the test's answer.
class ModalWatcher : public QObject {
 public:
  // progress: read while a box is shown.
  explicit ModalWatcher(std::function<int()> progress);

  std::vector<SeenBox> boxes;
  // Answers a file dialog (select and accept, or reject); rejects it when unset.
  std::function<void(QFileDialog&)> answerFileDialog;

 private:
  void Look();

  QTimer poll_;
  std::function<int()> progress_;
};

}  // namespace zandrel::test
