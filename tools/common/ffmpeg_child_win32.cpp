#include <windows.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "child_streams.h"
#include "ffmpeg_child.h"
#include "unique_handle.h"
#include "wide_text.h"
#include "win32_child_start.h"
#include "windows_command_line.h"

namespace zandrel::tools {
namespace {

constexpr DWORD kReadSize = 65536;
int WaitForExit(HANDLE process) {
  DWORD code = 0;
  if (WaitForSingleObject(process, INFINITE) != WAIT_OBJECT_0 ||
      !GetExitCodeProcess(process, &code)) {
    return kCannotStartFfmpeg;
  }
  return static_cast<int>(code);
}

// The bytes that the reading threads hand to the tool's thread. An empty chunk ends its stream.
class ChunkQueue {
 public:
  struct Chunk {
    ChildStream stream;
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
void ReadPipe(HANDLE pipe, ChildStream stream, ChunkQueue& queue) {
  std::string buffer(kReadSize, '\0');
  DWORD count = 0;
  while (ReadFile(pipe, buffer.data(), kReadSize, &count, nullptr) && count > 0) {
    queue.Push({stream, buffer.substr(0, count)});
  }
  queue.Push({stream, {}});
}

}  // namespace

std::string FfmpegProgram() {
  std::wstring path(32768, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  path.resize(length);
  path.erase(path.find_last_of(L"\\/") + 1);
  return Utf8FromWide(path + L"ffmpeg.exe");
}

int RunChild(const std::string& program, const std::vector<std::string>& arguments,
             ChildStreamSink& sink) {
  Pipe output;
  Pipe error;
  if (!OpenPipe(output, kReadSize) || !OpenPipe(error, kReadSize) ||
      !MarkInheritable(output.write_end) || !MarkInheritable(error.write_end)) {
    return kCannotStartFfmpeg;
  }
  std::vector<std::wstring> wideArguments;
  for (const std::string& argument : arguments) wideArguments.push_back(WideFromUtf8(argument));
  std::optional<win32::StartedChild> started = win32::StartChildProcess(
      WindowsCommandLine(WideFromUtf8(program), wideArguments),
      {nullptr, output.write_end.Get(), error.write_end.Get()}, win32::ChildWindow::kInherited);
  output.write_end.Reset();
  error.write_end.Reset();
  if (!started) {
    sink.Add(kChildError, "Cannot run " + program + "\n");
    sink.End(kChildOutput);
    sink.End(kChildError);
    return kCannotStartFfmpeg;
  }
  // In a job of the tool's own, which the program's job holds in turn (Windows 8 and later nest
  // jobs). Where the system refused the inner job, the child still lies in the program's job,
  // which ends it with the tool; only the tool's own death no longer ends it.
  const win32::StartedChild child = std::move(*started);

  // One thread per pipe, so that neither fills up while the other is read; the sink hears of
  // them on this thread alone.
  ChunkQueue queue;
  std::thread outputReader(ReadPipe, output.read_end.Get(), kChildOutput, std::ref(queue));
  std::thread errorReader(ReadPipe, error.read_end.Get(), kChildError, std::ref(queue));
  for (int open = 2; open > 0;) {
    const ChunkQueue::Chunk chunk = queue.Pop();
    if (chunk.bytes.empty()) {
      sink.End(chunk.stream);
      --open;
    } else {
      sink.Add(chunk.stream, chunk.bytes);
    }
  }
  outputReader.join();
  errorReader.join();
  return WaitForExit(child.process.Get());
}

void WriteToOwnStream(ChildStream stream, std::string_view bytes) {
  const HANDLE handle = GetStdHandle(stream == kChildOutput ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  while (!bytes.empty()) {
    DWORD written = 0;
    if (!WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written == 0) {
      return;  // nobody reads any more; the tool goes on to its end
    }
    bytes.remove_prefix(written);
  }
}

}  // namespace zandrel::tools
