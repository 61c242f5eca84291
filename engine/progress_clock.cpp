#include "progress_clock.h"

#include <cstdio>

namespace zandrel {
namespace {

// Before this much of a step, and this long into it, the rate says little about the rest.
constexpr int kSteadyPercent = 3;
constexpr auto kSteadyTime = std::chrono::seconds(3);

}  // namespace

void ProgressClock::Start(Clock::time_point now) {
  start_ = now;
  lastReport_ = now;
  percent_ = 0;
  pausedAt_.reset();
}

void ProgressClock::Report(int percent, Clock::time_point now) {
  if (percent <= percent_) return;
  percent_ = percent > 100 ? 100 : percent;
  lastReport_ = Running(now);
}

void ProgressClock::Pause(Clock::time_point now) {
  if (!pausedAt_) pausedAt_ = now;
}

void ProgressClock::Resume(Clock::time_point now) {
  if (!pausedAt_) return;
  // The step started, and was last heard of, later by the time it stood still.
  const auto stood = now - *pausedAt_;
  start_ += stood;
  lastReport_ += stood;
  pausedAt_.reset();
}

std::chrono::seconds ProgressClock::Elapsed(Clock::time_point now) const {
  return std::chrono::duration_cast<std::chrono::seconds>(Running(now) - start_);
}

std::optional<std::chrono::seconds> ProgressClock::Remaining(Clock::time_point now) const {
  now = Running(now);
  const auto spent = lastReport_ - start_;
  if (percent_ < kSteadyPercent || spent < kSteadyTime) return std::nullopt;
  const auto total = spent * 100 / percent_;
  const auto left = total - (now - start_);
  if (left.count() <= 0) return std::chrono::seconds(0);
  // Rounded up: "0:00 left" only at the very end.
  return std::chrono::ceil<std::chrono::seconds>(left);
}

std::string ClockText(std::chrono::seconds duration) {
  const long long total = duration.count() < 0 ? 0 : duration.count();
  char text[32];
  if (total >= 3600) {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", total / 3600, total / 60 % 60, total % 60);
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld", total / 60, total % 60);
  }
  return text;
}

}  // namespace zandrel
