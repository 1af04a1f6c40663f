#pragma once
// Many short lists whose items arrive interleaved, as an import's links of
// people to families and of families to children do: the items of every
// list lie in one chunked array, a list is the places of its first and last
// item, and each item names the next. A vector per list would cost its
// header and an allocation of its own for the one or two items most lists
// hold. Items stay where they are while others are added.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <utility>

namespace gedcom {

template <class T>
class ChainedLists;

// One list of a ChainedLists: empty until an item is added to it there.
class ChainedList {
 public:
  bool empty() const { return first_ == 0; }

 private:
  template <class T>
  friend class ChainedLists;
  std::uint32_t first_ = 0, last_ = 0;  // places + 1
};

template <class T>
class ChainedLists {
  struct Node {
    T value;
    std::uint32_t next = 0;  // the next item's place + 1; 0 at the end
  };

 public:
  using List = ChainedList;

  template <class Owner, class Item>
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = Item*;
    using reference = Item&;

    Iterator() = default;
    Iterator(Owner* owner, std::uint32_t at) : owner_(owner), at_(at) {}
    Item& operator*() const { return owner_->nodes_[at_ - 1].value; }
    Item* operator->() const { return &**this; }
    Iterator& operator++() {
      at_ = owner_->nodes_[at_ - 1].next;
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++*this;
      return before;
    }
    bool operator==(const Iterator& other) const { return at_ == other.at_; }

   private:
    friend class ChainedLists;
    Owner* owner_ = nullptr;
    std::uint32_t at_ = 0;
  };
  using iterator = Iterator<ChainedLists, T>;
  using const_iterator = Iterator<const ChainedLists, const T>;

  template <class It>
  struct Range {
    It first, last;
    It begin() const { return first; }
    It end() const { return last; }
  };

  // The items of list, first to last.
  Range<iterator> Items(const List& list) { return {{this, list.first_}, {this, 0}}; }
  Range<const_iterator> Items(const List& list) const { return {{this, list.first_}, {this, 0}}; }

  T& Front(const List& list) { return nodes_[list.first_ - 1].value; }
  const T& Front(const List& list) const { return nodes_[list.first_ - 1].value; }

  std::size_t Count(const List& list) const {
    std::size_t count = 0;
    for (std::uint32_t at = list.first_; at != 0; at = nodes_[at - 1].next) ++count;
    return count;
  }

  T& Append(List& list, T value) {
    const std::uint32_t at = Add(std::move(value));
    if (list.last_ != 0)
      nodes_[list.last_ - 1].next = at;
    else
      list.first_ = at;
    list.last_ = at;
    return nodes_[at - 1].value;
  }

  T& Prepend(List& list, T value) {
    const std::uint32_t at = Add(std::move(value));
    nodes_[at - 1].next = list.first_;
    list.first_ = at;
    if (list.last_ == 0) list.last_ = at;
    return nodes_[at - 1].value;
  }

  // Moves the item of list that item points to to the list's front.
  void MoveToFront(List& list, iterator item) {
    const std::uint32_t at = item.at_;
    if (at == 0 || at == list.first_) return;
    std::uint32_t before = list.first_;
    while (before != 0 && nodes_[before - 1].next != at) before = nodes_[before - 1].next;
    if (before == 0) return;  // not an item of list
    nodes_[before - 1].next = nodes_[at - 1].next;
    if (list.last_ == at) list.last_ = before;
    nodes_[at - 1].next = list.first_;
    list.first_ = at;
  }

  // Items of all lists.
  std::size_t size() const { return nodes_.size(); }

 private:
  std::uint32_t Add(T value) {
    if (nodes_.size() >= std::numeric_limits<std::uint32_t>::max())
      throw std::length_error("ChainedLists: too many items");
    nodes_.push_back(Node{std::move(value), 0});
    return static_cast<std::uint32_t>(nodes_.size());
  }

  std::deque<Node> nodes_;
};

}  // namespace gedcom
