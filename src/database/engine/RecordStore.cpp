// Record location, whole-record reads and writes, the live and owner tests,
// the record counts and the recovery of highest numbers after a crash.
#include "RecordStore.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "BlockStore.h"
#include "ChainDamage.h"
#include "Clock.h"
#include "DbCodes.h"
#include "ORV3.h"
#include "Ports.h"
#include "RecordDescriptions.h"
#include "TimeStamp.h"

using namespace orv;

namespace {

void Yo(const char* text) { plat::MessageBox(text, "Yo", plat::kMbOk); }

// Record kinds that keep their own highest number in the header.
constexpr RecordKind kNumberedKinds[] = {
    RecordKind::Individual, RecordKind::Marriage, RecordKind::NoteBlock,  RecordKind::FamilyLink,
    RecordKind::Citation,   RecordKind::Source,   RecordKind::Repository, RecordKind::UserEvent,
    RecordKind::EventType,  RecordKind::Contact,  RecordKind::Multimedia,
};

}  // namespace

RecordStore::RecordStore(EngineHost* host, BlockStore& blocks)
    : host_(host), blocks_(blocks), head_(blocks.Head()) {}

std::int32_t RecordStore::Highest(RecordKind kind) const {
  return head_.I32(LayoutOf(kind).highestField);
}

std::int64_t RecordStore::LocateRecord(RecordKind kind, std::int32_t r) const {
  if (r <= 0) return -1;
  const RecordLayout& l = LayoutOf(kind);
  const DBMap& map = blocks_.Map();
  GroupPlaces& places = places_[static_cast<std::size_t>(kind)];
  if (places.stamp != map.Stamp()) {
    places.stamp = map.Stamp();
    places.ascending = true;
    for (int g = 0; g < kMaxGroups; ++g) {
      const std::int64_t inGroup = std::int64_t{l.perBlock} * map.Count(g, l.blockType);
      places.ascending = places.ascending && inGroup >= 0;
      places.before[static_cast<std::size_t>(g) + 1] =
          places.before[static_cast<std::size_t>(g)] + inGroup;
    }
  }
  // The group whose records reach r, and the records of the groups before it.
  int g = -1;
  std::int64_t capacity = 0;
  if (places.ascending) {
    const auto end = places.before.end();
    const auto reach = std::lower_bound(places.before.begin() + 1, end, std::int64_t{r});
    if (reach == end) return -1;
    g = static_cast<int>(reach - places.before.begin()) - 1;
    capacity = places.before[static_cast<std::size_t>(g)];
  } else {
    // A count below zero (damage): the groups one by one, as they stand.
    for (int at = 0; at < kMaxGroups && g < 0; ++at) {
      const std::int64_t inGroup = std::int64_t{l.perBlock} * map.Count(at, l.blockType);
      if (capacity + inGroup < r)
        capacity += inGroup;
      else
        g = at;
    }
    if (g < 0) return -1;
  }
  const std::int64_t within = r - capacity;
  const int j = static_cast<int>((within - 1) / l.perBlock);
  const int slot = static_cast<int>((within - 1) % l.perBlock);
  const GroupIndex* group = blocks_.Group(g);
  if (!group) return -1;
  // A count the type map does not back (a lost write) gives no position.
  const int k = group->Position(l.blockType, j);
  if (k < 1 || k >= kGroupPositions) return -1;
  return BlockOffset(g, k) + std::int64_t{slot} * l.size;
}

int RecordStore::ReadRaw(RecordKind kind, std::int32_t r, std::uint8_t* buf) {
  return ReadRawPart(kind, r, 0, LayoutOf(kind).size, buf);
}

int RecordStore::ReadRawPart(RecordKind kind, std::int32_t r, std::size_t from, std::size_t len,
                             std::uint8_t* buf) {
  const std::int64_t pos = LocateRecord(kind, r);
  if (pos >= 0 && blocks_.ReadAt(pos + static_cast<std::int64_t>(from), buf + from, len)) return 1;
  std::fill(buf + from, buf + from + len, 0);
  if (pos >= 0)
    blocks_.TellOnce("File Read Failed", "File Read Failed", BlockStore::kFailureCaption,
                     plat::kMbOk);
  return 0;
}

