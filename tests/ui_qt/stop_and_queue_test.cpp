/*
 * Drives the converter window through Qt Test while its two external tools run from scripts, and
 * checks stopping, pausing, queues, message boxes and remembered choices. Qt Test calls Start()
 * before and Finish() after each test. A test that converts first sets the tool scripts, then
 * fills the form and starts the job, and reads the outcome from the widgets, the temp and out
 * folders and watcher->boxes. Scripts must be in place before the job starts, and answers before
 * the step that opens their box. The box list grows throughout a test, so the sizes and indexes
 * compared are running totals.
 */
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>
#include <csignal>
#include <filesystem>

#include "form_fixture.h"
#include "queue_texts.h"
#include "tahoma_font.h"
#include "wait_until.h"
#include "window_settings.h"

namespace zandrel::test {
namespace {

// The running tool dies: its job ends by itself.
void KillTools() {
  // SIGKILL cannot be caught or ignored, and it also ends a stopped process, so the job sees its
  // tool die whatever the script was doing. With no children the loop does nothing.
  for (const pid_t tool : ChildProcesses()) kill(tool, SIGKILL);
}

}  // namespace

// Stop, several files, the reasons' details, Open Folder, remembered choices, files named on
// the command line.
class StopAndQueueTest : public QObject, public FormFixture {
  Q_OBJECT

 private slots:
  // Qt Test recognises these three names: initTestCase runs once before everything, init and
  // cleanup run around each test.
  void initTestCase();
  void init() { Start(); }
  void cleanup() { Finish(); }

  void stopAsksAndYesEndsTheJobWithoutAVerdict();
  void closingWhileBusyStopsAndClosesOnYes();
  void pauseHoldsTheToolUntilResumeAndStopStillWorks();
  void severalChosenFilesRunInTurnAndEndWithOneSummary();
  void stopWithSeveralFilesAsksWhetherThisFileOrAll();
  void aDroppedFolderGivesItsRealMediaFiles();
  void choicesAreRememberedAcrossRuns();
  void filesNamedOnTheCommandLineFillTheSourceBox();
  void questionsGoAwayAsNoWhenTheirFileEndsFirst();
  void verdictBoxesCloseAsOkWithEscapeAndTheTitleBar();
  void theDetailsOpenTallAtTheirEndAndReadableWithoutNoise();
  void aFileStoppedAloneIsListedAsStoppedWithoutAnErrorIcon();
  void choicesAreKeptAsTheyChange();
  void theOpenDialogsNameFieldStartsEmpty();
  void withNoFileManagerOrBrowserABoxGivesThePath();

