/*
 * Reads a script file into a ScriptFile and writes one back, holding the text to kMaxBasCount in
 * both directions. Every failure returns false with a complete message in `error`, built by
 * OpenFailure or SaveFailure.
 */
#include "app/document_file.h"

#include <QFile>

#include "app/atomic_file.h"

namespace ombrix {

namespace {

QString OpenFailure(const QString& path, const QString& reason) {
  // Both values go into one arg call: with two chained calls, a "%2" inside the path would be
  // replaced by the reason.
  return QStringLiteral("Failed to open document.\n%1: %2").arg(path, reason);
}

QString SaveFailure(const QString& path, const QString& reason) {
  return QStringLiteral("Failed to save document.\n%1: %2").arg(path, reason);
}

QString TooLong() { return QStringLiteral("the script is longer than %1 characters").arg(kMaxBasCount); }

}  // namespace

// A plain text is read one byte past the longest one the editor can save, so
// that a longer one is refused rather than cut.
bool ReadDocumentFile(const QString& path, ScriptFile& script, QString& error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    error = OpenFailure(path, file.errorString());
    return false;
  }
  const QByteArray bytes = file.read(static_cast<qint64>(kMaxBasFileBytes + 1));
  if (file.error() != QFile::NoError) {
    error = OpenFailure(path, file.errorString());
    return false;
  }
  // Replaces the caller's script before the length and framing checks, so after a false return
  // `script` may already hold the refused text.
  script = DecodeScript(bytes.toStdString());
  if (script.text.size() > kMaxBasCount) {
    error = OpenFailure(path, TooLong());
    return false;
  }
  const std::string framing = FramingProblem(script);
  if (!framing.empty()) {
    error = OpenFailure(path, QString::fromStdString(framing));
    return false;
  }
  return true;
}

bool WriteDocumentFile(const QString& path, const ScriptFile& script, QString& error) {
  std::string bytes;
  // Both conditions are tested before the disk is touched, and a failed encoding is reported as a
  // text that is too long.
  if (!EncodeScript(script, bytes) || script.text.size() > kMaxBasCount) {
    error = SaveFailure(path, TooLong());
    return false;
  }
  QString reason;
  if (WriteFileAtomically(path, QByteArray::fromStdString(bytes), reason)) return true;
  error = SaveFailure(path, reason);
  return false;
}

}  // namespace ombrix