int RecordStore::WriteRaw(RecordKind kind, std::int32_t r, const std::uint8_t* buf) {
  return WriteRecord(kind, r, buf, false);
}

int RecordStore::WriteRecord(RecordKind kind, std::int32_t r, const std::uint8_t* buf, bool isNew) {
  // Records of a kind numbered through blocks the open distrusts are not
  // written, wherever their number leads.
  if (!blocks_.MayWriteKind(LayoutOf(kind).blockType)) return 0;
  const std::int64_t pos = LocateRecord(kind, r);
  if (pos < 0) return 0;
  if (beforeWrite_) beforeWrite_(kind, r);
  if (kind == RecordKind::Individual) {
    const auto at = static_cast<std::size_t>(r);
    if (individualWrites_.size() <= at / kWritesChunk)
      individualWrites_.resize(at / kWritesChunk + 1);
    auto& chunk = individualWrites_[at / kWritesChunk];
    if (!chunk) chunk = std::make_unique<std::uint32_t[]>(kWritesChunk);
    ++chunk[at % kWritesChunk];
  }
  const std::size_t size = LayoutOf(kind).size;
  // A record of a kind that keeps a blank mark is never written as a slot
  // of zeros, which reads as no record once it is the last (a slot past
  // the highest number is cleared as zeros).
  std::uint8_t marked[kBlockSize];
  if (DescriptionOf(kind).blankMark.Kept() && (isNew || r <= Highest(kind)) &&
      std::all_of(buf, buf + size, [](std::uint8_t b) { return b == 0; })) {
    std::copy_n(buf, size, marked);
    PutBlankMark(kind, marked);
    buf = marked;
  }
  // A write skipped (a read scope, a read-only file) changes nothing.
  const std::uint64_t changes = blocks_.Changes();
  BlockStore::RecordWrite told(blocks_);
  const bool put = isNew ? blocks_.PutNew(pos, buf, size) : blocks_.Put(pos, buf, size);
  if (afterWrite_ && blocks_.Changes() != changes) afterWrite_(kind, r, put ? buf : nullptr);
  return put ? 1 : 0;
}

int RecordStore::ReadIndividual(std::int32_t rin, IndividualRec& rec) {
  std::uint8_t buf[IndividualRec::kSize];
  const int ok = ReadRaw(RecordKind::Individual, rin, buf);
  if (ok)
    DecodeIndividual(buf, rec);
  else
    rec.Decode(buf);
  return ok;
}

void RecordStore::DecodeIndividual(const std::uint8_t* raw, IndividualRec& rec) {
  rec.Decode(raw);
  if (rec.created == 0 && rec.sex != 'D')
    rec.created = rec.updated != 0 ? rec.updated : TimeToStamp(plat::Now());
}

bool RecordStore::EnsureExtension(RecordKind extension, RecordKind base, std::int32_t r) {
  if (r < 1 || r > Highest(base)) return false;
  if (LocateRecord(extension, r) < 0) {
    const RecordLayout& l = LayoutOf(extension);
    blocks_.EnsureRecordBlocks(r, l.blockType, l.perBlock);
  }
  return true;
}

std::int32_t RecordStore::ExtensionStampOf(const IndividualRec& stored) {
  return stored.created != 0 ? stored.created : stored.updated;
}

bool RecordStore::ExtensionIsOwn(std::int32_t rin, std::int32_t stamp, const IndividualExtRec& ext) {
  if (stamp == 0 || ext.stamp == stamp) return true;
  const std::uint32_t differ = static_cast<std::uint32_t>(stamp) ^ static_cast<std::uint32_t>(ext.stamp);
  int bytesDiffer = 0;
  for (int i = 0; i < 4; ++i) bytesDiffer += (differ >> (8 * i) & 0xFFu) != 0;
  if (bytesDiffer == 1) return true;
  if (ext.firstUserEvent <= 0) return false;
  std::uint8_t raw[UserEventRec::kSize];
  if (IsLive(RecordKind::UserEvent, ext.firstUserEvent, raw) != 1) return false;
  UserEventRec event;
  event.Decode(raw);
  return event.owner == rin && event.ownerKind == 'I';
}

