#pragma once
// Telling a chain or ring of one owner's records that a read found damaged:
// it runs into another owner's records, loops, or leads where its owner's
// records cannot be. Every chain reader tells it the same way.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "FileLayout.h"

class RecordStore;

namespace orv {

// Notes the owner's record, the records walked before the damage and the
// one met there, so that no change writes through them before Check/Repair
// mends the chain (BlockStore::NoteDamagedRecord), and tells text once per
// kind of damage with Check/Repair as the next step.
void TellDamagedChain(RecordStore& records, const std::string& kind, const std::string& text,
                      RecordKind ownerKind, std::int32_t owner, RecordKind atKind,
                      const std::vector<std::int32_t>& walked, std::int32_t at);

// Refuses the change under way because records disagree with the records
// that name them (named): notes them all, so that nothing is written into
// them before Check/Repair mends them, and tells the refusal. Always false.
bool RefuseDamagedRecords(RecordStore& records,
                          const std::vector<std::pair<RecordKind, std::int32_t>>& named);

// Refuses the change under way because an owner's head link reads 0 while
// records still name the owner from the other end (named: the owner first,
// then those records): notes them all, so that nothing is written into them
// before Check/Repair links them again, and tells the refusal. Always false.
bool RefuseWitnessedEmptyHead(RecordStore& records,
                              const std::vector<std::pair<RecordKind, std::int32_t>>& named);

// "<what> <owner> are damaged at <atName> <at>; the rest of them is not used."
// Where the chain's other links still place every member (placed), the read
// shows them as placed, and the text says so instead.
std::string DamagedChainText(const std::string& what, std::int32_t owner, const std::string& atName,
                             std::int32_t at, bool placed = false);

}  // namespace orv
