#pragma once
// The deletes: each takes its record out of everything that names it (its
// tree, families, chains, notes, multimedia items, extension) and then puts
// it on its kind's delete chain.
//
// Keeps: nothing of its own.
// Guarantees: deleting a record that is not live succeeds and changes
// nothing; the cascades delete what only the record could reach (its notes,
// citations, user events, contact and multimedia items; a source's
// citations) and clear what others keep of it (a repository named by
// sources); the host's live counts follow individuals and marriages.
// Needs: RecordStore for the records and delete chains, RecordTrees,
// NoteChains, FamilyLinks and OwnerChains for what a record is taken out of.

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "NoteChains.h"
#include "Records.h"

struct EngineHost;
class FamilyLinks;
class NumberIndex;
class OwnerChains;
class RecordStore;
class RecordTrees;

class RecordDeletes {
 public:
  RecordDeletes(EngineHost* host, RecordStore& records, RecordTrees& trees, NoteChains& notes,
                FamilyLinks& families, OwnerChains& owners);
  RecordDeletes(const RecordDeletes&) = delete;
  RecordDeletes& operator=(const RecordDeletes&) = delete;

  // Each returns 1 when deleted or not live, 0 when a write failed; kinds
  // without a delete (note blocks, extensions) answer 0.
  int DeleteRecord(orv::RecordKind kind, std::int32_t r);
  int DeleteIndividual(std::int32_t rin);
  // Whether DeleteIndividual(rin) would go through, judged before anything
  // is written: every refusal it can meet (the chains and heads of his
  // number, his contact, the citations of his user events and parent links,
  // each citation's text and pictures, a marriage he alone is left in) is
  // told and its records noted as there; and, as a merge hands over his
  // marriages as his chain reads them, a marriage of his off his chain is
  // refused however certain its place. True for one not live.
  bool IndividualFreedWhole(std::int32_t rin);
  int DeleteMarriage(std::int32_t mrin);
  int DeleteFamilyLink(std::int32_t link);
  // Whether DeleteFamilyLink(link) would free the citations (first: their
  // head) and the notes of its sealing to parents whole, judged before
  // anything is written: false refused (told, the records noted).
  bool FamilyLinkFreedWhole(std::int32_t link, std::int32_t first);
  int DeleteCitation(std::int32_t citation);
  int DeleteSource(std::int32_t source);
  // Whether DeleteSource(source) would free its comments, text and pictures
  // whole and leave nothing of its number behind, with each of citations
  // (those naming it, which it deletes) whole as well: judged before
  // anything is written, outside a batch only; false refused (told, the
  // records noted).
  bool SourceFreedWhole(std::int32_t source, const std::vector<std::int32_t>& citations);
  // The live citations whose source one of sources is, by source (none
  // when nothing is judged: inside a batch).
  std::unordered_map<std::int32_t, std::vector<std::int32_t>> CitationsOfSources(
      const std::unordered_set<std::int32_t>& sources);
  // The live citations whose source one of sources is, in file order: from
  // the number index's lists where changes are judged, else by one walk
  // over the citations.
  std::vector<std::int32_t> CitationsNaming(const std::unordered_set<std::int32_t>& sources);
  int DeleteRepository(std::int32_t repository);
  int DeleteUserEvent(std::int32_t event);
  int DeleteEventType(std::int32_t type);
  int DeleteContact(std::int32_t contact);
  // One item by itself: taken out of its owner's chain first
  // (OwnerChains::UnlinkMultimedia).
  int DeleteMultimediaItem(std::int32_t item);
  // An item of a chain deleted whole: nothing is linked around it.
  int DeleteMultimedia(std::int32_t item);
  // What names numbers (the note chains without their head among it), for
  // the judgement of a citation's delete; set once by the engine.
  void SetNumbers(NumberIndex* numbers) { numbers_ = numbers; }

 private:
  // Deletes the live citations or user events of the chain from first that
  // name owner (of ownerKind) as theirs (a user event of the owner letter
  // given too); the chain ends at a record that is another owner's. Outside
  // a batch a chain the walk would leave short of its end, or one of
  // citations that another link of the owner's number holds too, is damage:
  // nothing is deleted, and false (refused, told, the records noted).
  bool DeleteChain(orv::RecordKind kind, std::int32_t first, orv::RecordKind ownerKind,
                   std::int32_t owner, char letter = 0);
  // Whether DeleteFamilyLink(link) would free the notes of its sealing to
  // parents whole: a notes field that names no chain of the link's, or a
  // chain the note judge of its number does not place, is refused (told,
  // the records noted).
  bool SealingNotesFreedWhole(std::int32_t link, const orv::PackedOrdinance& sealing);
  // DeleteCitation; chainFreed: the citation goes with the rest of its
  // chain (DeleteChain judged it), unhooked from its neighbours as their
  // links read.
  int DeleteCitationOf(std::int32_t citation, bool chainFreed);
  // The walk and deletes of DeleteChain without its judgement.
  void FreeChain(orv::RecordKind kind, std::int32_t first, std::int32_t owner, char letter = 0);
  // Whether DeleteChain would free the chain to its end and no other
  // record's citations with it; else refused as there.
  bool ChainFreedWhole(orv::RecordKind kind, std::int32_t first, orv::RecordKind ownerKind,
                       std::int32_t owner, char letter);
  // Whether the record of the kind at which a walk of an owner's chain
  // stopped (before: the record walked before it, 0 at the head) is of that
  // chain, so that the walk ends short of it: one that reads deleted or is
  // not held, or one that names another owner while its back link names
  // the record before it and, at the head, no head of the owner it names
  // leads to it (its owner field damaged). One reached by a damaged link
  // into another owner's chain is not.
  bool StoppedInOwnChain(orv::RecordKind kind, std::int32_t at, std::int32_t before);

