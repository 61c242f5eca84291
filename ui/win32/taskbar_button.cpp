/*
 * Obtains the shell's ITaskbarList3 and shows progress through it; the reference from
 * SystemTaskbarList passes to a TaskbarButton, which releases it.
 */
#include "taskbar_button.h"

namespace zandrel {
namespace {

TBPFLAG ProgressFlag(TaskbarState state) {
  switch (state) {
    case TaskbarState::kHidden:
      return TBPF_NOPROGRESS;
    case TaskbarState::kNormal:
      return TBPF_NORMAL;
    case TaskbarState::kPaused:
      return TBPF_PAUSED;
    case TaskbarState::kError:
      return TBPF_ERROR;
  }
  return TBPF_NOPROGRESS;
}

}  // namespace

// COM must already be initialised on the calling thread, or CoCreateInstance fails and the result
// is nullptr.
ITaskbarList3* SystemTaskbarList() {
  ITaskbarList3* list = nullptr;
  if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER,
                              IID_ITaskbarList3, reinterpret_cast<void**>(&list)))) {
    return nullptr;
  }
  if (FAILED(list->HrInit())) {
    list->Release();
    return nullptr;
  }
  return list;
}

TaskbarButton::TaskbarButton(HWND window, ITaskbarList3* list) : window_(window), list_(list) {}

TaskbarButton::~TaskbarButton() {
  if (list_ != nullptr) list_->Release();
}

void TaskbarButton::Show(TaskbarState state, int percent) {
  if (list_ == nullptr) return;
  list_->SetProgressState(window_, ProgressFlag(state));
  // SetProgressValue turns a button without progress to the normal look, so a value sent after
  // kHidden would bring the bar back.
  if (state != TaskbarState::kHidden) {
    list_->SetProgressValue(window_, static_cast<ULONGLONG>(percent), kBarFull);
  }
}

}  // namespace zandrel
