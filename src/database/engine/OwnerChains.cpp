// The owner chains: citations (doubly linked, head in the owner) and user
// events (doubly linked, head in the individual's extension or the marriage),
// the counts of cited user events and parent links an individual's
// extension keeps, and moving citations and user events between owners.
#include "OwnerChains.h"
#include "BlockStore.h"
#include "ChainDamage.h"

#include <algorithm>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "DbCodes.h"
#include "FamilyLinks.h"
#include "NumberIndex.h"
#include "ORV3.h"
#include "OwnedChainJudge.h"
#include "Ports.h"
#include "RecordDescriptions.h"
#include "RecordStore.h"
#include "StringIds.h"
#include "StringTable.h"
#include "UserEventWitness.h"
#include "WalkedNumbers.h"

using namespace orv;

namespace {

constexpr const char* kProgramCaption = "Korvane";
constexpr unsigned kWarning = plat::kMbOk | plat::kMbIconExclamation;
constexpr int kCitedUserEvents = 73;
constexpr int kCitedParentLinks = 74;
constexpr int kLinkSealingHead = 17 + 10;
constexpr int kUserEventHead = 21 + 26;
constexpr const char* kDamagedUserEvents = "Damaged user events of a record";
constexpr const char* kDamagedCitations = "Damaged citation chains";

// "The citations of individual" and so on, by the kind holding the head.
std::string CitationsOf(RecordKind kind) {
  switch (kind) {
    case RecordKind::Individual:
      return "The citations of individual";
    case RecordKind::Marriage:
      return "The citations of marriage";
    case RecordKind::FamilyLink:
      return "The citations of family link";
    default:
      return "The citations of user event";
  }
}

// Head field of an individual's or marriage's own chains, by owner letter.
int IndividualHeadOffset(char letter) {
  switch (letter) {
    case db::kOwnerIndividual:
      return 234;
    case db::kOwnerBirth:
      return 22 + 26;
    case db::kOwnerChristening:
      return 60 + 26;
    case db::kOwnerDeath:
      return 98 + 26;
    case db::kOwnerBurial:
      return 136 + 26;
    case db::kOwnerBaptism:
      return 174 + 10;
    case db::kOwnerEndowment:
      return 196 + 10;
    default:
      return 0;
  }
}
// The record holding the head of an owner's user events.
RecordKind UserEventHolder(char letter) {
  return letter == db::kOwnerIndividual ? RecordKind::IndividualExt : RecordKind::Marriage;
}

int MarriageHeadOffset(char letter) {
  switch (letter) {
    case db::kOwnerMarriage:
      return 93;
    case db::kOwnerMarriageEvent:
      return 17 + 26;
    case db::kOwnerSealingToSpouse:
      return 55 + 10;
    default:
      return 0;
  }
}

// Links each member of chain (citations or user events, of record type
// Member) to the ones before and after it; only links that differ are
// written. False when a write failed.
template <class Member>
bool LinkInOrder(RecordStore& records, const std::vector<std::int32_t>& chain) {
  for (std::size_t i = 0; i < chain.size(); ++i) {
    Member rec;
    if (!records.Read(chain[i], rec)) return false;
    const std::int32_t previous = i > 0 ? chain[i - 1] : 0;
    const std::int32_t next = i + 1 < chain.size() ? chain[i + 1] : 0;
    if (rec.previous == previous && rec.next == next) continue;
    rec.previous = previous;
    rec.next = next;
    if (!records.Write(chain[i], rec)) return false;
  }
  return true;
}

}  // namespace

OwnerChains::OwnerChains(RecordStore& records, FamilyLinks& families, RecordDeletes& deletes)
    : records_(records), families_(families), deletes_(deletes) {}

bool OwnerChains::CitationSlotOf(std::int32_t owner, char letter, CitationSlot& slot) {
  slot = CitationSlot{};
  if (int off = IndividualHeadOffset(letter)) {
    if (records_.IsLive(RecordKind::Individual, owner) != 1) return false;
    slot = {RecordKind::Individual, owner, off, owner, 0, 0};
    return true;
  }
  if (int off = MarriageHeadOffset(letter)) {
    if (records_.IsLive(RecordKind::Marriage, owner) != 1) return false;
    slot = {RecordKind::Marriage, owner, off, owner, 0, 0};
    return true;
  }
  std::int32_t link = 0;
  switch (letter) {
    case db::kOwnerSealingToParents: {
      // The sealing to parents of the individual's first parent family link.
      IndividualRec person;
      if (records_.IsLive(RecordKind::Individual, owner) != 1 || !records_.Read(owner, person))
        return false;
      link = person.firstParentLink;
      break;
    }
    case db::kOwnerFamilyLink:
      link = owner;
      break;
    case db::kOwnerIndividualUserEvent:
    case db::kOwnerMarriageUserEvent: {
      UserEventRec event;
      if (records_.IsLive(RecordKind::UserEvent, owner) != 1 || !records_.Read(owner, event))
        return false;
      slot = {RecordKind::UserEvent,
              owner,
              kUserEventHead,
              owner,
              event.ownerKind == db::kOwnerIndividual ? event.owner : 0,
              kCitedUserEvents};
      return true;
    }
    default:
      return false;
  }
  FamilyLinkRec rec;
  if (records_.IsLive(RecordKind::FamilyLink, link) != 1 || !records_.Read(link, rec)) return false;
  slot = {RecordKind::FamilyLink, link, kLinkSealingHead, link, rec.child, kCitedParentLinks};
  return true;
}

std::int32_t OwnerChains::SlotHead(const CitationSlot& slot) {
  std::uint8_t buf[kBlockSize];  // room for a record of any kind
  if (!records_.ReadRaw(slot.kind, slot.record, buf)) return 0;
  return GetI32(buf + slot.offset);
}

bool OwnerChains::SetSlotHead(const CitationSlot& slot, std::int32_t head) {
  std::vector<std::uint8_t> buf(LayoutOf(slot.kind).size);
  if (!records_.ReadRaw(slot.kind, slot.record, buf.data())) return false;
  const std::int32_t old = GetI32(buf.data() + slot.offset);
  if (old == head) return true;
  PutI32(buf.data() + slot.offset, head);
  if (!records_.WriteRaw(slot.kind, slot.record, buf.data())) return false;
  if (slot.kind == RecordKind::Individual) {
    // An individual with citations has its extension record.
    IndividualExtRec ext;
    if (records_.ReadIndividualExt(slot.record, ext)) records_.Write(slot.record, ext);
  }
  if (slot.countField != 0 && slot.countRin > 0) {
    if (old == 0 && head != 0) AdjustCitedCount(slot.countRin, slot.countField, 1);
    if (old != 0 && head == 0) AdjustCitedCount(slot.countRin, slot.countField, -1);
  }
  return true;
}

