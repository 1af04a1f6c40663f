// What each delete clears around its record before the record goes onto
// its delete chain.
#include "RecordDeletes.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "BlockStore.h"
#include "ChainDamage.h"
#include "ContactLinkJudge.h"
#include "DbCodes.h"
#include "FamilyLinks.h"
#include "NoteChains.h"
#include "NumberIndex.h"
#include "ORV3.h"
#include "OwnerChains.h"
#include "Ports.h"
#include "RecordStore.h"
#include "RecordTrees.h"
#include "SourceDeletes.h"
#include "StringIds.h"
#include "WalkedNumbers.h"

using namespace orv;

namespace {

constexpr const char* kProgramCaption = "Korvane";
constexpr unsigned kWarning = plat::kMbOk | plat::kMbIconExclamation;

// Where a walk of an owner's chain ended: 0 at the chain's end, else the
// record it stopped at, the one walked before it (0 at the head) and
// whether it was met before.
struct ChainEnd {
  std::int32_t at = 0, before = 0;
  bool repeated = false;
};

// Walks the citations (by their next links) or user events (by their first
// field) of the chain from first that name owner as theirs, an owner field
// left 0 (an older writer's) too, and for a user event the owner letter;
// each is handed to visit after its next link is read. Ends at the chain's
// end or at a record that is not live, names another owner or closes a
// loop (a link below 0 itself).
template <class Visit>
ChainEnd WalkOwnChain(RecordStore& records, RecordKind kind, std::int32_t first,
                      std::int32_t owner, char letter, Visit visit) {
  const bool citations = kind == RecordKind::Citation;
  const int nextField = citations ? 115 : 0;
  const int ownerField = citations ? 123 : 8;
  WalkedNumbers seen;
  ChainEnd end{first, 0};
  while (end.at > 0) {
    std::uint8_t rec[std::max(CitationRec::kSize, UserEventRec::kSize)];
    end.repeated = !seen.Insert(end.at);
    if (end.repeated || records.IsLive(kind, end.at, rec) != 1) return end;
    const std::int32_t named = GetI32(rec + ownerField);
    const std::uint8_t kindNamed = citations ? 0 : rec[12];
    if ((named != 0 && named != owner) ||
        ((kindNamed == db::kOwnerIndividual || kindNamed == db::kOwnerMarriage) &&
         kindNamed != static_cast<std::uint8_t>(letter)))
      return end;
    const std::int32_t next = GetI32(rec + nextField);
    visit(end.at);
    end = {next, end.at, false};
  }
  return end;
}

}  // namespace

RecordDeletes::RecordDeletes(EngineHost* host, RecordStore& records, RecordTrees& trees,
                             NoteChains& notes, FamilyLinks& families, OwnerChains& owners)
    : host_(host),
      records_(records),
      trees_(trees),
      notes_(notes),
      families_(families),
      owners_(owners) {}

int RecordDeletes::DeleteRecord(RecordKind kind, std::int32_t r) {
  switch (kind) {
    case RecordKind::Individual:
      return DeleteIndividual(r);
    case RecordKind::Marriage:
      return DeleteMarriage(r);
    case RecordKind::FamilyLink:
      return DeleteFamilyLink(r);
    case RecordKind::Citation:
      return DeleteCitation(r);
    case RecordKind::Source:
      return DeleteSource(r);
    case RecordKind::Repository:
      return DeleteRepository(r);
    case RecordKind::UserEvent:
      return DeleteUserEvent(r);
    case RecordKind::EventType:
      return DeleteEventType(r);
    case RecordKind::Contact:
      return DeleteContact(r);
    case RecordKind::Multimedia:
      return DeleteMultimediaItem(r);
    default:
      return 0;
  }
}