 private:
  // Sources go in as plain text, so a caller may pass one path or a quoted list. The format number
  // selects the radio button by name: 9 checks FormatItem9. The job may still be running when this
  // returns, so callers wait for a bar value, a call count, a box or Idle().
  void Convert(const QString& sources, int format = 0) {
    Edit("SourceEdit")->setText(sources);
    Edit("OutputEdit")->setText(Q(out->Path()));
    Control<QRadioButton>(QStringLiteral("FormatItem%1").arg(format).toLatin1())->setChecked(true);
    Click("EncodeButton");
  }
  // Waits instead of looking once, because a tool told to end may need a moment to disappear. The
  // result goes back to the caller, so that its QVERIFY reports the failing test line.
  bool NoChildLeft() const {
    return WaitUntil([] { return ChildProcesses().empty(); }, "every tool to end");
  }
};

// Runs before the first init(), so the application name, the font and the temporary settings are
// in place before Start() is first called.
void StopAndQueueTest::initTestCase() {
  QApplication::setApplicationName(QStringLiteral("Zandrel"));
  EnsureTahomaFont();
  UseTemporarySettings();
}

void StopAndQueueTest::stopAsksAndYesEndsTheJobWithoutAVerdict() {
  sandbox->SetScript(kKestrune, kProbeScript);
  // The output is written before 40% is printed. Once the bar shows 40, the intermediate file must
  // therefore exist, and the check of the temp folder needs no wait of its own.
  sandbox->SetScript(kQuorvex, "write after:-o 500\nprint Pos: 1.0s 24f ( 40%) \\r\nhang\n");
  Convert(Q(source), 9);  // two steps: an intermediate file
  ZANDREL_TRY_COMPARE(Control<QProgressBar>("ProgressBar")->value(), 40);
  QVERIFY(!std::filesystem::is_empty(temp->Path()));

  // The first round answers No: the question is counted, but the job must go on, so the same
  // button can ask again below.
  watcher->answers = {QStringLiteral("No")};
  Click("CloseButton");
  QCOMPARE(watcher->boxes.size(), std::size_t{1});
  QCOMPARE(watcher->boxes[0].text, QStringLiteral("Stop converting \"%1\"?").arg(Q(source)));
  QCOMPARE(watcher->boxes[0].buttons, (QStringList{"Yes", "No"}));
  QVERIFY(!Idle());

  watcher->answers = {QStringLiteral("Yes")};
  Click("CloseButton");
  ZANDREL_TRY_VERIFY(Idle());
  QCOMPARE(Control<QGroupBox>("ProgressGroupBox")->title(), QStringLiteral("Progress: stopped"));
  QCOMPARE(Control<QProgressBar>("ProgressBar")->value(), 0);
  QCOMPARE(Button("CloseButton")->text(), QStringLiteral("&Exit"));
  QVERIFY(NoChildLeft());
  QVERIFY(std::filesystem::is_empty(temp->Path()));
  QVERIFY(std::filesystem::is_empty(out->Path()));
  QVERIFY(!Ticking());  // no tick is to come with a verdict
  // Delivers events already queued, so that a late verdict box would still be counted. The two
  // expected boxes are the question answered No and the one answered Yes.
  QCoreApplication::processEvents();
  QCOMPARE(watcher->boxes.size(), std::size_t{2});  // no verdict
}

void StopAndQueueTest::closingWhileBusyStopsAndClosesOnYes() {
  sandbox->SetScript(kKestrune, kProbeScript);
  // This script prints no progress, so the test waits for a file in the temp folder to know that
  // the encoder is at work.
  sandbox->SetScript(kQuorvex, "write after:-o 500\nhang\n");
  Convert(Q(source), 1);
  ZANDREL_TRY_VERIFY(!std::filesystem::is_empty(temp->Path()));

  watcher->answers = {QStringLiteral("Yes")};
  // close() returns true only when the window accepts the close event. The question is asked and
  // answered inside this call, so the box can be checked right after it.
  QVERIFY(form->close());
  QCOMPARE(watcher->boxes.size(), std::size_t{1});
  QCOMPARE(watcher->boxes[0].text, QStringLiteral("A conversion is running. Stop it and quit?"));
  QVERIFY(!form->isVisible());
  QVERIFY(NoChildLeft());
  QVERIFY(std::filesystem::is_empty(temp->Path()));
  QVERIFY(std::filesystem::is_empty(out->Path()));
}

void StopAndQueueTest::pauseHoldsTheToolUntilResumeAndStopStillWorks() {
  sandbox->SetScript(kKestrune, kProbeScript);
  // The encoder stays at 40% until the test opens "go", so the job cannot finish before the pause
  // has been checked.
  const std::string encoder = "print Pos: 1.0s 24f ( 40%) \\r\nawait go\nwrite after:-o 10\n" +
                              std::string(kWholeSourceDone);
  sandbox->SetScript(kQuorvex, encoder);
  QVERIFY2(!Button("PauseButton")->isEnabled(), "nothing to pause while idle");
  Convert(Q(source));
  ZANDREL_TRY_COMPARE(Control<QProgressBar>("ProgressBar")->value(), 40);
  QVERIFY(Button("PauseButton")->isEnabled());
  // The process id is kept, because the pause must stop this very process and not merely change
  // the button and the caption.
  const pid_t tool = ChildProcesses().front();
  auto* bar = Control<QProgressBar>("ProgressBar");
  auto* box = Control<QGroupBox>("ProgressGroupBox");

  Click("PauseButton");
  QCOMPARE(Button("PauseButton")->text(), QStringLiteral("&Resume"));
  QVERIFY2(box->title().endsWith(QStringLiteral(" 40%, paused, about 1.3 MB")),
           qPrintable(box->title()));
  QVERIFY(bar->isTextVisible());
  // The bar shows its text only during the pause; the checks after Resume require it hidden again.
  QCOMPARE(bar->text(), QStringLiteral("paused"));
  ZANDREL_TRY_VERIFY(ProcessStopped(tool));
  // Opened during the pause, so that after Resume the script finds its way free and runs to the
  // success box without further help.
  sandbox->Open("go");  // a paused tool cannot go on

  Click("PauseButton");
  QCOMPARE(Button("PauseButton")->text(), QStringLiteral("&Pause"));
  QVERIFY(!bar->isTextVisible());
  QVERIFY(!box->title().contains(QStringLiteral("paused")));
  ZANDREL_TRY_COMPARE(watcher->boxes.size(), std::size_t{1});
  QCOMPARE(watcher->boxes[0].text,
           QStringLiteral("Success saving as \"%1clip.mp4\".").arg(Q(out->Path())));
  ZANDREL_TRY_VERIFY(Idle());
  QVERIFY(!Button("PauseButton")->isEnabled());

  // Paused again in the next conversion, Stop ends it at once.
  sandbox->SetScript(kQuorvex, "print Pos: 1.0s 24f ( 40%) \\r\nhang\n");
  // The first conversion left clip.mp4 here. It has to go, since the test ends by requiring an
  // empty output folder.
  std::filesystem::remove(out->Path() + "clip.mp4");
  Convert(Q(source));
  ZANDREL_TRY_COMPARE(Control<QProgressBar>("ProgressBar")->value(), 40);
  Click("PauseButton");
  ZANDREL_TRY_VERIFY(ProcessStopped(ChildProcesses().front()));
  watcher->answers = {QStringLiteral("Yes")};
  Click("CloseButton");
  ZANDREL_TRY_VERIFY(Idle());
  QCOMPARE(box->title(), QStringLiteral("Progress: stopped"));
  // Stopping from a pause must also clear the paused state; otherwise the next conversion would
  // start with a Resume button and the word "paused" in the bar.
  QCOMPARE(Button("PauseButton")->text(), QStringLiteral("&Pause"));
  QVERIFY(!bar->isTextVisible());
  QVERIFY(NoChildLeft());
  QVERIFY(std::filesystem::is_empty(out->Path()));
}

void StopAndQueueTest::severalChosenFilesRunInTurnAndEndWithOneSummary() {
  const QString first = Q(media->Write("a.rm", "x"));
  const QString second = Q(media->Write("b.rmvb", "x"));
  sandbox->SetScript(kKestrune, kProbeScript);
  // Each encoder ends once the test has seen its file's caption.
  for (const int call : {1, 2}) {
    // The number in %1 gives each call its own gate: the first encoder waits for done1, the second
    // for done2. arg() leaves "40%)" alone, because no digit follows that percent sign.
    sandbox->SetScript(kQuorvex,
                       QStringLiteral("print Pos: 1.0s 24f ( 40%) \\r\nawait done%1\nwrite after:-o 10\n")
                           .arg(call)
                           .toStdString() +
                           std::string(kWholeSourceDone),
                       call);
  }
  watcher->answerFileDialog = [&](QFileDialog& dialog) { Choose(dialog, {first, second}); };
  Click("OpenButton");
  QCOMPARE(Edit("SourceEdit")->text(), QStringLiteral("\"%1\" \"%2\"").arg(first, second));
  // Choosing files sets the output to their folder. The test replaces it with its own output
  // folder before it starts the queue.
  QCOMPARE(Edit("OutputEdit")->text(), Q(media->Path()));

  UrlRecorder folders;
  // Sends file: addresses opened through QDesktopServices to the recorder's "open" slot, so the
  // test sees the address and no real file manager starts.
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &folders, "open");
  watcher->answers = {QStringLiteral("Open Folder")};
  Edit("OutputEdit")->setText(Q(out->Path()));
  Click("EncodeButton");
  // Each file in turn, with its place in the queue, its step's percentage and time.
  for (const auto& [call, name] : {std::pair{1, "a.mp4"}, std::pair{2, "b.mp4"}}) {
    // For the first file this gives: Progress: File 1 of 2, output "<out>a.mp4" ... 40%, and the
    // step's time has to follow. The path and the name are filled in by one arg() call, so a
    // percent sign in the path is not taken for a marker.
    const QString running = QStringLiteral("Progress: File %1 of 2, output \"%2%3\" ... 40%,")
                                .arg(call)
                                .arg(Q(out->Path()), QLatin1String(name));
    ZANDREL_TRY_VERIFY(EndsWithStepTime(form->FullProgressCaption(), running));
    sandbox->Open("done" + std::to_string(call));
  }
  ZANDREL_TRY_COMPARE(watcher->boxes.size(), std::size_t{1});
  // The handler applies to the whole process, so it is removed before later tests can open a
  // folder.
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));

  QCOMPARE(watcher->boxes[0].text, QStringLiteral("2 of 2 files converted."));
  QCOMPARE(watcher->boxes[0].title, QStringLiteral("INFORMATION"));
  QCOMPARE(watcher->boxes[0].buttons, (QStringList{"OK", "Open Folder"}));
  QString folder = Q(out->Path());
  // Path() ends in a slash, as the joins with "a.mp4" below rely on, while the opened address has
  // none.
  folder.chop(1);
  QCOMPARE(folders.opened, QList<QUrl>{QUrl::fromLocalFile(folder)});
  QVERIFY(std::filesystem::exists(out->Path() + "a.mp4"));
  QVERIFY(std::filesystem::exists(out->Path() + "b.mp4"));
  ZANDREL_TRY_VERIFY(Idle());
}

