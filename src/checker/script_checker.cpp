/*
 * Turns a script's text into its list of warnings. CheckScript splits the text into lines and
 * walks them once; the walk gives the warnings a line shows by itself and the facts about names,
 * calls and text lengths. Four passes over those facts then add what needs the whole script, after
 * which silenced warnings are dropped and the rest sorted by place. The passes that follow calls
 * share one rule, that a call reaches the last FUNCTION of its name. The text length pass is the
 * one that changes the facts.
 */
#include "checker/script_checker.h"

#include <algorithm>
#include <climits>
#include <map>
#include <set>
#include <tuple>

#include "checker/script_walk.h"
#include "compiler/keywords.h"
#include "compiler/statements.h"
#include "engine/type_codes.h"

namespace ombrix {

namespace {

// The FUNCTION each call reaches: the last one of its name, as calls are linked.
std::map<std::string, size_t> CalledDefinitions(const ScriptFacts& facts) {
  std::map<std::string, size_t> definitions;
  // A later index overwrites an earlier one: with a name defined at 0 and again at 2, the map
  // gives 2.
  for (size_t i = 0; i < facts.functions.size(); ++i) definitions[facts.functions[i].name] = i;
  return definitions;
}

// Goes by index and not by name, so a FUNCTION whose name is defined again further down is told
// even when the name is called. A call from inside the FUNCTION itself counts as a call.
void WarnNeverCalled(const ScriptFacts& facts, std::vector<Warning>& warnings) {
  const auto definitions = CalledDefinitions(facts);
  std::set<size_t> called;
  for (const CallUse& call : facts.calls) {
    const auto it = definitions.find(call.use.name);
    if (it != definitions.end()) called.insert(it->second);
  }
  for (size_t i = 0; i < facts.functions.size(); ++i) {
    const FunctionDefinition& function = facts.functions[i];
    if (!called.count(i) && !function.name.empty())  // a FUNCTION without a name is told by the compiler
      warnings.push_back({function.line, function.column, WarningId::kNeverCalled,
                          WarningText(WarningId::kNeverCalled, {function.name})});
  }
}

// Texts passed to a FUNCTION are what its STRING parameters hold.
void PassArguments(ScriptFacts& facts) {
  const auto definitions = CalledDefinitions(facts);
  for (const CallUse& call : facts.calls) {
    const auto it = definitions.find(call.use.name);
    if (it == definitions.end()) continue;
    const auto& parameters = facts.functions[it->second].parameters;
    // The pairs stop at the shorter list, so extra arguments and parameters without an argument
    // add no length.
    for (size_t i = 0; i < parameters.size() && i < call.arguments.size(); ++i)
      if (facts.types[parameters[i]] == kString) facts.lengths.AssignVariable(parameters[i], call.arguments[i]);
  }
}

void WarnLongTexts(ScriptFacts& facts, std::vector<Warning>& warnings) {
  // The arguments must be in before Settle, which works out the lengths that Longest looks up.
  PassArguments(facts);
  facts.lengths.Settle();
  for (const JoinedText& joined : facts.joinedTexts)
    if (facts.lengths.Longest(joined.length) > static_cast<int>(kMaxStringLength))
      warnings.push_back({joined.line, joined.column, WarningId::kLongText, WarningText(WarningId::kLongText, {})});
}

// When a use happens, as far as the text tells: a line of the main part at
// its place, a line of a FUNCTION at the first call that reaches it (and in
// the order of the FUNCTION's lines), or at its place when nothing calls it.
class RunOrder {
 public:
  explicit RunOrder(const ScriptFacts& facts) : facts_(facts), firstCall_(facts.functions.size(), UINT_MAX) {
    const auto definitions = CalledDefinitions(facts);
    for (bool earlier = true; earlier;) {
      earlier = false;
      for (const CallUse& call : facts.calls) {
        const auto it = definitions.find(call.use.name);
        if (it == definitions.end()) continue;
        const unsigned at = call.use.function < 0 ? call.use.line : firstCall_[call.use.function];
        if (at < firstCall_[it->second]) {
          firstCall_[it->second] = at;
          earlier = true;
        }
      }
    }
  }

