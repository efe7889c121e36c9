/*
 * Builds the keyword table from the word list and answers lookups by text and by code with linear
 * walks that end at the row with code 0. ClassifyWord scans one word of a line, settles whether it
 * is the target of an assignment, and otherwise passes the start of the word to FindKeyword.
 * Whole-word keywords also depend on a shared set of script names, which a ScriptNamesInEffect
 * object fills and empties, so the same text can classify differently while such an object lives.
 */
#include "compiler/keywords.h"

#include <unordered_set>

#include "engine/type_codes.h"
#include "platform/platform.h"

namespace ombrix {

using K = KeywordClass;
using V = ValueKind;
using C = Counted;
using M = Match;
using I = Opcode;

// A WORD row passes its trailing fields on unchanged, so those it leaves out take the defaults in
// Keyword. The last row must keep code 0, since both lookups test only that to stop.
const Keyword KeywordTable[] = {
#define OMBRIX_WORD_ROW(name, code, ...) {kWord##name, __VA_ARGS__},
#define OMBRIX_MEMBER_ROW(code, text) {code, text, K::kMember},
    OMBRIX_KEYWORDS(OMBRIX_WORD_ROW, OMBRIX_MEMBER_ROW)
#undef OMBRIX_WORD_ROW
#undef OMBRIX_MEMBER_ROW
    {kNoKeyword,        "",             K::kEnd},
};

namespace {

// Held in capitals and shared by all lookups. Destroying any ScriptNamesInEffect empties the whole
// set, so two of them must not overlap.
std::unordered_set<std::string> scriptNames;

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Digits end a name in expressions, but they do continue a FUNCTION's name.
bool ContinuesWord(char c) { return IsIdentifierChar(c) || (c >= '0' && c <= '9'); }

// The number of characters of `text` the name matches, or 0.
size_t MatchedLength(const char* text, const char* name) {
  // The text's end is tested before its character is compared, so a text shorter than the name
  // fails without being read past its terminator. An empty name gives 0, which counts as no match.
  size_t n = 0;
  for (; name[n]; ++n)
    if (!text[n] || Upper(text[n]) != Upper(name[n])) return 0;
  return n;
}

bool Matches(const Keyword& k, const char* text) {
  const size_t n = MatchedLength(text, k.name);
  if (n == 0) return false;
  if (k.match == Match::kPrefix) return true;
  // The character after the match decides: "STR(" is STR, while "STRENGTH" and "STR2" are not. The
  // set holds capitals and is searched with the name as stored, so a whole-word row must be
  // written in capitals to give way to a script's name.
  return !ContinuesWord(text[n]) && !scriptNames.count(k.name);
}

bool IsBlank(char c) { return c == ' '; }

}  // namespace

ScriptNamesInEffect::ScriptNamesInEffect(const std::vector<std::string>& names) {
  for (std::string name : names) {
    for (char& c : name) c = Upper(c);
    scriptNames.insert(std::move(name));
  }
}

ScriptNamesInEffect::~ScriptNamesInEffect() { scriptNames.clear(); }

int32_t FindKeyword(const char* text) {
  // The first fitting row wins, not the longest. An empty text fits no row and gives kNoKeyword.
  for (const Keyword* k = KeywordTable; k->code; ++k)
    if (Matches(*k, text)) return k->code;
  return kNoKeyword;
}

const Keyword& KeywordOfCode(int32_t code) {
  const Keyword* k = KeywordTable;
  while (k->code && k->code != code) ++k;
  return *k;
}

// For "a[i] = 5" the index is skipped and the "=" makes it an assignment; for "FOR i=1" the scan
// stops at "i", before that "=", so FOR is looked up. The text itself is not changed, only the
// cursor moves.
int32_t ClassifyWord(char*& cursor) {
  while (IsBlank(*cursor)) ++cursor;
  char* wordStart = cursor;
  // The states tell a blank inside the word's brackets from one that ends the word, so "a[i + 1] =
  // 5" is still read as one word. After "]" the scan is in the word again, so a second index or an
  // "=" may follow.
  enum { kInWord, kAfterWord, kInBrackets } state = kInWord;
  for (;;) {
    const char c = *cursor;
    if (!c) break;
    if (state == kInWord) {
      if (IsBlank(c)) state = kAfterWord;
      else if (c == '(') break;
      else if (c == '=') return kAssignmentCode;
      else if (c == '[') state = kInBrackets;
      else ++cursor;
    } else if (state == kAfterWord) {
      if (IsBlank(c)) ++cursor;
      else if (c == '=') return kAssignmentCode;
      else break;  // "(" or the start of the next word
    } else {
      ++cursor;
      if (c == ']') state = kInWord;
    }
  }
  // The lookup starts from the word's beginning, but the cursor is already past the whole word:
  // "Sinus(x)" gives SIN with the cursor on "(", not on "us".
  return FindKeyword(wordStart);
}

// Expects a bare type code, without the kAnyDeclaration part that keyword codes carry. An unknown
// type shows a message and gives 0, so 0 means failure and not an empty value.
size_t GetDefVarSize(int32_t typeCode) {
  switch (typeCode) {
    case 0: case kString: return kStringSize;
    case kFloat: case kRgb: case kHbs: return 4;
    case kDevcon: return kImageRecordSize;
    default:
      CurrentPlatform().ShowMessage("GetDefVarSize:\nVariable type unknown");
      return 0;
  }
}

}  // namespace ombrix
