#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "tool_command.h"

namespace zandrel {

// Runs one tool at a time as a hidden child process whose standard output and standard error
// share one pipe; its standard input is a pipe that is never written. No call waits for the
// child. The tool runs in a process group of its own so that ending it also ends whatever the
// tool started, and it dies with this program.
class ChildRunner {
 public:
  static constexpr std::uint32_t kReadChunkSize = 4096;

  ChildRunner();
  // Ends a tool that still runs (its whole group), reaps it and closes every descriptor.
  ~ChildRunner();
  ChildRunner(const ChildRunner&) = delete;
  ChildRunner& operator=(const ChildRunner&) = delete;

  // Releases the previous child (its group ended, reaped, its descriptors closed) and starts the
  // command. False, synchronously, when the program cannot be started.
  bool StartChild(const ToolCommand& command);
  // True while the current child runs. A failed query counts as ended.
  bool ChildStillActive();
  // A child has been started at some time and the current one is no longer running. A failed
  // start leaves the earlier child current.
  bool ChildHasEnded();
  // Kills the current child's process group; failures are ignored. Does not wait.
  void TerminateChild();
  // Ends the current child's process group and waits until the child has gone, so that the files
  // it wrote can be deleted at once.
  void EndChildAndWait();
  // Stops the current child and whatever it started (its process group; on Windows every process
  // in its job) until ResumeChild. False when no child runs or the system refused. A paused child
  // is still active, and TerminateChild and EndChildAndWait still end it.
  bool PauseChild();
  // Lets a paused child and its processes go on; does nothing unless PauseChild paused them.
  void ResumeChild();
  // The exit status of the current child once it has ended by itself; nothing while it runs,
  // when it was ended by a signal or by TerminateChild, or when no child was started.
  std::optional<int> ChildExitStatus();
  // Drains what the child has written since the last call, in reads of kReadChunkSize bytes,
  // and returns the text of every chunk read, in order; empty when nothing was waiting. Never
  // reads from an empty pipe. Each chunk's text ends at its first NUL byte.
  std::string ReadChildOutput();
  // The child's pipe holds output not yet read.
  bool ChildOutputWaiting();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zandrel
