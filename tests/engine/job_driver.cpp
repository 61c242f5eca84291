/*
 * Runs a job's click and tick handlers as a message loop would. A std::exception that escapes a
 * handler becomes an entry in unhandledErrors, and the loop can go on.
 */
#include "job_driver.h"

#include <exception>

#include "error_report.h"
#include "tool_sandbox.h"
#include "wait_until.h"

namespace zandrel::test {

template <typename Handler>
void JobDriver::Dispatch(Handler handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    unhandledErrors.push_back(UnhandledErrorText(error.what()));
  }
}

void JobDriver::Click() { Dispatch(click_); }

void JobDriver::Tick() { Dispatch(tick_); }

bool JobDriver::RunUntilIdle(std::source_location where) {
  return WaitUntil(
      [&] {
        // Looked at before the tick, so a click that started no timer gives true at once.
        if (!host_.timerEnabled) return true;
        Tick();
        return false;
      },
      "the job to end and its timer to stop", where);
}

}  // namespace zandrel::test
