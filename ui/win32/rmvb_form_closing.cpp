// How the main window closes and stops: the Exit button that reads Stop while a job runs, the
// title bar's close, the session's end and console events.
#include "rmvb_form.h"
#include "verdict_texts.h"

namespace zandrel {

void TRMVBForm::FormCloseQuery(bool& CanClose) { CanClose = EncodeButtonEnabled(); }

void TRMVBForm::CloseButtonClick() {
  if (job_->Running()) return StopButtonClick();
  // Closes exactly as the title bar's close box does.
  SendMessageW(hwnd_, WM_CLOSE, 0, 0);
}

void TRMVBForm::CloseRequested() {
  bool canClose = true;
  FormCloseQuery(canClose);
  if (!canClose && job_->Running() && AskYesNo("A conversion is running. Stop it and quit?")) {
    job_->Stop();
    canClose = true;
  }
  if (canClose) DestroyWindow(hwnd_);
}

void TRMVBForm::StopButtonClick() {
  // The job may have ended while the question was open.
  if (AskYesNo("Stop converting " + Quoted(job_->Fields().FSourceFile) + "?")) job_->Stop();
}

void TRMVBForm::ForcedClose() {
  if (hwnd_ == nullptr) return;
  // Stopped first, so that no step of it starts again in a handler that the close interrupted.
  job_->Stop();
  DestroyWindow(hwnd_);
}

}  // namespace zandrel
