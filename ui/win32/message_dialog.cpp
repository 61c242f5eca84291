/*
 * Builds a modal dialog in code from an empty template and reports which button closed it.
 * ShowMessageDialog keeps a ShownDialog on its stack and passes its address to the dialog
 * procedure, which stores it with the window at WM_INITDIALOG and hands later messages to it. Init
 * creates the controls, measures their texts in the message font and works out a folded and an
 * unfolded height; ToggleDetails then only switches between the two. Controls are found again by
 * id, so the ids of the caller's buttons share one number space with the dialog's own.
 */
#include "message_dialog.h"

#include <algorithm>

#include "rmvb_form_ids.h"

namespace zandrel {
namespace {

// Sizes in pixels at 96 pixels per inch, scaled to the screen.
constexpr int kDesignPixelsPerInch = 96;
constexpr int kMargin = 12;
constexpr int kIconGap = 12;
// The text wraps at this width, but the dialog takes the measured width, so a short text gives a
// narrower dialog. One word wider than this widens the measured area instead of being cut.
constexpr int kTextWidthMax = 420;
constexpr int kButtonHeight = 25;
constexpr int kButtonWidthMin = 75;
constexpr int kButtonPadding = 12;
constexpr int kButtonGap = 8;
// Counts only when there are details: at 96 pixels per inch the client area is then at least 480 +
// 2 * 12 = 504 pixels wide, folded or not.
constexpr int kDetailsWidthMin = 480;
constexpr int kDetailsHeight = 220;

const wchar_t* const kFoldedDetails = L"&Details >>";
const wchar_t* const kUnfoldedDetails = L"&Details <<";

// An empty dialog: the controls are made and placed when it opens, sized to the texts.
struct alignas(DWORD) EmptyDialogTemplate {
  // No controls and no size, and no WS_VISIBLE: the system shows a modal dialog after
  // WM_INITDIALOG, when Init has sized and centred it. Without DS_SETFONT no font data is
  // expected, so the three zero words below, for no menu, the standard class and no title,
  // complete the template.
  DLGTEMPLATE header{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 0, 0, 0, 0};
  WORD menu = 0;
  WORD windowClass = 0;
  WORD title = 0;
};

// The resource name of the system's icon. With nullptr Init makes no icon control and the text
// starts at the margin.
const wchar_t* SystemIcon(DialogIcon icon) {
  switch (icon) {
    case DialogIcon::kError:
      return IDI_ERROR;
    case DialogIcon::kInformation:
      return IDI_INFORMATION;
    case DialogIcon::kQuestion:
      return IDI_QUESTION;
    case DialogIcon::kNone:
      break;
  }
  return nullptr;
}

UINT Sound(DialogIcon icon) {
  switch (icon) {
    case DialogIcon::kError:
      return MB_ICONERROR;
    case DialogIcon::kInformation:
      return MB_ICONINFORMATION;
    case DialogIcon::kQuestion:
      return MB_ICONQUESTION;
    case DialogIcon::kNone:
      break;
  }
  return MB_OK;
}

// An edit box takes its lines ended by CR LF.
std::wstring WithCrLf(const std::wstring& text) {
  std::wstring result;
  for (const wchar_t c : text) {
    // Adds only the CR that is missing, so "a\nb\r\nc" becomes "a\r\nb\r\nc". The test for empty
    // comes first because a leading line feed has no character before it.
    if (c == L'\n' && (result.empty() || result.back() != L'\r')) result.push_back(L'\r');
    result.push_back(c);
  }
  return result;
}

// The dialog on screen: its controls, fonts and whether the details show.
class ShownDialog {
 public:
  // Keeps a reference, not a copy: the content must outlive this object. The modal call sees to
  // that, since it returns only after the dialog has closed.
  explicit ShownDialog(const MessageDialog& content) : content_(content) {}
  // A control does not own the font it gets by WM_SETFONT, so the fonts go here, after the modal
  // call has destroyed the controls that use them.
  ~ShownDialog() {
    if (font_ != nullptr) DeleteObject(font_);
    if (fixedFont_ != nullptr) DeleteObject(fixedFont_);
  }
  ShownDialog(const ShownDialog&) = delete;
  ShownDialog& operator=(const ShownDialog&) = delete;

