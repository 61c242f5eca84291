/*
 * Flushes each status line at once, as "\r" alone need not show it, and notes in lineOpen_ whether
 * a newline is still owed.
 */
#include "status_console.h"

namespace zandrel::quorvex {

void StatusConsole::Report(const ProgressReport& report, double sourceSeconds) {
  out_ << StatusLine(report, sourceSeconds) << (report.finished ? '\n' : '\r') << std::flush;
  lineOpen_ = !report.finished;
}

void StatusConsole::EndLine() {
  if (lineOpen_) out_ << '\n' << std::flush;
  lineOpen_ = false;
}

}  // namespace zandrel::quorvex
