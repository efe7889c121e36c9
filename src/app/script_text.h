// The editor's text as the single-byte script text that Run and the .BAS
// files carry, and back.
#pragma once

#include <QString>
#include <string>

namespace ombrix {

// Latin-1 with CR LF line ends; characters outside Latin-1 become "?".
std::string ScriptBytes(const QString& editorText);

// CR LF line ends as line feeds, for plain texts written that way.
std::string WithLineFeeds(const std::string& scriptBytes);

// Latin-1 bytes as editor text; CR LF, lone CR and lone LF all end a line.
QString EditorText(const std::string& scriptBytes);

}  // namespace ombrix
