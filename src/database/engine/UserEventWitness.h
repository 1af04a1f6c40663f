#pragma once
// Whether a change may rely on an owner's user events as its chain reads
// them (db::kOwnerIndividual or db::kOwnerMarriage): no live user event but
// those of the chain and of except names the owner. A next link cut short,
// or a head that skips the owner's first events, leaves events that still
// name him; a change written over such a chain would leave them for good,
// so it is refused as damage (told, and noted with the events) until
// Check/Repair links them again. The user events are scanned once, in file
// order (or only those the owners' number index names); never in a batch.
// An owner that is not live is left to the change.

#include <cstdint>
#include <span>

class OwnerChains;
class RecordStore;

bool UserEventsWitnessed(RecordStore& records, OwnerChains& owners, std::int32_t owner,
                         char letter, std::span<const std::int32_t> except = {});
