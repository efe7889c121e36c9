/*
 * Keeps singly linked lists of heap nodes, each with a key, an optional name and an optional
 * payload. New nodes go in at the head and searches start there, so the newest match hides older
 * ones. Names are formatted into the same bounded buffer for adding, finding and removing, so an
 * overlong name is cut alike each time and still matches. Neighbouring nodes of one name serve as
 * the elements of an array: IndexElements makes a pointer table over such a run, and ElementWalked
 * continues beyond it. The lists take no locks.
 */
#include "engine/named_list.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

namespace ombrix {

// One list per thread, null at its start, so threads can report without a lock. Another thread
// does not see these entries under this name; they have to be handed over or cleared by the thread
// that made them.
__thread NamedList ErrorList = nullptr;
NamedList VariableList = nullptr;
NamedList ForList = nullptr;
NamedList BlockList = nullptr;
NamedList FunctionList = nullptr;
NamedList CallList = nullptr;

namespace {

// Every payload has room for at least one 32-bit value, because conditions read
// the first four bytes of whatever node they meet.
constexpr size_t kMinPayload = 4;

void FormatName(char (&out)[kMaxNameLength + 1], const char* pattern, va_list args) {
  // out is a reference to the array, so sizeof gives the full buffer and not a pointer's size.
  // Longer text is cut to kMaxNameLength characters and still terminated.
  std::vsnprintf(out, sizeof out, pattern, args);
}

void FreeNode(NamedNode* node) {
  std::free(node->elements);
  std::free(node->name);
  std::free(node);
}

// Key 0 means "no key given". With a name it accepts nodes of any key; without a name it matches
// nothing. So key 5 alone finds any node with key 5, key 0 with "A" finds any node named A, and
// key 5 with "A" needs both.
bool Matches(const NamedNode* node, int32_t key, const char* name) {
  if (!name) return key != 0 && node->key == key;
  if (!node->name) return false;
  if (key != 0 && node->key != key) return false;
  return std::strcmp(node->name, name) == 0;
}

NamedNode* FindFormatted(NamedList list, int32_t key, const char* name) {
  for (NamedNode* node = list; node; node = node->next)
    if (Matches(node, key, name)) return node;
  return nullptr;
}

// Links the node only after every allocation has succeeded, so on failure the list is unchanged
// and the result is null, after a message to the user. A null pattern makes a node without a name.
NamedNode* AddNodeV(NamedList& list, int32_t key, const void* source, size_t size,
                    const char* pattern, va_list args) {
  char name[kMaxNameLength + 1];
  if (pattern) FormatName(name, pattern, args);

  auto* node = static_cast<NamedNode*>(std::calloc(1, sizeof(NamedNode)));
  if (!node) {
    CurrentPlatform().ShowMessage("Memoria insufficiente");
    return nullptr;
  }
  // Size 0 leaves the payload null. Size 1 allocates 4 zeroed bytes, yet the node records 1, the
  // size asked for.
  if (size) {
    node->payload = static_cast<uint8_t*>(std::calloc(size < kMinPayload ? kMinPayload : size, 1));
    if (!node->payload) {
      std::free(node);
      CurrentPlatform().ShowMessage("Memoria insufficiente");
      return nullptr;
    }
    // Copies only the size asked for, so the source need not be 4 bytes long; without a source the
    // payload stays zeroed.
    if (source) std::memcpy(node->payload, source, size);
    node->size = static_cast<uint32_t>(size);
    node->ownsPayload = true;
  }
  if (pattern) {
    // The formatted name lives on this function's stack, so the node needs a copy of its own.
    node->name = strdup(name);
    if (!node->name) {
      std::free(node->payload);
      std::free(node);
      CurrentPlatform().ShowMessage("Memoria insufficiente");
      return nullptr;
    }
  }
  node->key = key;
  node->next = list;
  list = node;
  return node;
}

}  // namespace

// The pattern is a printf format: a name that may contain a percent sign has to be passed as an
// argument to "%s". The same holds for FindNode, RemoveNode and ReportError.
NamedNode* AddNode(NamedList& list, int32_t key, const void* source, size_t size,
                   const char* pattern, ...) {
  va_list args;
  va_start(args, pattern);
  NamedNode* node = AddNodeV(list, key, source, size, pattern, args);
  va_end(args);
  return node;
}

NamedNode* FindNode(NamedList list, int32_t key, const char* pattern, ...) {
  // Without a pattern the key alone decides, and key 0 then finds nothing.
  if (!pattern) return FindFormatted(list, key, nullptr);
  char name[kMaxNameLength + 1];
  va_list args;
  va_start(args, pattern);
  FormatName(name, pattern, args);
  va_end(args);
  return FindFormatted(list, key, name);
}

// Index 0 is the head, the newest node; an index past the end gives null.
NamedNode* NodeAt(NamedList list, size_t index) {
  NamedNode* node = list;
  while (node && index--) node = node->next;
  return node;
}

// Two nodes without names do not count as equal, so nameless neighbours never form an array.
bool SameName(const NamedNode* a, const NamedNode* b) {
  return a && b && a->name && b->name && std::strcmp(a->name, b->name) == 0;
}

// Counts the unbroken run of nodes named like the first, then stores their addresses in list
// order: for A A A B it stores three. Neither a single node nor a failed allocation gets a table;
// elementCount then keeps its value and ElementWalked follows the links from the first node
// instead.
void IndexElements(NamedNode* first) {
  // A table is made once. Nodes added later go in at the head of the list, in front of this run,
  // and so do not lengthen it.
  if (first->elements) return;
  uint32_t count = 1;
  for (const NamedNode* node = first->next; node && SameName(node, first); node = node->next) ++count;
  if (count == 1) return;
  auto** elements = static_cast<NamedNode**>(std::malloc(count * sizeof(NamedNode*)));
  if (!elements) return;
  NamedNode* node = first;
  for (uint32_t i = 0; i < count; ++i, node = node->next) elements[i] = node;
  first->elements = elements;
  first->elementCount = count;
}

NamedNode* ElementWalked(NamedNode* first, uint32_t index) {
  // Past the indexed run the walk goes on from its last node: an older node
  // of the same name further down is an element too.
  NamedNode* node = first;
  if (first->elementCount) {
    // With 4 indexed elements and index 5, the walk starts at the node of index 3 and takes 2 more
    // steps. The subtraction is unsigned, so with a table the index must be at least elementCount
    // - 1; smaller ones have to be read from the table directly.
    node = first->elements[first->elementCount - 1];
    index -= first->elementCount - 1;
  }
  while (node && index--) node = node->next;
  // Only the node reached is compared by name; those passed on the way are counted whatever their
  // names.
  return node && SameName(node, first) ? node : nullptr;
}

bool RemoveNode(NamedList& list, int32_t key, const char* pattern, ...) {
  char name[kMaxNameLength + 1];
  if (pattern) {
    va_list args;
    va_start(args, pattern);
    FormatName(name, pattern, args);
    va_end(args);
  }
  // Walks over the links themselves and not the nodes, so that the head is unlinked in the same
  // way as a later node. Only the first match goes; older nodes of the same name stay.
  for (NamedNode** link = &list; *link; link = &(*link)->next) {
    // name is filled only when there is a pattern, so it must not be passed on without one.
    if (Matches(*link, key, pattern ? name : nullptr)) {
      NamedNode* found = *link;
      *link = found->next;
      FreeNode(found);
      return true;
    }
  }
  return false;
}

void RemoveHead(NamedList& list) {
  if (NamedNode* head = list) {
    list = head->next;
    FreeNode(head);
  }
}

void ClearList(NamedList& list) {
  NamedNode* node = list;
  // The list is emptied before its nodes are freed, so the variable never points at a freed node.
  list = nullptr;
  while (node) {
    // The link is read first because the node is gone after FreeNode.
    NamedNode* next = node->next;
    FreeNode(node);
    node = next;
  }
}

void ReportError(const char* pattern, ...) {
  va_list args;
  va_start(args, pattern);
  // The message is stored as the node's name, with key 0 and no payload, so it is cut at
  // kMaxNameLength and the latest error is at the head. Reporting stops nothing by itself; the
  // caller has to return.
  AddNodeV(ErrorList, 0, nullptr, 0, pattern, args);
  va_end(args);
}

}  // namespace ombrix
