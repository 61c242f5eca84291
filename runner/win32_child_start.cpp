#include "win32_child_start.h"

#include <algorithm>
#include <cwchar>
#include <string_view>
#include <vector>

namespace zandrel::win32 {
namespace {

// A job whose processes all end when its last handle closes, so that a child, and whatever it
// started, ends with its parent even when the parent crashes.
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
// process. The list holds each handle once: the system refuses one named twice.
class InheritedHandleList {
 public:
  explicit InheritedHandleList(const StandardHandles& handles) {
    for (const HANDLE handle : {handles.input, handles.output, handles.error}) {
      if (handle != nullptr &&
          std::find(handles_.begin(), handles_.end(), handle) == handles_.end()) {
        handles_.push_back(handle);
      }
    }
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    storage_.resize(size);
    auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data());
    if (!InitializeProcThreadAttributeList(list, 1, 0, &size)) return;
    list_ = list;
    if (!handles_.empty() &&
        !UpdateProcThreadAttribute(list_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles_.data(),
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
  bool Empty() const { return handles_.empty(); }

 private:
  std::vector<HANDLE> handles_;  // the list points into this
  std::vector<char> storage_;
  LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
};

// This program's environment block with the variables put in, a variable of the same name
// (in any letter case) replaced.
std::wstring EnvironmentBlockWith(const std::vector<std::wstring>& variables) {
  std::wstring block;
  const LPWCH current = GetEnvironmentStringsW();
  for (LPWCH entry = current; entry != nullptr && *entry != L'\0';
       entry += std::wcslen(entry) + 1) {
    const std::wstring_view existing(entry);
    const bool replaced = std::any_of(variables.begin(), variables.end(), [&](const auto& v) {
      const std::size_t name = v.find(L'=') + 1;
      return existing.size() >= name && _wcsnicmp(entry, v.c_str(), name) == 0;
    });
    if (!replaced) block.append(existing).push_back(L'\0');
  }
  if (current != nullptr) FreeEnvironmentStringsW(current);
  for (const std::wstring& variable : variables) block.append(variable).push_back(L'\0');
  block.push_back(L'\0');
  return block;
}

}  // namespace

std::optional<StartedChild> StartChildProcess(std::wstring command_line,
                                              const StandardHandles& handles, ChildWindow window,
                                              const std::vector<std::wstring>& variables) {
  UniqueHandle job = CreateKillOnCloseJob();
  const InheritedHandleList inherited(handles);
  if (!job || inherited.Get() == nullptr) return std::nullopt;

  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  if (window == ChildWindow::kHidden) {
    startup.StartupInfo.dwFlags |= STARTF_USESHOWWINDOW;
    startup.StartupInfo.wShowWindow = SW_HIDE;
  }
  startup.StartupInfo.hStdInput = handles.input;
  startup.StartupInfo.hStdOutput = handles.output;
  startup.StartupInfo.hStdError = handles.error;
  startup.lpAttributeList = inherited.Get();

  PROCESS_INFORMATION info{};
  // A group of its own: a console's Ctrl-C or Ctrl-Break reaches the program alone, which then
  // stops its tools in order and deletes their files, instead of the tools dying first.
  const DWORD flags = NORMAL_PRIORITY_CLASS | CREATE_SUSPENDED | EXTENDED_STARTUPINFO_PRESENT |
                      CREATE_NEW_PROCESS_GROUP | CREATE_UNICODE_ENVIRONMENT;
  std::wstring environment = variables.empty() ? std::wstring() : EnvironmentBlockWith(variables);
  // CreateProcessW may write to the line.
  if (!CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, !inherited.Empty(), flags,
                      environment.empty() ? nullptr : environment.data(), nullptr,
                      &startup.StartupInfo, &info)) {
    return std::nullopt;
  }
  StartedChild child{UniqueHandle(info.hProcess), std::move(job)};
  const UniqueHandle thread(info.hThread);
  if (!AssignProcessToJobObject(child.job.Get(), child.process.Get())) child.job.Reset();
  if (ResumeThread(thread.Get()) == static_cast<DWORD>(-1)) {
    TerminateProcess(child.process.Get(), 0);
    WaitForSingleObject(child.process.Get(), INFINITE);
    return std::nullopt;
  }
  return child;
}

}  // namespace zandrel::win32
