#pragma once

#include <QWidget>
#include <memory>
#include <string>

#include "conversion_job.h"
#include "converter_window.h"
#include "tool_check.h"

class QFileDialog;
class QTimer;

namespace Ui {
class RMVBForm;
}

namespace zandrel {

// Where the job finds its tools and which builds of them it accepts.
struct JobSetup {
  std::string appDir;  // ends in the path delimiter
  ToolSignatures signatures;
};

// The program's folder and the tool builds it was built with.
JobSetup ProgramJobSetup();

// The main window: the controls of its stored layout, the busy and idle looks, the choosers, the
// web link, and the conversion job behind the Convert button.
class TRMVBForm : public QWidget, public ConverterWindow {
  Q_OBJECT

 public:
  explicit TRMVBForm(const JobSetup& setup = ProgramJobSetup(), QWidget* parent = nullptr);
  ~TRMVBForm() override;

  // ConverterWindow
  std::string SourceText() const override;
  void SetSourceText(const std::string& text) override;
  std::string OutputText() const override;
  void SetOutputText(const std::string& text) override;
  int SelectedFormatIndex() const override;
  bool EncodeButtonEnabled() const override;
  void SetControlsEnabled(bool enabled) override;
  void SetProgressCaption(const std::string& caption) override;
  void SetProgressPosition(int position) override;
  int ProgressMin() const override;
  int ProgressMax() const override;
  void SetTimerEnabled(bool enabled) override;
  void MessageBox(const std::string& text, const std::string& caption, MessageIcon icon) override;
  void ShowMessage(const std::string& text) override;
  void ProcessMessages() override;

  const std::string& AppDir() const { return FAppDir; }
  const QString& LastFolder() const { return FLastFolder; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate(const JobSetup& setup);
  void FormCloseQuery(bool& CanClose) const;
  void FormDestroy();
  void CloseButtonClick();
  void EncodeButtonClick();
  void TimerTimer();
  void OpenButtonClick();
  void BrowseButtonClick();
  void WebLabelClick();
  // What a chosen or dropped source does to the two edit boxes.
  void TakeSource(const QString& path);
  // Runs an event handler; an error that escapes it is reported and the loop goes on.
  template <typename Handler>
  void Dispatch(Handler handler);

  std::unique_ptr<Ui::RMVBForm> ui;
  QTimer* Timer = nullptr;
  QFileDialog* OpenDialog = nullptr;
  std::string FAppDir;
  QString FLastFolder;
  std::unique_ptr<ConversionJob> FJob;
};

}  // namespace zandrel
