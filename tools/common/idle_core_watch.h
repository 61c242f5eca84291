#pragma once

#include <chrono>

namespace zandrel::tools {

// Whether spreading over one more core pays now: the cores that other processes kept busy since
// the last answer (or since this object was made) leave this one at least another core to
// itself. Other work that keeps a core busy, at any priority, makes the answer no. Asked again
// too soon, it gives the last answer (at first: yes).
class IdleCoreWatch {
 public:
  IdleCoreWatch();
  // Always false for a tool allowed fewer than two cores.
  bool AnotherCoreIsIdle();

 private:
  struct Sample {
    double machineBusySeconds = 0;  // every process's, over all cores
    double ownBusySeconds = 0;      // this process's, over all its threads
    std::chrono::steady_clock::time_point when;
  };
  // False when the system does not say.
  static bool Take(Sample& sample);

  int cores_;
  bool known_;
  Sample last_;
  bool lastAnswer_ = true;
};

}  // namespace zandrel::tools
