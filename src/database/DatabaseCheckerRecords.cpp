#include "DatabaseChecker.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <numeric>
#include <set>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "AlphaIndexFile.h"
#include "Ansel.h"
#include "AnselCompare.h"
#include "CustomEventTable.h"
#include "DatabaseCheckerParts.h"
#include "DbCodes.h"
#include "EventTypeRecord.h"
#include "FamilyDatabase.h"
#include "FileCopy.h"
#include "FileSystem.h"
#include "FileUtil.h"
#include "MediaPlayer.h"
#include "MixedCase.h"
#include "MultimediaItem.h"
#include "ContactLinkJudge.h"
#include "PictureLinkJudge.h"
#include "ORV3.h"
#include "Ports.h"
#include "RecordDescriptions.h"
#include "RecordMaps.h"
#include "StringIds.h"
#include "StringTable.h"

using namespace orv;
using namespace checkrepair;

int CDatabaseChecker::IsValidPointer(std::int32_t value, int type, std::int32_t owner) {
  // 0 is "none". No pointer the program writes is negative: one that is (a
  // damaged high byte, say) reads as no link and hides what it linked, so
  // it is damage, not "none".
  if (value == 0) return 1;
  if (value < 0) return 0;
  if (type == kBlockNames || type == kBlockOtherNames) {
    // An entry whose text was lost cannot be read back.
    if (textlessEntries_.count(value) != 0) return 0;
    const int which = type == kBlockNames ? 0 : 1;
    if (storeEntriesWalked_[which]) return StoreEntry(which, value) ? 1 : 0;
    for (const std::int64_t start : blocks_[type])
      if (start <= value && value < start + kBlockSize) return 1;
    return 0;
  }
  if (type == kBlockNotes) {
    if (value > Highest(RecordKind::NoteBlock)) return 0;
    return engine_.Records().LocateRecord(RecordKind::NoteBlock, value) >= 0 ? 1 : 0;
  }
  RecordKind kind;
  if (!KindOfBlockType(type, kind)) return 2;
  // Only a contact's owner is read from the record; any other target is
  // judged by the live map, not by a read of its record.
  if (type != kBlockContacts || owner <= 0)
    return engine_.Records().IsLiveWhole(kind, value) == 1 ? 1 : 0;
  std::vector<std::uint8_t> buf(LayoutOf(kind).size);
  // A contact whose owner field lost its value goes back to the one
  // individual that names it.
  const auto namedByOwnerOnly = [&] { return Contacts().NamedByOnly(value, owner); };
  if (engine_.Records().IsLiveContact(value, buf.data()) != 1 ||
      (GetI32(buf.data()) == 0 && !namedByOwnerOnly()))
    return 0;
  {
    const std::int32_t contactOwner = GetI32(buf.data());
    if (contactOwner != owner) {
      bool fixed = false;
      if (repair_) {
        PutI32(buf.data(), owner);
        fixed = engine_.Records().WriteRaw(kind, value, buf.data()) != 0;
      }
      if (!LogProblem(Format("%s %lu %s pointer (%ld) is invalid. %s", "Contact", U(value),
                             "Individual", L(owner), repair_ ? kSetToZero : ""),
                      fixed))
        return 0;
    }
  }
  return 1;
}

std::int32_t CDatabaseChecker::MendedPointer(std::int32_t value, int type) {
  const std::int32_t low = value & 0x00FFFFFF;
  return value < 0 && type == kBlockCitations && low > 0 && IsValidPointer(low, type) > 0 ? low : 0;
}

// ---- shared pass machinery ----------------------------------------------------------

std::int32_t CDatabaseChecker::NoteHeadBelowDamage(const Rec& rec, std::int32_t value,
                                                   int targetType) {
  // A note field whose high byte was damaged still names, in its low bytes,
  // the first block of the record's chain, and that block names the record
  // back as its owner.
  if (value >= 0 || targetType != kBlockNotes || rec.kind == RecordKind::NoteBlock) return 0;
  const std::int32_t low = value & 0x00FFFFFF;
  std::uint8_t block[NoteBlockRec::kSize];
  if (low <= 0 || IsValidPointer(low, kBlockNotes) <= 0 ||
      !engine_.Records().ReadRaw(RecordKind::NoteBlock, low, block))
    return 0;
  return GetI32(block + 4) == 0 && GetI32(block + 8) == rec.number ? low : 0;
}

int CDatabaseChecker::CheckInPlace(Rec& rec, int fieldOffset, int targetType,
                                   std::string_view kindName, std::string_view pointerName,
                                   std::int32_t owner) {
  const std::int32_t value = GetI32(rec.bytes.data() + fieldOffset);
  if (IsValidPointer(value, targetType, owner) > 0) return stopped_ ? 0 : 1;
  if (stopped_) return 0;
  if (const std::int32_t head = NoteHeadBelowDamage(rec, value, targetType); head > 0) {
    const bool fixed = MendFields(rec, {{fieldOffset, head}});
    const std::string mend =
        repair_ ? Format(" Set to note block %lu, which names the record as its owner.", U(head))
                : std::string();
    return LogProblem(Format("%s %lu %s pointer (%ld) is invalid.%s", std::string(kindName).c_str(),
                             U(rec.number), std::string(pointerName).c_str(), L(value),
                             mend.c_str()),
                      fixed);
  }
  return SetInvalidPointer(rec, fieldOffset, MendedPointer(value, targetType),
                           std::string(kindName), std::string(pointerName));
}

int CDatabaseChecker::CheckNoteLinks(Rec& rec, std::string_view kindName,
                                     const char* notesName) {
  for (const LinkField& link : DescriptionOf(rec.kind).links) {
    if (link.target != RecordKind::NoteBlock || link.anyKind) continue;
    const bool named = notesName != nullptr && std::string_view(link.name) == "notes";
    if (!CheckInPlace(rec, link.offset, kBlockNotes, kindName, named ? notesName : link.name))
      return 0;
  }
  return 1;
}

int CDatabaseChecker::SetInvalidPointer(Rec& rec, int fieldOffset, std::int32_t to,
                                        const std::string& kindName,
                                        const std::string& pointerName,
                                        const std::string& choice) {
  const std::int32_t value = GetI32(rec.bytes.data() + fieldOffset);
  if (to == 0 && value != 0 && repair_)
    zeroedLinks_[{static_cast<int>(rec.kind), rec.number, fieldOffset}] = value;
  const bool fixed = MendFields(rec, {{fieldOffset, to}});
  const std::string fix = !repair_  ? ""
                          : to != 0 ? Format("Set to %lu.", U(to))
                                    : std::string(kSetToZero);
  return LogProblem(Format("%s %lu %s pointer (%ld) is invalid. %s", kindName.c_str(),
                           U(rec.number), pointerName.c_str(), L(value), fix.c_str()) +
                        (choice.empty() ? "" : " " + choice),
                    fixed);
}

int CDatabaseChecker::CheckDateText(Rec& rec, int offset, std::string_view kindName,
                                    std::string_view label) {
  std::uint8_t* date = rec.bytes.data() + offset;
  // A date is a text only when its first bit says so; its text must then be
  // an entry of the name store, as the readers take it.
  if ((date[0] & 1) == 0) return 1;
  const std::int32_t text = GetI32(date + 2);
  if (IsValidPointer(text, kBlockNames) > 0) return stopped_ ? 0 : 1;
  if (stopped_) return 0;
  // An entry that lost its letters held this date's text: the date is gone
  // and is cleared. Otherwise the damage is most often the bit itself: the
  // date reads from its bytes again.
  const bool textLost = textlessEntries_.count(text) != 0;
  constexpr std::size_t kDateBytes = std::tuple_size_v<decltype(PackedDate::bytes)>;
  std::uint8_t before[kDateBytes];
  std::copy_n(date, kDateBytes, before);
  bool fixed = false;
  if (repair_) {
    if (textLost)
      std::fill_n(date, kDateBytes, std::uint8_t{0});
    else
      date[0] = static_cast<std::uint8_t>(date[0] & ~1u);
    fixed = WriteRecord(rec);
    if (!fixed) std::copy_n(before, kDateBytes, date);
  }
  const char* mend = !repair_   ? ""
                     : textLost ? " Set the pointer to 0."
                                : " The date is no longer a text.";
  return LogProblem(Format("%s %lu %s date text pointer (%ld) is invalid.%s",
                           std::string(kindName).c_str(), U(rec.number),
                           std::string(label).c_str(), L(text), mend),
                    fixed)
             ? 1
             : 0;
}

int CDatabaseChecker::CheckEventFields(Rec& rec, int offset, bool ordinance,
                                       std::string_view kindName, std::string_view label) {
  if (!CheckDateText(rec, offset, kindName, label)) return 0;
  struct Field {
    int at;
    int type;
    const char* name;
  };
  // An event's notes are links of the record table, checked with the
  // record's other notes fields (CheckNoteLinks).
  static const Field kPlaceEvent[] = {
      {6, kBlockNames, "place names"},  {10, kBlockNames, "place names"},
      {14, kBlockNames, "place names"}, {18, kBlockNames, "place names"},
      {22, kBlockNames, "Names"},       {26, kBlockCitations, "Citation"},
      {34, kBlockMultimedia, "Multimedia"}};
  static const Field kOrdinance[] = {{6, kBlockNames, "temple names"},
                                     {10, kBlockCitations, "Citation"}};
  const Field* fields = ordinance ? kOrdinance : kPlaceEvent;
  const int count = ordinance ? 2 : 7;
  for (int i = 0; i < count; ++i) {
    const int at = offset + fields[i].at;
    const std::int32_t value = GetI32(rec.bytes.data() + at);
    if (IsValidPointer(value, fields[i].type) > 0) continue;
    if (stopped_) return 0;
    if (!SetInvalidPointer(rec, at, MendedPointer(value, fields[i].type), std::string(kindName),
                           std::string(label) + " " + fields[i].name))
      return 0;
  }
  return stopped_ ? 0 : 1;
}

void CDatabaseChecker::ForEachLive(
    RecordKind kind, const std::function<void(std::int32_t, const std::uint8_t*)>& visit) {
  auto& records = engine_.Records();
  const std::int32_t highest = records.Highest(kind);
  records.ForEachStored(kind, [&](std::int32_t r, const std::uint8_t* bytes) {
    if (bytes && r >= 1 && r <= highest && !IsDeletedRecord(kind, bytes) &&
        !records.TakenAsDeleted(kind, r))
      visit(r, bytes);
  });
}

void CDatabaseChecker::ForEachLiveRead(
    RecordKind kind, std::vector<std::uint8_t>& room,
    const std::function<void(std::int32_t, const std::uint8_t*)>& visit) {
  auto& records = engine_.Records();
  const std::int32_t highest = records.Highest(kind);
  records.ForEachStored(kind, [&](std::int32_t r, const std::uint8_t* bytes) {
    if (r < 1 || r > highest) return;
    if (!bytes) {
      if (records.IsLive(kind, r, room.data()) == 1) visit(r, room.data());
    } else if (!IsDeletedRecord(kind, bytes) && !records.TakenAsDeleted(kind, r)) {
      visit(r, bytes);
    }
  });
}

template <class Fn>
int CDatabaseChecker::WalkRecords(RecordKind kind, const std::string& title,
                                  const std::string& kindName, bool resetWithLine,
                                  std::vector<std::int32_t>& deleted, Fn&& check,
                                  const char* chainLine) {
  const RecordLayout& layout = LayoutOf(kind);
  std::int32_t highest = Highest(kind);
  if (blocks_[layout.blockType].empty() && highest > 0) {
    if (resetWithLine &&
        !LogProblem(Format("Resetting %s count from %ld to 0 (block count was invalid)",
                           kindName.c_str(), static_cast<long>(highest)),
                    false))
      return 0;
    SetHighest(kind, 0);
    highest = 0;
  }
  if (!Stage(title, highest)) return 0;
  deleted.clear();
  Rec rec{kind, 0, std::vector<std::uint8_t>(layout.size)};
  auto& records = engine_.Records();
  // The records are read in file order, a stretch at a time (so that a stop
  // ends the reading); once the run has written anything, each is read on
  // its own again, as a mend may have changed one read ahead.
  const std::uint64_t readAt = engine_.Blocks().Changes();
  const std::int32_t stretch = layout.perBlock * 256;
  int result = 1;
  bool ended = false;
  for (std::int32_t from = 1; from <= highest && !ended; from += stretch)
    records.ForEachStored(
        kind,
        [&](std::int32_t n, const std::uint8_t* bytes) {
          if (ended) return;
          if (!Step(n, highest)) {
            result = 0;
            ended = true;
            return;
          }
          int live = 0;
          if (bytes && n <= records.Highest(kind) && engine_.Blocks().Changes() == readAt) {
            std::copy_n(bytes, layout.size, rec.bytes.begin());
            live = IsDeletedRecord(kind, bytes) || records.TakenAsDeleted(kind, n) ? -1 : 1;
          } else {
            if (records.LocateRecord(kind, n) < 0) {
              ended = true;
              if (!LogProblem(Format("The file header record count (%ld) does not match record "
                                     "count (%lu).",
                                     L(highest), U(n - 1)),
                              repair_ != 0)) {
                result = 0;
                return;
              }
              if (repair_) SetHighest(kind, n - 1);
              return;
            }
            live = records.IsLive(kind, n, rec.bytes.data());
          }
          rec.number = n;
          if (live == 1) {
            if (!check(rec)) result = 0;
          } else if (live == -1) {
            deleted.push_back(n);
            if (!CheckDeletedSlot(kind, kindName, n, rec.bytes.data())) result = 0;
          }
          ended = result == 0;
        },
        from, std::min(highest, from + stretch - 1));
  if (result == 0) return 0;
  if (!CheckUnusedSlots(kind, kindName) || !CheckBlankTail(kind, kindName)) return 0;
  return chainLine ? CheckDeleteChain(kind, deleted, chainLine) : 1;
}

namespace {

// A multimedia item's link to another, with the owner it names, as one key.
std::uint64_t OwnerLinkKey(std::int32_t owner, std::int32_t link) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(owner)) << 32) |
         static_cast<std::uint32_t>(link);
}

constexpr RecordKind kChainedKinds[] = {
    RecordKind::Individual, RecordKind::Marriage,   RecordKind::FamilyLink, RecordKind::Citation,
    RecordKind::Source,     RecordKind::Repository, RecordKind::UserEvent,  RecordKind::EventType,
    RecordKind::Contact,    RecordKind::Multimedia};

}  // namespace

void CDatabaseChecker::FindDamagedMarks() {
  // A slot the delete chain holds that is a deleted record but for one byte
  // of its mark is free: taken for a record it would be checked, linked and
  // kept as one that nobody entered. Every stage reads it as deleted.
  auto& records = engine_.Records();
  damagedMarks_.clear();
  for (const RecordKind kind : kChainedKinds) {
    const RecordLayout& layout = LayoutOf(kind);
    const std::int32_t highest = Highest(kind);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(layout.size));
    std::unordered_set<std::int32_t> seen;
    for (std::int32_t r = head_.I32(layout.chainHeadField);
         r > 0 && r <= highest && seen.insert(r).second;
         r = GetI32(bytes.data() + layout.linkOffset)) {
      if (!records.ReadRaw(kind, r, bytes.data())) break;
      if (IsDeletedRecord(kind, bytes.data())) continue;
      const std::vector<std::uint8_t> form = DeletedForm(kind, bytes.data());
      if (std::inner_product(form.begin(), form.end(), bytes.begin(), 0, std::plus<>(),
                             std::not_equal_to<>()) != 1)
        break;  // a record: the chain check tells a chain that reaches it
      records.TakeAsDeleted(kind, r);
      damagedMarks_.push_back({kind, r});
    }
  }
}

int CDatabaseChecker::CheckDeletedMarks() {
  auto& records = engine_.Records();
  for (const auto& [kind, r] : damagedMarks_) {
    const RecordLayout& layout = LayoutOf(kind);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(layout.size));
    bool cleared = false;
    if (repair_ && records.ReadRaw(kind, r, bytes.data())) {
      const std::vector<std::uint8_t> form = DeletedForm(kind, bytes.data());
      cleared = records.WriteRaw(kind, r, form.data()) != 0;
    }
    std::string name = layout.name;
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (!LogProblem(Format("%s %lu is on the delete chain but its deleted mark is damaged.%s",
                           name.c_str(), U(r), repair_ ? " Marked deleted." : ""),
                    cleared))
      return 0;
  }
  return stopped_ ? 0 : 1;
}

