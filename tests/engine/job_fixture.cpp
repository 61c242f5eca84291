#include "job_fixture.h"

#include <filesystem>

#include "format_table.h"

namespace zandrel::test {

JobTest::JobTest()
    : job(window, sandbox.AppDir(),
          {sandbox.SampledBytes(kQuorvex), sandbox.SampledBytes(kKestrune)}),
      driver(window, job) {
  source = media.Write("clip.rmvb", "not really a video");
  window.source = source;
  window.output = out.Path();
}

JobTest::~JobTest() { job.Close(); }

void JobTest::ScriptSuccessfulTools(int format) {
  window.format = format;
  Script(kKestrune, kProbeScript);
  Script(kQuorvex, kEncodeScript);
  if (IsTwoStepFormat(format)) Script(kKestrune, kTranscodeScript, 2);
}

void JobTest::Convert() {
  driver.Click();
  ASSERT_TRUE(driver.RunUntilIdle()) << "the job did not end";
}

bool JobTest::TempFolderIsEmpty() const { return std::filesystem::is_empty(temp.Path()); }

}  // namespace zandrel::test
