#pragma once
// The rotation shared by the record trees and the string stores, whose
// nodes both hold lesser, greater and parent links.

#include <cstdint>

// One rotation of a binary search tree taking node x above its parent p,
// on links (lesser, greater, parent) read into X and P: p takes x's child
// on the side toward p, x takes p there and p's parent. Returns the child
// that changed parent (0 for none), or -1 when p does not hold x (a damaged
// link, left alone; X and P unchanged). The caller writes X and P, the moved
// child's parent, and the link from above (or the root) to x.
template <class Links>
std::int32_t RotateLinks(std::int32_t x, std::int32_t p, Links& X, Links& P) {
  std::int32_t moved;
  if (P.lesser == x) {
    moved = X.greater;
    P.lesser = moved;
    X.greater = p;
  } else if (P.greater == x) {
    moved = X.lesser;
    P.greater = moved;
    X.lesser = p;
  } else {
    return -1;
  }
  X.parent = P.parent;
  P.parent = x;
  return moved;
}
