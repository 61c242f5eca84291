// The Windows program: the main window from its stored layout, and its message loop. Files named
// on the command line fill the source box.
#include <windows.h>
// after windows.h
#include <commctrl.h>
#include <ole2.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "rmvb_form.h"
#include "wide_text.h"

namespace {

std::vector<std::string> CommandLineFiles() {
  std::vector<std::string> files;
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (arguments == nullptr) return files;
  for (int index = 1; index < count; ++index)
    files.push_back(zandrel::Utf8FromWide(arguments[index]));
  LocalFree(arguments);
  return files;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  // The new-style folder browser needs OLE on the window thread.
  OleInitialize(nullptr);
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&controls);

  int exit_code = 1;
  {
    zandrel::TRMVBForm form;
    if (form.Create(instance)) {
      form.TakeSources(CommandLineFiles());
      exit_code = form.Run();
    }
  }
  OleUninitialize();
  return exit_code;
}