void OwnerChains::AdjustCitedCount(std::int32_t rin, int field, int delta) {
  if (records_.IsLive(RecordKind::Individual, rin) != 1) return;
  IndividualExtRec ext;
  if (!records_.ReadIndividualExt(rin, ext)) return;
  std::uint8_t& count = field == kCitedUserEvents ? ext.citedUserEvents : ext.citedParentLinks;
  count = static_cast<std::uint8_t>(std::clamp(count + delta, 0, 255));
  records_.Write(rin, ext);
}

void OwnerChains::NoteDamagedCitation(std::int32_t c) {
  records_.Blocks().NoteDamagedRecord(records_.LocateRecord(RecordKind::Citation, c),
                                      static_cast<std::size_t>(CitationRec::kSize));
}

std::vector<std::int32_t> OwnerChains::CitationChain(std::int32_t first, bool* cut) {
  std::vector<std::int32_t> chain;
  WalkedNumbers seen;
  for (std::int32_t c = first; c != 0;) {
    CitationRec rec;
    std::uint8_t buf[CitationRec::kSize];
    const bool live = records_.IsLive(RecordKind::Citation, c, buf) == 1;
    rec.Decode(buf);
    if (!live || !seen.Insert(c)) {
      // No change writes through the chain before Check/Repair mends it.
      for (const std::int32_t n : chain) NoteDamagedCitation(n);
      NoteDamagedCitation(c);
      records_.Blocks().TellOnce(kDamagedCitations,
                                 "The citation chain that starts at citation " +
                                     std::to_string(first) + " is damaged at citation " +
                                     std::to_string(c) + "; the rest of it is not used.",
                                 BlockStore::kFailureCaption, plat::kMbOk);
      if (cut) *cut = true;
      break;
    }
    chain.push_back(c);
    c = rec.next;
  }
  return chain;
}

// The chain that holds a citation at its head, looked for among the owners
// its owner number can name, in the order individual, its parent links,
// family link, marriage, user event.
std::vector<OwnerChains::CitationSlot> OwnerChains::SlotsNumbered(std::int32_t owner,
                                                                  bool parentLinks) {
  std::vector<CitationSlot> slots;
  CitationSlot s;
  for (char letter : {db::kOwnerIndividual, db::kOwnerBirth, db::kOwnerChristening, db::kOwnerDeath,
                      db::kOwnerBurial, db::kOwnerBaptism, db::kOwnerEndowment})
    if (CitationSlotOf(owner, letter, s)) slots.push_back(s);
  if (parentLinks)
    for (std::int32_t l : families_.Ring(FamilyLinks::kParents, owner))
      if (CitationSlotOf(l, db::kOwnerFamilyLink, s)) slots.push_back(s);
  if (CitationSlotOf(owner, db::kOwnerFamilyLink, s)) slots.push_back(s);
  for (char letter : {db::kOwnerMarriage, db::kOwnerMarriageEvent, db::kOwnerSealingToSpouse,
                      db::kOwnerIndividualUserEvent})
    if (CitationSlotOf(owner, letter, s)) slots.push_back(s);
  return slots;
}

std::vector<std::int32_t> OwnerChains::SlotChain(const CitationSlot& slot, bool* damaged) {
  if (damaged) *damaged = false;
  bool cut = false;
  std::vector<std::int32_t> chain = CitationChain(SlotHead(slot), &cut);
  // Cut where a record reads deleted or the chain loops: its owner's
  // record is noted too, so that no save writes a new head over the link
  // Check/Repair follows to give the rest back.
  if (cut) {
    records_.Blocks().NoteDamagedRecord(records_.LocateRecord(slot.kind, slot.record),
                                        static_cast<std::size_t>(LayoutOf(slot.kind).size));
    if (damaged) *damaged = true;
  }
  for (std::size_t i = 0; i < chain.size(); ++i) {
    CitationRec rec, before;
    if (!records_.Read(chain[i], rec)) break;
    const bool intoMiddle = i == 0 && rec.previous > 0 &&
                            records_.IsLive(RecordKind::Citation, rec.previous) == 1 &&
                            records_.Read(rec.previous, before) && before.next == chain[i];
    if ((rec.owner == 0 || rec.owner == slot.owner) && !intoMiddle) continue;
    TellDamagedChain(records_, kDamagedCitations,
                     DamagedChainText(CitationsOf(slot.kind), slot.record, "citation", chain[i]),
                     slot.kind, slot.record, RecordKind::Citation,
                     std::vector<std::int32_t>(chain.begin(), chain.begin() + static_cast<long>(i)),
                     chain[i]);
    chain.resize(i);
    if (damaged) *damaged = true;
    break;
  }
  // A head another citation link of the number names as well: one of the
  // two links was moved onto the other's chain, and nothing tells which. A
  // change writing through either would put its citation into a chain that
  // may not be its owner's, so it waits for Check/Repair.
  if (damaged && !*damaged && !chain.empty()) {
    for (const CitationSlot& other : SlotsNumbered(slot.owner, false)) {
      if ((other.kind == slot.kind && other.record == slot.record && other.offset == slot.offset) ||
          SlotHead(other) != chain.front())
        continue;
      for (const auto& [kind, n] : {std::pair{slot.kind, slot.record},
                                    std::pair{other.kind, other.record},
                                    std::pair{RecordKind::Citation, chain.front()}})
        records_.Blocks().NoteDamagedRecord(records_.LocateRecord(kind, n),
                                            static_cast<std::size_t>(LayoutOf(kind).size));
      *damaged = true;
      break;
    }
  }
  return chain;
}

std::vector<std::int32_t> OwnerChains::LiveCitationsFrom(std::int32_t head) {
  std::vector<std::int32_t> chain;
  WalkedNumbers seen;
  std::uint8_t buf[CitationRec::kSize];
  for (std::int32_t c = head;
       c > 0 && seen.Insert(c) && records_.IsLive(RecordKind::Citation, c, buf) == 1;
       c = GetI32(buf + 115))
    chain.push_back(c);
  return chain;
}

bool OwnerChains::PlacedByItsOwner(std::int32_t c, std::int32_t owner) {
  if (owner <= 0 || !JudgesByNumbers()) return false;
  BlockStore::ReadScope reading(records_.Blocks());
  const std::vector<std::int32_t> members =
      numbers_->RecordsNaming(NumberIndex::Named::CitationOwner, owner);
  const OwnedChainJudge judge(records_, RecordKind::Citation, owner, members);
  std::vector<std::int32_t> unplaced;
  return judge.ChainsSound(owner, 0, {}, &unplaced) && judge.At(c).live &&
         judge.At(c).owner == owner && std::ranges::find(unplaced, c) == unplaced.end();
}

