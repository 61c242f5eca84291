// The Windows program itself, started from a program folder with the fake tools beside it and
// watched from outside through its windows: its controls, a job to its verdict, stopping it,
// closes it cannot refuse, long names, and the choices it keeps across runs; and where it was
// built, beside the real tools and ffmpeg.exe, converting a real clip.
#include <windows.h>
// after windows.h
#include <commctrl.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "child_runner.h"
#include "media_files.h"
#include "rmvb_form_ids.h"
#include "temp_directory_override.h"
#include "tool_sandbox.h"
#include "tool_scripts.h"
#include "tool_command.h"
#include "tool_signatures_config.h"
#include "unique_handle.h"
#include "wait_until.h"
#include "wide_text.h"

namespace zandrel {
namespace {

namespace fs = std::filesystem;
using test::kProbeScript;
using test::kWholeSourceDone;
using test::ProcessAlive;
using test::TempDirectoryOverride;
using test::TempFolder;
using test::ToolSandbox;
using test::WaitUntil;

constexpr int kLongestBoxLine = 60;
const std::wstring kQuestionTitle = L"Zandrel";

// Wine's ntdll tells its version; Windows' has no such export.
bool RunsUnderWine() {
  return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

fs::path PathOf(const std::string& utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

// Writes the signature the program was built with where the tool check samples a tool file.
void Sign(const std::string& tool, const std::array<int, 4>& signature) {
  std::fstream file(PathOf(tool), std::ios::in | std::ios::out | std::ios::binary);
  for (std::size_t i = 0; i < signature.size(); ++i) {
    file.seekp(1124 + 10 * static_cast<std::streamoff>(i));
    file.put(static_cast<char>(signature[i]));
  }
}

std::wstring WindowText(HWND window) {
  std::wstring text(512, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), 512)));
  return text;
}

// The top-level windows of a process with the given class and caption.
HWND FindProcessWindow(DWORD processId, const std::wstring& className, const std::wstring& title) {
  struct Search {
    DWORD processId;
    const std::wstring& className;
    const std::wstring& title;
    HWND found = nullptr;
  } search{processId, className, title};
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto& s = *reinterpret_cast<Search*>(data);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        wchar_t name[64] = {};
        GetClassNameW(window, name, 64);
        if (owner != s.processId || s.className != name || WindowText(window) != s.title) {
          return TRUE;
        }
        s.found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// What a process shows, read without waiting on it: each top-level window's caption, "(hidden)"
// after those not shown, and the text of each child with the given ids.
std::wstring DescribeProcessWindows(DWORD processId, const std::vector<int>& childIds) {
  struct Listing {
    DWORD processId;
    const std::vector<int>& childIds;
    std::wstring text;
  } listing{processId, childIds, {}};
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto& l = *reinterpret_cast<Listing*>(data);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner != l.processId) return TRUE;
        const auto textOf = [](HWND w) {
          std::wstring text(512, L'\0');
          text.resize(static_cast<std::size_t>(InternalGetWindowText(w, text.data(), 512)));
          return text;
        };
        l.text += L"[\"" + textOf(window) + L"\"" + (IsWindowVisible(window) ? L"" : L" (hidden)");
        for (const int id : l.childIds) {
          if (HWND child = GetDlgItem(window, id))
            l.text += L" " + std::to_wstring(id) + L": \"" + textOf(child) + L"\"";
        }
        l.text += L"] ";
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&listing));
  return listing.text;
}

std::wstring WithoutLineBreaks(std::wstring text) {
  std::erase(text, L'\n');
  return text;
}

std::wstring LongestLine(const std::wstring& text) {
  std::wstring longest;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find(L'\n', start), text.size());
    if (end - start > longest.size()) longest = text.substr(start, end - start);
    start = end + 1;
  }
  return longest;
}

// Sends a message and waits for its answer, however long a loaded machine takes to give it.
LRESULT Send(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  return SendMessageW(window, message, wParam, lParam);
}

// The whole text of a control, asked of the control itself: GetWindowText does not ask a window
// of another process, and an edit box keeps its text to itself.
std::wstring ControlText(HWND control) {
  std::wstring text(static_cast<std::size_t>(Send(control, WM_GETTEXTLENGTH)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      Send(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
  return text;
}

// The file where the program keeps its choices across runs, put aside for the life of the object
// so that each test starts without choices and leaves the user's file as it was.
class ChoicesFileAside {
 public:
  ChoicesFileAside() {
    PWSTR folder = nullptr;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &folder))) {
      file_ = fs::path(folder) / L"Zandrel" / L"zandrel.ini";
    }
    CoTaskMemFree(folder);
    aside_ = file_;
    aside_ += L".aside";
    std::error_code ignored;
    fs::rename(file_, aside_, ignored);
  }
  ~ChoicesFileAside() {
    std::error_code ignored;
    fs::remove(file_, ignored);
    fs::rename(aside_, file_, ignored);
  }

  std::wstring Value(const wchar_t* key) const {
    wchar_t value[1024] = {};
    GetPrivateProfileStringW(L"Choices", key, L"", value, 1024, file_.c_str());
    return value;
  }

 private:
  fs::path file_;
  fs::path aside_;
};

class WindowSmokeTest : public testing::Test {
 protected:
  ChoicesFileAside choices_;
};

enum class Tools { kFake, kBuilt };

