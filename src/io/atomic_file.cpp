#include "io/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <csignal>
#include <set>

#include "io/prefault.h"

namespace ombrix {

namespace {

// Temporary files are named ".ombrix-unfinished-XXXXXX.tmp": short, so that
// a target name of any legal length has room beside it, and a name no user
// would give a file of their own, so that those a killed process left behind
// can be found and removed.
constexpr char kTemporaryPrefix[] = ".ombrix-unfinished-";
constexpr char kTemporarySuffix[] = ".tmp";
constexpr size_t kRandomPart = 6;
constexpr time_t kStaleSeconds = 24 * 60 * 60;
// Large pieces (few calls) that still let a stop be seen promptly.
constexpr size_t kWritePiece = size_t{16} << 20;
constexpr int kMostLinksFollowed = 40;         // as the kernel's own limit

// The temporary file being written, for a signal handler to remove.
char pendingTemporary[PATH_MAX];
volatile sig_atomic_t pendingSet = 0;

void SetPending(const std::string& name) {
  pendingSet = 0;
  if (name.size() >= sizeof pendingTemporary) return;
  std::memcpy(pendingTemporary, name.c_str(), name.size() + 1);
  pendingSet = 1;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Follows symbolic links to the file they name, existing or not.
bool ResolveLinks(std::string& path) {
  for (int i = 0; i < kMostLinksFollowed; ++i) {
    char target[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), target, sizeof target - 1);
    if (length < 0) return errno == EINVAL || errno == ENOENT;  // no link (any more)
    target[length] = '\0';
    path = target[0] == '/' ? std::string(target) : FolderOf(path) + "/" + target;
  }
  errno = ELOOP;
  return false;
}

// The random part is what mkstemps puts there: letters and digits.
bool IsOurTemporaryName(const char* name) {
  const size_t prefix = sizeof kTemporaryPrefix - 1, suffix = sizeof kTemporarySuffix - 1;
  if (std::strlen(name) != prefix + kRandomPart + suffix || std::strncmp(name, kTemporaryPrefix, prefix) != 0 ||
      std::strcmp(name + prefix + kRandomPart, kTemporarySuffix) != 0)
    return false;
  return std::all_of(name + prefix, name + prefix + kRandomPart,
                     [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); });
}

// Temporary files of ours that a killed process left: older than a day,
// owned by this user and a single link (a temporary is never linked
// elsewhere). Each folder is looked at once in the life of a process.
void RemoveStaleTemporaries(const std::string& folder) {
  static std::set<std::string> swept;
  if (!swept.insert(folder).second) return;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  const time_t now = std::time(nullptr);
  while (const dirent* entry = ::readdir(dir)) {
    if (!IsOurTemporaryName(entry->d_name)) continue;
    struct stat info;
    if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
        info.st_uid == ::geteuid() && info.st_nlink == 1 && now - info.st_mtime > kStaleSeconds)
      ::unlinkat(::dirfd(dir), entry->d_name, 0);
  }
  ::closedir(dir);
}

struct Existing {
  bool exists = false;
  struct stat info {};
};

// An existing target must be a regular file this user may write: renaming
// over a read-only file would succeed.
bool CheckTarget(const std::string& target, Existing& existing) {
  if (::stat(target.c_str(), &existing.info) != 0) return errno == ENOENT;
  existing.exists = true;
  if (S_ISDIR(existing.info.st_mode)) return errno = EISDIR, false;
  if (!S_ISREG(existing.info.st_mode)) return errno = EINVAL, false;
  return ::access(target.c_str(), W_OK) == 0;
}

mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Owner and group first, then the permissions: never the set-user-ID,
// set-group-ID or sticky bits, which an image written over a program (or
// saved by root) must not take on.
bool TakeOverAttributes(int fd, const Existing& existing) {
  if (!existing.exists) return ::fchmod(fd, NewFileMode()) == 0;
  const struct stat& info = existing.info;
  if (::fchown(fd, info.st_uid, info.st_gid) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), info.st_gid);
  return ::fchmod(fd, info.st_mode & 0777) == 0;
}

// Every byte or a failure: a short write (a full disk, a file-size limit)
// counts as one.
WriteStatus WriteParts(int fd, const std::vector<ByteRange>& parts, const std::function<bool()>& stopRequested) {
  off_t total = 0;
  for (const ByteRange& part : parts) total += static_cast<off_t>(part.size);
  off_t offset = 0;
  for (const ByteRange& part : parts) {
    const uint8_t* data = part.data;
    size_t size = part.size;
    while (size) {
      const size_t piece = std::min(size, kWritePiece);
      Prefault(data, piece, PageUse::kToRead);
      const ssize_t written = ::write(fd, data, piece);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) {
        if (written == 0) errno = ENOSPC;
        return WriteStatus::kFailed;
      }
      data += written;
      size -= static_cast<size_t>(written);
      // Writeback starts at once while more is to come, so that the final
      // fsync, which no stop can cut short, finds little left to do; after
      // the last bytes it would only delay the fsync. Advice only: it may fail.
      if (offset + written < total) (void)::sync_file_range(fd, offset, written, SYNC_FILE_RANGE_WRITE);
      offset += written;
      if (stopRequested && stopRequested()) return WriteStatus::kStopped;
    }
  }
  return WriteStatus::kWritten;
}

}  // namespace

void RemovePendingTemporaryFile() {
  if (pendingSet) ::unlink(pendingTemporary);
  pendingSet = 0;
}

WriteStatus WriteFileAtomically(const std::string& path, const std::vector<ByteRange>& parts,
                                std::string& reason, const std::function<bool()>& stopRequested) {
  std::string target = path;
  Existing existing;
  if (path.empty()) errno = ENOENT;
  if (path.empty() || !ResolveLinks(target) || !CheckTarget(target, existing)) {
    reason = std::strerror(errno);
    return WriteStatus::kFailed;
  }
  const std::string folder = FolderOf(target);
  RemoveStaleTemporaries(folder);
  std::string temporary = folder + "/" + kTemporaryPrefix + std::string(kRandomPart, 'X') + kTemporarySuffix;
  const int fd = ::mkstemps(temporary.data(), sizeof kTemporarySuffix - 1);
  if (fd < 0) {
    reason = std::strerror(errno);
    return WriteStatus::kFailed;
  }
  SetPending(temporary);
  WriteStatus status = TakeOverAttributes(fd, existing) ? WriteParts(fd, parts, stopRequested) : WriteStatus::kFailed;
  if (status == WriteStatus::kWritten && ::fsync(fd) != 0) status = WriteStatus::kFailed;
  const int writeError = errno;
  if (::close(fd) != 0 && status == WriteStatus::kWritten) status = WriteStatus::kFailed;
  else errno = writeError;
  if (status == WriteStatus::kWritten && ::rename(temporary.c_str(), target.c_str()) != 0) status = WriteStatus::kFailed;
  if (status == WriteStatus::kFailed) reason = std::strerror(errno);
  if (status != WriteStatus::kWritten) ::unlink(temporary.c_str());
  pendingSet = 0;
  return status;
}

}  // namespace ombrix
