#pragma once

namespace zandrel {

// The program-wide cursor: the wait cursor over every window of the program while busy, each
// control's own cursor otherwise. Setting the same state twice changes nothing.
void SetBusyCursor(bool busy);

}  // namespace zandrel
