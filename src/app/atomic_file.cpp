/*
 * Adapts Qt paths and bytes to the core writer and turns its failure reason back into a QString.
 */
#include "app/atomic_file.h"

#include <QFile>

#include "io/atomic_file.h"

namespace ombrix {

bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString& error) {
  std::string reason;
  // Borrows the array's storage without copying; the array outlives the call.
  const ByteRange whole{reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size())};
  if (WriteFileAtomically(QFile::encodeName(path).toStdString(), {whole}, reason) == WriteStatus::kWritten) return true;
  error = QString::fromLocal8Bit(reason.c_str());
  return false;
}

}  // namespace ombrix