bool RecordDeletes::NumberFreedWhole(RecordKind kind, std::int32_t r, std::int32_t firstNote,
                                     char letter) {
  // Its notes field into the middle of its own chain would free the blocks
  // after it and leave those before it headless.
  if (notes_.NamesOwnChainMiddle(kind, r, firstNote)) {
    records_.Blocks().TellDamagedPartRefused(res::kIdsChangeNotMadeDamagedChain);
    return false;
  }
  // A chain without its head that names the number, whatever the record's
  // own heads read, may be another record's of that number (a damaged link
  // of a marriage and an individual of one number): freed with the number,
  // Check/Repair could no longer tell whose it was.
  // The number index names the note blocks and the citations of the
  // number, so that not every note block and citation is read for them; in
  // a batch, where these heads are not judged, it is not asked.
  std::vector<std::int32_t> heads, cited;
  if (numbers_ && records_.Blocks().JudgesEmptyHeads()) {
    heads = numbers_->NoteBlocksOwnedBy(r);
    cited = numbers_->CitationsOwnedBy(r);
  }
  // A block that reads as a chain's first where the judge places every
  // block of the number (a back link damaged to 0) lost nothing.
  return (numbers_ ? heads.empty() || notes_.NumberPlaced(r) ||
                         notes_.EmptyNoteHeadWitnessed(r, kind, 0, &heads)
                   : notes_.EmptyNoteHeadWitnessed(r, kind)) &&
         (numbers_ ? cited.empty() || owners_.EmptyCitationHeadWitnessed(r, kind, 0, &cited)
                   : owners_.EmptyCitationHeadWitnessed(r, kind)) &&
         owners_.EmptyUserEventHeadWitnessed(r, letter);
}

bool RecordDeletes::ContactIsOwn(std::int32_t rin) {
  IndividualExtRec ext;
  ContactRec contact;
  const std::int32_t link = records_.ReadIndividualExt(rin, ext, false) ? ext.contact : 0;
  if (link > 0 && records_.OwnContact(rin, link, contact) < 0) {
    records_.Blocks().TellDamagedPartRefused(res::kIdsChangeNotMadeDamagedChain);
    return false;
  }
  if (!records_.Blocks().JudgesEmptyHeads()) return true;
  std::vector<std::int32_t> left;
  {
    BlockStore::ReadScope reading(records_.Blocks());
    left = numbers_ ? ContactLinkJudge(records_, *numbers_, rin).LeftOut(rin, link)
                    : ContactLinkJudge(records_, records_.Highest(RecordKind::Individual),
                                       records_.Highest(RecordKind::Contact))
                          .LeftOut(rin, link);
  }
  if (left.empty()) return true;
  std::vector<std::pair<RecordKind, std::int32_t>> named{{RecordKind::IndividualExt, rin}};
  for (const std::int32_t c : left) named.push_back({RecordKind::Contact, c});
  return RefuseWitnessedEmptyHead(records_, named);
}

RecordDeletes::OwnChains RecordDeletes::IndividualChains(std::int32_t rin,
                                                         const std::uint8_t* buf,
                                                         std::uint8_t* extBuf, bool& hasExt) {
  IndividualRec person;
  person.Decode(buf);
  hasExt = records_.ReadRaw(RecordKind::IndividualExt, rin, extBuf);
  IndividualExtRec ext;
  if (hasExt) ext.Decode(extBuf);
  return {RecordKind::Individual,
          rin,
          person.firstNote,
          {person.firstCitation, person.birth.firstCitation, person.christening.firstCitation,
           person.death.firstCitation, person.burial.firstCitation, person.baptism.firstCitation,
           person.endowment.firstCitation},
          hasExt ? ext.firstUserEvent : 0,
          hasExt ? ext.firstMultimediaLink : 0};
}

RecordDeletes::OwnChains RecordDeletes::MarriageChains(std::int32_t mrin,
                                                       const MarriageRec& marriage) {
  return {RecordKind::Marriage,
          mrin,
          marriage.firstNote,
          {marriage.firstCitation, marriage.marriage.firstCitation, marriage.sealing.firstCitation},
          marriage.firstUserEvent,
          marriage.firstMultimedia};
}

bool RecordDeletes::IndividualFreedWhole(std::int32_t rin) {
  std::uint8_t buf[IndividualRec::kSize];
  if (records_.IsLive(RecordKind::Individual, rin, buf) != 1) return true;
  std::uint8_t extBuf[IndividualExtRec::kSize];
  bool hasExt = false;
  return IndividualJudged(IndividualChains(rin, buf, extBuf, hasExt), true);
}

