// How the compiler groups a line's expressions: strictly from left to right,
// with no precedence, so `x = 1+2*3` is `x = (1+2)*3`.
#pragma once

#include <QString>

namespace ombrix {

// The line's code with brackets added where the left-to-right reading
// differs from the usual one; empty when brackets would change nothing.
QString LeftToRightGrouping(const QString& line);

}  // namespace ombrix
