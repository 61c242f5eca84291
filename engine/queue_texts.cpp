#include "queue_texts.h"

#include <algorithm>

#include "verdict_texts.h"

namespace zandrel {

std::string StopQuestionText(const std::string& source, int fileNumber, int fileCount) {
  std::string text = "Stop converting " + Quoted(source) + "?";
  if (fileCount > 1) {
    text += "\nThis is file " + std::to_string(fileNumber) + " of " + std::to_string(fileCount) +
            ": stop this file only, or all files?";
  }
  return text;
}

// Passes an empty list too, as all_of does.
bool NoneFailed(const std::vector<JobOutcome>& outcomes) {
  return std::all_of(outcomes.begin(), outcomes.end(), [](const JobOutcome& outcome) {
    return outcome.succeeded || outcome.stopped;
  });
}

std::string QueueSummaryText(const std::vector<JobOutcome>& outcomes) {
  // A partial output is kept, but it is not a converted file: it is counted apart.
  const auto converted = std::count_if(
      outcomes.begin(), outcomes.end(),
      [](const JobOutcome& outcome) { return outcome.succeeded && !outcome.partial; });
  const auto partial = std::count_if(outcomes.begin(), outcomes.end(),
                                     [](const JobOutcome& outcome) { return outcome.partial; });
  std::string text =
      std::to_string(converted) + " of " + std::to_string(outcomes.size()) + " files converted";
  if (partial > 0) text += ", " + std::to_string(partial) + " partial";
  text += ".";
  // Each file that failed, and each converted one with a note, on a line of its own.
  std::string lines;
  for (const JobOutcome& outcome : outcomes) {
    if (outcome.succeeded && outcome.note.empty()) continue;
    const std::string& why = outcome.succeeded ? outcome.note : outcome.reason;
    lines += "\n" + Quoted(outcome.source) + ": " + (why.empty() ? "Can't codec." : why);
  }
  if (!lines.empty()) text += "\n" + lines;
  return text;
}

}  // namespace zandrel
