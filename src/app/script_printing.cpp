#include "app/script_printing.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>
#include <memory>

#include "app/ombrix_view.h"

namespace ombrix {

namespace {

constexpr int kNumberGap = 2;  // blanks between a line's number and its text

}  // namespace

// A wrapped line continues under its text, not under its number: each line
// is a paragraph with a hanging indent as wide as the number column.
QTextDocument* PrintedScript(const QPlainTextEdit& editor, bool lineNumbers, bool selectionOnly,
                             QPaintDevice* device) {
  const QTextDocument* source = editor.document();
  QTextBlock first = source->begin(), last = source->lastBlock();
  const QTextCursor selection = editor.textCursor();
  if (selectionOnly && selection.hasSelection()) {
    first = source->findBlock(selection.selectionStart());
    last = source->findBlock(selection.selectionEnd());
  }
  auto* printed = new QTextDocument;
  if (device) printed->documentLayout()->setPaintDevice(device);
  QFont font = editor.font();
  if (const auto* view = qobject_cast<const COmbrixView*>(&editor))
    font.setPointSizeF(font.pointSizeF() - view->ZoomSteps());  // zoom is for the screen
  printed->setDefaultFont(font);
  QTextOption option = printed->defaultTextOption();
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  // Indents are in the units of the device the text is laid out for.
  const QFontMetricsF metrics = device ? QFontMetricsF(font, device) : QFontMetricsF(font);
  option.setTabStopDistance(2 * metrics.averageCharWidth());
  printed->setDefaultTextOption(option);

  const int digits = static_cast<int>(QString::number(last.blockNumber() + 1).size());
  const qreal numberWidth = metrics.horizontalAdvance(QString(digits + kNumberGap, QLatin1Char('9')));
  QTextCursor out(printed);
  for (QTextBlock block = first;; block = block.next()) {
    if (block != first) out.insertBlock();
    if (lineNumbers) {
      QTextBlockFormat hanging;
      hanging.setLeftMargin(numberWidth);
      hanging.setTextIndent(-numberWidth);
      out.setBlockFormat(hanging);
      out.insertText(QStringLiteral("%1").arg(block.blockNumber() + 1, digits) + QString(kNumberGap, QLatin1Char(' ')));
    }
    out.insertText(block.text());
    if (block == last) break;
  }
  return printed;
}

void PrintScript(const QPlainTextEdit& editor, QPrinter* printer, bool lineNumbers) {
  std::unique_ptr<QTextDocument> printed(
      PrintedScript(editor, lineNumbers, printer->printRange() == QPrinter::Selection, printer));
  printed->print(printer);
}

}  // namespace ombrix
