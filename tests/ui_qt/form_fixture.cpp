/*
 * Builds and takes apart one window over the fake tools, and plays a user's file choices and drops
 * into it. Start() clears the remembered choices, makes the folders and ends in Reopen(), which
 * makes the window and then its watcher; Finish() undoes all this in reverse order.
 * UseTemporarySettings() has to run before the first Start(), which clears whatever settings are
 * in force.
 */
#include "form_fixture.h"

#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSettings>

namespace zandrel::test {

bool EndsWithStepTime(const QString& caption, const QString& running) {
  // With `running` ending in "40%,", the rest " 0:03 left, about 1.2 MB" matches, while " 0:3
  // left, about 1.2 MB" does not: the seconds need two digits.
  static const QRegularExpression stepTime(
      QStringLiteral("^ \\d+:\\d\\d (elapsed|left), about \\d+(\\.\\d)? [KMG]B$"));
  return caption.startsWith(running) && stepTime.match(caption.mid(running.size())).hasMatch();
}

void Choose(QFileDialog& dialog, const QStringList& paths) {
  dialog.setDirectory(QFileInfo(paths.constFirst()).absolutePath());
  QString names;
  if (paths.size() == 1) {
    names = QFileInfo(paths.constFirst()).fileName();
  } else {
    for (const QString& path : paths)
      names += QStringLiteral("\"%1\" ").arg(QFileInfo(path).fileName());
  }
  dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(names.trimmed());
  // done() is protected in QFileDialog but public in QDialog; being virtual, the call still
  // reaches the file dialog's own version.
  static_cast<QDialog&>(dialog).done(QDialog::Accepted);
}

void Drop(QWidget& window, const QStringList& items) {
  QMimeData data;
  QList<QUrl> urls;
  for (const QString& item : items) urls.append(QUrl::fromLocalFile(item));
  data.setUrls(urls);
  QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  // event() is protected in QWidget and public in QObject, hence the cast.
  static_cast<QObject&>(window).event(&drop);
}

void UseTemporarySettings() {
  // Static, so that the folder lasts until the program ends.
  static const TempFolder settings;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                     QString::fromStdString(settings.Path()));
}

void ClearSettings() { QSettings(QStringLiteral("Zandrel"), QStringLiteral("Zandrel")).clear(); }

void FormFixture::Start() {
  ClearSettings();
  sandbox = std::make_unique<ToolSandbox>();
  media = std::make_unique<TempFolder>();
  out = std::make_unique<TempFolder>();
  temp = std::make_unique<TempFolder>();
  tempOverride = std::make_unique<TempDirectoryOverride>(temp->Path());
  source = media->Write("clip.rmvb", "not really a video");
  Reopen();
}

void FormFixture::Finish() {
  watcher.reset();
  form.reset();
  tempOverride.reset();
  temp.reset();
  out.reset();
  media.reset();
  sandbox.reset();
}

void FormFixture::Reopen() {
  // The watcher goes first, as its progress callback reads a control of the form.
  watcher.reset();
  form.reset();
  form = std::make_unique<TRMVBForm>(JobSetup{
      sandbox->AppDir(), {sandbox->SampledBytes(kQuorvex), sandbox->SampledBytes(kKestrune)}});
  form->show();
  if (!QTest::qWaitForWindowExposed(form.get(), kWaitLimitMs)) {
    qFatal("the window was not shown");
  }
  watcher = std::make_unique<ModalWatcher>(
      [this] { return Control<QProgressBar>("ProgressBar")->value(); });
}

}  // namespace zandrel::test