// zandrel.exe, started: copied into a program folder with the fake tool as both tools, or where
// it was built, beside the real tools and ffmpeg.exe.
class RunningProgram {
 public:
  explicit RunningProgram(Tools tools = Tools::kFake) {
    if (tools == Tools::kBuilt) {
      program_ = ZANDREL_PROGRAM;
      return;
    }
    program_ = sandbox.AppDir() + "zandrel.exe";
    fs::copy_file(ZANDREL_PROGRAM, PathOf(program_));
    Sign(sandbox.ToolPath("quorvex.dll"), {ZANDREL_ENCODER_SIGNATURE});
    Sign(sandbox.ToolPath("kestrune.dll"), {ZANDREL_TRANSCODER_SIGNATURE});
    sandbox.SetScript("kestrune.dll", kProbeScript);
  }
  ~RunningProgram() {
    if (process_ && WaitForSingleObject(process_.Get(), 0) == WAIT_TIMEOUT) {
      TerminateProcess(process_.Get(), 1);
    }
  }

  // Starts the program with the arguments and waits until its main window shows.
  bool Start(const std::vector<std::string>& arguments = {}) {
    std::wstring commandLine = L"\"" + WideFromUtf8(program_) + L"\"";
    for (const std::string& argument : arguments) {
      commandLine += L" \"" + WideFromUtf8(argument) + L"\"";
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info)) {
      return false;
    }
    process_.Reset(info.hProcess);
    CloseHandle(info.hThread);
    processId_ = info.dwProcessId;
    // Shown once made: a hidden window of that caption is still being laid out.
    return WaitUntil(
        [&] {
          window = FindDialog(L"Zandrel 1.8");
          return window != nullptr && IsWindowVisible(window);
        },
        "the main window to show");
  }

  HWND FindDialog(const std::wstring& title) const {
    return FindProcessWindow(processId_, L"#32770", title);
  }
  // Waits for a dialog with that title to show, its controls made; null when none shows. On
  // giving up it tells what the program shows instead, and how often each tool was called.
  HWND WaitForDialog(const std::wstring& title,
                     std::source_location where = std::source_location::current()) const {
    HWND found = nullptr;
    if (WaitUntil([&] { return (found = FindDialog(title)) != nullptr && IsWindowVisible(found); },
                  "the dialog \"" + Utf8FromWide(title) + "\"", where)) {
      return found;
    }
    std::fprintf(
        stderr, "quorvex calls %d, kestrune calls %d; shown: %s\n",
        sandbox.CallCount("quorvex.dll"), sandbox.CallCount("kestrune.dll"),
        Utf8FromWide(DescribeProcessWindows(
                         processId_, {IDC_PROGRESS_GROUP_BOX, IDC_CLOSE_BUTTON, IDC_MESSAGE_TEXT}))
            .c_str());
    std::fflush(stderr);
    return nullptr;
  }
  // The program's running children: its tools.
  std::vector<pid_t> Children() const { return test::ChildrenOf(static_cast<pid_t>(processId_)); }
  HWND Control(int id) const { return GetDlgItem(window, id); }
  std::wstring Text(int id) const { return ControlText(Control(id)); }
  void SetText(int id, const std::string& text) const {
    Send(Control(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(WideFromUtf8(text).c_str()));
  }
  void Click(int id) const { Press(window, id); }
  // Presses a button of a window as a click does, without waiting for what it starts.
  static void Press(HWND dialog, int id) {
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
  }
  // Presses Convert and waits for the busy looks (the Exit button, switched last, reads Stop)
  // and for the first tool to run.
  bool Convert() const {
    Click(IDC_ENCODE_BUTTON);
    return WaitUntil(
        [&] { return Text(IDC_CLOSE_BUTTON) == L"&Stop" && sandbox.CallCount("kestrune.dll") > 0; },
        "the busy looks and the first tool");
  }
  // Starts the program and converts the source into the folder, as Convert() does.
  bool StartConverting(const std::string& source, const std::string& folder) {
    if (!Start()) return false;
    SetText(IDC_SOURCE_EDIT, source);
    SetText(IDC_OUTPUT_EDIT, folder);
    return Convert();
  }
  bool Idle() const {
    return IsWindowEnabled(Control(IDC_ENCODE_BUTTON)) && Text(IDC_CLOSE_BUTTON) == L"&Exit";
  }
  bool Ended() const { return WaitForSingleObject(process_.Get(), 0) == WAIT_OBJECT_0; }
  DWORD ExitCode() const {
    DWORD code = 0;
    GetExitCodeProcess(process_.Get(), &code);
    return code;
  }

  ToolSandbox sandbox;
  HWND window = nullptr;

 private:
  std::string program_;
  UniqueHandle process_;
  DWORD processId_ = 0;
};

