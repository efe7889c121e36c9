// The time a run takes, without the time it spends waiting for the user (a
// message box, a debug stop, a file dialog).
#pragma once

#include <QElapsedTimer>
#include <functional>

namespace ombrix {

class RunClock {
 public:
  // Milliseconds from any fixed point on; the steady clock when none is given.
  using Source = std::function<qint64()>;
  explicit RunClock(Source source = {});

  void SetSource(Source source) { source_ = std::move(source); }
  void Start();
  // Waits may nest (a box over a debug stop): only the outermost counts.
  void BeginWait();
  void EndWait();

  qint64 RunningMs() const;
  qint64 WaitingMs() const;

 private:
  qint64 Now() const;

  Source source_;
  QElapsedTimer steady_;
  qint64 start_ = 0;
  qint64 waitStart_ = 0;
  qint64 waited_ = 0;
  int waits_ = 0;
};

}  // namespace ombrix
