#pragma once
// Whether a new record of a kind may take a number: one that a live record's
// link of the kind's own chains still names (a link damaged onto a number
// past the last record, or onto a deleted one), or that a note or citation
// chain without its head still names as its owner, is not free, whatever
// the delete chain or the highest number say. A record given it would be
// taken into that chain, and Check/Repair, which gives the chain back by the
// number it names, would give it to the new record. Such an add is refused
// as damage (told, and the records that name the number noted) until
// Check/Repair. Beyond those own chains, any other link of a live record
// that names the number (a marriage's spouse, a citation head, a link of an
// individual's extension that is his by its stamp, a live source's
// extension's first picture) holds it the same way.
// What names it is read from the engine's NumberIndex, built at its first
// use; in a batch only where it was held when the batch began
// (NumberIndex::HoldForBatch: an import), and then by what named the number
// before it.

#include <cstdint>

#include "FileLayout.h"

class ORV3;

bool NewNumberFree(ORV3& engine, orv::RecordKind kind, std::int32_t r);
