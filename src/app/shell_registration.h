// The .BAS file type on the desktop: a desktop entry, a MIME type for *.bas
// and *.BAS and the program's icon, written to $XDG_DATA_HOME (default
// ~/.local/share).
#pragma once

#include <QString>
#include <QStringList>

namespace ombrix {

// The files the registration consists of.
QStringList RegistrationFiles();

// Writes each file that is missing or differs; `executable` is the program the
// desktop entry starts. False when a file could not be written.
bool RegisterShellFileTypes(const QString& executable);

// Removes the registration files.
void UnregisterShellFileTypes();

}  // namespace ombrix
