/*
 * Broadcasts the launcher's progress as a D-Bus signal, which brings no answer, so Show neither
 * waits nor learns whether anything drew it.
 */
#include "launcher_entry.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

namespace zandrel {

void LauncherEntry::Show(TaskbarState state, int percent) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  QDBusMessage update = QDBusMessage::createSignal(
      QString::fromLatin1(kLauncherEntryPath), QStringLiteral("com.canonical.Unity.LauncherEntry"),
      QStringLiteral("Update"));
  const bool visible = state != TaskbarState::kHidden;
  // The cast makes the quotient a fraction, not a whole number; a hidden bar is sent as 0.0.
  update << QString::fromLatin1(kLauncherAppUri)
         << QVariantMap{{QStringLiteral("progress"),
                         visible ? static_cast<double>(percent) / kBarFull : 0.0},
                        {QStringLiteral("progress-visible"), visible}};
  bus.send(update);
}

}  // namespace zandrel
