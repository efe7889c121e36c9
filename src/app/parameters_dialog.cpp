/*
 * Shows one field per script parameter and passes the chosen values to the run as text. Each field
 * keeps a pair of closures, read and write, bound to its own widget, so the code that fills,
 * resets and collects fields needs no split between numbers and text. AskParameters lists the
 * parameters from the script's current text, runs the dialog, and on OK remembers the values and
 * gives them to the run. ParametersForRun skips the dialog when this session's values still cover
 * every parameter, and otherwise falls back on AskParameters.
 */
#include "app/parameters_dialog.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <map>

#include "app/ombrix_doc.h"
#include "app/ombrix_view.h"
#include "app/script_text.h"
#include "engine/type_codes.h"
#include "platform/qt/dialog_flags.h"
#include "platform/qt/image_file_filters.h"

namespace ombrix {

namespace {

// A slider holds whole positions, so a range is cut into 1000 parts: 0 to 50 moves by 0.05.
constexpr int kSliderSteps = 1000;
constexpr double kUnboundedLimit = 1e9;
constexpr int kMaxDecimals = 6;

QString Latin1(const std::string& text) { return QString::fromLatin1(text.c_str()); }

// The decimals a number is written with ("%g" style).
int DecimalsOf(double value) {
  // Seven digits in 'g' style drop trailing zeros, so 0.25 gives "0.25" and two decimals, and 128
  // gives no point and none.
  const QString text = QString::number(value, 'g', 7);
  // Very small or large numbers come out with an exponent (0.00001 as "1e-05"), where counting
  // after the point would mislead.
  if (text.contains(QLatin1Char('e'))) return kMaxDecimals;
  const qsizetype point = text.indexOf(QLatin1Char('.'));
  return point < 0 ? 0 : static_cast<int>(text.size() - point - 1);
}

// Enough decimals for the script's own numbers; a small range gets two
// anyway, so that the slider has steps in between.
int DecimalsFor(const ScriptParameter& p) {
  int decimals = DecimalsOf(p.defaultNumber);
  if (p.hasRange) decimals = std::max({decimals, DecimalsOf(p.minimum), DecimalsOf(p.maximum)});
  // A default of 5 in 0 to 10 needs no decimals but gets two; 128 in 0 to 255 stays whole. A
  // parameter without a range counts as small.
  const bool small = !p.hasRange || p.maximum - p.minimum < 100;
  return std::min(kMaxDecimals, std::max(decimals, small ? 2 : 0));
}

// As the run reads it: C notation, the precision of the number box.
QString NumberText(double value) { return QLocale::c().toString(value, 'g', 15); }

}  // namespace

ParametersDialog::ParametersDialog(const QString& scriptTitle, std::vector<ScriptParameter> parameters,
                                   const ParameterMap& values, QWidget* parent)
    : QDialog(parent, kDialogFlags),
      buttons_(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel |
                                    QDialogButtonBox::RestoreDefaults)) {
  setWindowTitle(QStringLiteral("Parameters of %1").arg(scriptTitle));
  auto* form = new QFormLayout;
  fields_.reserve(parameters.size());
  for (ScriptParameter& parameter : parameters) {
    // The parameter is moved out of the argument here, so everything below must use the copy in
    // the field.
    fields_.push_back({std::move(parameter), {}, {}});
    Field& field = fields_.back();
    QWidget* editor = field.parameter.isText ? TextField(field) : NumberField(field);
    const std::string& label = field.parameter.label.empty() ? field.parameter.name : field.parameter.label;
    auto* caption = new QLabel(Latin1(label) + QLatin1Char(':'));
    // An editor with a slider or a button is a row that passes its focus to the box inside; a bare
    // number box has no proxy and is the buddy itself.
    caption->setBuddy(editor->focusProxy() ? editor->focusProxy() : editor);
    caption->setToolTip(Latin1(field.parameter.name));
    form->addRow(caption, editor);
  }
  // Defaults go in first and the fitting values over them, so a parameter without a usable value
  // keeps its default.
  ResetToDefaults();
  std::vector<ScriptParameter> declared;
  for (const Field& field : fields_) declared.push_back(field.parameter);
  const ParameterMap fitting = ValuesThatFit(declared, values);
  for (Field& field : fields_) {
    const auto given = fitting.constFind(Latin1(field.parameter.name));
    if (given != fitting.constEnd()) field.write(*given);
  }

  QPushButton* reset = buttons_->button(QDialogButtonBox::RestoreDefaults);
  reset->setText(QStringLiteral("Reset to defaults"));
  // This button neither accepts nor rejects the dialog, so it needs its own connection and leaves
  // the dialog open.
  connect(reset, &QPushButton::clicked, this, &ParametersDialog::ResetToDefaults);
  connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons_);
  setMinimumWidth(420);
}