  std::pair<unsigned, unsigned> Of(const NameUse& use) const {
    if (use.function < 0) return {use.line, 0};
    const unsigned call = firstCall_[use.function];
    return {call == UINT_MAX ? facts_.functions[use.function].line : call, use.line};
  }

 private:
  const ScriptFacts& facts_;
  std::vector<unsigned> firstCall_;
};

void WarnReadBeforeAssigned(const ScriptFacts& facts, std::vector<Warning>& warnings) {
  const RunOrder order(facts);
  std::map<std::string, std::pair<unsigned, unsigned>> firstAssigned;
  for (const auto* uses : {&facts.assignments, &facts.parameterAssignments})
    for (const NameUse& use : *uses) {
      const auto at = order.Of(use);
      const auto it = firstAssigned.find(use.name);
      if (it == firstAssigned.end() || at < it->second) firstAssigned[use.name] = at;
    }
  std::set<std::string> told;
  for (const NameUse& read : facts.reads) {
    if (facts.givenFromOutside.count(read.name) || told.count(read.name)) continue;
    const auto it = firstAssigned.find(read.name);
    // The assignment must come strictly earlier, so a first line such as x = x + 1 is told.
    if (it != firstAssigned.end() && it->second < order.Of(read)) continue;
    told.insert(read.name);
    warnings.push_back({read.line, read.column, WarningId::kReadBeforeAssigned,
                        WarningText(WarningId::kReadBeforeAssigned, {read.name})});
  }
}

void WarnNeverRead(const ScriptFacts& facts, std::vector<Warning>& warnings) {
  std::set<std::string> read, told;
  for (const NameUse& use : facts.reads) read.insert(use.name);
  // Parameters are not in this list, so an unread one is not told. A variable is told once, at its
  // first assignment in the walk's order.
  for (const NameUse& use : facts.assignments) {
    if (read.count(use.name) || facts.givenFromOutside.count(use.name) || !told.insert(use.name).second) continue;
    warnings.push_back({use.line, use.column, WarningId::kNeverRead, WarningText(WarningId::kNeverRead, {use.name})});
  }
}

bool Silenced(const Warning& warning, const std::vector<SourceLine>& lines) {
  if (warning.line == 0 || warning.line > lines.size()) return false;
  const auto& ignored = lines[warning.line - 1].ignored;
  return std::find(ignored.begin(), ignored.end(), KindOf(warning.id).name) != ignored.end();
}

}  // namespace

std::vector<Warning> CheckScript(const std::string& text) {
  std::string namesText = text;
  const ScriptNamesInEffect names(ScriptNamesOf(namesText.data()));
  const std::vector<SourceLine> lines = SplitSourceLines(text);
  ScriptFacts facts = WalkScript(lines);
  std::vector<Warning> found = std::move(facts.warnings);
  WarnNeverCalled(facts, found);
  WarnLongTexts(facts, found);
  WarnReadBeforeAssigned(facts, found);
  WarnNeverRead(facts, found);

  std::vector<Warning> warnings;
  for (Warning& warning : found)
    if (!Silenced(warning, lines)) warnings.push_back(std::move(warning));
  // Stable, so warnings at one place keep the order in which they were found.
  std::stable_sort(warnings.begin(), warnings.end(), [](const Warning& a, const Warning& b) {
    return std::tie(a.line, a.column) < std::tie(b.line, b.column);
  });
  return warnings;
}

std::string FormatWarning(const std::string& script, const Warning& warning) {
  return script + ":" + std::to_string(warning.line) + ":" + std::to_string(warning.column) +
         ": warning: " + warning.text + " [" + KindOf(warning.id).name + "]";
}

}  // namespace ombrix
