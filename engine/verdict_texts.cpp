#include "verdict_texts.h"

#include "converter_window.h"

namespace zandrel {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string VerdictText(const JobOutcome& outcome) {
  if (outcome.succeeded) return "Success saving as " + Quoted(outcome.output) + ".";
  std::string text = "Can't codec " + Quoted(outcome.source) + ".";
  if (!outcome.reason.empty()) text += "\n" + outcome.reason;
  return text;
}

void ConverterWindow::ShowVerdict(const JobOutcome& outcome) {
  MessageBox(VerdictText(outcome), outcome.succeeded ? kInformationCaption : kErrorCaption,
             outcome.succeeded ? MessageIcon::kInformation : MessageIcon::kError);
}

}  // namespace zandrel