int RecordStore::ReadIndividualExt(std::int32_t rin, IndividualExtRec& rec, bool forChange) {
  return ReadIndividualExt(rin, rec, forChange, nullptr);
}

int RecordStore::ReadIndividualExt(std::int32_t rin, IndividualExtRec& rec, bool forChange,
                                   const std::uint8_t* raw) {
  const bool exists = forChange ? EnsureExtension(RecordKind::IndividualExt, RecordKind::Individual, rin)
                                : rin >= 1 && rin <= Highest(RecordKind::Individual);
  std::uint8_t buf[IndividualExtRec::kSize];
  const int ok = ReadRaw(RecordKind::IndividualExt, rin, buf);
  rec.Decode(buf);
  if (ok && exists) {
    std::uint8_t person[IndividualRec::kSize];
    if (!raw) {
      ReadRaw(RecordKind::Individual, rin, person);
      raw = person;
    }
    IndividualRec stored;
    stored.Decode(raw);
    const std::int32_t stamp = ExtensionStampOf(stored);
    // An extension left over from an earlier individual of this number
    // reads as cleared; one that is the individual's reads whole. Either
    // takes the individual's stamp, which a change then writes with it.
    if (!ExtensionIsOwn(rin, stamp, rec)) rec = IndividualExtRec{};
    rec.stamp = stamp;
  }
  return ok;
}

int RecordStore::StampIndividuals(const std::vector<std::int32_t>& unstamped) {
  const std::int32_t now = TimeToStamp(plat::Now());
  int stamped = 0;
  for (const std::int32_t r : unstamped) {
    std::uint8_t buf[IndividualRec::kSize];
    IndividualRec person;
    if (IsLive(RecordKind::Individual, r, buf) != 1) continue;
    person.Decode(buf);
    if (person.created != 0) continue;
    const std::int32_t stamp = person.updated != 0 ? person.updated : now;
    std::uint8_t extBuf[IndividualExtRec::kSize];
    if (LocateRecord(RecordKind::IndividualExt, r) >= 0 &&
        ReadRaw(RecordKind::IndividualExt, r, extBuf)) {
      IndividualExtRec ext;
      ext.Decode(extBuf);
      // The extension the individual reads with keeps being its own.
      if (ExtensionIsOwn(r, ExtensionStampOf(person), ext) && ext.stamp != stamp) {
        PutI32(extBuf, stamp);
        if (!WriteRaw(RecordKind::IndividualExt, r, extBuf)) return -1;
      }
    }
    PutI32(buf + IndividualRec::kCreatedOffset, stamp);
    if (!WriteRaw(RecordKind::Individual, r, buf)) return -1;
    ++stamped;
  }
  return stamped;
}

void RecordStore::ForEachListedOrStored(
    RecordKind kind, const std::vector<std::int32_t>* listed,
    const std::function<void(std::int32_t, const std::uint8_t*)>& visit) {
  if (!listed) return ForEachStored(kind, visit);
  std::uint8_t rec[kBlockSize];  // room for a record of any kind
  for (const std::int32_t r : *listed)
    if (r >= 1 && r <= Highest(kind)) visit(r, ReadRaw(kind, r, rec) ? rec : nullptr);
}

