// Reading the signature texts of the keyword table.
#include "compiler/signature.h"

#include <cstring>

namespace ombrix {

namespace {

struct KindWord {
  ValueKind kind;
  const char* word;
};

constexpr KindWord kKindWords[] = {
    {ValueKind::kNumber, "FLOAT"},
    {ValueKind::kText, "STRING"},
    {ValueKind::kImage, "DEVCON"},
    {ValueKind::kColour, "RGB"},
};

std::string Trimmed(const std::string& text) {
  const size_t start = text.find_first_not_of(' ');
  if (start == std::string::npos) return {};
  return text.substr(start, text.find_last_not_of(' ') - start + 1);
}

// "FLOAT x" or "value".
Parameter ParameterOf(const std::string& item) {
  // "FLOAT x" gives kNumber and "x"; when the first word is no kind word, the whole item becomes
  // the name, with kAny.
  const size_t blank = item.find(' ');
  if (blank != std::string::npos) {
    const std::string word = item.substr(0, blank);
    for (const KindWord& k : kKindWords)
      if (word == k.word) return {k.kind, item.substr(blank + 1)};
  }
  return {ValueKind::kAny, item};
}

// "FLOAT", "STRING", "DEVCON", "RGB"; empty for kAny and kNone.
const char* TypeWord(ValueKind kind) {
  for (const KindWord& k : kKindWords)
    if (k.kind == kind) return k.word;
  return "";
}

std::string Joined(const Keyword& keyword, bool typed) {
  const Signature& signature = SignatureOf(keyword);
  std::string text;
  for (size_t i = 0; i < signature.parameters.size(); ++i) {
    const Parameter& p = signature.parameters[i];
    // The bracket opens before the comma, so two required values and one optional read "a, b [,
    // c]".
    if (i == signature.required && !signature.variadic) text += " [";
    if (i > 0) text += ", ";
    if (typed && *TypeWord(p.kind)) text = text + TypeWord(p.kind) + " ";
    text += p.name;
  }
  if (signature.variadic) text += signature.parameters.empty() ? "..." : ", ...";
  if (signature.required < signature.parameters.size() && !signature.variadic) text += "]";
  return text;
}

}  // namespace

bool Signature::Accepts(size_t count) const {
  if (variadic) return count >= required;
  // Optional values come all together or not at all: with three required out of five, 3 and 5 fit
  // but 4 does not.
  return count == required || count == parameters.size();
}

// Each comma, bracket or the end of the text closes an item. In "image, x[, y]" the "[" files x as
// the second required value and only then starts the optional part; the empty item between "[" and
// "," is dropped, and y is added without raising required.
Signature ParseSignature(const char* text) {
  Signature signature;
  bool optional = false;
  std::string item;
  for (const char* c = text;; ++c) {
    if (*c && !std::strchr(",[]", *c)) {
      item += *c;
      continue;
    }
    const std::string trimmed = Trimmed(item);
    item.clear();
    if (trimmed == "...") {
      signature.variadic = true;
    } else if (!trimmed.empty()) {
      signature.parameters.push_back(ParameterOf(trimmed));
      if (!optional) ++signature.required;
    }
    if (*c == '[') optional = true;
    if (!*c) return signature;
  }
}

const Signature& SignatureOf(const Keyword& keyword) {
  static const std::vector<Signature> parsed = [] {
    std::vector<Signature> all;
    for (const Keyword* k = KeywordTable; k->code; ++k) all.push_back(ParseSignature(k->signature));
    // Gives the closing table entry, whose code is zero, an empty signature, so its index is valid
    // too.
    all.emplace_back();
    return all;
  }();
  // The index comes from the entry's address, so keyword must be a reference into KeywordTable,
  // never a copy.
  return parsed[static_cast<size_t>(&keyword - KeywordTable)];
}

std::string CallForm(const Keyword& keyword) {
  // Only statements lose the brackets; a function without values still shows "()".
  const bool bare = keyword.kind == KeywordClass::kStatement && !*keyword.signature;
  return bare ? keyword.name : std::string(keyword.name) + "(" + Joined(keyword, false) + ")";
}

std::string CallTip(const Keyword& keyword) {
  std::string tip = std::string(keyword.name) + "(" + Joined(keyword, true) + ")";
  // A result kind without a word, such as kAny, leaves the arrow out.
  if (*TypeWord(keyword.result)) tip = tip + " -> " + TypeWord(keyword.result);
  return tip;
}

}  // namespace ombrix
