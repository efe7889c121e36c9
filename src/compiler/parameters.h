// PARAM declarations: the values a script takes from outside (ombrix-run
// --set, the editor's Parameters dialog). Each declares a global FLOAT or
// STRING as `float`/`string` do, holding its default or the value given.
//
//   PARAM float NAME = DEFAULT [, MIN, MAX] [, "Label"]
//   PARAM string NAME = "DEFAULT" [, "Label"]
#pragma once

#include <map>
#include <string>
#include <vector>

namespace ombrix {

struct ScriptParameter {
  std::string name;
  bool isText = false;  // a STRING; a FLOAT otherwise
  double defaultNumber = 0;
  std::string defaultText;
  bool hasRange = false;
  double minimum = 0;
  double maximum = 0;
  std::string label;  // empty when the line gives none
  unsigned line = 0;

  // The default as a value is given: the number as DSPMES shows it, or the text.
  std::string DefaultValue() const;
};

// The parameters a script text (CR LF lines, as Run gets it) declares, in
// order, found without running it. A PARAM line with an error ends the list;
// `error` then receives its compile message and `errorLine` its line.
std::vector<ScriptParameter> ListParameters(const std::string& text, std::string* error = nullptr,
                                            unsigned* errorLine = nullptr);

// Values for the compilations that follow, by parameter name, as a user
// types them; names the script does not declare are ignored. A value that
// does not fit its parameter is a compile error on the PARAM line.
void SetParameterValues(std::map<std::string, std::string> values);

// Why `value` does not fit the parameter ("level must be a number from 0 to
// 255"), or empty when it does.
std::string ParameterValueError(const ScriptParameter& parameter, const std::string& value);

// "0 to 255", for messages and listings; empty without a range.
std::string RangeText(const ScriptParameter& parameter);

// The compiler's side of PARAM lines.
void ResetParameters();
void CompileParameter(char* afterKeyword);
// The name a PARAM line declares, or empty.
std::string ParameterName(const char* afterKeyword);

}  // namespace ombrix
