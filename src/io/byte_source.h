// Bytes read by offset from a file, a stream or memory, for the image
// decoders: they ask only for what they need, and a source may refuse to go
// on (the run was stopped, or a stream went past any sensible size).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ombrix {

enum class SourceStatus { kRead, kFailed, kStopped };

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Copies up to `count` bytes from `offset` into `to`; `got` is less than
  // `count` only at the end of the data. kFailed and kStopped leave a reason.
  virtual SourceStatus Read(uint64_t offset, uint8_t* to, size_t count, size_t& got) = 0;
  // The whole length, when it is known before reading (files, memory).
  virtual std::optional<uint64_t> Size() const = 0;
  // Reading past `bytes` fails: a decoder that knows what its image can need
  // says so, and a stream that goes on for ever is refused there.
  virtual void LimitTo(uint64_t bytes) = 0;
  // In `held`, how much of the first `end` bytes the data holds: a stream is
  // read as far as that (or its limit), so that what a header claims is
  // checked against the data alike whether the length is known or not.
  SourceStatus Holds(uint64_t end, uint64_t& held);
  // Puts the data from the start up to `until` into `data`, for a decoder
  // that reads nothing more from the source after: a stream hands over what
  // it holds as it goes, so that its bytes are not held twice. False when
  // the source fails.
  virtual bool TakeAppending(std::vector<uint8_t>& data, uint64_t until);
  // Whether a long decoding is to stop; the source then counts as stopped.
  virtual bool StopRequested() { return false; }
  const std::string& Reason() const { return reason_; }
  bool WasStopped() const { return stopped_; }

 protected:
  std::string reason_;
  bool stopped_ = false;
};

class MemorySource : public ByteSource {
 public:
  MemorySource(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  SourceStatus Read(uint64_t offset, uint8_t* to, size_t count, size_t& got) override;
  std::optional<uint64_t> Size() const override { return size_; }
  void LimitTo(uint64_t) override {}

 private:
  const uint8_t* data_;
  size_t size_;
};

// `data` holds the source's bytes from `from` on; appends the next ones, up
// to `until` in all, in pieces that grow with what has come, so that a
// length a header claims costs memory only as far as the data goes; false
// when the source fails.
bool ReadAppending(ByteSource& source, std::vector<uint8_t>& data, uint64_t until, uint64_t from = 0);

}  // namespace ombrix