QWidget* ParametersDialog::NumberField(Field& field) {
  const ScriptParameter& p = field.parameter;
  auto* spin = new QDoubleSpinBox;
  // The box rounds what is written to it to this many decimals, so they are set before the
  // constructor writes any value.
  spin->setDecimals(DecimalsFor(p));
  // A default beyond the usual limit widens it: 2e9 gives -2e9 to 2e9, where 1e9 would clamp the
  // default.
  const double limit = std::max(kUnboundedLimit, std::fabs(p.defaultNumber));
  spin->setRange(p.hasRange ? p.minimum : -limit, p.hasRange ? p.maximum : limit);
  spin->setSingleStep(spin->decimals() > 0 && p.hasRange && p.maximum - p.minimum < 100 ? 0.1 : 1);
  spin->setAccelerated(true);
  field.read = [spin] { return NumberText(spin->value()); };
  // Read in C notation to match NumberText, whatever the user's locale; text that is no number
  // becomes 0, and the box clamps to its range.
  field.write = [spin](const QString& value) { spin->setValue(QLocale::c().toDouble(value)); };
  connect(spin, &QDoubleSpinBox::valueChanged, this, &ParametersDialog::ValuesChanged);
  if (!p.hasRange) return spin;

  auto* slider = new QSlider(Qt::Horizontal);
  slider->setRange(0, kSliderSteps);
  const double span = p.maximum - p.minimum;
  // The closures copy p, although it is a reference here, so they do not depend on where the field
  // lies in the vector.
  const auto place = [slider, spin, p, span] {
    // Without the block the slider would send its coarser position back: 0.1234 typed in a range
    // of 0 to 1 lands on step 123 and would turn into 0.123.
    const QSignalBlocker blocked(slider);
    // Equal bounds leave no span to divide by, so the slider rests at 0.
    slider->setValue(span > 0 ? static_cast<int>(std::lround((spin->value() - p.minimum) / span * kSliderSteps)) : 0);
  };
  connect(spin, &QDoubleSpinBox::valueChanged, slider, place);
  // The box rounds and the slider then follows it: in 0 to 255 without decimals, position 501
  // means 127.755, the box takes 128, and the slider settles on 502.
  connect(slider, &QSlider::valueChanged, spin, [spin, p, span](int position) {
    spin->setValue(p.minimum + span * position / kSliderSteps);
  });
  // The box starts at 0 and reports only changes, so with a range of -10 to 10 and a default of 0
  // the slider would otherwise stay at the left end instead of the middle.
  place();

  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(slider, 1);
  layout->addWidget(spin);
  row->setFocusProxy(spin);
  return row;
}