void StopAndQueueTest::stopWithSeveralFilesAsksWhetherThisFileOrAll() {
  const QString a = Q(media->Write("a.rm", "x"));
  const QString b = Q(media->Write("b.rm", "x"));
  const QString c = Q(media->Write("c.rm", "x"));
  sandbox->SetScript(kKestrune, kProbeScript);
  // Given without a call number, this script serves the first and the second encoder alike, so
  // both hang until they are stopped.
  sandbox->SetScript(kQuorvex, "hang\n");
  // Typed in the quoted form, as the Windows file box shows several files.
  Convert(QStringLiteral(" \"%1\" \"%2\"  \"%3\"").arg(a, b, c));
  ZANDREL_TRY_COMPARE(sandbox->CallCount(kQuorvex), 1);

  watcher->answers = {QStringLiteral("This File")};
  Click("CloseButton");
  QCOMPARE(watcher->boxes.size(), std::size_t{1});
  QCOMPARE(watcher->boxes[0].text,
           QStringLiteral(
               "Stop converting \"%1\"?\nThis is file 1 of 3: stop this file only, or all files?")
               .arg(a));
  QVERIFY(watcher->boxes[0].buttons.contains(QStringLiteral("This File")));
  QVERIFY(watcher->boxes[0].buttons.contains(QStringLiteral("All Files")));
  QVERIFY(watcher->boxes[0].buttons.contains(QStringLiteral("Cancel")));
  // A second encoder call shows that only the first file was stopped and the queue moved on.
  ZANDREL_TRY_COMPARE(sandbox->CallCount(kQuorvex), 2);
  QVERIFY(!Idle());
  QVERIFY(form->FullProgressCaption().startsWith(QStringLiteral("Progress: File 2 of 3, ")));

  watcher->answers = {QStringLiteral("All Files")};
  Click("CloseButton");
  // The three boxes are the question answered This File, the question answered All Files, and the
  // summary.
  ZANDREL_TRY_COMPARE(watcher->boxes.size(), std::size_t{3});
  QCOMPARE(watcher->boxes[2].text,
           QStringLiteral("0 of 3 files converted.\n\n\"%1\": Stopped.\n\"%2\": "
                          "Stopped.\n\"%3\": Not started.")
               .arg(a, b, c));
  // Stopped by the user: no error.
  QCOMPARE(watcher->boxes[2].title, QStringLiteral("INFORMATION"));
  QVERIFY(!watcher->boxes[2].buttons.contains(QStringLiteral("Open Folder")));
  QVERIFY(Idle());
  QCOMPARE(Control<QGroupBox>("ProgressGroupBox")->title(), QStringLiteral("Progress: stopped"));
  // Still two calls: the third file never reached the encoder, which is why the summary lists it
  // as "Not started" and the other two as "Stopped".
  QCOMPARE(sandbox->CallCount(kQuorvex), 2);
  QVERIFY(NoChildLeft());
  QVERIFY(std::filesystem::is_empty(out->Path()));
}

