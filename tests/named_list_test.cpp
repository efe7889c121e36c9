/*
 * Exercises a singly linked list whose nodes carry a key, a name and an optional payload. New
 * nodes go in at the head, so the newest match is found first and positions count back from the
 * latest addition. Most tests build their list in the fixture's member, which starts empty and is
 * cleared afterwards. The last test instead uses the global error list, which outlives a test and
 * has to be cleared there.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/named_list.h"

namespace ombrix {
namespace {

class NamedListTest : public ::testing::Test {
 protected:
  // The lists leave payloads to their owners.
  void TearDown() override {
    // Payloads go before ClearList, because afterwards no node is left to lead to them.
    for (NamedNode* node = list; node; node = node->next)
      if (node->ownsPayload) std::free(node->payload);
    ClearList(list);
  }
  NamedList list = nullptr;
};

TEST_F(NamedListTest, KeySearchWithKeyZeroFindsNothing) {
  // Key 0 stands for no key, so without a name there is nothing to search by, even though a node
  // with key 0 exists.
  AddNode(list, 0, nullptr, 0, "a");
  EXPECT_EQ(FindNode(list, 0, nullptr), nullptr);
  AddNode(list, 7, nullptr, 0, nullptr);
  EXPECT_NE(FindNode(list, 7, nullptr), nullptr);
}

TEST_F(NamedListTest, NamesAreCaseSensitiveAndNewestWins) {
  NamedNode* older = AddNode(list, 3, nullptr, 0, "x");
  NamedNode* upper = AddNode(list, 3, nullptr, 0, "X");
  NamedNode* newer = AddNode(list, 3, nullptr, 0, "x");
  EXPECT_EQ(FindNode(list, 0, "x"), newer);
  EXPECT_EQ(FindNode(list, 0, "X"), upper);
  // Removal takes the newest match, which uncovers the older "x" again.
  EXPECT_TRUE(RemoveNode(list, 0, "x"));
  EXPECT_EQ(FindNode(list, 0, "x"), older);
}

TEST_F(NamedListTest, KeyAndNameMustBothMatch) {
  AddNode(list, 4, nullptr, 0, "a");
  EXPECT_EQ(FindNode(list, 5, "a"), nullptr);
  EXPECT_NE(FindNode(list, 4, "a"), nullptr);
  EXPECT_EQ(FindNode(list, 4, "A"), nullptr);
}

// Against the walk it stands for: two runs of one name (the older reached
// past the newer), a node of another name between runs, and the list's end.
TEST_F(NamedListTest, ElementAtFindsWhatTheWalkFinds) {
  for (int n = 0; n < 3; ++n) AddNode(list, 3, nullptr, 4, "a");
  AddNode(list, 3, nullptr, 4, "b");
  for (int n = 0; n < 2; ++n) AddNode(list, 3, nullptr, 4, "a");
  for (int n = 0; n < 4; ++n) AddNode(list, 3, nullptr, 4, "a");
  NamedNode* const first = list;
  for (bool indexed : {false, true}) {
    if (indexed) IndexElements(first);
    // From the head, positions 0 to 5 are "a", 6 is "b", 7 to 9 are "a" again, and 10 is past the
    // end. So 6 must give null, while 7 must still reach the older run.
    for (uint32_t index : {0u, 3u, 5u, 6u, 7u, 9u, 10u, 11u, 4294967295u}) {
      NamedNode* walked = NodeAt(list, index);
      if (walked && !SameName(walked, first)) walked = nullptr;
      EXPECT_EQ(ElementAt(first, index), walked) << index << (indexed ? " indexed" : "");
    }
  }
  // Counts the unbroken run at the head, 2 + 4 nodes, and not the three behind "b".
  EXPECT_EQ(first->elementCount, 6u);
}

TEST_F(NamedListTest, NodeAtCountsFromTheHead) {
  NamedNode* first = AddNode(list, 1, nullptr, 0, "1");
  NamedNode* second = AddNode(list, 2, nullptr, 0, "2");
  EXPECT_EQ(NodeAt(list, 0), second);
  EXPECT_EQ(NodeAt(list, 1), first);
  EXPECT_EQ(NodeAt(list, 2), nullptr);
  EXPECT_EQ(NodeAt(list, 99), nullptr);
}

TEST_F(NamedListTest, RemoveWithoutMatchLeavesTheList) {
  NamedNode* node = AddNode(list, 1, nullptr, 0, "a");
  EXPECT_FALSE(RemoveNode(list, 0, "b"));
  EXPECT_EQ(list, node);
  EXPECT_EQ(node->next, nullptr);
}

TEST_F(NamedListTest, SizeZeroHasNoPayloadEvenWithSource) {
  const int value = 42;
  NamedNode* empty = AddNode(list, 3, &value, 0, "e");
  EXPECT_EQ(empty->payload, nullptr);
  NamedNode* full = AddNode(list, 3, &value, sizeof value, "f");
  ASSERT_NE(full->payload, nullptr);
  EXPECT_EQ(*reinterpret_cast<int*>(full->payload), 42);
}

TEST_F(NamedListTest, LongNamesAreCutTo255) {
  const std::string longName(300, 'n');
  NamedNode* node = AddNode(list, 1, nullptr, 0, "%s", longName.c_str());
  EXPECT_EQ(std::string(node->name), longName.substr(0, 255));
}

TEST_F(NamedListTest, ClearOnEmptyListDoesNothing) {
  ClearList(list);
  EXPECT_EQ(list, nullptr);
}

TEST_F(NamedListTest, ReportErrorPutsTheMessageFirst) {
  // The precision in %.4u pads 12 to 0012.
  ReportError("[%.4u] Error: Var not found '%s'", 12u, "x");
  ReportError("End");
  ASSERT_NE(ErrorList, nullptr);
  EXPECT_STREQ(ErrorList->name, "End");
  EXPECT_STREQ(ErrorList->next->name, "[0012] Error: Var not found 'x'");
  ClearList(ErrorList);
}

}  // namespace
}  // namespace ombrix
