#include <gtest/gtest.h>

#include "job_fixture.h"

namespace zandrel::test {
namespace {

using JobLifetimeTest = JobTest;

TEST_F(JobLifetimeTest, WindowDestroyedMidJobEndsTheToolWhatItStartedAndTheIntermediateFile) {
  Script(kKestrune, kProbeScript);
  Script(kQuorvex, "write after:-o 100\nspawn\nhang\n");
  window.format = 9;
  driver.Click();
  ASSERT_TRUE(WaitUntil([&] {
    driver.Tick();
    return sandbox.SpawnedChild(kQuorvex, 1).has_value();
  }));
  const pid_t grandchild = *sandbox.SpawnedChild(kQuorvex, 1);
  EXPECT_FALSE(TempFolderIsEmpty());

  job.FormDestroy();
  EXPECT_TRUE(TempFolderIsEmpty());
  EXPECT_TRUE(WaitUntil([&] { return !ProcessAlive(grandchild); }));
  EXPECT_TRUE(window.boxes.empty());
}

}  // namespace
}  // namespace zandrel::test
