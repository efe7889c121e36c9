#include "engine/pass_independence.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "engine/instructions.h"
#include "engine/type_codes.h"

namespace ombrix {

namespace {

using O = Opcode;

// What a pass may run: it computes, reads variables and images, calls
// FUNCTIONs and writes pixels. Everything else (showing, asking, files,
// images made or drawn, the palette, alpha, RAND's sequence, the clock, EXIT,
// Debug) keeps its loop on one thread.
bool MayRun(Opcode op) {
  switch (op) {
    case O::kPushOperand: case O::kPushReturnIndex: case O::kAssign: case O::kSelectElement:
    case O::kAdd: case O::kSub: case O::kMul: case O::kDiv: case O::kMod: case O::kAnd: case O::kOr:
    case O::kXor: case O::kEqual: case O::kNotEqual: case O::kGreater: case O::kGreaterEqual:
    case O::kLess: case O::kLessEqual: case O::kNot:
    case O::kSin: case O::kAsin: case O::kHsin: case O::kCos: case O::kAcos: case O::kHcos: case O::kTan:
    case O::kAtan: case O::kHtan: case O::kSqr: case O::kAbs: case O::kExp: case O::kLog: case O::kBlog:
    case O::kPow: case O::kMin: case O::kMax: case O::kInt:
    case O::kJumpIfTrue: case O::kJumpIfFalse: case O::kJump: case O::kCall: case O::kReturn:
    case O::kReturnJump: case O::kDropResults:
    case O::kStr: case O::kVal: case O::kLen: case O::kMid: case O::kFind: case O::kFail:
    case O::kGetPixel: case O::kGetPixelVal: case O::kGetAlpha: case O::kGetPalette:
    case O::kSetPixel: case O::kSetPixelVal:
      return true;
    default:
      return false;
  }
}

bool WritesPixels(Opcode op) { return op == O::kSetPixel || op == O::kSetPixelVal; }

// How far below the top a pixel read finds its image.
int ImageDepthOfRead(Opcode op) {
  switch (op) {
    case O::kGetPixel: case O::kGetPixelVal: case O::kGetAlpha: return 3;
    case O::kGetPalette: return 2;
    default: return 0;
  }
}

// Writes its operand node: every instruction with a node operand but the
// push and the element selection, which only name theirs.
bool WritesOperand(Opcode op) {
  return InfoOf(op).operand == OperandKind::kNode && op != O::kPushOperand && op != O::kSelectElement;
}

// Words popped and pushed, from the instruction list's stack effect; the
// variadic built-ins are counted where they run.
void CountEffect(Opcode op, int& pops, int& pushes) {
  pops = pushes = 0;
  const std::string effect = InfoOf(op).effect;
  const size_t arrow = effect.find("->");
  if (arrow == std::string::npos) return;
  auto words = [](const std::string& text) {
    int n = 0;
    bool inWord = false;
    for (char c : text) {
      const bool blank = c == ' ';
      if (!blank && !inWord) ++n;
      inWord = !blank;
    }
    return n;
  };
  pops = words(effect.substr(0, arrow));
  pushes = words(effect.substr(arrow + 2));
}

bool IsVariadic(Opcode op) { return std::strstr(InfoOf(op).effect, "..") != nullptr; }

bool IsMember(const NamedNode* node) { return node && node->aux != nullptr; }

// The bytes of its variable's colour word a colour member reads and writes
// (Lum all three); 0 for other members.
unsigned BytesOf(const NamedNode* member) {
  switch (member->key) {
    case kMemberLum: return 7;
    case kMemberRed: case kMemberHue: return 1;
    case kMemberGreen: case kMemberBri: return 2;
    case kMemberBlue: case kMemberSat: return 4;
    default: return 0;
  }
}

bool IsImage(const NamedNode* node) {
  return node && (node->key == kDevcon || (node->aux && node->aux->key == kDevcon));
}

// A stack slot as far as the table tells: the node a push put there, a call's
// return index, or something computed (null).
struct Slot {
  const NamedNode* node;
  bool returnIndex;
};

constexpr size_t kMaxUnits = 4096;

class Analysis {
 public:
  Analysis(const Instruction* table, int32_t count) : table_(table), count_(count) {}

  bool Loop(int32_t next, IndependentLoop& loop);

 private:
  struct Function {
    bool done = false;
    bool ok = false;
    int results = 0;
    std::vector<int32_t> region;
  };

