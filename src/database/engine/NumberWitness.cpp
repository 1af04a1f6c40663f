#include "NumberWitness.h"

#include <utility>
#include <vector>

#include "BlockStore.h"
#include "ChainDamage.h"
#include "DbCodes.h"
#include "NoteChains.h"
#include "NumberIndex.h"
#include "ORV3.h"
#include "OwnerChains.h"
#include "RecordDescriptions.h"
#include "RecordStore.h"
#include "Records.h"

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
  // A picture or a user event names its owner by number and owner kind: one
  // that names the new number as a record of this kind would be taken for
  // the new record's own (a merge, a delete of it, would carry it off).
  std::vector<std::pair<RecordKind, std::int32_t>> owned;
  for (const int type : {db::kIndividual, db::kMarriage, db::kSource, db::kCitation}) {
    if (OwnerChains::OwnerRecordOf(type) != kind) continue;
    for (const std::int32_t x : numbers.RecordsNaming(NumberIndex::Named::PictureOwner, r)) {
      MultimediaRec item;
      if (records.IsLive(RecordKind::Multimedia, x) == 1 && records.Read(x, item) &&
          item.owner == r && item.value28 == type)
        owned.push_back({RecordKind::Multimedia, x});
    }
  }
  if (kind == RecordKind::Individual || kind == RecordKind::Marriage) {
    const std::uint8_t letter =
        kind == RecordKind::Individual ? db::kOwnerIndividual : db::kOwnerMarriage;
    for (const std::int32_t e : numbers.RecordsNaming(NumberIndex::Named::UserEventOwner, r)) {
      UserEventRec event;
      if (records.IsLive(RecordKind::UserEvent, e) == 1 && records.Read(e, event) &&
          event.owner == r && event.ownerKind == letter)
        owned.push_back({RecordKind::UserEvent, e});
    }
  }
  if (!owned.empty()) return RefuseWitnessedEmptyHead(records, owned);
  if (!CitationHeadsOf(kind).empty()) {
    const std::vector<std::int32_t> cited = numbers.CitationsOwnedBy(r);
    if (!cited.empty() && !engine.Owners().EmptyCitationHeadWitnessed(r, kind, 0, &cited))
      return false;
  }
  if (!NoteChains::HoldsNotes(kind)) return true;
  const std::vector<std::int32_t> heads = numbers.NoteBlocksOwnedBy(r);
  return heads.empty() || engine.Notes().EmptyNoteHeadWitnessed(r, kind, 0, &heads);
}
