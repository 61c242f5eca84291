#pragma once

#include <ostream>

#include "encode_progress.h"

namespace zandrel::quorvex {

// What quorvex prints while it encodes: MEncoder's status line for each progress report, each
// overwriting the one before ("\r") until the last ends its line ("\n").
class StatusConsole {
 public:
  explicit StatusConsole(std::ostream& out) : out_(out) {}

  // The report, its percentage being the share of the source's length done.
  void Report(const ProgressReport& report, double sourceSeconds);
  // Ends an open status line, so that what is printed next begins a line of its own.
  void EndLine();

 private:
  std::ostream& out_;
  bool lineOpen_ = false;
};

}  // namespace zandrel::quorvex
