#pragma once

namespace zandrel {

// The environment variable by which a program that runs several tools at once tells each tool
// how many cores it may keep busy: a whole number of 1 or more. Without it a tool may use every
// core that it finds idle.
inline constexpr const char* kToolCoresVariable = "ZANDREL_TOOL_CORES";

// The machine's cores, at least one.
int MachineCores();
// The cores that this process and the tools it starts may keep busy: the machine's, no more than
// kToolCoresVariable allows.
int CoresAllowed();
// Sets kToolCoresVariable for the tools that this program starts from now on.
void AllowToolCores(int cores);

}  // namespace zandrel