  static INT_PTR CALLBACK Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  void Init(HWND dialog);
  HWND AddControl(const wchar_t* className, const std::wstring& text, DWORD style, int id,
                  DWORD extendedStyle = 0);
  // Rounds to the nearest pixel: 25 at 120 pixels per inch gives 31. Right only once Init has read
  // the screen's resolution.
  int Scaled(int pixels) const { return MulDiv(pixels, pixelsPerInch_, kDesignPixelsPerInch); }
  SIZE TextSize(const std::wstring& text, UINT format, int width) const;
  void Place(int id, int x, int y, int width, int height) const;
  void SizeClientArea(int height) const;
  void CenterOnOwner() const;
  void ToggleDetails();
  bool Command(int id);
  HBRUSH EditBackground(HWND control, HDC dc) const;

  const MessageDialog& content_;
  HWND dialog_ = nullptr;
  HFONT font_ = nullptr;
  HFONT fixedFont_ = nullptr;
  int pixelsPerInch_ = kDesignPixelsPerInch;
  int clientWidth_ = 0;
  // Both heights are of the client area, without caption and frame; Init sets them once. The
  // unfolded one stays 0 when there are no details.
  int foldedHeight_ = 0;
  int unfoldedHeight_ = 0;
  bool unfolded_ = false;
};

INT_PTR CALLBACK ShownDialog::Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    reinterpret_cast<ShownDialog*>(lParam)->Init(dialog);
    return FALSE;  // the focus is set
  }
  // Messages sent before WM_INITDIALOG find no pointer yet and get the default handling.
  auto* shown = reinterpret_cast<ShownDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
  if (shown == nullptr) return FALSE;
  switch (message) {
    case WM_COMMAND:
      return shown->Command(LOWORD(wParam)) ? TRUE : FALSE;
    case WM_CTLCOLORSTATIC:
      // For this message the brush itself is the return value, not TRUE with a separate result;
      // nullptr equals FALSE and leaves the default colours. A read-only edit box asks by
      // WM_CTLCOLORSTATIC, not WM_CTLCOLOREDIT.
      return reinterpret_cast<INT_PTR>(
          shown->EditBackground(reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam)));
    default:
      return FALSE;
  }
}

