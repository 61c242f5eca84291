// How the main window closes and stops: the Exit button that reads Stop while a job runs, the
// title bar's close, the session's end and console events.
#include "rmvb_form.h"
#include "rmvb_form_ids.h"

namespace zandrel {

void TRMVBForm::FormCloseQuery(bool& CanClose) { CanClose = Idle(); }

void TRMVBForm::CloseButtonClick() {
  if (queue_->Running()) return queue_->AskToStop();
  // Closes exactly as the title bar's close box does.
  SendMessageW(hwnd_, WM_CLOSE, 0, 0);
}

void TRMVBForm::CloseRequested() {
  // The window may have been closed for good while the question was open.
  if (queue_->AskToClose() && hwnd_ != nullptr) DestroyWindow(hwnd_);
}

void TRMVBForm::ForcedClose() {
  if (hwnd_ == nullptr) return;
  // Stopped first, so that no step starts again in a handler that the close interrupted; no
  // summary of the files is shown then.
  queue_->StopFile();
  DestroyWindow(hwnd_);
}

}  // namespace zandrel
