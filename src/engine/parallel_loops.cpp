#include "engine/parallel_loops.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "engine/drain_countdown.h"
#include "engine/image_values.h"
#include "engine/instructions.h"
#include "engine/operator_math.h"
#include "engine/pass_independence.h"
#include "engine/thread_count.h"
#include "engine/threaded_run.h"
#include "engine/values.h"
#include "engine/worker_pool.h"

namespace ombrix {

namespace {

// Fewer passes than this to share run on one thread.
constexpr size_t kMinParallelPasses = 4;
// Loop variables stay whole numbers that single precision holds exactly, so
// that every pass has a line or column of its own.
constexpr float kExactLimit = 16777216.0f;
constexpr size_t kMaxPasses = 1 << 24;
// A batch gives every lane about this many instructions (some milliseconds)
// between the run's drains, in chunks of an eighth of a lane's share so
// that a lane the system holds back delays the others little.
constexpr double kBatchInstructions = 1 << 23;
constexpr size_t kChunksPerLane = 8;
// A lane that keeps the others waiting this long has its pass run again on
// the run's own thread, where drains and stops reach it.
constexpr auto kPatience = std::chrono::milliseconds(1000);

struct Loop {
  IndependentLoop found;
  std::map<const NamedNode*, size_t> slotOf;  // own node -> its copies' index
  std::vector<std::pair<int32_t, size_t>> renamed;  // region entries naming own nodes
  size_t variableSlot = 0;
  int32_t skip = 0;  // arrivals at the NEXT left to its own step
  double instructionsPerPass = 0;
  std::vector<float> values;  // of the passes to come
};

// A lane's copy of the run state, and of one loop's own nodes.
struct Lane {
  std::vector<Instruction> table = std::vector<Instruction>(kInstructionCapacity);
  std::vector<void*> code = std::vector<void*>(kInstructionCapacity);
  std::vector<StackWord> stack = std::vector<StackWord>(kOperandStackSize);
  std::vector<int32_t> returns = std::vector<int32_t>(kReturnStackSize);
  uint64_t run = 0;         // the run its table and code are of
  const Loop* mapped = nullptr;
  uint64_t refreshed = 0;   // the batch series its copies were taken for
  std::vector<NamedNode> nodes;
  std::vector<std::vector<uint8_t>> payloads;
};

struct RunLoops {
  void* const* passLabels = nullptr;
  const StepId* steps = nullptr;
  std::vector<Loop> loops;
  uint64_t run = 0;
  uint64_t series = 0;
  unsigned threads = 1;
};

RunLoops current;
std::vector<std::unique_ptr<Lane>> lanes;

bool IsMember(const NamedNode* node) { return node->aux != nullptr && !node->ownsPayload; }

size_t PayloadBytes(const NamedNode* node) { return std::max<size_t>(node->size, 4); }

// One batch of passes, shared by the lanes.
struct Batch {
  Loop* loop;
  size_t end;
  size_t chunk;
  uint64_t series;
  int32_t stackOffset;
  StackWord below;  // the word under the stack's values: a pending call's return index
  std::atomic<size_t> nextPass;
  std::atomic<size_t> firstStopped;  // the first pass a lane did not finish
  std::atomic<uint64_t> executed{0};
  std::atomic<bool> cancel{false};
  std::atomic<unsigned> lastLane{0};  // the lane that ran the batch's last pass
};

// Makes the lane's table, code and copies those of the loop, with the
// copies' values as the variables hold them now.
void Prepare(Lane& lane, const Loop& loop, uint64_t series) {
  if (lane.run != current.run) {
    std::copy(InstructionTable, InstructionTable + kInstructionCapacity, lane.table.begin());
    for (int32_t i = 0; i < kInstructionCapacity; ++i) lane.code[i] = current.passLabels[current.steps[i]];
    lane.run = current.run;
    lane.mapped = nullptr;
  }
  const std::vector<NamedNode*>& own = loop.found.ownNodes;
  if (lane.mapped != &loop) {
    if (lane.mapped) {
      const int32_t old = lane.mapped->found.next;
      lane.code[old] = current.passLabels[current.steps[old]];
    }
    lane.code[loop.found.next] = current.passLabels[kPassEndStep];
    lane.nodes.assign(own.size(), NamedNode{});
    lane.payloads.assign(own.size(), {});
    for (size_t k = 0; k < own.size(); ++k) {
      lane.nodes[k] = *own[k];
      lane.nodes[k].next = nullptr;
      lane.nodes[k].elements = nullptr;
      lane.nodes[k].elementCount = 0;
      if (!IsMember(own[k]) && own[k]->payload) {
        lane.payloads[k].assign(PayloadBytes(own[k]), 0);
        lane.nodes[k].payload = lane.payloads[k].data();
      }
    }
    for (size_t k = 0; k < own.size(); ++k) {
      if (!IsMember(own[k])) continue;
      const size_t parent = loop.slotOf.at(own[k]->aux);
      lane.nodes[k].aux = &lane.nodes[parent];
      lane.nodes[k].payload = lane.nodes[parent].payload + (own[k]->payload - own[k]->aux->payload);
    }
    for (int32_t i : loop.found.region) lane.table[i] = InstructionTable[i];
    for (const auto& [index, slot] : loop.renamed) lane.table[index].operand.node = &lane.nodes[slot];
    lane.mapped = &loop;
    lane.refreshed = 0;
  }
  if (lane.refreshed != series) {
    for (size_t k = 0; k < own.size(); ++k) {
      if (IsMember(own[k])) continue;
      lane.nodes[k].key = own[k]->key;
      if (own[k]->payload) std::memcpy(lane.nodes[k].payload, own[k]->payload, PayloadBytes(own[k]));
    }
    lane.refreshed = series;
  }
}

// The lane's values become the variables': those of the last pass run.
void CopyBack(const Lane& lane, const Loop& loop) {
  const std::vector<NamedNode*>& own = loop.found.ownNodes;
  for (size_t k = 0; k < own.size(); ++k) {
    if (IsMember(own[k]) || k == loop.variableSlot) continue;
    own[k]->key = lane.nodes[k].key;
    if (own[k]->payload) std::memcpy(own[k]->payload, lane.nodes[k].payload, PayloadBytes(own[k]));
  }
}

// The thread's run state while a lane runs passes on it.
struct RunStateOfThread {
  Instruction* table = RunningTable;
  StackWord* base = StackBase;
  StackWord* pointer = StackPointer;
  int32_t* returns = ReturnStackBase;
  size_t depth = ReturnDepth;
  NamedList errors = ErrorList;
  int32_t position = CurrentPosition;

