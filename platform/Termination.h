// The operating system's requests that the program end: a session that ends, a terminal that
// closes, an interrupt typed at it. A windowed program closes its main window for them, as
// its close box does, once its event loop takes them. Implemented in PlatformPosix.cpp and
// PlatformWindows.cpp.
#pragma once

namespace platform {

// While the object lives, a request to end the process no longer ends it at once: it is
// noted as data to read on Descriptor(), which an event loop watches. On POSIX systems the
// requests are SIGTERM, SIGINT and SIGHUP; one that was ignored when the object was made
// stays ignored (a program started under nohup, or in the background of a script, goes on as
// its starter asked). When the object goes, each signal gets back its former handling. One
// object at a time.
class TerminationRequests {
 public:
  TerminationRequests();
  ~TerminationRequests();
  TerminationRequests(const TerminationRequests&) = delete;
  TerminationRequests& operator=(const TerminationRequests&) = delete;

  // Readable from the first request on until Take; -1 where requests do not come this way
  // (on Windows a windowed program is asked to end through messages to its windows) or the
  // system gave no descriptor, and the requests then keep their usual effect.
  int Descriptor() const { return readEnd_; }
  // Reads away the requests that have come, so that the descriptor is not readable until
  // the next one.
  void Take();

 private:
  int readEnd_ = -1;
  int writeEnd_ = -1;
};

}  // namespace platform
