#pragma once

#include <algorithm>
#include <chrono>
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
//
// Waking a thread costs far more than handing over an item, most of all on another core. So a
// queue may hand over in batches: a consumer that found it empty sleeps until a batch of items
// is there, and a producer that found it full until there is room for a batch. A consumer never
// sleeps longer than kLongestBatchWait for a batch that does not come, and an item pushed with
// Wake::kNow (a stream's last) wakes it at once.
template <typename T>
class BoundedQueue {
 public:
  enum class Wake { kInBatches, kNow };
  static constexpr std::chrono::milliseconds kLongestBatchWait{20};

  // batch: at most half the capacity; 1 wakes a waiting stage for every item.
  explicit BoundedQueue(std::size_t capacity, std::size_t batch = 1)
      : capacity_(capacity),
        batch_(std::clamp<std::size_t>(batch, 1, std::max<std::size_t>(1, capacity / 2))) {}

  // Waits for room. False when the queue was aborted: the item is dropped.
  bool Push(T item, Wake wake = Wake::kInBatches) {
    std::unique_lock lock(mutex_);
    if (items_.size() >= capacity_) {
      notFull_.wait(lock, [this] { return aborted_ || items_.size() + batch_ <= capacity_; });
    }
    if (aborted_) return false;
    items_.push_back(std::move(item));
    if (wake == Wake::kNow) {
      wakeNow_ = true;
      notEmpty_.notify_one();
    } else if (items_.size() >= batch_) {
      notEmpty_.notify_one();
    }
    return true;
  }

  // Waits for an item. Nothing once the queue is closed and empty; throws QueueAborted once it
  // is aborted.
  std::optional<T> Pop() {
    std::unique_lock lock(mutex_);
    const auto ready = [this] {
      return aborted_ || closed_ || wakeNow_ || items_.size() >= batch_;
    };
    // A push short of a batch wakes nobody: each look that times out takes what is there.
    while (items_.empty() && !aborted_ && !closed_) {
      notEmpty_.wait_for(lock, kLongestBatchWait, ready);
    }
    if (aborted_) throw QueueAborted();
    if (items_.empty()) return std::nullopt;
    T item = std::move(items_.front());
    items_.pop_front();
    if (items_.empty()) wakeNow_ = false;
    if (items_.size() + batch_ <= capacity_) notFull_.notify_one();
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
  const std::size_t batch_;
  std::mutex mutex_;
  std::condition_variable notFull_;
  std::condition_variable notEmpty_;
  std::deque<T> items_;
  bool wakeNow_ = false;  // an item pushed with Wake::kNow is still queued
  bool closed_ = false;
  bool aborted_ = false;
};

}  // namespace zandrel::quorvex
