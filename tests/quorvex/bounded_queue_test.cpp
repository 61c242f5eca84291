#include "bounded_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "tool_sandbox.h"

namespace zandrel::quorvex {
namespace {

using test::WaitUntil;

TEST(BoundedQueueTest, HandsOverInOrderAndEndsOnceClosedAndEmpty) {
  BoundedQueue<int> queue(4);
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(queue.Push(i));
  queue.Close();
  std::vector<int> taken;
  while (std::optional<int> item = queue.Pop()) taken.push_back(*item);
  EXPECT_EQ(taken, (std::vector<int>{1, 2, 3}));
}

TEST(BoundedQueueTest, AProducerWaitsForRoomAndAConsumerForItems) {
  BoundedQueue<int> queue(2);
  std::atomic<int> pushed = 0;
  std::jthread producer([&] {
    for (int i = 0; i < 3; ++i) {
      queue.Push(i);
      ++pushed;
    }
  });
  ASSERT_TRUE(WaitUntil([&] { return pushed == 2; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(pushed, 2) << "a third item went into a queue of two";
  EXPECT_EQ(queue.Pop(), 0);
  EXPECT_TRUE(WaitUntil([&] { return pushed == 3; }));

  BoundedQueue<int> empty(2);
  std::atomic<bool> popped = false;
  std::jthread consumer([&] {
    empty.Pop();
    popped = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(popped);
  empty.Push(7);
  EXPECT_TRUE(WaitUntil([&] { return popped.load(); }));
}

TEST(BoundedQueueTest, AnAbortReleasesEveryWaiterAndDropsWhatIsQueued) {
  BoundedQueue<int> full(1);
  ASSERT_TRUE(full.Push(1));
  BoundedQueue<int> empty(1);
  std::atomic<int> released = 0;
  std::atomic<bool> pushResult = true;
  std::atomic<bool> popToldAborted = false;
  std::jthread producer([&] {
    pushResult = full.Push(2);
    ++released;
  });
  std::jthread consumer([&] {
    try {
      empty.Pop();
    } catch (const QueueAborted&) {
      popToldAborted = true;
    }
    ++released;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(released, 0);
  full.Abort();
  empty.Abort();
  EXPECT_TRUE(WaitUntil([&] { return released == 2; }));
  EXPECT_FALSE(pushResult);
  EXPECT_TRUE(popToldAborted) << "an aborted queue read as merely closed";
  EXPECT_THROW(full.Pop(), QueueAborted) << "an aborted queue still handed out an item";
  EXPECT_FALSE(full.Push(3));
}

}  // namespace
}  // namespace zandrel::quorvex