  bool OpcodeAt(int32_t i, Opcode& op) const {
    return i >= 0 && i < count_ && FindOpcode(table_[i].handler, op);
  }
  NamedNode* NodeAt(int32_t i) const { return table_[i].operand.node; }
  int32_t TargetOf(int32_t i) const { return table_[i].operand.index + 1; }

  // A FLOAT no instruction of the table writes: the count of values a
  // variadic built-in takes.
  bool IsConstant(const NamedNode* node) {
    if (!node || node->key != kFloat) return false;
    if (!tableWritesKnown_) {
      for (int32_t i = 0; i < count_; ++i) {
        Opcode op;
        if (OpcodeAt(i, op) && WritesOperand(op)) tableWrites_.insert(NodeAt(i));
      }
      tableWritesKnown_ = true;
    }
    return !tableWrites_.count(node);
  }

  // Simulates the stack through [first, last) in order: the loop body when
  // `callDepth` is 0, else a FUNCTION from its first instruction with its
  // arguments above its return index. Collects the region, the writes and the
  // images.
  bool Simulate(const std::vector<int32_t>& indices, bool body, int arguments, int* results);
  bool Reach(int32_t entry, std::vector<int32_t>& region);
  Function* Callee(int32_t entry, int arguments);
  bool Assigned(const std::vector<int32_t>& indices, int32_t exit, bool body);

  // Units of the assignment analysis: the written nodes.
  size_t UnitOf(const NamedNode* node) const {
    const auto it = units_.find(node);
    return it == units_.end() ? kMaxUnits : it->second;
  }

