#pragma once

#include <stdexcept>
#include <string>

namespace zandrel::quorvex {

// Why an encode cannot go on: the line that says so, in ffmpeg's words where ffmpeg has them
// ("clip.rm: Invalid data found when processing input"), and the short reason that quorvex's
// last line gives, "Exiting... (reason)".
class EncodeFailure : public std::runtime_error {
 public:
  EncodeFailure(const std::string& message, std::string reason)
      : std::runtime_error(message), reason_(std::move(reason)) {}

  const std::string& Reason() const { return reason_; }

 private:
  std::string reason_;
};

// libav's text for one of its error codes, as ffmpeg prints it: "No space left on device".
std::string ErrorText(int code);

}  // namespace zandrel::quorvex