int CDatabaseChecker::CheckFreeNoteBlocks() {
  // A block on the free list that no chain keeps and that is free but for
  // one stray byte is free: told and cleared, and read as free meanwhile
  // (the free list is judged after this).
  auto& records = engine_.Records();
  const std::int32_t highest = Highest(RecordKind::NoteBlock);
  std::vector<std::uint8_t> bytes(NoteBlockRec::kSize);
  std::unordered_set<std::int32_t> seen;
  for (std::int32_t b = head_.I32(kHeadNoteFreeHead);
       b > 0 && b <= highest && seen.insert(b).second; b = GetI32(bytes.data())) {
    if (!records.ReadRaw(RecordKind::NoteBlock, b, bytes.data())) break;
    const auto stray =
        std::count_if(bytes.begin() + 8, bytes.end(), [](std::uint8_t v) { return v != 0; });
    if (stray == 0) continue;
    if (stray != 1 || KeptNoteBlock(b)) break;
    records.TakeAsDeleted(RecordKind::NoteBlock, b);
    bool cleared = false;
    if (repair_) {
      std::vector<std::uint8_t> free(bytes.begin(), bytes.begin() + 8);
      free.resize(bytes.size(), 0);
      cleared = records.WriteRaw(RecordKind::NoteBlock, b, free.data()) != 0;
    }
    if (!LogProblem(Format("Note block %lu is free but holds stray bytes.%s", U(b),
                           repair_ ? " Cleared." : ""),
                    cleared))
      return 0;
  }
  return stopped_ ? 0 : 1;
}

int CDatabaseChecker::CheckDeletedSlot(RecordKind kind, const std::string& kindName, std::int32_t n,
                                       const std::uint8_t* bytes) {
  auto& records = engine_.Records();
  // The chain pass told a damaged mark already, and the first pass a record
  // whose mark alone reads deleted.
  if (records.TakenAsDeleted(kind, n) || DeadMarkTold(kind, n)) return 1;
  const std::vector<std::uint8_t> form = DeletedForm(kind, bytes);
  if (std::equal(form.begin(), form.end(), bytes)) return 1;
  const bool cleared = repair_ && records.WriteRaw(kind, n, form.data()) != 0;
  return LogProblem(Format("%s %lu is deleted but holds stray bytes.%s", kindName.c_str(), U(n),
                           repair_ ? " Cleared." : ""),
                    cleared);
}

int CDatabaseChecker::CheckUnusedSlots(RecordKind kind, const std::string& kindName) {
  // Slots after the highest number are no record, whatever their bytes
  // hold: a new record is written over zeros, and bytes left there would
  // make it up. The bytes after the last slot of every block of the kind
  // are no part of a record either.
  auto& records = engine_.Records();
  const RecordLayout& layout = LayoutOf(kind);
  const std::int32_t highest = std::max(Highest(kind), 0);
  std::vector<std::uint8_t> bytes(std::max(layout.size, kBlockSize));
  const std::vector<std::uint8_t> zeros(bytes.size(), 0);
  const std::size_t tail = static_cast<std::size_t>(kBlockSize - layout.perBlock * layout.size);
  const auto clean = [&](std::size_t n) {
    return std::equal(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n), zeros.begin());
  };
  for (std::int32_t first = 1; tail > 0; first += layout.perBlock) {
    const std::int64_t block = records.LocateRecord(kind, first);
    if (block < 0) break;
    const std::int64_t tailAt = block + kBlockSize - static_cast<std::int64_t>(tail);
    if (!engine_.Blocks().ReadAt(tailAt, bytes.data(), tail) || clean(tail)) continue;
    const bool cleared = repair_ && engine_.Blocks().Put(tailAt, zeros.data(), tail);
    if (!LogProblem(Format("%s block at %lu holds stray bytes after its last slot.",
                           kindName.c_str(), U(block)),
                    cleared))
      return 0;
  }
  for (std::int32_t n = highest + 1;; ++n) {
    if (records.LocateRecord(kind, n) < 0) break;
    if (!records.ReadRaw(kind, n, bytes.data()) || clean(static_cast<std::size_t>(layout.size)))
      continue;
    const bool cleared = repair_ && records.WriteRaw(kind, n, zeros.data()) != 0;
    if (!LogProblem(Format("%s slot %lu lies after the last record (%lu) but is not empty.",
                           kindName.c_str(), U(n), U(highest)),
                    cleared))
      return 0;
  }
  return stopped_ ? 0 : 1;
}

int CDatabaseChecker::CheckBlankTail(RecordKind kind, const std::string& kindName) {
  if (!DescriptionOf(kind).blankMark.Kept()) return 1;
  auto& records = engine_.Records();
  const std::int32_t counted = fileHead_.I32(LayoutOf(kind).highestField);
  const std::int32_t highest = std::max(Highest(kind), 0);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(LayoutOf(kind).size));
  for (std::int32_t n = highest + 1; n <= counted; ++n)
    if (records.LocateRecord(kind, n) < 0 || !records.ReadRaw(kind, n, bytes.data()) ||
        std::any_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b != 0; }))
      return 1;  // no slot of zeros, or no slot: not this stage's
  if (counted <= highest) return 1;
  if (repair_) SetHighest(kind, highest);
  return LogProblem(Format("%s slots %lu to %lu after the last record (%lu) hold nothing, but the "
                           "file header counts them.%s",
                           kindName.c_str(), U(highest + 1), U(counted), U(highest),
                           repair_ ? " The count was lowered." : ""),
                    repair_ != 0);
}

int CDatabaseChecker::CheckNotes() {
  auto& records = engine_.Records();
  std::int32_t highest = Highest(RecordKind::NoteBlock);
  if (blocks_[kBlockNotes].empty() && highest > 0) {
    if (repair_) SetHighest(RecordKind::NoteBlock, 0);
    highest = 0;
  }
  if (!Stage("Checking Notes:", highest)) return 0;
  // The chains first, so that the links of every block are judged in the
  // one chain that keeps it.
  if (!CheckNoteOwners()) return 0;
  Rec rec{RecordKind::NoteBlock, 0, std::vector<std::uint8_t>(NoteBlockRec::kSize)};
  for (std::int32_t n = 1; n <= highest; ++n) {
    if (!Step(n, highest)) return 0;
    rec.number = n;
    if (records.LocateRecord(RecordKind::NoteBlock, n) < 0) {
      if (!LogProblem(Format("The file header record count (%ld) does not match record count "
                             "(%lu).",
                             L(highest), U(n - 1)),
                      repair_ != 0))
        return 0;
      if (repair_) SetHighest(RecordKind::NoteBlock, n - 1);
      break;
    }
    if (!records.ReadRaw(RecordKind::NoteBlock, n, rec.bytes.data())) continue;
    if (!CheckInPlace(rec, 0, kBlockNotes, "Notes", "next note block")) return 0;
    // A back link is judged within the one list that holds both blocks (a
    // chain, or the free list): a free block's next link onto a chain's
    // block says nothing of that block's place, and the free list is built
    // again below where it is wrong.
    if (const std::int32_t next = GetI32(rec.bytes.data());
        !loopingNoteBlocks_.count(n) && KeptNoteBlock(n) == KeptNoteBlock(next) &&
        !CheckBackPointer(RecordKind::NoteBlock, n, next, 4))
      return 0;
    if (!CheckInPlace(rec, 4, kBlockNotes, "Notes", "previous note block")) return 0;
    if (!CheckNoteText(rec)) return 0;
  }
  if (!CheckUnusedSlots(RecordKind::NoteBlock, "Notes")) return 0;
  if (!CheckFreeNoteBlocks()) return 0;
  // The free list must hold every free block and nothing else: a stale head
  // (a process that died in batch mode) would hand out a block in use.
  if (engine_.Notes().FreeListIsSound()) return 1;
  const std::int32_t head = engine_.Blocks().Head().I32(kHeadNoteFreeHead);
  const bool fixed = repair_ && engine_.Notes().RebuildFreeList();
  return LogProblem(Format("%lu is not the location of the first free note.", U(head)), fixed);
}

// A block's text ends at its first zero and the writer clears what follows,
// so a zero with letters after it is a letter lost: the note would read only
// up to it. The letters after it are kept, the lost one shown as '?'. (A
// free block's stray bytes are the free blocks' stage's.)
int CDatabaseChecker::CheckNoteText(Rec& rec) {
  if (!KeptNoteBlock(rec.number)) return 1;
  std::uint8_t* const text = rec.bytes.data() + kNoteTextAt;
  int end = NoteBlockRec::kTextSize;
  while (end > 0 && text[end - 1] == 0) --end;
  const std::uint8_t* const zero = std::find(text, text + end, 0);
  if (zero == text + end) return 1;
  const std::vector<std::uint8_t> was = rec.bytes;
  bool fixed = false;
  if (repair_) {
    std::replace(text, text + end, std::uint8_t{0}, static_cast<std::uint8_t>('?'));
    fixed = WriteRecord(rec);
    if (!fixed) rec.bytes = was;
  }
  return LogProblem(Format("Note block %lu holds an empty letter inside its text.%s", U(rec.number),
                           repair_ ? "  Shown as ?." : ""),
                    fixed)
             ? 1
             : 0;
}

// An invalid sex letter takes the role the judge gives (his first
// marriage's), told as a choice.
int CDatabaseChecker::CheckIndividualSex(Rec& rec) {
  std::uint8_t* b = rec.bytes.data();
  const std::int32_t n = rec.number;
  const std::uint8_t sex = b[0];
  const MarkField& mark = MarkOf(RecordKind::Individual);
  if (mark.Holds(sex)) return 1;
  const SpouseChainJudge::Role role = SpouseJudge().RoleOf(n);
  const char letter = role.sex != 0 ? role.sex : mark.mend;
  return MendMark(rec, letter, Format("RIN %lu has an invalid sex of %c.  ", U(n), sex),
                  role.sex != 0
                      ? Format("Set the sex to %c, %s.", letter, RoleChoiceText(role).c_str())
                      : Format("Set the sex to %c.", letter));
}

int CDatabaseChecker::MendMark(Rec& rec, char value, const std::string& line,
                               const std::string& repair) {
  std::uint8_t& mark = rec.bytes[static_cast<std::size_t>(MarkOf(rec.kind).offset)];
  const std::uint8_t was = mark;
  bool fixed = false;
  if (repair_) {
    mark = static_cast<std::uint8_t>(value);
    fixed = WriteRecord(rec);
    if (!fixed) mark = was;
  }
  return LogProblem(repair_ ? line + repair : line, fixed) ? 1 : 0;
}

int CDatabaseChecker::CheckOwnerLetter(Rec& rec, const char* kindName) {
  const MarkField& mark = MarkOf(rec.kind);
  const std::uint8_t letter = rec.bytes[static_cast<std::size_t>(mark.offset)];
  if (mark.Holds(letter)) {
    const auto told = rec.kind == RecordKind::EventType ? eventTypeLetters_.find(rec.number)
                                                        : eventTypeLetters_.end();
    if (told == eventTypeLetters_.end()) return 1;
    const LetterVerdict& verdict = told->second;
    return MendMark(rec, verdict.letter,
                    Format("%s %lu has the owner letter '%c', but %s.", kindName, U(rec.number),
                           letter, verdict.why.c_str()),
                    Format(" Set to '%c'.", verdict.letter) + verdict.choice);
  }
  bool known = true;
  const char mended = OwnerLetterOf(rec, &known);
  return MendMark(
      rec, mended,
      Format("%s %lu has an invalid owner letter of %lu.", kindName, U(rec.number), U(letter)),
      Format(" Set to '%c'.", mended) +
          (known ? "" : " This was a choice: nothing in the file tells whose it is."));
}

char CDatabaseChecker::OwnerLetterOf(const Rec& rec, bool* known) {
  if (known) *known = true;
  auto& records = engine_.Records();
  const MarkField& mark = MarkOf(rec.kind);
  const std::uint8_t* b = rec.bytes.data();
  std::vector<std::uint8_t> other(std::max(UserEventRec::kSize, IndividualExtRec::kSize));
  if (rec.kind == RecordKind::EventType) {
    // The letter its events agree on, else that of the one built-in kind of
    // its tag and numbers.
    std::set<char> letters;
    const MarkField& owner = MarkOf(RecordKind::UserEvent);
    for (std::int32_t u = 1; u <= Highest(RecordKind::UserEvent); ++u)
      if (records.IsLive(RecordKind::UserEvent, u, other.data()) == 1 &&
          GetI32(other.data() + 17) == rec.number && owner.Holds(other[owner.offset]))
        letters.insert(static_cast<char>(other[owner.offset]));
    // A kind of the table is known by its tag, or where it has none by its
    // title.
    const auto keyOf = [&](const std::uint8_t* type) {
      const auto* tagAt = reinterpret_cast<const char*>(type + 37);
      const std::string tag(tagAt, strnlen(tagAt, 7));
      return tag.empty() ? "title " + engine_.Strings().GetText(GetI32(type)) : "tag " + tag;
    };
    const std::string key = keyOf(b);
    const CCustomEventTable& table = CustomEventTable();
    const bool byEvents = !letters.empty();
    for (int i = 0; i < table.GetSize() && !byEvents; ++i)
      if (const CEventTypeRecord* row = table.GetAt(i);
          row && (row->tag.empty() ? "title " + row->title : "tag " + row->tag) == key &&
          row->dateKind == b[44] && row->hasDescription == b[45] &&
          mark.Holds(static_cast<std::uint8_t>(row->ownerKind)))
        letters.insert(row->ownerKind);
    // The table pairs an individual's and a family's kind: a live twin of
    // the same kind holds one of the pair, and this one is the other.
    if (!byEvents && letters.size() > 1) {
      std::vector<std::uint8_t> twin(LayoutOf(RecordKind::EventType).size);
      std::set<char> twins;
      for (std::int32_t t = 1; t <= Highest(RecordKind::EventType); ++t) {
        if (t == rec.number || records.IsLive(RecordKind::EventType, t, twin.data()) != 1) continue;
        const char twinLetter = static_cast<char>(twin[static_cast<std::size_t>(mark.offset)]);
        if (letters.count(twinLetter) && keyOf(twin.data()) == key) twins.insert(twinLetter);
      }
      if (twins.size() == 1) letters.erase(*twins.begin());
    }
    if (letters.size() == 1) return *letters.begin();
    if (known) *known = false;
    return mark.mend;
  }
  // A user event: its neighbours of the same owner, then the owner whose
  // first event heads the chain, then its type.
  const std::int32_t owner = GetI32(b + 8);
  std::int32_t head = rec.number;
  std::unordered_set<std::int32_t> seen{rec.number};
  for (const int link : {4, 0}) {
    for (std::int32_t e = GetI32(b + link); e > 0 && seen.insert(e).second;
         e = GetI32(other.data() + link)) {
      if (records.IsLive(RecordKind::UserEvent, e, other.data()) != 1 ||
          GetI32(other.data() + 8) != owner)
        break;
      if (mark.Holds(other[mark.offset])) return static_cast<char>(other[mark.offset]);
      if (link == 4) head = e;
    }
  }
  std::set<char> heads;
  if (records.IsLive(RecordKind::Individual, owner) == 1 &&
      records.ReadRaw(RecordKind::IndividualExt, owner, other.data()) &&
      GetI32(other.data() + 4) == head)
    heads.insert(db::kOwnerIndividual);
  MarriageRec marriage;
  if (records.IsLive(RecordKind::Marriage, owner) == 1 && records.Read(owner, marriage) &&
      marriage.firstUserEvent == head)
    heads.insert(db::kOwnerMarriage);
  if (heads.size() == 1) return *heads.begin();
  const std::int32_t type = GetI32(b + 17);
  const MarkField& kind = MarkOf(RecordKind::EventType);
  if (records.IsLive(RecordKind::EventType, type, other.data()) == 1 &&
      kind.Holds(other[kind.offset]))
    return static_cast<char>(other[kind.offset]);
  if (known) *known = false;
  return mark.mend;
}

