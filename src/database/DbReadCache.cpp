#include "DbReadCache.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "DbCalls.h"
#include "DbDispatch.h"
#include "FamilyDatabase.h"
#include "IndividualRecord.h"
#include "ORV3.h"
#include "RecordCalls.h"
#include "RecordMaps.h"
#include "Records.h"

namespace {

// Slots by record number, in one block reserved at the start (no allocation
// per individual). A site reads a person again mostly soon after (a page's
// partners, children and spouses, an index line's name and dates), so a few
// hundred slots answer nearly every read a larger table would, and the
// memory stays small however large the family: new memory costs more than
// the reads it saves.
constexpr std::size_t kSlots = 256;

// What a read at a level holds: the texts it reads, and whether it counts
// the relations too (level 10, otherwise the same as 8 and 9).
struct ReadKind {
  int texts = 0;
  bool counts = false;
};

ReadKind KindOf(int level) {
  const orv::IndividualReadPlan p = orv::PlanForLevel(level);
  return {(p.names ? 1 : 0) | (p.birthChristeningPlaces ? 2 : 0) | (p.deathBurialPlaces ? 4 : 0) |
              (p.fullOrdinances ? 8 : 0) | (p.parentsFromLink ? 16 : 0),
          p.relationCounts};
}

struct Kept {
  std::int32_t rin = 0;  // 0: empty
  ReadKind kind;
  CIndividualRecord record;
};

struct ReadCache {
  int scopes = 0;
  const ORV3* engine = nullptr;
  std::uint64_t serial = 0;
  std::uint64_t changes = 0;
  std::vector<std::int32_t> slots;  // index into kept, -1 while unused
  std::vector<Kept> kept;            // reserved for kSlots, never moved

  // Forgets everything kept when the file or what it holds moved since.
  void Settle(ORV3& e) {
    const std::uint64_t nowSerial = DbOpenSerial();
    const std::uint64_t nowChanges = e.Blocks().Changes();
    if (engine == &e && serial == nowSerial && changes == nowChanges) return;
    for (Kept& k : kept) k.rin = 0;
    engine = &e;
    serial = nowSerial;
    changes = nowChanges;
  }
  // Whether what a read just found may be kept: it wrote nothing.
  bool Unchanged(ORV3& e) const { return e.Blocks().Changes() == changes; }
};

ReadCache g_cache;

}  // namespace

DbReadCache::DbReadCache() {
  if (g_cache.scopes++ == 0) {
    g_cache.slots.assign(kSlots, -1);
    g_cache.kept.reserve(kSlots);
    g_cache.engine = nullptr;
  }
}

DbReadCache::~DbReadCache() {
  if (--g_cache.scopes == 0) {
    g_cache.slots = {};
    g_cache.kept = {};
    g_cache.engine = nullptr;
  }
}

namespace dbcall {

int ReadIndividualKept(ORV3& e, std::int32_t rin, CIndividualRecord& record, int level) {
  if (g_cache.scopes == 0 || rin <= 0) return e.Calls().ReadIndividualRecord(rin, record, level);
  g_cache.Settle(e);
  std::int32_t& slot = g_cache.slots[static_cast<std::size_t>(rin) % kSlots];
  if (slot < 0) {
    slot = static_cast<std::int32_t>(g_cache.kept.size());
    g_cache.kept.emplace_back();
  }
  Kept& k = g_cache.kept[static_cast<std::size_t>(slot)];
  // The caller's own extension chain stays with its record, as a read from
  // the file leaves it.
  auto extension = std::move(record.extension);
  const ReadKind kind = KindOf(level);
  int read = 1;
  if (k.rin == rin && k.kind.texts == kind.texts) {
    if (kind.counts && !k.kind.counts) {
      // The kept texts with the counts such a read adds.
      BlockStore::ReadScope reading(e.Blocks());
      orv::maps::LoadRelationCounts(e, rin, k.record);
      k.kind.counts = true;
    }
    record = k.record;
    // A read that does not count the relations leaves them unknown.
    if (!kind.counts) record.marriageCount = record.parentFamilyCount = -1;
  } else {
    read = e.Calls().ReadIndividualRecord(rin, record, level);
    // Kept unless the read wrote (it never should) or failed.
    if (read == 1 && g_cache.Unchanged(e)) {
      k.rin = rin;
      k.kind = kind;
      k.record = record;
    }
  }
  record.extension = std::move(extension);
  return read;
}

}  // namespace dbcall
