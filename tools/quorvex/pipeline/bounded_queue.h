#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <utility>

namespace zandrel::quorvex {

// What Pop throws once its queue is aborted: the stage that waits on it stops where it is and
// runs none of its end-of-stream code.
class QueueAborted : public std::exception {
 public:
  const char* what() const noexcept override { return "the encode was stopped"; }
};

// A queue between two stages of the encode, each on its own thread, that holds at most a given
// number of items: a stage that runs ahead waits for the next one to catch up.
template <typename T>
class BoundedQueue {
 public:
  explicit BoundedQueue(std::size_t capacity) : capacity_(capacity) {}

  // Waits for room. False when the queue was aborted: the item is dropped.
  bool Push(T item) {
    std::unique_lock lock(mutex_);
    notFull_.wait(lock, [this] { return aborted_ || items_.size() < capacity_; });
    if (aborted_) return false;
    items_.push_back(std::move(item));
    notEmpty_.notify_one();
    return true;
  }

  // Waits for an item. Nothing once the queue is closed and empty; throws QueueAborted once it
  // is aborted.
  std::optional<T> Pop() {
    std::unique_lock lock(mutex_);
    notEmpty_.wait(lock, [this] { return aborted_ || closed_ || !items_.empty(); });
    if (aborted_) throw QueueAborted();
    if (items_.empty()) return std::nullopt;
    T item = std::move(items_.front());
    items_.pop_front();
    notFull_.notify_one();
    return item;
  }

  // No more items come; what is queued can still be taken.
  void Close() {
    const std::lock_guard lock(mutex_);
    closed_ = true;
    notEmpty_.notify_all();
  }

  // Everything stops: waiting pushes and pops return at once and the queued items are dropped.
  void Abort() {
    std::deque<T> dropped;
    {
      const std::lock_guard lock(mutex_);
      aborted_ = true;
      dropped.swap(items_);
      notFull_.notify_all();
      notEmpty_.notify_all();
    }
  }

 private:
  const std::size_t capacity_;
  std::mutex mutex_;
  std::condition_variable notFull_;
  std::condition_variable notEmpty_;
  std::deque<T> items_;
  bool closed_ = false;
  bool aborted_ = false;
};

}  // namespace zandrel::quorvex