// The parent chain: the family links in which the individual is a child,
// closed at its first link where it runs back into itself.
int CDatabaseChecker::CheckParentChain(Rec& rec, std::vector<std::uint8_t>& other) {
  auto& records = engine_.Records();
  const std::int32_t first = GetI32(rec.bytes.data() + 222);
  // A chain with nothing to tell, as the judge holds the links, is not
  // read again link by link.
  if (const FamilyLinkJudge* judge = Fresh(linkJudge_)) {
    Visited seen;
    bool clean = seen.Insert(first);
    for (std::int32_t link = first; clean && link > 0;) {
      const FamilyLinkJudge::Link& at = judge->At(link);
      if (at.live != 1) break;
      if (at.child != rec.number && at.child > 0 &&
          records.IsLive(RecordKind::Individual, at.child) == 1 &&
          RingHolds(RecordKind::Individual, at.child, link))
        clean = false;
      const std::int32_t next = at.nextInChild;
      if (next == first || next == 0) break;
      clean = clean && next > 0 && seen.Insert(next);
      link = next;
    }
    if (clean) return 1;
  }
  std::unordered_set<std::int32_t> visited{first};
  std::int32_t link = first, before = 0;
  while (link > 0) {
    if (records.IsLive(RecordKind::FamilyLink, link, other.data()) != 1) break;
    // A link that another individual's parent links hold is that one's:
    // the chain ends before it (the individual's own links its families
    // still list are joined again from there). A link whose child number
    // is damaged is the family links' stage's to mend.
    if (const std::int32_t child = GetI32(other.data() + 13);
        child != rec.number && child > 0 && records.IsLive(RecordKind::Individual, child) == 1 &&
        RingHolds(RecordKind::Individual, child, link)) {
      bool fixed = false;
      if (repair_) {
        if (before == 0) {
          fixed = MendFields(rec, {{222, 0}});
        } else if (records.ReadRaw(RecordKind::FamilyLink, before, other.data())) {
          PutI32(other.data() + 9, first);
          fixed = records.WriteRaw(RecordKind::FamilyLink, before, other.data()) != 0;
        }
      }
      return LogProblem(Format("Individual %lu parent chain reaches family link %lu of individual "
                               "%lu.%s",
                               U(rec.number), U(link), U(child),
                               repair_ ? " The chain ends before it." : ""),
                        fixed)
                 ? 1
                 : 0;
    }
    before = link;
    const std::int32_t next = GetI32(other.data() + 9);
    if (next == first || next == 0) break;
    if (next < 0 || !visited.insert(next).second) {
      bool fixed = false;
      if (repair_) {
        PutI32(other.data() + 9, first);
        fixed = records.WriteRaw(RecordKind::FamilyLink, link, other.data()) != 0;
      }
      return LogProblem(
                 Format("Individual %lu has an infinite loop in the parent chain.", U(rec.number)),
                 fixed)
                 ? 1
                 : 0;
    }
    link = next;
  }
  return 1;
}

// The marriage chain: the individual's role in each marriage comes from the
// marriage's husband and wife numbers; the chain is cut before a marriage
// the individual is no partner in, or where it loops.
int CDatabaseChecker::CheckFirstMarriageLink(Rec& rec) {
  const std::int32_t value = GetI32(rec.bytes.data() + 218);
  if (IsValidPointer(value, kBlockMarriages, 0) > 0) return stopped_ ? 0 : 1;
  if (stopped_) return 0;
  return SetInvalidPointer(rec, 218, LostMarriageOf(rec.number, {}), "Individual", "Marriage");
}

int CDatabaseChecker::CheckMarriageChain(Rec& rec, std::vector<std::uint8_t>& other) {
  auto& records = engine_.Records();
  std::uint8_t* b = rec.bytes.data();
  const std::int32_t n = rec.number;
  // A chain of marriages that each name the individual, met once, as the
  // judge holds them, has nothing to tell and is not read again.
  if (const SpouseChainJudge* judge = Fresh(spouseJudge_)) {
    Visited seen;
    bool clean = true;
    for (std::int32_t m = GetI32(b + 218); clean && m != 0;) {
      const SpouseChainJudge::Marriage& at = judge->MarriageAt(m);
      const bool husband = at.husband == n, wife = at.wife == n;
      clean = m > 0 && at.live != 0 && seen.Insert(m) && (husband || wife);
      m = husband ? at.husbandNext : at.wifeNext;
    }
    if (clean) return 1;
  }
  std::unordered_set<std::int32_t> visited;
  std::int32_t previous = 0;
  int previousField = 0;
  // Links the chain's last link (the individual's first-marriage field or
  // the previous marriage's next link) to marriage to; true when written.
  const auto relink = [&](std::int32_t to) {
    if (!repair_) return false;
    if (previous == 0) return MendFields(rec, {{218, to}});
    if (!records.ReadRaw(RecordKind::Marriage, previous, other.data())) return false;
    PutI32(other.data() + previousField, to);
    return records.WriteRaw(RecordKind::Marriage, previous, other.data()) != 0;
  };
  // The chain goes on at the marriage it lost (lost), told with what went
  // wrong at m: 1 to go on there, 0 to stop the chain, -1 to stop.
  const auto goOnAt = [&](std::int32_t lost, std::int32_t m, const char* what) {
    const bool fixed = relink(lost);
    if (!LogProblem(Format("Individual %lu marriage chain %s MRIN %lu.%s", U(n), what, U(m),
                           repair_ ? Format(" Linked to marriage %lu, which names the individual.",
                                            U(lost))
                                         .c_str()
                                   : ""),
                    fixed))
      return -1;
    return fixed ? 1 : 0;
  };
  for (std::int32_t m = GetI32(b + 218); m != 0;) {
    const bool readable = m > 0 && records.IsLive(RecordKind::Marriage, m, other.data()) != 0;
    if (m > 0 && !readable) {
      // A next link that names no live marriage (past the last, or a
      // deleted one) says nothing of where the chain goes: a marriage that
      // names the individual and that the chain lost follows.
      const std::int32_t lost = LostMarriageOf(n, visited);
      if (lost <= 0) break;
      const int went = goOnAt(lost, m, "leads to no marriage at");
      if (went <= 0) return went < 0 ? 0 : 1;
      m = lost;
      continue;
    }
    const bool husband = readable && GetI32(other.data() + 5) == n;
    const bool wife = readable && GetI32(other.data() + 9) == n;
    const bool loop = m < 1 || !visited.insert(m).second;
    // A live marriage the chain reaches whose spouse number was moved to
    // someone who does not hold it takes the individual back there.
    const bool settled = loop || husband || wife || records.IsLive(RecordKind::Marriage, m) != 1;
    bool twiceChosen = false;
    int side = settled ? 0 : SpouseSideFor(n, b, m, other.data(), false, &twiceChosen);
    // A free side whose next marriage names the individual is his: the
    // spouse number alone was lost, and the chain runs on through it.
    if (side == 0 && !settled)
      if (const int free = SpouseSideFor(n, b, m, other.data(), true);
          free != 0 && NamesSpouse(GetI32(other.data() + (free == 5 ? 77 : 81)), n))
        side = free;
    // Where the chain goes wrong while a marriage that names the individual
    // is off it, the link to it was damaged: the chain goes on there.
    if (const std::int32_t lost =
            side == 0 && (loop || (!husband && !wife)) ? LostMarriageOf(n, visited) : 0;
        lost > 0) {
      const int went = goOnAt(lost, m, "bad in");
      if (went <= 0) return went < 0 ? 0 : 1;
      m = lost;
      continue;
    }
    // A side free takes the individual too: the chain was written, the
    // marriage not yet. It is the side the chain came by (the husband's or
    // the wife's next marriage), at the chain's head the one the sex names:
    // the other would make a husband a wife, so the link is damage.
    // Nothing in the file tells that free side from a damaged link to the
    // marriage: the report says the side was chosen. A child of the
    // marriage never takes it (he would be his own ancestor): the link is
    // damage, and the chain ends before it.
    bool chosen = false;
    if (side == 0 && !settled && !ChildOfMarriage(n, m)) {
      side = SpouseSideFor(n, b, m, other.data(), true);
      chosen = true;
      const char sex = static_cast<char>(std::toupper(b[0]));
      const int role = previousField == 77   ? 5
                       : previousField == 81 ? 9
                       : sex == 'M'          ? 5
                       : sex == 'F'          ? 9
                                             : side;
      if (side != role) side = 0;
    }
    if (side != 0) {
      bool fixed = false;
      if (repair_) {
        PutI32(other.data() + side, n);
        fixed = records.WriteRaw(RecordKind::Marriage, m, other.data()) != 0;
      }
      const std::string mend = !repair_ ? std::string()
                               : chosen ? " " + res::LoadString(res::kIdsCheckSpouseSideChosen)
                               : twiceChosen
                                   ? " " + res::LoadString(res::kIdsCheckSpouseSideTwiceChosen)
                                        : std::string(" The marriage names the individual now.");
      if (!LogProblem(Format("Individual %lu marriage chain bad in MRIN %lu.%s", U(n), U(m),
                             mend.c_str()),
                      fixed))
        return 0;
      if (!fixed) return 1;
      previous = m;
      previousField = side == 5 ? 77 : 81;
      m = GetI32(other.data() + previousField);
      continue;
    }
    if (loop || (!husband && !wife)) {
      bool fixed = false;
      if (repair_) {
        if (previous == 0) {
          PutI32(b + 218, 0);
          fixed = WriteRecord(rec);
        } else if (records.ReadRaw(RecordKind::Marriage, previous, other.data())) {
          PutI32(other.data() + previousField, 0);
          fixed = records.WriteRaw(RecordKind::Marriage, previous, other.data()) != 0;
        }
      }
      const std::string text =
          loop ? Format("Individual %lu has an infinite loop in the marriage chain.", U(n))
               : Format("Individual %lu marriage chain bad in MRIN %lu.", U(n), U(m));
      return LogProblem(text, fixed) ? 1 : 0;
    }
    previous = m;
    previousField = husband ? 77 : 81;
    m = GetI32(other.data() + previousField);
  }
  return 1;
}

std::int32_t CDatabaseChecker::LostMarriageOf(std::int32_t n,
                                              const std::unordered_set<std::int32_t>& reached) {
  return SpouseJudge().LostMarriageOf(n, reached);
}

// An extension whose stamp is not its individual's reads as empty (left over
// from an earlier individual of the number). One that the engine's rule holds
// to be the individual's own (one byte differs, or its user events are the
// individual's) gets the individual's stamp back.
int CDatabaseChecker::CheckExtensionStamp(Rec& ext, const std::uint8_t* person) {
  auto& records = engine_.Records();
  const std::int32_t n = ext.number;
  IndividualExtRec extension;
  extension.Decode(ext.bytes.data());
  IndividualRec individual;
  individual.Decode(person);
  const std::int32_t created = RecordStore::ExtensionStampOf(individual);
  if (created == 0 || extension.stamp == created) return 1;
  const bool owned = records.ExtensionIsOwn(n, created, extension);
  if (!owned) return 1;
  const bool fixed = MendFields(ext, {{0, created}});
  return LogProblem(Format("Individual %lu extension stamp (%lu) is not the individual's (%lu).",
                           U(n), U(static_cast<std::uint32_t>(extension.stamp)),
                           U(static_cast<std::uint32_t>(created))),
                    fixed);
}

std::int32_t CDatabaseChecker::MultimediaOfOwnBackLink(std::int32_t rin, std::int32_t value,
                                                       int type) {
  auto& records = engine_.Records();
  std::vector<std::uint8_t> item(MultimediaRec::kSize);
  if (!mediaHeadsRead_) {
    mediaHeadsRead_ = true;
    const PictureLinkJudge& judge = PictureJudge();
    const std::int32_t highest = std::min(Highest(RecordKind::Multimedia), judge.Highest());
    for (std::int32_t x = 1; x <= highest; ++x) {
      if (!judge.IsLive(x)) continue;
      const PictureLinkJudge::Item& at = judge.At(x);
      // An item whose previous link names a live item of the same owner
      // that leads back to it is inside a chain.
      const bool inside = judge.MutualNext(at.previous) == x && judge.SameOwner(at.previous, x);
      if (at.owner > 0 && !inside) mediaHeadsOf_[{at.ownerKind, at.owner}].push_back(x);
    }
  }
  const auto heads = mediaHeadsOf_.find({type, rin});
  if (heads == mediaHeadsOf_.end()) {
    // No item names the owner: a link to another owner's item took that
    // item's pictures; none is this owner's.
    // An item of this owner's number whose owner kind is none the record
    // table names (damaged, and not told by its chain) is no other's.
    const MarkField* ownerKind = OwnerMarkOf(RecordKind::Multimedia);
    const bool others =
        value > 0 && IsValidPointer(value, kBlockMultimedia, 0) > 0 &&
        records.IsLive(RecordKind::Multimedia, value, item.data()) == 1 &&
        (GetI32(item.data()) != rin ||
         (item[28] != type && ownerKind != nullptr &&
          ownerKind->Holds(item[static_cast<std::size_t>(ownerKind->offset)])));
    return others ? 0 : -1;
  }
  // One chain of the owner's: the link names its first item.
  const std::int32_t start = heads->second.size() == 1 ? heads->second.front() : 0;
  if (start == value) return -1;
  // Where the back links alone begin no one chain at the link, the judge
  // weighs the link with every link both ways (a ring, a link cut short):
  // where it places every item of the owner, the link names the first it
  // places.
  const PictureLinkJudge& judge = PictureJudge();
  const auto kind = static_cast<std::uint8_t>(type);
  if (judge.PlacesEvery(rin, kind, value))
    if (const std::vector<std::int32_t> chain = judge.ChainOf(rin, kind, value).items;
        !chain.empty())
      return chain.front() == value ? -1 : chain.front();
  return start != 0 ? start : -1;
}

int CDatabaseChecker::CheckPictureLink(Rec& rec, std::int32_t rin, int type,
                                       const char* kindName) {
  const int offset = PictureLinkOf(rec.kind)->offset;
  // From the items' back links, as an individual's: a link lost or moved to
  // another's item must not leave the owner's pictures named by no one.
  if (const std::int32_t own =
          MultimediaOfOwnBackLink(rin, GetI32(rec.bytes.data() + offset), type);
      own >= 0 && !SetInvalidPointer(rec, offset, own, kindName, "first Multimedia"))
    return 0;
  return IsValidPointer(GetI32(rec.bytes.data() + offset), kBlockMultimedia, 0) > 0 ||
         SetInvalidPointer(rec, offset, 0, kindName, "first Multimedia");
}

const ContactLinkJudge& CDatabaseChecker::Contacts() {
  if (!contacts_)
    contacts_ = std::make_unique<ContactLinkJudge>(engine_.Records(), Highest(RecordKind::Individual),
                                                   Highest(RecordKind::Contact));
  return *contacts_;
}

std::int32_t CDatabaseChecker::ContactOfOwnBackLink(std::int32_t rin, std::int32_t value,
                                                   std::string& choice) {
  // The contact whose back link names rin and that no other extension names.
  const std::int32_t own = Contacts().OwnByBackLink(rin);
  if (value == 0) return own > 0 ? own : -1;
  // The contact's owner as the run found it (a mend of this run may have
  // written it since).
  if (engine_.Records().IsLive(RecordKind::Contact, value) != 1) return -1;
  const std::int32_t owner = Contacts().OwnerOf(value);
  if (owner <= 0) return -1;
  if (owner == rin) {
    // The contact names him back, but another individual's link names it
    // too, while a contact that names him and that no link names waits: as
    // many witnesses tell either way. He is given the one no one else
    // names, so that the other's link keeps its contact, and the choice is
    // told.
    const std::vector<std::int32_t>& named = Contacts().LinksNaming(value);
    const auto other = std::find_if(named.begin(), named.end(),
                                    [&](std::int32_t n) { return n != rin; });
    if (own <= 0 || own == value || other == named.end()) return -1;
    choice = res::FormatString(res::kIdsCheckContactChosen,
                               {std::to_string(own), std::to_string(value), std::to_string(*other)});
    return own;
  }
  // The field names a contact that is another individual's own: that
  // individual's extension names it and the contact names him back, so it
  // is this field that was damaged. Unless he has no other, while a contact
  // that names the other one waits with no link naming it: that is the tie
  // above seen from his side, and the contact stays his.
  if (!Contacts().OwnersOwn(value, owner)) return -1;
  const std::int32_t theirs = Contacts().OwnByBackLink(owner);
  return own <= 0 && theirs > 0 && theirs != value ? -1 : own;
}

