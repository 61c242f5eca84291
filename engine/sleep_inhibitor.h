#pragma once

#include <memory>
#include <string>

namespace zandrel {

// Keeps the computer from going to sleep while held; the display may still sleep. Where the
// system offers no way to do so, holding it does nothing and says nothing.
class SleepInhibitor {
 public:
  virtual ~SleepInhibitor() = default;

  // `why` is what the system shows to someone who asks why it does not sleep.
  virtual void Hold(const std::string& why) = 0;
  virtual void Release() = 0;
};

// The system's own: on Linux an inhibitor lock of systemd-logind, which the system releases too
// when the program dies; on Windows the thread's execution state.
std::unique_ptr<SleepInhibitor> SystemSleepInhibitor();

// Holds an inhibitor for as long as it lives.
class HeldSleepInhibitor {
 public:
  HeldSleepInhibitor(SleepInhibitor& inhibitor, const std::string& why) : inhibitor_(inhibitor) {
    inhibitor_.Hold(why);
  }
  ~HeldSleepInhibitor() { inhibitor_.Release(); }
  HeldSleepInhibitor(const HeldSleepInhibitor&) = delete;
  HeldSleepInhibitor& operator=(const HeldSleepInhibitor&) = delete;

 private:
  SleepInhibitor& inhibitor_;
};

// What the system is told while a conversion keeps it awake.
inline constexpr const char* kConvertingReason = "Converting videos.";

}  // namespace zandrel
