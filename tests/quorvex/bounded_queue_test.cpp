#include "bounded_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "tool_sandbox.h"
#include "wait_until.h"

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

// Each waiter notes what had happened when it was let go: a waiter let go too soon notes too
// little, however the threads are scheduled.
TEST(BoundedQueueTest, AProducerWaitsForRoomAndAConsumerForItems) {
  BoundedQueue<int> queue(2);
  std::atomic<int> pushed = 0;
  std::atomic<bool> popping = false;
  std::atomic<bool> thirdWaitedForThePop = false;
  std::jthread producer([&] {
    for (int i = 0; i < 3; ++i) {
      queue.Push(i);
      if (i == 2) thirdWaitedForThePop = popping.load();
      ++pushed;
    }
  });
  ASSERT_TRUE(WaitUntil([&] { return pushed >= 2; }, "two pushes"));
  popping = true;
  EXPECT_EQ(queue.Pop(), 0);
  EXPECT_TRUE(WaitUntil([&] { return pushed == 3; }, "the third push"));
  EXPECT_TRUE(thirdWaitedForThePop) << "a third item went into a queue of two";

  BoundedQueue<int> empty(2);
  std::atomic<bool> pushing = false;
  std::atomic<bool> popped = false;
  std::atomic<bool> popWaitedForThePush = false;
  std::jthread consumer([&] {
    empty.Pop();
    popWaitedForThePush = pushing.load();
    popped = true;
  });
  pushing = true;
  empty.Push(7);
  EXPECT_TRUE(WaitUntil([&] { return popped.load(); }, "the pop"));
  EXPECT_TRUE(popWaitedForThePush) << "an item was taken from an empty queue";
}

// A queue that hands over in batches still gets items that never make up a batch to a waiting
// consumer: the last few of a stream, one of them pushed to be seen at once, and a single one.
TEST(BoundedQueueTest, ABatchQueueStillHandsOverTheLastFewItems) {
  BoundedQueue<int> queue(4, 2);
  std::vector<int> taken;
  std::atomic<bool> done = false;
  std::jthread consumer([&] {
    for (int i = 0; i < 3; ++i) taken.push_back(*queue.Pop());
    done = true;
  });
  queue.Push(5);
  queue.Push(6, BoundedQueue<int>::Wake::kNow);
  // The last one comes after the consumer's first look at an empty queue has timed out.
  std::this_thread::sleep_for(3 * BoundedQueue<int>::kLongestBatchWait);
  queue.Push(7);
  EXPECT_TRUE(
      WaitUntil([&] { return done.load(); }, "the consumer to take items short of a batch"));
  consumer.join();
  EXPECT_EQ(taken, (std::vector<int>{5, 6, 7}));
}

TEST(BoundedQueueTest, AnAbortReleasesEveryWaiterAndDropsWhatIsQueued) {
  BoundedQueue<int> full(1);
  ASSERT_TRUE(full.Push(1));
  BoundedQueue<int> empty(1);
  std::atomic<int> released = 0;
  std::atomic<bool> aborting = false;
  std::atomic<int> releasedBeforeTheAbort = 0;
  std::atomic<bool> pushResult = true;
  std::atomic<bool> popToldAborted = false;
  std::jthread producer([&] {
    pushResult = full.Push(2);
    if (!aborting) ++releasedBeforeTheAbort;
    ++released;
  });
  std::jthread consumer([&] {
    try {
      empty.Pop();
    } catch (const QueueAborted&) {
      popToldAborted = true;
    }
    if (!aborting) ++releasedBeforeTheAbort;
    ++released;
  });
  aborting = true;
  full.Abort();
  empty.Abort();
  EXPECT_TRUE(
      WaitUntil([&] { return released == 2; }, "the abort to release both waiting threads"));
  EXPECT_EQ(releasedBeforeTheAbort, 0);
  EXPECT_FALSE(pushResult);
  EXPECT_TRUE(popToldAborted) << "an aborted queue read as merely closed";
  EXPECT_THROW(full.Pop(), QueueAborted) << "an aborted queue still handed out an item";
  EXPECT_FALSE(full.Push(3));
}

}  // namespace
}  // namespace zandrel::quorvex