void RecordStore::ForEachStored(RecordKind kind,
                                const std::function<void(std::int32_t, const std::uint8_t*)>& visit,
                                std::int32_t from, std::int32_t to) {
  const RecordLayout& l = LayoutOf(kind);
  const std::int32_t highest = std::min(Highest(kind), to);
  const bool whole = from <= 1 && highest > 0 && highest == Highest(kind);
  if (whole) ++wholeWalks_[static_cast<std::size_t>(kind)];
  // A whole walk while the live maps are kept makes its kind's map when it
  // is stale, so that no walk of the kind is made for the map alone.
  LiveMap* seeding = nullptr;
  if (whole && keepLiveMaps_) {
    LiveMap& map = liveMaps_[static_cast<std::size_t>(kind)];
    if (map.highest != highest || map.changes != blocks_.Changes()) {
      map.asked = 0;
      map.highest = highest;
      map.changes = blocks_.Changes();
      map.state.assign(static_cast<std::size_t>(highest) + 1, 0);
      seeding = &map;
    }
  }
  const auto visitNoted = [&](std::int32_t n, const std::uint8_t* rec) {
    if (seeding && rec)
      seeding->state[static_cast<std::size_t>(n)] = IsDeletedRecord(kind, rec) ? -1 : 1;
    visit(n, rec);
  };
  // The records of one block lie one after the other; blocks near each
  // other in the file are read as one run past the block cache where the
  // file is read in place (the few bytes between them cost less than a
  // read of each). Copied, the bytes between cost more than the read of
  // each: only blocks that follow one another make a run.
  struct Piece {
    std::int32_t first = 0, n = 0;
    std::int64_t pos = 0;
  };
  constexpr std::int64_t kRunBytes = std::int64_t{1} << 20;
  const std::int64_t firstAt = from >= 1 && from <= highest ? LocateRecord(kind, from) : -1;
  const bool inPlace = firstAt >= 0 && blocks_.ViewRun(firstAt, static_cast<std::size_t>(l.size));
  const std::int64_t gapBytes = inPlace ? 4 * std::int64_t{kBlockSize} : 0;
  std::vector<Piece> run;
  // Not cleared: a run is read over it whole (only the pages used are
  // touched).
  const std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[kRunBytes]);
  std::vector<std::uint8_t> one(l.size);
  const auto readRun = [&] {
    if (run.empty()) return;
    const std::int64_t from = run.front().pos;
    const std::int64_t to = run.back().pos + std::int64_t{run.back().n} * l.size;
    const auto len = static_cast<std::size_t>(to - from);
    // Read in place where the file offers it, else into the buffer.
    const std::uint8_t* at = blocks_.ViewRun(from, len);
    if (!at && blocks_.ReadRun(from, bytes.get(), len)) at = bytes.get();
    if (at) {
      // In place, the records are asked for a few ahead of their visit.
      const std::uint8_t* end = at + len;
      constexpr std::size_t kAhead = 4;
      for (const Piece& p : run)
        for (std::int32_t i = 0; i < p.n; ++i) {
          const std::uint8_t* rec =
              at + static_cast<std::size_t>(p.pos - from) + static_cast<std::size_t>(i) * l.size;
          const auto size = static_cast<std::size_t>(l.size);
          const std::uint8_t* later = rec + kAhead * size;
          for (std::size_t line = 0; line < size && later + line < end; line += 64)
            __builtin_prefetch(later + line);
          visitNoted(p.first + i, rec);
        }
    } else {
      // A run that cannot be read whole (its end past the file's) is read
      // record by record.
      for (const Piece& p : run)
        for (std::int32_t i = 0; i < p.n; ++i) {
          const std::int64_t at = p.pos + std::int64_t{i} * l.size;
          visitNoted(p.first + i, blocks_.ReadAt(at, one.data(), l.size) ? one.data() : nullptr);
        }
    }
    run.clear();
  };
  for (std::int32_t first = from; first >= 1 && first <= highest; first += l.perBlock) {
    const std::int32_t n = std::min<std::int32_t>(l.perBlock, highest - first + 1);
    const std::int64_t pos = LocateRecord(kind, first);
    if (pos >= 0 && LocateRecord(kind, first + n - 1) == pos + std::int64_t{n - 1} * l.size) {
      if (!run.empty()) {
        const std::int64_t end = run.back().pos + std::int64_t{run.back().n} * l.size;
        if (pos < end || pos - end > gapBytes ||
            pos + std::int64_t{n} * l.size - run.front().pos > kRunBytes)
          readRun();
      }
      run.push_back({first, n, pos});
      continue;
    }
    readRun();
    for (std::int32_t i = 0; i < n; ++i) {
      const std::int64_t at = LocateRecord(kind, first + i);
      visitNoted(first + i,
                 at >= 0 && blocks_.ReadAt(at, one.data(), l.size) ? one.data() : nullptr);
    }
  }
  readRun();
}

