// The Windows program: the main window from its stored layout, and its message loop.
#include <windows.h>
// after windows.h
#include <commctrl.h>
#include <ole2.h>

#include "rmvb_form.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  // The new-style folder browser needs OLE on the window thread.
  OleInitialize(nullptr);
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&controls);

  int exit_code = 1;
  {
    zandrel::TRMVBForm form;
    if (form.Create(instance)) exit_code = form.Run();
  }
  OleUninitialize();
  return exit_code;
}
