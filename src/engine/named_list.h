// The newest-first singly linked lists that carry variables, errors and the
// compiler's notes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ombrix {

struct NamedNode {
  uint8_t* payload;  // value storage, zero-filled; an alias points into its variable's
  NamedNode* aux;    // the ForList's notes keep their holder here, a member alias its variable
  int32_t key;       // type code, instruction index or 0, by list
  uint32_t elementCount;  // entries of `elements`
  char* name;        // at most 255 characters, owned
  NamedNode* next;   // the next older node
  uint32_t size;     // payload bytes the value may use
  bool ownsPayload;  // false for member aliases, which share their variable's block
  bool textCut;      // a STRING whose text was longer than its block and was cut
  // The node and the nodes after it that share its name, in list order, when
  // IndexElements made them an array's elements; owned.
  NamedNode** elements;
};

using NamedList = NamedNode*;

// The calling thread's: a pass run on another thread reports on a list of its own.
extern __thread NamedList ErrorList;
extern NamedList VariableList;
extern NamedList ForList;
extern NamedList BlockList;
extern NamedList FunctionList;
extern NamedList CallList;

constexpr size_t kMaxNameLength = 255;

// Adds a node in front of `list` with a zero-filled payload of `size` bytes
// (copied from `source` when given); `pattern` (printf-style, may be null) names
// it. Shows "Memoria insufficiente" and returns null when memory runs out.
NamedNode* AddNode(NamedList& list, int32_t key, const void* source, size_t size,
                   const char* pattern, ...) __attribute__((format(printf, 5, 6)));

// First node from the head matching key and formatted name (see the .cpp).
NamedNode* FindNode(NamedList list, int32_t key, const char* pattern, ...)
    __attribute__((format(printf, 3, 4)));

NamedNode* NodeAt(NamedList list, size_t index);

// Unlinks and frees the first match (its payload stays with the caller).
bool RemoveNode(NamedList& list, int32_t key, const char* pattern, ...)
    __attribute__((format(printf, 3, 4)));

// Unlinks and frees the head node, if any.
void RemoveHead(NamedList& list);

void ClearList(NamedList& list);

// Whether both nodes exist and have the same name.
bool SameName(const NamedNode* a, const NamedNode* b);

// Lets ElementAt find every node of the run from `first` that shares its name
// at once. Nothing after `first` may be unlinked while it is indexed (nodes
// only ever come in at the head); without memory the node stays unindexed,
// and ElementAt walks.
void IndexElements(NamedNode* first);

// The node `index` steps after `first` (NodeAt) when it has first's name, as
// an array's element is found; null otherwise.
NamedNode* ElementWalked(NamedNode* first, uint32_t index);
inline NamedNode* ElementAt(NamedNode* first, uint32_t index) {
  return index < first->elementCount ? first->elements[index] : ElementWalked(first, index);
}

// The normal end of a run, and the stop a second Run or Ctrl+C asks for.
constexpr const char* kEndMessage = "End";
constexpr const char* kStoppedMessage = "Warning: Program stopped";
// The stops of the debug dialog and of the main window going away.
constexpr const char* kDebugStoppedMessage = "Debug: Program stopped";
constexpr const char* kClosedStoppedMessage = "Error : Running program stopped";

// The one way to report an error or a stop: a new head of ErrorList.
void ReportError(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

}  // namespace ombrix