void RecordStore::ForEachWithState(
    RecordKind kind, const std::function<void(std::int32_t, int, const std::uint8_t*)>& visit) {
  const std::int32_t highest = Highest(kind);
  std::vector<std::uint8_t> one(LayoutOf(kind).size);
  ForEachStored(kind, [&](std::int32_t r, const std::uint8_t* bytes) {
    if (r < 1 || r > highest) return;
    // One the run could not read is read on its own, as IsLive reads it.
    if (!bytes) {
      const int live = IsLive(kind, r, one.data());
      visit(r, live, one.data());
      return;
    }
    visit(r, IsDeletedRecord(kind, bytes) || TakenAsDeleted(kind, r) ? -1 : 1, bytes);
  });
}

int RecordStore::ReadSourceExt(std::int32_t source, SourceExtRec& rec, bool forChange) {
  if (forChange) EnsureExtension(RecordKind::SourceExt, RecordKind::Source, source);
  std::uint8_t buf[SourceExtRec::kSize];
  const int ok = ReadRaw(RecordKind::SourceExt, source, buf);
  rec.Decode(buf);
  return ok;
}

int RecordStore::WriteFamilyLink(std::int32_t link, FamilyLinkRec rec) {
  if (rec.relation != 'D') {
    if (rec.nextInMarriage == 0) rec.nextInMarriage = link;
    if (rec.nextInChild == 0) rec.nextInChild = link;
  }
  std::uint8_t buf[FamilyLinkRec::kSize];
  rec.Encode(buf);
  return WriteRaw(RecordKind::FamilyLink, link, buf);
}

int RecordStore::IsLive(RecordKind kind, std::int32_t r, std::uint8_t* buf) {
  if (r < 1 || r > Highest(kind)) return 0;
  if (buf) {
    if (!ReadRaw(kind, r, buf)) return 0;
    return IsDeletedRecord(kind, buf) || TakenAsDeleted(kind, r) ? -1 : 1;
  }
  if (keepLiveMaps_)
    if (const int mapped = MappedLive(kind, r); mapped != 0)
      return mapped < 0 || TakenAsDeleted(kind, r) ? -1 : 1;
  // Without a buffer only the bytes that tell a deleted record are read.
  std::uint8_t head[kDeletedMarkBytes] = {};
  if (!ReadRawPart(kind, r, 0, std::min<std::size_t>(sizeof head, LayoutOf(kind).size), head))
    return 0;
  return IsDeletedRecord(kind, head) || TakenAsDeleted(kind, r) ? -1 : 1;
}

int RecordStore::IsLiveContact(std::int32_t contact, std::uint8_t* buf) {
  std::uint8_t own[ContactRec::kSize];
  std::uint8_t* bytes = buf ? buf : own;
  const int live = IsLive(RecordKind::Contact, contact, bytes);
  if (live != -1 || TakenAsDeleted(RecordKind::Contact, contact)) return live;
  constexpr int kMark = 44;
  return GetI32(bytes) == 0 && bytes[kMark] != 'D' ? 1 : -1;
}

