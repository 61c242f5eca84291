/*
 * Runs the main window: clicks, drops and dialogs become calls on the job queue, and the state,
 * progress and verdicts reported back are shown in the controls and in boxes. Sources from the
 * Open dialog and from a drop both pass through TakeSources; EncodeButtonClick makes a request of
 * the edits and starts it, and the timer drives the queue's Tick. FormDestroy stops the timer,
 * closes the queue and saves the choices, whichever way the window ends. The button, timer, drop
 * and web label handlers run inside Dispatch, which reports what they throw.
 */
#include "rmvb_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>
#include <QMimeData>
#include <QSessionManager>
#include <QTimer>
#include <QUrl>
#include <array>
#include <exception>

#include "busy_cursor.h"
#include "caption_fitting.h"
#include "details_pane.h"
#include "file_manager.h"
#include "file_system.h"
#include "format_table.h"
#include "message_text.h"
#include "path_box.h"
#include "queue_texts.h"
#include "remembered_choices.h"
#include "source_choice.h"
#include "source_list.h"
#include "text_readings.h"
#include "ui_rmvb_form.h"
#include "unhandled_error_report.h"
#include "verdict_texts.h"
#include "window_settings.h"

// The logo and icons live in this static library; its resources need registering by hand.
static void RegisterWindowResources() { Q_INIT_RESOURCE(resources); }

namespace zandrel {
namespace {

constexpr int kTimerIntervalMs = 100;
constexpr int kFontPixelHeight = 11;

QString Text(const std::string& text) { return QString::fromStdString(text); }

// Room the group box's frame leaves for its title.
constexpr int kCaptionMargin = 20;

// The local files and folders among the dragged items.
QStringList DroppedItems(const QMimeData* data) {
  QStringList items;
  if (data == nullptr) return items;
  // A dragged web link has no local path and is passed over.
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) items.append(url.toLocalFile());
  }
  return items;
}

// Makes the paths absolute, with the platform's separators, before SourcesFromDroppedItems picks
// the sources; files chosen in the Open dialog take this way too. Empty when there is nothing to
// convert.
std::vector<std::string> SourcesOf(const QStringList& paths) {
  std::vector<std::string> items;
  for (const QString& path : paths) {
    items.push_back(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()).toStdString());
  }
  return SourcesFromDroppedItems(items);
}

QString ToolOutputDetails(const std::vector<std::string>& lines) {
  QStringList text;
  for (const std::string& line : lines) text.append(Text(line));
  return text.join(QLatin1Char('\n'));
}

// The Open dialog, made anew for each choice so that its name field starts empty.
void SetUpOpenDialog(QFileDialog& dialog, const QString& folder) {
  // Several files can be chosen at once; a name typed without a suffix gets ".rmvb".
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setDefaultSuffix(QStringLiteral("rmvb"));
  dialog.setNameFilters({QStringLiteral("RealMedia Files (*.rm *.rmvb)"),
                         QStringLiteral("RMVB Video Files (*.rmvb)"),
                         QStringLiteral("RM Video Files (*.rm)"), QStringLiteral("All Files (*)")});
  if (!folder.isEmpty()) dialog.setDirectory(folder);
}

// Only this edit's palette changes. The colour is read from the application's palette, which stays
// as it was, so an edit painted with Button can later get its normal Base back.
void PaintEditBackground(QWidget* edit, QPalette::ColorRole colour) {
  QPalette palette = edit->palette();
  palette.setColor(QPalette::Base, QApplication::palette().color(colour));
  edit->setPalette(palette);
}

}  // namespace

// Needs the application object, which knows the program's folder. The absolute path has no slash
// at its end, so one is added: "/opt/tools" becomes "/opt/tools/".
JobSetup ProgramJobSetup() {
  return {QDir(QCoreApplication::applicationDirPath()).absolutePath().toStdString() + "/",
          BuiltToolSignatures()};
}

