/*
 * Shows a file in its folder by three means in turn: the file manager over D-Bus, the desktop's
 * handler for the folder, and a box with the path.
 */
#include "file_manager.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "path_box.h"
#include "verdict_texts.h"

namespace zandrel {
namespace {

// The call blocks the window's thread, at most this long.
constexpr int kDBusTimeoutMs = 3000;

bool AskFileManagerToShow(const QString& file) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.FileManager1"),
      QStringLiteral("/org/freedesktop/FileManager1"),
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
  // ShowItems takes URIs, not paths, and a start-up id, empty here.
  call << QStringList{QUrl::fromLocalFile(file).toString()} << QString();
  // An error or a timeout comes back as another message type and leads to the fallback.
  return bus.call(call, QDBus::Block, kDBusTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

}  // namespace

bool ShowInFileManager(const QString& file) {
  if (AskFileManagerToShow(file)) return true;
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(file).absolutePath()));
}

void OpenFolderOf(QWidget* owner, const QString& file) {
  if (ShowInFileManager(file)) return;
  ShowPathToCopy(owner, QString::fromUtf8(kNoFileManagerText),
                 QDir::toNativeSeparators(QFileInfo(file).absolutePath()));
}

}  // namespace zandrel
