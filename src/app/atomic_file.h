// Writing a file whole or not at all: the bytes go to a temporary file beside
// the target, which replaces the target only once every byte is on disk.
#pragma once

#include <QByteArray>
#include <QString>

namespace ombrix {

// False with `error` the system's reason when the file could not be written;
// the target is then as it was. An existing target keeps its permissions, and
// a symbolic link stays one: the file it points to is replaced. A target
// this user may not write is not replaced.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString& error);

}  // namespace ombrix
