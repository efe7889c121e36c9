// The editor view: a plain-text editor for the script with a line-number
// margin and syntax colouring, neither of which touches the text; the
// current line and matching brackets highlighted, the checker's warnings
// underlined, new lines indented as the one before, and the text zoomed with
// Ctrl and the wheel.
#pragma once

#include <QPlainTextEdit>
#include <functional>

namespace ombrix {

class LineNumberArea;
class ScriptAssist;
class WarningMarks;

class COmbrixView : public QPlainTextEdit {
  Q_OBJECT

 public:
  static constexpr int kMinZoomSteps = -6;
  static constexpr int kMaxZoomSteps = 30;

  explicit COmbrixView(QWidget* parent = nullptr);

  // Selects script line `line` (1-based) with its line end, or to the end of
  // the text for the last line, and scrolls it into view; a line the text
  // does not have changes nothing.
  void SelectScriptLine(unsigned line);

  // Marks script line `line` (1-based) in the margin as failing, with
  // `message` as the mark's tool tip; 0 removes the mark.
  void MarkLine(unsigned line, const QString& message);
  unsigned MarkedLine() const { return markedLine_; }
  // The tool tip of the margin at height `y`: the mark's message on its line.
  QString MarginToolTip(int y) const;

  // Puts the cursor at the start of script line `line` (1-based, kept within
  // the text's lines).
  void GoToLine(int line);
  // The word the cursor is in or just after, or the selection within a line.
  QString WordAtCursor() const;
  // Comments the selected lines in or out.
  void ToggleComment();

  // Text size in steps of one point from the normal size.
  int ZoomSteps() const { return zoomSteps_; }
  void SetZoomSteps(int steps);
  void ZoomBy(int steps) { SetZoomSteps(zoomSteps_ + steps); }

  ScriptAssist* Assist() const { return assist_; }
  // The checker's warnings, underlined in the text.
  WarningMarks* Warnings() const { return warnings_; }

  int LineNumberAreaWidth() const;
  void PaintLineNumbers(QPaintEvent* event);
  // The margin beside the text, where the debugger takes its clicks.
  QWidget* LineNumberMargin() const;
  // Draws marks (breakpoints) for a line into its strip of the margin, after
  // the number; `line` is 1-based.
  using MarginMarks = std::function<void(QPainter& painter, int line, const QRect& strip)>;
  // The margin widens by a column for them.
  void SetMarginMarks(MarginMarks marks);

  // The matches of a search, highlighted until the next call.
  void SetSearchMatches(const QList<QTextCursor>& matches);
  const QList<QTextCursor>& SearchMatches() const { return searchMatches_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void UpdateTabStops();
  void UpdateLineNumberAreaWidth();
  void PlaceLineNumberArea();
  void UpdateLineNumberArea(const QRect& rect, int dy);
  void UpdateHighlights();

  LineNumberArea* lineNumberArea_;
  ScriptAssist* assist_;
  WarningMarks* warnings_;
  unsigned markedLine_ = 0;
  QString markMessage_;
  int zoomSteps_ = 0;
  qreal normalPointSize_;
  MarginMarks marginMarks_;
  QList<QTextCursor> searchMatches_;
};

}  // namespace ombrix
