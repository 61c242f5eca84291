#pragma once

#include <QObject>

class QSocketNotifier;

namespace zandrel {

// Turns SIGTERM, SIGINT and SIGHUP (log-out, shut-down, a closing terminal, Ctrl+C) into a
// signal of the event loop: the handler only writes the signal's number to a socket pair, and
// the loop reads it. One instance per program, made before the window.
class TerminationSignals : public QObject {
  Q_OBJECT

 public:
  explicit TerminationSignals(QObject* parent = nullptr);
  ~TerminationSignals() override;

  // The signal that arrived, or 0.
  int Received() const { return received_; }
  // Ends the program as the received signal would have without its handler; returns when none
  // arrived.
  void EndAsReceived() const;

 signals:
  void Arrived(int signalNumber);

 private:
  void ReadArrived();

  QSocketNotifier* notifier_ = nullptr;
  int received_ = 0;
};

}  // namespace zandrel
