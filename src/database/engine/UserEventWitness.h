#pragma once
// Whether a change may rely on an owner's user events as its chain reads
// them (db::kOwnerIndividual or db::kOwnerMarriage): no live user event but
// those of the chain and of except names the owner. A next link cut short,
// or a head that skips the owner's first events, leaves events that still
// name him; a change written over such a chain would leave them for good,
// so it is refused as damage (told, and noted with the events) until
// Check/Repair links them again. Where the number index is at hand, the
// chain is the one the judge of the owner's number places
// (OwnerChains::JudgedUserEventChain): events a cut next link hides but
// whose back links still place them are his chain's. Never in a batch. An
// owner that is not live is left to the change.

#include <cstdint>
#include <span>

class OwnerChains;
class RecordStore;

bool UserEventsWitnessed(RecordStore& records, OwnerChains& owners, std::int32_t owner,
                         char letter, std::span<const std::int32_t> except = {});
