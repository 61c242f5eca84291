/*
 * Writes the course of a batch to a text stream and, if there is one, a JSON line per ended file
 * to a second stream. On a live terminal the running lines form a block at the bottom: Note and
 * Summary erase it before they print, and the next draw puts it back below. linesDrawn_ carries
 * the block's height from a draw to the erase that follows. Failed and partial results are kept as
 * files end, for Summary to list.
 */
#include "console_report.h"

#include <utility>

#include "json_lines.h"
#include "progress_clock.h"
#include "progress_lines.h"
#include "verdict_texts.h"

namespace zandrel {
namespace {

// Often enough to follow, seldom enough not to flicker.
constexpr auto kRedrawInterval = std::chrono::milliseconds(250);
// Of a failed file's tool output: enough to see what went wrong.
constexpr std::size_t kToolLinesShown = 5;

}  // namespace

ConsoleReport::ConsoleReport(ReportStream text, std::ostream* json, FormatId format)
    : text_(text), json_(json), format_(format), start_(Clock::now()) {}

void ConsoleReport::EraseRunningLines() {
  // A stream that isn't live always returns here, as only DrawRunningLines raises the count, so no
  // escapes reach a file or pipe.
  if (linesDrawn_ == 0) return;
  // To the start of the first running line, then erase to the end of the screen.
  text_.stream << "\x1b[" << linesDrawn_ << "F\x1b[J";
  linesDrawn_ = 0;
}

void ConsoleReport::Note(const std::string& text) {
  EraseRunningLines();
  text_.stream << text << '\n' << std::flush;
}

void ConsoleReport::FileStarted(const FileProgress& file) {
  if (text_.live) return;  // the running lines show it
  text_.stream << "Converting " << Quoted(file.source) << " to " << Quoted(file.output) << '\n'
               << std::flush;
}

void ConsoleReport::FileEnded(const FileResult& result) {
  if (result.status == FileStatus::kFailed || result.status == FileStatus::kPartial) {
    failed_.push_back(result);
  }
  std::string text = EndedFileLine(result);
  const std::vector<std::string>& tools = result.toolOutput;
  const std::size_t first = tools.size() > kToolLinesShown ? tools.size() - kToolLinesShown : 0;
  for (std::size_t i = first; i < tools.size(); ++i) text += "\n    " + tools[i];
  Note(text);
  // Note has just erased the block; without this reset it could stay away until the interval has
  // passed.
  lastDrawn_ = {};  // the running lines are redrawn at once
  if (json_ != nullptr) *json_ << JsonLine(result, format_) << '\n' << std::flush;
}

void ConsoleReport::Running(const std::vector<FileProgress>& files, const BatchCounts& counts) {
  const auto now = Clock::now();
  if (!text_.live || now - lastDrawn_ < kRedrawInterval) return;
  DrawRunningLines(files, counts, now);
}

void ConsoleReport::PauseChanged(const std::vector<FileProgress>& files, const BatchCounts& counts,
                                 bool paused) {
  if (!text_.live) {
    text_.stream << (paused ? "Paused " : "Resumed ") << files.size()
                 << (files.size() == 1 ? " conversion.\n" : " conversions.\n")
                 << std::flush;
    return;
  }
  // An erase by the old count would wipe the shell's lines; at zero the draw only appends.
  if (!paused) linesDrawn_ = 0;  // the shell's lines now stand below them
  DrawRunningLines(files, counts, Clock::now());
}

void ConsoleReport::DrawRunningLines(const std::vector<FileProgress>& files,
                                     const BatchCounts& counts, Clock::time_point now) {
  lastDrawn_ = now;
  EraseRunningLines();
  // Lines one column short of the width: a line that fills it would wrap on some terminals.
  const std::size_t columns = text_.columns > 1 ? text_.columns - 1 : 1;
  for (const FileProgress& file : files) {
    text_.stream << FitToColumns(RunningFileLine(file), columns) << '\n';
  }
  const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(now - start_);
  text_.stream << FitToColumns(OverallLine(files, counts, elapsed), columns) << '\n' << std::flush;
  // The erase moves up by terminal rows, so this count holds only because each line was cut to fit
  // one row. Three running files give 4.
  linesDrawn_ = files.size() + 1;
}

void ConsoleReport::Summary(const BatchCounts& counts) {
  EraseRunningLines();
  const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - start_);
  std::ostream& out = text_.stream;
  out << counts.converted << " converted, ";
  if (counts.skipped > 0) out << counts.skipped << " skipped, ";
  if (counts.partial > 0) out << counts.partial << " partial, ";
  out << counts.failed << " failed";
  if (counts.stopped > 0) out << ", " << counts.stopped << " stopped";
  // With a total of 10 and 7 ended, this adds "3 not started"; at zero the phrase is left out.
  if (const int waiting = counts.total - counts.Ended(); waiting > 0) {
    out << ", " << waiting << " not started";
  }
  out << " of " << counts.total << " files in " << ClockText(elapsed) << ".\n";
  for (const FileStatus status : {FileStatus::kFailed, FileStatus::kPartial}) {
    const char* heading = status == FileStatus::kFailed ? "Failed:\n" : "Partly converted:\n";
    for (const FileResult& result : failed_) {
      if (result.status != status) continue;
      // The exchange yields the heading once and then an empty text, so it stands above the first
      // match and is missing when no result has this status.
      out << std::exchange(heading, "") << "  " << Quoted(result.source) << ": " << result.reason
          << '\n';
    }
  }
  out << std::flush;
}

}  // namespace zandrel
