#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>

#include "thread_priority.h"

namespace zandrel::tools {
namespace {

// Ten steps of niceness: a thread at +10 gets about a tenth of a core that it shares with one at
// the process's own, and never none.
constexpr int kNicerBy = 10;

}  // namespace

// Linux keeps a niceness for each thread, named by its thread id.
void LowerThisThreadsPriority() {
  const id_t thread = static_cast<id_t>(gettid());
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, thread);
  if (errno != 0) return;
  setpriority(PRIO_PROCESS, thread, nice + kNicerBy);
}

}  // namespace zandrel::tools
