// What the window signals to the desktop beside itself, on a private bus whose listener stands
// in for systemd-logind, the notification service, the file manager and the docks: the sleep
// lock, the launcher's progress, the notification when done and its "Open Folder".
#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRadioButton>
#include <QUrl>
#include <QtTest>
#include <memory>

#include "form_fixture.h"
#include "private_bus.h"
#include "sleep_inhibitor.h"
#include "tahoma_font.h"

namespace zandrel::test {
namespace {

// Compared whole with the "call" value of a recorded call, so it has to be spelled as the listener
// writes it.
const QString kLauncherUpdate = QStringLiteral("LauncherEntry.Update");

}  // namespace

// Each test function gets a window of its own from FormFixture, while one private bus serves them
// all. The bus's record therefore grows from test to test, and callsBefore marks where the current
// test's part begins.
class DesktopSignalsTest : public QObject, public FormFixture {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase() { bus.reset(); }
  void init();
  void cleanup() { Finish(); }

  void aJobHoldsTheLockAndShowsItsProgressThenNotifiesWithOpenFolder();
  void aStopReleasesTheLockAndHidesTheProgress();
  void noNotificationComesWhileTheWindowIsActive();
  void withoutLogindTheJobGoesOnAndNothingIsSaid();

 private:
  // Fills in the form and presses Convert as a user would. It does not wait for the job, so the
  // tests wait for the signals themselves.
  void Convert() {
    Edit("SourceEdit")->setText(Q(source));
    Edit("OutputEdit")->setText(Q(out->Path()));
    Control<QRadioButton>("FormatItem0")->setChecked(true);
    Click("EncodeButton");
  }
  // The calls of that name that the listener has recorded since the test began.
  QList<QJsonObject> Calls(const QString& name) {
    QList<QJsonObject> found;
    const auto& calls = bus->Calls();
    // Records of earlier tests are skipped: with 5 calls on record when the test began, the search
    // starts at calls[5].
    for (std::size_t i = callsBefore; i < calls.size(); ++i) {
      // Text that does not parse gives an empty object, whose "call" reads as an empty string and
      // so matches none of the names asked for.
      const QJsonObject call =
          QJsonDocument::fromJson(QByteArray::fromStdString(calls[i])).object();
      if (call.value(QStringLiteral("call")).toString() == name) found.append(call);
    }
    return found;
  }
  // Judges the latest update alone, as each one replaces what the launcher showed before. It is
  // false while there is no update yet, so it can be polled from the moment the job starts. The
  // progress is compared exactly: 40% has to arrive as 0.4.
  bool LauncherShows(double progress, bool visible) {
    const QList<QJsonObject> updates = Calls(kLauncherUpdate);
    return !updates.isEmpty() &&
           updates.last().value(QStringLiteral("progress")).toDouble() == progress &&
           updates.last().value(QStringLiteral("progress-visible")).toBool() == visible;
  }
  // Another window takes the focus, as when the user turns to other work.
  void ActivateOtherWindow() {
    // Held in a member so that the window stays open, and active, after this helper returns; the
    // next init() closes it.
    elsewhere = std::make_unique<QWidget>();
    elsewhere->show();
    elsewhere->activateWindow();
    ZANDREL_TRY_VERIFY(elsewhere->isActiveWindow());
  }
  void ActivateTheWindow() {
    form->activateWindow();
    ZANDREL_TRY_VERIFY(form->isActiveWindow());
  }

