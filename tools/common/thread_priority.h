#pragma once

namespace zandrel::tools {

// Gives the calling thread a lower priority than the process's other threads, so that while the
// cores are all busy it takes what time they leave rather than an equal share. Nothing happens
// when the system refuses.
void LowerThisThreadsPriority();

}  // namespace zandrel::tools
