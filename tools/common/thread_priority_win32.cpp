#include <windows.h>

#include "thread_priority.h"

namespace zandrel::tools {

// One step below the process's normal priority; Windows still lifts a thread that has waited for
// seconds, so it is never left without time.
void LowerThisThreadsPriority() {
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
}

}  // namespace zandrel::tools
