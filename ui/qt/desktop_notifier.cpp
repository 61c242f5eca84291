/*
 * Sends a notification over the session bus and opens the output's folder when its button is
 * pressed. Notify sends the call without waiting, Sent files the output under the id in the reply,
 * and ActionInvoked looks that id up when the desktop's signal arrives.
 */
#include "desktop_notifier.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

#include "file_manager.h"

namespace zandrel {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// The desktop's own time for a notification to stay.
constexpr int kServerTimeout = -1;

}  // namespace

DesktopNotifier::DesktopNotifier(QWidget& window) : window_(window) {
  QDBusConnection::sessionBus().connect(kService, kPath, kInterface,
                                        QStringLiteral("ActionInvoked"), this,
                                        SLOT(ActionInvoked(uint, QString)));
}

bool DesktopNotifier::WindowActive() const { return window_.isActiveWindow(); }

void DesktopNotifier::Notify(const DoneNote& note) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  const QString output = QString::fromStdString(note.output);
  QStringList actions;
  // The list holds pairs, an action's key and then its label; without an output it stays empty and
  // there is no button.
  if (!output.isEmpty())
    actions << QLatin1String(kOpenFolderAction) << QStringLiteral("Open Folder");
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                     QStringLiteral("Notify"));
  // The arguments must keep the order and types of the service's Notify method: 0u, an unsigned
  // id, means that no earlier notification is replaced.
  call << QCoreApplication::applicationName() << 0u << QStringLiteral("zandrel")
       << QCoreApplication::applicationName() << QString::fromStdString(note.text) << actions
       << QVariantMap{{QStringLiteral("desktop-entry"), QStringLiteral("zandrel")}}
       << kServerTimeout;
  // Asynchronous: a desktop that is slow to answer never holds up the verdict's box.
  auto* reply = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
  connect(reply, &QDBusPendingCallWatcher::finished, this,
          [this, output](QDBusPendingCallWatcher* finished) { Sent(finished, output); });
}

void DesktopNotifier::Sent(QDBusPendingCallWatcher* reply, const QString& output) {
  // The reply can still be read below, as it is deleted only once control is back in the event
  // loop.
  reply->deleteLater();
  const QDBusPendingReply<uint> id = *reply;
  // A failed call has no id to file the output under.
  if (id.isValid() && !output.isEmpty()) outputs_.insert(id.value(), output);
}

void DesktopNotifier::ActionInvoked(uint id, const QString& action) {
  // The signal also tells of other programs' notifications, whose ids are not in the table.
  if (action != QLatin1String(kOpenFolderAction) || !outputs_.contains(id)) return;
  OpenFolderOf(&window_, outputs_.value(id));
}

}  // namespace zandrel
