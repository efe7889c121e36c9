/*
 * Runs the modal open and save dialogs and hands back the choice, or an empty result on cancel.
 * Saving is driven by one table that ties a name filter to a suffix and a script format. The
 * filter picked in the dialog, not the extension typed, therefore decides the format returned.
 */
#include "app/file_dialogs.h"

#include <QFileDialog>

#include "app/resources.h"
#include "platform/qt/file_dialog_size.h"

namespace ombrix {

namespace {

struct SaveFormat {
  const char* filter;
  const char* suffix;
  ScriptFormat format;
};

const SaveFormat kSaveFormats[] = {
    {"Ombrix script (*.BAS)", "BAS", ScriptFormat::kBas},
    {"Plain text (*.bas *.txt)", "bas", ScriptFormat::kPlain},
};

// A filter text that matches no row falls back to the first one, .BAS.
const SaveFormat& FormatOfFilter(const QString& filter) {
  for (const SaveFormat& format : kSaveFormats)
    if (filter == QLatin1String(format.filter)) return format;
  return kSaveFormats[0];
}

}  // namespace

// Both formats are opened alike, so one filter shows them all.
QString AskScriptToOpen(QWidget* parent) {
  QFileDialog dialog(parent, QStringLiteral("Open"));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters({DocumentString(DocString::kFilterName), QStringLiteral("Plain text (*.bas *.txt)"),
                         QStringLiteral("All Files (*)")});
  SizeForColumns(&dialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().constFirst();
}

std::optional<SavePlace> AskWhereToSave(QWidget* parent, const QString& current, ScriptFormat format) {
  QFileDialog dialog(parent, QStringLiteral("Save As"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  QStringList filters;
  for (const SaveFormat& offered : kSaveFormats) filters << QLatin1String(offered.filter);
  dialog.setNameFilters(filters);
  // The signal is connected only further down, so the suffix for the starting filter is set here
  // along with it.
  for (const SaveFormat& offered : kSaveFormats)
    if (offered.format == format) {
      dialog.selectNameFilter(QLatin1String(offered.filter));
      dialog.setDefaultSuffix(QLatin1String(offered.suffix));
    }
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
    // Keeps the suffix in step with the filter: "a" typed without an extension becomes "a.BAS" or
    // "a.bas".
    dialog.setDefaultSuffix(QLatin1String(FormatOfFilter(filter).suffix));
  });
  dialog.selectFile(current);
  SizeForColumns(&dialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  // "x.txt" saved under the first filter still comes back as kBas.
  return SavePlace{dialog.selectedFiles().constFirst(), FormatOfFilter(dialog.selectedNameFilter()).format};
}

}  // namespace ombrix
