// Lines read from a file descriptor with bounded memory: whatever the input,
// a line keeps at most its first `maxLength` characters and the rest of it is
// read and dropped.
#pragma once

#include <csignal>
#include <cstddef>
#include <string>

namespace ombrix {

class LineReader {
 public:
  explicit LineReader(int fd) : fd_(fd) {}

  // The next line without its line feed (and a carriage return before it).
  // Empty at the end of input, after a read error, or when `stop` is set by a
  // signal that interrupts the wait.
  std::string ReadLine(size_t maxLength, const volatile std::sig_atomic_t& stop);

 private:
  bool Fill(const volatile std::sig_atomic_t& stop);

  int fd_;
  char buffer_[4096];
  size_t next_ = 0;
  size_t end_ = 0;
};

}  // namespace ombrix