bool RecordDeletes::IndividualJudged(const OwnChains& own, bool ownChainAsRead) {
  const std::int32_t rin = own.owner;
  // A family link or marriage that names him where the judges do not
  // place it would outlive him; so would marriages whose spouses' chains
  // they cannot place.
  if (!families_.IndividualUnlinkPlaced(rin, ownChainAsRead)) return false;
  // So would notes, citations or user events of his number that no head
  // leads to, and a contact of another individual's would go with him.
  if (!NumberFreedWhole(RecordKind::Individual, rin, own.firstNote, db::kOwnerIndividual) ||
      !ContactIsOwn(rin) || !OwnChainsFreedWhole(own))
    return false;
  if (!records_.Blocks().JudgesEmptyHeads()) return true;
  // What goes with him: his parent links with their sealing citations and
  // notes, and the marriages he alone was left in.
  for (const std::int32_t l : families_.Ring(FamilyLinks::kParents, rin)) {
    FamilyLinkRec link;
    if (records_.Read(l, link) && !FamilyLinkFreedWhole(l, link.sealing.firstCitation))
      return false;
  }
  for (const std::int32_t mrin : families_.MarriagesLeftEmpty(rin)) {
    MarriageRec marriage;
    if (records_.Read(mrin, marriage) &&
        !MarriageJudged(MarriageChains(mrin, marriage), marriage, false))
      return false;
  }
  return true;
}

int RecordDeletes::DeleteIndividual(std::int32_t rin) {
  std::uint8_t buf[IndividualRec::kSize];
  if (records_.IsLive(RecordKind::Individual, rin, buf) != 1) return 1;
  std::uint8_t extBuf[IndividualExtRec::kSize];
  bool hasExt = false;
  const OwnChains own = IndividualChains(rin, buf, extBuf, hasExt);
  // Judged whole before anything is written.
  if (!IndividualJudged(own)) return 0;
  IndividualExtRec ext;
  if (hasExt) ext.Decode(extBuf);
  trees_.RemoveFromTree(RecordKind::Individual, rin, buf);
  families_.O3_UnlinkRIN(rin, db::kIndividual);
  if (host_->liveIndividuals > 0) --host_->liveIndividuals;
  notes_.FreeNoteChain(own.firstNote, rin, NoteChains::NoteField::kIndividual);
  // Judged whole above, before anything was written (judged again, a chain
  // that two of his own heads shared would read as cut once the first has
  // freed it).
  for (const std::int32_t head : own.citationHeads) FreeChain(RecordKind::Citation, head, rin);
  // His pictures as the judge placed them, also where no extension names
  // them.
  owners_.FreeMultimedia(rin, db::kIndividual, hasExt ? ext.firstMultimediaLink : 0);
  if (hasExt) {
    FreeChain(RecordKind::UserEvent, ext.firstUserEvent, rin, db::kOwnerIndividual);
    if (ext.contact > 0) DeleteContact(ext.contact);
    std::fill(extBuf, extBuf + IndividualExtRec::kSize, 0);
    records_.WriteRaw(RecordKind::IndividualExt, rin, extBuf);
  }
  return records_.DeleteToChain(RecordKind::Individual, rin, "Failed to erase indiv info",
                                "Failed to add indiv to delete chain", kProgramCaption, kWarning);
}

bool RecordDeletes::MarriageJudged(const OwnChains& own, const MarriageRec& marriage,
                                   bool spousesLoseIt) {
  // Notes, citations or user events of its number that no head leads to
  // would outlive it.
  if (!NumberFreedWhole(RecordKind::Marriage, own.owner, marriage.firstNote, db::kOwnerMarriage))
    return false;
  // Its spouses' chains lose it, linked as the spouse judge places them;
  // its children ring is taken apart as it reads. Where the judges cannot
  // place those chains and rings (a ring that reads empty while a link
  // still names the marriage, one that runs into another marriage's links
  // or leaves out links of its own), what Check/Repair makes of them after
  // it is gone cannot be told.
  if (!families_.MarriageUnlinkPlaced(own.owner, spousesLoseIt)) return false;
  return OwnChainsFreedWhole(own);
}

