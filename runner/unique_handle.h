#pragma once

#include <windows.h>

#include <utility>

namespace zandrel {

// Owns one Windows kernel handle and closes it when dropped. Holds nullptr when empty; the
// calls that give INVALID_HANDLE_VALUE on failure are not wrapped in it.
class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(HANDLE handle) : handle_(handle) {}
  ~UniqueHandle() { Reset(); }
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.Release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    Reset(other.Release());
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;

  HANDLE Get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }
  HANDLE Release() { return std::exchange(handle_, nullptr); }
  void Reset(HANDLE handle = nullptr) {
    if (handle_ != nullptr) CloseHandle(handle_);
    handle_ = handle;
  }

 private:
  HANDLE handle_ = nullptr;
};

// Both ends of an anonymous pipe.
struct Pipe {
  UniqueHandle read_end;
  UniqueHandle write_end;
};

// Both ends start uninheritable; the caller marks the child's end for inheritance. A size of 0
// takes the system's default.
inline bool OpenPipe(Pipe& pipe, DWORD size) {
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  if (!CreatePipe(&read_end, &write_end, nullptr, size)) return false;
  pipe.read_end.Reset(read_end);
  pipe.write_end.Reset(write_end);
  return true;
}

inline bool MarkInheritable(const UniqueHandle& handle) {
  return SetHandleInformation(handle.Get(), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT) != 0;
}

}  // namespace zandrel