// The extension record, when the file has one for the individual: its
// pointers and its user event chain.
int CDatabaseChecker::CheckIndividualExtension(const Rec& person) {
  auto& records = engine_.Records();
  const std::int32_t n = person.number;
  if (records.LocateRecord(RecordKind::IndividualExt, n) < 0) return 1;
  Rec ext{RecordKind::IndividualExt, n, std::vector<std::uint8_t>(IndividualExtRec::kSize)};
  if (!records.ReadRaw(RecordKind::IndividualExt, n, ext.bytes.data())) return 1;
  // The stamp is not a link: no mend of the walk changes it in his record.
  if (!CheckExtensionStamp(ext, person.bytes.data())) return 0;
  static const struct {
    int offset;
    int type;
    const char* name;
    const char* qualifier;
  } kExtension[] = {{4, kBlockUserEvents, "User event", "first"},
                    {8, kBlockEventTypes, "Event type", "Christening"},
                    {12, kBlockMultimedia, "Multimedia", "first"},
                    {16, kBlockContacts, "Record", "Contact"},
                    {20, kBlockNames, "Names", "Nickname"},
                    {24, kBlockNames, "Names", "AKA"},
                    {28, kBlockNames, "Names", "Title (prefix)"},
                    {32, kBlockOtherNames, "Other name record", "Cause of Death"},
                    {36, kBlockNames, "Names", "Married Name"},
                    {40, kBlockOtherNames, "Other name record", "Physical Description"},
                    {44, kBlockMarriages, "Marriage", "first"},
                    {52, kBlockNames, "place names", "Baptism"},
                    {56, kBlockNames, "place names", "Baptism"},
                    {60, kBlockNames, "place names", "Baptism"},
                    {64, kBlockNames, "place names", "Baptism"},
                    {68, kBlockOtherNames, "Other name record", "Relationship"}};
  // A link the back links of the records it names tell otherwise (own >= 0)
  // is set to what they tell.
  const auto fromBackLinks = [&](int offset, std::int32_t own, const std::string& name,
                                 const std::string& choice = {}) -> int {
    if (own < 0) return 1;
    if (stopped_) return 0;
    return SetInvalidPointer(ext, offset, own, "Individual", name, choice);
  };
  // The contact link is judged against the contacts' back links first: a
  // damaged link must not take another individual's contact from him, nor
  // leave the individual's own contact named by no one. A link to no
  // contact at all is mended the same way when the individual's own
  // contact is found.
  const std::int32_t contact = GetI32(ext.bytes.data() + 16);
  const bool namesContact = contact == 0 || IsValidPointer(contact, kBlockContacts) > 0;
  std::string contactChoice;
  if (!fromBackLinks(16, ContactOfOwnBackLink(n, namesContact ? contact : 0, contactChoice),
                     "Contact Record", contactChoice))
    return 0;
  // The picture link likewise, from the items' back links: a link lost or
  // moved to another's item must not leave the individual's pictures named
  // by no one.
  const int pictures = PictureLinkOf(RecordKind::IndividualExt)->offset;
  if (!fromBackLinks(pictures,
                     MultimediaOfOwnBackLink(n, GetI32(ext.bytes.data() + pictures), db::kIndividual),
                     "first Multimedia"))
    return 0;
  for (const auto& f : kExtension) {
    const std::int32_t value = GetI32(ext.bytes.data() + f.offset);
    if (IsValidPointer(value, f.type, n) > 0) continue;
    if (stopped_) return 0;
    if (!SetInvalidPointer(ext, f.offset, 0, "Individual", std::string(f.qualifier) + " " + f.name))
      return 0;
  }
  // The type that titles his christening is an individual's kind.
  const std::int32_t christening = GetI32(ext.bytes.data() + 8);
  if (const char held = christening > 0 ? HeldTypeLetter(christening) : 0;
      held > 1 && held != db::kOwnerIndividual)
    otherKindTypes_.push_back({n, christening, db::kOwnerIndividual, true});
  return CheckUserEventChain(GetI32(ext.bytes.data() + 4), ext, 4, "individual");
}

// One live individual: its sex, events, text and block pointers, chains
// and extension record.
int CDatabaseChecker::CheckIndividual(Rec& rec, std::vector<std::uint8_t>& other) {
  const std::uint8_t* b = rec.bytes.data();
  const std::int32_t n = rec.number;
  if (!CheckIndividualSex(rec)) return 0;
  static const struct {
    int offset;
    bool ordinance;
    const char* label;
  } kEvents[] = {{22, false, "Birth"},   {60, false, "Christening"}, {98, false, "Death"},
                 {136, false, "Burial"}, {174, true, "ZEL Baptism"}, {196, true, "Endowment"}};
  for (const auto& e : kEvents)
    if (!CheckEventFields(rec, e.offset, e.ordinance, "Individual", e.label)) return 0;

  static const char* const kNameParts = "Names";
  for (int i = 0; i < 5; ++i)
    if (!CheckInPlace(rec, 1 + 4 * i, kBlockNames, "Individual", kNameParts)) return 0;
  if (!CheckFirstMarriageLink(rec) ||
      !CheckInPlace(rec, 222, kBlockFamilyLinks, "Individual", "Family link"))
    return 0;
  // The individual's links without parents past a damaged link number
  // (which no marriage lists) are joined again here.
  if (!CheckParentChain(rec, other) || !RejoinLinksWithoutParents(rec) ||
      !CheckMarriageChain(rec, other))
    return 0;
  if (!CheckNoteLinks(rec, "Individual", "Notes") ||
      !CheckInPlace(rec, 234, kBlockCitations, "Individual", "Citation") ||
      !CheckCitationChain(GetI32(b + 234), n, rec, 234, "Individual"))
    return 0;
  return CheckIndividualExtension(rec);
}

// Puts every live individual out of the tree and back in, in RIN order;
// false when a record could not be read or written or put back.
bool CDatabaseChecker::RebuildIndividualTree(const std::vector<std::int32_t>& live) {
  auto& records = engine_.Records();
  bool rebuilt = true;
  std::vector<std::uint8_t> buf(IndividualRec::kSize);
  for (const std::int32_t n : live) {
    if (records.ReadRaw(RecordKind::Individual, n, buf.data()) == 0) {
      rebuilt = false;
      continue;
    }
    PutI32(buf.data() + 242, n);
    PutI32(buf.data() + 246, n);
    PutI32(buf.data() + 250, 0);
    if (!records.WriteRaw(RecordKind::Individual, n, buf.data())) rebuilt = false;
  }
  head_.SetI32(kHeadIndividualRoot, 0);
  MarkHeaderDirty(kHeadIndividualRoot);
  for (const std::int32_t n : live)
    if (engine_.Trees().InsertInTree(RecordKind::Individual, n) != 1) rebuilt = false;
  return rebuilt;
}

int CDatabaseChecker::CheckIndividuals() {
  auto& records = engine_.Records();
  otherKindTypes_.clear();
  heldTypeLetters_.clear();
  std::vector<std::int32_t> deleted;
  std::vector<std::uint8_t> other(std::max(MarriageRec::kSize, FamilyLinkRec::kSize));
  // Tree links, checked with every live individual: self pointers, and
  // links to records that are not live individuals.
  std::vector<std::string> treeLines;
  std::vector<std::int32_t> live;
  const auto checkWithTree = [&](Rec& rec) -> int {
    const std::uint8_t* b = rec.bytes.data();
    const std::int32_t n = rec.number;
    live.push_back(n);
    static const struct {
      int offset;
      const char* text;
    } kLinks[] = {{242, "Individual %lu less pointer pointing to self."},
                  {246, "Individual %lu greater pointer pointing to self."},
                  {250, "Individual %lu parent pointer pointing to self."}};
    bool valid = true;
    for (const auto& link : kLinks) {
      const std::int32_t to = GetI32(b + link.offset);
      if (to == n)
        treeLines.push_back(Format(link.text, U(n)));
      else if (to != 0 && records.IsLive(RecordKind::Individual, to) != 1)
        valid = false;
    }
    if (!valid) treeLines.push_back(Format("Individual %lu is out of order.", U(n)));
    return CheckIndividual(rec, other);
  };
  if (!WalkRecords(RecordKind::Individual, "Checking Individuals:", "Individual", false, deleted,
                   checkWithTree))
    return 0;
  if (!CheckUnusedSlots(RecordKind::IndividualExt, "Individual extension")) return 0;

  if (!TreeLines(RecordKind::Individual, kHeadIndividualRoot, 242, "Individual", "individual",
                 treeLines))
    return 0;
  const bool rebuilt = !treeLines.empty() && repair_ && RebuildIndividualTree(live);
  for (const std::string& line : treeLines)
    if (!LogProblem(line, rebuilt)) return 0;
  return CheckDeleteChain(RecordKind::Individual, deleted, "RIN: %lu is not the first free RIN.");
}

int CDatabaseChecker::TreeReachLines(RecordKind kind, int rootField, int lesserOffset,
                                     const std::string& kindName, const std::string& treeName,
                                     std::vector<std::string>& lines, bool& whole) {
  auto& records = engine_.Records();
  // Every record's lesser and greater links and whether it is live, read
  // once in file order, in the reading of the key order's lines, which
  // also feeds the judgement of the tree by the open's rule: the walk from
  // the root then reads nothing.
  const std::int32_t highest = std::max(Highest(kind), 0);
  const auto count = static_cast<std::size_t>(highest) + 1;
  std::vector<std::array<std::int32_t, 2>> links(count, {0, 0});
  // 1 live, 2 not, 0 not read whole.
  std::vector<std::uint8_t> live(count, 0);
  RecordTrees::WholeJudgement judgement(engine_.Trees(), kind);
  if (!KeyOrderLines(kind, kindName, lines, [&](std::int32_t r, const std::uint8_t* bytes) {
        judgement.Take(r, bytes);
        if (!bytes || r < 1 || r > highest) return;
        const auto at = static_cast<std::size_t>(r);
        live[at] = IsDeletedRecord(kind, bytes) || records.TakenAsDeleted(kind, r) ? 2 : 1;
        links[at] = {GetI32(bytes + lesserOffset), GetI32(bytes + lesserOffset + 4)};
      }))
    return 0;
  whole = judgement.Judge();
  const auto inRange = [&](std::int32_t r) { return r >= 1 && r <= highest; };
  // Reached once: numbers of the kind by a mark, any other in a set.
  std::vector<std::uint8_t> reached(count, 0);
  std::unordered_set<std::int32_t> reachedOutside;
  std::vector<std::int32_t> todo;
  const std::int32_t root = head_.I32(rootField);
  if (root != 0) todo.push_back(root);
  long visits = 0;
  while (!todo.empty()) {
    const std::int32_t r = todo.back();
    todo.pop_back();
    // Met again: the tree (and every list walked from it) would show the
    // record twice.
    const bool first = inRange(r) ? std::exchange(reached[static_cast<std::size_t>(r)], 1) == 0
                                  : reachedOutside.insert(r).second;
    if (!first) {
      lines.push_back(Format("%s %lu is reached twice in the %s tree.", kindName.c_str(), U(r),
                             treeName.c_str()));
      continue;
    }
    if ((++visits & 63) == 0 && !Step(0, -1)) return 0;
    if (!inRange(r) || live[static_cast<std::size_t>(r)] != 1) {
      lines.push_back(Format("%s %lu in the %s tree is not a live record.", kindName.c_str(), U(r),
                             treeName.c_str()));
      continue;
    }
    for (const std::int32_t child : links[static_cast<std::size_t>(r)])
      if (child > 0 && child != r) todo.push_back(child);
  }
  // A record not read whole is live by its deleted mark alone here.
  for (std::int32_t n = 1; n <= highest; ++n)
    if (!reached[static_cast<std::size_t>(n)] &&
        (live[static_cast<std::size_t>(n)] == 1 ||
         (live[static_cast<std::size_t>(n)] == 0 && records.IsLive(kind, n) == 1)))
      lines.push_back(Format("%s %lu is not connected to the %s tree.", kindName.c_str(), U(n),
                             treeName.c_str()));
  return stopped_ ? 0 : 1;
}

int CDatabaseChecker::TreeLines(RecordKind kind, int rootField, int lesserOffset,
                                const std::string& kindName, const std::string& treeName,
                                std::vector<std::string>& lines) {
  // Keys on the wrong side of their tree, and every live record reached
  // once from the root.
  bool whole = false;
  if (!TreeReachLines(kind, rootField, lesserOffset, kindName, treeName, lines, whole)) return 0;
  // The open judges a tree by its parent links too: a tree it does not
  // trust is never called whole here.
  if (lines.empty() && !whole)
    lines.push_back(Format("The parent links of the %s tree do not agree with its other links.",
                           treeName.c_str()));
  return 1;
}

int CDatabaseChecker::CheckWholeTree(RecordKind kind, int rootField, int lesserOffset,
                                     const std::string& kindName, const std::string& treeName) {
  std::vector<std::string> lines;
  if (!TreeLines(kind, rootField, lesserOffset, kindName, treeName, lines)) return 0;
  const bool rebuilt = !lines.empty() && repair_ && engine_.Trees().RebuildTree(kind) == 1;
  for (const std::string& line : lines)
    if (!LogProblem(line, rebuilt)) return 0;
  return 1;
}

int CDatabaseChecker::CheckContacts() {
  std::vector<std::int32_t> deleted;
  const auto check = [&](Rec& rec) -> int {
    if (!CheckInPlace(rec, 0, kBlockIndividuals, "Contact", "Individual")) return 0;
    // A contact whose individual was set to none is deleted by that (no
    // one's link names it, or his check had taken it back): the rest of it
    // is cleared, and it joins the delete chain, so that a second run finds
    // nothing left of it.
    if (repair_ && GetI32(rec.bytes.data()) == 0) {
      const std::vector<std::uint8_t> form = DeletedForm(RecordKind::Contact, rec.bytes.data());
      if (engine_.Records().WriteRaw(RecordKind::Contact, rec.number, form.data()) != 0) {
        std::copy(form.begin(), form.end(), rec.bytes.begin());
        deleted.push_back(rec.number);
      }
      return 1;
    }
    for (int i = 0; i < 10; ++i)
      if (!CheckInPlace(rec, 4 + 4 * i, kBlockOtherNames, "Contact", "Other name record")) return 0;
    return 1;
  };
  return WalkRecords(RecordKind::Contact, "Checking Contacts:", "Contact", true, deleted, check,
                     "Record pointer %lu is not the first free.");
}

