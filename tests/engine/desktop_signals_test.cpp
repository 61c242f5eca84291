// The observers that signal a job to the desktop (the computer kept awake, the taskbar's
// progress, the word when done), told by a real queue over the fake tools before the window's
// own boxes, whose place in the same timeline the window's stand-in marks.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "done_notice.h"
#include "job_driver.h"
#include "job_fixture.h"
#include "job_observer_list.h"
#include "job_queue.h"
#include "sleep_inhibitor.h"
#include "source_list.h"
#include "stay_awake.h"
#include "taskbar_progress.h"
#include "wait_until.h"

namespace zandrel::test {
namespace {

using Timeline = std::vector<std::string>;

class RecordingInhibitor : public SleepInhibitor {
 public:
  explicit RecordingInhibitor(Timeline& timeline) : timeline_(timeline) {}
  void Hold(const std::string& why) override {
    timeline_.push_back("hold: " + why);
    held = true;
  }
  void Release() override {
    timeline_.push_back("release");
    held = false;
  }
  bool held = false;

 private:
  Timeline& timeline_;
};

std::string StateName(TaskbarState state) {
  switch (state) {
    case TaskbarState::kHidden:
      return "hidden";
    case TaskbarState::kNormal:
      return "normal";
    case TaskbarState::kPaused:
      return "paused";
    case TaskbarState::kError:
      return "error";
  }
  return "?";
}

class RecordingTaskbar : public TaskbarDisplay {
 public:
  explicit RecordingTaskbar(Timeline& timeline) : timeline_(timeline) {}
  void Show(TaskbarState state, int percent) override {
    timeline_.push_back("taskbar " + StateName(state) +
                        (state == TaskbarState::kHidden ? "" : " " + std::to_string(percent)));
  }

 private:
  Timeline& timeline_;
};

class RecordingNotifier : public DoneNotifier {
 public:
  explicit RecordingNotifier(Timeline& timeline) : timeline_(timeline) {}
  bool WindowActive() const override { return windowActive; }
  void Notify(const DoneNote& note) override {
    timeline_.push_back(std::string("notify ") + (note.good ? "good" : "bad"));
    notes.push_back(note);
  }
  void Withdraw() override { timeline_.push_back("withdraw"); }
  bool windowActive = false;
  std::vector<DoneNote> notes;

 private:
  Timeline& timeline_;
};

// Where the window's boxes come, and its return to idle.
class WindowMarks : public JobObserver {
 public:
  explicit WindowMarks(Timeline& timeline) : timeline_(timeline) {}
  void StateChanged(JobState state) override {
    if (state == JobState::kIdle) timeline_.push_back("idle");
  }
  void ProblemFound(const RequestProblem&) override { timeline_.push_back("box"); }
  void VerdictGiven(const JobOutcome&) override { timeline_.push_back("box"); }
  void QueueFinished(const std::vector<JobOutcome>&) override { timeline_.push_back("box"); }

 private:
  Timeline& timeline_;
};

class DesktopSignalsTest : public JobTest {
 public:
  DesktopSignalsTest() {
    edits.output = out.Path();
    ScriptSuccessfulTools();
  }
  ~DesktopSignalsTest() override { queue.Close(); }

  bool TickUntil(const std::function<bool()>& condition, std::string_view what) {
    return WaitUntil(
        [&] {
          if (condition()) return true;
          queueDriver.Tick();
          return false;
        },
        what);
  }
  bool Seen(const std::string& event) const {
    return std::find(timeline.begin(), timeline.end(), event) != timeline.end();
  }
  std::ptrdiff_t Count(const std::string& event) const {
    return std::count(timeline.begin(), timeline.end(), event);
  }
  // Where the event first came; past the end when it never did.
  std::ptrdiff_t At(const std::string& event) const {
    return std::find(timeline.begin(), timeline.end(), event) - timeline.begin();
  }
  // The last taskbar event before the window's box: what the taskbar shows while the box waits.
  std::string TaskbarUnderTheBox() const {
    const auto box = timeline.begin() + At("box");
    const auto last = std::find_if(std::make_reverse_iterator(box), timeline.rend(),
                                   [](const std::string& e) { return e.starts_with("taskbar"); });
    return last == timeline.rend() ? "" : *last;
  }
  std::string TimelineText() const {
    std::string text;
    for (const std::string& event : timeline) text += event + "; ";
    return text;
  }

