/*
 * Caches reduced images by file path between live runs. Take copies one out while the file's stamp
 * and the reduction factor still match, Keep replaces what a path had, and EndRun drops entries
 * not used since the previous EndRun. The entries' records have no destructor, so each removal
 * releases the image by hand.
 */
#include "image/live_loads.h"

#include <sys/stat.h>

#include <algorithm>

#include "engine/run_mode.h"
#include "image/image_copy.h"

namespace ombrix {

namespace {
LiveLoads* current = nullptr;
}  // namespace

LiveLoads* CurrentLiveLoads() { return IsLiveRun() ? current : nullptr; }

LiveLoads::InUse::InUse(LiveLoads& loads) { current = &loads; }
// Sets null rather than an earlier value, so two InUse objects must not overlap.
LiveLoads::InUse::~InUse() { current = nullptr; }

LiveLoads::~LiveLoads() { Clear(); }

void LiveLoads::Clear() {
  for (Entry& entry : entries_) ReleaseImage(entry.image);
  entries_.clear();
}

// An unknown stamp equals nothing, not even another unknown one.
bool LiveLoads::Stamp::operator==(const Stamp& other) const {
  return known && other.known && seconds == other.seconds && nanoseconds == other.nanoseconds &&
         size == other.size && inode == other.inode;
}

LiveLoads::Stamp LiveLoads::StampOf(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return {};
  return {true, static_cast<long long>(status.st_mtim.tv_sec), static_cast<long long>(status.st_mtim.tv_nsec),
          static_cast<long long>(status.st_size), static_cast<long long>(status.st_ino)};
}

bool LiveLoads::Take(const std::string& path, ImageRecord& image) {
  const auto entry =
      std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.path == path; });
  // The copy comes last, so `image` is touched only once the other checks pass.
  if (entry == entries_.end() || !(entry->stamp == StampOf(path)) ||
      LiveReductionFor(entry->width, entry->height) != entry->factor || !CopyImage(entry->image, image))
    return false;
  entry->used = true;
  return true;
}

void LiveLoads::Keep(const std::string& path, const Stamp& stamp, uint32_t width, uint32_t height,
                     unsigned factor, const ImageRecord& image) {
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                [&](Entry& e) {
                                  if (e.path != path) return false;
                                  // Released inside the predicate, because remove_if then moves
                                  // later entries over this one.
                                  ReleaseImage(e.image);
                                  return true;
                                }),
                 entries_.end());
  ImageRecord copy{};
  // With an unknown stamp or a failed copy the path is left without an entry.
  if (stamp.known && CopyImage(image, copy)) entries_.push_back({path, stamp, width, height, factor, copy, true});
}

void LiveLoads::EndRun() {
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                [](Entry& e) {
                                  if (e.used) {
                                    // An entry kept in run 1 and not loaded in run 2 survives the
                                    // first EndRun and goes at the second.
                                    e.used = false;
                                    return false;
                                  }
                                  ReleaseImage(e.image);
                                  return true;
                                }),
                 entries_.end());
}

}  // namespace ombrix
