// The index of a list that is being loaded out of order: a splay tree over
// the records' order keys (order_keys.h), one node per record, in one array
// made once. It finds where the insert scan would link a record in
// O(log n) amortized, and in O(1) for records that come in list order or in
// reverse list order, where the scan from the end would take O(n).
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "store/lists/lists.h"
#include "store/files/order_keys.h"
#include "store/lists/ring.h"

// The memory of an index's nodes, from the heap.
struct NodeMemory {
  NodeMemory() = default;
  NodeMemory(const NodeMemory&) = delete;
  NodeMemory& operator=(const NodeMemory&) = delete;
  NodeMemory(NodeMemory&& other) noexcept { *this = std::move(other); }
  NodeMemory& operator=(NodeMemory&& other) noexcept;
  ~NodeMemory() { Release(); }
  void Release() noexcept;
  void* Piece = nullptr;
};

// Memory for bytes of nodes, nullptr when there is none. The memory is not
// cleared.
void* TakeNodeMemory(NodeMemory& memory, std::size_t bytes);

template <typename Order>
struct OrderIndex {
  using Rec = typename Order::Rec;
  using Key = OrderKey<Order::Words>;
  // Node i is the i-th record indexed; records with equal keys are ordered
  // by i, the order in which they came.
  struct Node {
    Rec* R;
    std::int32_t Left, Right;  // -1: none
    Key K;
  };
  NodeMemory Memory;  // Capacity nodes and the splay's header after them
  Node* Nodes = nullptr;
  std::int32_t Capacity = 0;
  std::int32_t Count = 0;
  std::int32_t Root = -1;
};

enum class IndexedInsert { Linked, Refused, Full };

namespace order_index_detail {
inline constexpr std::int32_t Last = INT32_MAX;  // after every node: for probes

template <typename Order>
using Key = typename OrderIndex<Order>::Key;

template <typename Order>
void SetNode(OrderIndex<Order>& index, std::int32_t n, typename Order::Rec* rec,
             const Key<Order>& key) {
  index.Nodes[n] = {rec, -1, -1, key};
}

template <typename Key>
bool Less(const Key& a, std::int32_t na, const Key& b, std::int32_t nb) {
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return a[i] < b[i];
  return na < nb;
}

// Top-down splay: brings the node nearest (key, n) to the root of the tree
// at t and returns that root, which is then the last node before (key, n)
// or the first after it.
template <typename Order>
std::int32_t Splay(OrderIndex<Order>& index, std::int32_t t, const Key<Order>& key,
                   std::int32_t n) {
  if (t < 0) return t;
  auto* nodes = index.Nodes;
  const std::int32_t header = index.Capacity;
  nodes[header].Left = nodes[header].Right = -1;
  std::int32_t left = header, right = header;
  for (;;) {
    if (Less(key, n, nodes[t].K, t)) {
      std::int32_t child = nodes[t].Left;
      if (child < 0) break;
      if (Less(key, n, nodes[child].K, child)) {  // rotate right
        nodes[t].Left = nodes[child].Right;
        nodes[child].Right = t;
        t = child;
        if (nodes[t].Left < 0) break;
      }
      nodes[right].Left = t;  // t and its right side are after key
      right = t;
      t = nodes[t].Left;
    } else if (Less(nodes[t].K, t, key, n)) {
      std::int32_t child = nodes[t].Right;
      if (child < 0) break;
      if (Less(nodes[child].K, child, key, n)) {  // rotate left
        nodes[t].Right = nodes[child].Left;
        nodes[child].Left = t;
        t = child;
        if (nodes[t].Right < 0) break;
      }
      nodes[left].Right = t;  // t and its left side are before key
      left = t;
      t = nodes[t].Right;
    } else {
      break;
    }
  }
  nodes[left].Right = nodes[t].Left;
  nodes[right].Left = nodes[t].Right;
  nodes[t].Left = nodes[header].Right;
  nodes[t].Right = nodes[header].Left;
  return t;
}

// The last node whose key is at most probe, or -1. No node's key equals a
// probe (its run bits are all set).
template <typename Order>
std::int32_t LastAtMost(OrderIndex<Order>& index, const Key<Order>& probe) {
  index.Root = Splay(index, index.Root, probe, Last);
  if (index.Root < 0) return -1;
  if (Less(index.Nodes[index.Root].K, index.Root, probe, Last)) return index.Root;
  // The root is the first node after probe: the last before it is the
  // greatest of its left side.
  std::int32_t& left = index.Nodes[static_cast<std::size_t>(index.Root)].Left;
  left = Splay(index, left, probe, Last);
  return left;
}

// Sets key's run number at each level from p, the last record so far of
// the key's group at that level (or -1): the same run when p's name there is
// identical to rec's, else a new one after p's. A new group or a new run
// ends the walk: the levels below start afresh (run 0).
template <typename Order, typename FindLast>
void AssignRuns(OrderIndex<Order>& index, Key<Order>& key, const typename Order::Rec& rec,
                FindLast findLast) {
  for (std::size_t level = 0; level < Order::RunWord.size(); ++level) {
    const auto w = static_cast<std::size_t>(Order::RunWord[level]);
    std::int32_t p = findLast(key, w);
    if (p < 0) return;
    const Key<Order>& other = index.Nodes[p].K;
    for (std::size_t i = 0; i < w; ++i)
      if (other[i] != key[i]) return;
    if ((other[w] & ~RunBits) != key[w]) return;
    std::uint64_t run = other[w] & RunBits;
    if (!Order::SameAt(static_cast<int>(level), *index.Nodes[static_cast<std::size_t>(p)].R, rec)) {
      key[w] |= run + 1;
      return;
    }
    key[w] |= run;
  }
}

template <typename Order>
std::int32_t BuildBalanced(OrderIndex<Order>& index, std::int32_t lo, std::int32_t hi) {
  if (lo > hi) return -1;
  std::int32_t mid = lo + (hi - lo) / 2;
  index.Nodes[static_cast<std::size_t>(mid)].Left = BuildBalanced(index, lo, mid - 1);
  index.Nodes[static_cast<std::size_t>(mid)].Right = BuildBalanced(index, mid + 1, hi);
  return mid;
}
}  // namespace order_index_detail