  void Restore() const {
    RunningTable = table;
    StackBase = base;
    StackPointer = pointer;
    ReturnStackBase = returns;
    ReturnDepth = depth;
    ErrorList = errors;
    CurrentPosition = position;
  }
};

void RunPasses(unsigned laneIndex, Batch& batch) {
  Lane& lane = *lanes[laneIndex];
  Loop& loop = *batch.loop;
  const RunStateOfThread saved;
  Prepare(lane, loop, batch.series);
  RunningTable = lane.table.data();
  StackBase = lane.stack.data();
  ReturnStackBase = lane.returns.data();
  NamedNode* const variable = &lane.nodes[loop.variableSlot];
  uint64_t executed = 0;
  auto stopAt = [&](size_t pass) {
    size_t first = batch.firstStopped.load(std::memory_order_relaxed);
    while (pass < first && !batch.firstStopped.compare_exchange_weak(first, pass, std::memory_order_relaxed)) {
    }
    batch.cancel.store(true, std::memory_order_relaxed);
  };
  for (;;) {
    const size_t start = batch.nextPass.fetch_add(batch.chunk, std::memory_order_relaxed);
    if (start >= batch.end) break;
    if (batch.cancel.load(std::memory_order_relaxed)) {
      stopAt(start);
      break;
    }
    const size_t end = std::min(start + batch.chunk, batch.end);
    bool stopped = false;
    for (size_t pass = start; pass < end && !stopped; ++pass) {
      StoreFloat(variable, loop.values[pass]);
      ErrorList = nullptr;
      ReturnDepth = 0;
      StackWord* sp = lane.stack.data() + batch.stackOffset;
      if (batch.stackOffset) sp[-1] = batch.below;
      StepLane step{lane.code.data(), loop.found.bodyStart, sp, kCountdown, &batch.cancel, 0, StepLane::kReported};
      RunLane(step);
      executed += step.executed;
      if (step.outcome != StepLane::kPassEnded || batch.cancel.load(std::memory_order_relaxed)) {
        ClearList(ErrorList);
        stopAt(step.outcome == StepLane::kPassEnded ? pass + 1 : pass);
        stopped = true;
      }
    }
    if (stopped) break;
    if (end == batch.end) batch.lastLane.store(laneIndex, std::memory_order_relaxed);
  }
  batch.executed.fetch_add(executed, std::memory_order_relaxed);
  saved.Restore();
}

Loop* LoopAt(int32_t next) {
  for (Loop& loop : current.loops)
    if (loop.found.next == next) return &loop;
  return nullptr;
}

// The values the loop variable takes in the passes to come, as the NEXT
// computes them; false when they cannot be told apart as lines or columns
// (`values` then holds as many as were counted).
bool CountPasses(Loop& loop, bool& known) {
  const int32_t next = loop.found.next;
  const NamedNode* step = InstructionTable[next].operand.node;
  const NamedNode* limit = InstructionTable[next + 3].operand.node;
  NamedNode* variable = loop.found.variable;
  loop.values.clear();
  known = ReadsQuickly(step) && ReadsQuickly(limit) && variable->key == kFloat;
  if (!known) return false;
  const double by = ReadQuickly(step), to = ReadQuickly(limit);
  float value = ReadQuickly(variable);
  bool apart = value == std::trunc(value) && std::fabs(value) < kExactLimit;
  for (;;) {
    double sum, again;
    ComputeAdd(by, value, sum);
    const float following = Single(sum);
    ComputeLessEqual(following, to, again);
    if (again == 0) return apart;
    apart = apart && following > value && following == std::trunc(following) && std::fabs(following) < kExactLimit;
    loop.values.push_back(following);
    value = following;
    if (loop.values.size() >= kMaxPasses) return false;
  }
}

bool PrepareImages(const Loop& loop, size_t passes) {
  const IndependentLoop& found = loop.found;
  const auto [low, high] = std::minmax_element(loop.values.begin(), loop.values.begin() + passes);
  if (*low < 0) return false;
  return ImageValues().prepareParallelWrites(found.writtenImages.data(), found.writtenImages.size(),
                                             found.readImages.data(), found.readImages.size(),
                                             static_cast<uint32_t>(*low), static_cast<uint32_t>(*high),
                                             found.variableIsColumn, found.variableIsLine);
}

}  // namespace

void StartParallelLoops(void* const* labels, void* const* passLabels, const StepId* steps, void** code) {
  current.passLabels = passLabels;
  current.steps = steps;
  current.loops.clear();
  ++current.run;
  current.threads = ThreadCount();
  if (current.threads < 2) return;
  for (IndependentLoop& found : FindIndependentLoops(InstructionTable, CompilePosition)) {
    Loop loop;
    loop.found = std::move(found);
    for (size_t k = 0; k < loop.found.ownNodes.size(); ++k) loop.slotOf[loop.found.ownNodes[k]] = k;
    loop.variableSlot = loop.slotOf.at(loop.found.variable);
    for (int32_t i : loop.found.region) {
      Opcode opcode;
      if (!FindOpcode(InstructionTable[i].handler, opcode) || InfoOf(opcode).operand != OperandKind::kNode) continue;
      const auto it = loop.slotOf.find(InstructionTable[i].operand.node);
      if (it != loop.slotOf.end()) loop.renamed.emplace_back(i, it->second);
    }
    current.loops.push_back(std::move(loop));
  }
  for (const Loop& loop : current.loops) code[loop.found.next] = labels[kParallelNextStep];
}

void EndParallelLoops() {
  current.loops.clear();
  for (const std::unique_ptr<Lane>& lane : lanes) {
    lane->mapped = nullptr;
    lane->run = 0;
  }
}

NextArrival ArriveAtNext(Platform& platform, unsigned& countdown) {
  const int32_t next = CurrentPosition;
  Loop* const loop = LoopAt(next);
  if (!loop) return NextArrival::kOwnStep;
  if (loop->skip > 0) {
    --loop->skip;
    return NextArrival::kOwnStep;
  }
  bool known;
  const bool apart = CountPasses(*loop, known);
  const size_t passes = loop->values.size();
  // The last pass runs on the run's own thread after the others.
  const size_t shared = passes ? passes - 1 : 0;
  loop->skip = known ? static_cast<int32_t>(passes) : 0;
  const unsigned wanted = current.threads;
  if (!apart || shared < kMinParallelPasses || wanted < 2 || StackPointer != ValuesBase() || ReturnDepth != 0 ||
      !PrepareImages(*loop, shared))
    return NextArrival::kOwnStep;
  while (lanes.size() < wanted) lanes.push_back(std::make_unique<Lane>());

  NamedNode* const variable = loop->found.variable;
  const int32_t bodyStart = loop->found.bodyStart;
  const auto stackOffset = static_cast<int32_t>(StackPointer - StackBase);
  const StackWord below = stackOffset ? StackPointer[-1] : 0;
  const uint64_t series = ++current.series;
  size_t done = 0;
  while (done < shared) {
    const double perPass = std::max(loop->instructionsPerPass, 1.0);
    const size_t want = loop->instructionsPerPass > 0
                            ? static_cast<size_t>(kBatchInstructions * wanted / perPass)
                            : static_cast<size_t>(wanted) * kChunksPerLane;
    const size_t size = std::min(shared - done, std::max<size_t>(want, wanted));
    Batch batch;
    batch.loop = loop;
    batch.end = done + size;
    batch.chunk = std::max<size_t>(1, size / (static_cast<size_t>(wanted) * kChunksPerLane));
    batch.series = series;
    batch.stackOffset = stackOffset;
    batch.below = below;
    batch.nextPass.store(done, std::memory_order_relaxed);
    batch.firstStopped.store(batch.end, std::memory_order_relaxed);
    const auto since = std::chrono::steady_clock::now();
    RunOnLanes(
        wanted, [&](unsigned lane) { RunPasses(lane, batch); },
        [&] {
          if (std::chrono::steady_clock::now() - since >= kPatience) batch.cancel.store(true, std::memory_order_relaxed);
        });
    const size_t stopped = batch.firstStopped.load(std::memory_order_relaxed);
    const uint64_t executed = batch.executed.load(std::memory_order_relaxed);
    loop->instructionsPerPass = static_cast<double>(executed) / static_cast<double>(size);
    if (stopped < batch.end) {
      // That pass and every later one run here, as on one thread.
      StoreFloat(variable, loop->values[stopped]);
      loop->skip = static_cast<int32_t>(passes - stopped);
      CurrentPosition = bodyStart;
      return NextArrival::kBodyStart;
    }
    CopyBack(*lanes[batch.lastLane.load(std::memory_order_relaxed)], *loop);
    done = batch.end;
    StoreFloat(variable, loop->values[done]);
    if (executed < countdown) {
      countdown -= static_cast<unsigned>(executed);
      continue;
    }
    countdown = kCountdown;
    CurrentPosition = bodyStart;
    platform.DrainEvents();
    if (ErrorList) {
      loop->skip = static_cast<int32_t>(passes - done);
      return NextArrival::kStopped;
    }
  }
  // The last pass, on this thread.
  loop->skip = 1;
  CurrentPosition = bodyStart;
  return NextArrival::kBodyStart;
}

}  // namespace ombrix
