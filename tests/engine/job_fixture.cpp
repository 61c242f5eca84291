/*
 * Sets up a job over scripted tools and drives it from the click until its timer stops. Scripts
 * and edits have to be in place before Convert, since the click makes its request from the edits.
 */
#include "job_fixture.h"

#include <filesystem>

#include "format_table.h"

namespace zandrel::test {

JobTest::JobTest()
    : job(host, host, sandbox.AppDir(),
          {sandbox.SampledBytes(kQuorvex), sandbox.SampledBytes(kKestrune)}),
      driver(host, edits, job) {
  source = media.Write("clip.rmvb", "not really a video");
  edits.source = source;
  edits.output = out.Path();
}

// Members are destroyed after this body, so the job closes while its host, folders and sandbox
// still exist.
JobTest::~JobTest() { job.Close(); }

void JobTest::ScriptSuccessfulTools(int format) {
  edits.format = format;
  Script(kKestrune, kProbeScript);
  Script(kQuorvex, kEncodeScript);
  // A two-step format runs this tool again after the probe, so its second call needs a script of
  // its own.
  if (IsTwoStep(*FormatAt(format))) Script(kKestrune, kTranscodeScript, 2);
}

void JobTest::Convert() {
  driver.Click();
  ASSERT_TRUE(driver.RunUntilIdle()) << "the job did not end";
}

bool JobTest::TempFolderIsEmpty() const { return std::filesystem::is_empty(temp.Path()); }

}  // namespace zandrel::test
