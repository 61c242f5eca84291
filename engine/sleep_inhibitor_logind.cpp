// The sleep inhibitor of systemd-logind: Inhibit("sleep", ..., "block") on the system bus gives
// a descriptor, and holding it is the lock. logind releases the lock when the descriptor is
// closed, so a program that dies releases it too. One call, no event loop: sd-bus, which every
// systemd machine has, serves the window and the console alike.
#include <fcntl.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cstdint>

#include "sleep_inhibitor.h"
#include "unique_fd.h"

namespace zandrel {
namespace {

// logind answers at once; a bus that hangs must not hold up a job's start for long.
constexpr std::uint64_t kCallTimeoutUsec = 2'000'000;

// The lock's descriptor, or an invalid one where no bus or no logind answers.
UniqueFd TakeLock(const std::string& why) {
  sd_bus* bus = nullptr;
  if (sd_bus_open_system(&bus) < 0) return {};
  sd_bus_set_method_call_timeout(bus, kCallTimeoutUsec);
  sd_bus_error error = SD_BUS_ERROR_NULL;
  sd_bus_message* reply = nullptr;
  UniqueFd lock;
  if (sd_bus_call_method(bus, "org.freedesktop.login1", "/org/freedesktop/login1",
                         "org.freedesktop.login1.Manager", "Inhibit", &error, &reply, "ssss",
                         "sleep", "Zandrel", why.c_str(), "block") >= 0) {
    int fd = -1;
    // The reply owns its descriptor: keep a copy that outlives it, and no tool inherits.
    if (sd_bus_message_read(reply, "h", &fd) >= 0) lock = UniqueFd(fcntl(fd, F_DUPFD_CLOEXEC, 3));
  }
  sd_bus_message_unref(reply);
  sd_bus_error_free(&error);
  sd_bus_flush_close_unref(bus);
  return lock;
}

class LogindSleepInhibitor : public SleepInhibitor {
 public:
  void Hold(const std::string& why) override {
    if (!lock_.IsOpen()) lock_ = TakeLock(why);
  }
  void Release() override { lock_.Reset(); }

 private:
  UniqueFd lock_;
};

}  // namespace

std::unique_ptr<SleepInhibitor> SystemSleepInhibitor() {
  return std::make_unique<LogindSleepInhibitor>();
}

}  // namespace zandrel
