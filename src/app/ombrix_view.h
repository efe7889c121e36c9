// The editor view: a plain-text editor for the script with a line-number
// margin and syntax colouring, neither of which touches the text.
#pragma once

#include <QPlainTextEdit>

namespace ombrix {

class LineNumberArea;

class COmbrixView : public QPlainTextEdit {
  Q_OBJECT

 public:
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

  int LineNumberAreaWidth() const;
  void PaintLineNumbers(QPaintEvent* event);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void UpdateTabStops();
  void UpdateLineNumberAreaWidth();
  void UpdateLineNumberArea(const QRect& rect, int dy);

  LineNumberArea* lineNumberArea_;
  unsigned markedLine_ = 0;
  QString markMessage_;
};

}  // namespace ombrix
