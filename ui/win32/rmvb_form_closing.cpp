// How the main window closes and stops: the Exit button that reads Stop while a job runs, the
// title bar's close, the session's end and console events.
#include "queue_texts.h"
#include "rmvb_form.h"
#include "rmvb_form_ids.h"

namespace zandrel {

void TRMVBForm::FormCloseQuery(bool& CanClose) { CanClose = Idle(); }

void TRMVBForm::CloseButtonClick() {
  if (queue_->Running()) return StopButtonClick();
  // Closes exactly as the title bar's close box does.
  SendMessageW(hwnd_, WM_CLOSE, 0, 0);
}

void TRMVBForm::CloseRequested() {
  bool canClose = true;
  FormCloseQuery(canClose);
  // Busy without a running job (a verdict is being shown): the close waits for it.
  if (!canClose && queue_->Running() && AskYesNo(kStopAndQuitQuestion)) {
    StopForClosing();
    canClose = true;
  }
  // The window may have been closed for good while the question was open.
  if (canClose && hwnd_ != nullptr) DestroyWindow(hwnd_);
}

void TRMVBForm::StopButtonClick() {
  const int fileNumber = queue_->FileNumber();
  const std::string question =
      StopQuestion(queue_->CurrentSource(), fileNumber, queue_->FileCount());
  // Files go on while the question is open: an answer stops only the file it was asked about,
  // or all files while any is left.
  const auto sameFileRuns = [&] { return queue_->Running() && queue_->FileNumber() == fileNumber; };
  if (queue_->FileCount() == 1) {
    if (AskYesNo(question) && sameFileRuns()) queue_->StopFile();
    return;
  }
  switch (AskWhichToStop(question)) {
    case IDC_STOP_FILE_BUTTON:
      if (sameFileRuns()) queue_->StopFile();
      return;
    case IDC_STOP_ALL_BUTTON:
      if (queue_->Running()) queue_->StopAll();
      return;
    default:
      return;
  }
}

void TRMVBForm::StopForClosing() { queue_->StopFile(); }

void TRMVBForm::ForcedClose() {
  if (hwnd_ == nullptr) return;
  // Stopped first, so that no step starts again in a handler that the close interrupted.
  StopForClosing();
  DestroyWindow(hwnd_);
}

}  // namespace zandrel
