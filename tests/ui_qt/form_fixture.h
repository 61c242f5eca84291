#pragma once

#include <QLineEdit>
#include <QList>
#include <QObject>
#include <QPushButton>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QtTest>
#include <chrono>
#include <memory>
#include <string>

#include "modal_watcher.h"
#include "rmvb_form.h"
#include "temp_directory_override.h"
#include "tool_sandbox.h"
#include "tool_scripts.h"
#include "wait_until.h"

class QFileDialog;

namespace zandrel::test {

// How long the checks below wait for what they wait for before they fail: WaitUntil's limit.
inline constexpr int kWaitLimitMs =
    std::chrono::duration_cast<std::chrono::milliseconds>(kWaitLimit).count();
#define ZANDREL_TRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, ::zandrel::test::kWaitLimitMs)
#define ZANDREL_TRY_COMPARE(expr, expected) \
  QTRY_COMPARE_WITH_TIMEOUT(expr, expected, ::zandrel::test::kWaitLimitMs)

// The caption ends with `running` followed by the step's time, elapsed or left ("0:03 elapsed",
// "1:05 left"); which one, and how much, depends on how fast the machine is.
bool EndsWithStepTime(const QString& caption, const QString& running);

inline constexpr const char* kQuorvex = "quorvex.dll";
inline constexpr const char* kKestrune = "kestrune.dll";

// Keeps the addresses the desktop would have opened.
class UrlRecorder : public QObject {
  Q_OBJECT

 public:
  QList<QUrl> opened;

 public slots:
  void open(const QUrl& url) { opened.append(url); }
};

// Picks files or a folder in the dialog as a user would: goes to the first one's folder, types
// the name (several: each in double quotes), confirms.
void Choose(QFileDialog& dialog, const QStringList& paths);
inline void Choose(QFileDialog& dialog, const QString& path) { Choose(dialog, QStringList{path}); }

// Delivers a drop straight to the window: the application only routes drops of a real drag.
void Drop(QWidget& window, const QStringList& items);

// Points the window's remembered choices at a temporary folder for the whole test program.
void UseTemporarySettings();
// Forgets every remembered choice.
void ClearSettings();

// One window over the fake tools, with a source clip and an output folder, and a watcher
// answering its boxes; for one test function at a time.
class FormFixture {
 public:
  void Start();
  void Finish();
  // A new window in place of the current one, as at the program's next start.
  void Reopen();

  template <typename T>
  T* Control(const char* name) const {
    T* control = form->findChild<T*>(QString::fromLatin1(name));
    if (control == nullptr) qFatal("no control %s", name);
    return control;
  }
  QPushButton* Button(const char* name) const { return Control<QPushButton>(name); }
  QLineEdit* Edit(const char* name) const { return Control<QLineEdit>(name); }
  void Click(const char* button) { QTest::mouseClick(Button(button), Qt::LeftButton); }
  bool Idle() const { return Button("EncodeButton")->isEnabled(); }
  // The job's timer is off: no tick is to come, and with it no verdict.
  bool Ticking() const { return Control<QTimer>("Timer")->isActive(); }
  QString Q(const std::string& text) const { return QString::fromStdString(text); }

  std::unique_ptr<ToolSandbox> sandbox;
  std::unique_ptr<TempFolder> media;
  std::unique_ptr<TempFolder> out;
  std::unique_ptr<TempFolder> temp;
  std::unique_ptr<TempDirectoryOverride> tempOverride;
  std::unique_ptr<TRMVBForm> form;
  std::unique_ptr<ModalWatcher> watcher;
  std::string source;
};

}  // namespace zandrel::test
