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
#include "ui_rmvb_form.h"
#include "unhandled_error_report.h"
#include "window_settings.h"

// The logo and icons live in this static library; its resources need registering by hand.
static void RegisterWindowResources() { Q_INIT_RESOURCE(resources); }

namespace zandrel {
namespace {

constexpr int kTimerIntervalMs = 100;
constexpr int kFontPixelHeight = 11;

QString Text(const std::string& text) { return QString::fromStdString(text); }

// The folder of a path with its trailing delimiter.
QString FolderOf(const QString& path) { return path.left(path.lastIndexOf(QLatin1Char('/')) + 1); }

// The first local file among the dragged items, or nothing.
QString DroppedFile(const QMimeData* data) {
  if (data == nullptr) return {};
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile()) return url.toLocalFile();
  }
  return {};
}

void PaintEditBackground(QWidget* edit, QPalette::ColorRole colour) {
  QPalette palette = edit->palette();
  palette.setColor(QPalette::Base, QApplication::palette().color(colour));
  edit->setPalette(palette);
}

}  // namespace

JobSetup ProgramJobSetup() {
  return {QDir(QCoreApplication::applicationDirPath()).absolutePath().toStdString() + "/",
          BuiltToolSignatures()};
}

TRMVBForm::TRMVBForm(const JobSetup& setup, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::RMVBForm>()) {
  RegisterWindowResources();
  ui->setupUi(this);
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(size());
  setWindowIcon(QIcon(QStringLiteral(":/zandrel/zandrel-32.png")));
  QIcon icon = windowIcon();
  icon.addFile(QStringLiteral(":/zandrel/zandrel-16.png"));
  setWindowIcon(icon);
  setAcceptDrops(true);

  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(kFontPixelHeight);
  setFont(font);
  font.setUnderline(true);
  ui->WebLabel->setFont(font);
  ui->WebLabel->setText(QStringLiteral(ZANDREL_WEB_HOST));
  ui->WebLabel->adjustSize();
  ui->WebLabel->installEventFilter(this);
  for (int index = 0; index < ui->FormatButtonGroup->buttons().size(); ++index) {
    ui->FormatButtonGroup->setId(
        findChild<QAbstractButton*>(QStringLiteral("FormatItem%1").arg(index)), index);
  }

  Timer = new QTimer(this);
  Timer->setInterval(kTimerIntervalMs);
  OpenDialog = new QFileDialog(this);
  OpenDialog->setFileMode(QFileDialog::ExistingFile);
  OpenDialog->setDefaultSuffix(QStringLiteral("rmvb"));
  OpenDialog->setNameFilters({QStringLiteral("RMVB Video Files (*.rmvb)"),
                              QStringLiteral("RM Video Files (*.rm)"),
                              QStringLiteral("All Files (*)")});

  connect(ui->EncodeButton, &QPushButton::clicked, this, [this] { EncodeButtonClick(); });
  connect(ui->CloseButton, &QPushButton::clicked, this, [this] { CloseButtonClick(); });
  connect(ui->OpenButton, &QPushButton::clicked, this, [this] { OpenButtonClick(); });
  connect(ui->BrowseButton, &QPushButton::clicked, this, [this] { BrowseButtonClick(); });
  connect(Timer, &QTimer::timeout, this, [this] { TimerTimer(); });
  // The session manager asks before log-out or shut-down; a running job says no.
  connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
    bool canClose = true;
    FormCloseQuery(canClose);
    if (!canClose) manager.cancel();
  });

  FormCreate(setup);
}

TRMVBForm::~TRMVBForm() { FormDestroy(); }

void TRMVBForm::FormCreate(const JobSetup& setup) {
  FLastFolder.clear();
  FAppDir = setup.appDir;
  FJob = std::make_unique<ConversionJob>(*this, FAppDir, setup.signatures);
}

void TRMVBForm::FormCloseQuery(bool& CanClose) const { CanClose = ui->CloseButton->isEnabled(); }

void TRMVBForm::FormDestroy() {
  Timer->stop();
  if (FJob) FJob->FormDestroy();
  SetBusyCursor(false);
}

template <typename Handler>
void TRMVBForm::Dispatch(Handler handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    ReportUnhandledError(this, error.what());
  }
}

void TRMVBForm::closeEvent(QCloseEvent* event) {
  bool canClose = true;
  FormCloseQuery(canClose);
  if (canClose) {
    event->accept();
  } else {
    event->ignore();
  }
}

void TRMVBForm::CloseButtonClick() { close(); }

void TRMVBForm::EncodeButtonClick() {
  Dispatch([this] { FJob->EncodeButtonClick(); });
}

void TRMVBForm::TimerTimer() {
  Dispatch([this] { FJob->TimerTimer(); });
}

