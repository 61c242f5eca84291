// The main window's message boxes: errors, notes, questions and verdicts. Long names in them are
// broken into lines, so that a box never stretches across the screen.
#include "error_report.h"
#include "long_runs.h"
#include "message_dialog.h"
#include "rmvb_form.h"
#include "rmvb_form_ids.h"
#include "show_in_folder.h"
#include "verdict_texts.h"
#include "wide_text.h"

namespace zandrel {
namespace {

const wchar_t* const kApplicationTitle = L"Zandrel";

std::wstring BoxText(const std::string& text) { return BreakLongRuns(WideFromUtf8(text)); }

std::wstring Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return WideFromUtf8(text);
}

}  // namespace

void TRMVBForm::ShowUnhandledError(const std::string& message) {
  ::MessageBoxW(hwnd_, BoxText(UnhandledErrorText(message)).c_str(), kApplicationTitle,
                MB_OK | MB_ICONERROR);
}

void TRMVBForm::MessageBox(const std::string& text, const std::string& caption, MessageIcon icon) {
  const UINT iconFlag = icon == MessageIcon::kError ? MB_ICONERROR : MB_ICONINFORMATION;
  ::MessageBoxW(hwnd_, BoxText(text).c_str(), WideFromUtf8(caption).c_str(), MB_OK | iconFlag);
}

void TRMVBForm::ShowMessage(const std::string& text) {
  ::MessageBoxW(hwnd_, BoxText(text).c_str(), kApplicationTitle, MB_OK);
}

bool TRMVBForm::AskYesNo(const std::string& question) {
  return ::MessageBoxW(hwnd_, BoxText(question).c_str(), kApplicationTitle,
                       MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// The classic box with more beside OK: after a success the output's folder, after a failure the
// tools' last lines behind Details.
void TRMVBForm::ShowVerdict(const JobOutcome& outcome) {
  MessageDialog box;
  box.caption = WideFromUtf8(outcome.succeeded ? kInformationCaption : kErrorCaption);
  box.icon = outcome.succeeded ? DialogIcon::kInformation : DialogIcon::kError;
  box.text = BoxText(VerdictText(outcome));
  if (outcome.succeeded) box.buttons.push_back({IDC_OPEN_FOLDER_BUTTON, L"Open &Folder"});
  box.buttons.push_back({IDOK, L"OK"});
  box.cancelId = IDOK;
  if (!outcome.succeeded) box.details = Lines(outcome.toolOutputTail);
  if (ShowMessageDialog(hwnd_, box) == IDC_OPEN_FOLDER_BUTTON) {
    ShowInFolder(hwnd_, WideFromUtf8(outcome.output));
  }
}

}  // namespace zandrel