int CDatabaseChecker::CheckMarriages() {
  auto& records = engine_.Records();
  std::vector<std::int32_t> deleted;
  std::vector<std::uint8_t> person(IndividualRec::kSize);
  std::vector<std::uint8_t> other(std::max(MarriageRec::kSize, FamilyLinkRec::kSize));

  const auto spouse = [&](Rec& rec, int field, char letter, const char* role,
                          const char* roleName) -> int {
    if (!CheckInPlace(rec, field, kBlockIndividuals, "Marriage", role)) return 0;
    const std::int32_t m = rec.number;
    const std::int32_t p = GetI32(rec.bytes.data() + field);
    if (const SpouseChainJudge* judge = p > 0 ? Fresh(spouseJudge_) : nullptr) {
      // A spouse of the role's sex whose chain holds the marriage leaves
      // nothing to tell: his record is read only where something is.
      const SpouseChainJudge::Person& at = judge->PersonAt(p);
      if (at.live == 1 && MarkOf(RecordKind::Individual).Holds(at.sex) &&
          std::toupper(at.sex) == letter && SpouseChainHolds(p, m))
        return 1;
    }
    if (p > 0 && records.IsLive(RecordKind::Individual, p, person.data()) == 1) {
      // A valid sex other than the role's is what the user stated (a
      // same-sex couple, an unknown sex): a note, never damage, and never
      // changed. Only a byte that is no sex at all is damage.
      const int sex = std::toupper(person[0]);
      const bool stated = MarkOf(RecordKind::Individual).Holds(person[0]);
      if (stated && sex != letter) {
        const char* const sexName =
            sex == 'M' ? "male" : (sex == 'F' ? "female" : "of unknown sex");
        if (!LogNote(Format("%s's record (RIN %lu) in marriage %lu is %s, as stated.", role, U(p),
                            U(m), sexName)))
          return 0;
        // One damaged sex byte reads the same, so keeping it is the
        // repair's choice, and it says so.
        if (repair_ &&
            !LogNote(Format("The sex of RIN %lu was kept as stated (%s) against the role of %s in "
                            "marriage %lu. This was a choice: nothing else in the file tells "
                            "whether the sex or the role was damaged.",
                            U(p), sexName, roleName, U(m))))
          return 0;
      } else if (!stated) {
        // The byte is no sex: the role the judge gives (his first marriage's)
        // sets it, a choice, since a husband need not be a man.
        SpouseChainJudge::Role given = SpouseJudge().RoleOf(p);
        if (given.sex == 0) given = {letter, m, true};
        bool fixed = false;
        if (repair_) {
          person[0] = static_cast<std::uint8_t>(given.sex);
          fixed = records.WriteRaw(RecordKind::Individual, p, person.data()) != 0;
        }
        if (!LogProblem(Format("%s's record (RIN %lu) in marriage %lu has wrong sex.%s", role,
                               U(p), U(m),
                               repair_ ? Format(" Set to %s, %s.",
                                                given.sex == 'M' ? "male" : "female",
                                                RoleChoiceText(given).c_str())
                                             .c_str()
                                       : ""),
                        fixed))
          return 0;
      }
      if (!SpouseChainHolds(p, m) && ChildOfMarriage(p, m)) {
        // A child of the marriage named as its spouse, whose own marriages
        // do not hold it, is a damaged number (a family of children only
        // given a spouse): taking it into his chain would make him his own
        // ancestor. The side is cleared.
        const std::int32_t nextField = field == 5 ? 77 : 81;
        const bool fixed = MendFields(rec, {{field, 0}, {nextField, 0}});
        if (!LogProblem(Format("Marriage %lu names its own child (RIN %lu) as %s, but the child's "
                               "marriages do not hold it.%s",
                               U(m), U(p), roleName, repair_ ? " Cleared." : ""),
                        fixed))
          return 0;
      } else if (!SpouseChainHolds(p, m)) {
        // The judge weighs the marriage's own links against p's chain: a
        // next link that leads back into the chain tells where it was cut
        // off; otherwise the file reads the same whether p's chain lost it
        // or its number for p was damaged, and the report says the repair
        // chose.
        const SpouseChainJudge::Verdict verdict = SpouseJudge().JudgeOffChain(m, field);
        const bool husband = field == 5;
        const char* his = husband ? "his" : "her";
        const char* he = husband ? "he" : "she";
        const char* him = husband ? "him" : "her";
        bool fixed = false;
        std::string mend;
        switch (verdict.what) {
          case SpouseChainJudge::OffChain::kSideCleared:
            // A family of no other spouse, whose number names someone with
            // marriages of his own that do not hold it and that it does not
            // lead on to: the side is cleared.
            fixed = MendFields(rec, {{field, 0}});
            mend = Format(" The %s's own marriages are whole and the marriage has no other "
                          "spouse: set to 0. This was a choice: the file reads the same whether "
                          "%s marriages lost it or its %s number was damaged; if %s is a partner "
                          "in it, add %s to the marriage again.",
                          roleName, his, roleName, he, him);
            break;
          case SpouseChainJudge::OffChain::kBackInPlace:
            fixed = AppendToSpouseChain(p, person.data(), rec, field, verdict);
            mend = Format(" The marriage was linked back among the %s's marriages where its own "
                          "next link leads on.",
                          roleName);
            break;
          case SpouseChainJudge::OffChain::kTakenLast:
            fixed = AppendToSpouseChain(p, person.data(), rec, field, verdict);
            if (!verdict.choice) {
              mend = Format(" The marriage was put last among the %s's marriages with the "
                            "marriages of %s its own next link leads on to.",
                            roleName, his);
              break;
            }
            mend = Format(" The marriage was put last among the %s's marriages. This was a "
                          "choice: the file reads the same whether %s marriages lost it or its "
                          "%s number was damaged; if %s is not a partner in it, remove %s from "
                          "the marriage.",
                          roleName, his, roleName, he, him);
            break;
        }
        if (!LogProblem(Format("Marriage %lu points to %s but %s doesn't point to marriage.%s",
                               U(m), roleName, roleName, repair_ ? mend.c_str() : ""),
                        fixed))
          return 0;
      }
    }
    return 1;
  };

  const auto check = [&](Rec& rec) -> int {
    std::uint8_t* b = rec.bytes.data();
    const std::int32_t m = rec.number;
    // Any status byte the description does not name reads as not stated,
    // which is what the repair writes.
    if (const std::uint8_t status = b[0];
        !MarkOf(RecordKind::Marriage).Holds(status) &&
        !MendMark(rec, MarkOf(RecordKind::Marriage).mend,
                  Format("Marriage %lu has an invalid status of %lu.  ", U(m), U(status)),
                  "Set the status to none."))
      return 0;
    if (!CheckEventFields(rec, 17, false, "Marriage", "Marriage") ||
        !CheckEventFields(rec, 55, true, "Marriage", "Sealing to Spouse"))
      return 0;
    // One person as both spouses: the person's chain runs through the
    // husband's side (the engine follows it first), so the wife's side is
    // the one cleared.
    if (const std::int32_t self = GetI32(b + 5); self > 0 && self == GetI32(b + 9)) {
      const bool fixed = MendFields(rec, {{9, 0}, {81, 0}});
      if (!LogProblem(
              Format("Marriage %lu names individual %lu as both husband and wife.", U(m), U(self)),
              fixed))
        return 0;
    }
    if (!spouse(rec, 5, 'M', "Husband", "husband") || !spouse(rec, 9, 'F', "Wife", "wife"))
      return 0;

    // Child chain: the family links of the marriage's children.
    if (!CheckInPlace(rec, 13, kBlockFamilyLinks, "Marriage", "Family link") ||
        !CheckChildRing(rec))
      return 0;

    if (!CheckInPlace(rec, 77, kBlockMarriages, "Marriage", "husband's next marriage") ||
        !CheckInPlace(rec, 81, kBlockMarriages, "Marriage", "wife's next marriage"))
      return 0;
    static const struct {
      int spouseField, nextField;
      const char* text;
    } kSides[] = {{5, 77, "Marriage %lu husband is 0 but husband's next marriage is %lu."},
                  {9, 81, "Marriage %lu wife is 0 but wife's next marriage is %lu."}};
    for (const auto& side : kSides) {
      const std::int32_t next = GetI32(b + side.nextField);
      if (GetI32(b + side.spouseField) != 0 || next == 0) continue;
      const bool fixed = MendFields(rec, {{side.nextField, 0}});
      if (!LogProblem(Format(side.text, U(m), U(next)), fixed)) return 0;
    }
    if (!CheckPictureLink(rec, m, db::kMarriage, "Marriage")) return 0;
    if (!CheckNoteLinks(rec, "Marriage", "Notes") ||
        !CheckInPlace(rec, 93, kBlockCitations, "Marriage", "Citation") ||
        !CheckCitationChain(GetI32(b + 93), m, rec, 93, "Marriage"))
      return 0;
    // A first user event past the events the file holds names none: it goes,
    // and the chain check below finds the marriage's own first event.
    if (!CheckInPlace(rec, 85, kBlockUserEvents, "Marriage", "first User event")) return 0;
    return CheckUserEventChain(GetI32(b + 85), rec, 85, "marriage");
  };
  // The chain is checked as every other: a damaged link would hand out a
  // number in use, or none, to the next new marriage.
  return WalkRecords(RecordKind::Marriage, "Checking Marriages:", "Marriage", false, deleted, check,
                     "Record pointer %lu is not the first free.");
}

int CDatabaseChecker::CheckFamilyLinks() {
  std::vector<std::int32_t> deleted;
  const auto check = [&](Rec& rec) -> int {
    const std::uint8_t* b = rec.bytes.data();
    const std::int32_t n = rec.number;
    // A link that its marriage's children and its child's parents both hold
    // is whole but for its type: it gets the type of a new link.
    const auto held = [&] {
      const std::int32_t m = GetI32(b + 1), child = GetI32(b + 13);
      return (m == 0 || (engine_.Records().IsLive(RecordKind::Marriage, m) == 1 &&
                         RingHolds(RecordKind::Marriage, m, n))) &&
             engine_.Records().IsLive(RecordKind::Individual, child) == 1 &&
             RingHolds(RecordKind::Individual, child, n);
    };
    const MarkField& type = MarkOf(RecordKind::FamilyLink);
    const bool wholeButType = !type.Holds(b[0]) && held();
    if (wholeButType) {
      const std::uint8_t was = rec.bytes[0];
      rec.bytes[0] = static_cast<std::uint8_t>(type.mend);
      const bool fixed = repair_ && WriteRecord(rec);
      if (!fixed) rec.bytes[0] = was;
      if (!LogProblem(Format("Family link %lu has an invalid link type.%s", U(n),
                             repair_ ? " Set to a child by birth." : ""),
                      fixed))
        return 0;
    } else if (!type.Holds(b[0])) {
      // The link's other fields cannot be trusted: name them and go on with
      // the next link.
      if (!LogProblem(Format("Family link %lu has an invalid link type", U(n)), false) ||
          !LogProblem(
              Format("Family link %lu invalid reference to MRIN %lu", U(n), U(GetI32(b + 1))),
              false) ||
          !LogProblem(
              Format("Family link %lu invalid reference to RIN %lu", U(n), U(GetI32(b + 13))),
              false))
        return 0;
      for (const int field : {5, 9}) {
        const std::int32_t to = GetI32(b + field);
        if (to != n &&
            !LogProblem(Format("Family link %lu invalid reference to Famlink %lu", U(n), U(to)),
                        false))
          return 0;
      }
      return 1;
    }
    // A child number that names no live individual (0 included), or one
    // whose parent links do not hold the link (a damaged byte), is taken
    // back from the one individual whose parent links hold the link.
    if (const std::int32_t child = GetI32(b + 13);
        child <= 0 || engine_.Records().IsLive(RecordKind::Individual, child) != 1 ||
        !RingHolds(RecordKind::Individual, child, n)) {
      // The one individual whose parent links hold it, as the judge reads
      // every ring (none or several decide nothing).
      if (const std::int32_t holder = LinkJudge().Holder(FamilyLinkJudge::kParents, n);
          holder > 0) {
        const bool fixed = MendFields(rec, {{13, holder}});
        if (!LogProblem(Format("Family link %lu names individual %ld, but individual %lu holds "
                               "it as parents.%s",
                               U(n), static_cast<long>(child), U(holder),
                               repair_ ? " Set to that individual." : ""),
                        fixed))
          return 0;
      }
    }
    // A link that names no marriage stands for the child's parents the
    // file does not name, with the sealing to them it may carry. One whose
    // sealing holds nothing but a notes pointer to no notes of its own
    // (past the last block, below 0, or onto another chain) was kept by that
    // damage when its marriage went: it is told, and the pointer cleared.
    constexpr int kSealing = 17, kSealingNotes = kSealing + 14;
    const std::int32_t notes = GetI32(b + kSealingNotes);
    bool notesTold = false;
    if (GetI32(b + 1) == 0 && notes != 0 &&
        std::all_of(b + kSealing, b + kSealingNotes, [](std::uint8_t x) { return x == 0; })) {
      std::array<std::uint8_t, NoteBlockRec::kSize> block{};
      const bool own = IsValidPointer(notes, kBlockNotes) > 0 &&
                       engine_.Records().ReadRaw(RecordKind::NoteBlock, notes, block.data()) &&
                       GetI32(block.data() + 8) == n && GetI32(block.data() + 4) == 0;
      if (stopped_) return 0;
      if (!own) {
        notesTold = true;
        const bool fixed = MendFields(rec, {{kSealingNotes, 0}});
        if (!LogProblem(Format("Family link %lu names no marriage, and its sealing to parents holds "
                               "nothing but a Sealing to Parent Notes pointer (%ld) to no notes of "
                               "its own.%s",
                               U(n), L(notes), repair_ ? " Set the pointer to 0." : ""),
                        fixed))
          return 0;
      }
    }
    return CheckEventFields(rec, 17, true, "Family link", "Sealing to Parent") &&
           (notesTold || CheckNoteLinks(rec, "Family link")) &&
           CheckInPlace(rec, 1, kBlockMarriages, "Family link", "Marriage") &&
           CheckInPlace(rec, 5, kBlockFamilyLinks, "Family link",
                        "next younger sibling family link") &&
           CheckInPlace(rec, 9, kBlockFamilyLinks, "Family link", "next parents family link") &&
           CheckInPlace(rec, 13, kBlockIndividuals, "Family link", "Individual");
  };
  return WalkRecords(RecordKind::FamilyLink, "Checking Family Links:", "Family link", false,
                     deleted, check, "Record pointer %lu is not the first free.");
}

int CDatabaseChecker::CheckRepositories() {
  std::vector<std::int32_t> deleted;
  const auto check = [&](Rec& rec) {
    return CheckTreeOrder(rec, 287, "Repository %lu is out of order.");
  };
  return WalkRecords(RecordKind::Repository, "Checking Repositories:", "Repository", false, deleted,
                     check, "Record pointer %lu is not the first free.") &&
         CheckWholeTree(RecordKind::Repository, kHeadRepositoryRoot, 287, "Repository",
                        "repository");
}

int CDatabaseChecker::CheckSources() {
  std::vector<std::int32_t> deleted;
  const auto check = [&](Rec& rec) -> int {
    std::uint8_t* b = rec.bytes.data();
    const std::int32_t n = rec.number;
    if (b[123] == 0) {
      bool fixed = false;
      if (repair_) {
        const std::string title = Format("#%ld", static_cast<long>(n));
        std::copy(title.begin(), title.end(), b + 123);
        fixed = WriteRecord(rec) && engine_.Trees().Resort(RecordKind::Source, n, b) != 0;
        fixed = fixed && WriteRecord(rec);
      }
      if (!LogProblem(Format("Source %lu is missing a title.", U(n)), fixed)) return 0;
    }
    if (!CheckNoteLinks(rec, "Source") ||
        !CheckTreeOrder(rec, 463, "Source %lu is out of order."))
      return 0;
    static const struct {
      int offset;
      const char* text;
    } kSelf[] = {{463, "Source %lu less pointer loops back to itself."},
                 {467, "Source %lu greater pointer loops back to itself."}};
    for (const auto& link : kSelf) {
      if (GetI32(b + link.offset) != n) continue;
      bool fixed = false;
      if (repair_) {
        PutI32(b + link.offset, 0);
        fixed = WriteRecord(rec) && engine_.Trees().Resort(RecordKind::Source, n, b) == 1 &&
                WriteRecord(rec);
      }
      if (!LogProblem(Format(link.text, U(n)), fixed)) return 0;
    }
    if (!CheckInPlace(rec, 475, kBlockRepositories, "Source", "Repository")) return 0;
    // The texts its extension names.
    auto& records = engine_.Records();
    if (records.LocateRecord(RecordKind::SourceExt, n) < 0) return 1;
    Rec ext{RecordKind::SourceExt, n, std::vector<std::uint8_t>(SourceExtRec::kSize)};
    if (!records.ReadRaw(RecordKind::SourceExt, n, ext.bytes.data())) return 1;
    if (!CheckNoteLinks(ext, "Source")) return 0;
    for (const TextFields& texts : DescriptionOf(RecordKind::SourceExt).texts)
      for (int i = 0; i < texts.count; ++i)
        if (!CheckInPlace(ext, texts.offset + 4 * i, texts.blockType, "Source", "Other name record"))
          return 0;
    return CheckPictureLink(ext, n, db::kSource, "Source");
  };
  if (!WalkRecords(RecordKind::Source, "Checking Sources:", "Source", false, deleted, check))
    return 0;
  if (!CheckUnusedSlots(RecordKind::SourceExt, "Source extension")) return 0;
  if (!CheckWholeTree(RecordKind::Source, kHeadSourceRoot, 463, "Source", "source")) return 0;
  return CheckDeleteChain(RecordKind::Source, deleted, "Record pointer %lu is not the first free.");
}

