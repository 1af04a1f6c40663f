// The import's compact holders: lists whose items arrive interleaved keep
// each list's own items in its own order through appends, prepends and a
// move to the front, and a line's position held in 8 bytes reads back as it
// was, a part or line beyond its field as the highest.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ChainedLists.h"
#include "GedcomLineReader.h"

namespace {

using gedcom::ChainedList;
using gedcom::ChainedLists;

template <class T>
std::vector<T> Listed(const ChainedLists<T>& lists, const ChainedList& list) {
  std::vector<T> out;
  for (const T& item : lists.Items(list)) out.push_back(item);
  return out;
}

TEST(ChainedLists, InterleavedListsKeepTheirOwnItemsInOrder) {
  ChainedLists<int> lists;
  std::vector<ChainedList> heads(50);
  std::vector<std::vector<int>> expected(heads.size());
  // Items of many lists in an interleaving as files give them: list k gets
  // an item at every k-th step, some at the front.
  for (int step = 0; step < 2000; ++step) {
    const std::size_t k = static_cast<std::size_t>(step * 7 % 50);
    if (step % 11 == 0) {
      lists.Prepend(heads[k], step);
      expected[k].insert(expected[k].begin(), step);
    } else {
      lists.Append(heads[k], step);
      expected[k].push_back(step);
    }
  }
  EXPECT_EQ(lists.size(), 2000u);
  for (std::size_t k = 0; k < heads.size(); ++k) {
    EXPECT_EQ(Listed(lists, heads[k]), expected[k]) << k;
    EXPECT_EQ(lists.Count(heads[k]), expected[k].size()) << k;
    if (!expected[k].empty()) {
      EXPECT_EQ(lists.Front(heads[k]), expected[k].front()) << k;
    }
  }
  const ChainedList none;
  EXPECT_TRUE(none.empty());
  EXPECT_TRUE(Listed(lists, none).empty());
  EXPECT_EQ(lists.Count(none), 0u);
}

TEST(ChainedLists, MoveToFrontKeepsTheOthersInOrderAndTheListOpenForAppends) {
  // Which item moves: the first, a middle one, the last; then an append
  // must follow the item that is last after the move.
  struct Case {
    int moved;
    std::vector<int> after;
  };
  for (const Case& c : {Case{1, {1, 2, 3, 4, 9}}, Case{3, {3, 1, 2, 4, 9}},
                        Case{4, {4, 1, 2, 3, 9}}}) {
    ChainedLists<int> lists;
    ChainedList list, other;
    for (int i = 1; i <= 4; ++i) {
      lists.Append(list, i);
      lists.Append(other, 10 * i);
    }
    const auto items = lists.Items(list);
    auto it = items.begin();
    while (*it != c.moved) ++it;
    lists.MoveToFront(list, it);
    lists.Append(list, 9);
    EXPECT_EQ(Listed(lists, list), c.after) << c.moved;
    EXPECT_EQ(Listed(lists, other), (std::vector<int>{10, 20, 30, 40})) << c.moved;
  }
  // An item of another list leaves the list as it is.
  ChainedLists<int> lists;
  ChainedList a, b;
  lists.Append(a, 1);
  lists.Append(a, 2);
  lists.Append(b, 3);
  lists.MoveToFront(a, lists.Items(b).begin());
  EXPECT_EQ(Listed(lists, a), (std::vector<int>{1, 2}));
  EXPECT_EQ(Listed(lists, b), (std::vector<int>{3}));
}

TEST(ChainedLists, ItemsStayInPlaceAndChangeThroughTheList) {
  ChainedLists<std::string> lists;
  ChainedList list;
  std::string& first = lists.Append(list, "first");
  std::vector<ChainedList> others(3000);
  for (std::size_t i = 0; i < others.size(); ++i) lists.Append(others[i], std::to_string(i));
  EXPECT_EQ(&first, &lists.Front(list));  // not moved by the growth
  for (std::string& item : lists.Items(list)) item += " changed";
  EXPECT_EQ(Listed(lists, list), (std::vector<std::string>{"first changed"}));
  EXPECT_EQ(Listed(lists, others[2999]), (std::vector<std::string>{"2999"}));
}

TEST(PackedPosition, ReadsBackAsHeldAndHoldsTheHighestPastItsFields) {
  struct Case {
    gedcom::LinePosition in, out;
  };
  const long lineMax = (1L << 48) - 1;
  for (const Case& c : {
           Case{{0, 0}, {0, 0}},
           Case{{0, 1}, {0, 1}},
           Case{{3, 123456789}, {3, 123456789}},
           Case{{65535, lineMax}, {65535, lineMax}},
           Case{{65536, 7}, {65535, 7}},
           Case{{2, lineMax + 1}, {2, lineMax}},
           Case{{-1, -5}, {0, 0}},
       }) {
    const gedcom::PackedPosition packed = c.in;
    const gedcom::LinePosition back = packed;
    EXPECT_EQ(back.part, c.out.part) << c.in.part << " " << c.in.line;
    EXPECT_EQ(back.line, c.out.line) << c.in.part << " " << c.in.line;
    EXPECT_EQ(packed.line(), c.out.line);
  }
  static_assert(sizeof(gedcom::PackedPosition) == 8);
}

}  // namespace
