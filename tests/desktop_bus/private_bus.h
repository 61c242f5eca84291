#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace zandrel::test {

// A session bus of the test's own (dbus-daemon) with the desktop bus listener on it, standing in
// for the desktop's services and for systemd-logind. Both bus variables of this process point
// at it while it lives, so that the program under test, and every program the test starts,
// finds its "system" and its session bus there.
class PrivateBus {
 public:
  // Waits for the listener to own its names; the test fails at once when it cannot start.
  PrivateBus();
  ~PrivateBus();
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;

  const std::string& Address() const { return address_; }
  // Every call the listener has recorded so far, one JSON object a line, oldest first.
  const std::vector<std::string>& Calls();
  // Invokes the action of the notification with that id, as a click on its button does.
  void InvokeAction(int notification, const std::string& action) const;

 private:
  pid_t daemon_ = -1;
  pid_t listener_ = -1;
  int listenerOutput_ = -1;
  int listenerInput_ = -1;
  std::string address_;
  std::string unread_;
  std::vector<std::string> calls_;
};

}  // namespace zandrel::test