// The order matters: the window handle, the resolution and the fonts come first because
// AddControl, Scaled and TextSize depend on them. Then the controls are made and measured, and
// only when the widths are known can the buttons be placed from the right.
void ShownDialog::Init(HWND dialog) {
  dialog_ = dialog;
  if (content_.openWindow != nullptr) *content_.openWindow = dialog;
  SetWindowTextW(dialog_, content_.caption.c_str());
  HDC screen = GetDC(dialog_);
  pixelsPerInch_ = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(dialog_, screen);
  // The font of the system's message boxes.
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  font_ = CreateFontIndirectW(&metrics.lfMessageFont);
  LOGFONTW fixed = metrics.lfMessageFont;
  fixed.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
  lstrcpynW(fixed.lfFaceName, L"Courier New", LF_FACESIZE);
  fixedFont_ = CreateFontIndirectW(&fixed);

  const int margin = Scaled(kMargin);
  int textLeft = margin;
  int contentHeight = 0;
  if (const wchar_t* icon = SystemIcon(content_.icon)) {
    // The system gives this size in screen pixels, so it does not go through Scaled.
    const int iconSize = GetSystemMetrics(SM_CXICON);
    HWND iconControl = AddControl(L"STATIC", L"", SS_ICON, IDC_MESSAGE_ICON);
    SendMessageW(iconControl, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconW(nullptr, icon)), 0);
    Place(IDC_MESSAGE_ICON, margin, margin, iconSize, iconSize);
    textLeft += iconSize + Scaled(kIconGap);
    contentHeight = iconSize;
  }
  // These flags match how the static control draws: wrapped, with tabs expanded and "&" shown as
  // itself. A different format here would measure an area that does not fit the drawn text.
  const UINT textFormat = DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX;
  AddControl(L"STATIC", content_.text, SS_LEFT | SS_NOPREFIX, IDC_MESSAGE_TEXT);
  const SIZE text = TextSize(content_.text, textFormat, Scaled(kTextWidthMax));
  // A short text stands level with the middle of the icon.
  const int textTop = margin + std::max(0, (contentHeight - static_cast<int>(text.cy)) / 2);
  // With a 32 pixel icon and a text 16 pixels high at 96 pixels per inch the text starts at 12 +
  // (32 - 16) / 2 = 20; a text taller than the icon starts at the margin.
  Place(IDC_MESSAGE_TEXT, textLeft, textTop, text.cx, text.cy);
  contentHeight = std::max(contentHeight, static_cast<int>(text.cy));

  // The buttons in a row at the right, the Details button alone at the left.
  std::vector<std::pair<int, int>> widths;  // id, width
  int rowWidth = 0;
  // Tab visits controls in the order they are made, so the buttons follow the list, then come the
  // Details button and its edit box.
  for (const DialogButton& button : content_.buttons) {
    const DWORD style = WS_TABSTOP | (button.id == content_.defaultId ? BS_DEFPUSHBUTTON : 0);
    AddControl(L"BUTTON", button.text, style, button.id);
    const int width =
        std::max<int>(Scaled(kButtonWidthMin),
                      TextSize(button.text, DT_SINGLELINE, 0).cx + 2 * Scaled(kButtonPadding));
    widths.emplace_back(button.id, width);
    // A gap counts only between buttons: two of 75 pixels take 75 + 8 + 75 = 158.
    rowWidth += width + (rowWidth > 0 ? Scaled(kButtonGap) : 0);
  }
  int detailsButtonWidth = 0;
  if (!content_.details.empty()) {
    AddControl(L"BUTTON", kFoldedDetails, WS_TABSTOP, IDC_DETAILS_BUTTON);
    detailsButtonWidth =
        std::max<int>(Scaled(kButtonWidthMin),
                      TextSize(kUnfoldedDetails, DT_SINGLELINE, 0).cx + 2 * Scaled(kButtonPadding));
    // Two gaps keep the Details button apart from the row at the right.
    rowWidth += detailsButtonWidth + 2 * Scaled(kButtonGap);
    HWND edit = AddControl(L"EDIT", WithCrLf(content_.details),
                           ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | ES_AUTOHSCROLL |
                               WS_VSCROLL | WS_HSCROLL | WS_TABSTOP,
                           IDC_DETAILS_EDIT, WS_EX_CLIENTEDGE);
    // Replaces the message font that AddControl has set. The box must also be hidden, because
    // AddControl makes its controls visible.
    SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(fixedFont_), FALSE);
    ShowWindow(edit, SW_HIDE);
  }

  // The wider of the text column and the button row decides. At 96 pixels per inch, a 32 pixel
  // icon, a text of 200 and one button of 75 give max(56 + 200, 75 + 12) + 12 = 268.
  clientWidth_ = std::max(textLeft + static_cast<int>(text.cx), rowWidth + margin) + margin;
  if (!content_.details.empty()) {
    clientWidth_ = std::max(clientWidth_, Scaled(kDetailsWidthMin) + 2 * margin);
  }
  const int buttonHeight = Scaled(kButtonHeight);
  const int buttonTop = margin + contentHeight + margin;
  int right = clientWidth_ - margin;
  // Goes from the last button to the first, leftwards from the right margin, so the row reads in
  // list order. Two buttons of 75 in a client width of 268 land at 181 and 98.
  for (auto it = widths.rbegin(); it != widths.rend(); ++it) {
    Place(it->first, right - it->second, buttonTop, it->second, buttonHeight);
    right -= it->second + Scaled(kButtonGap);
  }
  foldedHeight_ = buttonTop + buttonHeight + margin;
  if (!content_.details.empty()) {
    Place(IDC_DETAILS_BUTTON, margin, buttonTop, detailsButtonWidth, buttonHeight);
    // The edit box starts right below the folded client area, so unfolding only has to make the
    // window taller and no control moves.
    Place(IDC_DETAILS_EDIT, margin, foldedHeight_, clientWidth_ - 2 * margin,
          Scaled(kDetailsHeight));
    unfoldedHeight_ = foldedHeight_ + Scaled(kDetailsHeight) + margin;
  }
  // The size comes first, as centring reads the window's frame.
  SizeClientArea(foldedHeight_);
  CenterOnOwner();

  SendMessageW(dialog_, DM_SETDEFID, static_cast<WPARAM>(content_.defaultId), 0);
  // When no button has the default id the focus is left alone. Procedure returns FALSE so that the
  // system does not move it to the first control.
  if (HWND focus = GetDlgItem(dialog_, content_.defaultId)) SetFocus(focus);
  MessageBeep(Sound(content_.icon));
}

// Makes a visible child of no size; Place gives it its area later. For a child window the menu
// argument carries the control's id.
HWND ShownDialog::AddControl(const wchar_t* className, const std::wstring& text, DWORD style,
                             int id, DWORD extendedStyle) {
  HWND control = CreateWindowExW(
      extendedStyle, className, text.c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, dialog_,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  return control;
}

// Measures without drawing. The font has to be selected by hand, since a fresh device context does
// not know the dialog's font. For a single line the width may be 0: the rectangle grows to the
// text.
SIZE ShownDialog::TextSize(const std::wstring& text, UINT format, int width) const {
  HDC dc = GetDC(dialog_);
  HGDIOBJ previous = SelectObject(dc, font_);
  RECT rect{0, 0, width, 0};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, format | DT_CALCRECT);
  SelectObject(dc, previous);
  ReleaseDC(dialog_, dc);
  return {rect.right - rect.left, rect.bottom - rect.top};
}