std::int32_t CDatabaseChecker::CitationNextByBackLinks(std::int32_t n, const std::uint8_t* rec) {
  auto& records = engine_.Records();
  std::vector<std::uint8_t> buf(CitationRec::kSize);
  const std::int32_t next = GetI32(rec + 115);
  std::int32_t after = n > 0 ? CitationJudge().FollowerByBackLink(n, GetI32(rec + 123)) : -1;
  if (after == 0) return -1;
  // A citation its owner links as the first of a chain has none before it:
  // its back link is the damaged end, and the owner's link and this
  // citation's next link, both intact, keep it where it is.
  if (after > 0 && CitationClaimedBy(after, GetI32(rec + 123))) after = -1;
  if (next <= 0 || records.IsLive(RecordKind::Citation, next, buf.data()) != 1)
    return next == 0 && after > 0 ? after : -1;
  const std::int32_t previous = GetI32(buf.data() + 119);
  if (previous == n) return -1;
  // The citation it leads to names another before it: the one that names
  // it back follows it, else the link leads back into its own chain or into
  // another's, and it ends the chain.
  if (after > 0) return after;
  if (next == n) return 0;
  // A citation that names another owner, or heads a chain a record links
  // as its first, is that chain's: the link into it is the damaged end.
  if (GetI32(buf.data() + 123) != GetI32(rec + 123) ||
      (previous == 0 && CitationClaimedBy(next, GetI32(buf.data() + 123))))
    return 0;
  std::vector<std::uint8_t> other(CitationRec::kSize);
  if (previous > 0 && records.IsLive(RecordKind::Citation, previous, other.data()) == 1 &&
      GetI32(other.data() + 115) == next)
    return 0;
  std::unordered_set<std::int32_t> seen;
  for (std::int32_t c = next; c > 0 && seen.insert(c).second;) {
    if (records.IsLive(RecordKind::Citation, c, other.data()) != 1) break;
    c = GetI32(other.data() + 115);
    if (c == n) return 0;
  }
  return -1;
}

int CDatabaseChecker::CheckHeadBackLink(Rec& rec) {
  const std::int32_t n = rec.number, previous = GetI32(rec.bytes.data() + 119);
  const std::int32_t owner = GetI32(rec.bytes.data() + 123);
  if (previous <= 0 || !CitationClaimedBy(n, owner)) return stopped_ ? 0 : 1;
  std::vector<std::uint8_t> before(CitationRec::kSize);
  if (previous == n) {
    // No citation comes before itself. An individual's or a marriage's own
    // first citation is told with its chain (CheckCitationChain).
    for (const RecordKind kind : {RecordKind::Individual, RecordKind::Marriage}) {
      std::vector<std::uint8_t> ownerBytes(LayoutOf(kind).size);
      if (engine_.Records().IsLive(kind, owner, ownerBytes.data()) == 1 &&
          GetI32(ownerBytes.data() + CitationHeadsOf(kind).front().offset) == n)
        return stopped_ ? 0 : 1;
    }
  } else if (engine_.Records().IsLive(RecordKind::Citation, previous, before.data()) == 1 &&
             GetI32(before.data() + 115) == n) {
    return stopped_ ? 0 : 1;
  }
  const bool fixed = MendFields(rec, {{119, 0}});
  return LogProblem(Format("Citation %lu is the first citation its owner links, but names citation "
                           "%lu before it, which does not lead to it.%s",
                           U(n), U(previous),
                           repair_ ? " It stays its owner's first citation: set to zero." : ""),
                    fixed);
}

int CDatabaseChecker::CheckCitations() {
  std::vector<std::int32_t> deleted;
  citationJudge_.reset();  // read again as the earlier passes left the chains
  const auto check = [&](Rec& rec) -> int {
    const std::int32_t n = rec.number;
    if (!CheckNoteLinks(rec, "Citation") ||
        !CheckInPlace(rec, 111, kBlockSources, "Citation", "Source") ||
        !CheckInPlace(rec, 115, kBlockCitations, "Citation", "next citation"))
      return 0;
    if (const std::int32_t next = CitationNextByBackLinks(n, rec.bytes.data()); next >= 0) {
      const std::int32_t was = GetI32(rec.bytes.data() + 115);
      const bool fixed = MendFields(rec, {{115, next}});
      const std::string line =
          next > 0 ? Format("Citation %lu does not lead to citation %lu, which follows it.%s", U(n),
                            U(next), repair_ ? " Linked again." : "")
                   : Format(
                         "Citation %lu next citation pointer (%ld) leads into a chain it is "
                         "not part of.%s",
                         U(n), L(was), repair_ ? " Set to zero." : "");
      if (!LogProblem(line, fixed)) return 0;
    }
    if (!CheckBackPointer(RecordKind::Citation, n, GetI32(rec.bytes.data() + 115), 119) ||
        !CheckInPlace(rec, 119, kBlockCitations, "Citation", "previous citation") ||
        !CheckHeadBackLink(rec))
      return 0;
    return CheckPictureLink(rec, n, db::kCitation, "Citation");
  };
  return WalkRecords(RecordKind::Citation, "Checking Citations:", "Citation", false, deleted, check,
                     "Record pointer %lu is not the first free.") &&
         CheckCitationOwners();
}

int CDatabaseChecker::RestoreLostEventOwners() {
  // An event whose owner number alone was lost (0, or negative from a
  // damaged high byte) reads as deleted, though its chain still holds it:
  // the owner is taken back from the events it is chained to, or from the
  // owner whose chain it heads.
  auto& records = engine_.Records();
  const std::int32_t highest = Highest(RecordKind::UserEvent);
  std::vector<std::uint8_t> event(UserEventRec::kSize), other(UserEventRec::kSize);
  for (std::int32_t u = 1; u <= highest && !blocks_[kBlockUserEvents].empty() && !stopped_; ++u) {
    if (records.LocateRecord(RecordKind::UserEvent, u) < 0) break;
    if (!records.ReadRaw(RecordKind::UserEvent, u, event.data()) || GetI32(event.data() + 8) > 0)
      continue;
    const std::vector<std::uint8_t> form = DeletedForm(RecordKind::UserEvent, event.data());
    const std::uint8_t letter = event[12];
    if (std::equal(form.begin(), form.end(), event.begin()) ||
        (letter != db::kOwnerIndividual && letter != db::kOwnerMarriage))
      continue;
    std::int32_t owner = 0;
    for (const int link : {0, 4}) {
      const std::int32_t to = GetI32(event.data() + link);
      if (to > 0 && to <= highest && to != u &&
          records.ReadRaw(RecordKind::UserEvent, to, other.data()) &&
          GetI32(other.data() + 8) > 0 && other[12] == letter &&
          GetI32(other.data() + (link == 0 ? 4 : 0)) == u)
        owner = GetI32(other.data() + 8);
    }
    if (owner == 0 && letter == db::kOwnerMarriage) {
      MarriageRec marriage;
      for (std::int32_t m = 1; m <= Highest(RecordKind::Marriage) && owner == 0; ++m)
        if (records.IsLive(RecordKind::Marriage, m) == 1 && records.Read(m, marriage) &&
            marriage.firstUserEvent == u)
          owner = m;
    } else if (owner == 0) {
      std::vector<std::uint8_t> ext(IndividualExtRec::kSize);
      for (std::int32_t r = 1; r <= Highest(RecordKind::Individual) && owner == 0; ++r)
        if (records.IsLive(RecordKind::Individual, r) == 1 &&
            records.ReadRaw(RecordKind::IndividualExt, r, ext.data()) &&
            GetI32(ext.data() + 4) == u)
          owner = r;
    }
    if (owner == 0) continue;
    PutI32(event.data() + 8, owner);
    const bool fixed = repair_ && records.WriteRaw(RecordKind::UserEvent, u, event.data()) != 0;
    if (!fixed) records.TakeAsDeleted(RecordKind::UserEvent, u);
    if (!LogProblem(Format("User event %lu has lost its owner; its chain belongs to %s %lu.%s",
                           U(u), letter == db::kOwnerMarriage ? "marriage" : "individual", U(owner),
                           repair_ ? " Set to it." : ""),
                    fixed))
      return 0;
  }
  return stopped_ ? 0 : 1;
}

namespace {

// The kind a file's name gives an item, as the program's own choosers and
// readers give it: a sound or a video by the clip extensions the player
// knows, a photo by the extensions the photo chooser lists; 0 where the
// extension gives none (the user's letter is then all that tells it).
char KindOfExtension(const std::string& file) {
  const std::string path = file.substr(0, file.find('\n'));
  if (const char clip = CMultimediaItem::ClipKindOf(path)) return clip;
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || path.find_first_of("/\\", dot) != std::string::npos) return 0;
  std::string ext;
  for (std::size_t i = dot + 1; i < path.size(); ++i)
    ext += static_cast<char>(std::tolower(static_cast<unsigned char>(path[i])));
  static constexpr std::string_view kPhotos[] = {"bmp", "cur", "eps", "ico", "jpg",
                                                 "mac", "pcd", "pcx", "png", "psd",
                                                 "tga", "tif", "wmf", "wpg"};
  return std::find(std::begin(kPhotos), std::end(kPhotos), ext) != std::end(kPhotos)
             ? CMultimediaItem::kPhoto
             : 0;
}

const char* KindWordOf(char kind) {
  return kind == CMultimediaItem::kSound   ? "a sound"
         : kind == CMultimediaItem::kVideo ? "a video"
                                           : "a photo";
}

}  // namespace

char CDatabaseChecker::MultimediaKindByFile(const std::uint8_t* item) {
  // A sound or a video by its file name, else a photo, as an item stored
  // without a kind is.
  const plat::MediaKind media = plat::MediaKindOf(engine_.Strings().GetText(GetI32(item + 12)));
  return media == plat::kMediaWave || media == plat::kMediaMidi ? CMultimediaItem::kSound
         : media == plat::kMediaNone                            ? CMultimediaItem::kPhoto
                                                                : CMultimediaItem::kVideo;
}

int CDatabaseChecker::RestoreLostMultimediaKinds() {
  // An item whose kind letter alone was lost reads as deleted, though its
  // owner's chain still holds it: it gets back the kind its file names (a
  // sound or a video by its file name, else a photo, as an item stored
  // without a kind is), so that neither it nor the items after it are lost.
  auto& records = engine_.Records();
  const std::int32_t highest = Highest(RecordKind::Multimedia);
  if (blocks_[kBlockMultimedia].empty()) return 1;
  std::vector<std::uint8_t> item(MultimediaRec::kSize), other(MultimediaRec::kSize);
  // The items each live item links to, by owner.
  std::unordered_set<std::uint64_t> linked;
  for (std::int32_t x = 1; x <= highest; ++x) {
    if (records.LocateRecord(RecordKind::Multimedia, x) < 0) break;
    if (records.IsLive(RecordKind::Multimedia, x, other.data()) != 1) continue;
    for (const int field : {4, 8})
      if (const std::int32_t to = GetI32(other.data() + field); to > 0 && to != x)
        linked.insert(OwnerLinkKey(GetI32(other.data()), to));
  }
  for (std::int32_t x = 1; x <= highest && !stopped_; ++x) {
    if (records.LocateRecord(RecordKind::Multimedia, x) < 0) break;
    if (!records.ReadRaw(RecordKind::Multimedia, x, item.data()) || item[29] != 0) continue;
    const std::vector<std::uint8_t> form = DeletedForm(RecordKind::Multimedia, item.data());
    const std::int32_t owner = GetI32(item.data());
    const int type = item[28];
    if (std::equal(form.begin(), form.end(), item.begin()) || owner <= 0 ||
        (type != db::kIndividual && type != db::kMarriage && type != db::kSource &&
         type != db::kCitation))
      continue;
    if (!linked.count(OwnerLinkKey(owner, x)) &&
        engine_.Owners().GetMultimediaHead(owner, type) != x)
      continue;
    const char kind = MultimediaKindByFile(item.data());
    item[29] = static_cast<std::uint8_t>(kind);
    const bool fixed = repair_ && records.WriteRaw(RecordKind::Multimedia, x, item.data()) != 0;
    if (!LogProblem(Format("Multimedia record %lu has lost its kind; its owner's chain holds it.%s",
                           U(x), repair_ ? Format(" Set to '%c'.", kind).c_str() : ""),
                    fixed))
      return 0;
  }
  return stopped_ ? 0 : 1;
}

int CDatabaseChecker::RestoreMultimediaOwnerKinds() {
  // An item's owner kind that the record table does not name: the owner
  // whose picture chain holds the item, or the items linked to it both ways,
  // tell it. Without it the owner's passes would take the chain for another
  // owner's and cut the owner's link, leaving the pictures to no one.
  auto& records = engine_.Records();
  if (blocks_[kBlockMultimedia].empty()) return 1;
  const MarkField* ownerKind = OwnerMarkOf(RecordKind::Multimedia);
  if (ownerKind == nullptr) return 1;
  const std::int32_t highest = Highest(RecordKind::Multimedia);
  std::vector<std::uint8_t> item(MultimediaRec::kSize), other(MultimediaRec::kSize);
  static constexpr std::pair<RecordKind, int> kOwners[] = {
      {RecordKind::Individual, db::kIndividual},
      {RecordKind::Marriage, db::kMarriage},
      {RecordKind::Source, db::kSource},
      {RecordKind::Citation, db::kCitation}};
  for (std::int32_t x = 1; x <= highest && !stopped_; ++x) {
    if (records.LocateRecord(RecordKind::Multimedia, x) < 0) break;
    if (records.IsLive(RecordKind::Multimedia, x, item.data()) != 1) continue;
    const std::int32_t owner = GetI32(item.data());
    const int was = item[static_cast<std::size_t>(ownerKind->offset)];
    if (ownerKind->Holds(static_cast<std::uint8_t>(was))) {
      if (!SettleLegalMultimediaOwnerKind(x, item.data())) return 0;
      continue;
    }
    std::set<int> told;
    // An owner of the item's number whose chain reaches it.
    for (const auto& [kind, type] : kOwners)
      if (MultimediaChainHolds(kind, type, owner, x)) told.insert(type);
    // The items before and after it that link to it both ways.
    for (const auto& [field, back] : {std::pair{4, 8}, std::pair{8, 4}}) {
      const std::int32_t y = GetI32(item.data() + field);
      if (y > 0 && y != x && records.IsLive(RecordKind::Multimedia, y, other.data()) == 1 &&
          GetI32(other.data() + back) == x && GetI32(other.data()) == owner &&
          ownerKind->Holds(other[static_cast<std::size_t>(ownerKind->offset)]))
        told.insert(other[static_cast<std::size_t>(ownerKind->offset)]);
    }
    bool fixed = false;
    if (told.size() == 1) {
      item[static_cast<std::size_t>(ownerKind->offset)] = static_cast<std::uint8_t>(*told.begin());
      fixed = repair_ && records.WriteRaw(RecordKind::Multimedia, x, item.data()) != 0;
    }
    const std::string mend =
        told.size() != 1 ? std::string(" Its owner's kind cannot be told; it is left as it is.")
        : repair_        ? Format(" Set to %d, its owner's chain's.", *told.begin())
                         : std::string();
    if (!LogProblem(Format("Multimedia record %lu has an invalid owner kind of %d.%s", U(x), was,
                           mend.c_str()),
                    fixed))
      return 0;
  }
  return stopped_ ? 0 : 1;
}

const PictureLinkJudge& CDatabaseChecker::PictureJudge() {
  const std::uint64_t changes = engine_.Blocks().Changes();
  if (!pictureJudge_ || pictureJudgeReadAt_ != changes) {
    pictureJudge_ = std::make_unique<PictureLinkJudge>(engine_.Records());
    pictureJudgeReadAt_ = changes;
    judgedChains_.clear();
  }
  return *pictureJudge_;
}

bool CDatabaseChecker::JudgedChainHolds(int type, std::int32_t owner, std::int32_t x) {
  const PictureLinkJudge& judge = PictureJudge();
  auto found = judgedChains_.find({type, owner});
  if (found == judgedChains_.end()) {
    const std::int32_t head = engine_.Owners().GetMultimediaHead(owner, type);
    const PictureLinkJudge::Item& named = judge.At(head);
    std::vector<std::int32_t> items;
    // A chain begins at the owner's head: the items no head names hold
    // nothing of this owner's. A lone item the head names, that names the
    // owner back and links to no other, is the owner's whatever its owner
    // kind reads.
    if (named.live && named.owner == owner) {
      items = judge.ChainOf(owner, static_cast<std::uint8_t>(type), head).items;
      if (items.empty() && named.next == 0 && named.previous == 0) items = {head};
    }
    std::sort(items.begin(), items.end());
    found = judgedChains_.emplace(std::pair{type, owner}, std::move(items)).first;
  }
  return std::binary_search(found->second.begin(), found->second.end(), x);
}

