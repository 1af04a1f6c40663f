#include "NumberWitness.h"

#include <utility>
#include <vector>

#include "BlockStore.h"
#include "ChainDamage.h"
#include "NoteChains.h"
#include "ORV3.h"
#include "OwnerChains.h"
#include "RecordDescriptions.h"
#include "RecordStore.h"
#include "RecordTrees.h"

using namespace orv;

namespace {

// The links of a kind's own chains (a family's next marriages, a ring's next
// links, a citation's or an event's next and previous): links to records of
// the kind itself, but for those of its record tree.
std::vector<int> OwnChainLinks(RecordKind kind) {
  std::vector<int> offsets;
  for (const RecordKind tree : RecordTrees::kTreeKinds)
    if (tree == kind) return offsets;
  for (const LinkField& link : DescriptionOf(kind).links)
    if (link.target == kind && !link.anyKind) offsets.push_back(link.offset);
  return offsets;
}

bool NoOwnChainLinkNames(RecordStore& records, RecordKind kind, std::int32_t r) {
  const std::vector<int> links = OwnChainLinks(kind);
  if (links.empty()) return true;
  std::vector<std::pair<RecordKind, std::int32_t>> naming;
  {
    BlockStore::ReadScope reading(records.Blocks());
    records.ForEachStored(kind, [&](std::int32_t n, const std::uint8_t* rec) {
      if (!rec || IsDeletedRecord(kind, rec)) return;
      for (const int at : links)
        if (GetI32(rec + at) == r) {
          naming.push_back({kind, n});
          return;
        }
    });
  }
  return naming.empty() || RefuseWitnessedEmptyHead(records, naming);
}

}  // namespace

bool NewNumberFree(ORV3& engine, RecordKind kind, std::int32_t r) {
  RecordStore& records = engine.Records();
  if (r <= 0 || !records.Blocks().JudgesEmptyHeads()) return true;
  if (!NoOwnChainLinkNames(records, kind, r)) return false;
  if (!CitationHeadsOf(kind).empty() && !engine.Owners().EmptyCitationHeadWitnessed(r, kind))
    return false;
  return !NoteChains::HoldsNotes(kind) || engine.Notes().EmptyNoteHeadWitnessed(r, kind);
}
