#include <windows.h>

#include <array>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "ffmpeg_child.h"
#include "line_splitter.h"
#include "unique_handle.h"
#include "wide_text.h"
#include "win32_child_start.h"
#include "windows_command_line.h"

namespace zandrel::tools {
namespace {

constexpr DWORD kReadSize = 65536;
// The exit code of an ffmpeg ended because the tool wanted it stopped.
constexpr UINT kStoppedExitCode = 1;

// ffmpeg started in a job of the tool's own, which the program's job holds in turn (Windows 8
// and later nest jobs). Where the system refuses the inner job, ffmpeg still lies in the
// program's job, which ends it with the tool; only the tool's own death no longer ends it.
class RunningFfmpeg {
 public:
  explicit RunningFfmpeg(win32::StartedChild child) : child_(std::move(child)) {}

  void End() const {
    if (!child_.job || !TerminateJobObject(child_.job.Get(), kStoppedExitCode)) {
      TerminateProcess(child_.process.Get(), kStoppedExitCode);
    }
  }

  int WaitForExit() const {
    DWORD code = 0;
    if (WaitForSingleObject(child_.process.Get(), INFINITE) != WAIT_OBJECT_0 ||
        !GetExitCodeProcess(child_.process.Get(), &code)) {
      return kCannotStartFfmpeg;
    }
    return static_cast<int>(code);
  }

 private:
  win32::StartedChild child_;
};

std::optional<RunningFfmpeg> StartFfmpeg(const std::string& program,
                                         const std::vector<std::string>& arguments,
                                         const win32::StandardHandles& handles) {
  std::vector<std::wstring> wideArguments;
  for (const std::string& argument : arguments) wideArguments.push_back(WideFromUtf8(argument));
  std::optional<win32::StartedChild> child =
      win32::StartChildProcess(WindowsCommandLine(WideFromUtf8(program), wideArguments), handles,
                               win32::ChildWindow::kInherited);
  if (!child) return std::nullopt;
  return RunningFfmpeg(std::move(*child));
}

// An inheritable copy of one of this process's standard handles; empty when it has none.
UniqueHandle InheritableStandardHandle(DWORD which) {
  const HANDLE own = GetStdHandle(which);
  HANDLE copy = nullptr;
  if (own == nullptr || own == INVALID_HANDLE_VALUE ||
      !DuplicateHandle(GetCurrentProcess(), own, GetCurrentProcess(), &copy, 0, TRUE,
                       DUPLICATE_SAME_ACCESS)) {
    return {};
  }
  return UniqueHandle(copy);
}

// The bytes that the reading threads hand to the tool's thread, stream by stream: 0 for
// ffmpeg's standard output, 1 for its standard error. An empty chunk ends its stream.
class ChunkQueue {
 public:
  struct Chunk {
    std::size_t stream;
    std::string bytes;
  };

  void Push(Chunk chunk) {
    {
      const std::lock_guard lock(mutex_);
      chunks_.push_back(std::move(chunk));
    }
    ready_.notify_one();
  }

  Chunk Pop() {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [this] { return !chunks_.empty(); });
    Chunk chunk = std::move(chunks_.front());
    chunks_.pop_front();
    return chunk;
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Chunk> chunks_;
};

// Reads the pipe to its end; ends with an empty chunk.
void ReadPipe(HANDLE pipe, std::size_t stream, ChunkQueue& queue) {
  std::string buffer(kReadSize, '\0');
  DWORD count = 0;
  while (ReadFile(pipe, buffer.data(), kReadSize, &count, nullptr) && count > 0) {
    queue.Push({stream, buffer.substr(0, count)});
  }
  queue.Push({stream, {}});
}

std::string CannotRunText(const std::string& program) { return "Cannot run " + program; }

}  // namespace

std::string FfmpegProgram() {
  std::wstring path(32768, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  path.resize(length);
  path.erase(path.find_last_of(L"\\/") + 1);
  return Utf8FromWide(path + L"ffmpeg.exe");
}

int RunFfmpeg(const std::string& program, const std::vector<std::string>& arguments) {
  const UniqueHandle output = InheritableStandardHandle(STD_OUTPUT_HANDLE);
  const UniqueHandle error = InheritableStandardHandle(STD_ERROR_HANDLE);
  const std::optional<RunningFfmpeg> ffmpeg =
      StartFfmpeg(program, arguments, {nullptr, output.Get(), error.Get()});
  if (ffmpeg) return ffmpeg->WaitForExit();
  const std::string text = CannotRunText(program) + "\n";
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written,
            nullptr);
  return kCannotStartFfmpeg;
}

int RunFfmpeg(const std::string& program, const std::vector<std::string>& arguments,
              const FfmpegListener& listener) {
  Pipe progress;
  Pipe log;
  if (!OpenPipe(progress, kReadSize) || !OpenPipe(log, kReadSize) ||
      !MarkInheritable(progress.write_end) || !MarkInheritable(log.write_end)) {
    return kCannotStartFfmpeg;
  }
  const std::optional<RunningFfmpeg> ffmpeg =
      StartFfmpeg(program, arguments, {nullptr, progress.write_end.Get(), log.write_end.Get()});
  progress.write_end.Reset();
  log.write_end.Reset();
  if (!ffmpeg) {
    listener.onLogLine(CannotRunText(program));
    return kCannotStartFfmpeg;
  }

  // One thread per pipe, so that neither fills up while the other is read; the lines are
  // handed over on this thread alone.
  ChunkQueue queue;
  std::thread progressReader(ReadPipe, progress.read_end.Get(), 0, std::ref(queue));
  std::thread logReader(ReadPipe, log.read_end.Get(), 1, std::ref(queue));
  std::array<LineSplitter, 2> splitters{LineSplitter(listener.onProgressLine),
                                        LineSplitter(listener.onLogLine)};
  bool stopped = false;
  for (int open = 2; open > 0;) {
    ChunkQueue::Chunk chunk = queue.Pop();
    if (chunk.bytes.empty()) {
      splitters[chunk.stream].Flush();
      --open;
    } else {
      splitters[chunk.stream].Add(chunk.bytes);
    }
    if (!stopped && listener.stopWanted()) {
      ffmpeg->End();
      stopped = true;
    }
  }
  progressReader.join();
  logReader.join();
  return ffmpeg->WaitForExit();
}

}  // namespace zandrel::tools
