/*
 * Builds the message for a finished job, naming the output on success and the source on failure.
 */
#include "verdict_texts.h"

namespace zandrel {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string VerdictText(const JobOutcome& outcome) {
  if (outcome.succeeded) {
    std::string text = "Success saving as " + Quoted(outcome.output) + ".";
    // Without a note no line break is added either.
    if (!outcome.note.empty()) text += "\n" + outcome.note;
    return text;
  }
  std::string text = "Can't codec " + Quoted(outcome.source) + ".";
  if (!outcome.reason.empty()) text += "\n" + outcome.reason;
  return text;
}

}  // namespace zandrel
