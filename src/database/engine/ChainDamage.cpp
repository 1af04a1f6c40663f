/*
 * Notes the records of a damaged chain with the BlockStore, by file position and layout size, and
 * only then tells the user. A read that met the damage tells its own text once per kind; a change
 * that met it gets one fixed refusal and false.
 */
#include "ChainDamage.h"

#include "BlockStore.h"
#include "Ports.h"
#include "RecordStore.h"
#include "StringIds.h"

namespace orv {

void TellDamagedChain(RecordStore& records, const std::string& kind, const std::string& text,
                      RecordKind ownerKind, std::int32_t owner, RecordKind atKind,
                      const std::vector<std::int32_t>& walked, std::int32_t at) {
  // The place of damage can be a link of 0 or less, which is no record: with owner 7, walked 3 and
  // 5 and at 0, only 7, 3 and 5 are noted.
  const auto note = [&records](RecordKind k, std::int32_t n) {
    if (n > 0)
      records.Blocks().NoteDamagedRecord(records.LocateRecord(k, n),
                                         static_cast<std::size_t>(LayoutOf(k).size));
  };
  note(ownerKind, owner);
  for (const std::int32_t n : walked) note(atKind, n);
  note(atKind, at);
  records.Blocks().TellOnce(kind, text, BlockStore::kFailureCaption, plat::kMbOk);
}

bool RefuseWitnessedEmptyHead(RecordStore& records,
                              const std::vector<std::pair<RecordKind, std::int32_t>>& named) {
  return RefuseDamagedRecords(records, named);
}

bool RefuseDamagedRecords(RecordStore& records,
                          const std::vector<std::pair<RecordKind, std::int32_t>>& named) {
  // Numbers go to LocateRecord as given, without the skip of 0 that TellDamagedChain has.
  for (const auto& [kind, n] : named)
    records.Blocks().NoteDamagedRecord(records.LocateRecord(kind, n),
                                       static_cast<std::size_t>(LayoutOf(kind).size));
  records.Blocks().TellDamagedPartRefused(res::kIdsChangeNotMadeDamagedChain);
  return false;
}

std::string DamagedChainText(const std::string& what, std::int32_t owner, const std::string& atName,
                             std::int32_t at, bool placed) {
  return what + " " + std::to_string(owner) + " are damaged at " + atName + " " +
         std::to_string(at) +
         (placed ? "; they are shown as their other links place them."
                 : "; the rest of them is not used.");
}

}  // namespace orv