bool CDatabaseChecker::MultimediaChainHolds(RecordKind kind, int type, std::int32_t owner,
                                            std::int32_t x) {
  // The owner's chain as the picture judge places it from the owner's
  // head: a next link the item it names does not confirm (one damaged end)
  // does not take that item into the chain.
  if (owner <= 0 || engine_.Records().IsLive(kind, owner) != 1) return false;
  return JudgedChainHolds(type, owner, x);
}

bool CDatabaseChecker::SettleLegalMultimediaOwnerKind(std::int32_t x, std::uint8_t* item) {
  // A legal owner kind is one witness; the chain of the owner of that kind
  // and number, which does not reach the item, is one against it. The item
  // keeps its kind unless the chain of one owner of another kind and the
  // same number reaches it, and every neighbour linked to it both ways says
  // that kind too: the chain, the owner number and the neighbours then
  // outvote the one byte.
  const MarkField* ownerKind = OwnerMarkOf(RecordKind::Multimedia);
  const auto at = static_cast<std::size_t>(ownerKind->offset);
  const int was = item[at];
  const std::int32_t owner = GetI32(item);
  static constexpr std::pair<RecordKind, int> kOwners[] = {
      {RecordKind::Individual, db::kIndividual},
      {RecordKind::Marriage, db::kMarriage},
      {RecordKind::Source, db::kSource},
      {RecordKind::Citation, db::kCitation}};
  const auto kindOf = [](int type) {
    return type == db::kIndividual ? RecordKind::Individual
           : type == db::kMarriage ? RecordKind::Marriage
           : type == db::kSource   ? RecordKind::Source
                                   : RecordKind::Citation;
  };
  if (MultimediaChainHolds(kindOf(was), was, owner, x)) return true;
  std::set<int> told;
  for (const auto& [kind, type] : kOwners)
    if (type != was && MultimediaChainHolds(kind, type, owner, x)) told.insert(type);
  if (told.size() != 1) return true;
  const int chainKind = *told.begin();
  auto& records = engine_.Records();
  std::vector<std::uint8_t> other(MultimediaRec::kSize);
  for (const auto& [field, back] : {std::pair{4, 8}, std::pair{8, 4}}) {
    const std::int32_t y = GetI32(item + field);
    if (y > 0 && y != x && records.IsLive(RecordKind::Multimedia, y, other.data()) == 1 &&
        GetI32(other.data() + back) == x && GetI32(other.data()) == owner &&
        other[at] != chainKind)
      return true;
  }
  item[at] = static_cast<std::uint8_t>(chainKind);
  const bool fixed = repair_ && records.WriteRaw(RecordKind::Multimedia, x, item) != 0;
  const auto nameOf = [](int type) {
    return type == db::kIndividual ? "individual"
           : type == db::kMarriage ? "marriage"
           : type == db::kSource   ? "source"
                                   : "citation";
  };
  return LogProblem(Format("Multimedia record %lu names an owner of kind %d, but the chain of %s "
                           "%lu, the owner its number names, holds it.%s",
                           U(x), was, nameOf(chainKind), U(owner),
                           repair_ ? Format(" Kept there: its owner kind is set to %d.", chainKind)
                                         .c_str()
                                   : ""),
                    fixed) != 0;
}

int CDatabaseChecker::RestoreMultimediaOwners() {
  // An item whose owner number alone was damaged still stands in its
  // owner's chain: the items before and after it lead to it and back, and
  // its owner's head names the chain. It gets that owner back before the
  // owners' passes and the chain pass would take it for another's and cut
  // the chain there, losing the items after it.
  auto& records = engine_.Records();
  if (blocks_[kBlockMultimedia].empty()) return 1;
  // The items the blocks hold (a damaged count may name more).
  std::vector<std::vector<std::uint8_t>> items(1);
  std::vector<char> live(1, 0);
  for (std::int32_t x = 1; x <= Highest(RecordKind::Multimedia); ++x) {
    if (records.LocateRecord(RecordKind::Multimedia, x) < 0) break;
    auto& item = items.emplace_back(MultimediaRec::kSize);
    live.push_back(records.IsLive(RecordKind::Multimedia, x, item.data()) == 1);
  }
  const auto highest = static_cast<std::int32_t>(items.size()) - 1;
  const auto isLive = [&](std::int32_t x) {
    return x >= 1 && x <= highest && live[static_cast<std::size_t>(x)];
  };
  const auto at = [&](std::int32_t x) { return items[static_cast<std::size_t>(x)].data(); };
  // The owners whose head names each item, with their owner type.
  std::multimap<std::int32_t, std::pair<std::int32_t, int>> headOf;
  static constexpr struct {
    RecordKind kind, headKind;  // the owner, and the record that holds its head
    int type;
  } kOwners[] = {{RecordKind::Individual, RecordKind::IndividualExt, db::kIndividual},
                 {RecordKind::Marriage, RecordKind::Marriage, db::kMarriage},
                 {RecordKind::Source, RecordKind::SourceExt, db::kSource},
                 {RecordKind::Citation, RecordKind::Citation, db::kCitation}};
  for (const auto& [kind, headKind, type] : kOwners) {
    // An owner's head reads as the field of its head record or as none (an
    // extension that is not the owner's): only the owners whose field names
    // a live item are asked, the fields read in file order.
    const int field = PictureLinkOf(headKind)->offset;
    std::vector<std::int32_t> naming;
    records.ForEachStored(headKind, [&](std::int32_t n, const std::uint8_t* bytes) {
      if (bytes && isLive(GetI32(bytes + field))) naming.push_back(n);
    });
    for (const std::int32_t n : naming)
      if (n <= Highest(kind) && !stopped_ && records.IsLive(kind, n) == 1)
        if (const std::int32_t head = engine_.Owners().GetMultimediaHead(n, type); isLive(head))
          headOf.emplace(head, std::pair{n, type});
  }
  // The chains as the items' links tell them both ways: an item's next
  // counts only where the next item leads back to it.
  std::vector<std::int32_t> mutualNext(static_cast<std::size_t>(highest) + 1, 0);
  std::vector<char> hasBefore(static_cast<std::size_t>(highest) + 1, 0);
  for (std::int32_t x = 1; x <= highest; ++x) {
    const std::int32_t after = isLive(x) ? GetI32(at(x) + 4) : 0;
    if (after != x && isLive(after) && GetI32(at(after) + 8) == x && at(after)[28] == at(x)[28]) {
      mutualNext[static_cast<std::size_t>(x)] = after;
      hasBefore[static_cast<std::size_t>(after)] = 1;
    }
  }
  // The first items of the chains, by their owner type and owner.
  std::multimap<std::pair<int, std::int32_t>, std::int32_t> startsOf;
  for (std::int32_t x = 1; x <= highest; ++x)
    if (isLive(x) && !hasBefore[static_cast<std::size_t>(x)])
      startsOf.emplace(std::pair<int, std::int32_t>{at(x)[28], GetI32(at(x))}, x);
  std::vector<char> seen(static_cast<std::size_t>(highest) + 1, 0);
  for (std::int32_t start = 1; start <= highest && !stopped_; ++start) {
    if (!isLive(start) || hasBefore[static_cast<std::size_t>(start)]) continue;
    const int type = at(start)[28];
    std::vector<std::int32_t> chain;
    for (std::int32_t x = start; x > 0 && !seen[static_cast<std::size_t>(x)];
         x = mutualNext[static_cast<std::size_t>(x)]) {
      seen[static_cast<std::size_t>(x)] = 1;
      chain.push_back(x);
    }
    // The owner of the chain: of the owners whose head names one of its
    // items, the one most of its items name; with no head naming it, the
    // owner more than half its items name.
    std::map<std::int32_t, std::size_t> votes;
    std::set<std::int32_t> heads;
    for (const std::int32_t x : chain) {
      ++votes[GetI32(at(x))];
      const auto [from, to] = headOf.equal_range(x);
      for (auto h = from; h != to; ++h)
        if (h->second.second == type) heads.insert(h->second.first);
    }
    // Owners that as many witnesses name (two heads, or items of a chain
    // without a head split evenly between live owners): the chain stays
    // whole with the owner its first item names where that is one of them,
    // else the first, and the choice is told.
    const RecordKind ownerKind = type == db::kIndividual ? RecordKind::Individual
                                 : type == db::kMarriage ? RecordKind::Marriage
                                 : type == db::kSource   ? RecordKind::Source
                                                         : RecordKind::Citation;
    std::vector<std::int32_t> tied;  // the owners with the most votes
    std::size_t most = 0;
    for (const auto& [owner, count] : votes) {
      if (heads.empty() ? owner <= 0 || records.IsLive(ownerKind, owner) != 1 : !heads.count(owner))
        continue;
      if (count > most) tied.clear();
      if (count >= most) {
        tied.push_back(owner);
        most = count;
      }
    }
    // A chain whose items all lost the owner: the one head that names it.
    if (most == 0 && heads.size() == 1) tied = {*heads.begin()};
    if (tied.empty() || (heads.empty() && most * tied.size() * 2 <= chain.size())) continue;
    // Of those, one whose items begin no other chain (he has pictures of his
    // own elsewhere), then the one the chain's first item names.
    std::vector<std::int32_t> unclaimed;
    for (const std::int32_t owner : tied) {
      const auto [from, to] = startsOf.equal_range({type, owner});
      if (std::none_of(from, to, [&](const auto& s) { return s.second != chain.front(); }))
        unclaimed.push_back(owner);
    }
    const std::vector<std::int32_t>& pick = unclaimed.empty() ? tied : unclaimed;
    const auto firstNamed = std::find(pick.begin(), pick.end(), GetI32(at(chain.front())));
    const std::int32_t found = firstNamed != pick.end() ? *firstNamed : pick.front();
    const char* ownerName = type == db::kIndividual ? "individual"
                            : type == db::kMarriage ? "marriage"
                            : type == db::kSource   ? "source"
                                                    : "citation";
    std::string choice;
    if (tied.size() > 1) {
      std::string others;
      for (const std::int32_t owner : tied)
        if (owner != found)
          others += Format("%s%s %lu", others.empty() ? "" : " or ", ownerName, U(owner));
      choice = " " + res::FormatString(res::kIdsCheckMultimediaOwnerChosen,
                                       {Format("%s %lu", ownerName, U(found)), others});
    }
    for (const std::int32_t x : chain) {
      std::uint8_t* item = at(x);
      const std::int32_t owner = GetI32(item);
      if (owner == found) continue;
      PutI32(item, found);
      const bool fixed = repair_ && records.WriteRaw(RecordKind::Multimedia, x, item) != 0;
      if (!fixed) PutI32(item, owner);
      if (!LogProblem(Format("Multimedia record %lu names owner %ld, but its chain belongs to %s "
                             "%lu.%s%s",
                             U(x), static_cast<long>(owner), ownerName, U(found),
                             repair_ ? " Set to it." : "", choice.c_str()),
                      fixed))
        return 0;
    }
  }
  return stopped_ ? 0 : 1;
}

int CDatabaseChecker::CheckUserEvents() {
  std::vector<std::int32_t> deleted;
  const auto check = [&](Rec& rec) -> int {
    const std::uint8_t* b = rec.bytes.data();
    const std::int32_t n = rec.number;
    if (!CheckEventFields(rec, 21, false, "User event", "User event") ||
        !CheckNoteLinks(rec, "User event") ||
        !CheckDateText(rec, 59, "User event", "second") ||
        !CheckInPlace(rec, 13, kBlockOtherNames, "User event", "description") ||
        !CheckInPlace(rec, 0, kBlockUserEvents, "User event", "User event") ||
        !CheckBackPointer(RecordKind::UserEvent, n, GetI32(b), 4) ||
        !CheckInPlace(rec, 4, kBlockUserEvents, "User event", "User event"))
      return 0;
    // The owner is an individual or a marriage, as the owner letter says.
    if (!CheckOwnerLetter(rec, "User event")) return 0;
    const int ownerType = b[12] == db::kOwnerIndividual ? kBlockIndividuals
                          : b[12] == db::kOwnerMarriage ? kBlockMarriages
                                                        : 0;
    if (ownerType != 0 && !CheckInPlace(rec, 8, ownerType, "User event", "Record")) return 0;
    // An event whose owner was cleared reads as deleted from now on and
    // belongs in the delete chain, written as a deleted record is.
    if (GetI32(b + 8) > 0) {
      if (!CheckInPlace(rec, 17, kBlockEventTypes, "User event", "Event type")) return 0;
      // The event speaks of its type's owner letter (WeighEventTypeLetters).
      const std::int32_t type = GetI32(b + 17);
      if (type > 0 && type <= Highest(RecordKind::EventType) && ownerType != 0) {
        if (eventLettersOfType_.size() <= static_cast<std::size_t>(type))
          eventLettersOfType_.resize(static_cast<std::size_t>(type) + 1);
        TypeEvents& events = eventLettersOfType_[static_cast<std::size_t>(type)];
        events.letters |= b[12] == db::kOwnerIndividual ? 1 : 2;
        ++events.count;
        events.individuals += b[12] == db::kOwnerIndividual;
        const char held = HeldTypeLetter(type);
        if (held > 1 && held != static_cast<char>(b[12]))
          otherKindTypes_.push_back({n, type, static_cast<char>(b[12]), false});
      }
      return 1;
    }
    deleted.push_back(n);
    MakeDeletedRecord(RecordKind::UserEvent, rec.bytes.data(), 0);
    // (A failed write fails the repair's one change, which tells it.)
    (void)WriteRecord(rec);
    return stopped_ ? 0 : 1;
  };
  eventLettersOfType_.clear();
  return WalkRecords(RecordKind::UserEvent, "Checking User Events:", "User event", true, deleted,
                     check, "Record pointer %lu is not the first free.");
}

