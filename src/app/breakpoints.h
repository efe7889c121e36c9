// The breakpoints of the script in the editor: lines, each with an optional
// condition. They follow their lines as the text is edited, and are kept with
// the script's path in the profile.
#pragma once

#include <QObject>
#include <QString>
#include <QTextCursor>
#include <map>
#include <string>
#include <vector>

class QTextDocument;

namespace ombrix {

class Breakpoints : public QObject {
  Q_OBJECT

 public:
  explicit Breakpoints(QTextDocument* document, QObject* parent = nullptr);

  // Lines are 1-based.
  bool Has(int line) const;
  QString Condition(int line) const;
  void Toggle(int line);
  // Sets a breakpoint on the line with `condition` (empty: always).
  void Set(int line, const QString& condition);
  void Remove(int line);
  void Clear();

  // Line -> condition, as the debugger takes them (Latin-1).
  std::map<unsigned, std::string> ForRun() const;

  // The profile's form: "4,7:x%3D3" (lines, and conditions percent-encoded).
  QString Stored() const;
  void Restore(const QString& stored);

 signals:
  void Changed();

 private:
  struct Mark {
    QTextCursor at;  // on the line's first character, moving with the text
    QString condition;
  };
  std::vector<Mark>::iterator Find(int line);
  std::vector<Mark>::const_iterator Find(int line) const;

  QTextDocument* document_;
  std::vector<Mark> marks_;
};

}  // namespace ombrix