RECT ClientRectOf(HWND control, HWND parent) {
  RECT rect{};
  GetWindowRect(control, &rect);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

TEST_F(WindowSmokeTest, StartsWithEveryControlOfItsStoredLayout) {
  RunningProgram program;
  ASSERT_TRUE(program.Start());
  const HWND window = program.window;

  RECT client{};
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, 394);
  EXPECT_EQ(client.bottom, 498);
  const auto style = GetWindowLongPtrW(window, GWL_STYLE);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_FALSE(style & WS_THICKFRAME);

  struct ControlCase {
    int id;
    const wchar_t* text;
    RECT rect;  // left, top, right, bottom in the client area
  };
  const ControlCase controls[] = {
      {IDC_SOURCE_GROUP_BOX, L"Source RMVB Video", {16, 69, 378, 129}},
      {IDC_SOURCE_EDIT, L"", {32, 93, 272, 114}},
      {IDC_OPEN_BUTTON, L"&Open...", {286, 91, 361, 116}},
      {IDC_OUTPUT_GROUP_BOX, L"Output Folder", {16, 139, 378, 199}},
      {IDC_OUTPUT_EDIT, L"", {32, 163, 272, 184}},
      {IDC_BROWSE_BUTTON, L"&Browse...", {286, 161, 361, 186}},
      {IDC_FORMAT_RADIO_GROUP, L"Output Video Format", {16, 209, 378, 381}},
      {IDC_FORMAT_FIRST, L"MP4 (MPEG4)", {24, 225, 200, 250}},
      {IDC_FORMAT_FIRST + 5, L"WMV (Windows Media Video)", {24, 350, 200, 375}},
      {IDC_FORMAT_FIRST + 6, L"WMV (Xbox 360)", {200, 225, 376, 250}},
      {IDC_FORMAT_FIRST + 11, L"MP3 (Only Audio)", {200, 350, 376, 375}},
      {IDC_PROGRESS_GROUP_BOX, L"Progress", {16, 391, 378, 451}},
      {IDC_PROGRESS_BAR, L"", {32, 415, 272, 432}},
      {IDC_ENCODE_BUTTON, L"&Convert", {217, 462, 292, 487}},
      {IDC_CLOSE_BUTTON, L"&Exit", {303, 462, 378, 487}},
      {IDC_LOGO_IMAGE, L"", {12, 8, 339, 55}},
  };
  for (const ControlCase& c : controls) {
    SCOPED_TRACE(c.id);
    const HWND control = program.Control(c.id);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(WindowText(control), c.text);
    const RECT rect = ClientRectOf(control, window);
    EXPECT_EQ(rect.left, c.rect.left);
    EXPECT_EQ(rect.top, c.rect.top);
    EXPECT_EQ(rect.right, c.rect.right);
    EXPECT_EQ(rect.bottom, c.rect.bottom);
    EXPECT_TRUE(IsWindowEnabled(control));
  }
  // Nothing to pause while idle.
  EXPECT_EQ(WindowText(program.Control(IDC_PAUSE_BUTTON)), L"&Pause");
  EXPECT_EQ(ClientRectOf(program.Control(IDC_PAUSE_BUTTON), window).left, 286);
  EXPECT_EQ(ClientRectOf(program.Control(IDC_PAUSE_BUTTON), window).bottom, 438);
  EXPECT_FALSE(IsWindowEnabled(program.Control(IDC_PAUSE_BUTTON)));
  EXPECT_EQ(WindowText(program.Control(IDC_WEB_LABEL)), WideFromUtf8(ZANDREL_WEB_HOST));
  EXPECT_EQ(Send(program.Control(IDC_FORMAT_FIRST), BM_GETCHECK), BST_CHECKED);
  EXPECT_EQ(Send(program.Control(IDC_FORMAT_FIRST + 1), BM_GETCHECK), BST_UNCHECKED);
  EXPECT_EQ(Send(program.Control(IDC_PROGRESS_BAR), PBM_GETRANGE, FALSE), 100);
  EXPECT_EQ(Send(program.Control(IDC_PROGRESS_BAR), PBM_GETPOS), 0);

  // Tab order from the source edit box round to it again.
  const int tabOrder[] = {IDC_OPEN_BUTTON,   IDC_OUTPUT_EDIT,  IDC_BROWSE_BUTTON, IDC_FORMAT_FIRST,
                          IDC_ENCODE_BUTTON, IDC_CLOSE_BUTTON, IDC_SOURCE_EDIT};
  HWND focus = program.Control(IDC_SOURCE_EDIT);
  for (const int next : tabOrder) {
    focus = GetNextDlgTabItem(window, focus, FALSE);
    EXPECT_EQ(GetDlgCtrlID(focus), next);
  }

  Send(window, WM_CLOSE);
  EXPECT_TRUE(WaitUntil([&] { return program.Ended(); }, "the program to end"));
  EXPECT_EQ(program.ExitCode(), 0u);
}

