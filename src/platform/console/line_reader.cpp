/*
 * Serves lines from a fixed buffer that is refilled only once used up, so bytes after a line feed
 * wait there for the next call.
 */
#include "platform/console/line_reader.h"

#include <unistd.h>

#include <cerrno>

namespace ombrix {

bool LineReader::Fill(const volatile std::sig_atomic_t& stop) {
  while (!stop) {
    const ssize_t got = read(fd_, buffer_, sizeof buffer_);
    if (got > 0) {
      next_ = 0;
      end_ = static_cast<size_t>(got);
      return true;
    }
    if (got == 0 || errno != EINTR) return false;
  }
  return false;
}

std::string LineReader::ReadLine(size_t maxLength, const volatile std::sig_atomic_t& stop) {
  std::string line;
  for (;;) {
    if (next_ == end_ && !Fill(stop)) {
      // A stop discards the partial line; at the end of input it is kept, as the last line may
      // lack its line feed.
      if (stop) line.clear();
      break;
    }
    const char c = buffer_[next_++];
    if (c == '\n') break;
    if (line.size() <= maxLength) line += c;  // one more, for a carriage return before the line feed
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() > maxLength) line.resize(maxLength);
  return line;
}

}  // namespace ombrix
