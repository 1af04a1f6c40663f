#pragma once
// How much of a file read through a read view (FileHandle::SetReadView) the
// process holds mapped. Each page a view's reads touch stays mapped into the
// process until the view is given back, so a run that reads a large file
// through one would come to hold the whole file. With a budget set, every
// few reads the view looks at the file pages the process holds mapped and,
// past the budget (counted from what it held when the view was made), makes
// itself anew: its pages leave the process, the system keeps them cached,
// and later reads map again only those they need.
#include <cstdint>

namespace plat {

// 0 (the default) sets no budget.
void SetReadViewBudget(std::uint64_t bytes);
std::uint64_t ReadViewBudget();

// The bytes of file pages this process holds mapped (its own code and
// libraries among them), or 0 when the system does not tell.
std::uint64_t MappedFileBytes();

}  // namespace plat