TRMVBForm::TRMVBForm(const JobSetup& setup, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::RMVBForm>()) {
  // Has to come before the first ":/zandrel/..." path is looked up, or the icons would be empty.
  RegisterWindowResources();
  ui->setupUi(this);
  // CustomizeWindowHint drops the default title bar buttons, so each one wanted is listed;
  // maximize is not, in keeping with the fixed size below.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(size());
  setWindowIcon(QIcon(QStringLiteral(":/zandrel/zandrel-32.png")));
  // windowIcon returns a copy, so the window must be given the icon again once the small picture
  // is added.
  QIcon icon = windowIcon();
  icon.addFile(QStringLiteral(":/zandrel/zandrel-16.png"));
  setWindowIcon(icon);
  setAcceptDrops(true);

  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(kFontPixelHeight);
  setFont(font);
  // The window has taken its copy of the font by now, so the underline reaches the web label only.
  font.setUnderline(true);
  ui->WebLabel->setFont(font);
  ui->WebLabel->setText(QStringLiteral(ZANDREL_WEB_HOST));
  ui->WebLabel->adjustSize();
  // The label is watched through eventFilter, which turns a mouse release on it into
  // WebLabelClick.
  ui->WebLabel->installEventFilter(this);
  // Ties the form's buttons to the format table by name: FormatItem0 gets the first caption and
  // the id 0, the number that SelectedFormatIndex returns and the settings keep. The form must
  // have a button for every entry of kOutputFormats, since findChild returns null for a missing
  // one.
  for (int index = 0; index < static_cast<int>(kOutputFormats.size()); ++index) {
    auto* item = findChild<QAbstractButton*>(QStringLiteral("FormatItem%1").arg(index));
    const std::string_view caption = kOutputFormats[index].caption;
    // The length is passed along because a string_view need not end in a null character.
    item->setText(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
    ui->FormatButtonGroup->setId(item, index);
  }

  Timer = new QTimer(this);
  Timer->setObjectName(QStringLiteral("Timer"));
  Timer->setInterval(kTimerIntervalMs);

  connect(ui->EncodeButton, &QPushButton::clicked, this, [this] { EncodeButtonClick(); });
  connect(ui->CloseButton, &QPushButton::clicked, this, [this] { CloseButtonClick(); });
  connect(ui->PauseButton, &QPushButton::clicked, this, [this] { PauseButtonClick(); });
  connect(ui->OpenButton, &QPushButton::clicked, this, [this] { OpenButtonClick(); });
  connect(ui->BrowseButton, &QPushButton::clicked, this, [this] { BrowseButtonClick(); });
  connect(Timer, &QTimer::timeout, this, [this] { TimerTimer(); });
  // The format is kept as soon as it is picked.
  connect(ui->FormatButtonGroup, &QButtonGroup::idToggled, this, [](int id, bool checked) {
    // Switching formats signals twice, for the button that goes off and the one that goes on; only
    // the second is the choice.
    if (checked) RememberFormat(id);
  });
  // The session manager asks before log-out or shut-down; a running job says no.
  connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
    // No question is put to the user here: FormCloseQuery only reads whether the queue is idle.
    bool canClose = true;
    FormCloseQuery(canClose);
    if (!canClose) manager.cancel();
  });

  // Comes last because it restores the remembered format by its button id, which the loop above
  // has set.
  FormCreate(setup);
}

TRMVBForm::~TRMVBForm() { FormDestroy(); }

void TRMVBForm::FormCreate(const JobSetup& setup) {
  FLastFolder.clear();
  FAppDir = setup.appDir;
  // The queue is handed these signals, so they are made first. This window is the observer they
  // pass each event on to.
  desktopSignals_ = std::make_unique<DesktopSignals>(*this, static_cast<JobObserver&>(*this));
  FJob = std::make_unique<JobQueue>(static_cast<JobHost&>(*this), *desktopSignals_, FAppDir,
                                    setup.signatures);

  const RememberedChoices remembered = LoadRememberedChoices();
  sourceFolder_ = remembered.sourceFolder;
  // A remembered folder that has gone since is forgotten.
  if (DirectoryExists(remembered.outputFolder.toStdString())) {
    FLastFolder = remembered.outputFolder;
    ui->OutputEdit->setText(remembered.outputFolder);
  }
  ui->FormatButtonGroup->button(remembered.format)->setChecked(true);
}

// Closing while busy needs the user's yes; the session's question at log-off gets a no.
void TRMVBForm::FormCloseQuery(bool& CanClose) const { CanClose = Idle(); }

// Can run twice, from closeEvent or CloseAtOnce and again from the destructor, so every step must
// bear repeating. The timer stops first, so that it brings no Tick to a closed queue.
// RememberChoices reads the controls, which therefore must still exist.
void TRMVBForm::FormDestroy() {
  Timer->stop();
  if (FJob) FJob->Close();
  SetBusyCursor(false);
  RememberChoices();
}

// Calls the handler and reports what it throws, as exceptions must not pass into Qt's event loop.
// A return inside a handler leaves only that handler.
template <typename Handler>
void TRMVBForm::Dispatch(Handler handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    ReportUnhandledError(this, error.what());
  } catch (...) {
    ReportUnhandledError(this, "Unknown error");
  }
}

