/*
 * Converts character by character between editor text and script bytes, normalising the line ends
 * on the way. Bytes sent through EditorText and then ScriptBytes come back unchanged, apart from
 * lone CR or LF, which become CR LF.
 */
#include "app/script_text.h"

namespace ombrix {

std::string ScriptBytes(const QString& editorText) {
  std::string bytes;
  bytes.reserve(editorText.size() + editorText.size() / 16);
  for (qsizetype i = 0; i < editorText.size(); ++i) {
    const QChar c = editorText[i];
    // Tested before the Latin-1 limit, since the two Unicode separators lie above it and would
    // become "?".
    if (c == QLatin1Char('\n') || c == QChar::ParagraphSeparator || c == QChar::LineSeparator) {
      bytes += "\r\n";
    } else if (c == QLatin1Char('\r')) {
      bytes += "\r\n";
      if (i + 1 < editorText.size() && editorText[i + 1] == QLatin1Char('\n')) ++i;
    } else if (c.unicode() < 0x100) {
      bytes += static_cast<char>(c.unicode());
    } else {
      // One "?" per character, also for those that take two UTF-16 units.
      if (c.isHighSurrogate() && i + 1 < editorText.size() && editorText[i + 1].isLowSurrogate()) ++i;
      bytes += '?';
    }
  }
  return bytes;
}

std::string WithLineFeeds(const std::string& scriptBytes) {
  std::string text;
  text.reserve(scriptBytes.size());
  // A CR is dropped only in front of LF; a lone one stays, unlike in EditorText: "a\r\nb\rc" gives
  // "a\nb\rc".
  for (size_t i = 0; i < scriptBytes.size(); ++i)
    if (scriptBytes[i] != '\r' || i + 1 >= scriptBytes.size() || scriptBytes[i + 1] != '\n') text += scriptBytes[i];
  return text;
}

QString EditorText(const std::string& scriptBytes) {
  QString text;
  text.reserve(static_cast<qsizetype>(scriptBytes.size()));
  for (size_t i = 0; i < scriptBytes.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(scriptBytes[i]);
    if (c == '\r') {
      text += QLatin1Char('\n');
      if (i + 1 < scriptBytes.size() && scriptBytes[i + 1] == '\n') ++i;
    } else {
      text += QChar(c);
    }
  }
  return text;
}

}  // namespace ombrix
