// The document: the script file shown in the editor view, with its name,
// title and modified state, and the two commands that belong to it, Run and
// New.
#pragma once

#include <QObject>
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "script/script_file.h"

namespace ombrix {

class COmbrixView;

class COmbrixDoc : public QObject {
  Q_OBJECT

 public:
  explicit COmbrixDoc(COmbrixView* view, QObject* parent = nullptr);

  COmbrixView* View() const { return view_; }

  // Runs the editor's text (at most 65,534 characters of it, CR LF line ends)
  // and selects the line the run reports, if any; returns that line. With
  // `finalMessage` the message that ends the run is handed back there
  // instead of being shown.
  unsigned OnRunScript(std::string* finalMessage = nullptr);
  // The text a run compiles: the editor's text in a buffer of its own, which
  // the compiler may rewrite in place; empty, with the reason and its line,
  // for a text that cannot run.
  std::vector<char> RunBuffer(std::string& refusal, unsigned& line) const;
  // Whether the script compiles (and fits the run buffer), without running it.
  bool Compiles() const;
  // An untitled document holding the template, unmodified.
  void OnNewScript();

  // An empty "Untitled" document.
  void OnNewDocument();
  // Reads the file into the editor; on failure the text stays as it was and
  // `error` says why ("Unexpected file format." for a file of another kind).
  bool OnOpenDocument(const QString& path, QString& error);
  // Saves in `format`, or in the format the file was read in (.BAS for a
  // new script).
  bool OnSaveDocument(const QString& path, QString& error, std::optional<ScriptFormat> format = {});
  ScriptFormat Format() const { return format_; }

  const QString& PathName() const { return path_; }
  // The file's name, or "Untitled".
  QString Title() const;
  bool IsModified() const;

 signals:
  void TitleChanged();

 private:
  void SetPathName(const QString& path);

  COmbrixView* view_;
  QString path_;
  ScriptFormat format_ = ScriptFormat::kBas;
  bool lineFeedsOnly_ = false;  // a plain text with LF line ends
};

}  // namespace ombrix
