// Reads an expression as the expression compiler does (one pending operator,
// strictly left to right, the same names and calls) and tells what it finds:
// the variables read, the FUNCTIONs called, the operators that do not do what
// they show, and how long a text the expression can give.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "checker/text_lengths.h"
#include "checker/warning_kinds.h"

namespace ombrix {

class ExpressionContext {
 public:
  virtual ~ExpressionContext() = default;
  // The type code of the variable the line can refer to by `name`, or 0.
  virtual int32_t VariableType(const std::string& name) const = 0;
  virtual void Read(const std::string& name, unsigned column) = 0;
  virtual void Called(const std::string& function, unsigned column, const std::vector<Length>& arguments) = 0;
  // A joined text (STR) that its values make, for the text length check.
  virtual void Joined(unsigned column, const Length& length) = 0;
  virtual void Warn(unsigned column, WarningId id, std::vector<std::string> details) = 0;
};

struct ExpressionValue {
  std::vector<Length> values;     // of each value at the top level, as commas part them
  std::vector<Length> arguments;  // of the values inside the first bracket, when it opens the text
};

// `code` is the expression as written, starting at `column` of its line.
ExpressionValue ReadExpression(const std::string& code, unsigned column, ExpressionContext& context);

// The length of an identifier run of `text` from `at`, digits included when
// `withDigits` (a keyword run into a number).
size_t WordLength(const std::string& text, size_t at, bool withDigits);

}  // namespace ombrix
