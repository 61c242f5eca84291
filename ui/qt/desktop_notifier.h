#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QWidget>

#include "done_notice.h"

class QDBusPendingCallWatcher;

namespace zandrel {

// The action key of the notification's "Open Folder" button.
inline constexpr const char* kOpenFolderAction = "open-folder";

// A desktop notification (org.freedesktop.Notifications on the session bus) while the window is
// not the active one; after a success its "Open Folder" action shows the output in its folder as
// the window's own button does. Where no notification service runs, nothing is said.
class DesktopNotifier : public QObject, public DoneNotifier {
  Q_OBJECT

 public:
  explicit DesktopNotifier(QWidget& window);

  bool WindowActive() const override;
  void Notify(const DoneNote& note) override;
  // The desktop keeps its notifications in its own list, "Open Folder" included.
  void Withdraw() override {}

 private slots:
  void ActionInvoked(uint id, const QString& action);

 private:
  void Sent(QDBusPendingCallWatcher* reply, const QString& output);

  QWidget& window_;
  // The notifications with an "Open Folder" action, by the id the desktop gave them.
  QHash<uint, QString> outputs_;
};

}  // namespace zandrel
