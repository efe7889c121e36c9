/*
 * Lists a script's parameters as lines of tab-separated fields and checks the values given with
 * --set. Both functions take the parameters from ListParameters, so a name or a value is judged by
 * what the script's own text declares. Values that pass go to SetParameterValues for the run.
 */
#include "cli/parameter_options.h"

#include <map>

#include "compiler/parameters.h"

namespace ombrix {

namespace {

const ScriptParameter* Find(const std::vector<ScriptParameter>& parameters, const std::string& name) {
  for (const ScriptParameter& parameter : parameters)
    if (parameter.name == name) return &parameter;
  return nullptr;
}

// "level, out", or "none".
std::string Names(const std::vector<ScriptParameter>& parameters) {
  std::string names;
  for (const ScriptParameter& parameter : parameters) names += (names.empty() ? "" : ", ") + parameter.name;
  return names.empty() ? "none" : names;
}

}  // namespace

bool ListParameterLines(const std::string& text, std::string& lines, std::string& error, unsigned& line) {
  for (const ScriptParameter& p : ListParameters(text, &error, &line))
    lines += p.name + "\t" + (p.isText ? "string" : "float") + "\t" + p.DefaultValue() + "\t" + RangeText(p) +
             "\t" + p.label + "\n";
  // An empty error is the only sign of success, so error must come in empty.
  return error.empty();
}

bool GiveParameterValues(const std::string& text, const std::vector<std::string>& settings, std::string& error) {
  // A broken PARAM line is the run's own compile error, reported as it runs.
  std::string ignored;
  const std::vector<ScriptParameter> parameters = ListParameters(text, &ignored);
  std::map<std::string, std::string> values;
  for (const std::string& setting : settings) {
    // Splits at the first "=", so a value may hold more of them: title=a=b sets title to "a=b".
    const size_t equals = setting.find('=');
    if (equals == std::string::npos) {
      error = "--set " + setting + ": NAME=VALUE wanted";
      return false;
    }
    const std::string name = setting.substr(0, equals), value = setting.substr(equals + 1);
    const ScriptParameter* parameter = Find(parameters, name);
    const std::string problem =
        parameter ? ParameterValueError(*parameter, value)
                  : "the script has no parameter " + name + " (its parameters: " + Names(parameters) + ")";
    if (!problem.empty()) {
      error = "--set " + setting + ": " + problem;
      return false;
    }
    // emplace keeps the first value and returns false for a name already there, which is how a
    // repeated setting is noticed.
    if (!values.emplace(name, value).second) {
      error = "--set " + setting + ": " + name + " is set more than once";
      return false;
    }
  }
  // Reached only when each setting has passed: with one bad setting, none is handed on.
  SetParameterValues(std::move(values));
  return true;
}

}  // namespace ombrix
