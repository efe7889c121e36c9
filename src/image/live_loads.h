// The images live runs have loaded, kept reduced for the next live run that
// loads the same file: typing runs the script again at every pause, and
// decoding a photo again each time would take most of the run.
#pragma once

#include <string>
#include <vector>

#include "image/image_record.h"

namespace ombrix {

class LiveLoads {
 public:
  LiveLoads() = default;
  ~LiveLoads();
  LiveLoads(const LiveLoads&) = delete;
  LiveLoads& operator=(const LiveLoads&) = delete;

  // Fills the empty `image` with a copy of the one kept for the file at
  // `path`, when the file has not changed since and the image was reduced as
  // the run under way would reduce it; false otherwise.
  bool Take(const std::string& path, ImageRecord& image);
  // Keeps a copy of `image`, loaded from `path` at `width` x `height` and
  // reduced by `factor`, in place of what was kept for that file. `stamp`
  // is the file's as it was before it was read.
  struct Stamp {
    bool known = false;
    long long seconds = 0, nanoseconds = 0, size = 0, inode = 0;
    bool operator==(const Stamp& other) const;
  };
  static Stamp StampOf(const std::string& path);
  void Keep(const std::string& path, const Stamp& stamp, uint32_t width, uint32_t height, unsigned factor,
            const ImageRecord& image);
  // A run has ended: the files it did not load are let go.
  void EndRun();
  void Clear();

  // The loads of the live run under way use these while one lives.
  class InUse {
   public:
    explicit InUse(LiveLoads& loads);
    ~InUse();
    InUse(const InUse&) = delete;
    InUse& operator=(const InUse&) = delete;
  };

 private:
  struct Entry {
    std::string path;
    Stamp stamp;
    uint32_t width, height;
    unsigned factor;
    ImageRecord image;
    bool used;
  };
  std::vector<Entry> entries_;
};

// Those of the live run under way; null outside live runs.
LiveLoads* CurrentLiveLoads();

}  // namespace ombrix
