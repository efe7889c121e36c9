// Numbers written in texts, as VAL reads them and as parameter values are
// given: blanks, an optional sign, digits with an optional decimal point (a
// full stop in every locale), an optional exponent. No hexadecimal, no "inf".
#pragma once

#include <string>

namespace ombrix {

// The number the text begins with; 0 when it begins with none.
double LeadingNumber(const std::string& text);

// Whether the text, blanks around it aside, is exactly one number, and which.
bool ReadWholeNumber(const std::string& text, double& value);

}  // namespace ombrix
