#pragma once

#include <QStringList>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "converter_window.h"
#include "job_queue.h"
#include "tool_check.h"

class QMessageBox;
class QTimer;

namespace Ui {
class RMVBForm;
}

namespace zandrel {

// Where the job finds its tools and which builds of them it accepts.
struct JobSetup {
  std::string appDir;  // ends in the path delimiter
  ToolSignatures signatures;
};

// The program's folder and the tool builds it was built with.
JobSetup ProgramJobSetup();

// The main window: the controls of its stored layout, the busy and idle looks, the choosers, the
// web link, and the conversion jobs behind the Convert button, one file after another.
class TRMVBForm : public QWidget, public ConverterWindow {
  Q_OBJECT

 public:
  explicit TRMVBForm(const JobSetup& setup = ProgramJobSetup(), QWidget* parent = nullptr);
  ~TRMVBForm() override;

  // ConverterWindow
  std::string SourceText() const override;
  void SetSourceText(const std::string& text) override;
  std::string OutputText() const override;
  void SetOutputText(const std::string& text) override;
  int SelectedFormatIndex() const override;
  void JobStateChanged(JobState state) override;
  void SetProgressCaption(const std::string& caption) override;
  void SetProgressPosition(int position) override;
  int ProgressMin() const override;
  int ProgressMax() const override;
  void SetTimerEnabled(bool enabled) override;
  void MessageBox(const std::string& text, const std::string& caption, MessageIcon icon) override;
  void ShowMessage(const std::string& text) override;
  void ProcessMessages() override;
  // The verdict box; a failure's box holds the tools' last lines in its details, a success's box
  // offers to open the output folder.
  void ShowVerdict(const JobOutcome& outcome) override;
  void ShowQueueSummary(const std::vector<JobOutcome>& outcomes) override;

  // Fills the source box as the Open dialog does: files as they are, folders give their .rm and
  // .rmvb files; an empty output box gets the first one's folder. False when none is usable.
  bool TakeSources(const QStringList& paths);
  // A close that cannot be refused: ends a running job, deletes its intermediate file and partial
  // output, then closes the window.
  void CloseAtOnce();

  const std::string& AppDir() const { return FAppDir; }
  const QString& LastFolder() const { return FLastFolder; }
  // The progress box's caption before it was cut to fit.
  const QString& FullProgressCaption() const { return fullProgressCaption_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate(const JobSetup& setup);
  // No job runs: the window takes commands.
  bool Idle() const { return FJob->State() == JobState::kIdle; }
  // Switches between the idle looks (true) and the busy looks (false).
  void SetControlsEnabled(bool enabled);
  void FormCloseQuery(bool& CanClose) const;
  void FormDestroy();
  void CloseButtonClick();
  // Asks whether to stop the running file (or, with several, which ones) and stops them.
  void AskToStop();
  bool AskYesNo(const std::string& question);
  // Shows a question about the running file; it goes away by itself, as No, when that file ends
  // first. Gives the button that answered it, none when it went away.
  int AskAboutTheRunningFile(QMessageBox& question);
  void DismissOutdatedQuestion();
  void EncodeButtonClick();
  void TimerTimer();
  void OpenButtonClick();
  void BrowseButtonClick();
  void WebLabelClick();
  void RememberChoices() const;
  void ShowOutcomeBox(const std::string& text, bool good, const std::string& shownOutput,
                      const QString& details);
  // Runs an event handler; an error that escapes it is reported and the loop goes on.
  template <typename Handler>
  void Dispatch(Handler handler);

  std::unique_ptr<Ui::RMVBForm> ui;
  QTimer* Timer = nullptr;
  std::string FAppDir;
  QString FLastFolder;
  QString sourceFolder_;  // where the Open dialog starts: the folder of the last source chosen
  QMessageBox* openQuestion_ = nullptr;
  int questionFileNumber_ = 0;  // the file the open question is about
  std::unique_ptr<JobQueue> FJob;
  QString fullProgressCaption_;
  bool closingAtOnce_ = false;
};

}  // namespace zandrel
