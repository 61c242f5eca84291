#include "child_runner.h"

#include <windows.h>

#include <array>
#include <optional>
#include <string_view>

#include "oem_console_text.h"
#include "unique_handle.h"
#include "wide_text.h"
#include "win32_child_start.h"
#include "win32_job_suspension.h"

namespace zandrel {
namespace {

// Room for what a tool writes between two reads 100 ms apart, as much as a Linux pipe holds. With
// the system's default of 4 KiB a talkative encoder would wait for the next read again and again.
constexpr DWORD kOutputPipeSize = 65536;
// How long an ended tool and what it started may take to go before their files are deleted.
constexpr DWORD kEndWaitMs = 5000;

std::vector<std::wstring> WideVariables(const ToolCommand& command) {
  std::vector<std::wstring> variables;
  for (const std::string& variable : command.Variables()) {
    variables.push_back(WideFromUtf8(variable));
  }
  return variables;
}

}  // namespace

struct ChildRunner::Impl {
  bool started = false;     // a child has been started at some time
  bool terminated = false;  // ended by TerminateChild while it still ran
  UniqueHandle process;
  // Empty when the system refused to put the tool in a job (an older Windows running this
  // program inside a job of its own); then only the tool itself can be ended.
  UniqueHandle job;
  UniqueHandle output;  // read end of the pipe carrying the child's stdout and stderr
  UniqueHandle input;   // write end of the child's stdin pipe; never written
  win32::JobSuspension suspension;  // the threads that a pause suspended

  // Suspended threads end with their processes as running ones do.
  bool EndTool() {
    suspension.Forget();
    if (job) return TerminateJobObject(job.Get(), 0) != 0;
    if (process) return TerminateProcess(process.Get(), 0) != 0;
    return false;
  }

  // Ends the tool, waits until it has gone, and closes every handle of its step.
  void Release() {
    if (EndTool()) WaitForSingleObject(process.Get(), INFINITE);
    process.Reset();
    job.Reset();
    output.Reset();
    input.Reset();
  }

  // Whatever the tool started is gone too once the job holds no process.
  void WaitForJobToEmpty() const {
    if (!job) return;
    for (DWORD waited = 0; waited < kEndWaitMs; waited += 10) {
      JOBOBJECT_BASIC_ACCOUNTING_INFORMATION info{};
      if (!QueryInformationJobObject(job.Get(), JobObjectBasicAccountingInformation, &info,
                                     sizeof info, nullptr) ||
          info.ActiveProcesses == 0) {
        return;
      }
      Sleep(10);
    }
  }

  DWORD BytesWaiting() const {
    DWORD waiting = 0;
    if (!output || !PeekNamedPipe(output.Get(), nullptr, 0, nullptr, &waiting, nullptr)) return 0;
    return waiting;
  }
};

ChildRunner::ChildRunner() : impl_(std::make_unique<Impl>()) {}

ChildRunner::~ChildRunner() { impl_->Release(); }

bool ChildRunner::StartChild(const ToolCommand& command) {
  impl_->Release();
  Pipe input;
  Pipe output;
  if (!OpenPipe(input, 0) || !OpenPipe(output, kOutputPipeSize) ||
      !MarkInheritable(input.read_end) || !MarkInheritable(output.write_end)) {
    return false;
  }
  // The program is the first, quoted piece of the line.
  std::optional<win32::StartedChild> child = win32::StartChildProcess(
      WideFromUtf8(command.CommandLine()),
      {input.read_end.Get(), output.write_end.Get(), output.write_end.Get()},
      win32::ChildWindow::kHidden, WideVariables(command));
  if (!child) return false;

  impl_->started = true;
  impl_->terminated = false;
  impl_->process = std::move(child->process);
  impl_->job = std::move(child->job);
  impl_->output = std::move(output.read_end);
  impl_->input = std::move(input.write_end);
  return true;
}

// An exit code of 259 (STILL_ACTIVE) is a real exit here: the process object tells the end.
bool ChildRunner::ChildStillActive() {
  return impl_->process && WaitForSingleObject(impl_->process.Get(), 0) == WAIT_TIMEOUT;
}

bool ChildRunner::ChildHasEnded() { return impl_->started && !ChildStillActive(); }

void ChildRunner::TerminateChild() {
  if (ChildStillActive()) impl_->terminated = true;
  impl_->EndTool();
}

void ChildRunner::EndChildAndWait() {
  if (!ChildStillActive()) return;
  impl_->terminated = true;
  if (impl_->EndTool()) WaitForSingleObject(impl_->process.Get(), kEndWaitMs);
  impl_->WaitForJobToEmpty();
}

bool ChildRunner::PauseChild() {
  return ChildStillActive() && impl_->suspension.Suspend(impl_->job.Get(), impl_->process.Get());
}

void ChildRunner::ResumeChild() { impl_->suspension.Resume(); }

std::optional<int> ChildRunner::ChildExitStatus() {
  DWORD code = 0;
  if (!impl_->process || ChildStillActive() || impl_->terminated ||
      !GetExitCodeProcess(impl_->process.Get(), &code)) {
    return std::nullopt;
  }
  return static_cast<int>(code);
}

bool ChildRunner::ChildOutputWaiting() { return impl_->BytesWaiting() > 0; }

std::string ChildRunner::ReadChildOutput() {
  std::string text;
  std::array<char, kReadChunkSize> chunk;
  // The pipe is asked first each time: a read of an empty pipe would wait for the tool.
  while (impl_->BytesWaiting() > 0) {
    DWORD count = 0;
    if (!ReadFile(impl_->output.Get(), chunk.data(), kReadChunkSize, &count, nullptr) ||
        count == 0) {
      break;
    }
    text += OemConsoleText(std::string_view(chunk.data(), count));
    if (count != kReadChunkSize) break;
  }
  return text;
}

}  // namespace zandrel
