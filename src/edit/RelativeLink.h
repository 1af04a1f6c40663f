#pragma once
// The test the relative pickers make before an existing individual is linked
// to another one as father, mother, spouse or child: a required sex, the
// individual itself, a line of ancestors the link would close into a
// circle, and relations the two already have.

#include <cstdint>

// What chosen is to become to the individual, where the picker knows it.
enum class LinkAs { kRelative, kParent, kChild };

// 0 when chosen may be linked to individual rin, else the string id of the
// reason. requiredSex 0 tests no sex, a blank refuses everyone, 'M' or 'F'
// needs that stored sex. A parent or child that would make one of the two
// his own ancestor is refused. When the two are already spouses the user is
// asked whether to make another marriage; any answer but Yes sets answered
// and refuses.
int CheckRelativeLink(std::int32_t rin, std::int32_t chosen, char requiredSex, bool& answered,
                      LinkAs as = LinkAs::kRelative);
