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
};

}  // namespace ombrix
