/*
 * Tries a D-Bus call that can select the file, then falls back to opening its folder as a URL.
 */
#include "file_manager.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace zandrel {
namespace {

constexpr int kDBusTimeoutMs = 3000;

// True only on a real reply; a missing service or a timeout comes back as an error message. The
// call blocks the window for up to three seconds.
bool AskFileManagerToShow(const QString& file) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.FileManager1"),
      QStringLiteral("/org/freedesktop/FileManager1"),
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
  // The second argument is the startup id, left empty.
  call << QStringList{QUrl::fromLocalFile(file).toString()} << QString();
  return bus.call(call, QDBus::Block, kDBusTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

}  // namespace

bool ShowInFileManager(const QString& file) {
  if (AskFileManagerToShow(file)) return true;
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(file).absolutePath()));
}

}  // namespace zandrel
