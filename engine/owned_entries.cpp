/*
 * A move leaves kNone behind, so that only one object ever releases the handle.
 */
#include "owned_entries.h"

#include <utility>

namespace zandrel {

EntryLock::EntryLock(EntryLock&& other) noexcept : handle_(std::exchange(other.handle_, kNone)) {}

EntryLock& EntryLock::operator=(EntryLock&& other) noexcept {
  // A self-move would otherwise release the lock it should keep.
  if (this != &other) {
    Release();
    handle_ = std::exchange(other.handle_, kNone);
  }
  return *this;
}

}  // namespace zandrel
