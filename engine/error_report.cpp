/*
 * Finishes an error's message for display: "Failed" becomes "Failed.", "Failed!" stays.
 */
#include "error_report.h"

namespace zandrel {

std::string UnhandledErrorText(const std::string& message) {
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
  return message;
}

}  // namespace zandrel