void StopAndQueueTest::aDroppedFolderGivesItsRealMediaFiles() {
  const TempFolder dropped;
  // Written before a.rm and with a capital extension: the list must come out as a, b whatever the
  // order of creation, and must match extensions in either case. notes.txt has to be left out.
  const QString b = Q(dropped.Write("b.RMVB", "x"));
  const QString a = Q(dropped.Write("a.rm", "x"));
  dropped.Write("notes.txt", "x");
  Drop(*form, {Q(dropped.Path())});
  QCOMPARE(Edit("SourceEdit")->text(), QStringLiteral("\"%1\" \"%2\"").arg(a, b));
  QCOMPARE(Edit("OutputEdit")->text(), Q(dropped.Path()));

  // Several dropped files replace the list; a drop with nothing usable changes nothing.
  Drop(*form, {Q(source), b});
  QCOMPARE(Edit("SourceEdit")->text(), QStringLiteral("\"%1\" \"%2\"").arg(Q(source), b));
  // The extension fits but the file was never created, so the drop must leave the earlier list in
  // place.
  Drop(*form, {Q(media->Path() + "gone.rm")});
  QCOMPARE(Edit("SourceEdit")->text(), QStringLiteral("\"%1\" \"%2\"").arg(Q(source), b));
}

void StopAndQueueTest::choicesAreRememberedAcrossRuns() {
  watcher->answerFileDialog = [&](QFileDialog& dialog) { Choose(dialog, Q(source)); };
  Click("OpenButton");
  // The trailing spaces must not be remembered: after Reopen() the box has to hold the bare path.
  Edit("OutputEdit")->setText(Q(out->Path()) + QStringLiteral("  "));
  Control<QRadioButton>("FormatItem5")->setChecked(true);
  Edit("SourceEdit")->setText(QStringLiteral("/no/clip.rm"));  // Convert stops at its checks
  Click("EncodeButton");
  QCOMPARE(watcher->boxes.size(), std::size_t{1});

  Reopen();
  // The source is deliberately not carried over to the next run, unlike the output folder and the
  // format.
  QCOMPARE(Edit("SourceEdit")->text(), QString());
  QCOMPARE(Edit("OutputEdit")->text(), Q(out->Path()));
  QCOMPARE(form->LastFolder(), Q(out->Path()));
  QCOMPARE(form->SelectedFormatIndex(), 5);
  QString openedAt;
  QStringList filters;
  // Starts with a value other than the expected one, so the comparison fails if the dialog never
  // opens.
  QFileDialog::FileMode mode = QFileDialog::AnyFile;
  watcher->answerFileDialog = [&](QFileDialog& dialog) {
    // absolutePath() gives no trailing slash for an ordinary folder, so one is added to match
    // Path().
    openedAt = dialog.directory().absolutePath() + QLatin1Char('/');
    filters = dialog.nameFilters();
    mode = dialog.fileMode();
    dialog.reject();
  };
  Click("OpenButton");
  // The dialog opens where the last file was chosen, although LastFolder() gives the output
  // folder: the two places are remembered separately.
  QCOMPARE(openedAt, Q(media->Path()));
  QCOMPARE(filters, (QStringList{"RealMedia Files (*.rm *.rmvb)", "RMVB Video Files (*.rmvb)",
                                 "RM Video Files (*.rm)", "All Files (*)"}));
  QCOMPARE(mode, QFileDialog::ExistingFiles);

  // Gives up the temporary output folder. A remembered folder that is gone must come back as an
  // empty box, not as a dead path.
  out.reset();
  Reopen();
  QCOMPARE(Edit("OutputEdit")->text(), QString());
}