int RecordStore::OwnContact(std::int32_t rin, std::int32_t contact, ContactRec& rec) {
  std::uint8_t buf[ContactRec::kSize];
  if (contact <= 0) return 0;
  const int live = IsLiveContact(contact, buf);
  if (live == -1) return 0;
  std::string whose = "which the file does not hold";
  if (live == 1) {
    rec.Decode(buf);
    if (rec.owner == 0 || rec.owner == rin) return 1;
    // An owner that does not name the contact back lost its value: the
    // link is the witness, and a Save writes the owner again.
    IndividualExtRec other;
    if (IsLive(RecordKind::Individual, rec.owner) != 1 ||
        !ReadIndividualExt(rec.owner, other, false) || other.contact != contact)
      return 1;
    whose = "which is individual " + std::to_string(rec.owner) + "'s";
  }
  TellDamagedChain(*this, "Damaged contact of an individual",
                   "Individual " + std::to_string(rin) + " names contact " +
                       std::to_string(contact) + ", " + whose + ".",
                   RecordKind::Individual, rin, RecordKind::Contact, {}, live == 1 ? contact : 0);
  return -1;
}

int RecordStore::IsLiveWhole(RecordKind kind, std::int32_t r) {
  if (r < 1 || r > Highest(kind)) return 0;
  // The map's marks come from whole records; one it cannot tell is read.
  if (keepLiveMaps_)
    if (const int mapped = MappedLive(kind, r); mapped != 0)
      return mapped < 0 || TakenAsDeleted(kind, r) ? -1 : 1;
  wholeRead_.resize(static_cast<std::size_t>(LayoutOf(kind).size));
  return IsLive(kind, r, wholeRead_.data());
}

void RecordStore::KeepLiveMaps(bool on) {
  keepLiveMaps_ = on;
  liveMaps_.clear();
  if (on) liveMaps_.resize(std::size(kEveryRecordKind));
}

int RecordStore::MappedLive(RecordKind kind, std::int32_t r) {
  LiveMap& map = liveMaps_[static_cast<std::size_t>(kind)];
  const std::int32_t highest = Highest(kind);
  if (map.highest != highest || map.changes != blocks_.Changes()) {
    // Reading the kind whole costs about what a sixteenth of its records
    // read singly cost: a map gone stale by a write waits that long.
    if (map.highest >= 0 && ++map.asked < std::max<std::int64_t>(64, highest / 16)) return 0;
    map.asked = 0;
    map.highest = highest;
    map.changes = blocks_.Changes();
    map.state.assign(static_cast<std::size_t>(highest) + 1, 0);
    ForEachStored(kind, [&](std::int32_t n, const std::uint8_t* bytes) {
      if (bytes) map.state[static_cast<std::size_t>(n)] = IsDeletedRecord(kind, bytes) ? -1 : 1;
    });
  }
  return r >= 1 && r <= map.highest ? map.state[static_cast<std::size_t>(r)] : 0;
}

int RecordStore::IsOwnerLive(std::int32_t r, char letter) {
  RecordKind kind;
  switch (letter) {
    case db::kOwnerBaptism:
    case db::kOwnerBirth:
    case db::kOwnerChristening:
    case db::kOwnerDeath:
    case db::kOwnerEndowment:
    case db::kOwnerIndividual:
    case db::kOwnerSealingToParents:
    case db::kOwnerBurial:
      kind = RecordKind::Individual;
      break;
    case db::kOwnerMarriageEvent:
    case db::kOwnerMarriage:
    case db::kOwnerSealingToSpouse:
      kind = RecordKind::Marriage;
      break;
    case db::kOwnerIndividualUserEvent:
    case db::kOwnerMarriageUserEvent:
      kind = RecordKind::UserEvent;
      break;
    case db::kOwnerFamilyLink:
      kind = RecordKind::FamilyLink;
      break;
    default:
      return 0;
  }
  return IsLive(kind, r) == 1 ? 1 : 0;
}