TEST_F(WindowSmokeTest, RunsAJobToItsVerdictAndClosesUnaskedOnlyWhenIdle) {
  RunningProgram program;
  // The encoder goes on once the test has seen the busy window.
  program.sandbox.SetScript(
      "quorvex.dll", "print Pos: 5.0s 120f ( 50%) 24fps\\r\nawait done\nwrite after:-o 1000\n" +
                         std::string(kWholeSourceDone));
  TempFolder media;
  const std::string source = media.Write("clip.rmvb", "not really a video");
  ASSERT_TRUE(program.Start());
  const HWND window = program.window;
  program.SetText(IDC_SOURCE_EDIT, source);
  program.SetText(IDC_OUTPUT_EDIT, media.Path());
  ASSERT_TRUE(program.Convert());

  // Busy: everything locked but the web label and the Exit button, which reads Stop.
  for (const int id : {IDC_OPEN_BUTTON, IDC_BROWSE_BUTTON, IDC_ENCODE_BUTTON, IDC_SOURCE_EDIT,
                       IDC_OUTPUT_EDIT, IDC_FORMAT_FIRST, IDC_FORMAT_FIRST + 11}) {
    EXPECT_FALSE(IsWindowEnabled(program.Control(id))) << id;
  }
  EXPECT_TRUE(IsWindowEnabled(program.Control(IDC_WEB_LABEL)));
  EXPECT_TRUE(IsWindowEnabled(program.Control(IDC_CLOSE_BUTTON)));
  // The session's question is answered no without asking; the title bar's close asks.
  EXPECT_EQ(Send(window, WM_QUERYENDSESSION), FALSE);
  PostMessageW(window, WM_CLOSE, 0, 0);
  const HWND question = program.WaitForDialog(kQuestionTitle);
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(WindowText(GetDlgItem(question, IDC_MESSAGE_TEXT)),
            L"A conversion is running. Stop it and quit?");
  RunningProgram::Press(question, IDNO);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(question); }, "the question to close"));
  EXPECT_FALSE(program.Ended());
  EXPECT_FALSE(program.Idle()) << "the job ended too soon";

  program.sandbox.Open("done");
  const HWND verdict = program.WaitForDialog(L"INFORMATION");
  ASSERT_NE(verdict, nullptr);
  EXPECT_EQ(WithoutLineBreaks(WindowText(GetDlgItem(verdict, IDC_MESSAGE_TEXT))),
            L"Success saving as \"" + WideFromUtf8(media.Path()) + L"clip.mp4\".");
  EXPECT_EQ(WindowText(GetDlgItem(verdict, IDC_OPEN_FOLDER_BUTTON)), L"Open &Folder");
  EXPECT_EQ(WindowText(GetDlgItem(verdict, IDOK)), L"OK");
  EXPECT_EQ(GetDlgItem(verdict, IDC_DETAILS_BUTTON), nullptr) << "a success has no details";
  // The title bar's close takes note of it as OK does.
  PostMessageW(verdict, WM_CLOSE, 0, 0);
  ASSERT_TRUE(WaitUntil([&] { return program.Idle(); }, "the window to be idle"));

  EXPECT_EQ(Send(window, WM_QUERYENDSESSION), TRUE);
  PostMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_TRUE(WaitUntil([&] { return program.Ended(); }, "the program to end"));
  EXPECT_EQ(program.ExitCode(), 0u);
  EXPECT_EQ(program.FindDialog(kQuestionTitle), nullptr);
  EXPECT_EQ(fs::file_size(PathOf(media.Path() + "clip.mp4")), 1000u);
}

TEST_F(WindowSmokeTest, PauseHoldsTheToolUntilResumedAndTheBarAndCaptionSaySo) {
  RunningProgram program;
  program.sandbox.SetScript(
      "quorvex.dll", "print Pos: 5.0s 120f ( 50%) 24fps\\r\nawait done\nwrite after:-o 1000\n" +
                         std::string(kWholeSourceDone));
  TempFolder media;
  const std::string source = media.Write("clip.rmvb", "not really a video");
  ASSERT_TRUE(program.StartConverting(source, media.Path()));
  const HWND bar = program.Control(IDC_PROGRESS_BAR);
  ASSERT_TRUE(WaitUntil([&] { return Send(bar, PBM_GETPOS) == 50; }, "the bar at 50"));
  EXPECT_TRUE(IsWindowEnabled(program.Control(IDC_PAUSE_BUTTON)));

  const std::vector<pid_t> tools = program.Children();
  ASSERT_EQ(tools.size(), 1u);
  // Another copy of the fake tool counts beside the paused one: what it counts shows that the
  // held tool had the time to see its gate open and end.
  const std::string counterName = "counter.exe";
  fs::copy_file(PathOf(program.sandbox.ToolPath("quorvex.dll")),
                PathOf(program.sandbox.ToolPath(counterName)));
  program.sandbox.SetScript(counterName, "spin\n");
  ChildRunner counter;
  ToolCommand counterCommand;
  counterCommand.AddPath(program.sandbox.ToolPath(counterName));
  ASSERT_TRUE(counter.StartChild(counterCommand));
  const auto counted = [&] { return program.sandbox.SpinCount(counterName, 1).value_or(0); };

  program.Click(IDC_PAUSE_BUTTON);
  ASSERT_TRUE(WaitUntil([&] { return program.Text(IDC_PAUSE_BUTTON) == L"&Resume"; },
                        "the button to read Resume"));
  EXPECT_TRUE(program.Text(IDC_PROGRESS_GROUP_BOX).ends_with(L" 50%, paused, about 1.3 MB"))
      << Utf8FromWide(program.Text(IDC_PROGRESS_GROUP_BOX));
  // Wine's progress control keeps no paused state: PBM_GETSTATE reads normal after PBM_SETSTATE
  // paused there, so the bar's state is checked on Windows only.
  if (!RunsUnderWine()) EXPECT_EQ(Send(bar, PBM_GETSTATE), PBST_PAUSED);
  program.sandbox.Open("done");  // the suspended tool cannot see it
  const unsigned long long countAtOpen = counted();
  ASSERT_TRUE(WaitUntil([&] { return counted() >= countAtOpen + (256ULL << 20); },
                        "the other copy to count on"));
  EXPECT_EQ(program.Children(), tools) << "the paused tool went on";

  program.Click(IDC_PAUSE_BUTTON);
  ASSERT_TRUE(WaitUntil([&] { return program.Text(IDC_PAUSE_BUTTON) == L"&Pause"; },
                        "the button to read Pause"));
  if (!RunsUnderWine()) EXPECT_EQ(Send(bar, PBM_GETSTATE), PBST_NORMAL);
  const HWND verdict = program.WaitForDialog(L"INFORMATION");
  ASSERT_NE(verdict, nullptr);
  EXPECT_EQ(WithoutLineBreaks(WindowText(GetDlgItem(verdict, IDC_MESSAGE_TEXT))),
            L"Success saving as \"" + WideFromUtf8(media.Path()) + L"clip.mp4\".");
  RunningProgram::Press(verdict, IDOK);
  ASSERT_TRUE(WaitUntil([&] { return program.Idle(); }, "the window to be idle"));
  EXPECT_FALSE(IsWindowEnabled(program.Control(IDC_PAUSE_BUTTON)));
}

