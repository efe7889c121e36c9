// Script files as the editor opens and saves them: the .BAS format or plain
// text, as the script reader in src/script tells them apart.
#pragma once

#include <QString>

#include "script/script_file.h"

namespace ombrix {

// The script in the file at `path`. False, with `error` the message to show,
// when it cannot be read or is too long to save again.
bool ReadDocumentFile(const QString& path, ScriptFile& script, QString& error);

// Writes `script` in its format to a temporary file beside `path` and renames
// it over `path` once complete, so a failure leaves the old file as it was;
// `error` is the message to show. Texts the reader would refuse (over 0xFFFFF
// bytes) are not written.
bool WriteDocumentFile(const QString& path, const ScriptFile& script, QString& error);

}  // namespace ombrix