// Closes without a question even while a job runs: the flag makes closeEvent accept whatever state
// the queue is in.
void TRMVBForm::CloseAtOnce() {
  closingAtOnce_ = true;
  FormDestroy();
  close();
}

void TRMVBForm::closeEvent(QCloseEvent* event) {
  bool canClose = true;
  FormCloseQuery(canClose);
  // An idle window closes with no further work here; the destructor runs FormDestroy.
  if (canClose || closingAtOnce_) return event->accept();
  // Busy: only a yes ends the job and closes the window. Otherwise the event is ignored and the
  // job goes on.
  if (FJob->AskToClose()) {
    FormDestroy();
    return event->accept();
  }
  event->ignore();
}

// Shows the question and waits in the box's own event loop, in which timer ticks and job events
// still arrive. Yes and the button for this file both give kThisFile; No, Cancel and a box closed
// without a click give kNone.
StopAnswer TRMVBForm::Ask(const StopQuestion& question) {
  QMessageBox box(QMessageBox::Question, QCoreApplication::applicationName(),
                  WrappableText(question.text), QMessageBox::NoButton, this);
  QAbstractButton* thisFile = nullptr;
  QAbstractButton* allFiles = nullptr;
  if (question.offersAllFiles) {
    box.setStandardButtons(QMessageBox::Cancel);
    thisFile = box.addButton(Text(kStopThisFileAnswer), QMessageBox::AcceptRole);
    allFiles = box.addButton(Text(kStopAllFilesAnswer), QMessageBox::DestructiveRole);
    // Pressing Enter by habit stops nothing; the same holds for No below.
    box.setDefaultButton(QMessageBox::Cancel);
  } else {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    thisFile = box.button(QMessageBox::Yes);
    box.setDefaultButton(QMessageBox::No);
  }
  // The box lives on this function's stack, so the pointer may be set only while exec runs;
  // QuestionOutdated closes the box through it.
  openQuestion_ = &box;
  box.exec();
  openQuestion_ = nullptr;
  if (box.clickedButton() == thisFile) return StopAnswer::kThisFile;
  // The null test matters: with two buttons allFiles is null, and so is clickedButton when nothing
  // was clicked, so a bare comparison would answer kAllFiles.
  if (allFiles != nullptr && box.clickedButton() == allFiles) return StopAnswer::kAllFiles;
  return StopAnswer::kNone;
}

void TRMVBForm::QuestionOutdated() {
  if (openQuestion_ == nullptr) return;
  // As Escape answers it: no button was clicked.
  openQuestion_->done(QMessageBox::No);
  // Cleared at once, so that a second call before Ask has resumed does nothing.
  openQuestion_ = nullptr;
}

void TRMVBForm::CloseButtonClick() {
  Dispatch([this] {
    if (Idle()) {
      close();
    } else {
      FJob->AskToStop();
    }
  });
}

// The caption is left alone here; ShowPaused changes it when StateChanged tells of the new state.
void TRMVBForm::PauseButtonClick() {
  Dispatch([this] {
    if (FJob->Paused()) {
      FJob->Resume();
    } else {
      FJob->Pause();
    }
  });
}

void TRMVBForm::RememberChoices() const {
  const std::string folder = Trim(OutputText());
  // A folder that does not exist, such as a half-typed one, is not stored, and the one remembered
  // before stays.
  if (DirectoryExists(folder)) RememberOutputFolder(Text(folder));
  RememberFormat(SelectedFormatIndex());
}

void TRMVBForm::EncodeButtonClick() {
  Dispatch([this] {
    RememberChoices();
    const ConversionRequest request =
        RequestFromEdits(SourceText(), OutputText(), SelectedFormatIndex());
    // Both edits are rewritten from the request, so that they show what is about to be converted.
    SetSourceText(SourceBoxText(request));
    SetOutputText(request.outputFolder);
    FJob->Start(request);
  });
}

void TRMVBForm::TimerTimer() {
  Dispatch([this] { FJob->Tick(); });
}

void TRMVBForm::OpenButtonClick() {
  Dispatch([this] {
    QFileDialog OpenDialog(this);
    SetUpOpenDialog(OpenDialog, sourceFolder_);
    if (OpenDialog.exec() != QDialog::Accepted) return;
    TakeSources(OpenDialog.selectedFiles());
  });
}

// Replaces the source list with the sources among the paths, or returns false and changes nothing
// when there are none. The first source's folder is where the next Open dialog starts, in this run
// and later ones.
bool TRMVBForm::TakeSources(const QStringList& paths) {
  const std::vector<std::string> sources = SourcesOf(paths);
  if (sources.empty()) return false;
  SetSourceText(FormatSourceList(sources));
  sourceFolder_ = QFileInfo(Text(sources.front())).absolutePath();
  RememberSourceFolder(sourceFolder_);
  // The output box changes only when OutputFolderToFill returns a folder.
  if (const auto folder = OutputFolderToFill(OutputText(), sources)) {
    FLastFolder = Text(*folder);
    SetOutputText(*folder);
  }
  return true;
}