void ShownDialog::Place(int id, int x, int y, int width, int height) const {
  SetWindowPos(GetDlgItem(dialog_, id), nullptr, x, y, width, height,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

// Adds the caption and frame that the window's styles call for to the wanted client area. The top
// left corner stays, so the dialog unfolds downwards.
void ShownDialog::SizeClientArea(int height) const {
  RECT frame{0, 0, clientWidth_, height};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(dialog_, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrW(dialog_, GWL_EXSTYLE)));
  SetWindowPos(dialog_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Over the middle of the owner, within the work area of the owner's screen.
void ShownDialog::CenterOnOwner() const {
  RECT frame{};
  GetWindowRect(dialog_, &frame);
  const HWND owner = GetWindow(dialog_, GW_OWNER);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(owner != nullptr ? owner : dialog_, MONITOR_DEFAULTTOPRIMARY),
                  &monitor);
  RECT around = monitor.rcWork;
  // A hidden or minimised owner gives no useful place, so the dialog then goes to the middle of
  // the work area.
  if (owner != nullptr && IsWindowVisible(owner) && !IsIconic(owner)) GetWindowRect(owner, &around);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  const RECT& work = monitor.rcWork;
  // The inner maximum keeps the upper bound from falling below the lower one, which std::clamp
  // requires, when the dialog is wider than the work area; it then starts at the left edge. On a
  // work area from 0 to 1920, a dialog 504 wide over an owner from 1800 to 2000 would start at
  // 1648 and is held at 1416.
  const int x = std::clamp<int>(around.left + (around.right - around.left - width) / 2, work.left,
                                std::max<int>(work.left, work.right - width));
  const int y = std::clamp<int>(around.top + (around.bottom - around.top - height) / 2, work.top,
                                std::max<int>(work.top, work.bottom - height));
  SetWindowPos(dialog_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ShownDialog::ToggleDetails() {
  unfolded_ = !unfolded_;
  HWND edit = GetDlgItem(dialog_, IDC_DETAILS_EDIT);
  SetDlgItemTextW(dialog_, IDC_DETAILS_BUTTON, unfolded_ ? kUnfoldedDetails : kFoldedDetails);
  SizeClientArea(unfolded_ ? unfoldedHeight_ : foldedHeight_);
  ShowWindow(edit, unfolded_ ? SW_SHOW : SW_HIDE);
  if (unfolded_) {
    // The last lines tell most: show them.
    const auto end = static_cast<WPARAM>(GetWindowTextLengthW(edit));
    // An empty selection at the end puts the caret there, which the next message scrolls into
    // view.
    SendMessageW(edit, EM_SETSEL, end, static_cast<LPARAM>(end));
    SendMessageW(edit, EM_SCROLLCARET, 0, 0);
  }
}

// True when the id was handled. Escape and the close box arrive as IDCANCEL; a button with that id
// in the list is matched first, and only without one does cancelId become the answer.
bool ShownDialog::Command(int id) {
  if (id == IDC_DETAILS_BUTTON && !content_.details.empty()) {
    ToggleDetails();
    return true;
  }
  const bool isButton = std::any_of(content_.buttons.begin(), content_.buttons.end(),
                                    [id](const DialogButton& button) { return button.id == id; });
  if (isButton) {
    EndDialog(dialog_, id);
  } else if (id == IDCANCEL) {
    EndDialog(dialog_, content_.cancelId);
  } else {
    return false;
  }
  return true;
}

// The details read as a document: on the window colour, not greyed like other read-only text.
HBRUSH ShownDialog::EditBackground(HWND control, HDC dc) const {
  if (GetDlgCtrlID(control) != IDC_DETAILS_EDIT) return nullptr;
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  // A system brush, which belongs to the system and must not be deleted.
  return GetSysColorBrush(COLOR_WINDOW);
}

}  // namespace

int ShowMessageDialog(HWND owner, const MessageDialog& dialog) {
  EmptyDialogTemplate empty;
  ShownDialog shown(dialog);
  const INT_PTR answer =
      DialogBoxIndirectParamW(GetModuleHandleW(nullptr), &empty.header, owner,
                              ShownDialog::Procedure, reinterpret_cast<LPARAM>(&shown));
  // The window is gone by now, so the caller's handle is cleared before it can be used again.
  if (dialog.openWindow != nullptr) *dialog.openWindow = nullptr;
  return static_cast<int>(answer);
}

}  // namespace zandrel