  // The chains an individual or a marriage owns, which its delete frees.
  struct OwnChains {
    orv::RecordKind kind;  // Individual or Marriage
    std::int32_t owner = 0;
    std::int32_t firstNote = 0;
    std::vector<std::int32_t> citationHeads;
    std::int32_t firstUserEvent = 0;
    std::int32_t firstMultimedia = 0;
  };
  // Whether the delete frees each of its chains to its end and nothing of
  // another record's, with the citations of its user events and each
  // citation's text, comments and pictures: a record met that is not live,
  // names another owner or closes a loop, or a citation another link of the
  // number holds, is damage, refused (told, the records noted) before
  // anything is written. Judged outside a batch only.
  bool OwnChainsFreedWhole(const OwnChains& chains);
  // The chains of individual rin (his stored bytes: buf); his extension's
  // bytes are read into extBuf, hasExt false when he has none.
  OwnChains IndividualChains(std::int32_t rin, const std::uint8_t* buf, std::uint8_t* extBuf,
                             bool& hasExt);
  OwnChains MarriageChains(std::int32_t mrin, const orv::MarriageRec& marriage);
  // The judgements of DeleteIndividual and DeleteMarriage, made before they
  // write anything: false refused (told, the records noted).
  // ownChainAsRead: his marriages must all stand on his chain as it reads
  // (a merge hands them over so). spousesLoseIt: the marriage's spouses
  // stay, and their chains lose it (not for a marriage an individual's
  // delete leaves empty).
  bool IndividualJudged(const OwnChains& own, bool ownChainAsRead = false);
  bool MarriageJudged(const OwnChains& own, const orv::MarriageRec& marriage,
                      bool spousesLoseIt = true);
  // The records of the chain from first that FreeChain would delete.
  std::vector<std::int32_t> OwnChain(orv::RecordKind kind, std::int32_t first, std::int32_t owner,
                                     char letter);
  // Whether a delete of the owner frees the citations of the chain from
  // first whole, each with its text, comments and pictures.
  bool CitationsFreedWhole(std::int32_t first, orv::RecordKind ownerKind, std::int32_t owner);
  // The same for a chain of user events, each with its citations.
  bool UserEventsFreedWhole(std::int32_t first, orv::RecordKind ownerKind, std::int32_t owner,
                            char letter);
  // The same for the text, comments and pictures a citation's delete frees
  // (refused before it writes; inside the edit of the owner's delete that
  // takes the citation with it).
  bool CitationPartsFreedWhole(std::int32_t citation, const orv::CitationRec& rec);
  // The same for record r of the kind (a citation, a source): its text
  // chains (each first block with its field) and its pictures (the head and
  // the owner type the items name) are freed to their ends, and no text
  // chain or picture of its number outlives it.
  bool PartsFreedWhole(orv::RecordKind kind, std::int32_t r,
                       std::initializer_list<std::pair<std::int32_t, NoteChains::NoteField>> texts,
                       std::int32_t pictures, int pictureType);

  // Whether the number of a record of the kind may be freed with it: its
  // notes field (firstNote) does not name the middle of its own chain, and
  // no note, citation, user-event (letter: its owner letter) or picture chain
  // without its head names the number. Else refused (told, the records
  // noted).
  bool NumberFreedWhole(orv::RecordKind kind, std::int32_t r, std::int32_t firstNote, char letter);

  // Whether the contact individual rin's extension names is his to delete
  // with him: one that another individual's extension names is that
  // individual's (the link is damaged), and the delete is refused (told, the
  // records noted by RecordStore::OwnContact). So is a live contact that
  // names him while neither his link nor another's places it
  // (ContactLinkJudge::LeftOut): it would outlive him, naming no one.
  bool ContactIsOwn(std::int32_t rin);

  EngineHost* host_;
  RecordStore& records_;
  RecordTrees& trees_;
  NoteChains& notes_;
  FamilyLinks& families_;
  OwnerChains& owners_;
  NumberIndex* numbers_ = nullptr;
};
