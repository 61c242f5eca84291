#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "console_close_relay.h"
#include "desktop_signals.h"
#include "job_events.h"
#include "job_queue.h"
#include "logo_image.h"

namespace zandrel {

struct MessageDialog;

// The main window, a modeless dialog made from its stored layout IDD_RMVB_FORM. It owns the
// queue of conversion jobs, hosts them and shows what they report on its controls.
class TRMVBForm : private JobHost, private JobObserver {
 public:
  TRMVBForm();
  ~TRMVBForm() override;
  TRMVBForm(const TRMVBForm&) = delete;
  TRMVBForm& operator=(const TRMVBForm&) = delete;

  // Creates the window, hidden; FormCreate runs at the end. False when it could not be made.
  bool Create(HINSTANCE instance);
  // Shows the window and dispatches messages until it has closed; gives the exit code.
  int Run();
  // Sources chosen outside the window (the program's command line), taken as Open takes them.
  void TakeSources(const std::vector<std::string>& files);

  std::string SourceText() const;
  void SetSourceText(const std::string& text);
  std::string OutputText() const;
  void SetOutputText(const std::string& text);
  // The selected item of the format list, or -1 when none is selected.
  int SelectedFormatIndex() const;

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
  // The classic box with more beside OK: after a success the output's folder, after a failure
  // the tools' last lines behind Details.
  void VerdictGiven(const JobOutcome& outcome) override;
  // How many converted and why the others did not; the folder of the converted files beside OK.
  void QueueFinished(const std::vector<JobOutcome>& outcomes) override;
  void QuestionOutdated() override;

  static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // Sets the message's result for the dialog manager and tells it the message was handled.
  INT_PTR Answer(LRESULT result);
  void InitDialog();
  void Command(int id, int code);
  // Runs an event handler; an error it does not handle is reported, and messages go on.
  template <typename Handler>
  void Dispatch(Handler handler);
  void ShowUnhandledError(const std::string& message);

  void FormCreate();
  // No job runs: the window takes commands.
  bool Idle() const { return queue_->State() == JobState::kIdle; }
  // Switches between the idle looks (true) and the busy looks (false).
  void SetControlsEnabled(bool enabled);
  void FormCloseQuery(bool& CanClose);
  void FormDestroy();
  void CloseButtonClick();
  // Pauses the running file's tool, or resumes it.
  void PauseButtonClick();
  // The Pause button and the bar in the paused looks (true) or the running ones.
  void ShowPaused(bool paused);
  // Builds the request from the edits, shows it in them as read, and starts the files.
  void EncodeButtonClick();
  void OpenButtonClick();
  void BrowseButtonClick();
  void WebLabelClick();

  // The title bar's close: while a job runs, asks whether to stop it and quit.
  void CloseRequested();
  // A close that cannot be refused, as when the session ends: stops a running job, deletes its
  // files and destroys the window.
  void ForcedClose();
  // Shows the file in its folder in the file manager, or else where it is.
  void OpenFolderOf(const std::string& file);
  // Tells that nothing could open `path`, in a box whose text can be copied.
  void ShowPathToCopy(const char* what, const std::string& path);
  void DropFiles(HDROP drop);
  void LoadChoices();
  // Keeps the choices for the next run; at each Convert and when the window goes.
  void SaveChoices() const;

  HWND Control(int id) const { return GetDlgItem(hwnd_, id); }
  std::string ControlText(int id) const;
  void SetControlText(int id, const std::string& text);
  bool SetCursorFor(HWND window, int hitTest);
  void ShowProgramCursor();
  HBRUSH EditBackground(HDC dc) const;
  void SizeWebLabelToText();
  // The caption as it fits in the progress box's frame.
  std::string FitToProgressBox(const std::string& caption) const;

  HINSTANCE instance_ = nullptr;
  HWND hwnd_ = nullptr;
  std::unique_ptr<LogoImage> logo_;
  HFONT web_font_ = nullptr;
  bool busy_looks_ = false;  // the hourglass everywhere, edits in the button-face colour
  HWND question_ = nullptr;  // the open question about the running file
  std::unique_ptr<ConsoleCloseRelay> console_close_;
  std::wstring choices_file_;  // where the choices are kept across runs; empty when nowhere
  std::string source_folder_;  // the folder of the last source chosen, where OpenDialog opens

  std::string FAppDir;
  std::string FLastFolder;
  std::unique_ptr<DesktopSignals> desktop_signals_;  // tells the system, then this window
  std::unique_ptr<JobQueue> queue_;  // made by FormCreate
};

}  // namespace zandrel
