#include "job_driver.h"

#include <chrono>
#include <exception>
#include <thread>

#include "error_report.h"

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

bool JobDriver::RunUntilIdle(int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (window_.timerEnabled) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    Tick();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace zandrel::test