int RecordDeletes::DeleteMarriage(std::int32_t mrin) {
  std::uint8_t buf[MarriageRec::kSize];
  if (records_.IsLive(RecordKind::Marriage, mrin, buf) != 1) return 1;
  MarriageRec marriage;
  marriage.Decode(buf);
  const OwnChains own = MarriageChains(mrin, marriage);
  if (!MarriageJudged(own, marriage)) return 0;
  if (host_->liveMarriages > 0) --host_->liveMarriages;
  families_.O3_UnlinkRIN(mrin, db::kMarriage);
  notes_.FreeNoteChain(marriage.firstNote, mrin, NoteChains::NoteField::kMarriage);
  for (const std::int32_t head : own.citationHeads) FreeChain(RecordKind::Citation, head, mrin);
  FreeChain(RecordKind::UserEvent, marriage.firstUserEvent, mrin, db::kOwnerMarriage);
  owners_.FreeMultimedia(mrin, db::kMarriage, marriage.firstMultimedia);
  return records_.DeleteToChain(RecordKind::Marriage, mrin, "Failed to erase marr info",
                                "Failed to add marriage to delete chain", "Yo", plat::kMbOk);
}

int RecordDeletes::DeleteFamilyLink(std::int32_t link) {
  std::uint8_t buf[FamilyLinkRec::kSize];
  if (records_.IsLive(RecordKind::FamilyLink, link, buf) != 1) return 1;
  FamilyLinkRec rec;
  rec.Decode(buf);
  if (!SealingNotesFreedWhole(link, rec.sealing) ||
      !DeleteChain(RecordKind::Citation, rec.sealing.firstCitation, RecordKind::FamilyLink, link))
    return 0;
  notes_.FreeNoteChain(rec.sealing.secondValue, link, NoteChains::NoteField::kSealingToParents);
  families_.DetachFamilyLink(link);
  return records_.DeleteToChain(RecordKind::FamilyLink, link, "Failed to erase family link info",
                                "Failed to add family link to delete chain", kProgramCaption,
                                kWarning);
}

bool RecordDeletes::FamilyLinkFreedWhole(std::int32_t link, std::int32_t first) {
  FamilyLinkRec rec;
  return CitationsFreedWhole(first, RecordKind::FamilyLink, link) &&
         (!records_.Read(link, rec) || SealingNotesFreedWhole(link, rec.sealing));
}

bool RecordDeletes::SealingNotesFreedWhole(std::int32_t link, const PackedOrdinance& sealing) {
  if (sealing.secondValue == 0 || !records_.Blocks().JudgesEmptyHeads()) return true;
  // A notes field damaged below 0, past the last block or onto another
  // record's notes names no chain of the link's, and its own chain, if it
  // has one, would be left behind headless.
  if (!families_.SealingNotesSound(link, sealing)) return false;
  if (const std::int32_t at =
          notes_.FreeStop(sealing.secondValue, link, NoteChains::NoteField::kSealingToParents))
    return RefuseDamagedRecords(records_,
                                {{RecordKind::FamilyLink, link}, {RecordKind::NoteBlock, at}});
  return true;
}

int RecordDeletes::DeleteCitation(std::int32_t citation) {
  return DeleteCitationOf(citation, false);
}

int RecordDeletes::DeleteCitationOf(std::int32_t citation, bool chainFreed) {
  std::uint8_t buf[CitationRec::kSize];
  if (records_.IsLive(RecordKind::Citation, citation, buf) != 1) return 1;
  CitationRec rec;
  rec.Decode(buf);
  // Its chain lets go of it first: one its judge cannot place refuses the
  // delete before anything is written.
  if (!CitationPartsFreedWhole(citation, rec) ||
      !(chainFreed ? owners_.UnhookCitation(citation) : owners_.DetachCitation(citation)))
    return 0;
  notes_.FreeNoteChain(rec.firstNoteA, citation, NoteChains::NoteField::kCitationText);
  notes_.FreeNoteChain(rec.firstNoteB, citation, NoteChains::NoteField::kCitationComments);
  owners_.FreeMultimedia(citation, db::kCitation, rec.multimedia);
  return records_.DeleteToChain(RecordKind::Citation, citation, "Failed to delete citation",
                                "Failed to add citation to delete chain", kProgramCaption,
                                kWarning);
}