void CDatabaseChecker::WeighEventTypeLetters() {
  eventTypeLetters_.clear();
  auto& records = engine_.Records();
  const MarkField& mark = MarkOf(RecordKind::EventType);
  const CCustomEventTable& table = CustomEventTable();
  const auto bit = [](char letter) -> std::uint8_t {
    return letter == db::kOwnerIndividual ? 1 : 2;
  };
  const auto whose = [](char letter) {
    return letter == db::kOwnerIndividual ? "an individual's" : "a marriage's";
  };
  // A kind of the table is known by its tag, or where it has none by its
  // title; its row of a letter, and the row's place in the table (the
  // order in which a new family file is given its types).
  const auto keyOf = [](const CEventTypeRecord& type) {
    return type.tag.empty() ? "the title " + type.title : "the tag " + type.tag;
  };
  const auto rowOf = [&](const std::string& key, char letter, int* at = nullptr) {
    for (int i = 0; i < table.GetSize(); ++i)
      if (const CEventTypeRecord* row = table.GetAt(i);
          row && row->ownerKind == letter && keyOf(*row) == key) {
        if (at) *at = i;
        return row;
      }
    return static_cast<const CEventTypeRecord*>(nullptr);
  };
  struct Type {
    std::int32_t number;
    char letter;          // as held, or as its events or texts tell it
    std::uint8_t events;  // the letters of its user events (bits)
    std::uint8_t fits;    // the letters of the table's rows whose texts it holds (bits)
  };
  std::map<std::string, std::vector<Type>> byKind;
  for (std::int32_t t = 1; t <= Highest(RecordKind::EventType) && !stopped_; ++t) {
    if (records.LocateRecord(RecordKind::EventType, t) < 0) break;
    EventTypeRec rec;
    if (records.IsLive(RecordKind::EventType, t) != 1 || !records.Read(t, rec) ||
        !mark.Holds(rec.ownerLetter))
      continue;
    Type type{t, static_cast<char>(rec.ownerLetter), 0, 0};
    std::uint32_t eventCount = 0;
    if (static_cast<std::size_t>(t) < eventLettersOfType_.size()) {
      type.events = eventLettersOfType_[static_cast<std::size_t>(t)].letters;
      eventCount = eventLettersOfType_[static_cast<std::size_t>(t)].count;
    }
    CEventTypeRecord texts;
    maps::LoadEventType(engine_, t, rec, texts, false);
    const std::string key = keyOf(texts);
    for (const char l : {db::kOwnerIndividual, db::kOwnerMarriage})
      if (const CEventTypeRecord* row = rowOf(key, l);
          row && row->title == texts.title && row->shortTitle == texts.shortTitle &&
          row->abbreviation == texts.abbreviation && row->verbPhrase == texts.verbPhrase &&
          row->placePreposition == texts.placePreposition && row->dateKind == texts.dateKind &&
          row->hasDescription == texts.hasDescription)
        type.fits |= bit(l);
    // Its user events, each held by its owner's chain, tell it where two or
    // more agree; else texts that are the table's for the other kind alone
    // (with the one event where it has one).
    const bool byEvents = eventCount > 1;
    const std::uint8_t told = byEvents ? type.events : type.fits;
    if ((told == 1 || told == 2) && told != bit(type.letter) &&
        (byEvents || type.events == 0 || type.events == told)) {
      type.letter = told == 1 ? db::kOwnerIndividual : db::kOwnerMarriage;
      eventTypeLetters_[t] = {
          type.letter,
          byEvents ? Format("its user events are %s", whose(type.letter))
                   : Format("its texts are those the program gives %s kind of %s",
                            whose(type.letter), key.c_str()),
          {}};
    }
    byKind[key].push_back(type);
  }
  // A kind the table gives both letters, held by types of one letter only:
  // one of those that could be the other (no user events of the letter
  // held, and no texts of that letter's row alone) is.
  for (const auto& [key, types] : byKind) {
    int atI = 0, atM = 0;
    if (!rowOf(key, db::kOwnerIndividual, &atI) || !rowOf(key, db::kOwnerMarriage, &atM) ||
        types.size() < 2 ||
        std::ranges::any_of(types, [&](const Type& t) { return t.letter != types[0].letter; }))
      continue;
    const char letter = types[0].letter;
    const char other = letter == db::kOwnerIndividual ? db::kOwnerMarriage : db::kOwnerIndividual;
    std::vector<std::int32_t> candidates;
    for (const Type& t : types)
      if ((t.events == 0 || t.events == bit(other)) && t.fits != bit(letter))
        candidates.push_back(t.number);
    if (candidates.empty()) continue;
    // A new family file is given the table's kinds in its order: where the
    // other letter's row comes first, the lower number was it.
    const bool otherFirst =
        (other == db::kOwnerIndividual ? atI : atM) < (letter == db::kOwnerIndividual ? atI : atM);
    const std::int32_t chosen = otherFirst ? candidates.front() : candidates.back();
    const auto listed = [](const auto& numbers, std::int32_t without) {
      std::string all;
      for (const std::int32_t t : numbers)
        if (t != without) all += (all.empty() ? "" : ", ") + std::to_string(t);
      return all;
    };
    std::vector<std::int32_t> numbers;
    for (const Type& t : types) numbers.push_back(t.number);
    eventTypeLetters_[chosen] = {
        other,
        Format("the program's event table gives %s %s kind and %s, and every type of it "
               "(event type %s too) is %s",
               key.c_str(), whose(letter), whose(other), listed(numbers, chosen).c_str(),
               whose(letter)),
        candidates.size() < 2
            ? std::string()
            : Format(" This was a choice: nothing in the file tells which of the event types "
                     "%s was %s kind; a new family file is given that kind %s.",
                     listed(candidates, 0).c_str(), whose(other), otherFirst ? "first" : "last")};
  }
}

char CDatabaseChecker::HeldTypeLetter(std::int32_t type) {
  if (type <= 0 || type > Highest(RecordKind::EventType)) return 1;
  if (heldTypeLetters_.size() <= static_cast<std::size_t>(type))
    heldTypeLetters_.resize(static_cast<std::size_t>(type) + 1);
  char& held = heldTypeLetters_[static_cast<std::size_t>(type)];
  if (held == 0) {
    auto& records = engine_.Records();
    EventTypeRec rec;
    held = records.IsLive(RecordKind::EventType, type) == 1 && records.Read(type, rec) &&
                   MarkOf(RecordKind::EventType).Holds(rec.ownerLetter)
               ? static_cast<char>(rec.ownerLetter)
               : 1;
  }
  return held;
}

int CDatabaseChecker::TellEventTypesOfTheOtherKind() {
  const auto whose = [](char letter) {
    return letter == db::kOwnerIndividual ? "an individual's" : "a marriage's";
  };
  for (const OtherKindType& named : otherKindTypes_) {
    const auto weighed = eventTypeLetters_.find(named.type);
    const char letter =
        weighed != eventTypeLetters_.end() ? weighed->second.letter : HeldTypeLetter(named.type);
    if (letter <= 1 || letter == named.letter) continue;
    // A user event of a type that holds other events of its owner's kind
    // is one of them (a file made by the record calls alone).
    if (!named.christening) {
      const TypeEvents& events = eventLettersOfType_[static_cast<std::size_t>(named.type)];
      const std::uint32_t alike = named.letter == db::kOwnerIndividual
                                      ? events.individuals
                                      : events.count - events.individuals;
      if (alike > 1) continue;
    }
    const std::string what =
        named.christening ? Format("the christening title of RIN %lu", U(named.number))
                          : Format("the event type of user event %lu", U(named.number));
    const std::string line =
        named.christening
            ? Format("The christening of RIN %lu is titled by event type %lu, %s kind.",
                     U(named.number), U(named.type), whose(letter))
            : Format("User event %lu is %s, but its event type %lu is %s kind.", U(named.number),
                     whose(named.letter), U(named.type), whose(letter));
    if (!LogNote(line)) return 0;
    if (repair_ &&
        !LogNote(Format("Event type %lu was kept as %s. This was a choice: nothing else in the "
                        "file tells whether that link or the type's owner letter was damaged, "
                        "nor which type it named before.",
                        U(named.type), what.c_str())))
      return 0;
  }
  return stopped_ ? 0 : 1;
}

int CDatabaseChecker::CheckEventTypes() {
  std::vector<std::int32_t> deleted;
  WeighEventTypeLetters();
  const auto check = [&](Rec& rec) -> int {
    // The title is what keeps a type (a type without one is deleted): a
    // title whose text was lost is that one text, and the type is named by
    // its short title, abbreviation or tag instead, so that it and its
    // events stay.
    if (IsValidPointer(GetI32(rec.bytes.data()), kBlockOtherNames, 0) == 0) {
      if (stopped_) return 0;
      const std::uint8_t* inline_ = rec.bytes.data();
      std::string name;
      for (const auto& [at, length] : {std::pair{24, 10}, std::pair{34, 3}, std::pair{37, 7}}) {
        name.assign(reinterpret_cast<const char*>(inline_ + at), static_cast<std::size_t>(length));
        name.resize(std::strlen(name.c_str()));
        if (!name.empty()) break;
      }
      if (name.empty()) name = "#" + std::to_string(rec.number);
      bool fixed = false;
      if (repair_) {
        const std::int32_t offset =
            engine_.Strings().FindOrAddString(AnselToAnsi(name), maps::kKindOther);
        if (offset > 0) {
          AddStoreEntry(1, offset);
          PutI32(rec.bytes.data(), offset);
          fixed = WriteRecord(rec);
        }
      }
      if (!LogProblem(Format("Event type %lu has lost its title. %s", U(rec.number),
                             repair_ ? "It is named by its short title." : ""),
                      fixed))
        return 0;
    } else if (!CheckInPlace(rec, 0, kBlockOtherNames, "Event type", "Other name record")) {
      return 0;
    }
    if (!CheckInPlace(rec, 4, kBlockOtherNames, "Event type", "Other name record") ||
        !CheckInPlace(rec, 8, kBlockOtherNames, "Event type", "Other name record") ||
        !CheckOwnerLetter(rec, "Event type"))
      return 0;
    // Texts a narrative or a chart uses; only the user can supply them, and
    // an import makes types without them. They are told, not counted as
    // errors: the file is not damaged, and no repair could clear them.
    const std::uint8_t* b = rec.bytes.data();
    const std::string title = engine_.Strings().GetText(GetI32(b));
    const auto missing = [&](std::string line) {
      return Line(line.replace(line.find("%1"), 2, title));
    };
    if (GetI32(b + 4) == 0 && !missing("Event type '%1' is missing the verb construct")) return 0;
    if (GetI32(b + 8) == 0 && !missing("Event type '%1' is missing the place preposition"))
      return 0;
    if (!CheckTreeOrder(rec, 12, "Event type pointer %lu is out of order.")) return 0;
    if (b[24] == 0 && !missing("Event type '%1' is missing the short title")) return 0;
    return b[34] != 0 || missing("Event type '%1' is missing the abbreviation");
  };
  return WalkRecords(RecordKind::EventType, "Checking Event Types:", "Event type", true, deleted,
                     check, "Record pointer %lu is not the first free.") &&
         CheckWholeTree(RecordKind::EventType, kHeadEventTypeRoot, 12, "Event type", "event type") &&
         TellEventTypesOfTheOtherKind();
}

std::int32_t CDatabaseChecker::SkippedItem(const PictureLinkJudge& judge, std::int32_t before,
                                           std::int32_t after) {
  using Link = PictureLinkJudge::Link;
  if (before <= 0 || after <= 0 || before == after || judge.MutualNext(before) != after ||
      !judge.SameOwner(before, after) || judge.At(before).owner <= 0)
    return 0;
  std::int32_t skipped = 0;
  for (const std::int32_t y : judge.Naming(before, Link::kPrevious)) {
    if (y == after || y == before || judge.At(y).next != after ||
        !judge.Naming(y, Link::kNext).empty() || !judge.Naming(y, Link::kPrevious).empty())
      continue;
    if (skipped != 0) return 0;
    skipped = y;
  }
  return skipped;
}

int CDatabaseChecker::CheckMultimedia() {
  std::vector<std::int32_t> deleted;
  // Per owner (its number and kind: a source and a citation of one number
  // are two owners), the judge holds the item each item's next and
  // previous link names: the link of an item is told by the back link of
  // the item the other way.
  using Link = PictureLinkJudge::Link;
  PictureLinkJudge judge(engine_.Records());
  // A next or previous link that names no item, or an item whose link back
  // or owner is another's, is taken back from the item of the same owner
  // whose link the other way names this one.
  // Sets the link to value and tells it; choice, when given, says the
  // mend was a choice.
  // The owners' chains as the judge places them whole from their heads
  // (empty where it cannot), asked once per owner until a link is mended.
  std::map<std::pair<std::int32_t, std::uint8_t>, std::vector<std::int32_t>> placedChains;
  const auto mend = [&](Rec& rec, Link which, std::int32_t value,
                        const std::string& choice = {}) -> int {
    const int field = static_cast<int>(which);
    const std::int32_t link = GetI32(rec.bytes.data() + field);
    const bool fixed = MendFields(rec, {{field, value}});
    if (fixed) {
      judge.Wrote(rec.number, which, value);
      placedChains.clear();
    }
    return LogProblem(
        Format("Multimedia record %lu %s pointer (%ld) is not the item %s it (%lu).%s",
               U(rec.number), which == Link::kNext ? "next" : "previous", static_cast<long>(link),
               which == Link::kNext ? "after" : "before", U(value), repair_ ? " Set to it." : "") +
            choice,
        fixed);
  };
  const auto fromBackLink = [&](Rec& rec, Link which) -> int {
    const int field = static_cast<int>(which);
    const Link other = which == Link::kNext ? Link::kPrevious : Link::kNext;
    const std::int32_t n = rec.number, link = GetI32(rec.bytes.data() + field);
    // Where the judge places the owner's chain whole, from the owner's
    // head, the item takes its neighbour as placed: a link that leads round
    // to its own item, one whose other end names another, or one cut short
    // is outvoted by the chain's other witnesses.
    if (const PictureLinkJudge::Item& item = judge.At(n); item.live && item.owner > 0) {
      const std::pair key{item.owner, item.ownerKind};
      auto placed = placedChains.find(key);
      if (placed == placedChains.end()) {
        const std::int32_t head = engine_.Owners().GetMultimediaHead(item.owner, item.ownerKind);
        std::vector<std::int32_t> chain;
        if (judge.PlacesEvery(item.owner, item.ownerKind, head))
          chain = judge.ChainOf(item.owner, item.ownerKind, head).items;
        placed = placedChains.emplace(key, std::move(chain)).first;
      }
      const std::vector<std::int32_t>& chain = placed->second;
      if (const auto at = std::find(chain.begin(), chain.end(), n); at != chain.end()) {
        const std::int32_t neighbour = which == Link::kNext
                                           ? (at + 1 == chain.end() ? 0 : *(at + 1))
                                           : (at == chain.begin() ? 0 : *(at - 1));
        if (neighbour == link) return stopped_ ? 0 : 1;
        return mend(rec, which, neighbour);
      }
    }
    // A next link to an item that links back, while another item of the
    // owner that no link names links to both as its own neighbours: the
    // two links that skip it and its own two tie. It is put back between
    // them, so that no item is lost, and the choice is told.
    if (const std::int32_t left =
            which == Link::kNext ? SkippedItem(judge, n, link) : SkippedItem(judge, link, n);
        left != 0)
      return mend(rec, which, left,
                  Format(" This was a choice: multimedia record %lu names both as its "
                         "neighbours while they name each other, and no other item names it.",
                         U(left)));
    // An item whose link the other way names this one only by closing a
    // loop tells nothing of this one's place.
    std::int32_t found = judge.NamedByBackLink(n, which);
    if (found != 0 && judge.Loops(found, n, other)) found = 0;
    const bool named = link > 0 && IsValidPointer(link, kBlockMultimedia, 0) != 0 &&
                       judge.IsLive(link);
    // With no item the other way, a link to an item of another owner (or
    // below 0) ends the chain here.
    const bool foreign = found == 0 && named && !judge.SameOwner(link, n);
    // A link below 0 names no item; one that leads back to the item itself
    // (at once or along the chain) closes a loop the other end does not
    // make, and ends the chain here.
    const bool loops = found == 0 && link > 0 && judge.Loops(n, link, which);
    if (!foreign && !loops && link >= 0 && (found == 0 || found == link))
      return stopped_ ? 0 : 1;
    if (!foreign && !loops && named && judge.SameOwner(link, n) &&
        (which == Link::kNext ? judge.At(link).previous : judge.At(link).next) == n)
      return stopped_ ? 0 : 1;
    return mend(rec, which, found);
  };
  const auto check = [&](Rec& rec) -> int {
    // A kind letter the description does not name (0 is a deleted item):
    // the item's file tells it.
    const MarkField& mark = MarkOf(RecordKind::Multimedia);
    if (const std::uint8_t kind = rec.bytes[mark.offset]; !mark.Holds(kind)) {
      const char mended = MultimediaKindByFile(rec.bytes.data());
      if (!MendMark(
              rec, mended,
              Format("Multimedia record %lu has an invalid kind of %lu.", U(rec.number), U(kind)),
              Format(" Set to '%c'.", mended)))
        return 0;
    } else {
      // A legal letter against its file: the name's extension is a witness
      // the program itself gives a kind by, so a letter of another kind
      // (which no chooser of that kind sets for such a file) is damage.
      const std::string file = engine_.Strings().GetText(GetI32(rec.bytes.data() + 12));
      const char byFile = KindOfExtension(file);
      if (byFile != 0 && byFile != static_cast<char>(kind) &&
          !MendMark(rec, byFile,
                    Format("Multimedia record %lu is marked as %s, but its file %s is %s.",
                           U(rec.number), KindWordOf(static_cast<char>(kind)),
                           file.substr(0, file.find('\n')).c_str(), KindWordOf(byFile)),
                    Format(" Set to '%c'.", byFile)))
        return 0;
    }
    if (!fromBackLink(rec, Link::kNext) || !fromBackLink(rec, Link::kPrevious) ||
        !CheckInPlace(rec, 4, kBlockMultimedia, "Multimedia record", "Multimedia record") ||
        !CheckInPlace(rec, 8, kBlockMultimedia, "Multimedia record", "Multimedia record"))
      return 0;
    for (int i = 0; i < 4; ++i)
      if (!CheckInPlace(rec, 12 + 4 * i, kBlockOtherNames, "Multimedia record",
                        "Other name record"))
        return 0;
    return 1;
  };
  return WalkRecords(RecordKind::Multimedia, "Checking Multimedias:", "Multimedia record", true,
                     deleted, check, "Record pointer %lu is not the first free.");
}
