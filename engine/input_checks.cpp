/*
 * Tests a conversion's inputs one after another and returns the message of the first that fails.
 * Each text is tested for being empty before the disk is asked, so a missing entry and a wrong one
 * get different messages.
 */
#include "input_checks.h"

#include "command_lines.h"
#include "file_system.h"
#include "verdict_texts.h"

namespace zandrel {

std::optional<std::string> InputError(const std::string& source, const std::string& folder,
                                      const std::string& appDir, const ToolSignatures& signatures) {
  if (source.empty()) return "Please select one source video file.";
  if (!FileExists(source)) return "The source video file not exists.";
  if (folder.empty()) return "Please input one output folder.";
  if (!DirectoryExists(folder)) return "Directory " + Quoted(folder) + " don't exists.";
  if (!CheckTools(appDir, signatures)) {
    return Quoted(kEncoderFileName) + " or " + Quoted(kTranscoderFileName) + " error.";
  }
  return std::nullopt;
}

}  // namespace zandrel