std::vector<std::int32_t> OwnerChains::ReadCitations(const CitationSlot& slot) {
  if (!JudgesByNumbers()) return SlotChain(slot);
  const std::int32_t head = SlotHead(slot);
  // The slot's own citations from its head, up to the first damage met:
  // one that reads deleted or is no record, closes a loop, names another
  // owner (0 is an older writer's), or a head into a chain's middle.
  std::vector<std::int32_t> chain;
  std::int32_t met = 0;
  bool damaged = false;
  // elsewhere: what was met can hide no citation of this chain (one the
  // chain holds, a number no record holds, or another owner's that his
  // judge places). One reading deleted may be this owner's with its mark
  // damaged, which no judge sees.
  bool elsewhere = false;
  // A back link that does not name the citation before it (the next link
  // before it ran into another chain, or the back link is damaged) asks the
  // judge too, which follows whichever the other links confirm.
  bool disagrees = false;
  {
    BlockStore::ReadScope reading(records_.Blocks());
    WalkedNumbers seen;
    for (std::int32_t c = head; c != 0;) {
      std::uint8_t buf[CitationRec::kSize];
      const int live = records_.IsLive(RecordKind::Citation, c, buf);
      CitationRec rec, before;
      if (live == 1) rec.Decode(buf);
      const bool loop = live == 1 && !seen.Insert(c);
      const bool intoMiddle = live == 1 && chain.empty() && rec.previous > 0 &&
                              records_.IsLive(RecordKind::Citation, rec.previous) == 1 &&
                              records_.Read(rec.previous, before) && before.next == c;
      if (live == 1 && !loop && !intoMiddle && (rec.owner == 0 || rec.owner == slot.owner)) {
        if (!disagrees && rec.previous != (chain.empty() ? 0 : chain.back())) {
          disagrees = true;
          met = c;
        }
        chain.push_back(c);
        c = rec.next;
        continue;
      }
      damaged = true;
      met = c;
      elsewhere = loop ||
                  (live == 0 && (c < 0 || c > records_.Highest(RecordKind::Citation))) ||
                  (live == 1 && !intoMiddle && rec.owner > 0 && PlacedByItsOwner(c, rec.owner));
      break;
    }
  }
  // A next link cut short, or a head cut, hides citations without damage
  // met: a citation of the number that no citation link of the number
  // reaches asks the judge as well.
  bool ask = damaged || disagrees;
  if (!ask) {
    std::vector<std::int32_t> left;
    for (const std::int32_t c : numbers_->RecordsNaming(NumberIndex::Named::CitationOwner,
                                                        slot.owner))
      if (std::ranges::find(chain, c) == chain.end()) left.push_back(c);
    if (!left.empty()) {
      std::unordered_set<std::int32_t> reached;
      for (const CitationSlot& other : SlotsNumbered(slot.owner, false))
        for (const std::int32_t c : LiveCitationsFrom(SlotHead(other))) reached.insert(c);
      ask = std::ranges::any_of(left, [&](std::int32_t c) { return !reached.count(c); });
    }
  }
  if (!ask) return chain;
  std::vector<std::int32_t> placed, unplaced;
  const bool every =
      ChainPlaced(RecordKind::Citation, slot.owner, 0, head, {}, placed, unplaced);
  if (every && (!damaged || elsewhere)) {
    if (damaged)
      records_.Blocks().TellOnce(
          kDamagedCitations,
          DamagedChainText(CitationsOf(slot.kind), slot.record, "citation", met, true),
          BlockStore::kFailureCaption, plat::kMbOk);
    return placed;
  }
  // The judge cannot place them: no change writes through the chain before
  // Check/Repair gives them back.
  if (damaged) return SlotChain(slot);
  // Without damage met, the slot's own chain is in doubt where the judge
  // reads it otherwise (a next link cut short, a back link astray), finds
  // the chains unsound with none left out, or leaves citations out while
  // the slot's head is cut or names another link's chain too. A lone
  // citation a change has just taken out of another chain of the number
  // (and deletes next) puts none of these in doubt.
  const bool headShared =
      head > 0 && std::ranges::any_of(SlotsNumbered(slot.owner, false), [&](const CitationSlot& o) {
        return (o.kind != slot.kind || o.record != slot.record || o.offset != slot.offset) &&
               SlotHead(o) == head;
      });
  if (placed == chain && !unplaced.empty() && head > 0 && !headShared) return chain;
  if (!unplaced.empty()) met = unplaced.front();
  for (const std::int32_t c : unplaced) NoteDamagedCitation(c);
  TellDamagedChain(records_, kDamagedCitations,
                   DamagedChainText(CitationsOf(slot.kind), slot.record, "citation", met),
                   slot.kind, slot.record, RecordKind::Citation, chain, met);
  return chain;
}

bool OwnerChains::EmptyCitationHeadWitnessed(std::int32_t owner, RecordKind ownerKind,
                                             std::int32_t except,
                                             const std::vector<std::int32_t>* candidates) {
  BlockStore& blocks = records_.Blocks();
  // In a batch where the number index was held (an import), the
  // citations it named before the batch are the only ones that may name an
  // owner the batch made besides the batch's own, which its chain holds.
  const bool heldIndex = blocks.InBatch() && numbers_ && numbers_->HeldForBatch();
  if (owner <= 0 || !(blocks.JudgesEmptyHeads() || heldIndex)) return true;
  // Without candidates given, those the number index lists under the owner.
  std::vector<std::int32_t> listed;
  if (!candidates && numbers_) {
    listed = numbers_->CitationsOwnedBy(owner);
    candidates = &listed;
  }
  std::vector<std::int32_t> naming;
  BlockStore::ReadScope reading(blocks);
  // A citation's owner is at 123.
  const auto names = [&](std::int32_t c, const std::uint8_t* rec) {
    if (rec && c != except && !IsDeletedRecord(RecordKind::Citation, rec) &&
        GetI32(rec + 123) == owner)
      naming.push_back(c);
  };
  records_.ForEachListedOrStored(RecordKind::Citation, candidates, names);
  if (naming.empty()) return true;
  // Those a chain of a record of the number holds are that record's.
  std::unordered_set<std::int32_t> held;
  for (const CitationSlot& slot : SlotsNumbered(owner, false))
    for (const std::int32_t c : CitationChain(SlotHead(slot))) held.insert(c);
  std::vector<std::int32_t> left;
  for (const std::int32_t c : naming)
    if (!held.count(c)) left.push_back(c);
  if (left.empty()) return true;
  // One that another record's chain holds is that chain's: its owner field
  // is the damaged end, and the change leaves it where it is.
  const std::unordered_set<std::int32_t> elsewhere = HeldByAnyChain(left);
  std::vector<std::pair<RecordKind, std::int32_t>> named{{ownerKind, owner}};
  for (const std::int32_t c : left)
    if (!elsewhere.count(c)) named.push_back({RecordKind::Citation, c});
  return named.size() == 1 || RefuseWitnessedEmptyHead(records_, named);
}