void TRMVBForm::OpenButtonClick() {
  if (OpenDialog->exec() != QDialog::Accepted || OpenDialog->selectedFiles().isEmpty()) return;
  TakeSource(OpenDialog->selectedFiles().constFirst());
}

void TRMVBForm::TakeSource(const QString& path) {
  ui->SourceEdit->setText(QDir::toNativeSeparators(path));
  if (ui->OutputEdit->text().isEmpty()) {
    FLastFolder = FolderOf(QDir::toNativeSeparators(path));
    ui->OutputEdit->setText(FLastFolder);
  }
}

void TRMVBForm::BrowseButtonClick() {
  QFileDialog browser(this, QStringLiteral("Please select a output folder"), FLastFolder);
  browser.setFileMode(QFileDialog::Directory);
  browser.setOption(QFileDialog::ShowDirsOnly);
  if (browser.exec() != QDialog::Accepted || browser.selectedFiles().isEmpty()) return;
  FLastFolder = QDir::toNativeSeparators(QDir::cleanPath(browser.selectedFiles().constFirst()));
  ui->OutputEdit->setText(FLastFolder);
}

void TRMVBForm::WebLabelClick() {
  QDesktopServices::openUrl(QUrl(QStringLiteral(ZANDREL_WEB_ADDRESS)));
}

bool TRMVBForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui->WebLabel && event->type() == QEvent::MouseButtonRelease) {
    WebLabelClick();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TRMVBForm::dragEnterEvent(QDragEnterEvent* event) {
  if (EncodeButtonEnabled() && !DroppedFile(event->mimeData()).isEmpty()) {
    event->acceptProposedAction();
  }
}

void TRMVBForm::dropEvent(QDropEvent* event) {
  const QString file = DroppedFile(event->mimeData());
  if (!EncodeButtonEnabled() || file.isEmpty()) return;
  TakeSource(file);
  event->acceptProposedAction();
}

std::string TRMVBForm::SourceText() const { return ui->SourceEdit->text().toStdString(); }

void TRMVBForm::SetSourceText(const std::string& text) { ui->SourceEdit->setText(Text(text)); }

std::string TRMVBForm::OutputText() const { return ui->OutputEdit->text().toStdString(); }

void TRMVBForm::SetOutputText(const std::string& text) { ui->OutputEdit->setText(Text(text)); }

int TRMVBForm::SelectedFormatIndex() const { return ui->FormatButtonGroup->checkedId(); }

bool TRMVBForm::EncodeButtonEnabled() const { return ui->EncodeButton->isEnabled(); }

void TRMVBForm::SetControlsEnabled(bool enabled) {
  const std::array<QWidget*, 7> lockedWhileBusy{
      ui->OpenButton, ui->BrowseButton, ui->EncodeButton, ui->FormatRadioGroup,
      ui->SourceEdit, ui->OutputEdit,   ui->CloseButton};
  for (QWidget* control : lockedWhileBusy) control->setEnabled(enabled);
  SetBusyCursor(!enabled);
  ui->ProgressBar->setValue(0);
  const QPalette::ColorRole background = enabled ? QPalette::Base : QPalette::Button;
  PaintEditBackground(ui->SourceEdit, background);
  PaintEditBackground(ui->OutputEdit, background);
  if (enabled) ui->ProgressGroupBox->setTitle(QStringLiteral("Progress"));
  ui->SourceEdit->repaint();
  ui->OutputEdit->repaint();
}

void TRMVBForm::SetProgressCaption(const std::string& caption) {
  ui->ProgressGroupBox->setTitle(Text(caption));
}

void TRMVBForm::SetProgressPosition(int position) { ui->ProgressBar->setValue(position); }

int TRMVBForm::ProgressMin() const { return ui->ProgressBar->minimum(); }

int TRMVBForm::ProgressMax() const { return ui->ProgressBar->maximum(); }

void TRMVBForm::SetTimerEnabled(bool enabled) {
  if (enabled) {
    Timer->start();
  } else {
    Timer->stop();
  }
}

void TRMVBForm::MessageBox(const std::string& text, const std::string& caption, MessageIcon icon) {
  QMessageBox box(icon == MessageIcon::kError ? QMessageBox::Critical : QMessageBox::Information,
                  Text(caption), Text(text), QMessageBox::Ok, this);
  box.exec();
}

void TRMVBForm::ShowMessage(const std::string& text) {
  QMessageBox box(QMessageBox::NoIcon, QCoreApplication::applicationName(), Text(text),
                  QMessageBox::Ok, this);
  box.exec();
}

void TRMVBForm::ProcessMessages() { QCoreApplication::processEvents(); }

}  // namespace zandrel
