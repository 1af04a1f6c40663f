#include "NumberWitness.h"

#include <utility>
#include <vector>

#include "BlockStore.h"
#include "ChainDamage.h"
#include "NoteChains.h"
#include "NumberIndex.h"
#include "ORV3.h"
#include "OwnerChains.h"
#include "RecordDescriptions.h"
#include "RecordStore.h"

using namespace orv;

bool NewNumberFree(ORV3& engine, RecordKind kind, std::int32_t r) {
  RecordStore& records = engine.Records();
  NumberIndex& numbers = engine.Numbers();
  // In a batch that writes only records it creates (an import), by what
  // named the number when it began.
  const BlockStore& blocks = records.Blocks();
  if (r <= 0 || !(blocks.JudgesEmptyHeads() || (blocks.InBatch() && numbers.HeldForBatch())))
    return true;
  // Records of a kind numbered through blocks the open distrusts are not
  // written at all: the add is refused with the box that says why (told by
  // MayWriteKind), before links read through those blocks are judged.
  if (!records.Blocks().MayWriteKind(LayoutOf(kind).blockType)) return false;
  const std::vector<std::pair<RecordKind, std::int32_t>> naming = numbers.LinksNaming(kind, r);
  if (!naming.empty()) return RefuseWitnessedEmptyHead(records, naming);
  if (!CitationHeadsOf(kind).empty()) {
    const std::vector<std::int32_t> cited = numbers.CitationsOwnedBy(r);
    if (!cited.empty() && !engine.Owners().EmptyCitationHeadWitnessed(r, kind, 0, &cited))
      return false;
  }
  if (!NoteChains::HoldsNotes(kind)) return true;
  const std::vector<std::int32_t> heads = numbers.NoteBlocksOwnedBy(r);
  return heads.empty() || engine.Notes().EmptyNoteHeadWitnessed(r, kind, 0, &heads);
}
