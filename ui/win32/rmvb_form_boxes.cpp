// The main window's message boxes: errors, notes, questions and verdicts. Long names in them are
// broken into lines, so that a box never stretches across the screen.
#include <algorithm>
#include <utility>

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

// Widened first, since the breaking works on the wide text that the boxes take.
std::wstring BoxText(const std::string& text) { return BreakLongRuns(WideFromUtf8(text)); }

// Ends each line, the last one too, with a newline: "a" and "b" give "a\nb\n", and no lines give
// an empty text.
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

void TRMVBForm::ProblemFound(const RequestProblem& problem) {
  // Only kPlain gets the program's title and no icon; every other kind falls through to the error
  // box below.
  if (problem.kind == ProblemKind::kPlain) {
    ::MessageBoxW(hwnd_, BoxText(problem.text).c_str(), kApplicationTitle, MB_OK);
    return;
  }
  ::MessageBoxW(hwnd_, BoxText(problem.text).c_str(), WideFromUtf8(kErrorCaption).c_str(),
                MB_OK | MB_ICONERROR);
}

void TRMVBForm::ShowPathToCopy(const char* what, const std::string& path) {
  ::MessageBoxW(hwnd_, BoxText(std::string(what) + "\n" + path).c_str(), kApplicationTitle,
                MB_OK | MB_ICONINFORMATION);
}

// With several files: this file, all files or neither; otherwise Yes or No.
StopAnswer TRMVBForm::Ask(const StopQuestion& question) {
  MessageDialog box;
  box.caption = kApplicationTitle;
  box.icon = DialogIcon::kQuestion;
  box.text = BoxText(question.text);
  // Cancel is the default among the three buttons and ends as kNone, while the two-button box
  // defaults to Yes, which stops the file.
  if (question.offersAllFiles) {
    box.buttons = {{IDC_STOP_FILE_BUTTON, WideFromUtf8(kStopThisFileAnswer)},
                   {IDC_STOP_ALL_BUTTON, WideFromUtf8(kStopAllFilesAnswer)},
                   {IDCANCEL, L"Cancel"}};
    box.defaultId = IDCANCEL;
  } else {
    box.buttons = {{IDYES, L"&Yes"}, {IDNO, L"&No"}};
    box.defaultId = IDYES;
    // This box has no IDCANCEL button, so dismissing it has to count as No.
    box.cancelId = IDNO;
  }
  // QuestionOutdated finds the box through this field while Ask is still waiting inside
  // ShowMessageDialog.
  box.openWindow = &question_;
  switch (ShowMessageDialog(hwnd_, box)) {
    // Yes is offered only when the question does not cover all files, so it means the same as
    // stopping this file. No, Cancel and any other result reach the default and stop nothing.
    case IDYES:
    case IDC_STOP_FILE_BUTTON:
      return StopAnswer::kThisFile;
    case IDC_STOP_ALL_BUTTON:
      return StopAnswer::kAllFiles;
    default:
      return StopAnswer::kNone;
  }
}

void TRMVBForm::QuestionOutdated() {
  if (question_ == nullptr) return;
  // As Escape answers it; the box goes before anything else shows.
  const HWND question = std::exchange(question_, nullptr);
  // The field is already null here, so a second call made while the box handles these messages
  // returns at the check above.
  ShowWindow(question, SW_HIDE);
  // Sent, not posted: the box has handled the command before this returns. Ask then gives kNone.
  SendMessageW(question, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

void TRMVBForm::VerdictGiven(const JobOutcome& outcome) {
  MessageDialog box;
  box.caption = WideFromUtf8(outcome.succeeded ? kInformationCaption : kErrorCaption);
  box.icon = outcome.succeeded ? DialogIcon::kInformation : DialogIcon::kError;
  box.text = BoxText(VerdictText(outcome));
  // Pushed before OK, and only after a success, when there is an output to show.
  if (outcome.succeeded) box.buttons.push_back({IDC_OPEN_FOLDER_BUTTON, L"Open &Folder"});
  box.buttons.push_back({IDOK, L"OK"});
  // Dismissing the box counts as OK, so the folder opens only by its own button.
  box.cancelId = IDOK;
  if (!outcome.succeeded) box.details = Lines(outcome.toolOutputTail);
  if (ShowMessageDialog(hwnd_, box) == IDC_OPEN_FOLDER_BUTTON) OpenFolderOf(outcome.output);
}

void TRMVBForm::QueueFinished(const std::vector<JobOutcome>& outcomes) {
  const bool noneFailed = NoneFailed(outcomes);
  MessageDialog box;
  box.caption = WideFromUtf8(noneFailed ? kInformationCaption : kErrorCaption);
  box.icon = noneFailed ? DialogIcon::kInformation : DialogIcon::kError;
  box.text = BoxText(QueueSummaryText(outcomes));
  // Counted on the text as BoxText returns it. With 15 newlines the summary stays whole; with 16
  // the list moves to the details.
  if (static_cast<std::size_t>(std::count(box.text.begin(), box.text.end(), L'\n')) >=
      kSummaryLinesShown) {
    // The count above proves that a newline exists, so the search cannot fail. The rest is copied
    // before the text is cut: "A\nB\nC" leaves "A" in the box and "B\nC" in the details.
    const std::size_t firstLineEnd = box.text.find(L'\n');
    box.details = box.text.substr(firstLineEnd + 1);
    box.text.resize(firstLineEnd);
  }
  // The first success in the order of the outcomes decides which folder the button opens.
  const auto converted = std::find_if(outcomes.begin(), outcomes.end(),
                                      [](const JobOutcome& outcome) { return outcome.succeeded; });
  if (converted != outcomes.end()) {
    box.buttons.push_back({IDC_OPEN_FOLDER_BUTTON, L"Open &Folder"});
  }
  box.buttons.push_back({IDOK, L"OK"});
  box.cancelId = IDOK;
  // The button exists only when a success was found, so the iterator is not the end when it is
  // read here.
  if (ShowMessageDialog(hwnd_, box) == IDC_OPEN_FOLDER_BUTTON) OpenFolderOf(converted->output);
}

void TRMVBForm::OpenFolderOf(const std::string& file) {
  if (ShowInFolder(hwnd_, WideFromUtf8(file))) return;
  // Reached only when the file manager could not be opened. The last separator is cut off with the
  // name, so "D:\out\a.rmvb" is shown as "D:\out"; a name without a separator is shown whole.
  const std::size_t end = file.find_last_of("\\/:");
  ShowPathToCopy(kNoFileManagerText, end == std::string::npos ? file : file.substr(0, end));
}

}  // namespace zandrel