bool OwnerChains::CitationChainHeldOnce(std::int32_t first, std::int32_t owner) {
  if (first <= 0 || owner <= 0 || !records_.Blocks().JudgesEmptyHeads()) return true;
  std::vector<std::pair<RecordKind, std::int32_t>> holders;
  {
    BlockStore::ReadScope reading(records_.Blocks());
    const std::vector<std::int32_t> freed = LiveCitationsFrom(first);
    const std::unordered_set<std::int32_t> freeing(freed.begin(), freed.end());
    for (const CitationSlot& slot : SlotsNumbered(owner, false)) {
      const std::vector<std::int32_t> held = LiveCitationsFrom(SlotHead(slot));
      if (std::ranges::any_of(held, [&](std::int32_t c) { return freeing.count(c) != 0; }) &&
          std::ranges::find(holders, std::pair{slot.kind, slot.record}) == holders.end())
        holders.push_back({slot.kind, slot.record});
    }
  }
  if (holders.size() <= 1) return true;
  holders.push_back({RecordKind::Citation, first});
  return RefuseDamagedRecords(records_, holders);
}

std::unordered_set<std::int32_t> OwnerChains::HeldByAnyChain(
    const std::vector<std::int32_t>& citations) {
  // Each citation's chain head, through previous links that its neighbour's
  // next link confirms.
  std::unordered_map<std::int32_t, std::vector<std::int32_t>> byHead;
  for (const std::int32_t c : citations) {
    WalkedNumbers seen;
    std::int32_t at = c;
    CitationRec rec;
    while (at > 0 && seen.Insert(at) && records_.Read(at, rec) && rec.previous != 0) {
      CitationRec before;
      const bool confirmed = records_.IsLive(RecordKind::Citation, rec.previous) == 1 &&
                             records_.Read(rec.previous, before) && before.next == at;
      at = confirmed ? rec.previous : 0;
    }
    // A walk that stopped short of a head (a loop, a read that failed) holds nothing.
    if (at > 0 && records_.Read(at, rec) && rec.previous == 0)
      byHead[at].push_back(c);
  }
  std::unordered_set<std::int32_t> held;
  if (byHead.empty()) return held;
  BlockStore::ReadScope reading(records_.Blocks());
  for (const RecordKind kind :
       {RecordKind::Individual, RecordKind::Marriage, RecordKind::FamilyLink, RecordKind::UserEvent})
    records_.ForEachStored(kind, [&](std::int32_t, const std::uint8_t* rec) {
      if (!rec || IsDeletedRecord(kind, rec)) return;
      for (const CitationHead& head : CitationHeadsOf(kind))
        if (const auto found = byHead.find(GetI32(rec + head.offset)); found != byHead.end())
          held.insert(found->second.begin(), found->second.end());
    });
  return held;
}

bool OwnerChains::FindCitationHead(std::int32_t citation, std::int32_t owner, CitationSlot& slot) {
  for (const CitationSlot& c : SlotsNumbered(owner, true)) {
    if (SlotHead(c) == citation) {
      slot = c;
      return true;
    }
  }
  return false;
}

int OwnerChains::AppendCitation(std::int32_t citation, std::int32_t owner, char ownerLetter) {
  CitationSlot slot;
  CitationRec rec;
  if (records_.IsLive(RecordKind::Citation, citation) != 1 ||
      !CitationSlotOf(owner, ownerLetter, slot) || !records_.Read(citation, rec))
    return 0;
  std::vector<std::int32_t> chain;
  if (JudgesByNumbers()) {
    // The chain as the witnesses of the owner's number place it; a chain
    // they cannot place, or a citation of the number none holds, takes
    // nothing before Check/Repair.
    const std::int32_t appended[] = {citation};
    if (!CitationsPlaced(slot.owner, 0, appended, slot, chain)) return 0;
    if (std::find(chain.begin(), chain.end(), citation) != chain.end()) return 1;
  } else {
    bool damaged = false;
    chain = SlotChain(slot, &damaged);
    if (std::find(chain.begin(), chain.end(), citation) != chain.end()) return 1;
    // A chain found damaged takes nothing before Check/Repair; an empty head
    // that citations still name from the other end is damage too.
    if (damaged) {
      records_.Blocks().TellDamagedPartRefused(res::kIdsChangeNotMadeDamagedChain);
      return 0;
    }
    if (chain.empty() && !EmptyCitationHeadWitnessed(slot.owner, slot.kind, citation)) return 0;
  }
  rec.next = 0;
  rec.previous = chain.empty() ? 0 : chain.back();
  rec.owner = slot.owner;
  if (!records_.Write(citation, rec)) return 0;
  if (chain.empty()) return SetSlotHead(slot, citation) ? 1 : 0;
  CitationRec last;
  if (!records_.Read(chain.back(), last)) return 0;
  last.next = citation;
  return records_.Write(chain.back(), last);
}

bool OwnerChains::CitationsPlaced(std::int32_t owner, std::int32_t holding,
                                  std::span<const std::int32_t> except, CitationSlot& slot,
                                  std::vector<std::int32_t>& chain) {
  chain.clear();
  std::vector<std::int32_t> unplaced;
  bool sound = false;
  {
    BlockStore::ReadScope reading(records_.Blocks());
    const std::vector<std::int32_t> members =
        numbers_->RecordsNaming(NumberIndex::Named::CitationOwner, owner);
    const OwnedChainJudge judge(records_, RecordKind::Citation, owner, members);
    sound = owner > 0 && judge.ChainsSound(owner, 0, except, &unplaced);
    bool found = holding == 0;
    if (found) {
      OwnedChainJudge::Chain placed = judge.ChainFrom(std::max(SlotHead(slot), 0), owner);
      sound = sound && placed.sound;
      chain = std::move(placed.members);
    } else {
      for (const CitationSlot& s : SlotsNumbered(owner, false)) {
        OwnedChainJudge::Chain placed = judge.ChainFrom(std::max(SlotHead(s), 0), owner);
        if (std::ranges::find(placed.members, holding) == placed.members.end()) continue;
        slot = s;
        chain = std::move(placed.members);
        found = true;
        break;
      }
      // One that no chain holds and that links to none (a change has just
      // taken it out of its chain) leaves nothing else to write.
      if (!found && judge.At(holding).next == 0 && judge.At(holding).previous == 0) {
        slot = CitationSlot{};
        found = true;
        std::erase(unplaced, holding);
      }
    }
    // A next link that leaves the chain may name one of its citations that
    // no other witness places: an older writer's, or another owner's that
    // his judge leaves out (its owner field may be the damaged one).
    // Writing the chain over such a link would cut it and those after it
    // off.
    const auto hidesNone = [&](std::int32_t m) {
      const std::int32_t next = judge.At(m).next;
      if (next <= 0 || next > judge.Highest() || std::ranges::find(chain, next) != chain.end())
        return true;
      const OwnedChainJudge::Links& met = judge.At(next);
      return !met.live || (met.owner > 0 && (met.owner == owner ||
                                             PlacedByItsOwner(next, met.owner)));
    };
    sound = sound && found && std::ranges::all_of(chain, hidesNone);
  }
  if (sound && !unplaced.empty()) {
    const std::unordered_set<std::int32_t> elsewhere = HeldByAnyChain(unplaced);
    std::erase_if(unplaced, [&](std::int32_t c) { return elsewhere.count(c) != 0; });
  }
  if (sound && unplaced.empty()) return true;
  chain.clear();
  std::vector<std::pair<RecordKind, std::int32_t>> named;
  if (holding == 0 || slot.record != 0) named.push_back({slot.kind, slot.record});
  if (holding != 0) named.push_back({RecordKind::Citation, holding});
  for (const std::int32_t c : unplaced) named.push_back({RecordKind::Citation, c});
  return RefuseDamagedRecords(records_, named);
}