void TRMVBForm::BrowseButtonClick() {
  Dispatch([this] {
    // Starts at the folder last chosen, remembered or filled in by TakeSources.
    QFileDialog browser(this, QStringLiteral("Please select a output folder"), FLastFolder);
    browser.setFileMode(QFileDialog::Directory);
    browser.setOption(QFileDialog::ShowDirsOnly);
    if (browser.exec() != QDialog::Accepted || browser.selectedFiles().isEmpty()) return;
    FLastFolder = QDir::toNativeSeparators(QDir::cleanPath(browser.selectedFiles().constFirst()));
    ui->OutputEdit->setText(FLastFolder);
    RememberOutputFolder(FLastFolder);
  });
}

void TRMVBForm::WebLabelClick() {
  const QString address = QStringLiteral(ZANDREL_WEB_ADDRESS);
  if (QDesktopServices::openUrl(QUrl(address))) return;
  ShowPathToCopy(this, Text(kNoWebBrowserText), address);
}

bool TRMVBForm::eventFilter(QObject* watched, QEvent* event) {
  // The release is used up here; every other event takes its normal way.
  if (watched == ui->WebLabel && event->type() == QEvent::MouseButtonRelease) {
    Dispatch([this] { WebLabelClick(); });
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TRMVBForm::dragEnterEvent(QDragEnterEvent* event) {
  // A drag that is not accepted here brings no dropEvent, so a busy window, or items without a
  // source, refuse it from the start.
  if (Idle() && !SourcesOf(DroppedItems(event->mimeData())).empty()) {
    event->acceptProposedAction();
  }
}

void TRMVBForm::dropEvent(QDropEvent* event) {
  Dispatch([this, event] {
    // Idle is asked again, since a job may have started while the drag was over the window, and
    // asked first, so that a busy window keeps its source text.
    if (Idle() && TakeSources(DroppedItems(event->mimeData()))) {
      event->acceptProposedAction();
    }
  });
}

std::string TRMVBForm::SourceText() const { return ui->SourceEdit->text().toStdString(); }

void TRMVBForm::SetSourceText(const std::string& text) { ui->SourceEdit->setText(Text(text)); }

std::string TRMVBForm::OutputText() const { return ui->OutputEdit->text().toStdString(); }

void TRMVBForm::SetOutputText(const std::string& text) { ui->OutputEdit->setText(Text(text)); }

// This is -1 while no format is checked.
int TRMVBForm::SelectedFormatIndex() const { return ui->FormatButtonGroup->checkedId(); }

void TRMVBForm::StateChanged(JobState state) {
  const bool idle = state == JobState::kIdle;
  // The Encode button's own state records whether the window looks idle. Going from running to
  // paused therefore leaves the controls alone; calling SetControlsEnabled then would put the
  // progress bar back to 0.
  if (idle != ui->EncodeButton->isEnabled()) SetControlsEnabled(idle);
  ShowPaused(state == JobState::kPaused);
}

void TRMVBForm::ShowPaused(bool paused) {
  ui->PauseButton->setText(paused ? QStringLiteral("&Resume") : QStringLiteral("&Pause"));
  // The bar shows no text of its own but this one.
  ui->ProgressBar->setFormat(QStringLiteral("paused"));
  ui->ProgressBar->setTextVisible(paused);
}

void TRMVBForm::SetControlsEnabled(bool enabled) {
  const std::array<QWidget*, 6> lockedWhileBusy{ui->OpenButton,   ui->BrowseButton,
                                                ui->EncodeButton, ui->FormatRadioGroup,
                                                ui->SourceEdit,   ui->OutputEdit};
  for (QWidget* control : lockedWhileBusy) control->setEnabled(enabled);
  // While busy the Exit button stops the job, and the Pause button pauses it.
  ui->CloseButton->setText(enabled ? QStringLiteral("&Exit") : QStringLiteral("&Stop"));
  ui->PauseButton->setEnabled(!enabled);
  SetBusyCursor(!enabled);
  // The bar starts from 0 for a new job and returns to 0 after it.
  ui->ProgressBar->setValue(0);
  // Locked edits take the button colour, to look as disabled as they are.
  const QPalette::ColorRole background = enabled ? QPalette::Base : QPalette::Button;
  PaintEditBackground(ui->SourceEdit, background);
  PaintEditBackground(ui->OutputEdit, background);
  // Going busy leaves the caption to ProgressCaptionChanged.
  if (enabled) ShowProgressCaption("Progress");
  // repaint draws at once, where update would wait for the event loop.
  ui->SourceEdit->repaint();
  ui->OutputEdit->repaint();
}

void TRMVBForm::ProgressCaptionChanged(const std::string& caption) { ShowProgressCaption(caption); }

void TRMVBForm::ShowProgressCaption(const std::string& caption) {
  fullProgressCaption_ = Text(caption);
  QGroupBox* box = ui->ProgressGroupBox;
  const QFontMetrics metrics = box->fontMetrics();
  // FitCaption measures through the function it is given, here with the box's own font. A box 400
  // pixels wide leaves 380 for the text.
  const QString shown =
      Text(FitCaption(caption, box->width() - kCaptionMargin, [&metrics](std::string_view text) {
        return metrics.horizontalAdvance(
            QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
      }));
  box->setTitle(shown);
  // The tooltip gives the full caption, and only when the title shows less than that.
  box->setToolTip(shown == fullProgressCaption_ ? QString() : fullProgressCaption_);
}

void TRMVBForm::ProgressPositionChanged(int position) { ui->ProgressBar->setValue(position); }

void TRMVBForm::SetTimerEnabled(bool enabled) {
  if (enabled) {
    Timer->start();
  } else {
    Timer->stop();
  }
}

void TRMVBForm::ProblemFound(const RequestProblem& problem) {
  const bool error = problem.kind == ProblemKind::kError;
  QMessageBox box(error ? QMessageBox::Critical : QMessageBox::NoIcon,
                  error ? Text(kErrorCaption) : QCoreApplication::applicationName(),
                  WrappableText(problem.text), QMessageBox::Ok, this);
  box.exec();
}

// Shows the result of one job or of a whole queue. An empty shownOutput leaves out the "Open
// Folder" button, and empty details leave out the pane.
void TRMVBForm::ShowOutcomeBox(const std::string& text, bool good, const std::string& shownOutput,
                               const QString& details) {
  QMessageBox box(good ? QMessageBox::Information : QMessageBox::Critical,
                  Text(good ? kInformationCaption : kErrorCaption), WrappableText(text),
                  QMessageBox::Ok, this);
  QPushButton* openFolder =
      shownOutput.empty() ? nullptr
                          : box.addButton(QStringLiteral("Open Folder"), QMessageBox::ActionRole);
  if (!details.isEmpty()) {
    box.setDetailedText(details);
    // Must follow setDetailedText, which creates the pane.
    OpenDetailsAtTheirEnd(box);
  }
  box.setDefaultButton(QMessageBox::Ok);
  // Escape, the title bar's close and Alt+F4 take note of it as OK does.
  box.setEscapeButton(QMessageBox::Ok);
  box.exec();
  // The button closes the box like the others do, so the folder opens after exec has returned.
  if (openFolder != nullptr && box.clickedButton() == openFolder) {
    OpenFolderOf(this, Text(shownOutput));
  }
}

void TRMVBForm::VerdictGiven(const JobOutcome& outcome) {
  // A success passes its output and no details; a failure passes the tool's last lines and no
  // output.
  if (outcome.succeeded) return ShowOutcomeBox(VerdictText(outcome), true, outcome.output, {});
  ShowOutcomeBox(VerdictText(outcome), false, {}, ToolOutputDetails(outcome.toolOutputTail));
}

// Sums up all jobs in one box. If A succeeds, B fails and C succeeds, "Open Folder" shows C's
// output, the last good one, and the details hold B's last lines under its quoted name.
void TRMVBForm::QueueFinished(const std::vector<JobOutcome>& outcomes) {
  std::string lastOutput;
  QStringList details;
  for (const JobOutcome& outcome : outcomes) {
    if (outcome.succeeded) lastOutput = outcome.output;
    // A failed job whose tool printed nothing gets no heading in the details.
    if (outcome.succeeded || outcome.toolOutputTail.empty()) continue;
    details.append(Text(Quoted(outcome.source) + ":"));
    details.append(ToolOutputDetails(outcome.toolOutputTail));
  }
  ShowOutcomeBox(QueueSummaryText(outcomes), NoneFailed(outcomes), lastOutput,
                 details.join(QLatin1Char('\n')));
}

// Clicks, timer ticks and even a close can be handled inside this call, so its caller must expect
// the state to have changed when it returns.
void TRMVBForm::ProcessMessages() { QCoreApplication::processEvents(); }

}  // namespace zandrel
