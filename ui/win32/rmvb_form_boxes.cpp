// The main window's message boxes: errors, notes, questions and verdicts. Long names in them are
// broken into lines, so that a box never stretches across the screen.
#include <algorithm>

#include "error_report.h"
#include "long_runs.h"
#include "message_dialog.h"
#include "queue_texts.h"
#include "rmvb_form.h"
#include "rmvb_form_ids.h"
#include "show_in_folder.h"
#include "verdict_texts.h"
#include "wide_text.h"

namespace zandrel {
namespace {

const wchar_t* const kApplicationTitle = L"Zandrel";
// A summary longer than this keeps its list of failed files behind Details.
constexpr std::size_t kSummaryLinesShown = 16;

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

int TRMVBForm::AskWhichToStop(const std::string& question) {
  MessageDialog box;
  box.caption = kApplicationTitle;
  box.icon = DialogIcon::kQuestion;
  box.text = BoxText(question);
  box.buttons = {{IDC_STOP_FILE_BUTTON, WideFromUtf8(kStopThisFileAnswer)},
                 {IDC_STOP_ALL_BUTTON, WideFromUtf8(kStopAllFilesAnswer)},
                 {IDCANCEL, L"Cancel"}};
  box.defaultId = IDCANCEL;
  return ShowMessageDialog(hwnd_, box);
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

// How many converted and why the others did not; the folder of the converted files beside OK.
void TRMVBForm::ShowQueueSummary(const std::vector<JobOutcome>& outcomes) {
  const bool allConverted = AllConverted(outcomes);
  MessageDialog box;
  box.caption = WideFromUtf8(allConverted ? kInformationCaption : kErrorCaption);
  box.icon = allConverted ? DialogIcon::kInformation : DialogIcon::kError;
  box.text = BoxText(QueueSummaryText(outcomes));
  if (static_cast<std::size_t>(std::count(box.text.begin(), box.text.end(), L'\n')) >=
      kSummaryLinesShown) {
    const std::size_t firstLineEnd = box.text.find(L'\n');
    box.details = box.text.substr(firstLineEnd + 1);
    box.text.resize(firstLineEnd);
  }
  const auto converted = std::find_if(outcomes.begin(), outcomes.end(),
                                      [](const JobOutcome& outcome) { return outcome.succeeded; });
  if (converted != outcomes.end()) {
    box.buttons.push_back({IDC_OPEN_FOLDER_BUTTON, L"Open &Folder"});
  }
  box.buttons.push_back({IDOK, L"OK"});
  box.cancelId = IDOK;
  if (ShowMessageDialog(hwnd_, box) == IDC_OPEN_FOLDER_BUTTON) {
    ShowInFolder(hwnd_, WideFromUtf8(converted->output));
  }
}

}  // namespace zandrel