bool OwnerChains::RelinkCitations(const CitationSlot& slot, const std::vector<std::int32_t>& chain) {
  return SetSlotHead(slot, chain.empty() ? 0 : chain.front()) &&
         LinkInOrder<CitationRec>(records_, chain);
}

int OwnerChains::DetachCitation(std::int32_t citation) {
  CitationRec rec;
  if (records_.IsLive(RecordKind::Citation, citation) != 1 || !records_.Read(citation, rec))
    return 0;
  // The chain that holds it as the judge of its owner's number places it,
  // linked again without it. (An older writer's citation names no owner
  // for a judge to ask.)
  if (JudgesByNumbers() && rec.owner != 0) {
    CitationSlot slot;
    std::vector<std::int32_t> chain;
    if (!CitationsPlaced(rec.owner, citation, {}, slot, chain)) return 0;
    std::erase(chain, citation);
    if (slot.record != 0 && !RelinkCitations(slot, chain)) return 0;
    rec.next = rec.previous = 0;
    return records_.Write(citation, rec) ? 1 : 0;
  }
  return UnhookCitation(citation);
}

int OwnerChains::UnhookCitation(std::int32_t citation) {
  CitationRec rec;
  if (records_.IsLive(RecordKind::Citation, citation) != 1 || !records_.Read(citation, rec))
    return 0;
  bool ok = true;
  CitationRec before;
  const bool inside = rec.previous > 0 &&
                      records_.IsLive(RecordKind::Citation, rec.previous) == 1 &&
                      records_.Read(rec.previous, before) && before.next == citation;
  if (inside) {
    before.next = rec.next;
    ok = records_.Write(rec.previous, before) && ok;
  } else {
    CitationSlot slot;
    if (FindCitationHead(citation, rec.owner, slot)) ok = SetSlotHead(slot, rec.next) && ok;
  }
  CitationRec after;
  if (rec.next > 0 && records_.IsLive(RecordKind::Citation, rec.next) == 1 &&
      records_.Read(rec.next, after) && after.previous == citation) {
    after.previous = inside ? rec.previous : 0;
    ok = records_.Write(rec.next, after) && ok;
  }
  rec.next = rec.previous = 0;
  return records_.Write(citation, rec) && ok ? 1 : 0;
}

std::int32_t OwnerChains::UserEventHead(std::int32_t owner, char letter) {
  if (letter == db::kOwnerIndividual) {
    IndividualExtRec ext;
    if (records_.IsLive(RecordKind::Individual, owner) != 1 ||
        !records_.ReadIndividualExt(owner, ext, false))
      return -1;
    return ext.firstUserEvent;
  }
  MarriageRec m;
  if (letter != db::kOwnerMarriage || records_.IsLive(RecordKind::Marriage, owner) != 1 ||
      !records_.Read(owner, m))
    return -1;
  return m.firstUserEvent;
}

bool OwnerChains::JudgesByNumbers() const {
  return numbers_ != nullptr && records_.Blocks().JudgesEmptyHeads();
}

bool OwnerChains::ChainPlaced(RecordKind kind, std::int32_t owner, std::uint8_t letter,
                              std::int32_t head, std::span<const std::int32_t> except,
                              std::vector<std::int32_t>& chain,
                              std::vector<std::int32_t>& unplaced) {
  chain.clear();
  unplaced.clear();
  bool sound = false;
  {
    BlockStore::ReadScope reading(records_.Blocks());
    const std::vector<std::int32_t> members = numbers_->RecordsNaming(
        kind == RecordKind::Citation ? NumberIndex::Named::CitationOwner
                                     : NumberIndex::Named::UserEventOwner,
        owner);
    const OwnedChainJudge judge(records_, kind, owner, members);
    OwnedChainJudge::Chain judged = judge.ChainFrom(std::max(head, 0), owner, letter);
    sound = judge.ChainsSound(owner, letter, except, &unplaced) && judged.sound;
    chain = std::move(judged.members);
  }
  if (sound && !unplaced.empty() && kind == RecordKind::Citation) {
    const std::unordered_set<std::int32_t> elsewhere = HeldByAnyChain(unplaced);
    std::erase_if(unplaced, [&](std::int32_t c) { return elsewhere.count(c) != 0; });
  }
  return sound && unplaced.empty();
}

bool OwnerChains::JudgedChain(RecordKind kind, std::int32_t owner, std::uint8_t letter,
                              std::int32_t head, std::pair<RecordKind, std::int32_t> holder,
                              std::span<const std::int32_t> except,
                              std::vector<std::int32_t>& chain) {
  std::vector<std::int32_t> unplaced;
  if (ChainPlaced(kind, owner, letter, head, except, chain, unplaced)) return true;
  chain.clear();
  std::vector<std::pair<RecordKind, std::int32_t>> named{holder};
  for (const std::int32_t m : unplaced) named.push_back({kind, m});
  return RefuseDamagedRecords(records_, named);
}

namespace {

// Whether no live user event but those of chain and except names the owner;
// refuses the change under way when one does. numbers, when given, names the
// only events that may name him.
bool NoUserEventLeftOut(RecordStore& records, NumberIndex* numbers, std::int32_t owner, char letter,
                        std::span<const std::int32_t> chain, std::span<const std::int32_t> except) {
  BlockStore& blocks = records.Blocks();
  std::vector<std::pair<RecordKind, std::int32_t>> named{
      {letter == db::kOwnerIndividual ? RecordKind::IndividualExt : RecordKind::Marriage, owner}};
  std::vector<std::int32_t> candidates;
  if (numbers) candidates = numbers->RecordsNaming(NumberIndex::Named::UserEventOwner, owner);
  {
    BlockStore::ReadScope reading(blocks);
    // A user event's owner is at 8, its letter at 12.
    const auto leftOut = [&](std::int32_t e, const std::uint8_t* rec) {
      if (rec && !IsDeletedRecord(RecordKind::UserEvent, rec) && GetI32(rec + 8) == owner &&
          rec[12] == static_cast<std::uint8_t>(letter) &&
          std::find(chain.begin(), chain.end(), e) == chain.end() &&
          std::find(except.begin(), except.end(), e) == except.end())
        named.push_back({RecordKind::UserEvent, e});
    };
    records.ForEachListedOrStored(RecordKind::UserEvent, numbers ? &candidates : nullptr, leftOut);
  }
  return named.size() == 1 || RefuseWitnessedEmptyHead(records, named);
}

}  // namespace

