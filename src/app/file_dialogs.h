// The File menu's dialogs: which script to open, and where and in which
// format to save one.
#pragma once

#include <QString>
#include <optional>

#include "script/script_file.h"

class QWidget;

namespace ombrix {

// The script chosen to open, or empty.
QString AskScriptToOpen(QWidget* parent);

struct SavePlace {
  QString path;
  ScriptFormat format;
};

// Where to save the script now at `current` (a path, or a name for a new
// one) in `format`, which the dialog offers first.
std::optional<SavePlace> AskWhereToSave(QWidget* parent, const QString& current, ScriptFormat format);

}  // namespace ombrix