  Timeline timeline;
  RecordingInhibitor inhibitor{timeline};
  RecordingTaskbar taskbar{timeline};
  RecordingNotifier notifier{timeline};
  StayAwake stayAwake{inhibitor};
  TaskbarProgress taskbarProgress{taskbar};
  DoneNotice doneNotice{notifier};
  WindowMarks window{timeline};
  JobObserverList observers{{&stayAwake, &taskbarProgress, &doneNotice, &window, &host}};
  JobQueue queue{host, observers, sandbox.AppDir(),
                 {sandbox.SampledBytes(kQuorvex), sandbox.SampledBytes(kKestrune)}};
  JobDriver queueDriver{host, edits, queue};
};

class FreshSignals : public DesktopSignalsTest {
  void TestBody() override {}
};

TEST_F(DesktopSignalsTest, AJobKeepsTheComputerAwakeAndShowsItsProgressUntilItsVerdict) {
  Script(kQuorvex, "print Pos: 4.0s 96f ( 40%) \\r\nawait end\nwrite after:-o 1000\n" +
                       std::string(kWholeSourceDone));
  edits.source = source;
  queueDriver.Click();
  ASSERT_TRUE(TickUntil([&] { return Seen("taskbar normal 40"); }, "the taskbar at 40"));
  EXPECT_TRUE(inhibitor.held);
  EXPECT_EQ(timeline.front(), std::string("hold: ") + kConvertingReason) << TimelineText();
  // The display is told only what changes.
  EXPECT_EQ(Count("taskbar normal 40"), 1) << TimelineText();

  queue.Pause();
  EXPECT_EQ(timeline.back(), "taskbar paused 40");
  queue.Resume();
  EXPECT_EQ(timeline.back(), "taskbar normal 40");

  sandbox.Open("end");
  ASSERT_TRUE(queueDriver.RunUntilIdle());
  EXPECT_FALSE(inhibitor.held);
  EXPECT_EQ(Count(std::string("hold: ") + kConvertingReason), 1) << TimelineText();
  // The desktop hears of the end before the box waits for the user; behind the box the taskbar
  // keeps the full bar, and goes once it is closed.
  EXPECT_LT(At("release"), At("box")) << TimelineText();
  EXPECT_LT(At("notify good"), At("box")) << TimelineText();
  EXPECT_EQ(TaskbarUnderTheBox(), "taskbar normal 100") << TimelineText();
  EXPECT_LT(At("box"), At("taskbar hidden")) << TimelineText();
  EXPECT_LT(At("box"), At("withdraw")) << TimelineText();
  ASSERT_EQ(notifier.notes.size(), 1u);
  EXPECT_EQ(notifier.notes[0].text, host.boxes.at(0).text);
  EXPECT_EQ(notifier.notes[0].output, OutputPath("clip.mp4"));

  // After its end there is nothing to pause, and the taskbar shows nothing.
  const std::size_t events = timeline.size();
  queue.Pause();
  EXPECT_FALSE(queue.Paused());
  EXPECT_EQ(timeline.size(), events);
}

TEST(DesktopSignals, HowAJobEndsDecidesWhatTheTaskbarAndTheNoticeSay) {
  struct Case {
    const char* name;
    const char* encoderScript;
    bool windowActive;
    bool stop;
    // What the taskbar shows while the box waits ("" when no box comes), and the notice
    // ("" for none).
    const char* taskbarUnderTheBox;
    const char* notice;
  };
  const Case cases[] = {
      {"converted, window elsewhere", nullptr, false, false, "taskbar normal 100", "notify good"},
      {"converted, window active", nullptr, true, false, "taskbar normal 100", ""},
      {"failed, window elsewhere", "print Pos: 4.0s 96f ( 40%) \\r\nexit 1\n", false, false,
       "taskbar error 100", "notify bad"},
      {"failed, window active", "exit 1\n", true, false, "taskbar error 100", ""},
      {"stopped", "hang\n", false, true, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshSignals t;
    if (c.encoderScript != nullptr) t.Script(kQuorvex, c.encoderScript);
    t.notifier.windowActive = c.windowActive;
    t.edits.source = t.source;
    t.queueDriver.Click();
    if (c.stop) {
      ASSERT_TRUE(t.TickUntil([&] { return t.sandbox.CallCount(kQuorvex) == 1; },
                              "the encoder to start"));
      t.queue.StopFile();
    }
    ASSERT_TRUE(t.queueDriver.RunUntilIdle());

    EXPECT_FALSE(t.inhibitor.held) << t.TimelineText();
    EXPECT_TRUE(t.Seen("release")) << t.TimelineText();
    EXPECT_TRUE(t.Seen("taskbar hidden")) << t.TimelineText();
    // What stands for the notice goes when its box is closed.
    EXPECT_EQ(t.Seen("withdraw"), c.notice[0] != '\0') << t.TimelineText();
    if (c.taskbarUnderTheBox[0] != '\0') {
      EXPECT_EQ(t.TaskbarUnderTheBox(), c.taskbarUnderTheBox) << t.TimelineText();
    } else {
      EXPECT_FALSE(t.Seen("box")) << t.TimelineText();
    }
    EXPECT_EQ(t.notifier.notes.empty(), c.notice[0] == '\0') << t.TimelineText();
    if (c.notice[0] != '\0') {
      EXPECT_LT(t.At(c.notice), t.At("box")) << t.TimelineText();
      EXPECT_LT(t.At("box"), t.At("withdraw")) << t.TimelineText();
    }
  }
}

TEST_F(DesktopSignalsTest, AQueueStaysAwakeAcrossItsFilesAndTellsItsSummary) {
  std::vector<std::string> sources{media.Write("a.rm", "x"), media.Write("b.rm", "x"),
                                   media.Write("c.rm", "x")};
  Script(kQuorvex, "print no output\\n\nexit 1\n", 2);
  edits.source = FormatSourceList(sources);
  queueDriver.Click();
  ASSERT_TRUE(queueDriver.RunUntilIdle());

  EXPECT_EQ(Count(std::string("hold: ") + kConvertingReason), 1) << TimelineText();
  EXPECT_EQ(Count("release"), 1) << TimelineText();
  EXPECT_LT(At("release"), At("box")) << TimelineText();
  EXPECT_EQ(TaskbarUnderTheBox(), "taskbar error 100") << TimelineText();
  ASSERT_EQ(notifier.notes.size(), 1u);
  EXPECT_FALSE(notifier.notes[0].good);
  EXPECT_EQ(notifier.notes[0].text, host.boxes.at(0).text);
  // As the summary's box does: the folder of the last file converted.
  EXPECT_EQ(notifier.notes[0].output, OutputPath("c.mp4"));
}

TEST_F(DesktopSignalsTest, ARequestThatFailsItsCheckHoldsAndShowsNothing) {
  notifier.windowActive = true;  // the user has just clicked Convert
  edits.source = media.Path() + "missing.rm";
  queueDriver.Click();
  EXPECT_EQ(TimelineText(), "box; ");
}

}  // namespace
}  // namespace zandrel::test
