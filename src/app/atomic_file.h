// The editor's files (scripts, the profile, the desktop entry) written whole
// or not at all, through the one atomic writer of the core.
#pragma once

#include <QByteArray>
#include <QString>

namespace ombrix {

// False with `error` the system's reason when the file could not be written;
// the target is then as it was (see io/atomic_file.h).
bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString& error);

}  // namespace ombrix