bool OwnerChains::EmptyUserEventHeadWitnessed(std::int32_t owner, char letter,
                                              std::span<const std::int32_t> except) {
  if (!records_.Blocks().JudgesEmptyHeads() || UserEventHead(owner, letter) != 0) return true;
  std::vector<std::int32_t> chain;
  if (JudgesByNumbers())
    return JudgedChain(RecordKind::UserEvent, owner, static_cast<std::uint8_t>(letter), 0,
                       {UserEventHolder(letter), owner}, except, chain);
  return NoUserEventLeftOut(records_, numbers_, owner, letter, {}, except);
}

bool UserEventsWitnessed(RecordStore& records, OwnerChains& owners, std::int32_t owner,
                         char letter, std::span<const std::int32_t> except) {
  if (!records.Blocks().JudgesEmptyHeads() ||
      records.IsLive(letter == db::kOwnerIndividual ? RecordKind::Individual
                                                    : RecordKind::Marriage,
                     owner) != 1)
    return true;
  return owners.JudgedUserEventChain(owner, letter, except).has_value();
}

std::optional<std::vector<std::int32_t>> OwnerChains::JudgedUserEventChain(
    std::int32_t owner, char letter, std::span<const std::int32_t> except) {
  if (!JudgesByNumbers()) {
    std::vector<std::int32_t> chain = UserEventChain(owner, letter);
    if (!NoUserEventLeftOut(records_, numbers_, owner, letter, chain, except)) return std::nullopt;
    return chain;
  }
  std::vector<std::int32_t> chain;
  if (!JudgedChain(RecordKind::UserEvent, owner, static_cast<std::uint8_t>(letter),
                   UserEventHead(owner, letter), {UserEventHolder(letter), owner}, except, chain))
    return std::nullopt;
  return chain;
}

std::vector<std::int32_t> OwnerChains::UserEventChain(std::int32_t owner, char letter,
                                                      std::span<const std::int32_t> except) {
  return ReadUserEvents(owner, letter, false, except);
}

std::optional<std::vector<std::int32_t>> OwnerChains::PlacedUserEvents(
    std::int32_t owner, char letter, std::span<const std::int32_t> except) {
  if (!JudgesByNumbers()) return std::nullopt;
  std::vector<std::int32_t> chain, unplaced;
  if (!ChainPlaced(RecordKind::UserEvent, owner, static_cast<std::uint8_t>(letter),
                   UserEventHead(owner, letter), except, chain, unplaced))
    return std::nullopt;
  return chain;
}

std::vector<std::int32_t> OwnerChains::ReadUserEvents(std::int32_t owner, char letter,
                                                      bool asPlaced,
                                                      std::span<const std::int32_t> except) {
  std::vector<std::int32_t> chain;
  if (letter != db::kOwnerIndividual && letter != db::kOwnerMarriage) {
    plat::MessageBox("Unknown Owner type of User-Event Chain", "Yo", plat::kMbOk);
    return chain;
  }
  const std::int32_t first = UserEventHead(owner, letter);
  // The chain holds the owner's own events only: one that names another
  // owner (a damaged link into another owner's chain) or closes a loop is
  // damage, told once. Where the judge of the owner's number places every
  // event of his, the changes judge by it and may go on; else no change
  // writes through the chain before Check/Repair mends it.
  const RecordKind ownerKind =
      letter == db::kOwnerIndividual ? RecordKind::IndividualExt : RecordKind::Marriage;
  std::optional<std::vector<std::int32_t>> placed;
  bool judged = false;
  // elsewhere: the event met is one the chain already holds (a loop), or
  // another owner's that his judge places in his chain. One that reads
  // deleted or names no owner whose chain holds it may be this owner's,
  // its owner field damaged: his judge cannot see it, so it is noted.
  // text: the words of the damage, told as placed or as cutting the chain.
  const auto tell = [&](const std::function<std::string(bool)>& text, std::int32_t at,
                        bool elsewhere) {
    placed = elsewhere ? PlacedUserEvents(owner, letter, except) : std::nullopt;
    judged = true;
    if (placed)
      records_.Blocks().TellOnce(kDamagedUserEvents, text(asPlaced),
                                 BlockStore::kFailureCaption, plat::kMbOk);
    else
      TellDamagedChain(records_, kDamagedUserEvents, text(false), ownerKind, owner,
                       RecordKind::UserEvent, chain, at);
  };
  WalkedNumbers seen;
  for (std::int32_t e = first; e > 0;) {
    if (!seen.Insert(e)) {
      tell(
          [](bool shownPlaced) {
            return res::LoadString(shownPlaced ? res::kIdsLoopInUserEventsPlaced
                                               : res::kIdsLoopInUserEvents);
          },
          e, true);
      break;
    }
    UserEventRec rec;
    std::uint8_t buf[UserEventRec::kSize];
    // An event that reads deleted is damage too: a delete takes the event
    // off its chain in the same edit; and so is a link past the last event.
    const int live = records_.IsLive(RecordKind::UserEvent, e, buf);
    if (live != 0) rec.Decode(buf);
    if (live != 1 || rec.owner != owner || rec.ownerKind != static_cast<std::uint8_t>(letter)) {
      const char its = static_cast<char>(rec.ownerKind);
      bool elsewhere = false;
      if (live == 1 && rec.owner > 0 && (its == db::kOwnerIndividual || its == db::kOwnerMarriage)) {
        const auto theirs = PlacedUserEvents(rec.owner, its);
        elsewhere = theirs && std::ranges::find(*theirs, e) != theirs->end();
      }
      tell(
          [&](bool shownPlaced) {
            return DamagedChainText(letter == db::kOwnerIndividual
                                        ? "The user events of individual"
                                        : "The user events of marriage",
                                    owner, "user event", e, shownPlaced);
          },
          e, elsewhere);
      break;
    }
    chain.push_back(e);
    e = rec.next;
  }
  if (!asPlaced) return chain;
  // A next link cut short hides the events after it without a tell: an
  // event of the owner's number that the chain did not reach asks the judge
  // too. The number index is finished for it where the reading ahead has
  // not ended (the first change pays it anyway), so that a list read before
  // the index is the list read after it.
  if (!judged && JudgesByNumbers()) {
    const std::vector<std::int32_t> naming =
        numbers_->RecordsNaming(NumberIndex::Named::UserEventOwner, owner);
    if (std::ranges::any_of(naming, [&](std::int32_t e) {
          return std::find(chain.begin(), chain.end(), e) == chain.end();
        }))
      placed = PlacedUserEvents(owner, letter);
  }
  return placed ? *placed : chain;
}

