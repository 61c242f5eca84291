#pragma once

#include <gtest/gtest.h>

#include <string>

#include "conversion_job.h"
#include "fake_window.h"
#include "job_driver.h"
#include "temp_directory_override.h"
#include "tool_sandbox.h"

namespace zandrel::test {

inline constexpr const char* kQuorvex = "quorvex.dll";
inline constexpr const char* kKestrune = "kestrune.dll";

// Scripts of well-behaved tools.
inline constexpr const char* kProbeScript =
    "print Input #0, rm, from 'clip.rmvb':\\n"
    "  Duration: 00:00:10.00, start: 0.000000, bitrate: 512 kb/s\\n\n";
inline constexpr const char* kEncodeScript =
    "print Pos:   5.0s    120f ( 50%)  24.00fps Trem:   0min   1mb\\r\n"
    "write after:-o 1000\n";
inline constexpr const char* kTranscodeScript =
    "print frame=  120 fps=0.0 q=2.0 size=  1kB time=00:00:05.00 bitrate= 100.0kbits/s\\r\n"
    "write last 2000\n";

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
  // Sets the well-behaved scripts for every step.
  void ScriptSuccessfulTools();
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
  FakeWindow window;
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