// A text, typed or chosen as a file name; the chosen file need not exist yet.
QWidget* ParametersDialog::TextField(Field& field) {
  auto* edit = new QLineEdit;
  edit->setMaxLength(static_cast<int>(kMaxStringLength));
  field.read = [edit] { return edit->text(); };
  field.write = [edit](const QString& value) { edit->setText(value); };
  connect(edit, &QLineEdit::textChanged, this, &ParametersDialog::ValuesChanged);

  auto* choose = new QToolButton;
  choose->setText(QStringLiteral("..."));
  choose->setToolTip(QStringLiteral("Choose a file"));
  connect(choose, &QToolButton::clicked, edit, [this, edit] {
    QFileDialog dialog(this, QStringLiteral("Choose a file"), edit->text());
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(ImageFileFilters());
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
      edit->setText(dialog.selectedFiles().first());
  });

  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(edit, 1);
  layout->addWidget(choose);
  row->setFocusProxy(edit);
  return row;
}

ParameterMap ParametersDialog::Values() const {
  ParameterMap values;
  // The map sorts by name, so the script's order of parameters is lost here.
  for (const Field& field : fields_) values.insert(Latin1(field.parameter.name), field.read());
  return values;
}

void ParametersDialog::ResetToDefaults() {
  // Each box that changes emits ValuesChanged at once, so a listener sees partly reset values
  // until the last field is written.
  for (Field& field : fields_) field.write(Latin1(field.parameter.DefaultValue()));
}

bool AskParameters(QWidget* parent, const COmbrixDoc& doc, ParameterValues& remembered, bool fromMenu,
                   const std::function<void(const ParameterMap&)>& tried) {
  std::string error;
  const std::vector<ScriptParameter> parameters =
      ListParameters(ScriptBytes(doc.View()->document()->toRawText()), &error);
  if (parameters.empty() || !error.empty()) {
    // An empty set replaces the values of an earlier run, which belong to other parameters.
    SetParameterValues({});
    // A wrong PARAM line lets the caller go on even from the menu, since the run reports it; only
    // the menu command on a script without parameters gets the message and false.
    if (!fromMenu || !error.empty()) return true;
    QMessageBox::information(parent, QStringLiteral("Parameters"),
                             QStringLiteral("%1 declares no parameters (PARAM lines).").arg(doc.Title()));
    return false;
  }
  ParametersDialog dialog(doc.Title(), parameters, remembered.Of(doc.PathName()), parent);
  dialog.setObjectName(QStringLiteral("parametersDialog"));
  // Connected after the constructor has filled the fields, so `tried` hears only of later changes.
  if (tried) QObject::connect(&dialog, &ParametersDialog::ValuesChanged, [&] { tried(dialog.Values()); });
  // Cancel returns before anything is remembered or given to the run.
  if (dialog.exec() != QDialog::Accepted) return false;
  const ParameterMap values = dialog.Values();
  remembered.Set(doc.PathName(), values);
  GiveParameterValues(values);
  return true;
}

bool ParametersForRun(QWidget* parent, const COmbrixDoc& doc, ParameterValues& remembered, QString& kept,
                      const std::function<void(const ParameterMap&)>& tried) {
  kept.clear();
  std::string error;
  const std::vector<ScriptParameter> parameters =
      ListParameters(ScriptBytes(doc.View()->document()->toRawText()), &error);
  const ParameterMap values = ValuesThatFit(parameters, remembered.Of(doc.PathName()));
  // Each parameter needs a fitting value: if one of two was renamed, only one value fits, 1
  // differs from 2, and the dialog opens again.
  const bool known = remembered.GivenThisSession(doc.PathName()) && values.size() == static_cast<qsizetype>(parameters.size());
  if (parameters.empty() || !error.empty() || !known) return AskParameters(parent, doc, remembered, false, tried);
  QStringList texts;
  // Goes through the parameters rather than the map to keep the script's order in the text.
  for (const ScriptParameter& parameter : parameters) {
    const QString name = Latin1(parameter.name);
    texts << name + QLatin1Char('=') + values.value(name);
  }
  kept = texts.join(QStringLiteral(", "));
  GiveParameterValues(values);
  return true;
}

}  // namespace ombrix