// The encoder starts a child in its group, writes part of the output and never ends by itself.
constexpr const char* kHangingEncoderScript = "spawn\nwrite after:-o 700\nhang\n";

TEST_F(WindowSmokeTest, StopEndsTheToolsAndLeavesNoFiles) {
  RunningProgram program;
  program.sandbox.SetScript("quorvex.dll", kHangingEncoderScript);
  TempFolder media;
  const std::string source = media.Write("clip.rmvb", "not really a video");
  ASSERT_TRUE(program.StartConverting(source, media.Path()));
  ASSERT_TRUE(WaitUntil([&] { return program.sandbox.SpawnedChild("quorvex.dll", 1).has_value(); },
                        "the encoder to start a process of its own"));
  const pid_t toolChild = *program.sandbox.SpawnedChild("quorvex.dll", 1);
  // The encoder writes the output under a hidden working name until it is whole.
  const auto outputBegun = [&] {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(PathOf(media.Path()), error)) {
      if (entry.path().filename().wstring().starts_with(L".zandrel-") &&
          entry.file_size(error) > 0) {
        return true;
      }
    }
    return false;
  };
  ASSERT_TRUE(WaitUntil(outputBegun, "the encoder to begin the output"));

  // No changes nothing; Yes stops the job.
  program.Click(IDC_CLOSE_BUTTON);
  HWND question = program.WaitForDialog(kQuestionTitle);
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(WithoutLineBreaks(WindowText(GetDlgItem(question, IDC_MESSAGE_TEXT))),
            L"Stop converting \"" + WideFromUtf8(source) + L"\"?");
  RunningProgram::Press(question, IDNO);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(question); }, "the question to close"));
  EXPECT_TRUE(ProcessAlive(toolChild));
  program.Click(IDC_CLOSE_BUTTON);
  ASSERT_NE(question = program.WaitForDialog(kQuestionTitle), nullptr);
  RunningProgram::Press(question, IDYES);

  ASSERT_TRUE(WaitUntil([&] { return program.Idle(); }, "the window to be idle"));
  EXPECT_EQ(program.Text(IDC_PROGRESS_GROUP_BOX), L"Progress: stopped");
  EXPECT_EQ(Send(program.Control(IDC_PROGRESS_BAR), PBM_GETPOS), 0);
  EXPECT_TRUE(WaitUntil([&] { return !ProcessAlive(toolChild); }, "the encoder's child to end"));
  EXPECT_EQ(std::distance(fs::directory_iterator(PathOf(media.Path())), fs::directory_iterator()),
            1)
      << "the source alone is left";
  // No verdict follows a stop: none shows once the window has handled what came before.
  Send(program.window, WM_NULL);
  EXPECT_EQ(program.FindDialog(L"ERROR"), nullptr);
  EXPECT_EQ(program.FindDialog(L"INFORMATION"), nullptr);
  EXPECT_FALSE(program.Ended());
}

TEST_F(WindowSmokeTest, AQuestionGoesAwayWhenItsJobEndsFirst) {
  RunningProgram program;
  program.sandbox.SetScript("quorvex.dll", "await go\nwrite after:-o 100\n");
  TempFolder media;
  const std::string source = media.Write("clip.rmvb", "not really a video");
  ASSERT_TRUE(program.StartConverting(source, media.Path()));
  program.Click(IDC_CLOSE_BUTTON);
  const HWND question = program.WaitForDialog(kQuestionTitle);
  ASSERT_NE(question, nullptr);

  // The tool ends while the question waits: the verdict, and the question gone for good.
  program.sandbox.Open("go");
  const HWND verdict = program.WaitForDialog(L"INFORMATION");
  ASSERT_NE(verdict, nullptr);
  EXPECT_FALSE(IsWindowVisible(question));
  RunningProgram::Press(verdict, IDOK);
  ASSERT_TRUE(WaitUntil([&] { return program.Idle(); }, "the window to be idle"));
  Send(program.window, WM_NULL);
  EXPECT_EQ(program.FindDialog(kQuestionTitle), nullptr);
  EXPECT_FALSE(program.Ended());
}

