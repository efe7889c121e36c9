// --params and --set: listing a script's parameters, giving them values.
#pragma once

#include <string>
#include <vector>

namespace ombrix {

// The parameters of the run text, one a line: name, type, default, range
// ("0 to 255", empty without one) and label, separated by tabs. False, with
// `error` its compile message and `line` its line, when a PARAM line is wrong.
bool ListParameterLines(const std::string& text, std::string& lines, std::string& error, unsigned& line);

// Checks each "NAME=VALUE" against the run text's parameters and gives the
// values to the run. False with `error` the one-line reason: a setting
// without "=", a name the script does not declare, a value that does not fit.
bool GiveParameterValues(const std::string& text, const std::vector<std::string>& settings, std::string& error);

}  // namespace ombrix
