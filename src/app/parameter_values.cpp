/*
 * Remembers the values given to a script's parameters and hands them to the compiler.
 * ParameterValues looks first in its session map and then, for a path that is not empty, in the
 * profile, where one script's values form a single encoded line. Remembered values may be older
 * than the script, so ValuesThatFit checks them against the current declarations before use.
 */
#include "app/parameter_values.h"

#include <QUrl>
#include <QUrlQuery>

#include "app/profile.h"
#include "app/script_text.h"

namespace ombrix {

namespace {

const QString kParametersSection = QStringLiteral("Parameters");

// Profile keys end at "=": the path is stored percent-encoded, and the values
// as one encoded query, name=value&name=value.
QString KeyOf(const QString& path) { return QString::fromLatin1(QUrl::toPercentEncoding(path)); }

QString Encoded(const ParameterMap& values) {
  // Names and values are encoded before they join the query, so that "&" or "=" inside one is not
  // taken for a separator: a value a&b is stored as a%26b. Line breaks become %0A, which
  // Profile::SetValue accepts.
  QUrlQuery query;
  for (auto it = values.begin(); it != values.end(); ++it)
    query.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(it.key())),
                       QString::fromLatin1(QUrl::toPercentEncoding(it.value())));
  return query.toString(QUrl::FullyEncoded);
}

ParameterMap Decoded(const QString& text) {
  ParameterMap values;
  for (const auto& [name, value] : QUrlQuery(text).queryItems(QUrl::FullyDecoded)) values.insert(name, value);
  return values;
}

}  // namespace

ParameterValues::ParameterValues(Profile& profile) : profile_(profile) {}

ParameterMap ParameterValues::Of(const QString& path) const {
  // An empty map set in this session also counts as found and hides the profile's values.
  if (const auto it = session_.constFind(path); it != session_.constEnd()) return *it;
  if (path.isEmpty()) return {};
  return Decoded(profile_.Value(kParametersSection, KeyOf(path)));
}

void ParameterValues::Set(const QString& path, const ParameterMap& values) {
  session_.insert(path, values);
  if (path.isEmpty()) return;
  profile_.SetValue(kParametersSection, KeyOf(path), Encoded(values));
  profile_.Save();
}

ParameterMap ValuesThatFit(const std::vector<ScriptParameter>& parameters, const ParameterMap& values) {
  ParameterMap fitting;
  for (const ScriptParameter& parameter : parameters) {
    const QString name = QString::fromLatin1(parameter.name.c_str());
    const auto given = values.constFind(name);
    // Names no longer declared in the script are dropped here.
    if (given != values.constEnd() && ParameterValueError(parameter, ScriptBytes(*given)).empty())
      fitting.insert(name, *given);
  }
  return fitting;
}

void GiveParameterValues(const ParameterMap& values) {
  std::map<std::string, std::string> given;
  for (auto it = values.begin(); it != values.end(); ++it) given[ScriptBytes(it.key())] = ScriptBytes(it.value());
  SetParameterValues(std::move(given));
}

}  // namespace ombrix