  const Instruction* table_;
  int32_t count_;
  int32_t bodyStart_ = 0, next_ = 0;
  NamedNode* variable_ = nullptr;
  std::map<int32_t, Function> functions_;
  std::set<int32_t> calling_;  // functions being simulated, against recursion
  std::set<int32_t> region_;
  std::set<NamedNode*> written_, readImages_, writtenImages_;
  std::set<const NamedNode*> arrays_;
  std::set<const NamedNode*> tableWrites_;
  bool tableWritesKnown_ = false;
  bool column_ = false, line_ = false;
  std::map<const NamedNode*, size_t> units_;
  std::map<int32_t, std::vector<uint64_t>> needs_;  // a FUNCTION's reads before its writes
  std::map<int32_t, std::vector<uint64_t>> gives_;  // what it writes on every way through
};

// The instructions a FUNCTION may run from `entry` up to its ReturnJumps.
bool Analysis::Reach(int32_t entry, std::vector<int32_t>& region) {
  std::set<int32_t> seen;
  std::vector<int32_t> work = {entry};
  while (!work.empty()) {
    const int32_t i = work.back();
    work.pop_back();
    if (!seen.insert(i).second) continue;
    Opcode op;
    if (!OpcodeAt(i, op) || (i >= bodyStart_ && i <= next_)) return false;
    switch (op) {
      case O::kReturnJump: break;
      case O::kJump: work.push_back(TargetOf(i)); break;
      case O::kJumpIfTrue: case O::kJumpIfFalse:
        work.push_back(TargetOf(i));
        work.push_back(i + 1);
        break;
      default: work.push_back(i + 1);
    }
  }
  region.assign(seen.begin(), seen.end());
  return true;
}

Analysis::Function* Analysis::Callee(int32_t entry, int arguments) {
  Function& function = functions_[entry];
  if (function.done) return function.ok ? &function : nullptr;
  if (!calling_.insert(entry).second) return nullptr;  // recursion
  function.ok = Reach(entry, function.region) && Simulate(function.region, false, arguments, &function.results);
  calling_.erase(entry);
  function.done = true;
  return function.ok ? &function : nullptr;
}

bool Analysis::Simulate(const std::vector<int32_t>& indices, bool body, int arguments, int* results) {
  std::set<int32_t> targets;
  for (int32_t i : indices) {
    Opcode op;
    if (!OpcodeAt(i, op)) return false;
    if (op == O::kJump || op == O::kJumpIfTrue || op == O::kJumpIfFalse) targets.insert(TargetOf(i));
  }
  // Statements start with nothing on the stack in the body, and with the
  // return index in a FUNCTION.
  const std::vector<Slot> statement = body ? std::vector<Slot>{} : std::vector<Slot>{{nullptr, true}};
  std::vector<Slot> stack = statement;
  if (!body)
    for (int k = 0; k < arguments; ++k) stack.push_back({nullptr, false});
  bool reachable = true;
  bool returned = false;  // past the Return of a RETURN
  int resultCount = -1;
  int32_t previous = -1;
  for (int32_t i : indices) {
    if (previous >= 0 && i != previous + 1) reachable = false;
    previous = i;
    if (targets.count(i)) {
      if (reachable && (stack.size() != statement.size() || returned)) return false;
      stack = statement;
      reachable = true;
      returned = false;
    }
    if (!reachable) continue;
    Opcode op;
    OpcodeAt(i, op);
    if (!MayRun(op)) return false;
    region_.insert(i);
    const InstructionInfo& info = InfoOf(op);
    NamedNode* operand = info.operand == OperandKind::kNode ? NodeAt(i) : nullptr;
    auto pop = [&](size_t n) {
      if (stack.size() < n) return false;
      for (size_t k = stack.size() - n; k < stack.size(); ++k)
        if (stack[k].returnIndex) return false;
      stack.resize(stack.size() - n);
      return true;
    };
    switch (op) {
      case O::kPushOperand: {
        Opcode before;
        const bool element = i > 0 && region_.count(i - 1) && OpcodeAt(i - 1, before) && before == O::kSelectElement;
        stack.push_back({element ? nullptr : operand, false});
        continue;
      }
      case O::kSelectElement: {
        Opcode after;
        if (!OpcodeAt(i + 1, after) || after != O::kPushOperand) return false;  // elements are only read
        arrays_.insert(operand);
        if (!pop(1)) return false;
        continue;
      }
      case O::kPushReturnIndex:
        stack.push_back({nullptr, true});
        continue;
      case O::kCall: {
        size_t mark = stack.size();
        while (mark > 0 && !stack[mark - 1].returnIndex) --mark;
        if (mark == 0) return false;
        const int callArguments = static_cast<int>(stack.size() - mark);
        Function* callee = Callee(table_[i].operand.index, callArguments);
        if (!callee) return false;
        stack.resize(mark - 1);
        for (int k = 0; k < callee->results; ++k) stack.push_back({nullptr, false});
        continue;
      }
      case O::kReturn:
        if (body || returned || stack.empty() || !stack[0].returnIndex) return false;
        stack.clear();
        returned = true;
        continue;
      case O::kReturnJump:
        if (body || !returned) return false;
        if (resultCount >= 0 && resultCount != static_cast<int>(stack.size())) return false;
        resultCount = static_cast<int>(stack.size());
        reachable = false;
        continue;
      case O::kDropResults: {
        size_t mark = stack.size();
        while (mark > 0 && !stack[mark - 1].returnIndex) --mark;
        stack.resize(mark);
        continue;
      }
      case O::kJump:
        if (stack.size() != statement.size()) return false;
        reachable = false;
        continue;
      default: break;
    }
    if (WritesPixels(op) || ImageDepthOfRead(op)) {
      if (!body) return false;
      const size_t depth = WritesPixels(op) ? 4 : static_cast<size_t>(ImageDepthOfRead(op));
      if (stack.size() < depth) return false;
      NamedNode* image = const_cast<NamedNode*>(stack[stack.size() - depth].node);
      if (!image || image->key != kDevcon) return false;
      if (WritesPixels(op)) {
        const NamedNode* x = stack[stack.size() - 3].node;
        const NamedNode* y = stack[stack.size() - 2].node;
        if (x != variable_ && y != variable_) return false;
        column_ = column_ || x == variable_;
        line_ = line_ || x != variable_;
        writtenImages_.insert(image);
      } else {
        readImages_.insert(image);
      }
    }
    int pops, pushes;
    CountEffect(op, pops, pushes);
    if (IsVariadic(op)) {
      if (stack.empty() || !IsConstant(stack.back().node)) return false;
      float count;
      std::memcpy(&count, stack.back().node->payload, sizeof count);
      if (!(count >= 0 && count < 1000)) return false;
      pops = static_cast<int>(count) + 1;
    }
    if (!pop(static_cast<size_t>(pops))) return false;
    if (op == O::kAssign || WritesOperand(op)) {
      if (IsImage(operand) || (IsMember(operand) && !BytesOf(operand))) return false;
      written_.insert(operand);
    }
    for (int k = 0; k < pushes; ++k) stack.push_back({nullptr, false});
    if ((op == O::kJumpIfTrue || op == O::kJumpIfFalse) && stack.size() != statement.size()) return false;
  }
  if (body) {
    // The pass ends at the NEXT with nothing left on the stack.
    if (reachable && !stack.empty()) return false;
  } else {
    if (resultCount < 0) return false;
    *results = resultCount;
  }
  return true;
}

using Bits = std::vector<uint64_t>;

bool Test(const Bits& bits, size_t unit) { return bits[unit / 64] >> (unit % 64) & 1; }
void Set(Bits& bits, size_t unit) { bits[unit / 64] |= uint64_t{1} << (unit % 64); }

// Whether every written node a pass reads is written before in that pass, on
// every way there: a forward analysis of what is surely written, over the
// body (exit at the NEXT) or a FUNCTION (exit at its ReturnJumps, whose
// summary is kept for its calls).
bool Analysis::Assigned(const std::vector<int32_t>& indices, int32_t entry, bool body) {
  const size_t words = (units_.size() + 63) / 64;
  const Bits none(words, 0), all(words, ~uint64_t{0});
  std::map<int32_t, Bits> in;
  for (int32_t i : indices) in[i] = all;
  in[entry] = none;
  Bits needs(none), gives(all);
  bool returns = false;
  // The units a write of `node` makes sure of: the node, the members of a
  // variable, the members within a member (Lum holds red, green and blue).
  auto write = [&](Bits& bits, const NamedNode* node) {
    const size_t unit = UnitOf(node);
    if (unit == kMaxUnits) return;
    Set(bits, unit);
    for (const auto& [other, index] : units_) {
      if (other->aux == node) Set(bits, index);
      if (IsMember(node) && other->aux == node->aux && (BytesOf(other) & ~BytesOf(node)) == 0) Set(bits, index);
    }
  };
  // A variable only some of whose members a pass writes keeps its other
  // bytes through the loop: it reads as written once the bytes it reads that
  // some pass writes are written in this one.
  auto readable = [&](const Bits& bits, const NamedNode* node) {
    const size_t unit = UnitOf(node);
    if (unit == kMaxUnits || Test(bits, unit)) return true;
    const NamedNode* variable = IsMember(node) ? node->aux : node;
    if (IsMember(node) && Test(bits, UnitOf(variable))) return true;
    if (written_.count(const_cast<NamedNode*>(variable))) return false;
    const unsigned bytes = IsMember(node) ? BytesOf(node) : 7;
    unsigned changed = 0, sure = 0;
    for (const NamedNode* member : written_)
      if (member->aux == variable) changed |= BytesOf(member);
    for (const auto& [member, index] : units_)
      if (member->aux == variable && Test(bits, index)) sure |= BytesOf(member);
    return (bytes & changed & ~sure) == 0;
  };
  std::vector<int32_t> work(indices.rbegin(), indices.rend());
  std::set<int32_t> queued(indices.begin(), indices.end());
  auto flow = [&](int32_t to, const Bits& bits) {
    auto it = in.find(to);
    if (it == in.end()) return;
    bool changed = false;
    for (size_t w = 0; w < words; ++w) {
      const uint64_t meet = it->second[w] & bits[w];
      changed = changed || meet != it->second[w];
      it->second[w] = meet;
    }
    if (changed && queued.insert(to).second) work.push_back(to);
  };
  while (!work.empty()) {
    const int32_t i = work.back();
    work.pop_back();
    queued.erase(i);
    Bits bits = in[i];
    Opcode op;
    OpcodeAt(i, op);
    if (op == O::kAssign || WritesOperand(op)) write(bits, NodeAt(i));
    switch (op) {
      case O::kJump: flow(TargetOf(i), bits); break;
      case O::kJumpIfTrue: case O::kJumpIfFalse:
        flow(TargetOf(i), bits);
        flow(i + 1, bits);
        break;
      case O::kReturnJump: break;
      case O::kCall: {
        const Bits& given = gives_[table_[i].operand.index];
        for (size_t w = 0; w < words; ++w) bits[w] |= given[w];
        flow(i + 1, bits);
        break;
      }
      default:
        if (!(body && i + 1 == next_)) flow(i + 1, bits);
    }
  }
  for (int32_t i : indices) {
    const Bits& bits = in[i];
    Opcode op;
    OpcodeAt(i, op);
    Opcode before;
    const bool element = op == O::kPushOperand && i > 0 && OpcodeAt(i - 1, before) && before == O::kSelectElement;
    if (op == O::kPushOperand && !element && !readable(bits, NodeAt(i))) {
      if (body) return false;
      Set(needs, UnitOf(NodeAt(i)));
    }
    if (op == O::kCall) {
      const Bits& needed = needs_[table_[i].operand.index];
      for (size_t w = 0; w < words; ++w) {
        const uint64_t missing = needed[w] & ~bits[w];
        if (missing && body) return false;
        needs[w] |= missing;
      }
    }
    if (op == O::kReturnJump) {
      returns = true;
      for (size_t w = 0; w < words; ++w) gives[w] &= bits[w];
    }
  }
  if (!body) {
    needs_[entry] = needs;
    gives_[entry] = returns ? gives : none;
  }
  return true;
}

bool Analysis::Loop(int32_t next, IndependentLoop& loop) {
  Opcode ops[6];
  for (int k = 0; k < 6; ++k)
    if (!OpcodeAt(next + k, ops[k])) return false;
  const Opcode pattern[6] = {O::kPushOperand, O::kPushOperand, O::kAdd, O::kPushOperand, O::kLessEqual,
                             O::kJumpIfTrue};
  if (!std::equal(ops, ops + 6, pattern)) return false;
  variable_ = NodeAt(next + 1);
  bodyStart_ = TargetOf(next + 5);
  next_ = next;
  if (NodeAt(next + 2) != variable_ || variable_->key != kFloat || IsMember(variable_) || bodyStart_ <= 0 ||
      bodyStart_ >= next)
    return false;
  std::vector<int32_t> body;
  for (int32_t i = bodyStart_; i < next; ++i) body.push_back(i);
  // Every jump of the body stays in it; FUNCTIONs are followed by their calls.
  for (int32_t i : body) {
    Opcode op;
    if (!OpcodeAt(i, op)) return false;
    if ((op == O::kJump || op == O::kJumpIfTrue || op == O::kJumpIfFalse) &&
        (TargetOf(i) < bodyStart_ || TargetOf(i) > next))
      return false;
  }
  if (!Simulate(body, true, 0, nullptr)) return false;
  const NamedNode* step = NodeAt(next);
  const NamedNode* limit = NodeAt(next + 3);
  if (written_.count(variable_) || written_.count(const_cast<NamedNode*>(step)) ||
      written_.count(const_cast<NamedNode*>(limit)))
    return false;
  for (NamedNode* image : writtenImages_)
    if (readImages_.count(image)) return false;
  // Elements share their array's name: none of them may be written.
  for (const NamedNode* array : arrays_)
    for (const NamedNode* node : written_)
      if (array->name && node->name && std::strcmp(array->name, node->name) == 0) return false;

  // The nodes of a pass: what it writes, the variables of written members and
  // the members of written variables.
  std::set<NamedNode*> own(written_.begin(), written_.end());
  for (NamedNode* node : written_)
    if (IsMember(node)) own.insert(node->aux);
  std::set<NamedNode*> named;
  for (int32_t i : region_) {
    Opcode op;
    OpcodeAt(i, op);
    if (InfoOf(op).operand == OperandKind::kNode && NodeAt(i)) named.insert(NodeAt(i));
  }
  for (NamedNode* node : named)
    if (IsMember(node) && own.count(node->aux)) own.insert(node);
  if (own.size() >= kMaxUnits) return false;
  for (NamedNode* node : own) units_.emplace(node, units_.size());

  // FUNCTIONs first, callees before their callers (the order they finished
  // simulating in is not kept, so repeat until all are summarised).
  std::set<int32_t> summarised;
  while (summarised.size() < functions_.size()) {
    bool progress = false;
    for (auto& [entry, function] : functions_) {
      if (summarised.count(entry)) continue;
      bool ready = true;
      for (int32_t i : function.region) {
        Opcode op;
        OpcodeAt(i, op);
        if (op == O::kCall && !summarised.count(table_[i].operand.index)) ready = false;
      }
      if (!ready) continue;
      if (!Assigned(function.region, entry, false)) return false;
      summarised.insert(entry);
      progress = true;
    }
    if (!progress) return false;
  }
  if (!Assigned(body, bodyStart_, true)) return false;

  own.insert(variable_);
  loop.bodyStart = bodyStart_;
  loop.next = next;
  loop.variable = variable_;
  loop.ownNodes.assign(own.begin(), own.end());
  loop.writtenImages.assign(writtenImages_.begin(), writtenImages_.end());
  loop.readImages.assign(readImages_.begin(), readImages_.end());
  loop.variableIsColumn = column_;
  loop.variableIsLine = line_;
  loop.region.assign(region_.begin(), region_.end());
  return true;
}

}  // namespace

std::vector<IndependentLoop> FindIndependentLoops(const Instruction* table, int32_t count) {
  std::vector<IndependentLoop> loops;
  for (int32_t next = 0; next + 6 <= count; ++next) {
    IndependentLoop loop;
    if (Analysis(table, count).Loop(next, loop)) loops.push_back(std::move(loop));
  }
  return loops;
}

}  // namespace ombrix
