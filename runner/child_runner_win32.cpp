#include "child_runner.h"

#include <windows.h>

#include <array>
#include <string_view>
#include <vector>

#include "oem_console_text.h"
#include "unique_handle.h"
#include "wide_text.h"

namespace zandrel {
namespace {

// Room for what a tool writes between two reads 100 ms apart, as much as a Linux pipe holds. With
// the system's default of 4 KiB a talkative encoder would wait for the next read again and again.
constexpr DWORD kOutputPipeSize = 65536;
// How long an ended tool and what it started may take to go before their files are deleted.
constexpr DWORD kEndWaitMs = 5000;

struct Pipe {
  UniqueHandle read_end;
  UniqueHandle write_end;
};

// Both ends start uninheritable; the caller marks the child's end for inheritance.
bool OpenPipe(Pipe& pipe, DWORD size) {
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  if (!CreatePipe(&read_end, &write_end, nullptr, size)) return false;
  pipe.read_end.Reset(read_end);
  pipe.write_end.Reset(write_end);
  return true;
}

bool MarkInheritable(const UniqueHandle& handle) {
  return SetHandleInformation(handle.Get(), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT) != 0;
}

// A job whose processes all end when its last handle closes, so that a tool, and whatever it
// started, ends with this program even when the program crashes.
UniqueHandle CreateKillOnCloseJob() {
  UniqueHandle job(CreateJobObjectW(nullptr, nullptr));
  if (!job) return {};
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (!SetInformationJobObject(job.Get(), JobObjectExtendedLimitInformation, &limits,
                               sizeof limits)) {
    return {};
  }
  return job;
}

// The attribute list that lets a child inherit the given handles and no other handle of this
// program.
class InheritedHandleList {
 public:
  explicit InheritedHandleList(const std::array<HANDLE, 2>& handles) : handles_(handles) {
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    storage_.resize(size);
    auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data());
    if (!InitializeProcThreadAttributeList(list, 1, 0, &size)) return;
    list_ = list;
    if (!UpdateProcThreadAttribute(list_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles_.data(),
                                   handles_.size() * sizeof(HANDLE), nullptr, nullptr)) {
      DeleteProcThreadAttributeList(list_);
      list_ = nullptr;
    }
  }
  ~InheritedHandleList() {
    if (list_ != nullptr) DeleteProcThreadAttributeList(list_);
  }
  InheritedHandleList(const InheritedHandleList&) = delete;
  InheritedHandleList& operator=(const InheritedHandleList&) = delete;

  // nullptr when the list could not be made.
  LPPROC_THREAD_ATTRIBUTE_LIST Get() const { return list_; }

 private:
  std::array<HANDLE, 2> handles_;  // the list points into this copy
  std::vector<char> storage_;
  LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
};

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

  bool EndTool() {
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
  UniqueHandle job = CreateKillOnCloseJob();
  const InheritedHandleList inherited({input.read_end.Get(), output.write_end.Get()});
  if (!job || inherited.Get() == nullptr) return false;

  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
  startup.StartupInfo.wShowWindow = SW_HIDE;
  startup.StartupInfo.hStdInput = input.read_end.Get();
  startup.StartupInfo.hStdOutput = output.write_end.Get();
  startup.StartupInfo.hStdError = output.write_end.Get();
  startup.lpAttributeList = inherited.Get();

  // The program is the first, quoted piece of the line; CreateProcessW may write to the line.
  std::wstring command_line = WideFromUtf8(command.CommandLine());
  PROCESS_INFORMATION info{};
  // Suspended until it is in its job, so that nothing it starts can escape the job.
  const DWORD flags = NORMAL_PRIORITY_CLASS | CREATE_SUSPENDED | EXTENDED_STARTUPINFO_PRESENT;
  if (!CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE, flags, nullptr, nullptr,
                      &startup.StartupInfo, &info)) {
    return false;
  }
  UniqueHandle process(info.hProcess);
  const UniqueHandle thread(info.hThread);
  if (!AssignProcessToJobObject(job.Get(), process.Get())) job.Reset();
  if (ResumeThread(thread.Get()) == static_cast<DWORD>(-1)) {
    TerminateProcess(process.Get(), 0);
    WaitForSingleObject(process.Get(), INFINITE);
    return false;
  }

  impl_->started = true;
  impl_->terminated = false;
  impl_->process = std::move(process);
  impl_->job = std::move(job);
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
