#pragma once
// The rule every road that links relatives follows (Add Father, Mother,
// Parents, Spouse and Child, the pickers, Merge, the GEDCOM import): no link
// may make anyone his or her own ancestor. Each test walks the ancestors of
// the proposed parents only, each individual once, so it is quick in a large
// family and ends in a damaged file whose lines of parents already run in a
// circle.

#include <cstdint>

namespace family {

// Husband and wife of a marriage (0 for a missing one); false when the
// marriage cannot be read.
bool SpousesOf(std::int32_t mrin, std::int32_t& husband, std::int32_t& wife);

// Whether ancestor is person, or one of person's parents, their parents and
// so on (through every parent family). A spouse's parents are no ancestors.
bool IsAncestorOrSelf(std::int32_t ancestor, std::int32_t person);

// Whether making parent the father or mother of child would make someone
// his own ancestor: child is parent, or an ancestor of parent.
bool ParentOfChildMakesOwnAncestor(std::int32_t parent, std::int32_t child);

// Whether putting parent into marriage mrin as husband or wife would: the
// parent is one of its children, or descends from one.
bool SpouseInMarriageMakesOwnAncestor(std::int32_t parent, std::int32_t mrin);

// Whether linking child to marriage mrin as its child would: the child is
// one of its spouses, or an ancestor of one.
bool ChildOfMarriageMakesOwnAncestor(std::int32_t child, std::int32_t mrin);

}  // namespace family