void StopAndQueueTest::filesNamedOnTheCommandLineFillTheSourceBox() {
  const QString second = Q(media->Write("second.rm", "x"));
  const QString previous = QDir::currentPath();
  // The relative name clip.rmvb must be resolved against the current folder at the time of the
  // call. The box is checked after the folder is changed back, and has to hold the full path.
  QDir::setCurrent(Q(media->Path()));
  QVERIFY(form->TakeSources({QStringLiteral("clip.rmvb"), second}));
  QDir::setCurrent(previous);
  QCOMPARE(Edit("SourceEdit")->text(), QStringLiteral("\"%1\" \"%2\"").arg(Q(source), second));
  QCOMPARE(Edit("OutputEdit")->text(), Q(media->Path()));
  // A missing file and an empty list both return false, and neither may touch the sources already
  // in the box.
  QVERIFY(!form->TakeSources({Q(media->Path() + "gone.rm")}));
  QVERIFY(!form->TakeSources({}));
  QCOMPARE(Edit("SourceEdit")->text(), QStringLiteral("\"%1\" \"%2\"").arg(Q(source), second));
}

void StopAndQueueTest::questionsGoAwayAsNoWhenTheirFileEndsFirst() {
  sandbox->SetScript(kKestrune, kProbeScript);
  sandbox->SetScript(kQuorvex, "hang\n");
  // Called while a box answered with kLeaveOpen is still up, so the tool dies with the question on
  // screen.
  watcher->leftOpen = KillTools;

  // The Stop question, left open while the job ends: the verdict, and no question after it.
  Convert(Q(source));
  // Waits for the encoder itself to start; a question asked earlier could meet the probing tool
  // instead, and the kill would end a different step.
  QTRY_COMPARE(sandbox->CallCount(kQuorvex), 1);
  watcher->answers = {kLeaveOpen};
  Click("CloseButton");
  QCOMPARE(watcher->boxes.size(), std::size_t{2});
  QCOMPARE(watcher->boxes[0].text, QStringLiteral("Stop converting \"%1\"?").arg(Q(source)));
  QCOMPARE(watcher->boxes[1].title, QStringLiteral("ERROR"));
  QTRY_VERIFY(Idle());

  // The close question: the window stays.
  Convert(Q(source));
  QTRY_COMPARE(sandbox->CallCount(kQuorvex), 2);
  watcher->answers = {kLeaveOpen};
  // The job ends while the question is open, which counts as No, so close() must return false and
  // the window must stay.
  QVERIFY(!form->close());
  QCOMPARE(watcher->boxes.size(), std::size_t{4});
  QCOMPARE(watcher->boxes[2].text, Q(kStopAndQuitQuestion));
  QCOMPARE(watcher->boxes[3].title, QStringLiteral("ERROR"));
  QVERIFY(form->isVisible());
  QTRY_VERIFY(Idle());

  // With several files, a question about the first goes when the second starts.
  const QString a = Q(media->Write("a.rm", "x"));
  const QString b = Q(media->Write("b.rm", "x"));
  Convert(QStringLiteral("\"%1\" \"%2\"").arg(a, b));
  QTRY_COMPARE(sandbox->CallCount(kQuorvex), 3);
  watcher->answers = {kLeaveOpen};
  Click("CloseButton");
  // Only the question was added to the four earlier boxes. The first file's failure brings no box
  // of its own, because the queue goes on to the second file.
  QCOMPARE(watcher->boxes.size(), std::size_t{5});
  QVERIFY(watcher->boxes[4].text.startsWith(QStringLiteral("Stop converting \"%1\"?").arg(a)));
  QTRY_COMPARE(sandbox->CallCount(kQuorvex), 4);
  QVERIFY(form->FullProgressCaption().startsWith(QStringLiteral("Progress: File 2 of 2, ")));
  QVERIFY(!Idle());
}

