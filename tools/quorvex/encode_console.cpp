/*
 * Shares one stream between log lines and redrawn status lines; the duration found in the log
 * feeds the percentages, with 0 until then.
 */
#include "encode_console.h"

namespace zandrel::quorvex {

void EncodeConsole::EndOpenStatusLine() {
  // Without this newline, log text would overprint the status line.
  if (statusLineOpen_) out_ << '\n';
  statusLineOpen_ = false;
}

void EncodeConsole::LogLine(std::string_view line) {
  if (!duration_) duration_ = SourceDuration(line);
  EndOpenStatusLine();
  out_ << line << '\n' << std::flush;
}

void EncodeConsole::ProgressLine(std::string_view line) {
  const std::optional<ProgressReport> report = progress_.AddLine(line);
  if (!report) return;
  lastReport_ = *report;
  out_ << StatusLine(*report, duration_.value_or(0)) << (report->finished ? '\n' : '\r')
       << std::flush;
  statusLineOpen_ = !report->finished;
}

}  // namespace zandrel::quorvex
