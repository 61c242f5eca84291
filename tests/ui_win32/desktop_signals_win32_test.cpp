// The Windows calls behind the desktop signals, recorded through their seams (Wine has no real
// taskbar or notification area); the execution state is also set for real, as Wine keeps it. The
// window's smoke test makes the real calls of a whole conversion.
#include <windows.h>
// after windows.h
#include <shobjidl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sleep_inhibitor.h"
#include "sleep_inhibitor_win32.h"
#include "taskbar_button.h"
#include "window_notifier.h"

namespace zandrel {
namespace {

// One log for both the taskbar list and the execution state recorder. Nothing empties it between
// tests, so a test clears it before the calls it compares.
std::vector<std::string> calls;

// Records the two calls that show progress; the rest of the list is not used.
class RecordingTaskbarList : public ITaskbarList3 {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
  // Only counts: the list lives on the test's stack, so reaching zero must not delete it.
  ULONG STDMETHODCALLTYPE Release() override { return --references; }
  HRESULT STDMETHODCALLTYPE HrInit() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE AddTab(HWND) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DeleteTab(HWND) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE ActivateTab(HWND) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetActiveAlt(HWND) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE MarkFullscreenWindow(HWND, WINBOOL) override { return E_NOTIMPL; }
  // Logs the pair as text, so 40 out of 100 reads "value 40/100".
  HRESULT STDMETHODCALLTYPE SetProgressValue(HWND window, ULONGLONG done,
                                             ULONGLONG total) override {
    calls.push_back(Of(window) + "value " + std::to_string(done) + "/" + std::to_string(total));
    return S_OK;
  }
  // Logs the flag as a decimal number, so TBPF_PAUSED reads "state 8".
  HRESULT STDMETHODCALLTYPE SetProgressState(HWND window, TBPFLAG flags) override {
    calls.push_back(Of(window) + "state " + std::to_string(flags));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE RegisterTab(HWND, HWND) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE UnregisterTab(HWND) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetTabOrder(HWND, HWND) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetTabActive(HWND, HWND, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE ThumbBarAddButtons(HWND, UINT, LPTHUMBBUTTON) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE ThumbBarUpdateButtons(HWND, UINT, LPTHUMBBUTTON) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE ThumbBarSetImageList(HWND, HIMAGELIST) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetOverlayIcon(HWND, HICON, LPCWSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetThumbnailTooltip(HWND, LPCWSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetThumbnailClip(HWND, RECT*) override { return E_NOTIMPL; }

  // The window the calls are expected to name; a test sets it before the first call.
  HWND window = nullptr;
  // Starts at one for the test's own reference, as a COM object does when it is made.
  ULONG references = 1;

 private:
  // Empty for the expected window, so a call that names another one gets a prefix and fails the
  // comparison with the plain text.
  std::string Of(HWND from) const { return from == window ? "" : "another window's "; }
};

// A window of the test's own for the calls to name.
class TestWindow {
 public:
  // STATIC is a class the system registers itself, so the test needs none of its own. Without
  // WS_VISIBLE the window stays off the screen.
  TestWindow() : handle(CreateWindowExW(0, L"STATIC", L"Zandrel", WS_OVERLAPPED, 0, 0, 100, 100,
                                        nullptr, nullptr, nullptr, nullptr)) {}
  ~TestWindow() { DestroyWindow(handle); }
  HWND handle;
};

TEST(TaskbarButtonTest, EachLookSetsItsStateAndTheValueOutOfTheWholeBar) {
  struct Case {
    TaskbarState state;
    int percent;
    std::vector<std::string> calls;
  };
  // The order within each list counts: the state comes before the value. Hidden expects the state
  // alone, as there is no bar to fill.
  const Case cases[] = {
      {TaskbarState::kNormal, 40, {"state 2", "value 40/100"}},  // TBPF_NORMAL
      {TaskbarState::kPaused, 40, {"state 8", "value 40/100"}},  // TBPF_PAUSED
      {TaskbarState::kError, 100, {"state 4", "value 100/100"}},  // TBPF_ERROR
      {TaskbarState::kHidden, 0, {"state 0"}},                   // TBPF_NOPROGRESS
  };
  const TestWindow window;
  RecordingTaskbarList list;
  list.window = window.handle;
  {
    TaskbarButton button(window.handle, &list);
    // Raises the count from 1 to 2, so that the button's release at the end of this block brings
    // it back to 1 and not to 0.
    list.AddRef();  // the button takes one reference over
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(static_cast<int>(c.state)));
      // Each case is compared with the whole log, so what the case before it left must go first.
      calls.clear();
      button.Show(c.state, c.percent);
      EXPECT_EQ(calls, c.calls);
    }
  }
  EXPECT_EQ(list.references, 1u) << "the button gives its reference back";
  // Without a taskbar list the button shows nothing, and fails nothing.
  TaskbarButton(window.handle, nullptr).Show(TaskbarState::kNormal, 50);
}

// Has the signature of SetThreadExecutionState, so it can be handed over in its place. It returns
// a previous state that is not zero, because zero is how the real call reports failure.
EXECUTION_STATE WINAPI RecordExecutionState(EXECUTION_STATE state) {
  calls.push_back("execution state " + std::to_string(state));
  return ES_CONTINUOUS;
}

TEST(ExecutionStateInhibitorTest, HoldsTheSystemNotTheDisplayAndReleasesToContinuousAlone) {
  calls.clear();
  ExecutionStateInhibitor inhibitor(RecordExecutionState);
  inhibitor.Hold("Converting videos.");
  inhibitor.Release();
  // The whole log is compared, so an added ES_DISPLAY_REQUIRED or a third call would fail here.
  // The outer parentheses keep the commas in the braces from splitting the macro's arguments.
  EXPECT_EQ(calls, (std::vector<std::string>{
                       "execution state " + std::to_string(ES_CONTINUOUS | ES_SYSTEM_REQUIRED),
                       "execution state " + std::to_string(ES_CONTINUOUS)}));
}

TEST(ExecutionStateInhibitorTest, TheSystemsInhibitorSetsTheThreadsState) {
  const auto inhibitor = SystemSleepInhibitor();
  inhibitor->Hold("Converting videos.");
  // The call gives the state it replaces: the one the hold set.
  EXPECT_EQ(SetThreadExecutionState(ES_CONTINUOUS), ES_CONTINUOUS | ES_SYSTEM_REQUIRED);
  // The check above has itself replaced the hold with ES_CONTINUOUS, so the hold is taken again to
  // give Release something to undo.
  inhibitor->Hold("Converting videos.");
  inhibitor->Release();
  // Windows keeps this state for each thread, so the check has to run on the thread that held and
  // released.
  EXPECT_EQ(SetThreadExecutionState(ES_CONTINUOUS), ES_CONTINUOUS);
}

// What the recorded foreground call answers. It is read at the time of the call, so a test can
// change it after the notifier is made.
HWND foreground = nullptr;
std::vector<FLASHWINFO> flashes;
// Keeps a copy of the data, as the pointer the call receives need not stay valid or unchanged
// after it.
struct IconCall {
  DWORD message;
  NOTIFYICONDATAW data;
};
std::vector<IconCall> iconCalls;

WindowNotifierCalls RecordingCalls() {
  WindowNotifierCalls recording;
  recording.flashWindow = [](PFLASHWINFO flash) -> WINBOOL {
    flashes.push_back(*flash);
    return TRUE;
  };
  recording.notifyIcon = [](DWORD message, PNOTIFYICONDATAW data) -> WINBOOL {
    iconCalls.push_back({message, *data});
    // TRUE tells the notifier that the icon call succeeded.
    return TRUE;
  };
  recording.foregroundWindow = []() -> HWND { return foreground; };
  return recording;
}

TEST(WindowNotifierTest, FlashesTheButtonAndShowsABalloonUntilTheBoxIsClosed) {
  const TestWindow window;
  const TestWindow elsewhere;
  flashes.clear();
  iconCalls.clear();
  {
    WindowNotifier notifier(window.handle, RecordingCalls());
    foreground = window.handle;
    EXPECT_TRUE(notifier.WindowActive());
    foreground = elsewhere.handle;
    EXPECT_FALSE(notifier.WindowActive());

    notifier.Notify({"Success saving as \"C:\\videos\\a.mp4\".", true, "C:\\videos\\a.mp4"});
    // Stops the test here if nothing was recorded, since the next lines index the first entry.
    ASSERT_EQ(flashes.size(), 1u);
    EXPECT_EQ(flashes[0].hwnd, window.handle);
    // This pair flashes the caption and the taskbar button until the window comes to the
    // foreground.
    EXPECT_EQ(flashes[0].dwFlags, static_cast<DWORD>(FLASHW_ALL | FLASHW_TIMERNOFG));
    ASSERT_EQ(iconCalls.size(), 1u);
    EXPECT_EQ(iconCalls[0].message, static_cast<DWORD>(NIM_ADD));
    EXPECT_EQ(iconCalls[0].data.hWnd, window.handle);
    // The shell reads the balloon's text and title only when this flag is set.
    EXPECT_TRUE(iconCalls[0].data.uFlags & NIF_INFO);
    EXPECT_EQ(std::wstring(iconCalls[0].data.szInfo), L"Success saving as \"C:\\videos\\a.mp4\".");
    EXPECT_EQ(std::wstring(iconCalls[0].data.szInfoTitle), L"Zandrel");
    // The notice's second value, true here, picks the information icon; the false one below picks
    // the error icon.
    EXPECT_EQ(iconCalls[0].data.dwInfoFlags, static_cast<DWORD>(NIIF_INFO));

    // A second word while the icon is there changes its balloon; a long text is cut to fit.
    notifier.Notify({std::string(300, 'x'), false, ""});
    ASSERT_EQ(iconCalls.size(), 2u);
    EXPECT_EQ(iconCalls[1].message, static_cast<DWORD>(NIM_MODIFY));
    EXPECT_EQ(iconCalls[1].data.dwInfoFlags, static_cast<DWORD>(NIIF_ERROR));
    // szInfo holds 256 characters with its terminator, so 300 are cut to 252, and the three dots
    // make 255.
    EXPECT_EQ(std::wstring(iconCalls[1].data.szInfo), std::wstring(252, L'x') + L"...");

    notifier.Withdraw();
    ASSERT_EQ(iconCalls.size(), 3u);
    EXPECT_EQ(iconCalls[2].message, static_cast<DWORD>(NIM_DELETE));
    // The shell knows an icon by its window and this number together, so the removal must carry
    // the number it was added with.
    EXPECT_EQ(iconCalls[2].data.uID, iconCalls[0].data.uID);
    // The icon is gone after Withdraw, so this notice has to add it anew. It is left showing on
    // purpose, for the notifier's destructor to remove when the block ends.
    notifier.Notify({"2 of 2 files converted.", true, ""});
  }
  // The icon of a notifier that goes goes with it.
  ASSERT_EQ(iconCalls.size(), 5u);
  // Entries 0 to 2 were the add, the change and the removal checked above; 3 is the last notice
  // and 4 comes from the destructor.
  EXPECT_EQ(iconCalls[3].message, static_cast<DWORD>(NIM_ADD));
  EXPECT_EQ(iconCalls[4].message, static_cast<DWORD>(NIM_DELETE));
}

}  // namespace
}  // namespace zandrel
