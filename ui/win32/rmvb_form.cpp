/*
 * Runs the main window as a modeless dialog and joins it to the job queue. Run pumps the messages,
 * DialogProc finds the form stored in the window, and HandleMessage hands them to the handlers.
 * Clicks and timer ticks turn into calls on the queue, whose reports come back through the
 * observer methods that switch the looks, the caption and the bar. The handle hwnd_ is set before
 * InitDialog and cleared after the window's last message, so code that may run later tests it
 * first. The flag busy_looks_ is shared by the cursor and the edit colours.
 */
#include "rmvb_form.h"

#include <commctrl.h>
#include <shellapi.h>

#include <array>
#include <exception>
#include <optional>
#include <span>

#include "caption_fitting.h"
#include "rmvb_form_ids.h"
#include "stored_layout.h"
#include "wide_text.h"

namespace zandrel {
namespace {

constexpr UINT_PTR kTimerId = 1;
constexpr UINT kTimerIntervalMs = 100;
// Has to agree with the ids from IDC_FORMAT_FIRST to IDC_FORMAT_LAST, which are walked as
// consecutive numbers: index 3 is the button IDC_FORMAT_FIRST + 3.
constexpr int kFormatCount = 12;
constexpr int kWebFontPoints = 8;
// A console control event, relayed to the window's thread.
constexpr UINT kForcedCloseMessage = WM_APP + 1;
// The system draws a group box's caption a little way in from the frame at either side (pixels at
// 96 pixels per inch).
constexpr int kCaptionInset = 10;

// The controls that the busy looks disable, in the order they are switched. The Exit button
// stays enabled and reads Stop.
constexpr std::array<int, 6> kLockedControls = {IDC_OPEN_BUTTON,   IDC_BROWSE_BUTTON,
                                                IDC_ENCODE_BUTTON, IDC_FORMAT_RADIO_GROUP,
                                                IDC_SOURCE_EDIT,   IDC_OUTPUT_EDIT};

// Gives nothing when the resource cannot be found or loaded. The bytes belong to the loaded
// module, so there is nothing to free.
std::optional<StoredLayout> LoadStoredLayout(HINSTANCE instance, int dialogId) {
  HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(dialogId), RT_DIALOG);
  HGLOBAL loaded = found != nullptr ? LoadResource(instance, found) : nullptr;
  if (loaded == nullptr) return std::nullopt;
  const auto* bytes = static_cast<const std::byte*>(LockResource(loaded));
  return ReadStoredLayout(std::span(bytes, SizeofResource(instance, found)));
}

int ScreenPixelsPerInch(HWND window) {
  HDC dc = GetDC(window);
  const int pixelsPerInch = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(window, dc);
  return pixelsPerInch;
}

// New windows go to the middle of the screen's work area.
void CenterOnWorkArea(HWND window) {
  RECT work{};
  RECT frame{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  GetWindowRect(window, &frame);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  // With a work area from 0 to 1920 and a frame 600 wide, the left edge lands at 0 + (1920 - 600)
  // / 2 = 660. The area's own left and top count too, as a taskbar there moves its origin.
  SetWindowPos(window, nullptr, work.left + (work.right - work.left - width) / 2,
               work.top + (work.bottom - work.top - height) / 2, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void SetIcons(HWND window, HINSTANCE instance) {
  for (const auto [which, metricX, metricY] :
       {std::array<int, 3>{ICON_BIG, SM_CXICON, SM_CYICON},
        std::array<int, 3>{ICON_SMALL, SM_CXSMICON, SM_CYSMICON}}) {
    // LR_SHARED leaves the icon with the system, so it must not be destroyed here.
    HANDLE icon = LoadImageW(instance, MAKEINTRESOURCEW(IDI_MAIN_ICON), IMAGE_ICON,
                             GetSystemMetrics(metricX), GetSystemMetrics(metricY), LR_SHARED);
    SendMessageW(window, WM_SETICON, which, reinterpret_cast<LPARAM>(icon));
  }
}

// A button's caption shows "&" as the mark of its access key; a path's own "&" is doubled.
std::wstring WithLiteralAmpersands(const std::wstring& text) {
  std::wstring result;
  for (const wchar_t c : text) {
    // A folder "R&B" becomes "R&&B", which is drawn as "R&B"; left single, the sign would vanish
    // and mark the B as an access key.
    if (c == L'&') result.push_back(L'&');
    result.push_back(c);
  }
  return result;
}

}  // namespace

TRMVBForm::TRMVBForm() = default;

TRMVBForm::~TRMVBForm() {
  // DestroyWindow sends WM_DESTROY before it returns, so FormDestroy still runs on a whole object.
  // When the window has already gone, hwnd_ is null and this is skipped. The font goes after the
  // label that uses it.
  if (hwnd_ != nullptr) DestroyWindow(hwnd_);
  if (web_font_ != nullptr) DeleteObject(web_font_);
}

bool TRMVBForm::Create(HINSTANCE instance) {
  instance_ = instance;
  // The form travels as the parameter of WM_INITDIALOG, which is handled inside this call: on
  // success InitDialog has already run.
  return CreateDialogParamW(instance, MAKEINTRESOURCEW(IDD_RMVB_FORM), nullptr, DialogProc,
                            reinterpret_cast<LPARAM>(this)) != nullptr;
}

int TRMVBForm::Run() {
  ShowWindow(hwnd_, SW_SHOWNORMAL);
  MSG message{};
  // GetMessageW gives 0 for WM_QUIT and -1 for an error; either ends the loop.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    // IsDialogMessageW supplies Tab, arrow and access keys. Between the window's end and WM_QUIT
    // there is no dialog to ask, so messages are dispatched directly.
    if (hwnd_ == nullptr || !IsDialogMessageW(hwnd_, &message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  return static_cast<int>(message.wParam);
}

INT_PTR CALLBACK TRMVBForm::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* form = reinterpret_cast<TRMVBForm*>(lParam);
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    form->hwnd_ = dialog;
    form->InitDialog();
    return TRUE;
  }
  auto* form = reinterpret_cast<TRMVBForm*>(GetWindowLongPtrW(dialog, DWLP_USER));
  // Some messages, WM_SETFONT among them, come before WM_INITDIALOG has stored the form; they get
  // the default handling.
  if (form == nullptr) return FALSE;
  const INT_PTR handled = form->HandleMessage(message, wParam, lParam);
  // WM_NCDESTROY is the last message a window receives, so the handle stays valid for the handlers
  // until here.
  if (message == WM_NCDESTROY) form->hwnd_ = nullptr;
  return handled;
}

// A dialog procedure's return value only says whether the message was handled; the result proper
// goes through DWLP_MSGRESULT, and TRUE makes the system use it.
INT_PTR TRMVBForm::Answer(LRESULT result) {
  SetWindowLongPtrW(hwnd_, DWLP_MSGRESULT, result);
  return TRUE;
}

INT_PTR TRMVBForm::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      Command(LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_TIMER:
      if (wParam == kTimerId && queue_) Dispatch([this] { queue_->Tick(); });
      return TRUE;
    case WM_CLOSE:
      Dispatch([this] { CloseRequested(); });
      return TRUE;
    case WM_QUERYENDSESSION: {
      // No question here: the session asks again, or ends after all with WM_ENDSESSION.
      bool canClose = true;
      FormCloseQuery(canClose);
      return Answer(canClose ? TRUE : FALSE);
    }
    case WM_ENDSESSION:
      // A wParam of FALSE means that the end of the session was called off, and the window stays.
      if (wParam != FALSE) Dispatch([this] { ForcedClose(); });
      return Answer(0);
    case kForcedCloseMessage:
      Dispatch([this] { ForcedClose(); });
      return TRUE;
    case WM_DROPFILES:
      Dispatch([this, wParam] { DropFiles(reinterpret_cast<HDROP>(wParam)); });
      return TRUE;
    case WM_DESTROY:
      // The child controls still exist during WM_DESTROY, so the clean-up can use them. The quit
      // message then ends Run's loop.
      FormDestroy();
      PostQuitMessage(0);
      return TRUE;
    case WM_SETCURSOR:
      return SetCursorFor(reinterpret_cast<HWND>(wParam), LOWORD(lParam)) ? Answer(TRUE) : FALSE;
    case WM_CTLCOLOREDIT:
    // A disabled edit box asks for its colours with WM_CTLCOLORSTATIC, an enabled one with
    // WM_CTLCOLOREDIT, so both are needed for the two looks. The brush is returned directly, as
    // these messages do not use DWLP_MSGRESULT.
    case WM_CTLCOLORSTATIC: {
      const auto control = reinterpret_cast<HWND>(lParam);
      if (control != Control(IDC_SOURCE_EDIT) && control != Control(IDC_OUTPUT_EDIT)) return FALSE;
      return reinterpret_cast<INT_PTR>(EditBackground(reinterpret_cast<HDC>(wParam)));
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item->CtlID != IDC_LOGO_IMAGE) return FALSE;
      logo_->Draw(item->hDC, item->rcItem);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

void TRMVBForm::InitDialog() {
  if (const std::optional<StoredLayout> layout = LoadStoredLayout(instance_, IDD_RMVB_FORM)) {
    ApplyStoredLayout(hwnd_, *layout, ScreenPixelsPerInch(hwnd_));
  }
  // Comes after the stored layout, because centring reads the frame's size at this moment.
  CenterOnWorkArea(hwnd_);
  SetIcons(hwnd_, instance_);

  // The logo sizes itself to its picture.
  logo_ = std::make_unique<LogoImage>(instance_, IDR_LOGO_PNG);
  const int pixelsPerInch = ScreenPixelsPerInch(hwnd_);
  // The picture's pixels count as pixels at 96 per inch: a width of 200 becomes 300 on a screen of
  // 144.
  SetWindowPos(Control(IDC_LOGO_IMAGE), nullptr, 0, 0, MulDiv(logo_->Size().cx, pixelsPerInch, 96),
               MulDiv(logo_->Size().cy, pixelsPerInch, 96), SWP_NOMOVE | SWP_NOZORDER);

  // A negative height asks for the height of the characters without the internal leading: 8 points
  // at 96 pixels per inch give MulDiv(8, 96, 72) = 11, at 144 they give 16. The lone TRUE is the
  // underline.
  web_font_ = CreateFontW(-MulDiv(kWebFontPoints, pixelsPerInch, 72), 0, 0, 0, FW_NORMAL, FALSE,
                          TRUE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                          DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Tahoma");
  SendMessageW(Control(IDC_WEB_LABEL), WM_SETFONT, reinterpret_cast<WPARAM>(web_font_), FALSE);
  SetWindowTextW(Control(IDC_WEB_LABEL), WideFromUtf8(ZANDREL_WEB_HOST).c_str());
  SizeWebLabelToText();

  SendMessageW(Control(IDC_PROGRESS_BAR), PBM_SETRANGE32, kBarEmpty, kBarFull);
  // A limit of 0 asks for the longest text the control can hold instead of its default limit.
  SendMessageW(Control(IDC_SOURCE_EDIT), EM_SETLIMITTEXT, 0, 0);
  SendMessageW(Control(IDC_OUTPUT_EDIT), EM_SETLIMITTEXT, 0, 0);
  CheckRadioButton(hwnd_, IDC_FORMAT_FIRST, IDC_FORMAT_LAST, IDC_FORMAT_FIRST);
  DragAcceptFiles(hwnd_, TRUE);
  FormCreate();
  LoadChoices();
  // Comes last: from here on a console event can post a forced close, and by then the queue
  // exists.
  console_close_ = std::make_unique<ConsoleCloseRelay>(hwnd_, kForcedCloseMessage);
}

void TRMVBForm::SizeWebLabelToText() {
  const HWND label = Control(IDC_WEB_LABEL);
  const std::wstring text = WideFromUtf8(ZANDREL_WEB_HOST);
  HDC dc = GetDC(label);
  // A new device context holds the system font, so the label's font must be selected or the extent
  // would be that of other letters. Sized this way, the label takes clicks and shows the hand over
  // its text alone.
  HGDIOBJ previous = SelectObject(dc, web_font_);
  SIZE extent{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  SelectObject(dc, previous);
  ReleaseDC(label, dc);
  SetWindowPos(label, nullptr, 0, 0, extent.cx, extent.cy, SWP_NOMOVE | SWP_NOZORDER);
}

void TRMVBForm::Command(int id, int code) {
  // STN_CLICKED and BN_CLICKED have the same value, 0, so it is the id that tells the label from
  // the buttons.
  if (id == IDC_WEB_LABEL && code == STN_CLICKED) return Dispatch([this] { WebLabelClick(); });
  if (code != BN_CLICKED) return;
  // The format is kept as soon as it is picked.
  if (id >= IDC_FORMAT_FIRST && id <= IDC_FORMAT_LAST) return SaveChoices();
  switch (id) {
    case IDC_OPEN_BUTTON:
      return Dispatch([this] { OpenButtonClick(); });
    case IDC_BROWSE_BUTTON:
      return Dispatch([this] { BrowseButtonClick(); });
    case IDC_ENCODE_BUTTON:
      return Dispatch([this] { EncodeButtonClick(); });
    case IDC_CLOSE_BUTTON:
      return Dispatch([this] { CloseButtonClick(); });
    case IDC_PAUSE_BUTTON:
      return Dispatch([this] { PauseButtonClick(); });
    default:
      // Enter and Escape arrive as IDOK and IDCANCEL: no button answers them.
      return;
  }
}

// Stops exceptions before they reach the system's code that called the window procedure, through
// which they must not unwind.
template <typename Handler>
void TRMVBForm::Dispatch(Handler handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    ShowUnhandledError(error.what());
  } catch (...) {
    ShowUnhandledError("Unknown error");
  }
}

void TRMVBForm::FormCreate() {
  FLastFolder.clear();
  // Room for the longest path the system allows, 32767 characters, and its terminator. A failed
  // call returns 0, which leaves the program's path and FAppDir empty.
  std::wstring program(32768, L'\0');
  program.resize(GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size())));
  const std::size_t folderEnd = program.find_last_of(L"\\:");
  // Keeps the delimiter: in "C:\Tools\app.exe" the last one is at index 8, so 9 characters remain,
  // "C:\Tools\".
  FAppDir = Utf8FromWide(program.substr(0, folderEnd == std::wstring::npos ? 0 : folderEnd + 1));
  // Made before the queue, which is given a reference to it and reports through it.
  desktop_signals_ = std::make_unique<DesktopSignals>(hwnd_, static_cast<JobObserver&>(*this));
  queue_ = std::make_unique<JobQueue>(static_cast<JobHost&>(*this), *desktop_signals_, FAppDir);
}

void TRMVBForm::FormDestroy() {
  // The timer stops before the queue closes, and the choices are saved before the relay goes,
  // since the process may be ended from then on.
  KillTimer(hwnd_, kTimerId);
  if (queue_) queue_->Close();
  SaveChoices();
  // The clean-up is done: a console event waiting for it may let the system end the program.
  console_close_.reset();
}

std::string TRMVBForm::ControlText(int id) const {
  const HWND control = Control(id);
  // The extra character is for the terminator, which GetWindowTextW counts in the size but not in
  // its result: "a.rm" needs 5 and returns 4. The resize cuts the text to what was really copied.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  return Utf8FromWide(text);
}

void TRMVBForm::SetControlText(int id, const std::string& text) {
  SetWindowTextW(Control(id), WideFromUtf8(text).c_str());
}

std::string TRMVBForm::SourceText() const { return ControlText(IDC_SOURCE_EDIT); }
void TRMVBForm::SetSourceText(const std::string& text) { SetControlText(IDC_SOURCE_EDIT, text); }
std::string TRMVBForm::OutputText() const { return ControlText(IDC_OUTPUT_EDIT); }
void TRMVBForm::SetOutputText(const std::string& text) { SetControlText(IDC_OUTPUT_EDIT, text); }

int TRMVBForm::SelectedFormatIndex() const {
  for (int index = 0; index < kFormatCount; ++index) {
    if (IsDlgButtonChecked(hwnd_, IDC_FORMAT_FIRST + index) == BST_CHECKED) return index;
  }
  return -1;
}

void TRMVBForm::EncodeButtonClick() {
  SaveChoices();
  const ConversionRequest request =
      RequestFromEdits(SourceText(), OutputText(), SelectedFormatIndex());
  // The boxes are rewritten from the request before it starts, so they show the sources and folder
  // as they were read.
  SetSourceText(SourceBoxText(request));
  SetOutputText(request.outputFolder);
  queue_->Start(request);
}

void TRMVBForm::StateChanged(JobState state) {
  const bool idle = state == JobState::kIdle;
  // Compares with the Convert button's present state, so the looks switch only between idle and
  // busy. Going from running to paused changes nothing here; switching again would empty the bar
  // in mid-job.
  if (idle != (IsWindowEnabled(Control(IDC_ENCODE_BUTTON)) != FALSE)) SetControlsEnabled(idle);
  ShowPaused(state == JobState::kPaused);
}

void TRMVBForm::PauseButtonClick() {
  // The caption is left alone here: ShowPaused sets it when StateChanged reports the new state.
  if (queue_->Paused()) {
    queue_->Resume();
  } else {
    queue_->Pause();
  }
}

void TRMVBForm::ShowPaused(bool paused) {
  SetControlText(IDC_PAUSE_BUTTON, paused ? "&Resume" : "&Pause");
  // The themed bar turns yellow.
  SendMessageW(Control(IDC_PROGRESS_BAR), PBM_SETSTATE, paused ? PBST_PAUSED : PBST_NORMAL, 0);
}

void TRMVBForm::SetControlsEnabled(bool enabled) {
  for (const int id : kLockedControls) {
    EnableWindow(Control(id), enabled);
    // The radio buttons are windows of their own, so disabling the frame around them would leave
    // them usable.
    if (id == IDC_FORMAT_RADIO_GROUP) {
      for (int index = 0; index < kFormatCount; ++index) {
        EnableWindow(Control(IDC_FORMAT_FIRST + index), enabled);
      }
    }
  }
  SetControlText(IDC_CLOSE_BUTTON, enabled ? "&Exit" : "&Stop");
  EnableWindow(Control(IDC_PAUSE_BUTTON), !enabled);
  // Must be set before the cursor and the edit boxes are refreshed below, as SetCursorFor and
  // EditBackground read it.
  busy_looks_ = !enabled;
  ShowProgramCursor();
  ProgressPositionChanged(kBarEmpty);
  if (enabled) SetControlText(IDC_PROGRESS_GROUP_BOX, "Progress");
  for (const int id : {IDC_SOURCE_EDIT, IDC_OUTPUT_EDIT}) {
    // The background colour is asked for again only on a repaint; UpdateWindow makes that happen
    // at once instead of when the message queue runs empty.
    InvalidateRect(Control(id), nullptr, TRUE);
    UpdateWindow(Control(id));
  }
}

// While busy the hourglass stands over every window of the program, the web label's hand
// included, but for the arrow over the Stop and Pause buttons, which work then; otherwise each
// control shows its own cursor.
bool TRMVBForm::SetCursorFor(HWND window, int hitTest) {
  if (busy_looks_ && (window == Control(IDC_CLOSE_BUTTON) || window == Control(IDC_PAUSE_BUTTON))) {
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    return true;
  }
  if (busy_looks_) {
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    return true;
  }
  if (window == Control(IDC_WEB_LABEL) && hitTest == HTCLIENT) {
    SetCursor(LoadCursorW(nullptr, IDC_HAND));
    return true;
  }
  return false;
}

// Shows a change of the program-wide cursor at once, without waiting for the mouse to move.
void TRMVBForm::ShowProgramCursor() {
  POINT point{};
  GetCursorPos(&point);
  const HWND under = WindowFromPoint(point);
  // Leaves the cursor alone over other programs' windows and over windows of other threads.
  if (under == nullptr || GetWindowThreadProcessId(under, nullptr) != GetCurrentThreadId()) return;
  // Repeats what the system does when the mouse moves: a hit test, then WM_SETCURSOR with its
  // result. A control's default handling offers that message to its parent first, which brings it
  // to SetCursorFor.
  const LRESULT hitTest = SendMessageW(under, WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y));
  SendMessageW(under, WM_SETCURSOR, reinterpret_cast<WPARAM>(under),
               MAKELPARAM(hitTest, WM_MOUSEMOVE));
}

HBRUSH TRMVBForm::EditBackground(HDC dc) const {
  const int colour = busy_looks_ ? COLOR_BTNFACE : COLOR_WINDOW;
  // Colours the area behind the letters, while the brush fills the rest, so both must use the same
  // colour. The system owns the brush, and it must not be deleted.
  SetBkColor(dc, GetSysColor(colour));
  return GetSysColorBrush(colour);
}

void TRMVBForm::ProgressCaptionChanged(const std::string& caption) {
  // Fitted before the ampersands are doubled: the added ones are not drawn and would make the
  // caption measure too wide.
  const std::wstring fitted = WideFromUtf8(FitToProgressBox(caption));
  SetWindowTextW(Control(IDC_PROGRESS_GROUP_BOX), WithLiteralAmpersands(fitted).c_str());
}

std::string TRMVBForm::FitToProgressBox(const std::string& caption) const {
  const HWND box = Control(IDC_PROGRESS_GROUP_BOX);
  RECT frame{};
  GetClientRect(box, &frame);
  // A box 300 pixels wide leaves 300 - 2 * 10 = 280 at 96 pixels per inch; at 144 the inset is 15
  // on either side.
  const int width = frame.right - 2 * MulDiv(kCaptionInset, ScreenPixelsPerInch(hwnd_), 96);
  HDC dc = GetDC(box);
  HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0)));
  const std::string fitted = FitCaption(caption, width, [dc](std::string_view text) {
    const std::wstring wide = WideFromUtf8(text);
    SIZE extent{};
    GetTextExtentPoint32W(dc, wide.data(), static_cast<int>(wide.size()), &extent);
    return static_cast<int>(extent.cx);
  });
  SelectObject(dc, previous);
  ReleaseDC(box, dc);
  return fitted;
}

void TRMVBForm::ProgressPositionChanged(int position) {
  SendMessageW(Control(IDC_PROGRESS_BAR), PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

void TRMVBForm::SetTimerEnabled(bool enabled) {
  if (enabled) {
    // Setting a timer whose id is already in use replaces it, so enabling twice still leaves one
    // timer.
    SetTimer(hwnd_, kTimerId, kTimerIntervalMs, nullptr);
  } else {
    KillTimer(hwnd_, kTimerId);
  }
}

void TRMVBForm::ProcessMessages() {
  MSG message{};
  // Handles what is waiting and returns without blocking. Handlers run from here as they do from
  // Run, and one of them may destroy the window, hence the test of hwnd_ below.
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // The outer loop ends the program.
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    if (hwnd_ == nullptr || !IsDialogMessageW(hwnd_, &message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
}

}  // namespace zandrel