void StopAndQueueTest::verdictBoxesCloseAsOkWithEscapeAndTheTitleBar() {
  sandbox->SetScript(kKestrune, kProbeScript);
  // The first conversion succeeds and the second fails, so Escape is tried on an information box
  // and the title bar on an error box.
  sandbox->SetScript(kQuorvex, "write after:-o 10\n", 1);
  sandbox->SetScript(kQuorvex, "exit 1\n", 2);
  UrlRecorder folders;
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &folders, "open");
  watcher->answers = {kPressEscape, kCloseBox};
  Convert(Q(source));
  QTRY_VERIFY(Idle());
  Convert(Q(source));
  QTRY_VERIFY(Idle());
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  // Each box seen once: it closed at the first try.
  QCOMPARE(watcher->boxes.size(), std::size_t{2});
  QCOMPARE(watcher->boxes[0].title, QStringLiteral("INFORMATION"));
  QCOMPARE(watcher->boxes[1].title, QStringLiteral("ERROR"));
  // A success box also offers Open Folder; closing it with Escape must not count as that choice.
  QVERIFY(folders.opened.isEmpty());
}

void StopAndQueueTest::theDetailsOpenTallAtTheirEndAndReadableWithoutNoise() {
  // Adds two lines to the normal probe output: a complaint that the details must leave out, and a
  // title whose bytes E9 and A9 are é and © in Latin-1. E9 followed by a space is not valid UTF-8,
  // so reading the output as UTF-8 alone would spoil the title.
  sandbox->SetScript(kKestrune,
                     QStringLiteral("%1print At least one output file must be "
                                    "specified\\n\nprint   title : Caf\\xE9 \\xA9 2008\\n\n")
                         .arg(QString::fromLatin1(kProbeScript))
                         .toStdString());
  std::string encoder;
  for (int line = 1; line <= 20; ++line) encoder += "print line " + std::to_string(line) + "\\n\n";
  sandbox->SetScript(kQuorvex, encoder + "exit 1\n");
  watcher->answers = {kReadDetails};
  Convert(Q(source));
  QTRY_VERIFY(Idle());
  QCOMPARE(watcher->boxes.size(), std::size_t{1});
  const SeenBox& verdict = watcher->boxes[0];
  QVERIFY2(verdict.details.contains(QStringLiteral("title : Caf\u00E9 \u00A9 2008")),
           qPrintable(verdict.details));
  QVERIFY(!verdict.details.contains(QStringLiteral("At least one output file")));
  QVERIFY(verdict.details.endsWith(QStringLiteral("line 20")));
  QVERIFY2(verdict.detailsLinesShown >= 12, qPrintable(QString::number(verdict.detailsLinesShown)));
  QVERIFY(verdict.detailsAtTheirEnd);
}

