// The .BAS file type on the desktop: a desktop entry, a MIME type for *.bas
// and *.BAS and the program's icon, written to $XDG_DATA_HOME (default
// ~/.local/share).
#pragma once

#include <QString>
#include <QStringList>

namespace ombrix {

// The desktop entry that starts `executable`, and the MIME type of scripts;
// `forUser` marks them as written for one user. The installed copies come
// from these too.
QByteArray DesktopEntry(const QString& executable, bool forUser);
QByteArray MimePackage(bool forUser);

// The program's icon, `size` pixels square, as a PNG file.
QByteArray IconPng(int size);

// The files the registration consists of.
QStringList RegistrationFiles();

// Writes each file that is missing or differs, unless an entry is installed
// for every user; `executable` is the program the desktop entry starts. False
// when a file could not be written.
bool RegisterShellFileTypes(const QString& executable);

// Removes the registration files that were written for this user, and what
// the desktop's tools generated from them when nothing else is registered
// there.
void UnregisterShellFileTypes();

}  // namespace ombrix
