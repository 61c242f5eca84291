#pragma once

#include <QStringList>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "desktop_signals.h"
#include "job_events.h"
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
// web link, and the conversion jobs behind the Convert button, one file after another. It hosts
// the jobs and shows what they report.
class TRMVBForm : public QWidget, private JobHost, private JobObserver {
  Q_OBJECT

 public:
  explicit TRMVBForm(const JobSetup& setup = ProgramJobSetup(), QWidget* parent = nullptr);
  ~TRMVBForm() override;

  std::string SourceText() const;
  void SetSourceText(const std::string& text);
  std::string OutputText() const;
  void SetOutputText(const std::string& text);
  // The selected item of the format list, or -1 when none is selected.
  int SelectedFormatIndex() const;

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
  // JobHost
  void SetTimerEnabled(bool enabled) override;
  void ProcessMessages() override;
  StopAnswer Ask(const StopQuestion& question) override;
  // JobObserver
  void StateChanged(JobState state) override;
  void ProgressCaptionChanged(const std::string& caption) override;
  void ProgressPositionChanged(int position) override;
  void ProblemFound(const RequestProblem& problem) override;
  // The verdict box; a failure's box holds the tools' last lines in its details, a success's box
  // offers to open the output folder.
  void VerdictGiven(const JobOutcome& outcome) override;
  void QueueFinished(const std::vector<JobOutcome>& outcomes) override;
  void QuestionOutdated() override;

  void FormCreate(const JobSetup& setup);
  // No job runs: the window takes commands.
  bool Idle() const { return FJob->State() == JobState::kIdle; }
  // Switches between the idle looks (true) and the busy looks (false).
  void SetControlsEnabled(bool enabled);
  void FormCloseQuery(bool& CanClose) const;
  void FormDestroy();
  void CloseButtonClick();
  // Pauses the running file's tool, or resumes it.
  void PauseButtonClick();
  // The Pause button and the bar in the paused looks (true) or the running ones.
  void ShowPaused(bool paused);
  void ShowProgressCaption(const std::string& caption);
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
  QMessageBox* openQuestion_ = nullptr;  // the question about the running file, while shown
  std::unique_ptr<DesktopSignals> desktopSignals_;  // tells the desktop, then this window
  std::unique_ptr<JobQueue> FJob;
  QString fullProgressCaption_;
  bool closingAtOnce_ = false;
};

}  // namespace zandrel