TEST_F(WindowSmokeTest, QuitsWithoutLeavingFilesWhenToldOrWhenTheSessionEnds) {
  TempFolder media;
  const std::string source = media.Write("clip.rmvb", "not really a video");
  TempFolder temp;
  const auto tempIsEmpty = [&] { return fs::is_empty(PathOf(temp.Path())); };
  const struct {
    const char* how;
    std::function<void(RunningProgram&)> close;
  } ways[] = {
      {"the title bar's close, answered yes",
       [](RunningProgram& program) {
         PostMessageW(program.window, WM_CLOSE, 0, 0);
         const HWND question = program.WaitForDialog(kQuestionTitle);
         ASSERT_NE(question, nullptr);
         RunningProgram::Press(question, IDYES);
       }},
      {"the session's end",
       [](RunningProgram& program) {
         EXPECT_EQ(Send(program.window, WM_QUERYENDSESSION), FALSE);
         Send(program.window, WM_ENDSESSION, TRUE);
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    RunningProgram program;
    program.sandbox.SetScript("quorvex.dll", kHangingEncoderScript);
    {
      // The program's temp folder; the sandbox of its tools is made before.
      const TempDirectoryOverride programTemp(temp.Path());
      ASSERT_TRUE(program.Start());
    }
    program.SetText(IDC_SOURCE_EDIT, source);
    program.SetText(IDC_OUTPUT_EDIT, media.Path());
    // AVI (MPEG1): the encoder writes an intermediate file in the temp folder.
    Send(program.Control(IDC_FORMAT_FIRST + 1), BM_CLICK);
    ASSERT_TRUE(program.Convert());
    ASSERT_TRUE(
        WaitUntil([&] { return program.sandbox.SpawnedChild("quorvex.dll", 1).has_value(); },
                  "the encoder to start a process of its own"));
    const pid_t toolChild = *program.sandbox.SpawnedChild("quorvex.dll", 1);
    ASSERT_TRUE(WaitUntil([&] { return !tempIsEmpty(); }, "the encoder to begin its file"));

    way.close(program);
    ASSERT_TRUE(WaitUntil([&] { return program.Ended(); }, "the program to end"));
    EXPECT_EQ(program.ExitCode(), 0u);
    EXPECT_FALSE(ProcessAlive(toolChild));
    EXPECT_TRUE(tempIsEmpty());
    EXPECT_FALSE(fs::exists(PathOf(media.Path() + "clip.mpg")));
  }
}

TEST_F(WindowSmokeTest, LongNamesStayReadableInTheCaptionAndTheFailureBox) {
  RunningProgram program;
  program.sandbox.SetScript("quorvex.dll",
                            "print Pos: 5.0s 120f ( 50%) 24fps\\r\nawait done\n"
                            "eprint [mp4 @ 0x1] Error writing trailer: No space left on device\\n\n"
                            "exit 1\n");
  TempFolder media;
  const std::string folder =
      media.Path() + "an archive of old recordings from the nineties with a long name" + "\\";
  fs::create_directory(PathOf(folder));
  const std::string source =
      media.Write("party_at_grandmas_house_with_everyone_there_1997_part_two.rmvb", "no video");
  ASSERT_TRUE(program.Start());
  program.SetText(IDC_SOURCE_EDIT, source);
  program.SetText(IDC_OUTPUT_EDIT, folder);
  Send(program.Control(IDC_FORMAT_FIRST + 8), BM_CLICK);  // MP4 (Sony PSP), two steps
  ASSERT_TRUE(program.Convert());

  // The folders give way first, then the words before the path, and a name that alone is too
  // long loses its middle; its end and the step stay in sight.
  ASSERT_TRUE(WaitUntil(
      [&] { return program.Text(IDC_PROGRESS_GROUP_BOX).find(L"(step 1)") != std::wstring::npos; },
      "the caption of step 1"));
  const std::wstring caption = program.Text(IDC_PROGRESS_GROUP_BOX);
  EXPECT_NE(caption.find(L"\u2026\\party_at_"), std::wstring::npos) << caption;
  EXPECT_EQ(caption.find(L"nineties"), std::wstring::npos) << caption;
  EXPECT_TRUE(caption.ends_with(L"two-psp.mp4\" ... (step 1)")) << caption;
  program.sandbox.Open("done");

  // The failure box: the verdict with its reason, every line short, the tools' lines behind
  // Details.
  const HWND verdict = program.WaitForDialog(L"ERROR");
  ASSERT_NE(verdict, nullptr);
  const std::wstring text = WindowText(GetDlgItem(verdict, IDC_MESSAGE_TEXT));
  EXPECT_EQ(WithoutLineBreaks(text).rfind(L"Can't codec \"" + WideFromUtf8(source) + L"\".", 0), 0u)
      << text;
  EXPECT_LE(LongestLine(text).size(), static_cast<std::size_t>(kLongestBoxLine)) << text;
  EXPECT_EQ(GetDlgItem(verdict, IDC_OPEN_FOLDER_BUTTON), nullptr);
  const HWND details = GetDlgItem(verdict, IDC_DETAILS_EDIT);
  EXPECT_FALSE(IsWindowVisible(details));
  RunningProgram::Press(verdict, IDC_DETAILS_BUTTON);
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(details) != FALSE; }, "the details to show"));
  const std::wstring lines = ControlText(details);
  EXPECT_NE(lines.find(L"Duration: 00:00:10.00"), std::wstring::npos) << lines;
  EXPECT_NE(lines.find(L"Error writing trailer: No space left on device"), std::wstring::npos)
      << lines;
  // Escape takes note of it as OK does.
  RunningProgram::Press(verdict, IDCANCEL);
  ASSERT_TRUE(WaitUntil([&] { return program.Idle(); }, "the window to be idle"));
}

