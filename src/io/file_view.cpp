#include "io/file_view.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace ombrix {

namespace {

constexpr int kMostViews = 64;

// File systems whose leases see every change to a file: local ones. On a
// network or user-space file system a change made elsewhere would not
// break the lease.
constexpr long kLocalFileSystems[] = {
    0xEF53,      // ext2, ext3, ext4
    0x58465342,  // XFS
    0x9123683E,  // Btrfs
    0x01021994,  // tmpfs
};

struct View {
  uint8_t* pages;   // page-aligned start of the mapping
  size_t length;    // of the mapping, whole pages
  size_t fileBytes; // of the mapping, the part that shows the file
  uint64_t fileOffset;
  int fd = -1;      // leased; -1 when the slot is free or the view a copy
};

// Touched by the lease-break handler: changed only with its signal blocked.
View views[kMostViews];
int leaseSignal = 0;

size_t PageSize() {
  static const size_t size = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  return size;
}

size_t PagesFor(uint64_t bytes) { return static_cast<size_t>((bytes + PageSize() - 1) / PageSize() * PageSize()); }

void DropLease(View& view) {
  ::fcntl(view.fd, F_SETLEASE, F_UNLCK);
  ::close(view.fd);
  view.fd = -1;
}

// Puts a copy in place of the file's pages. What the file still holds is
// copied: it is shorter only if the lease was broken by force (the process
// was stopped for longer than the system waits), and its pages past the end
// would fault.
void MakePrivateCopy(View& view) {
  void* copy = ::mmap(nullptr, view.length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (copy == MAP_FAILED) return DropLease(view);  // no memory for it: as a copy made before the change would be
  struct stat info;
  size_t live = view.fileBytes;
  if (::fstat(view.fd, &info) == 0 && static_cast<uint64_t>(info.st_size) < view.fileOffset + live)
    live = static_cast<uint64_t>(info.st_size) <= view.fileOffset ? 0 : static_cast<size_t>(info.st_size - view.fileOffset);
  std::memcpy(copy, view.pages, live);
  std::memcpy(static_cast<uint8_t*>(copy) + view.fileBytes, view.pages + view.fileBytes, view.length - view.fileBytes);
  ::mremap(copy, view.length, view.length, MREMAP_MAYMOVE | MREMAP_FIXED, view.pages);
  DropLease(view);
}

// Another program wants to write or shorten a leased file: every view whose
// lease is being broken becomes a copy, then lets it go. Signals of this
// kind may merge, so each view is asked.
void OnLeaseBreak(int, siginfo_t*, void*) {
  const int saved = errno;
  for (View& view : views)
    if (view.fd >= 0 && ::fcntl(view.fd, F_GETLEASE) != F_RDLCK) MakePrivateCopy(view);
  errno = saved;
}

bool InstallHandler() {
  if (leaseSignal) return true;
  struct sigaction action {};
  action.sa_sigaction = OnLeaseBreak;
  action.sa_flags = SA_SIGINFO | SA_RESTART;
  sigfillset(&action.sa_mask);
  const int signal = SIGRTMIN + 1;
  if (::sigaction(signal, &action, nullptr) != 0) return false;
  leaseSignal = signal;
  return true;
}

// Holds the lease-break signal off this thread while the views change.
class SignalHeld {
 public:
  SignalHeld() {
    sigset_t held;
    sigemptyset(&held);
    if (leaseSignal) sigaddset(&held, leaseSignal);
    pthread_sigmask(SIG_BLOCK, &held, &before_);
  }
  ~SignalHeld() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }

 private:
  sigset_t before_;
};

bool OnLocalFileSystem(int fd) {
  struct statfs info;
  if (::fstatfs(fd, &info) != 0) return false;
  for (long type : kLocalFileSystems)
    if (static_cast<long>(info.f_type) == type) return true;
  return false;
}

// A descriptor of its own for the view, leased to this thread; -1 when the
// file cannot be leased.
int LeasedDescriptor(int fd) {
  if (!OnLocalFileSystem(fd) || !InstallHandler()) return -1;
  const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (own < 0) return -1;
  const f_owner_ex owner{F_OWNER_TID, static_cast<pid_t>(::gettid())};
  if (::fcntl(own, F_SETSIG, leaseSignal) == 0 && ::fcntl(own, F_SETOWN_EX, &owner) == 0 &&
      ::fcntl(own, F_SETLEASE, F_RDLCK) == 0)
    return own;
  ::close(own);
  return -1;
}

// Whether the system holds every page of the file in memory: a view of a
// file that still has to come from the disk would fault where it cannot be
// read, whereas reading it reports why.
bool AllInMemory(uint8_t* pages, size_t length) {
  constexpr size_t kPagesAsked = 4096;
  unsigned char resident[kPagesAsked];
  const size_t pageCount = length / PageSize();
  for (size_t first = 0; first < pageCount; first += kPagesAsked) {
    const size_t count = std::min(kPagesAsked, pageCount - first);
    if (::mincore(pages + first * PageSize(), count * PageSize(), resident) != 0) return false;
    for (size_t i = 0; i < count; ++i)
      if (!(resident[i] & 1)) return false;
  }
  return true;
}

View* FreeSlot() {
  for (View& view : views)
    if (view.fd < 0 && !view.pages) return &view;
  return nullptr;
}

}  // namespace

uint8_t* MakeFileView(int fd, uint64_t offset, size_t length) {
  struct stat info;
  if (length == 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
  const SignalHeld held;
  View* slot = FreeSlot();
  const int own = slot ? LeasedDescriptor(fd) : -1;
  if (own < 0) return nullptr;
  // The size cannot change while the lease is held: it is taken again.
  if (::fstat(own, &info) != 0) {
    ::close(own);
    return nullptr;
  }
  const uint64_t fileSize = static_cast<uint64_t>(info.st_size);
  const uint64_t firstPage = offset / PageSize() * PageSize();
  const size_t lead = static_cast<size_t>(offset - firstPage);
  View view;
  view.fd = own;
  view.length = PagesFor(lead + uint64_t{length});
  view.fileOffset = firstPage;
  view.fileBytes = fileSize > firstPage ? std::min(view.length, PagesFor(fileSize - firstPage)) : 0;
  void* pages = ::mmap(nullptr, view.length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (pages == MAP_FAILED) {
    DropLease(view);
    return nullptr;
  }
  view.pages = static_cast<uint8_t*>(pages);
  if (view.fileBytes &&
      (::mmap(view.pages, view.fileBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_FIXED, own,
              static_cast<off_t>(firstPage)) == MAP_FAILED ||
       !AllInMemory(view.pages, view.fileBytes))) {
    ::munmap(view.pages, view.length);
    DropLease(view);
    return nullptr;
  }
  *slot = view;
  return view.pages + lead;
}

void UnmapPages(uint8_t* bytes, size_t length) {
  const uintptr_t start = reinterpret_cast<uintptr_t>(bytes) / PageSize() * PageSize();
  uint8_t* pages = reinterpret_cast<uint8_t*>(start);
  {
    const SignalHeld held;
    for (View& view : views)
      if (view.pages == pages) {
        if (view.fd >= 0) DropLease(view);
        view = View{};
      }
  }
  ::munmap(pages, PagesFor(reinterpret_cast<uintptr_t>(bytes) - start + length));
}

}  // namespace ombrix
