#include "DbReadCache.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "CitationRecord.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "DbDispatch.h"
#include "FamilyDatabase.h"
#include "IndividualRecord.h"
#include "ORV3.h"
#include "OwnerChains.h"
#include "RecordCalls.h"
#include "RecordMaps.h"
#include "Records.h"

namespace {

// Slots by record number, each made at its first use: a family of up to
// this many individuals is kept whole, a larger one in part, so that the
// memory stays bounded (some 40 MB) however large the family.
constexpr std::size_t kSlots = 16384;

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

// Citations and owners' chain lists kept, at most this many of each (all
// are forgotten when one more comes).
constexpr std::size_t kMaxKept = 1 << 16;

// An owner's chain list (DbGetRinList): its answer and the list.
struct KeptList {
  int answer = 0;
  std::vector<std::int32_t> list;
};

struct ReadCache {
  int scopes = 0;
  const ORV3* engine = nullptr;
  std::uint64_t serial = 0;
  std::uint64_t changes = 0;
  std::vector<std::unique_ptr<Kept>> slots;
  std::unordered_map<std::int32_t, CCitationRecord> citations;
  std::unordered_map<std::uint64_t, KeptList> lists;

  // Forgets everything kept when the file or what it holds moved since.
  void Settle(ORV3& e) {
    const std::uint64_t nowSerial = DbOpenSerial();
    const std::uint64_t nowChanges = e.Blocks().Changes();
    if (engine == &e && serial == nowSerial && changes == nowChanges) return;
    for (auto& k : slots)
      if (k) k->rin = 0;
    citations.clear();
    lists.clear();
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
    g_cache.slots.resize(kSlots);
    g_cache.engine = nullptr;
  }
}

DbReadCache::~DbReadCache() {
  if (--g_cache.scopes == 0) {
    g_cache.slots.clear();
    g_cache.slots.shrink_to_fit();
    g_cache.citations.clear();
    g_cache.lists.clear();
    g_cache.engine = nullptr;
  }
}

namespace dbcall {

int ReadIndividualKept(ORV3& e, std::int32_t rin, CIndividualRecord& record, int level) {
  if (g_cache.scopes == 0 || rin <= 0) return e.Calls().ReadIndividualRecord(rin, record, level);
  g_cache.Settle(e);
  auto& slot = g_cache.slots[static_cast<std::size_t>(rin) % kSlots];
  if (!slot) slot = std::make_unique<Kept>();
  Kept& k = *slot;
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

int ReadCitationKept(ORV3& e, std::int32_t number, CCitationRecord& record) {
  const auto read = [&] {
    return e.Calls().O3_GetRecord(number, db::kCitation, &record) >= 1 ? 1 : 0;
  };
  if (g_cache.scopes == 0) return read();
  g_cache.Settle(e);
  if (const auto at = g_cache.citations.find(number); at != g_cache.citations.end()) {
    record = at->second;
    return 1;
  }
  const int answer = read();
  if (answer == 1 && g_cache.Unchanged(e)) {
    if (g_cache.citations.size() >= kMaxKept) g_cache.citations.clear();
    g_cache.citations.emplace(number, record);
  }
  return answer;
}

int RinListKept(ORV3& e, std::vector<std::int32_t>& list, int type, std::int32_t owner,
                char ownerKind) {
  const auto read = [&] { return e.Owners().GetRinList(list, type, owner, ownerKind); };
  if (g_cache.scopes == 0 || (type != db::kCitation && type != db::kUserEvent)) return read();
  g_cache.Settle(e);
  const std::uint64_t key = (std::uint64_t{static_cast<std::uint32_t>(owner)} << 24) |
                            (std::uint64_t{static_cast<std::uint8_t>(type)} << 8) |
                            static_cast<std::uint8_t>(ownerKind);
  if (const auto at = g_cache.lists.find(key); at != g_cache.lists.end()) {
    list = at->second.list;
    return at->second.answer;
  }
  const int answer = read();
  if (g_cache.Unchanged(e)) {
    if (g_cache.lists.size() >= kMaxKept) g_cache.lists.clear();
    g_cache.lists.emplace(key, KeptList{answer, list});
  }
  return answer;
}

}  // namespace dbcall
