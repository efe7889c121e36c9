// Execute > Parameters...: one field per PARAM line of the script, shown
// before a Run of a script that has parameters.
#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "app/parameter_values.h"
#include "compiler/parameters.h"

class QDialogButtonBox;

namespace ombrix {

class COmbrixDoc;

class ParametersDialog : public QDialog {
  Q_OBJECT

 public:
  // The fields start with `values` where they fit and with the defaults
  // elsewhere.
  ParametersDialog(const QString& scriptTitle, std::vector<ScriptParameter> parameters, const ParameterMap& values,
                   QWidget* parent = nullptr);

  ParameterMap Values() const;
  void ResetToDefaults();

 signals:
  // Whenever a field changes.
  void ValuesChanged();

 private:
  struct Field {
    ScriptParameter parameter;
    std::function<QString()> read;
    std::function<void(const QString&)> write;
  };

  QWidget* NumberField(Field& field);
  QWidget* TextField(Field& field);

  std::vector<Field> fields_;
  QDialogButtonBox* buttons_;
};

// The parameters of the document's script, asked for before a run: true when
// the run may go on (the script has none, a PARAM line is wrong and the run
// will say so, or OK was chosen), with the values chosen given for it.
// `fromMenu`: Execute > Parameters..., which says so when there are none and
// does not run then. `tried`, when given, gets the values each time a field
// changes, so that a result can follow them.
bool AskParameters(QWidget* parent, const COmbrixDoc& doc, ParameterValues& remembered, bool fromMenu,
                   const std::function<void(const ParameterMap&)>& tried = {});

// Before a Run: the first run of a script with parameters in this session
// (or one whose parameters have changed since) asks as AskParameters does;
// later runs take the values kept for it and give `kept` their text
// ("step=5, level=128") for the status bar.
bool ParametersForRun(QWidget* parent, const COmbrixDoc& doc, ParameterValues& remembered, QString& kept,
                      const std::function<void(const ParameterMap&)>& tried = {});

}  // namespace ombrix
