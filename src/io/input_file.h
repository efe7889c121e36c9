// A file opened for reading only, read by offset and no further than asked:
// regular files directly, pipes, FIFOs and devices through what has been read
// of them so far. Waiting for data never blocks a stop.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "io/byte_source.h"

namespace ombrix {

class InputFile : public ByteSource {
 public:
  // `stopRequested` is asked while data is awaited and between large pieces.
  explicit InputFile(std::function<bool()> stopRequested) : stopRequested_(std::move(stopRequested)) {}
  ~InputFile() override;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // False with a reason when `path` cannot be opened or is a folder. A FIFO
  // without a writer opens and reads as empty.
  bool Open(const std::string& path);

  SourceStatus Read(uint64_t offset, uint8_t* to, size_t count, size_t& got) override;
  std::optional<uint64_t> Size() const override;
  void LimitTo(uint64_t bytes) override { limit_ = bytes; }
  bool StopRequested() override;
  bool TakeAppending(std::vector<uint8_t>& data, uint64_t until) override;

 private:
  SourceStatus ReadFile(uint64_t offset, uint8_t* to, size_t count, size_t& got);
  SourceStatus FillStream(uint64_t end);
  SourceStatus Failed();

  std::function<bool()> stopRequested_;
  int fd_ = -1;
  bool regular_ = false;
  uint64_t size_ = 0;
  uint64_t limit_;
  // What a stream has given so far, in pieces of kStreamPiece bytes: held
  // once, with no copy made as it grows.
  std::vector<std::unique_ptr<uint8_t[]>> pieces_;
  uint64_t streamed_ = 0;
  bool streamEnded_ = false;
  bool handedOver_ = false;  // the pieces went to TakeAppending
};

}  // namespace ombrix
