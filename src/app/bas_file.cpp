/*
 * Moves script text between memory and .BAS files, leaving the encoding to the script codec and
 * the replacing of the file to the atomic writer. Both directions return false with a message
 * ready to show, and reading assigns the caller's text only on success.
 */
#include "app/bas_file.h"

#include <QFile>

#include "app/atomic_file.h"
#include "script/script_file.h"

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
  // The cap bounds memory use whatever the size of the file.
  const QByteArray bytes = file.read(static_cast<qint64>(kMaxBasFileBytes));
  if (file.error() != QFile::NoError) {
    error = OpenFailure(path, file.errorString());
    return false;
  }
  // The decoder also reports other formats; this reader refuses all but .BAS.
  ScriptFile script = DecodeScript(bytes.toStdString());
  if (script.format != ScriptFormat::kBas) {
    error = kUnexpectedFormat;
    return false;
  }
  text = std::move(script.text);
  return true;
}

bool WriteBasFile(const QString& path, const std::string& text, QString& error) {
  std::string bytes;
  // Encoding comes before the file is touched, so a text that is too long leaves the old one in
  // place.
  if (!EncodeScript({text, ScriptFormat::kBas}, bytes)) {
    error = SaveFailure(path, QStringLiteral("the script is longer than %1 characters").arg(kMaxBasCount));
    return false;
  }
  QString reason;
  if (WriteFileAtomically(path, QByteArray::fromStdString(bytes), reason)) return true;
  error = SaveFailure(path, reason);
  return false;
}

}  // namespace ombrix
