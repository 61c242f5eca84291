/*
 * Turns a libav error code into text through a zeroed buffer.
 */
#include "encode_failure.h"

#include "libav.h"

namespace zandrel::quorvex {

std::string ErrorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

}  // namespace zandrel::quorvex