std::int32_t RecordStore::GetRecordCount(int apiType) {
  switch (apiType) {
    case db::kIndividual:
      return head_.I32(kHeadHighestIndividual);
    case db::kMarriage:
      return head_.I32(kHeadHighestMarriage);
    case db::kNoteBlock:
      return head_.I32(kHeadHighestNote);
    case db::kSource:
      return head_.I32(kHeadHighestSource);
    case db::kRepository:
      return head_.I32(kHeadHighestRepository);
    case db::kCitation:
      return head_.I32(kHeadHighestCitation);
    case db::kUserEvent:
      return head_.I32(kHeadHighestUserEvent);
    case db::kEventType:
      return head_.I32(kHeadHighestEventType);
    case db::kFamilyLink:
      return head_.I32(kHeadHighestFamilyLink);
    case db::kMultimedia:
      return head_.I32(kHeadHighestMultimedia);
    default:
      Yo("Bad type in ORV3::GetRecordCount");
      return 0;
  }
}

void RecordStore::RecountMaxVars(int index) {
  // Live count = highest minus the length of the delete chain, walked at most
  // highest + 1 steps so that a looping chain ends.
  auto liveCount = [this](RecordKind kind) {
    const RecordLayout& l = LayoutOf(kind);
    const std::int32_t highest = head_.I32(l.highestField);
    std::vector<std::uint8_t> buf(l.size);
    std::int32_t length = 0;
    std::int32_t r = head_.I32(l.chainHeadField);
    for (std::int64_t steps = 0; r > 0 && steps < std::int64_t{highest} + 1; ++steps) {
      if (!ReadRaw(kind, r, buf.data())) break;
      ++length;
      r = GetI32(buf.data() + l.linkOffset);
    }
    return highest - length;
  };
  switch (index) {
    case 1:
      host_->highestIndividual = head_.I32(kHeadHighestIndividual);
      host_->liveIndividuals = liveCount(RecordKind::Individual);
      break;
    case 2:
      host_->highestMarriage = head_.I32(kHeadHighestMarriage);
      host_->liveMarriages = liveCount(RecordKind::Marriage);
      break;
    case 3:
      host_->nameEntries = head_.I32(kHeadNameCount);
      break;
    case 4:
      host_->noteBlocks = head_.I32(kHeadHighestNote);
      break;
    default:
      Yo("Unknown Index in RecountMaxVars");
      break;
  }
}

int RecordStore::RecoverHighestNumbers() {
  // New records are written before the header's highest number in batch
  // mode reaches the disk; after a crash the next new record would reuse
  // (and overwrite) a record that exists. A slot inside the allocated blocks
  // that holds any non-zero byte was written (live or deleted).
  int raised = 0;
  for (RecordKind kind : kNumberedKinds) {
    const RecordLayout& l = LayoutOf(kind);
    const std::int32_t stored = Highest(kind);
    std::vector<std::uint8_t> buf(l.size);
    std::int32_t r = std::max(stored, 0);
    while (LocateRecord(kind, r + 1) >= 0) {
      if (!ReadRaw(kind, r + 1, buf.data())) break;
      if (std::all_of(buf.begin(), buf.end(), [](std::uint8_t b) { return b == 0; })) break;
      ++r;
    }
    if (r > stored) {
      head_.SetI32(l.highestField, r);
      ++raised;
    }
  }
  // A mend of the open: memory holds it; a failed write is counted and told.
  if (raised) (void)blocks_.WriteHeader(HeadPart::Whole);
  return raised;
}

std::int32_t RecordStore::LastWritten(RecordKind kind, std::int32_t upTo) {
  std::vector<std::uint8_t> buf(LayoutOf(kind).size);
  for (std::int32_t r = upTo; r >= 1; --r)
    if (ReadRaw(kind, r, buf.data()) &&
        std::any_of(buf.begin(), buf.end(), [](std::uint8_t b) { return b != 0; }))
      return r;
  return 0;
}

