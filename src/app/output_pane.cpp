/*
 * Turns run events into HTML entries of a read-only log, all written through Append. Entries that
 * belong to a line are links of the form "line:12", and a click on one comes back as LineActivated
 * with the number. Text from outside passes through Escaped before it is put into markup, so a
 * script's own "<" shows as typed.
 */
#include "app/output_pane.h"

#include <QFontDatabase>
#include <QScrollBar>
#include <QTextBrowser>
#include <QUrl>

#include "run/run_script.h"

namespace ombrix {

namespace {

const QString kLineScheme = QStringLiteral("line");

// Escaping comes first, or the inserted line breaks would be escaped too.
QString Escaped(const QString& text) { return text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")); }

}  // namespace

// The message is filled in last, so a "%1" inside it is not taken for a place to fill.
QString MessageWithLine(const QString& message, unsigned line) {
  return line ? QStringLiteral("Line %1: %2").arg(line).arg(message) : message;
}

QString RunEndText(const QString& message, unsigned line) {
  if (!IsStopMessage(message.toStdString())) return MessageWithLine(message, line);
  return line ? QStringLiteral("Stopped at line %1").arg(line) : QStringLiteral("Stopped");
}

OutputPane::OutputPane(QWidget* parent) : QDockWidget(QStringLiteral("Output"), parent), log_(new QTextBrowser(this)) {
  setObjectName(QStringLiteral("outputPane"));
  log_->setObjectName(QStringLiteral("outputLog"));
  // Otherwise the browser would try to load the clicked link itself in place of the log.
  log_->setOpenLinks(false);
  log_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  log_->setWhatsThis(QStringLiteral("What each run showed; click an error to select its line."));
  setWidget(log_);
  connect(log_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
    // For "line:12" the scheme is "line" and the path "12".
    if (url.scheme() == kLineScheme) emit LineActivated(url.path().toUInt());
  });
}

void OutputPane::BeginRun(const QString& scriptName) {
  Append(QStringLiteral("<b>Running %1</b>").arg(Escaped(scriptName)));
}

void OutputPane::AddMessage(const QString& text, bool warning) {
  Append(warning ? QStringLiteral("<span style=\"color:#b00000\">%1</span>").arg(Escaped(text)) : Escaped(text));
}

void OutputPane::AddCheckerWarning(const QString& text, unsigned line) {
  Append(QStringLiteral("<a style=\"color:#a05000\" href=\"%1:%2\">%3</a>").arg(kLineScheme).arg(line).arg(Escaped(text)));
}

void OutputPane::EndRun(const QString& message, unsigned line, double seconds, double waitingSeconds) {
  const QString shown = Escaped(RunEndText(message, line));
  if (line) Append(QStringLiteral("<a href=\"%1:%2\">%3</a>").arg(kLineScheme).arg(line).arg(shown));
  else Append(shown);
  // From 0.005 s the wait rounds to at least 0.01 with two decimals; a shorter one would read as
  // 0.00 and is left out.
  const QString waiting =
      waitingSeconds >= 0.005 ? QStringLiteral(" (waiting %1 s)").arg(waitingSeconds, 0, 'f', 2) : QString();
  Append(QStringLiteral("<i>Done in %1 s%2</i>").arg(seconds, 0, 'f', 2).arg(waiting));
}

void OutputPane::AddLiveRun(const QString& scriptName, const QStringList& texts, const QString& message,
                            unsigned line, double seconds) {
  QStringList parts;
  if (!texts.isEmpty()) parts << Escaped(texts.join(QStringLiteral(" | ")));
  if (!message.isEmpty()) {
    const QString shown = Escaped(MessageWithLine(message, line));
    parts << (line ? QStringLiteral("<a href=\"%1:%2\">%3</a>").arg(kLineScheme).arg(line).arg(shown) : shown);
  }
  Append(QStringLiteral("<i>%1 (live, %2 s):</i> %3")
             .arg(Escaped(scriptName))
             .arg(seconds, 0, 'f', 2)
             .arg(parts.join(QStringLiteral(" | "))));
}

QString OutputPane::Text() const { return log_->toPlainText(); }

// Every entry is marked up, or the log would take one without a tag for
// plain text and show its escapes; the texts keep their runs of blanks.
void OutputPane::Append(const QString& html) {
  log_->append(QStringLiteral("<span style=\"white-space:pre-wrap\">%1</span>").arg(html));
  // The maximum is read after the append, which may have raised it, so the newest entry is in
  // view.
  log_->verticalScrollBar()->setValue(log_->verticalScrollBar()->maximum());
}

}  // namespace ombrix
