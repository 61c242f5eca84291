#pragma once

#include <stdexcept>

namespace zandrel::quorvex {

// A command line that MEncoder would refuse; the message is the line it prints.
class OptionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace zandrel::quorvex