void StopAndQueueTest::aFileStoppedAloneIsListedAsStoppedWithoutAnErrorIcon() {
  const QString a = Q(media->Write("a.rm", "x"));
  const QString b = Q(media->Write("b.rm", "x"));
  sandbox->SetScript(kKestrune, kProbeScript);
  // The first call hangs so that it can be stopped; the second completes, which gives a summary of
  // one converted and one stopped file.
  sandbox->SetScript(kQuorvex, "hang\n", 1);
  sandbox->SetScript(kQuorvex, "write after:-o 10\n", 2);
  Convert(QStringLiteral("\"%1\" \"%2\"").arg(a, b));
  QTRY_COMPARE(sandbox->CallCount(kQuorvex), 1);
  watcher->answers = {QStringLiteral("This File")};
  Click("CloseButton");
  // Waits up to ten seconds instead of the default five, since stopping the first file and the
  // whole second conversion must fit in.
  QTRY_COMPARE_WITH_TIMEOUT(watcher->boxes.size(), std::size_t{2}, 10000);
  QCOMPARE(watcher->boxes[1].text,
           QStringLiteral("1 of 2 files converted.\n\n\"%1\": Stopped.").arg(a));
  QCOMPARE(watcher->boxes[1].title, QStringLiteral("INFORMATION"));
  QCOMPARE(watcher->boxes[1].icon, QMessageBox::Information);
  QTRY_VERIFY(Idle());
}

