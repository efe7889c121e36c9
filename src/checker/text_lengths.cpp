/*
 * Works out how long the texts of a script can get. A length is a small tree of constants, names,
 * sums and minimums; assignments and returns are stored as such trees, and Settle evaluates them
 * in rounds with Longest, which looks names up in what the rounds have found so far. They must
 * therefore be added before Settle, and lengths that depend on names asked for after it.
 */
#include "checker/text_lengths.h"

#include <algorithm>

namespace ombrix {

Length Length::Constant(int value) {
  Length length;
  length.value = std::min(value, kLongerThanKept);
  return length;
}

Length Length::Variable(const std::string& name) {
  Length length;
  length.kind = Kind::kVariable;
  length.name = name;
  return length;
}

Length Length::Call(const std::string& function) {
  Length length = Variable(function);
  length.kind = Kind::kCall;
  return length;
}

Length Length::Sum(std::vector<Length> parts) {
  Length length;
  length.kind = Kind::kSum;
  length.parts = std::move(parts);
  return length;
}

Length Length::Min(std::vector<Length> parts) {
  Length length = Sum(std::move(parts));
  length.kind = Kind::kMin;
  return length;
}

void TextLengths::AssignVariable(const std::string& name, Length length) {
  variables_.emplace_back(name, std::move(length));
}

void TextLengths::ReturnFromFunction(const std::string& function, Length length) {
  functions_.emplace_back(function, std::move(length));
}

int TextLengths::Longest(const Length& length) const {
  switch (length.kind) {
    case Length::Kind::kConstant: return length.value;
    case Length::Kind::kVariable:
    case Length::Kind::kCall: {
      const auto& known = length.kind == Length::Kind::kVariable ? variableLength_ : functionLength_;
      const auto it = known.find(length.name);
      // A name without a stored length counts as 0, which also gives the rounds of Settle their
      // start.
      return it == known.end() ? 0 : it->second;
    }
    case Length::Kind::kSum: {
      int sum = 0;
      // Capped at each step, so 200 + 100 gives 255 and long sums do not overflow.
      for (const Length& part : length.parts) sum = std::min(sum + Longest(part), kLongerThanKept);
      return sum;
    }
    case Length::Kind::kMin: {
      int least = kLongerThanKept;
      for (const Length& part : length.parts) least = std::min(least, Longest(part));
      return least;
    }
  }
  return 0;
}

// Lengths only grow and stop at kLongerThanKept, so this ends; a text that
// joins itself in a loop climbs one round at a time.
void TextLengths::Settle() {
  for (bool grew = true; grew;) {
    grew = false;
    for (auto* list : {&variables_, &functions_}) {
      auto& known = list == &variables_ ? variableLength_ : functionLength_;
      for (const auto& [name, length] : *list) {
        // For a variable that joins two characters to itself, the rounds give 2, 4 and so on to
        // 254, then 255, where growth ends.
        const int longest = Longest(length);
        int& stored = known[name];
        if (longest > stored) {
          stored = longest;
          grew = true;
        }
      }
    }
  }
}

}  // namespace ombrix