bool RecordStore::HoldsRecord(RecordKind kind, const std::uint8_t* bytes,
                              const std::function<std::int32_t(RecordKind)>& capacity) {
  const RecordLayout& l = LayoutOf(kind);
  if (kind == RecordKind::IndividualExt || kind == RecordKind::SourceExt) return false;
  // One byte alone is a stray byte, unless it is a link that tells the kind
  // (a family of no stated status naming one child or one spouse): the
  // caller asks the record it names whether it names this one back. An
  // empty record's blank mark alone is a record.
  if (std::count_if(bytes, bytes + l.size, [](std::uint8_t b) { return b != 0; }) < 2 &&
      !LoneTellingLink(kind, bytes) && !OnlyBlankMark(kind, bytes))
    return false;
  // A live record is one its kind's description allows; a deleted one holds
  // its delete chain's link where its kind keeps it.
  const bool deleted = IsDeletedRecord(kind, bytes);
  if (!deleted && !IsLiveShape(kind, bytes)) return false;
  const auto within = [&](std::int32_t link, RecordKind target) {
    return link >= 0 && link <= capacity(target);
  };
  if (deleted && l.linkOffset >= 0 && !within(GetI32(bytes + l.linkOffset), kind)) return false;
  for (const LinkField& link : DescriptionOf(kind).links) {
    // A deleted record's owner number is its mark (a user event's), or
    // holds its delete chain's link.
    if (deleted && (link.offset == l.linkOffset || link.anyKind)) continue;
    const std::int32_t value = GetI32(bytes + link.offset);
    if (link.anyKind ? value < 0 : !within(value, link.target)) return false;
  }
  return true;
}

std::int32_t RecordStore::LastRecordAfter(RecordKind kind, std::int32_t above, std::int32_t upTo) {
  std::map<RecordKind, std::int32_t> capacities;
  const auto capacity = [&](RecordKind target) {
    const auto [at, added] = capacities.try_emplace(target, 0);
    if (added) {
      const RecordLayout& t = LayoutOf(target);
      at->second = blocks_.RecordCapacity(t.blockType, t.perBlock);
    }
    return at->second;
  };
  std::vector<std::uint8_t> buf(LayoutOf(kind).size);
  for (std::int32_t r = upTo; r > std::max(above, 0); --r)
    if (ReadRaw(kind, r, buf.data()) && HoldsRecord(kind, buf.data(), capacity) &&
        (!LoneTellingLink(kind, buf.data()) || NamedBack(kind, r, buf.data())))
      return r;
  return above;
}

bool RecordStore::LoneTellingLink(RecordKind kind, const std::uint8_t* bytes) {
  const int size = LayoutOf(kind).size;
  const auto nonZero = std::find_if(bytes, bytes + size, [](std::uint8_t b) { return b != 0; });
  if (nonZero == bytes + size ||
      std::count_if(nonZero, bytes + size, [](std::uint8_t b) { return b != 0; }) != 1)
    return false;
  const auto at = static_cast<int>(nonZero - bytes);
  const auto& telling = DescriptionOf(kind).telling;
  return std::any_of(telling.begin(), telling.end(),
                     [&](int offset) { return at >= offset && at < offset + 4; });
}

bool RecordStore::NamedBack(RecordKind kind, std::int32_t r, const std::uint8_t* bytes) {
  if (kind != RecordKind::Marriage) return false;
  MarriageRec marriage;
  marriage.Decode(bytes);
  // Its first child's link names it; a spouse's chain of marriages reaches it.
  std::uint8_t buf[IndividualRec::kSize];
  if (marriage.firstChildLink > 0) {
    FamilyLinkRec link;
    if (!ReadRaw(RecordKind::FamilyLink, marriage.firstChildLink, buf)) return false;
    link.Decode(buf);
    return link.relation != 'D' && link.marriage == r;
  }
  const std::int32_t spouse = marriage.husband > 0 ? marriage.husband : marriage.wife;
  IndividualRec person;
  if (spouse <= 0 || !ReadRaw(RecordKind::Individual, spouse, buf)) return false;
  person.Decode(buf);
  std::int32_t m = person.firstMarriage;
  for (std::int32_t steps = 0; m > 0 && m != r && steps < 1000; ++steps) {
    MarriageRec other;
    if (!ReadRaw(RecordKind::Marriage, m, buf)) return false;
    other.Decode(buf);
    m = other.husband == spouse ? other.husbandNext : other.wifeNext;
  }
  return m == r;
}