namespace {

// The source's own parts: its tree entry, comments, record, extension and
// image. Its citations are left to the caller. 1 when deleted or not live.
int DeleteSourceParts(RecordStore& records, RecordTrees& trees, NoteChains& notes,
                      OwnerChains& owners, std::int32_t source) {
  std::uint8_t buf[SourceRec::kSize];
  if (records.IsLive(RecordKind::Source, source, buf) != 1) return 1;
  trees.RemoveFromTree(RecordKind::Source, source, buf);
  SourceRec rec;
  rec.Decode(buf);
  notes.FreeNoteChain(rec.firstNote, source, NoteChains::NoteField::kSourceComments);
  const int done =
      records.DeleteToChain(RecordKind::Source, source, "Failed to fully delete source record",
                            "Failed to add source to delete chain", kProgramCaption, plat::kMbOk);
  if (!done) return 0;
  std::uint8_t extBuf[SourceExtRec::kSize];
  if (records.ReadRaw(RecordKind::SourceExt, source, extBuf)) {
    SourceExtRec ext;
    ext.Decode(extBuf);
    notes.FreeNoteChain(ext.firstNote, source, NoteChains::NoteField::kSourceText);
    owners.FreeMultimedia(source, db::kSource, ext.multimedia);
    std::fill(extBuf, extBuf + SourceExtRec::kSize, 0);
    records.WriteRaw(RecordKind::SourceExt, source, extBuf);
  }
  return 1;
}

// The live records of kind whose number field at offset names one that
// named(number) takes, found in one walk over the kind; each is read again
// singly as the walk ends, so a caller may write them.
template <class Named>
std::vector<std::int32_t> LiveNaming(RecordStore& records, RecordKind kind, int offset,
                                     Named named) {
  std::vector<std::int32_t> found;
  {
    BlockStore::ReadScope reading(records.Blocks());
    records.ForEachStored(kind, [&](std::int32_t r, const std::uint8_t* rec) {
      if (rec && named(GetI32(rec + offset))) found.push_back(r);
    });
  }
  std::erase_if(found, [&](std::int32_t r) { return records.IsLive(kind, r) != 1; });
  return found;
}

// Deletes, in one walk over the citations, every citation whose source
// gone(source) names.
template <class Gone>
void DeleteCitationsOf(RecordStore& records, RecordDeletes& deletes, Gone gone) {
  for (const std::int32_t c : LiveNaming(records, RecordKind::Citation, 111, gone))
    deletes.DeleteCitation(c);
}

// The repository's tree entry and record; what names it is left to the
// caller. 1 when deleted.
int DeleteRepositoryPart(RecordStore& records, RecordTrees& trees, std::int32_t repository) {
  trees.RemoveFromTree(RecordKind::Repository, repository);
  return records.DeleteToChain(RecordKind::Repository, repository, "Unable to delete repository",
                               "Failed to add repository to delete chain", kProgramCaption,
                               plat::kMbOk);
}

// Clears, in one walk over the sources, every source's repository that
// gone(repository) names.
template <class Gone>
void ClearSourceRepositories(RecordStore& records, Gone gone) {
  for (const std::int32_t s : LiveNaming(records, RecordKind::Source, 475, gone)) {
    std::uint8_t src[SourceRec::kSize];
    if (records.IsLive(RecordKind::Source, s, src) != 1) continue;
    PutI32(src + 475, 0);
    records.WriteRaw(RecordKind::Source, s, src);
  }
}

// Deletes each live record of kind in rins by deleteOne, then whatever named
// one of them by a single call of clearNames with the test of a number
// among those deleted. The records deleted.
template <class DeleteOne, class ClearNames>
std::vector<std::int32_t> DeleteMany(RecordStore& records, RecordKind kind,
                                     const std::vector<std::int32_t>& rins, DeleteOne deleteOne,
                                     ClearNames clearNames) {
  std::vector<std::int32_t> deleted;
  std::unordered_set<std::int32_t> gone;
  for (std::int32_t r : rins) {
    if (records.IsLive(kind, r) != 1 || !deleteOne(r)) continue;
    deleted.push_back(r);
    gone.insert(r);
  }
  if (!gone.empty()) clearNames([&gone](std::int32_t r) { return gone.count(r) > 0; });
  return deleted;
}

}  // namespace

int RecordDeletes::DeleteSource(std::int32_t source) {
  if (records_.IsLive(RecordKind::Source, source) != 1) return 1;
  if (!SourceFreedWhole(source, CitationsOfSources({source})[source])) return 0;
  if (!DeleteSourceParts(records_, trees_, notes_, owners_, source)) return 0;
  for (const std::int32_t c : CitationsNaming({source})) DeleteCitation(c);
  return 1;
}