void StopAndQueueTest::choicesAreKeptAsTheyChange() {
  // A real click instead of setChecked(), and no Convert click before Reopen(): the choices must
  // be kept without a conversion being started.
  QTest::mouseClick(Control<QRadioButton>("FormatItem9"), Qt::LeftButton);
  Edit("OutputEdit")->setText(Q(out->Path()));
  Reopen();
  QCOMPARE(form->SelectedFormatIndex(), 9);
  QCOMPARE(Edit("OutputEdit")->text(), Q(out->Path()));
}

void StopAndQueueTest::theOpenDialogsNameFieldStartsEmpty() {
  watcher->answerFileDialog = [&](QFileDialog& dialog) { Choose(dialog, Q(source)); };
  Click("OpenButton");
  QCOMPARE(Edit("SourceEdit")->text(), Q(source));
  // The marker tells a dialog that never opened from one whose name field is empty.
  QString nameField = QStringLiteral("(not opened)");
  watcher->answerFileDialog = [&](QFileDialog& dialog) {
    // fileNameEdit is the object name inside Qt's own file dialog, so this lookup needs that
    // dialog and not the platform's native one.
    nameField = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
    dialog.reject();
  };
  Click("OpenButton");
  QCOMPARE(nameField, QString());
}

void StopAndQueueTest::withNoFileManagerOrBrowserABoxGivesThePath() {
  // Nothing on the search path opens files or addresses; no session bus either.
  const QByteArray path = qgetenv("PATH");
  // The search path now names only the temp folder. The variable belongs to the whole process, so
  // the old value is kept for later tests.
  qputenv("PATH", QByteArray::fromStdString(temp->Path()));
  sandbox->SetScript(kKestrune, kProbeScript);
  sandbox->SetScript(kQuorvex, "write after:-o 10\n");
  watcher->answers = {QStringLiteral("Open Folder")};
  Convert(Q(source));
  QTRY_VERIFY(Idle());
  QTest::mouseClick(Control<QLabel>("WebLabel"), Qt::LeftButton);
  // Restored before the comparisons, because a failing QCOMPARE returns from the test at once.
  qputenv("PATH", path);
  // The success box, answered Open Folder, leads to the second box; the click on the web label
  // leads to the third.
  QCOMPARE(watcher->boxes.size(), std::size_t{3});
  QString folder = Q(out->Path());
  folder.chop(1);
  QCOMPARE(watcher->boxes[1].text,
           QStringLiteral("No file manager could be started. The file is in:\n%1").arg(folder));
  QCOMPARE(watcher->boxes[2].text,
           QStringLiteral("No web browser could be started. The address is:\n%1")
               .arg(QStringLiteral(ZANDREL_WEB_ADDRESS)));
}

}  // namespace zandrel::test

// QTEST_MAIN creates the QApplication that widgets need and runs the test slots in the order of
// their declaration. The class with Q_OBJECT is defined in this .cpp, so its moc output has to be
// included below.
QTEST_MAIN(zandrel::test::StopAndQueueTest)
#include "stop_and_queue_test.moc"
