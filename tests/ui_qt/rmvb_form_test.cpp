/*
 * Checks the window from outside: the texts, geometry and states of its controls, and the boxes
 * that the watcher has read and answered. A fresh window over the fake tools is built before each
 * test function and taken apart after it, so no function relies on another. Tests that run a job
 * write the tools' scripts first, press Convert and then wait for what the job brings; some hold a
 * tool at a gate, which sandbox->Open() lifts once the running state has been looked at.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTimer>
#include <QUrl>
#include <QtTest>
#include <filesystem>
#include <memory>

#include "form_fixture.h"
#include "source_list.h"
#include "format_table.h"
#include "tahoma_font.h"

namespace zandrel::test {
namespace {

// Reads a file of the source tree by its path below ZANDREL_SOURCE_DIR. It ends the program when
// the file cannot be read, as an empty text would look like a layout without captions.
QString ReadSource(const char* path) {
  QFile file(QStringLiteral(ZANDREL_SOURCE_DIR "/") + QLatin1String(path));
  if (!file.open(QIODevice::ReadOnly)) qFatal("cannot read %s", path);
  return QString::fromUtf8(file.readAll());
}

// Every match of the pattern's first group, in order.
QStringList Captures(const QString& text, const char* pattern) {
  // The dot matches line breaks too, so a pattern can reach from a control's name to its text some
  // lines further down.
  QStringList found;
  auto matches =
      QRegularExpression(QLatin1String(pattern), QRegularExpression::DotMatchesEverythingOption)
          .globalMatch(text);
  while (matches.hasNext()) found.append(matches.next().captured(1));
  return found;
}

}  // namespace

// The window's looks, checks, verdicts, choosers and drops.
class RMVBFormTest : public QObject, public FormFixture {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init() { Start(); }
  void cleanup() { Finish(); }

  void startsInItsStoredLooks();
  void bothStoredLayoutsShowTheFormatTablesCaptions();
  void noCaptionIsClipped();
  void tabOrderRunsThroughTheFormatsToTheButtons();
  void convertChecksShowTheirMessagesInOrder_data();
  void convertChecksShowTheirMessagesInOrder();
  void aLongNameWrapsInItsBox();
  void runningJobShowsBusyLooksThenTheVerdict();
  void aLongProgressCaptionLosesItsFolderFirst();
  void failedJobShowsTheFailureVerdict();
  void errorEscapingAHandlerIsReportedAndTheWindowGoesOn();
  void sourceChooserFillsAnEmptyOutputFolderOnly();
  void droppedFileActsLikeAChosenSource();
  void folderChooserOpensAtTheLastFolderAndReturnsItsChoice();
};

void RMVBFormTest::initTestCase() {
  QApplication::setApplicationName(QStringLiteral("Zandrel"));
  EnsureTahomaFont();
  // Has to run before the first init(), because Start() clears the stored settings and would
  // otherwise clear the user's own.
  UseTemporarySettings();
}

// Takes kOutputFormats as the measure and compares the captions of both layout files with it, so a
// caption changed in one of the three places alone fails here.
void RMVBFormTest::bothStoredLayoutsShowTheFormatTablesCaptions() {
  QStringList table;
  for (const OutputFormat& format : kOutputFormats) {
    // The length is handed over too, so the caption needs no terminating zero.
    table.append(
        QString::fromUtf8(format.caption.data(), static_cast<qsizetype>(format.caption.size())));
  }
  const QString ui = ReadSource("ui/qt/rmvb_form.ui");
  QStringList qtLayout;
  for (int index = 0; index < 12; ++index) {
    // The quote after the number keeps FormatItem1 from matching FormatItem10 or FormatItem11. The
    // lazy ".*?" stops at the first text after the name.
    const QString pattern =
        QStringLiteral("name=\"FormatItem%1\">.*?<string>([^<]*)</string>").arg(index);
    // value(0) gives an empty string when nothing matched, so a missing item shows up as a
    // difference in the comparison instead of an access past the list's end.
    qtLayout.append(Captures(ui, pattern.toLatin1()).value(0));
  }
  QCOMPARE(qtLayout, table);
  // Here the captions are taken in the order they stand in the file, so the radio buttons of the
  // resource must be listed in the table's order, with no others among them.
  QCOMPARE(Captures(ReadSource("ui/win32/rmvb_form.rc"), "AUTORADIOBUTTON \"([^\"]*)\""), table);
}

void RMVBFormTest::startsInItsStoredLooks() {
  QCOMPARE(form->windowTitle(), QStringLiteral("Zandrel 1.8"));
  QCOMPARE(form->size(), QSize(394, 498));
  // Equal limits mean that the window cannot be resized.
  QCOMPARE(form->minimumSize(), form->maximumSize());
  QVERIFY(!(form->windowFlags() & Qt::WindowMaximizeButtonHint));
  QVERIFY(form->windowFlags() & Qt::WindowMinimizeButtonHint);
  // QFontInfo tells which font is really used, where QFont would only repeat the one asked for; a
  // substitute for a missing Tahoma is noticed here.
  QCOMPARE(QFontInfo(form->font()).family(), QStringLiteral("Tahoma"));
  QCOMPARE(form->font().pixelSize(), 11);

  QCOMPARE(Edit("SourceEdit")->text(), QString());
  QCOMPARE(Edit("OutputEdit")->text(), QString());
  QCOMPARE(Control<QProgressBar>("ProgressBar")->value(), 0);
  QCOMPARE(Control<QProgressBar>("ProgressBar")->maximum(), 100);
  QCOMPARE(Control<QGroupBox>("ProgressGroupBox")->title(), QStringLiteral("Progress"));
  QVERIFY(!form->findChild<QTimer*>()->isActive());
  QVERIFY(form->AppDir().ends_with('/'));
  QCOMPARE(Control<QLabel>("WebLabel")->text(), QStringLiteral("zandrel.example"));
  QVERIFY(Control<QLabel>("WebLabel")->font().underline());
  QCOMPARE(Control<QLabel>("LogoImage")->pixmap().size(), QSize(327, 47));
  QCOMPARE(Control<QPushButton>("EncodeButton")->geometry(), QRect(217, 462, 75, 25));
  QCOMPARE(Control<QGroupBox>("FormatRadioGroup")->geometry(), QRect(16, 209, 362, 172));

  const QStringList captions{"MP4 (MPEG4)",
                             "AVI (MPEG1)",
                             "DivX (Digital Video Express)",
                             "Xvid",
                             "H.264/AVC",
                             "WMV (Windows Media Video)",
                             "WMV (Xbox 360)",
                             "FLV (Flash Video)",
                             "MP4 (Sony PSP)",
                             "MOV (QuickTime)",
                             "3GP (Mobile Phone)",
                             "MP3 (Only Audio)"};
  for (int index = 0; index < 12; ++index) {
    auto* item = Control<QRadioButton>(QStringLiteral("FormatItem%1").arg(index).toLatin1());
    QCOMPARE(item->text(), captions[index]);
    QCOMPARE(item->isChecked(), index == 0);
    // Two columns filled top to bottom.
    auto* left = Control<QRadioButton>(QStringLiteral("FormatItem%1").arg(index % 6).toLatin1());
    // The item is compared with the one in its row of the left column. Item 8 is held against item
    // 2 (8 % 6): same height, further right. Item 2 is held against itself and so must not be
    // further right.
    QCOMPARE(item->y(), left->y());
    QCOMPARE(item->x() > left->x(), index >= 6);
  }
  QCOMPARE(form->SelectedFormatIndex(), 0);
  for (const auto& [name, caption] :
       {std::pair{"OpenButton", "&Open..."}, std::pair{"BrowseButton", "&Browse..."},
        std::pair{"EncodeButton", "&Convert"}, std::pair{"CloseButton", "&Exit"}}) {
    QCOMPARE(Button(name)->text(), QString::fromLatin1(caption));
    // In a dialog, Enter presses a default or autoDefault button; these four are to be neither.
    QVERIFY(!Button(name)->isDefault() && !Button(name)->autoDefault());
  }
}

void RMVBFormTest::noCaptionIsClipped() {
  for (QRadioButton* item : form->findChildren<QRadioButton*>()) {
    // The size hint covers the round mark and its gap as well as the text.
    QVERIFY2(item->sizeHint().width() <= item->width(), qPrintable(item->text()));
  }
  for (QPushButton* button : form->findChildren<QPushButton*>()) {
    // The "&" only marks the shortcut letter and takes no room on the button.
    const QString text = button->text().remove(QLatin1Char('&'));
    const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin);
    // Text and a margin on both sides have to fit: a text 40 pixels wide with margins of 4 needs
    // 48.
    QVERIFY2(button->fontMetrics().horizontalAdvance(text) + 2 * margin <= button->width(),
             qPrintable(text));
  }
  for (QGroupBox* group : form->findChildren<QGroupBox*>()) {
    QVERIFY(group->fontMetrics().horizontalAdvance(group->title()) < group->width());
  }
  auto* web = Control<QLabel>("WebLabel");
  QVERIFY(web->fontMetrics().horizontalAdvance(web->text()) <= web->width());
}

void RMVBFormTest::tabOrderRunsThroughTheFormatsToTheButtons() {
  QApplication::setActiveWindow(form.get());
  // QApplication::focusWidget() is null while no window of the program is active, so the keys are
  // sent only once this one is.
  QVERIFY(QTest::qWaitForWindowActive(form.get(), kWaitLimitMs));
  Button("BrowseButton")->setFocus();
  QTest::keyClick(form.get(), Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("FormatItem0"));
  // Tab leaves the radio group from its checked item; the arrows move within it.
  form->findChild<QRadioButton*>(QStringLiteral("FormatItem11"))->setFocus();
  QTest::keyClick(form.get(), Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("EncodeButton"));
  QTest::keyClick(form.get(), Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("CloseButton"));
  // The last button is followed by the first field again: the order is a ring.
  QTest::keyClick(form.get(), Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("SourceEdit"));
}

// Qt Test calls this once and then runs the test function for each row, with init() and cleanup()
// around every run. The rows follow the order of the checks: each gets past the check that stopped
// the row before it, so its message also shows which check comes next.
void RMVBFormTest::convertChecksShowTheirMessagesInOrder_data() {
  QTest::addColumn<QString>("sourceText");
  QTest::addColumn<QString>("outputText");
  QTest::addColumn<bool>("removeEncoder");
  QTest::addColumn<QString>("message");
  // Both fields are blank here, and only the source is complained about.
  QTest::newRow("nothing") << "  "
                           << "" << false << "Please select one source video file.";
  QTest::newRow("no such source") << " /no/clip.rm "
                                  << "" << false << "The source video file not exists.";
  // "{source}" and "{out}" stand for paths that the test function fills in, since the files and
  // folders are made by init(), which runs after this function.
  QTest::newRow("no output") << "{source}"
                             << " " << false << "Please input one output folder.";
  QTest::newRow("no such folder") << "{source}"
                                  << "/no/such " << false << "Directory \"/no/such\" don't exists.";
  QTest::newRow("no encoder") << "{source}"
                              << "{out}" << true << "\"quorvex.dll\" or \"kestrune.dll\" error.";
}

void RMVBFormTest::convertChecksShowTheirMessagesInOrder() {
  QFETCH(QString, sourceText);
  QFETCH(QString, outputText);
  QFETCH(bool, removeEncoder);
  QFETCH(QString, message);
  sourceText.replace(QStringLiteral("{source}"), QString::fromStdString(source));
  outputText.replace(QStringLiteral("{out}"), QString::fromStdString(out->Path()));
  // Taken away after the window was built, so the tools are found missing when Convert is pressed,
  // not at the start.
  if (removeEncoder) std::filesystem::remove(sandbox->ToolPath(kQuorvex));
  Edit("SourceEdit")->setText(sourceText);
  Edit("OutputEdit")->setText(outputText);

  Click("EncodeButton");
  // No wait is needed: the box opens, is answered and closes before Click() returns.
  QCOMPARE(watcher->boxes.size(), std::size_t{1});
  QCOMPARE(watcher->boxes[0].text, message);
  QCOMPARE(watcher->boxes[0].title, QStringLiteral("ERROR"));
  QCOMPARE(watcher->boxes[0].icon, QMessageBox::Critical);
  // Convert writes the trimmed texts back into the fields: " /no/clip.rm " becomes "/no/clip.rm".
  QCOMPARE(Edit("SourceEdit")->text(), sourceText.trimmed());
  QCOMPARE(Edit("OutputEdit")->text(), outputText.trimmed());
  // A refused Convert starts no job and leaves the button enabled.
  QVERIFY(Idle());
}

void RMVBFormTest::runningJobShowsBusyLooksThenTheVerdict() {
  sandbox->SetScript(kKestrune, kProbeScript);
  // The encoder ends once the test has seen the busy window.
  sandbox->SetScript(kQuorvex, "print Pos: 1.0s 24f ( 40%) \\r\nawait done\nwrite after:-o 10\n" +
                                   std::string(kWholeSourceDone));
  UrlRecorder urls;
  // Links to https go to the recorder while this is set, so the click on the label below starts no
  // browser.
  QDesktopServices::setUrlHandler(QStringLiteral("https"), &urls, "open");
  Edit("SourceEdit")->setText(QString::fromStdString(source));
  Edit("OutputEdit")->setText(QString::fromStdString(out->Path()));
  Click("EncodeButton");

  ZANDREL_TRY_VERIFY(!Idle());
  for (const char* name : {"OpenButton", "BrowseButton", "EncodeButton", "FormatRadioGroup",
                           "SourceEdit", "OutputEdit"}) {
    QVERIFY2(!Control<QWidget>(name)->isEnabled(), name);
  }
  // Exit stops the job while one runs.
  QVERIFY(Button("CloseButton")->isEnabled());
  QCOMPARE(Button("CloseButton")->text(), QStringLiteral("&Stop"));
  QVERIFY(QApplication::overrideCursor() != nullptr);
  QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  // Locked fields take the colour of a button's face; the end of the test checks that the normal
  // one returns.
  QCOMPARE(Edit("SourceEdit")->palette().color(QPalette::Base),
           QApplication::palette().color(QPalette::Button));
  const QString output = QString::fromStdString(out->Path()) + "clip.mp4";
  QCOMPARE(Control<QGroupBox>("ProgressGroupBox")->title(),
           QStringLiteral("Progress: output \"%1\" ...").arg(output));
  // Closing asks first; no changes nothing.
  watcher->answers = {QStringLiteral("No")};
  // close() returns false when the window turns the request down, as it does after the answer
  // "No".
  QVERIFY(!form->close());
  QCOMPARE(watcher->boxes.size(), std::size_t{1});
  QCOMPARE(watcher->boxes[0].text, QStringLiteral("A conversion is running. Stop it and quit?"));
  QCOMPARE(watcher->boxes[0].buttons, (QStringList{"Yes", "No"}));
  // Emptied so that the verdict is again the first box in the list.
  watcher->boxes.clear();
  QVERIFY(form->isVisible());
  QVERIFY(!Idle());
  ZANDREL_TRY_COMPARE(Control<QProgressBar>("ProgressBar")->value(), 40);
  // The time and the expected size vary from run to run, so only their form is checked; everything
  // before them has to match exactly.
  QVERIFY2(EndsWithStepTime(form->FullProgressCaption(),
                            QStringLiteral("Progress: output \"%1\" ... 40%,").arg(output)),
           qPrintable(form->FullProgressCaption()));

  QTest::mouseClick(Control<QLabel>("WebLabel"), Qt::LeftButton);
  QCOMPARE(urls.opened, QList<QUrl>{QUrl(QStringLiteral("https://zandrel.example/"))});
  // Done while the recorder, a local of this function, still exists.
  QDesktopServices::unsetUrlHandler(QStringLiteral("https"));

  sandbox->Open("done");
  ZANDREL_TRY_COMPARE(watcher->boxes.size(), std::size_t{1});
  QCOMPARE(watcher->boxes[0].text, QStringLiteral("Success saving as \"%1\".").arg(output));
  QCOMPARE(watcher->boxes[0].title, QStringLiteral("INFORMATION"));
  QCOMPARE(watcher->boxes[0].icon, QMessageBox::Information);
  // The bar stands at 100 while the verdict is shown and goes back to 0 once the box is closed, as
  // checked below.
  QCOMPARE(watcher->boxes[0].progressWhileShown, 100);
  QCOMPARE(watcher->boxes[0].buttons, (QStringList{"OK", "Open Folder"}));
  ZANDREL_TRY_VERIFY(Idle());
  QCOMPARE(Button("CloseButton")->text(), QStringLiteral("&Exit"));
  QCOMPARE(Control<QProgressBar>("ProgressBar")->value(), 0);
  QCOMPARE(Control<QGroupBox>("ProgressGroupBox")->title(), QStringLiteral("Progress"));
  QCOMPARE(QApplication::overrideCursor(), nullptr);
  QCOMPARE(Edit("OutputEdit")->palette().color(QPalette::Base),
           QApplication::palette().color(QPalette::Base));
  // With no job running, the window closes without a refusal.
  QVERIFY(form->close());
}

void RMVBFormTest::failedJobShowsTheFailureVerdict() {
  sandbox->SetScript(kKestrune, kProbeScript);
  // The encoder prints one line, writes no output and ends with status 1.
  sandbox->SetScript(kQuorvex, "print nothing written\\n\nexit 1\n");
  Edit("SourceEdit")->setText(QString::fromStdString(source));
  Edit("OutputEdit")->setText(QString::fromStdString(out->Path()));
  Control<QRadioButton>("FormatItem9")->setChecked(true);
  Click("EncodeButton");

  ZANDREL_TRY_COMPARE(watcher->boxes.size(), std::size_t{1});
  // The verdict's reason on a second line (the encoder's telling line), and the tools' last lines
  // in the details.
  QCOMPARE(
      watcher->boxes[0].text,
      QStringLiteral("Can't codec \"%1\".\nnothing written").arg(QString::fromStdString(source)));
  QCOMPARE(watcher->boxes[0].title, QStringLiteral("ERROR"));
  QCOMPARE(watcher->boxes[0].icon, QMessageBox::Critical);
  // Only the first button is fixed: a message box with details adds a button of its own to unfold
  // them.
  QCOMPARE(watcher->boxes[0].buttons.first(), QStringLiteral("OK"));
  QVERIFY(!watcher->boxes[0].buttons.contains(QStringLiteral("Open Folder")));
  QVERIFY2(watcher->boxes[0].details.endsWith(QStringLiteral("nothing written")),
           qPrintable(watcher->boxes[0].details));
  // The details hold the probe's lines as well as the encoder's, though the encoder's come last.
  QVERIFY(watcher->boxes[0].details.contains(QStringLiteral("Duration: 00:00:10.00")));
  ZANDREL_TRY_VERIFY(Idle());
  // A failed job must leave nothing behind in the temporary folder, which is this test's own.
  QVERIFY(std::filesystem::is_empty(temp->Path()));
}

void RMVBFormTest::errorEscapingAHandlerIsReportedAndTheWindowGoesOn() {
  // A socket in place of the output: it exists but cannot be opened to be measured.
  sandbox->SetScript(kKestrune, kProbeScript);
  sandbox->SetScript(kQuorvex, "remove after:-o\nsocket after:-o\n");
  Edit("SourceEdit")->setText(QString::fromStdString(source));
  Edit("OutputEdit")->setText(QString::fromStdString(out->Path()));
  Click("EncodeButton");

  ZANDREL_TRY_COMPARE(watcher->boxes.size(), std::size_t{1});
  // The title tells this report from a verdict, whose boxes are headed "ERROR" or "INFORMATION".
  QCOMPARE(watcher->boxes[0].title, QStringLiteral("Zandrel"));
  QCOMPARE(watcher->boxes[0].icon, QMessageBox::Critical);
  QVERIFY(watcher->boxes[0].text.endsWith(QLatin1Char('.')));
  ZANDREL_TRY_VERIFY(Idle());
  QVERIFY(!Ticking());  // no later tick is to report it again
  // Gives a second report the chance to appear before the boxes are counted again.
  QCoreApplication::processEvents();
  QCOMPARE(watcher->boxes.size(), std::size_t{1});

  // The loop goes on: the next Convert runs and is judged.
  sandbox->SetScript(kQuorvex, "write after:-o 10\n");
  // The socket still stands under the output's name and is cleared away, so that the second job
  // starts without it.
  std::filesystem::remove(out->Path() + "clip.mp4");
  Click("EncodeButton");
  // The boxes add up over the test: the report is the first, this verdict the second.
  ZANDREL_TRY_COMPARE(watcher->boxes.size(), std::size_t{2});
  QCOMPARE(watcher->boxes[1].title, QStringLiteral("INFORMATION"));
}

void RMVBFormTest::sourceChooserFillsAnEmptyOutputFolderOnly() {
  const TempFolder other;
  const QString second = QString::fromStdString(other.Write("second.rm", "x"));
  QString next = QString::fromStdString(source);
  // `next` is captured by reference, so assigning to it changes what the later dialogs choose.
  watcher->answerFileDialog = [&](QFileDialog& dialog) { Choose(dialog, next); };

  Click("OpenButton");
  QCOMPARE(Edit("SourceEdit")->text(), QString::fromStdString(source));
  // The output field was empty, so it takes the folder of the chosen source.
  QCOMPARE(Edit("OutputEdit")->text(), QString::fromStdString(media->Path()));
  QCOMPARE(form->LastFolder(), QString::fromStdString(media->Path()));

  next = second;
  Click("OpenButton");
  QCOMPARE(Edit("SourceEdit")->text(), second);
  // The field now holds a folder, and a second choice of source leaves it alone, although that
  // source lies elsewhere.
  QCOMPARE(Edit("OutputEdit")->text(), QString::fromStdString(media->Path()));

  // Blanks count as text here and are kept, whereas Convert trims the field and takes blanks for a
  // missing folder.
  Edit("OutputEdit")->setText(QStringLiteral("  "));
  Click("OpenButton");
  QCOMPARE(Edit("OutputEdit")->text(), QStringLiteral("  "));

  Edit("OutputEdit")->clear();
  Click("OpenButton");
  // Emptied for good, the field is filled again, this time from the second source's folder.
  QCOMPARE(Edit("OutputEdit")->text(), QString::fromStdString(other.Path()));

  // Cancel changes nothing.
  watcher->answerFileDialog = nullptr;
  // Without an answer set, the watcher rejects the dialog.
  Click("OpenButton");
  QCOMPARE(Edit("SourceEdit")->text(), second);
}

void RMVBFormTest::droppedFileActsLikeAChosenSource() {
  Drop(*form, {QString::fromStdString(source)});
  QCOMPARE(Edit("SourceEdit")->text(), QString::fromStdString(source));
  QCOMPARE(Edit("OutputEdit")->text(), QString::fromStdString(media->Path()));

  // Ignored while a job runs: the probe ends once the test has dropped.
  sandbox->SetScript(kKestrune, "await done\n");
  Edit("OutputEdit")->setText(QString::fromStdString(out->Path()));
  Click("EncodeButton");
  ZANDREL_TRY_VERIFY(!Idle());
  Drop(*form, {QString::fromStdString(media->Write("other.rm", "x"))});
  QCOMPARE(Edit("SourceEdit")->text(), QString::fromStdString(source));
  sandbox->Open("done");
  // Waits for the job's box so that the job is over before cleanup() takes the window apart; what
  // the box says is not looked at.
  ZANDREL_TRY_COMPARE(watcher->boxes.size(), std::size_t{1});
}

void RMVBFormTest::folderChooserOpensAtTheLastFolderAndReturnsItsChoice() {
  QString openedAt;
  const QString chosen = QString::fromStdString(out->Path());
  watcher->answerFileDialog = [&](QFileDialog& dialog) {
    openedAt = dialog.directory().absolutePath();
    // The path ends in a slash, which has to go: for "/tmp/a/" Qt gives an empty file name, and
    // Choose() would type nothing, while "/tmp/a" gives "a" inside "/tmp".
    Choose(dialog, chosen.chopped(1));
  };
  Click("BrowseButton");
  QCOMPARE(Edit("OutputEdit")->text(), chosen.chopped(1));  // no trailing delimiter
  QCOMPARE(form->LastFolder(), chosen.chopped(1));

  Edit("OutputEdit")->setText(QStringLiteral("/typed/by/hand"));
  Click("BrowseButton");
  // openedAt was set anew by the second click, before Choose() moved the dialog, so it tells where
  // that dialog opened.
  QCOMPARE(openedAt, chosen.chopped(1));  // typing does not move where the chooser opens

  // From here the dialog is cancelled, which must keep both the typed text and the remembered
  // folder.
  watcher->answerFileDialog = nullptr;
  Edit("OutputEdit")->setText(QStringLiteral("/kept"));
  Click("BrowseButton");
  QCOMPARE(Edit("OutputEdit")->text(), QStringLiteral("/kept"));
  QCOMPARE(form->LastFolder(), chosen.chopped(1));
}

void RMVBFormTest::aLongNameWrapsInItsBox() {
  // A run of 250 equal letters has no blank at which a line could break.
  const QString folder = QStringLiteral("/no/") + QString(250, QLatin1Char('x'));
  Edit("SourceEdit")->setText(QString::fromStdString(source));
  Edit("OutputEdit")->setText(folder);
  Click("EncodeButton");
  QCOMPARE(watcher->boxes.size(), std::size_t{1});
  // The watcher stores the text without the places added for wrapping, so the plain message can be
  // compared.
  QCOMPARE(watcher->boxes[0].text, QStringLiteral("Directory \"%1\" don't exists.").arg(folder));
  const int screenWidth = form->screen()->availableGeometry().width();
  // On a screen with 1920 usable pixels the box may be 1280 wide at most.
  QVERIFY2(watcher->boxes[0].size.width() <= screenWidth * 2 / 3,
           qPrintable(QString::number(watcher->boxes[0].size.width())));
}

void RMVBFormTest::aLongProgressCaptionLosesItsFolderFirst() {
  // The first of two files, a name with wide characters, in a long folder: the caption holds
  // the file's place before the path and the step, times and expected size after it.
  const std::string folder = out->Path() + std::string(120, 'd') + "/";
  // The folder has to exist, or Convert would refuse it before any caption is shown.
  std::filesystem::create_directory(folder);
  const std::string wideNamed = media->Write("Long movie 長い.rm", "not really a video");
  sandbox->SetScript(kKestrune, kProbeScript);
  // The encoder reports 40% and never ends by itself, so the caption stays at this step while it
  // is examined; cleanup() takes down the window with the job still running.
  sandbox->SetScript(kQuorvex, "print Pos: 1.0s 24f ( 40%) \\r\nhang\n");
  // This format names its output .mpg and shows a step number in the caption, which makes the part
  // after the name longer.
  Control<QRadioButton>("FormatItem1")->setChecked(true);
  Edit("SourceEdit")->setText(Q(FormatSourceList({wideNamed, source})));
  Edit("OutputEdit")->setText(QString::fromStdString(folder));
  Click("EncodeButton");
  ZANDREL_TRY_COMPARE(Control<QProgressBar>("ProgressBar")->value(), 40);

  // Both captions are read with no events handled in between, so they show the same moment and
  // their times agree.
  const QString full = form->FullProgressCaption();
  const QString shown = Control<QGroupBox>("ProgressGroupBox")->title();
  const QString running = QStringLiteral("Long movie 長い.mpg\" ... (step 1) 40%,");
  // All of the text up to and including "40%," is handed over as the known beginning, which leaves
  // just the time and size to be matched.
  QVERIFY2(full.startsWith(QStringLiteral("Progress: File 1 of 2, output \"")) &&
               EndsWithStepTime(full, full.left(full.indexOf(running) + running.size())),
           qPrintable(full));
  QVERIFY(shown != full);
  // The box is too narrow for the name with the expected size too: the size gives way.
  const QString nameAndTimes = full.mid(full.indexOf(running));
  // If the full caption ends in "40%, 0:03 left, about 1.2 MB", the shown one has to end in "40%,
  // 0:03 left", with the whole file name kept after a slash.
  QVERIFY2(shown.endsWith(QLatin1Char('/') + nameAndTimes.left(nameAndTimes.indexOf(
                                                 QStringLiteral(", about ")))),
           qPrintable(shown));
  // The ellipsis stands right before the slash: the folder was cut, not the name.
  QVERIFY2(shown.contains(QStringLiteral("\u2026/Long movie")), qPrintable(shown));
  auto* box = Control<QGroupBox>("ProgressGroupBox");
  QVERIFY(box->fontMetrics().horizontalAdvance(shown) < box->width());
  // What the title leaves out can still be read in the tool tip.
  QCOMPARE(box->toolTip(), full);
}

}  // namespace zandrel::test

QTEST_MAIN(zandrel::test::RMVBFormTest)
#include "rmvb_form_test.moc"