  // Made once in initTestCase() and dropped in cleanupTestCase(), so it outlives each test's
  // window.
  std::unique_ptr<PrivateBus> bus;
  std::unique_ptr<QWidget> elsewhere;
  std::size_t callsBefore = 0;
};

void DesktopSignalsTest::initTestCase() {
  QApplication::setApplicationName(QStringLiteral("Zandrel"));
  EnsureTahomaFont();
  // Has to come before the first init(): Start() clears the stored settings, which without this
  // would be the user's own.
  UseTemporarySettings();
  // Before the window's first use of a bus.
  bus = std::make_unique<PrivateBus>();
}

void DesktopSignalsTest::init() {
  elsewhere.reset();
  Start();
  sandbox->SetScript(kKestrune, kProbeScript);
  // The encoder reports 40% and then stops at the gate "end", so a test can look at a running job
  // for as long as it needs. Only after sandbox->Open("end") does it write its output and finish.
  sandbox->SetScript(kQuorvex, "print Pos: 4.0s 96f ( 40%) \\r\nawait end\nwrite after:-o 1000\n" +
                                   std::string(kWholeSourceDone));
  // Counted last, so that calls made while the window was being set up are not taken for the
  // test's own.
  callsBefore = bus->Calls().size();
}

void DesktopSignalsTest::aJobHoldsTheLockAndShowsItsProgressThenNotifiesWithOpenFolder() {
  // A notification is sent only while the window is not the active one, so the focus goes
  // elsewhere before the job starts.
  ActivateOtherWindow();
  Convert();
  ZANDREL_TRY_COMPARE(Calls(QStringLiteral("Inhibit")).size(), 1);
  const QJsonObject lock = Calls(QStringLiteral("Inhibit")).first();
  QCOMPARE(lock.value(QStringLiteral("what")).toString(), QStringLiteral("sleep"));
  QCOMPARE(lock.value(QStringLiteral("who")).toString(), QStringLiteral("Zandrel"));
  QCOMPARE(lock.value(QStringLiteral("why")).toString(), QString::fromLatin1(kConvertingReason));
  QCOMPARE(lock.value(QStringLiteral("mode")).toString(), QStringLiteral("block"));
  ZANDREL_TRY_VERIFY(LauncherShows(0.4, true));
  const QJsonObject update = Calls(kLauncherUpdate).last();
  QCOMPARE(update.value(QStringLiteral("app")).toString(),
           QStringLiteral("application://zandrel.desktop"));
  QCOMPARE(update.value(QStringLiteral("path")).toString(), QStringLiteral("/zandrel/LauncherEntry"));
  // The encoder still stands at its gate, so the lock must not have been given up yet.
  QVERIFY(Calls(QStringLiteral("Released")).isEmpty());

  sandbox->Open("end");
  ZANDREL_TRY_VERIFY(Idle());
  // Idle() tells of the window alone; the listener may record the release a little later, hence a
  // second wait.
  ZANDREL_TRY_COMPARE(Calls(QStringLiteral("Released")).size(), 1);
  ZANDREL_TRY_VERIFY(LauncherShows(0.0, false));
  QCOMPARE(watcher->boxes.size(), std::size_t{1});
  // Needs no wait: the launcher's hiding, awaited above, comes after the notification on the same
  // connection.
  const QList<QJsonObject> notes = Calls(QStringLiteral("Notify"));
  QCOMPARE(notes.size(), 1);
  QCOMPARE(notes[0].value(QStringLiteral("app")).toString(), QStringLiteral("Zandrel"));
  QCOMPARE(notes[0].value(QStringLiteral("body")).toString(), watcher->boxes[0].text);
  // The list alternates key and label, so these two strings are one action; the key is what
  // InvokeAction() sends back below.
  QCOMPARE(notes[0].value(QStringLiteral("actions")).toVariant().toStringList(),
           (QStringList{QStringLiteral("open-folder"), QStringLiteral("Open Folder")}));
  QCOMPARE(notes[0].value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("zandrel"));

  // Its "Open Folder" shows the output in the file manager, as the box's own button does.
  bus->InvokeAction(notes[0].value(QStringLiteral("id")).toInt(), "open-folder");
  ZANDREL_TRY_COMPARE(Calls(QStringLiteral("ShowItems")).size(), 1);
  QCOMPARE(Calls(QStringLiteral("ShowItems")).first().value(QStringLiteral("uris")).toVariant().toStringList(),
           QStringList{QUrl::fromLocalFile(Q(out->Path() + "clip.mp4")).toString()});
}

// The gate "end" stays shut here, so the job can end only by being stopped.
void DesktopSignalsTest::aStopReleasesTheLockAndHidesTheProgress() {
  ActivateOtherWindow();
  Convert();
  ZANDREL_TRY_VERIFY(LauncherShows(0.4, true));
  QCOMPARE(Calls(QStringLiteral("Inhibit")).size(), 1);
  // Queued before the click, because the watcher answers the question as soon as it appears. The
  // button named CloseButton stops the job while one runs.
  watcher->answers = {QStringLiteral("Yes")};
  Click("CloseButton");
  ZANDREL_TRY_VERIFY(Idle());
  ZANDREL_TRY_COMPARE(Calls(QStringLiteral("Released")).size(), 1);
  ZANDREL_TRY_VERIFY(LauncherShows(0.0, false));
  QVERIFY(Calls(QStringLiteral("Notify")).isEmpty());  // the user stopped it: nothing to tell
}

void DesktopSignalsTest::noNotificationComesWhileTheWindowIsActive() {
  ActivateTheWindow();
  Convert();
  ZANDREL_TRY_VERIFY(LauncherShows(0.4, true));
  sandbox->Open("end");
  // The launcher is hidden after the verdict, on the same connection a notification would take.
  ZANDREL_TRY_VERIFY(LauncherShows(0.0, false));
  // The verdict's box still comes; only the notification is left out.
  QCOMPARE(watcher->boxes.size(), std::size_t{1});
  QVERIFY(Calls(QStringLiteral("Notify")).isEmpty());
}

void DesktopSignalsTest::withoutLogindTheJobGoesOnAndNothingIsSaid() {
  // Cuts off the system bus alone. The launcher's updates do not travel on it, so they still show
  // how far the job has come.
  qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent");
  ActivateTheWindow();
  Convert();
  ZANDREL_TRY_VERIFY(LauncherShows(0.4, true));
  sandbox->Open("end");
  ZANDREL_TRY_VERIFY(LauncherShows(0.0, false));
  // The environment belongs to the whole process, so the address is put back before the
  // comparisons below, each of which leaves the function when it fails.
  qputenv("DBUS_SYSTEM_BUS_ADDRESS", QByteArray::fromStdString(bus->Address()));
  QCOMPARE(watcher->boxes.size(), std::size_t{1});
  QCOMPARE(watcher->boxes[0].text,
           QStringLiteral("Success saving as \"%1\".").arg(Q(out->Path() + "clip.mp4")));
  // Shows that the job above really ran without the lock, and not with one from a connection made
  // earlier.
  QVERIFY(Calls(QStringLiteral("Inhibit")).isEmpty());
}

}  // namespace zandrel::test

QTEST_MAIN(zandrel::test::DesktopSignalsTest)
#include "desktop_signals_test.moc"
