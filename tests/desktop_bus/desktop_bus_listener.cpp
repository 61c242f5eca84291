// Stands in for the desktop's services on a private bus and writes each call it gets as a JSON
// line on its standard output: systemd-logind's sleep inhibitor (with the lock's release, seen
// as the end of the descriptor it handed out), the notification service, the file manager, and
// the launcher entries' signal. A line "action ID KEY" on its standard input invokes a
// notification's action. It writes {"call":"ready"} once it owns its names.
//
//   desktop_bus_listener BUS_ADDRESS
#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>
#include <QStringList>
#include <QVariantMap>
#include <cstdio>

namespace {

// Compact JSON holds no line breaks, so each call stays one line. The flush matters because stdout
// on a pipe is fully buffered, and the reader would otherwise wait for a line that is still held
// here.
void Record(const QJsonObject& call) {
  std::fputs(QJsonDocument(call).toJson(QJsonDocument::Compact).constData(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// Hands out numbered sleep locks. The number in an Inhibit record comes back in the Released
// record, so a reader can pair them when several locks are held.
class Login1 : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

 public slots:
  QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why,
                                  const QString& mode) {
    const int lock = ++locks_;
    Record({{"call", "Inhibit"}, {"lock", lock}, {"what", what}, {"who", who}, {"why", why},
            {"mode", mode}});
    int ends[2];
    // On failure the caller gets an invalid descriptor, though the Inhibit call is already
    // recorded.
    if (pipe2(ends, O_CLOEXEC) != 0) return {};
    // The caller gets the write end; once every copy of it is closed, the read end ends.
    auto* released = new QSocketNotifier(ends[0], QSocketNotifier::Read, this);
    // The descriptor is captured by value because the array is gone by the time the lock is
    // released.
    connect(released, &QSocketNotifier::activated, this, [released, lock, readEnd = ends[0]] {
      char byte;
      // A byte written into the lock is swallowed; only the end of the stream counts as a release.
      if (read(readEnd, &byte, 1) > 0) return;
      Record({{"call", "Released"}, {"lock", lock}});
      // The notifier stops before the close, so it never watches a closed descriptor or a new one
      // that reuses the number.
      released->setEnabled(false);
      close(readEnd);
    });
    QDBusUnixFileDescriptor handed(ends[1]);  // a copy of its own
    // Without this close the process would hold a write end itself, and the read end would never
    // see the release.
    close(ends[1]);
    return handed;
  }

 private:
  int locks_ = 0;
};

// Records notifications without showing them. Ids start at 1 and grow with each call; the id to
// replace is ignored, so a replacement gets a new id too.
class Notifications : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public slots:
  uint Notify(const QString& app, uint /*replaces*/, const QString& icon, const QString& summary,
              const QString& body, const QStringList& actions, const QVariantMap& hints,
              int timeout) {
    const uint id = ++ids_;
    // The id is cast because QJsonValue has no constructor for unsigned int. Of the hints only
    // desktop-entry is kept, as an empty string when absent.
    Record({{"call", "Notify"},
            {"id", static_cast<int>(id)},
            {"app", app},
            {"icon", icon},
            {"summary", summary},
            {"body", body},
            {"actions", QJsonValue::fromVariant(actions)},
            {"desktop-entry", hints.value(QStringLiteral("desktop-entry")).toString()},
            {"timeout", timeout}});
    return id;
  }

 private:
  uint ids_ = 0;
};

class FileManager : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

 public slots:
  void ShowItems(const QStringList& uris, const QString& /*startupId*/) {
    Record({{"call", "ShowItems"}, {"uris", QJsonValue::fromVariant(uris)}});
  }
};

// Receives a broadcast signal instead of calls, so it is neither registered as an object nor given
// an interface name.
class LauncherEntries : public QObject {
  Q_OBJECT

 public slots:
  // Qt fills the trailing QDBusMessage parameter with the message itself, which is the source of
  // the sender's object path.
  void Update(const QString& appUri, const QVariantMap& properties, const QDBusMessage& message) {
    // An absent progress reads as 0 and an absent visibility as false; the list of property names
    // tells those from values really sent.
    Record({{"call", "LauncherEntry.Update"},
            {"path", message.path()},
            {"app", appUri},
            {"progress", properties.value(QStringLiteral("progress")).toDouble()},
            {"progress-visible", properties.value(QStringLiteral("progress-visible")).toBool()},
            {"properties", QJsonValue::fromVariant(QStringList(properties.keys()))}});
  }
};

}  // namespace

// Exits with 2 for a wrong argument count and 1 when the bus, a name or the signal subscription
// fails.
int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  if (argc != 2) return 2;
  QDBusConnection bus = QDBusConnection::connectToBus(QString::fromLocal8Bit(argv[1]),
                                                      QStringLiteral("listener"));
  if (!bus.isConnected()) return 1;
  Login1 login1;
  Notifications notifications;
  FileManager fileManager;
  LauncherEntries launcher;
  bus.registerObject(QStringLiteral("/org/freedesktop/login1"), &login1,
                     QDBusConnection::ExportAllSlots);
  bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &notifications,
                     QDBusConnection::ExportAllSlots);
  bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &fileManager,
                     QDBusConnection::ExportAllSlots);
  // Names are claimed after the objects are registered, so a client that sees a name finds its
  // object already there.
  for (const char* name : {"org.freedesktop.login1", "org.freedesktop.Notifications",
                           "org.freedesktop.FileManager1"}) {
    if (!bus.registerService(QString::fromLatin1(name))) return 1;
  }
  // The empty service and path match the signal from any sender and any object.
  if (!bus.connect(QString(), QString(), QStringLiteral("com.canonical.Unity.LauncherEntry"),
                   QStringLiteral("Update"), &launcher,
                   SLOT(Update(QString, QVariantMap, QDBusMessage)))) {
    return 1;
  }

  QSocketNotifier commands(STDIN_FILENO, QSocketNotifier::Read);
  // Keeps an unfinished line between reads, since a chunk may end in the middle of a command or
  // hold several.
  QByteArray pending;
  QObject::connect(&commands, &QSocketNotifier::activated, [&] {
    char chunk[256];
    const ssize_t got = read(STDIN_FILENO, chunk, sizeof chunk);
    if (got <= 0) return QCoreApplication::quit();  // the test has gone
    pending.append(chunk, got);
    for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
      const QStringList words = QString::fromUtf8(pending.left(end)).split(QLatin1Char(' '));
      // The line is removed before it is checked, so skipping a malformed one cannot loop on it
      // forever.
      pending.remove(0, end + 1);
      // "action 3 open" gives id 3 and key "open"; a key containing a space would make four words
      // and be dropped.
      if (words.size() != 3 || words[0] != QLatin1String("action")) continue;
      QDBusMessage invoked = QDBusMessage::createSignal(
          QStringLiteral("/org/freedesktop/Notifications"),
          QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("ActionInvoked"));
      invoked << words[1].toUInt() << words[2];
      bus.send(invoked);
    }
  });

  // Comes after the names and the subscription, because the starting side takes this line as leave
  // to go on. Commands sent before the event loop runs wait in the pipe.
  Record({{"call", "ready"}});
  return QCoreApplication::exec();
}

#include "desktop_bus_listener.moc"