TEST_F(WindowSmokeTest, ConvertsSeveralFilesInOneGoAndStopsOneOrAll) {
  TempFolder media;
  const std::string first = media.Write("first.rmvb", "not really a video");
  const std::string second = media.Write("second.rm", "not really a video");
  const std::string third = media.Write("third.rm", "not really a video");
  const auto quotedList = [](const std::vector<std::string>& files) {
    std::string text;
    for (const std::string& file : files) text += (text.empty() ? "\"" : " \"") + file + "\"";
    return text;
  };
  const auto captionHas = [](const RunningProgram& program, const std::wstring& part) {
    return WaitUntil(
        [&] { return program.Text(IDC_PROGRESS_GROUP_BOX).find(part) != std::wstring::npos; },
        "the caption to show " + Utf8FromWide(part));
  };

  RunningProgram program;
  // Each encoder ends once the test has seen its file's caption.
  for (const int call : {1, 2}) {
    program.sandbox.SetScript("quorvex.dll",
                              "print Pos: 5.0s 120f ( 50%) 24fps\\r\nawait done" +
                                  std::to_string(call) + "\nwrite after:-o 1000\n" +
                                  std::string(kWholeSourceDone),
                              call);
  }
  ASSERT_TRUE(program.Start());
  program.SetText(IDC_SOURCE_EDIT, quotedList({first, second}));
  program.SetText(IDC_OUTPUT_EDIT, media.Path());
  ASSERT_TRUE(program.Convert());
  EXPECT_TRUE(captionHas(program, L"Progress: File 1 of 2, output \""));
  // The step's percentage and its time ("0:02 elapsed", later "0:05 left").
  EXPECT_TRUE(captionHas(program, L" 50%, "));
  program.sandbox.Open("done1");
  EXPECT_TRUE(captionHas(program, L"Progress: File 2 of 2, output \""));
  program.sandbox.Open("done2");
  // One box sums up; the files' own verdicts are not shown.
  HWND summary = program.WaitForDialog(L"INFORMATION");
  ASSERT_NE(summary, nullptr);
  EXPECT_EQ(ControlText(GetDlgItem(summary, IDC_MESSAGE_TEXT)), L"2 of 2 files converted.");
  EXPECT_NE(GetDlgItem(summary, IDC_OPEN_FOLDER_BUTTON), nullptr);
  RunningProgram::Press(summary, IDOK);
  ASSERT_TRUE(WaitUntil([&] { return program.Idle(); }, "the window to be idle"));
  EXPECT_EQ(program.sandbox.CallCount("quorvex.dll"), 2);
  EXPECT_EQ(fs::file_size(PathOf(media.Path() + "first.mp4")), 1000u);
  EXPECT_EQ(fs::file_size(PathOf(media.Path() + "second.mp4")), 1000u);

  // Three more that never end by themselves: stop the first alone, then all.
  program.sandbox.SetScript("quorvex.dll", kHangingEncoderScript);
  program.SetText(IDC_SOURCE_EDIT, quotedList({first, second, third}));
  program.SetText(IDC_OUTPUT_EDIT, media.Path());
  fs::remove(PathOf(media.Path() + "first.mp4"));
  fs::remove(PathOf(media.Path() + "second.mp4"));
  ASSERT_TRUE(program.Convert());
  const auto answerStop = [&](int answer) {
    program.Click(IDC_CLOSE_BUTTON);
    const HWND question = program.WaitForDialog(kQuestionTitle);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(WithoutLineBreaks(ControlText(GetDlgItem(question, IDC_MESSAGE_TEXT)))
                  .rfind(L"Stop converting \"", 0),
              0u);
    EXPECT_EQ(ControlText(GetDlgItem(question, IDC_STOP_FILE_BUTTON)), L"This File");
    EXPECT_EQ(ControlText(GetDlgItem(question, IDC_STOP_ALL_BUTTON)), L"All Files");
    RunningProgram::Press(question, answer);
  };
  ASSERT_TRUE(captionHas(program, L"File 1 of 3"));
  answerStop(IDCANCEL);
  ASSERT_TRUE(WaitUntil([&] { return program.FindDialog(kQuestionTitle) == nullptr; },
                        "the question to close"));
  EXPECT_TRUE(program.Text(IDC_PROGRESS_GROUP_BOX).find(L"File 1 of 3") != std::wstring::npos);
  // The first file's encoder, the third call, has started: a stop during the probe would leave
  // the next file's encoder to make that call.
  ASSERT_TRUE(WaitUntil([&] { return program.sandbox.CallCount("quorvex.dll") == 3; },
                        "the third encoder call"));
  answerStop(IDC_STOP_FILE_BUTTON);
  ASSERT_TRUE(captionHas(program, L"File 2 of 3"));
  EXPECT_FALSE(program.Idle());
  ASSERT_TRUE(WaitUntil([&] { return program.sandbox.CallCount("quorvex.dll") == 4; },
                        "the fourth encoder call"));
  answerStop(IDC_STOP_ALL_BUTTON);
  // Stopped by the user: no error.
  summary = program.WaitForDialog(L"INFORMATION");
  ASSERT_NE(summary, nullptr);
  const std::wstring text = WithoutLineBreaks(ControlText(GetDlgItem(summary, IDC_MESSAGE_TEXT)));
  EXPECT_EQ(text, L"0 of 3 files converted.\"" + WideFromUtf8(first) + L"\": Stopped.\"" +
                      WideFromUtf8(second) + L"\": Stopped.\"" + WideFromUtf8(third) +
                      L"\": Not started.");
  EXPECT_EQ(GetDlgItem(summary, IDC_OPEN_FOLDER_BUTTON), nullptr);
  RunningProgram::Press(summary, IDOK);
  ASSERT_TRUE(WaitUntil([&] { return program.Idle(); }, "the window to be idle"));
  EXPECT_EQ(program.Text(IDC_PROGRESS_GROUP_BOX), L"Progress: stopped");
  EXPECT_EQ(program.sandbox.CallCount("quorvex.dll"), 4);
  for (const char* output : {"first.mp4", "second.mp4", "third.mp4"}) {
    EXPECT_FALSE(fs::exists(PathOf(media.Path() + output))) << output;
  }
}

