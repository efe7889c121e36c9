#include "app/bas_file.h"

#include <QFile>

#include "app/atomic_file.h"
#include "cli/script_file.h"

namespace ombrix {

namespace {

const char* const kUnexpectedFormat = "Unexpected file format.";

QString OpenFailure(const QString& path, const QString& reason) {
  return QStringLiteral("Failed to open document.\n%1: %2").arg(path, reason);
}

QString SaveFailure(const QString& path, const QString& reason) {
  return QStringLiteral("Failed to save document.\n%1: %2").arg(path, reason);
}

}  // namespace

bool ReadBasFile(const QString& path, std::string& text, QString& error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    error = OpenFailure(path, file.errorString());
    return false;
  }
  unsigned char header[4];
  if (file.read(reinterpret_cast<char*>(header), 4) != 4) {
    error = file.error() == QFile::NoError ? kUnexpectedFormat : OpenFailure(path, file.errorString());
    return false;
  }
  const unsigned long count = header[0] | header[1] << 8 | header[2] << 16 |
                              static_cast<unsigned long>(header[3]) << 24;
  if (count > kMaxBasCount) {
    error = kUnexpectedFormat;
    return false;
  }
  const QByteArray body = file.read(static_cast<qint64>(count));
  if (static_cast<unsigned long>(body.size()) != count) {
    error = file.error() == QFile::NoError ? kUnexpectedFormat : OpenFailure(path, file.errorString());
    return false;
  }
  text.assign(body.constData(), static_cast<size_t>(body.size()));
  return true;
}

bool WriteBasFile(const QString& path, const std::string& text, QString& error) {
  if (text.size() > kMaxBasCount) {
    error = SaveFailure(path, QStringLiteral("the script is longer than %1 characters").arg(kMaxBasCount));
    return false;
  }
  const auto count = static_cast<uint32_t>(text.size());
  QByteArray bytes;
  bytes.reserve(static_cast<qsizetype>(4 + text.size()));
  for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>(count >> shift);
  bytes.append(text.data(), static_cast<qsizetype>(text.size()));
  QString reason;
  if (WriteFileAtomically(path, bytes, reason)) return true;
  error = SaveFailure(path, reason);
  return false;
}

}  // namespace ombrix
