#pragma once

namespace zandrel {

// Makes the Tahoma family available to the program: from the system when it has one, else from
// the copy that Debian's fonts-wine package installs outside the font search path.
void EnsureTahomaFont();

}  // namespace zandrel
