// The Windows program itself, started from a program folder with the fake tools beside it and
// watched from outside through its windows: its controls, and its refusal to close while a job
// runs; and where it was built, converting a real clip.
#include <windows.h>
// after windows.h
#include <commctrl.h>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "media_files.h"
#include "rmvb_form_ids.h"
#include "tool_sandbox.h"
#include "tool_signatures_config.h"
#include "unique_handle.h"
#include "wide_text.h"

namespace zandrel {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;
using test::ToolSandbox;
using test::WaitUntil;

constexpr UINT kAnswerWithinMs = 10000;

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

// Sends a message and waits for its answer; fails the test when none comes.
LRESULT Send(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  DWORD_PTR result = 0;
  EXPECT_NE(
      SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, kAnswerWithinMs, &result),
      0)
      << "no answer to message " << message;
  return static_cast<LRESULT>(result);
}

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
  }
  ~RunningProgram() {
    if (process_ && WaitForSingleObject(process_.Get(), 0) == WAIT_TIMEOUT) {
      TerminateProcess(process_.Get(), 1);
    }
  }

  // Starts the program and waits until its main window shows.
  bool Start() {
    std::wstring commandLine = L"\"" + WideFromUtf8(program_) + L"\"";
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
        30000);
  }

  HWND FindDialog(const std::wstring& title) const {
    return FindProcessWindow(processId_, L"#32770", title);
  }
  HWND Control(int id) const { return GetDlgItem(window, id); }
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

TEST(WindowSmokeTest, StartsWithEveryControlOfItsStoredLayout) {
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
      {IDC_PROGRESS_BAR, L"", {32, 415, 361, 432}},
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
  EXPECT_TRUE(WaitUntil([&] { return program.Ended(); }, 10000));
  EXPECT_EQ(program.ExitCode(), 0u);
}

TEST(WindowSmokeTest, RefusesToCloseWhileAJobRunsAndClosesAfterIt) {
  RunningProgram program;
  program.sandbox.SetScript(
      "kestrune.dll", "print   Duration: 00:00:10.00, start: 0.000000, bitrate: 512 kb/s\\n\n");
  program.sandbox.SetScript("quorvex.dll",
                            "print Pos: 5.0s 120f ( 50%)\\r\nsleep 3000\nwrite after:-o 1000\n");
  TempFolder media;
  const std::string source = media.Write("clip.rmvb", "not really a video");
  ASSERT_TRUE(program.Start());
  const HWND window = program.window;
  Send(program.Control(IDC_SOURCE_EDIT), WM_SETTEXT, 0,
       reinterpret_cast<LPARAM>(WideFromUtf8(source).c_str()));
  Send(program.Control(IDC_OUTPUT_EDIT), WM_SETTEXT, 0,
       reinterpret_cast<LPARAM>(WideFromUtf8(media.Path()).c_str()));
  PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_ENCODE_BUTTON, BN_CLICKED),
               reinterpret_cast<LPARAM>(program.Control(IDC_ENCODE_BUTTON)));
  // The exit button is the last control that the busy looks switch.
  ASSERT_TRUE(WaitUntil([&] { return !IsWindowEnabled(program.Control(IDC_CLOSE_BUTTON)); }));

  // Busy: everything locked but the web label, and every way of closing refused.
  for (const int id : {IDC_OPEN_BUTTON, IDC_BROWSE_BUTTON, IDC_CLOSE_BUTTON, IDC_SOURCE_EDIT,
                       IDC_OUTPUT_EDIT, IDC_FORMAT_FIRST, IDC_FORMAT_FIRST + 11}) {
    EXPECT_FALSE(IsWindowEnabled(program.Control(id))) << id;
  }
  EXPECT_TRUE(IsWindowEnabled(program.Control(IDC_WEB_LABEL)));
  Send(window, WM_CLOSE);
  Send(window, WM_SYSCOMMAND, SC_CLOSE);
  EXPECT_EQ(Send(window, WM_QUERYENDSESSION), FALSE);
  EXPECT_TRUE(IsWindow(window));
  EXPECT_FALSE(program.Ended());
  EXPECT_FALSE(IsWindowEnabled(program.Control(IDC_ENCODE_BUTTON))) << "the job ended too soon";

  HWND verdict = nullptr;
  ASSERT_TRUE(
      WaitUntil([&] { return (verdict = program.FindDialog(L"INFORMATION")) != nullptr; }, 30000));
  EXPECT_EQ(WindowText(GetDlgItem(verdict, 0xFFFF)),
            L"Success saving as \"" + WideFromUtf8(media.Path()) + L"clip.mp4\".");
  PostMessageW(verdict, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(program.Control(IDC_ENCODE_BUTTON)); }));

  EXPECT_EQ(Send(window, WM_QUERYENDSESSION), TRUE);
  PostMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_TRUE(WaitUntil([&] { return program.Ended(); }, 10000));
  EXPECT_EQ(program.ExitCode(), 0u);
  EXPECT_EQ(fs::file_size(PathOf(media.Path() + "clip.mp4")), 1000u);
}

TEST(WindowSmokeTest, ConvertsARealClipWithTheBuiltToolsAndFfmpeg) {
  constexpr int kMovFormat = 9;  // all three steps: probe, encode, transcode
  TempFolder media;
  const std::string source = media.Path() + "clip.rm";
  test::WriteRealMediaClip(source);
  RunningProgram program(Tools::kBuilt);
  ASSERT_TRUE(program.Start());
  const HWND window = program.window;
  Send(program.Control(IDC_SOURCE_EDIT), WM_SETTEXT, 0,
       reinterpret_cast<LPARAM>(WideFromUtf8(source).c_str()));
  Send(program.Control(IDC_OUTPUT_EDIT), WM_SETTEXT, 0,
       reinterpret_cast<LPARAM>(WideFromUtf8(media.Path()).c_str()));
  Send(program.Control(IDC_FORMAT_FIRST + kMovFormat), BM_CLICK);
  PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_ENCODE_BUTTON, BN_CLICKED),
               reinterpret_cast<LPARAM>(program.Control(IDC_ENCODE_BUTTON)));

  HWND verdict = nullptr;
  ASSERT_TRUE(WaitUntil(
      [&] {
        verdict = program.FindDialog(L"INFORMATION");
        if (verdict == nullptr) verdict = program.FindDialog(L"ERROR");
        return verdict != nullptr;
      },
      120000));
  const std::string output = media.Path() + "clip.mov";
  EXPECT_EQ(WindowText(GetDlgItem(verdict, 0xFFFF)),
            L"Success saving as \"" + WideFromUtf8(output) + L"\".");
  PostMessageW(verdict, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(program.Control(IDC_ENCODE_BUTTON)); }));
  PostMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_TRUE(WaitUntil([&] { return program.Ended(); }, 10000));

  const test::ProbedMedia probed = test::ProbeMedia(output);
  EXPECT_EQ(probed.container, "mov,mp4,m4a,3gp,3g2,mj2 qt  ");
  ASSERT_TRUE(probed.video);
  EXPECT_EQ(probed.video->codec, "mpeg4");
  ASSERT_TRUE(probed.audio);
  EXPECT_EQ(probed.audio->codec, "aac");
}

}  // namespace
}  // namespace zandrel