namespace orv {

std::vector<std::int32_t> DeleteSources(ORV3& e, const std::vector<std::int32_t>& sources) {
  // Each source is judged with its citations (found in one walk for all)
  // before anything of it is written.
  auto citations = e.Deletes().CitationsOfSources({sources.begin(), sources.end()});
  return DeleteMany(
      e.Records(), RecordKind::Source, sources,
      [&e, &citations](std::int32_t s) {
        return e.Deletes().SourceFreedWhole(s, citations[s]) &&
               DeleteSourceParts(e.Records(), e.Trees(), e.Notes(), e.Owners(), s) != 0;
      },
      [&e](auto gone) { DeleteCitationsOf(e.Records(), e.Deletes(), gone); });
}

std::vector<std::int32_t> DeleteRepositories(ORV3& e,
                                             const std::vector<std::int32_t>& repositories) {
  return DeleteMany(
      e.Records(), RecordKind::Repository, repositories,
      [&e](std::int32_t r) { return DeleteRepositoryPart(e.Records(), e.Trees(), r) != 0; },
      [&e](auto gone) { ClearSourceRepositories(e.Records(), gone); });
}

}  // namespace orv

int RecordDeletes::DeleteRepository(std::int32_t repository) {
  if (records_.IsLive(RecordKind::Repository, repository) != 1) return 1;
  if (!DeleteRepositoryPart(records_, trees_, repository)) return 0;
  ClearSourceRepositories(records_, [repository](std::int32_t r) { return r == repository; });
  return 1;
}

int RecordDeletes::DeleteUserEvent(std::int32_t event) {
  std::uint8_t buf[UserEventRec::kSize];
  if (records_.IsLive(RecordKind::UserEvent, event, buf) != 1) return 1;
  UserEventRec rec;
  rec.Decode(buf);
  if (!DeleteChain(RecordKind::Citation, rec.event.firstCitation, RecordKind::UserEvent, event))
    return 0;
  owners_.DetachUserEvent(event);
  return records_.DeleteToChain(RecordKind::UserEvent, event, "Failed to erase user event info",
                                "Failed to add user event to delete chain", kProgramCaption, kWarning);
}

int RecordDeletes::DeleteEventType(std::int32_t type) {
  if (records_.IsLive(RecordKind::EventType, type) != 1) return 1;
  trees_.RemoveFromTree(RecordKind::EventType, type);
  return records_.DeleteToChain(RecordKind::EventType, type, "Failed to erase event type info",
                                "Failed to add event type to delete chain", kProgramCaption, kWarning);
}

int RecordDeletes::DeleteContact(std::int32_t contact) {
  if (records_.IsLiveContact(contact) != 1) return 1;
  return records_.DeleteToChain(RecordKind::Contact, contact, "Failed to erase contact info",
                                "Failed to add contact to delete chain", kProgramCaption, kWarning);
}

int RecordDeletes::DeleteMultimediaItem(std::int32_t item) {
  return owners_.UnlinkMultimedia(item) ? DeleteMultimedia(item) : 0;
}

int RecordDeletes::DeleteMultimedia(std::int32_t item) {
  if (records_.IsLive(RecordKind::Multimedia, item) != 1) return 1;
  return records_.DeleteToChain(RecordKind::Multimedia, item, "Erase failure",
                                "Delete chain failure", "Delete Media", plat::kMbOk);
}

bool RecordDeletes::ChainFreedWhole(RecordKind kind, std::int32_t first, RecordKind ownerKind,
                                    std::int32_t owner, char letter) {
  if (!records_.Blocks().JudgesEmptyHeads()) return true;
  bool own = false;
  ChainEnd end;
  {
    BlockStore::ReadScope reading(records_.Blocks());
    end = WalkOwnChain(records_, kind, first, owner, letter, [](std::int32_t) {});
    own = end.at != 0 && (end.repeated || StoppedInOwnChain(kind, end.at, end.before));
  }
  if (own) return RefuseDamagedRecords(records_, {{ownerKind, owner}, {kind, end.at}});
  return kind != RecordKind::Citation || owners_.CitationChainHeldOnce(first, owner);
}