// Indexes the records of list, which the insert scan has built, with room
// for a full list. False when there is no memory for it, or when the list
// is not in the shape the insert scan gives (then nothing is indexed).
template <typename Order>
bool BuildOrderIndex(OrderIndex<Order>& index, typename Order::Rec& list) {
  using namespace order_index_detail;
  using Node = typename OrderIndex<Order>::Node;
  index = OrderIndex<Order>{};
  index.Capacity = MaxRecords;
  void* memory = TakeNodeMemory(index.Memory, sizeof(Node) * (std::size_t{MaxRecords} + 1));
  if (memory == nullptr) return false;
  index.Nodes = static_cast<Node*>(memory);
  for (auto* rec = list.Next; rec != &list; rec = rec->Next) {
    if (index.Count == index.Capacity) return false;
    Key<Order> key = Order::Key(*rec);
    const std::int32_t previous = index.Count - 1;
    // The records so far all come before this one, so its group's last
    // record, if any, is the one just before it.
    AssignRuns(index, key, *rec, [&](const auto&, std::size_t) { return previous; });
    if (previous >= 0 && Less(key, index.Count, index.Nodes[previous].K, previous)) return false;
    SetNode(index, index.Count, rec, key);
    ++index.Count;
  }
  index.Root = BuildBalanced(index, 0, index.Count - 1);
  return true;
}

// Links rec into list where the insert scan would, after the records of
// equal key; Refused (rec not linked) when the record before that place is
// its duplicate, Full (nothing changed) when the index has no room.
template <typename Order>
IndexedInsert InsertIndexed(OrderIndex<Order>& index, typename Order::Rec& list,
                            typename Order::Rec* rec) {
  using namespace order_index_detail;
  if (index.Count == index.Capacity) return IndexedInsert::Full;
  Key<Order> key = Order::Key(*rec);
  AssignRuns(index, key, *rec, [&](const auto& k, std::size_t w) {
    auto probe = k;
    probe[w] |= RunBits;
    for (std::size_t i = w + 1; i < probe.size(); ++i) probe[i] = ~std::uint64_t{0};
    return LastAtMost(index, probe);
  });

  auto* nodes = index.Nodes;
  const std::int32_t n = index.Count;
  const std::int32_t root = index.Root = Splay(index, index.Root, key, n);
  const bool afterRoot = root >= 0 && Less(nodes[root].K, root, key, n);
  typename Order::Rec* stop = root < 0 ? &list : afterRoot ? nodes[root].R->Next : nodes[root].R;
  if (Order::Refuses && stop->Prev != &list && Order::Duplicate(*stop->Prev, *rec))
    return IndexedInsert::Refused;
  LinkBefore(stop, rec);

  SetNode(index, n, rec, key);
  if (root >= 0) {
    if (afterRoot) {
      nodes[n].Left = root;
      nodes[n].Right = nodes[root].Right;
      nodes[root].Right = -1;
    } else {
      nodes[n].Right = root;
      nodes[n].Left = nodes[root].Left;
      nodes[root].Left = -1;
    }
  }
  index.Root = n;
  ++index.Count;
  return IndexedInsert::Linked;
}
