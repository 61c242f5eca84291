#pragma once

#include <gtest/gtest.h>

#include <string>

#include "conversion_job.h"
#include "recording_host.h"
#include "job_driver.h"
#include "temp_directory_override.h"
#include "tool_sandbox.h"
#include "tool_scripts.h"

namespace zandrel::test {

inline constexpr const char* kQuorvex = "quorvex.dll";
inline constexpr const char* kKestrune = "kestrune.dll";

// The hidden file in the folder that the tools write an output of that extension into before it
// takes its name.
inline bool IsWorkingFile(const std::string& path, const std::string& folder,
                          const std::string& extension) {
  return path.starts_with(folder + ".zandrel-") && path.ends_with(extension) &&
         path.find_first_of("/\\", folder.size()) == std::string::npos;
}

// A message's first line: a failure verdict's second line gives the reason.
inline std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// A job over the fake tools in a temporary program folder, a source clip, an output folder and
// a temporary folder of its own for intermediate files.
class JobTest : public ::testing::Test {
 public:
  JobTest();
  ~JobTest() override;

  void Script(const char* tool, const std::string& script, int call = 0) {
    sandbox.SetScript(tool, script, call);
  }
  // Selects the format and sets the well-behaved scripts for every step of it.
  void ScriptSuccessfulTools(int format = 0);
  // Clicks Convert and ticks until the job has ended.
  void Convert();
  std::string OutputPath(const std::string& name) const { return out.Path() + name; }
  bool TempFolderIsEmpty() const;

  ToolSandbox sandbox;
  TempFolder media;
  TempFolder out;
  TempFolder temp;
  TempDirectoryOverride tempOverride{temp.Path()};
  std::string source;
  FormEdits edits;
  RecordingHost host;
  ConversionJob job;
  JobDriver driver;
};

// A job on fixtures of its own, for a table of cases inside one test.
class FreshJob : public JobTest {
  void TestBody() override {}
};

// A format and the script of an encoder run for it.
struct EncoderCase {
  const char* name;
  int format;
  const char* encoderScript;
};

}  // namespace zandrel::test
