#include "app/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace ombrix {

namespace {

QString SystemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

// Every byte or a failure: a short write (a full disk, a file-size limit)
// counts as one, which QFile's buffered writes do not always report.
bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = ENOSPC;
      return false;
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString& error) {
  const QFileInfo link(path);
  const QString target = link.isSymLink() ? link.symLinkTarget() : path;
  const std::string targetName = QFile::encodeName(target).toStdString();
  const std::string folder = QFile::encodeName(QFileInfo(target).absolutePath()).toStdString();
  std::string tempName = folder + "/." + QFile::encodeName(QFileInfo(target).fileName()).toStdString() + ".XXXXXX";

  // Renaming over a read-only file would succeed: such a file is kept.
  if (::access(targetName.c_str(), F_OK) == 0 && ::access(targetName.c_str(), W_OK) != 0) {
    error = SystemError();
    return false;
  }
  const int fd = ::mkstemp(tempName.data());
  if (fd < 0) {
    error = SystemError();
    return false;
  }
  struct stat existing;
  const mode_t mode = ::stat(targetName.c_str(), &existing) == 0 ? existing.st_mode & 07777 : NewFileMode();
  const bool written = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes.constData(), static_cast<size_t>(bytes.size())) &&
                       ::fsync(fd) == 0;
  const int savedErrno = errno;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed || ::rename(tempName.c_str(), targetName.c_str()) != 0) {
    if (!written) errno = savedErrno;
    error = SystemError();
    ::unlink(tempName.c_str());
    return false;
  }
  return true;
}

}  // namespace ombrix
