#include "app/ombrix_doc.h"

#include <QFileInfo>
#include <vector>

#include "app/document_file.h"
#include "app/ombrix_view.h"
#include "app/script_text.h"
#include "app/template_script.h"
#include "platform/platform.h"
#include "run/run_script.h"
#include "script/run_text.h"

namespace ombrix {

COmbrixDoc::COmbrixDoc(COmbrixView* view, QObject* parent) : QObject(parent), view_(view) {}

// Every run gets its own zero-filled buffer: the compiler rewrites it in
// place, and a Run chosen during a run (which only stops that run) must not
// touch the text the running script was compiled from. A text the buffer
// cannot hold whole is refused, not cut.
std::vector<char> COmbrixDoc::RunBuffer(std::string& refusal, unsigned& line) const {
  const std::string text = ScriptBytes(view_->document()->toRawText());
  line = 0;
  refusal = RunTextRefusal(text, line);
  if (!refusal.empty()) return {};
  std::vector<char> buffer(kMaxRunText + 1, '\0');
  text.copy(buffer.data(), kMaxRunText);
  return buffer;
}

unsigned COmbrixDoc::OnRunScript(std::string* finalMessage) {
  std::string refusal;
  unsigned line = 0;
  std::vector<char> buffer = RunBuffer(refusal, line);
  if (!buffer.empty()) {
    line = RunScript(buffer.data(), finalMessage);
    // A stop belongs to no line of the script, but the user wants to see
    // where it was.
    if (finalMessage && IsStopMessage(*finalMessage)) line = LastRunningLine();
  } else if (finalMessage) {
    *finalMessage = refusal;
  }
  else CurrentPlatform().ShowMessage(refusal);
  if (line) view_->SelectScriptLine(line);
  return line;
}

bool COmbrixDoc::Compiles() const {
  std::string refusal;
  unsigned line = 0;
  std::vector<char> buffer = RunBuffer(refusal, line);
  if (buffer.empty()) return false;
  std::string listing, message;
  ListScript(buffer.data(), listing, &message);
  return message.empty();
}

void COmbrixDoc::OnNewScript() {
  OnNewDocument();
  view_->setPlainText(TemplateScript());
  view_->document()->setModified(false);
}

void COmbrixDoc::OnNewDocument() {
  view_->clear();
  view_->document()->setModified(false);
  format_ = ScriptFormat::kBas;
  lineFeedsOnly_ = false;
  SetPathName(QString());
}

bool COmbrixDoc::OnOpenDocument(const QString& path, QString& error) {
  ScriptFile script;
  if (!ReadDocumentFile(path, script, error)) return false;
  view_->setPlainText(EditorText(script.text));
  view_->document()->setModified(false);
  format_ = script.format;
  lineFeedsOnly_ = format_ == ScriptFormat::kPlain && script.text.find("\r\n") == std::string::npos;
  SetPathName(path);
  return true;
}

// A .BAS file holds CR LF line ends; a plain text keeps those it was read
// with, and one made by Save As gets the line feeds of the system's texts.
bool COmbrixDoc::OnSaveDocument(const QString& path, QString& error, std::optional<ScriptFormat> format) {
  const ScriptFormat written = format.value_or(format_);
  const bool lineFeedsOnly = written == ScriptFormat::kPlain && (written != format_ || lineFeedsOnly_);
  std::string text = ScriptBytes(view_->document()->toRawText());
  if (lineFeedsOnly) text = WithLineFeeds(text);
  if (!WriteDocumentFile(path, {std::move(text), written}, error)) return false;
  format_ = written;
  lineFeedsOnly_ = lineFeedsOnly;
  view_->document()->setModified(false);
  SetPathName(path);
  return true;
}

QString COmbrixDoc::Title() const {
  return path_.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(path_).fileName();
}

bool COmbrixDoc::IsModified() const { return view_->document()->isModified(); }

void COmbrixDoc::SetPathName(const QString& path) {
  path_ = path.isEmpty() ? path : QFileInfo(path).absoluteFilePath();
  emit TitleChanged();
}

}  // namespace ombrix
