#pragma once

#include <chrono>

namespace zandrel::tools {

// The cores a tool may keep busy: the machine's, no more than the program that started it allows
// (kToolCoresVariable); at least one.
int CoresAllowed();
// The machine's cores, at least one.
int MachineCores();

// Whether spreading over one more core pays now: the cores that other processes kept busy since
// the last question (or since this object was made) leave this one at least another core to
// itself. Other work that keeps a core busy, at any priority, makes the answer no.
class IdleCoreWatch {
 public:
  IdleCoreWatch();
  bool AnotherCoreIsIdle();

 private:
  struct Sample {
    double machineBusySeconds = 0;  // every process's, over all cores
    double ownBusySeconds = 0;      // this process's, over all its threads
    std::chrono::steady_clock::time_point when;
  };
  // Nothing when the system does not say.
  static bool Take(Sample& sample);

  int cores_;
  bool known_;
  Sample last_;
};

}  // namespace zandrel::tools
