// Drives the shipped zandrel.exe from outside, as a user does: starts it with a clip on its command
// line (as "Open with" does), picks the output folder and the format, presses Convert, waits for
// the verdict, lets the calling script take a picture of the screen, presses OK and closes the
// window. It prints what it saw, one line each, for the script to compare:
//   window: <caption>
//   source: <the source box's text>
//   verdict: <the box's title>: <its text>
//   closed: <the program's exit code>
// and ends with status 0 once it got through every step; otherwise its last line is
// "stuck: <what it waited for>" and the status 1.
//
// Once it has printed the verdict it waits for the file PICTURE_TAKEN to exist: Wine's copy of
// the screen (BitBlt from the screen) does not show the windows as the X server does.
//
//   window_driver.exe PROGRAM SOURCE OUTPUT_FOLDER FORMAT_INDEX PICTURE_TAKEN
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "rmvb_form_ids.h"

namespace {

// Emulated, the program takes tens of seconds to show and minutes to convert.
constexpr auto kStartLimit = std::chrono::minutes(3);
constexpr auto kConversionLimit = std::chrono::minutes(10);
constexpr auto kEndLimit = std::chrono::minutes(1);
constexpr UINT kAnswerLimitMs = 30000;

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), size,
                      nullptr, nullptr);
  return utf8;
}

void Say(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

[[noreturn]] void Stuck(const std::string& what) {
  Say("stuck: " + what);
  std::exit(1);
}

// Polls the condition until it holds or the limit passes.
bool WaitFor(const std::function<bool()>& condition, std::chrono::steady_clock::duration limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return true;
}

// A message to another process's window, answered or given up after a while.
LRESULT Ask(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  DWORD_PTR answer = 0;
  SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, kAnswerLimitMs, &answer);
  return static_cast<LRESULT>(answer);
}

// A control's whole text, asked of the control itself, its line breaks left out.
std::wstring TextOf(HWND control) {
  std::wstring text(static_cast<std::size_t>(Ask(control, WM_GETTEXTLENGTH)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      Ask(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
  std::erase(text, L'\r');
  std::erase(text, L'\n');
  return text;
}

std::wstring CaptionOf(HWND window) {
  wchar_t caption[256] = {};
  InternalGetWindowText(window, caption, 256);
  return caption;
}

// The process's shown dialog windows.
struct DialogSearch {
  DWORD processId;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectShownDialog(HWND window, LPARAM data) {
  auto& search = *reinterpret_cast<DialogSearch*>(data);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  wchar_t className[16] = {};
  GetClassNameW(window, className, 16);
  if (owner == search.processId && IsWindowVisible(window) &&
      std::wstring(className) == L"#32770") {
    search.found.push_back(window);
  }
  return TRUE;
}

std::vector<HWND> ShownDialogs(DWORD processId) {
  DialogSearch search{processId, {}};
  EnumWindows(CollectShownDialog, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND MainWindow(DWORD processId) {
  for (HWND window : ShownDialogs(processId)) {
    if (GetDlgItem(window, IDC_ENCODE_BUTTON) != nullptr) return window;
  }
  return nullptr;
}

HWND Verdict(DWORD processId) {
  for (HWND window : ShownDialogs(processId)) {
    const std::wstring caption = CaptionOf(window);
    if (caption == L"INFORMATION" || caption == L"ERROR") return window;
  }
  return nullptr;
}

void Press(HWND dialog, int id) {
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 6) {
    std::fputs("usage: window_driver PROGRAM SOURCE OUTPUT_FOLDER FORMAT_INDEX PICTURE_TAKEN\n",
               stderr);
    return 2;
  }
  const std::wstring program = argv[1], source = argv[2], folder = argv[3];
  const int format = _wtoi(argv[4]);
  const wchar_t* pictureTaken = argv[5];

  std::wstring commandLine = L"\"" + program + L"\" \"" + source + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    Stuck("the program to start");
  }
  CloseHandle(process.hThread);
  const DWORD id = process.dwProcessId;

  HWND window = nullptr;
  if (!WaitFor([&] { return (window = MainWindow(id)) != nullptr; }, kStartLimit))
    Stuck("the main window");
  Say("window: " + Utf8(CaptionOf(window)));
  Say("source: " + Utf8(TextOf(GetDlgItem(window, IDC_SOURCE_EDIT))));

  Ask(GetDlgItem(window, IDC_OUTPUT_EDIT), WM_SETTEXT, 0,
      reinterpret_cast<LPARAM>(folder.c_str()));
  Ask(GetDlgItem(window, IDC_FORMAT_FIRST + format), BM_CLICK);
  Press(window, IDC_ENCODE_BUTTON);

  HWND verdict = nullptr;
  if (!WaitFor([&] { return (verdict = Verdict(id)) != nullptr; }, kConversionLimit))
    Stuck("the verdict");
  Say("verdict: " + Utf8(CaptionOf(verdict)) + ": " +
      Utf8(TextOf(GetDlgItem(verdict, IDC_MESSAGE_TEXT))));
  if (!WaitFor([&] { return GetFileAttributesW(pictureTaken) != INVALID_FILE_ATTRIBUTES; },
               kEndLimit)) {
    Stuck("the screen's picture");
  }

  Press(verdict, IDOK);
  const auto idle = [&] {
    return IsWindowEnabled(GetDlgItem(window, IDC_ENCODE_BUTTON)) &&
           TextOf(GetDlgItem(window, IDC_CLOSE_BUTTON)) == L"&Exit";
  };
  if (!WaitFor([&] { return Verdict(id) == nullptr && idle(); }, kEndLimit))
    Stuck("the window to be idle again");
  PostMessageW(window, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(process.hProcess,
                          static_cast<DWORD>(std::chrono::milliseconds(kEndLimit).count())) !=
      WAIT_OBJECT_0) {
    Stuck("the program to end");
  }
  DWORD exitCode = 0;
  GetExitCodeProcess(process.hProcess, &exitCode);
  CloseHandle(process.hProcess);
  Say("closed: " + std::to_string(exitCode));
  return 0;
}