TEST_F(WindowSmokeTest, OpenTakesSeveralFilesAndShowsBothKindsOfRealMediaFirst) {
  TempFolder media;
  const std::string first = media.Write("first.rmvb", "not really a video");
  const std::string second = media.Write("second.rm", "not really a video");
  RunningProgram program;
  ASSERT_TRUE(program.Start());
  program.Click(IDC_OPEN_BUTTON);
  const HWND dialog = program.WaitForDialog(L"Open");
  ASSERT_NE(dialog, nullptr);

  // The file-type list and the file-name box of the system's dialog.
  const HWND types = GetDlgItem(dialog, 0x470);
  std::wstring firstType(256, L'\0');
  firstType.resize(static_cast<std::size_t>(
      Send(types, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(firstType.data()))));
  EXPECT_EQ(firstType, L"RealMedia Files (*.rm *.rmvb)");
  EXPECT_EQ(Send(types, CB_GETCOUNT), 4);
  const HWND nameBox = GetDlgItem(dialog, 0x47c);
  const auto enter = [&](const std::wstring& name) {
    Send(nameBox, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name.c_str()));
    RunningProgram::Press(dialog, IDOK);
  };
  enter(WideFromUtf8(media.Path()));
  ASSERT_TRUE(WaitUntil([&] { return ControlText(nameBox).empty(); }, "the name field to empty"));
  enter(L"\"first.rmvb\" \"second.rm\"");
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }, "the Open dialog to close"));

  EXPECT_EQ(program.Text(IDC_SOURCE_EDIT),
            L"\"" + WideFromUtf8(first) + L"\" \"" + WideFromUtf8(second) + L"\"");
  EXPECT_EQ(program.Text(IDC_OUTPUT_EDIT), WideFromUtf8(media.Path()));

  // After one file chosen, the next Open starts with an empty name field.
  for (const bool choose : {true, false}) {
    program.Click(IDC_OPEN_BUTTON);
    const HWND again = program.WaitForDialog(L"Open");
    ASSERT_NE(again, nullptr);
    const HWND name = GetDlgItem(again, 0x47c);
    EXPECT_EQ(ControlText(name), L"");
    if (choose) Send(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"first.rmvb"));
    RunningProgram::Press(again, choose ? IDOK : IDCANCEL);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(again); }, "the Open dialog to close"));
  }
  EXPECT_EQ(program.Text(IDC_SOURCE_EDIT), WideFromUtf8(first));
}

TEST_F(WindowSmokeTest, KeepsItsChoicesAcrossRunsAndTakesFilesFromItsCommandLine) {
  TempFolder media;
  const std::string source = media.Write("clip.rm", "not really a video");
  {
    RunningProgram program;
    ASSERT_TRUE(program.Start());
    program.SetText(IDC_OUTPUT_EDIT, media.Path());
    Send(program.Control(IDC_FORMAT_FIRST + 9), BM_CLICK);
    // The format is kept as soon as it is picked, the folder when the window closes.
    EXPECT_EQ(choices_.Value(L"Format"), L"9");
    PostMessageW(program.window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return program.Ended(); }, "the program to end"));
  }
  RunningProgram program;
  ASSERT_TRUE(program.Start({source}));
  EXPECT_EQ(program.Text(IDC_SOURCE_EDIT), WideFromUtf8(source));
  EXPECT_EQ(program.Text(IDC_OUTPUT_EDIT), WideFromUtf8(media.Path()));
  EXPECT_EQ(Send(program.Control(IDC_FORMAT_FIRST + 9), BM_GETCHECK), BST_CHECKED);
  EXPECT_EQ(Send(program.Control(IDC_FORMAT_FIRST), BM_GETCHECK), BST_UNCHECKED);
  PostMessageW(program.window, WM_CLOSE, 0, 0);
  ASSERT_TRUE(WaitUntil([&] { return program.Ended(); }, "the program to end"));
  // The folder of the source the command line named is where Open starts next time.
  EXPECT_EQ(choices_.Value(L"SourceFolder"), WideFromUtf8(media.Path()));
}

TEST_F(WindowSmokeTest, ConvertsARealClipWithTheBuiltToolsAndFfmpeg) {
  constexpr int kMovFormat = 9;  // all three steps: probe, encode, transcode
  TempFolder media;
  const std::string source = media.Path() + "clip.rm";
  test::WriteRealMediaClip(source);
  RunningProgram program(Tools::kBuilt);
  ASSERT_TRUE(program.Start());
  program.SetText(IDC_SOURCE_EDIT, source);
  program.SetText(IDC_OUTPUT_EDIT, media.Path());
  Send(program.Control(IDC_FORMAT_FIRST + kMovFormat), BM_CLICK);
  program.Click(IDC_ENCODE_BUTTON);

  HWND verdict = nullptr;
  ASSERT_TRUE(WaitUntil(
      [&] {
        verdict = program.FindDialog(L"INFORMATION");
        if (verdict == nullptr) verdict = program.FindDialog(L"ERROR");
        return verdict != nullptr && IsWindowVisible(verdict);
      },
      "the verdict"));
  const std::string output = media.Path() + "clip.mov";
  EXPECT_EQ(WithoutLineBreaks(WindowText(GetDlgItem(verdict, IDC_MESSAGE_TEXT))),
            L"Success saving as \"" + WideFromUtf8(output) + L"\".");
  RunningProgram::Press(verdict, IDOK);
  ASSERT_TRUE(WaitUntil([&] { return program.Idle(); }, "the window to be idle"));
  PostMessageW(program.window, WM_CLOSE, 0, 0);
  EXPECT_TRUE(WaitUntil([&] { return program.Ended(); }, "the program to end"));

  const test::ProbedMedia probed = test::ProbeMedia(output);
  EXPECT_EQ(probed.container, "mov,mp4,m4a,3gp,3g2,mj2 qt  ");
  ASSERT_TRUE(probed.video);
  EXPECT_EQ(probed.video->codec, "mpeg4");
  ASSERT_TRUE(probed.audio);
  EXPECT_EQ(probed.audio->codec, "aac");
}

}  // namespace
}  // namespace zandrel