bool RecordDeletes::StoppedInOwnChain(RecordKind kind, std::int32_t at, std::int32_t before) {
  // A record that reads deleted or past the last is damage of the chain
  // itself.
  std::uint8_t rec[std::max(CitationRec::kSize, UserEventRec::kSize)];
  if (at < 0 || records_.IsLive(kind, at, rec) != 1) return true;
  const bool citations = kind == RecordKind::Citation;
  // One that names another owner is the chain's own, its owner field
  // damaged, where its back link names the record walked before it and, at
  // the head, no head of the owner it names leads to it; else the walk
  // reached another owner's chain by a damaged link, where its own ends.
  const std::int32_t named = GetI32(rec + (citations ? 123 : 8));
  if (GetI32(rec + (citations ? 119 : 4)) != before) return false;
  if (before != 0 || named <= 0) return true;
  if (citations) return !owners_.HeadsCitations(at, named);
  const char namedLetter = static_cast<char>(rec[12]);
  std::int32_t head = 0;
  IndividualExtRec ext;
  MarriageRec marriage;
  if (namedLetter == db::kOwnerIndividual && records_.ReadIndividualExt(named, ext, false))
    head = ext.firstUserEvent;
  else if (namedLetter == db::kOwnerMarriage && records_.Read(named, marriage))
    head = marriage.firstUserEvent;
  return head != at;
}

bool RecordDeletes::OwnChainsFreedWhole(const OwnChains& c) {
  if (!records_.Blocks().JudgesEmptyHeads()) return true;
  const bool individual = c.kind == RecordKind::Individual;
  const auto refuse = [&](RecordKind kind, std::int32_t at) {
    return RefuseDamagedRecords(records_, {{c.kind, c.owner}, {kind, at}});
  };
  if (const std::int32_t at = notes_.FreeStop(
          c.firstNote, c.owner,
          individual ? NoteChains::NoteField::kIndividual : NoteChains::NoteField::kMarriage))
    return refuse(RecordKind::NoteBlock, at);
  for (const std::int32_t head : c.citationHeads)
    if (!CitationsFreedWhole(head, c.kind, c.owner)) return false;
  if (!UserEventsFreedWhole(c.firstUserEvent, c.kind, c.owner,
                            individual ? db::kOwnerIndividual : db::kOwnerMarriage))
    return false;
  // Pictures of the owner that the picture judge cannot place would outlive
  // it, or go with another's.
  return owners_.MultimediaPlaced(c.owner, individual ? db::kIndividual : db::kMarriage,
                                  c.firstMultimedia);
}

std::vector<std::int32_t> RecordDeletes::OwnChain(RecordKind kind, std::int32_t first,
                                                  std::int32_t owner, char letter) {
  std::vector<std::int32_t> chain;
  BlockStore::ReadScope reading(records_.Blocks());
  (void)WalkOwnChain(records_, kind, first, owner, letter,
                     [&](std::int32_t r) { chain.push_back(r); });
  return chain;
}

bool RecordDeletes::CitationsFreedWhole(std::int32_t first, RecordKind ownerKind,
                                        std::int32_t owner) {
  if (!ChainFreedWhole(RecordKind::Citation, first, ownerKind, owner, 0)) return false;
  for (const std::int32_t citation : OwnChain(RecordKind::Citation, first, owner, 0)) {
    CitationRec rec;
    if (records_.Read(citation, rec) && !CitationPartsFreedWhole(citation, rec)) return false;
  }
  return true;
}

bool RecordDeletes::UserEventsFreedWhole(std::int32_t first, RecordKind ownerKind,
                                         std::int32_t owner, char letter) {
  if (!ChainFreedWhole(RecordKind::UserEvent, first, ownerKind, owner, letter)) return false;
  for (const std::int32_t event : OwnChain(RecordKind::UserEvent, first, owner, letter)) {
    UserEventRec rec;
    if (records_.Read(event, rec) &&
        !CitationsFreedWhole(rec.event.firstCitation, RecordKind::UserEvent, event))
      return false;
  }
  return true;
}

bool RecordDeletes::CitationPartsFreedWhole(std::int32_t citation, const CitationRec& rec) {
  return PartsFreedWhole(RecordKind::Citation, citation,
                         {{rec.firstNoteA, NoteChains::NoteField::kCitationText},
                          {rec.firstNoteB, NoteChains::NoteField::kCitationComments}},
                         rec.multimedia, db::kCitation);
}