bool OwnerChains::RelinkUserEvents(std::int32_t owner, char letter,
                                   const std::vector<std::int32_t>& chain) {
  lastUserEvent_ = {};
  return SetUserEventHead(owner, letter, chain.empty() ? 0 : chain.front()) &&
         LinkInOrder<UserEventRec>(records_, chain);
}

bool OwnerChains::SetUserEventHead(std::int32_t owner, char letter, std::int32_t head) {
  if (letter == db::kOwnerIndividual) {
    IndividualExtRec ext;
    if (!records_.ReadIndividualExt(owner, ext)) return false;
    if (ext.firstUserEvent == head) return true;
    ext.firstUserEvent = head;
    return records_.Write(owner, ext);
  }
  MarriageRec m;
  if (!records_.Read(owner, m)) return false;
  if (m.firstUserEvent == head) return true;
  m.firstUserEvent = head;
  return records_.Write(owner, m);
}

int OwnerChains::AppendUserEvent(std::int32_t event, std::int32_t owner, char ownerLetter) {
  if (ownerLetter != db::kOwnerIndividual && ownerLetter != db::kOwnerMarriage) {
    plat::MessageBox("Unknown Owner type of User-Event Chain", "Yo", plat::kMbOk);
    return 0;
  }
  const RecordKind ownerKind =
      ownerLetter == db::kOwnerIndividual ? RecordKind::Individual : RecordKind::Marriage;
  UserEventRec rec;
  if (records_.IsLive(RecordKind::UserEvent, event) != 1 || records_.IsLive(ownerKind, owner) != 1)
    return 0;
  std::int32_t tail = 0;
  if (!KnownUserEventTail(event, owner, ownerLetter, tail)) {
    // Where damage is judged, the chain's end is where its witnesses place
    // it (a next link cut short does not hide the events after it).
    // (Events of the owner that wait to be appended, as a list rebuilt
    // appends them one by one, leave the chain as it reads; the callers
    // judged whether it may take them.)
    const std::int32_t appended[] = {event};
    std::vector<std::int32_t> chain, unplaced;
    if (!JudgesByNumbers() ||
        !ChainPlaced(RecordKind::UserEvent, owner, static_cast<std::uint8_t>(ownerLetter),
                     UserEventHead(owner, ownerLetter), appended, chain, unplaced))
      chain = UserEventChain(owner, ownerLetter);
    if (std::find(chain.begin(), chain.end(), event) != chain.end()) return 1;
    // An event still in another owner's chain leaves it first, so that chain
    // stays whole. One of this owner's that the judged chain does not hold
    // is in no chain of his (the judge placed every other event of his).
    UserEventRec was;
    if (!JudgesByNumbers() || !records_.Read(event, was) || was.owner != owner ||
        was.ownerKind != static_cast<std::uint8_t>(ownerLetter))
      DetachUserEvent(event);
    tail = chain.empty() ? 0 : chain.back();
  }
  if (!records_.Read(event, rec)) return 0;
  rec.next = 0;
  rec.previous = tail;
  rec.owner = owner;
  rec.ownerKind = static_cast<std::uint8_t>(ownerLetter);
  if (!records_.Write(event, rec)) return 0;
  if (ownerLetter == db::kOwnerIndividual && rec.event.firstCitation != 0)
    AdjustCitedCount(owner, kCitedUserEvents, 1);
  if (tail == 0) {
    if (!SetUserEventHead(owner, ownerLetter, event)) return 0;
  } else {
    UserEventRec last;
    if (!records_.Read(tail, last)) return 0;
    last.next = event;
    if (!records_.Write(tail, last)) return 0;
  }
  lastUserEvent_ = {owner, event, ownerLetter};
  return 1;
}

bool OwnerChains::KnownUserEventTail(std::int32_t event, std::int32_t owner, char letter,
                                     std::int32_t& last) {
  const auto known = lastUserEvent_;
  if (known.owner != owner || known.letter != letter || known.event == event) return false;
  UserEventRec rec, tail;
  if (!records_.Read(event, rec) || rec.owner != owner || rec.ownerKind != letter ||
      rec.next != 0 || rec.previous != 0)
    return false;
  if (records_.IsLive(RecordKind::UserEvent, known.event) != 1 ||
      !records_.Read(known.event, tail) || tail.owner != owner || tail.ownerKind != letter ||
      tail.next != 0)
    return false;
  // The head shows that event is not the owner's only one, and that a tail
  // without a previous event is the owner's only one.
  std::int32_t head = 0;
  if (letter == db::kOwnerIndividual) {
    IndividualExtRec ext;
    if (!records_.ReadIndividualExt(owner, ext, false)) return false;
    head = ext.firstUserEvent;
  } else {
    MarriageRec m;
    if (!records_.Read(owner, m)) return false;
    head = m.firstUserEvent;
  }
  if (head == event || (tail.previous == 0 && head != known.event)) return false;
  last = known.event;
  return true;
}

int OwnerChains::DetachUserEvent(std::int32_t event) {
  UserEventRec rec;
  if (records_.IsLive(RecordKind::UserEvent, event) != 1 || !records_.Read(event, rec)) return 0;
  const char letter = static_cast<char>(rec.ownerKind);
  if (letter != db::kOwnerIndividual && letter != db::kOwnerMarriage) return 0;
  const std::vector<std::int32_t> chain = UserEventChain(rec.owner, letter);
  const auto at = std::find(chain.begin(), chain.end(), event);
  if (at == chain.end()) return 0;
  const std::int32_t next = at + 1 != chain.end() ? *(at + 1) : 0;
  const std::int32_t previous = at != chain.begin() ? *(at - 1) : 0;
  if (previous == 0) {
    if (!SetUserEventHead(rec.owner, letter, next)) return 0;
  } else {
    UserEventRec before;
    if (!records_.Read(previous, before)) return 0;
    before.next = next;
    if (!records_.Write(previous, before)) return 0;
  }
  if (next != 0) {
    UserEventRec after;
    if (!records_.Read(next, after)) return 0;
    after.previous = previous;
    if (!records_.Write(next, after)) return 0;
  }
  if (letter == db::kOwnerIndividual && rec.event.firstCitation != 0)
    AdjustCitedCount(rec.owner, kCitedUserEvents, -1);
  rec.next = rec.previous = 0;
  return records_.Write(event, rec);
}

