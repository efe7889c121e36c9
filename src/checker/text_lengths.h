// How long a text can get: the longest each expression can give, from the
// texts the script writes itself. Texts from outside (arguments, file names
// found or chosen) count as empty here: their length is unknown, and a name
// cut to fit is refused where it is used.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ombrix {

struct Length {
  enum class Kind { kConstant, kVariable, kCall, kSum, kMin };
  Kind kind = Kind::kConstant;
  int value = 0;          // kConstant
  std::string name;       // kVariable, kCall
  std::vector<Length> parts;  // kSum, kMin

  static Length Constant(int value);
  static Length Variable(const std::string& name);
  static Length Call(const std::string& function);
  static Length Sum(std::vector<Length> parts);
  static Length Min(std::vector<Length> parts);
};

// The longest a text can be: anything above the kept 254 counts as 255.
constexpr int kLongerThanKept = 255;

class TextLengths {
 public:
  // What an assignment may store in the variable, or a RETURN give back.
  void AssignVariable(const std::string& name, Length length);
  void ReturnFromFunction(const std::string& function, Length length);

  // The longest each variable and function result can be, once every
  // assignment has been taken round until nothing grows.
  void Settle();
  int Longest(const Length& length) const;

 private:
  std::vector<std::pair<std::string, Length>> variables_, functions_;
  std::map<std::string, int> variableLength_, functionLength_;
};

}  // namespace ombrix