bool RecordDeletes::PartsFreedWhole(
    RecordKind kind, std::int32_t r,
    std::initializer_list<std::pair<std::int32_t, NoteChains::NoteField>> texts,
    std::int32_t pictures, int pictureType) {
  if (!records_.Blocks().JudgesEmptyHeads()) return true;
  const auto refuse = [&](RecordKind at, std::int32_t n) {
    return RefuseDamagedRecords(records_, {{kind, r}, {at, n}});
  };
  for (const auto& [first, field] : texts)
    if (const std::int32_t at = notes_.FreeStop(first, r, field))
      return refuse(RecordKind::NoteBlock, at);
  // A text chain of its number whose head no field names (its field damaged
  // to 0 or to no block) would outlive it: Check/Repair would give it to
  // another record of the number.
  if (numbers_) {
    const std::vector<std::int32_t> heads = numbers_->NoteBlocksOwnedBy(r);
    if (!heads.empty() && !notes_.EmptyNoteHeadWitnessed(r, kind, 0, &heads)) return false;
  }
  // So would pictures of it that the picture judge cannot place (its head
  // lost, a link damaged past an item or into another's chain).
  return owners_.MultimediaPlaced(r, pictureType, pictures);
}

std::unordered_map<std::int32_t, std::vector<std::int32_t>> RecordDeletes::CitationsOfSources(
    const std::unordered_set<std::int32_t>& sources) {
  std::unordered_map<std::int32_t, std::vector<std::int32_t>> of;
  if (!records_.Blocks().JudgesEmptyHeads()) return of;
  for (const std::int32_t c : CitationsNaming(sources)) {
    CitationRec cit;
    if (records_.Read(c, cit)) of[cit.source].push_back(c);
  }
  return of;
}

std::vector<std::int32_t> RecordDeletes::CitationsNaming(
    const std::unordered_set<std::int32_t>& sources) {
  constexpr int kSource = 111;  // a citation's source
  if (!numbers_ || !records_.Blocks().JudgesEmptyHeads())
    return LiveNaming(records_, RecordKind::Citation, kSource,
                      [&sources](std::int32_t s) { return sources.count(s) != 0; });
  // Each a candidate the list names, read and judged as the walk would; in
  // the walk's order, so the deletes leave the chains as it does.
  std::vector<std::pair<std::int64_t, std::int32_t>> found;
  for (const std::int32_t source : sources)
    for (const std::int32_t c : numbers_->RecordsNaming(NumberIndex::Named::CitationSource, source)) {
      std::uint8_t rec[CitationRec::kSize];
      if (records_.IsLive(RecordKind::Citation, c, rec) == 1 && GetI32(rec + kSource) == source)
        found.push_back({records_.LocateRecord(RecordKind::Citation, c), c});
    }
  std::sort(found.begin(), found.end());
  std::vector<std::int32_t> citations;
  for (const auto& [at, c] : found) citations.push_back(c);
  return citations;
}

bool RecordDeletes::SourceFreedWhole(std::int32_t source,
                                     const std::vector<std::int32_t>& citations) {
  if (!records_.Blocks().JudgesEmptyHeads()) return true;
  SourceRec rec;
  if (!records_.Read(source, rec)) return true;
  SourceExtRec ext;
  if (!records_.ReadSourceExt(source, ext, false)) ext = SourceExtRec{};
  if (!PartsFreedWhole(RecordKind::Source, source,
                       {{rec.firstNote, NoteChains::NoteField::kSourceComments},
                        {ext.firstNote, NoteChains::NoteField::kSourceText}},
                       ext.multimedia, db::kSource))
    return false;
  // Its citations go with it: each must go whole, or none of it goes.
  for (const std::int32_t citation : citations) {
    CitationRec cit;
    if (records_.Read(citation, cit) && !CitationPartsFreedWhole(citation, cit)) return false;
  }
  return true;
}

bool RecordDeletes::DeleteChain(RecordKind kind, std::int32_t first, RecordKind ownerKind,
                                std::int32_t owner, char letter) {
  // A damaged link may lead into another owner's chain: what names another
  // owner is left where it is, for Check/Repair; outside a batch a chain
  // the walk would leave short is refused.
  if (!ChainFreedWhole(kind, first, ownerKind, owner, letter)) return false;
  FreeChain(kind, first, owner, letter);
  return true;
}

void RecordDeletes::FreeChain(RecordKind kind, std::int32_t first, std::int32_t owner,
                              char letter) {
  (void)WalkOwnChain(records_, kind, first, owner, letter, [&](std::int32_t r) {
    if (kind == RecordKind::Citation)
      DeleteCitationOf(r, true);
    else
      DeleteRecord(kind, r);
  });
}