int OwnerChains::GetRinList(std::vector<std::int32_t>& list, int type, std::int32_t owner,
                            char ownerLetter) {
  BlockStore::ReadScope reading(records_.Blocks());
  list.clear();
  if (type == db::kCitation) {
    CitationSlot slot;
    if (!CitationSlotOf(owner, ownerLetter, slot)) return 0;
    list = ReadCitations(slot);
  } else if (type == db::kUserEvent) {
    list = ReadUserEvents(owner, ownerLetter, true);
  } else {
    plat::MessageBox("Unknown case in GetRinList", "Yo", plat::kMbOk);
    return 0;
  }
  return static_cast<int>(list.size());
}

int OwnerChains::LinkRecord(std::int32_t record, int type, std::int32_t owner, char ownerLetter,
                            std::int32_t /*after*/, int flag) {
  switch (type) {
    case db::kMarriage:
      return families_.LinkMarr(owner, record, ownerLetter, flag != 0);
    case db::kCitation: {
      CitationSlot slot;
      if (records_.IsLive(RecordKind::Citation, record) != 1 ||
          !CitationSlotOf(owner, ownerLetter, slot))
        return 0;
      if (!DetachCitation(record)) return 0;
      return AppendCitation(record, owner, ownerLetter);
    }
    case db::kUserEvent: {
      const std::int32_t moved[] = {record};
      if (!UserEventsWitnessed(records_, *this, owner, ownerLetter, moved)) return 0;
      return AppendUserEvent(record, owner, ownerLetter);
    }
    default:
      plat::MessageBox("Invalid call to LinkRecord", "Yo", plat::kMbOk);
      return 0;
  }
}

int OwnerChains::UnLinkRecord(std::int32_t record, int type, std::int32_t owner, char ownerLetter) {
  if (type != db::kCitation) {
    plat::MessageBox("Case not implemented", "UnLinkRecord", plat::kMbOk);
    return 0;
  }
  CitationSlot slot;
  if (!CitationSlotOf(owner, ownerLetter, slot)) return 0;
  const std::vector<std::int32_t> chain = SlotChain(slot);
  if (std::find(chain.begin(), chain.end(), record) == chain.end()) return 0;
  return DetachCitation(record);
}

std::int32_t OwnerChains::NewCitation(bool reuse, std::int32_t source, std::int32_t owner,
                                      char ownerLetter, const RecordFiller& fill) {
  CitationSlot slot;
  if (records_.IsLive(RecordKind::Source, source) != 1 ||
      records_.IsOwnerLive(owner, ownerLetter) != 1 || !CitationSlotOf(owner, ownerLetter, slot)) {
    // Through a block map the open distrusts, the source or the owner may
    // not be found: that is told as the damage it is, with what to do.
    if (!records_.Blocks().TellDistrustedRefusal())
      plat::MessageBox("Unable to add new citation", kProgramCaption, kWarning);
    return 0;
  }
  const std::int32_t c =
      records_.NewRecord(RecordKind::Citation, reuse, [&](std::int32_t r, std::uint8_t* rec) {
        PutI32(rec + 111, source);
        PutI32(rec + 123, owner);
        if (fill) fill(r, rec);
      });
  // A citation its owner's chain refuses is not added (the change is given
  // up whole).
  if (c > 0 && !AppendCitation(c, owner, ownerLetter)) return 0;
  return c;
}

int OwnerChains::ReownCitations(std::int32_t first, std::int32_t from, std::int32_t to) {
  int changed = 0;
  for (std::int32_t c : CitationChain(first)) {
    CitationRec rec;
    if (!records_.Read(c, rec) || rec.owner != from) continue;
    rec.owner = to;
    if (records_.Write(c, rec)) ++changed;
  }
  return changed;
}

int OwnerChains::MoveUserEvent(std::int32_t event, std::int32_t newOwner, std::int32_t oldOwner,
                               char ownerLetter) {
  const char letter =
      ownerLetter == db::kOwnerIndividual ? db::kOwnerIndividual : db::kOwnerMarriage;
  UserEventRec rec;
  if (records_.IsLive(RecordKind::UserEvent, event) != 1 || !records_.Read(event, rec)) return 0;
  // An owner that cannot take the event leaves it where it is.
  if (records_.IsOwnerLive(newOwner, letter) != 1) return 0;
  // The event leaves oldOwner's chain. One whose owner field names another
  // owner than the one it is moved from is damage (the field or a link of
  // a chain): nothing is moved before Check/Repair settles whose it is.
  if (rec.owner != oldOwner) {
    records_.Blocks().NoteDamagedRecord(records_.LocateRecord(RecordKind::UserEvent, event),
                                        static_cast<std::size_t>(UserEventRec::kSize));
    records_.Blocks().TellDamagedPartRefused(res::kIdsChangeNotMadeDamagedChain);
    return 0;
  }
  // The chain the event is in must let go of it whole before it joins the
  // new one; an event in no chain has nothing to leave.
  const char from = static_cast<char>(rec.ownerKind);
  bool chained = false;
  if (from == db::kOwnerIndividual || from == db::kOwnerMarriage) {
    const std::vector<std::int32_t> chain = UserEventChain(rec.owner, from);
    chained = std::find(chain.begin(), chain.end(), event) != chain.end();
  }
  const std::int32_t moved[] = {event};
  if (!UserEventsWitnessed(records_, *this, newOwner, letter, moved)) return 0;
  if (DetachUserEvent(event) != 1 && chained) return 0;
  return AppendUserEvent(event, newOwner, letter);
}

int OwnerChains::MoveSealingCitations(std::int32_t fromLink, std::int32_t toLink) {
  CitationSlot from, to;
  if (fromLink == toLink || !CitationSlotOf(fromLink, db::kOwnerFamilyLink, from) ||
      !CitationSlotOf(toLink, db::kOwnerFamilyLink, to))
    return 0;
  bool damaged = false;
  const std::vector<std::int32_t> moved = SlotChain(from, &damaged);
  if (moved.empty() && !damaged) return 1;
  const std::vector<std::int32_t> kept = damaged ? moved : SlotChain(to, &damaged);
  if (damaged) {
    records_.Blocks().TellDamagedPartRefused(res::kIdsChangeNotMadeDamagedChain);
    return 0;
  }
  if (kept.empty() && !EmptyCitationHeadWitnessed(to.owner, to.kind)) return 0;
  for (std::size_t i = 0; i < moved.size(); ++i) {
    CitationRec rec;
    if (!records_.Read(moved[i], rec)) return 0;
    rec.owner = to.owner;
    rec.previous = i > 0 ? moved[i - 1] : (kept.empty() ? 0 : kept.back());
    rec.next = i + 1 < moved.size() ? moved[i + 1] : 0;
    if (!records_.Write(moved[i], rec)) return 0;
  }
  if (!SetSlotHead(from, 0)) return 0;
  if (kept.empty()) return SetSlotHead(to, moved.front()) ? 1 : 0;
  CitationRec last;
  if (!records_.Read(kept.back(), last)) return 0;
  last.next = moved.front();
  return records_.Write(kept.back(), last);
}
