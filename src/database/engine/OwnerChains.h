#pragma once
// The chains records own: citations (doubly linked; the head lies in the
// owner, named by an owner letter (db::OwnerKind): an individual, one of its events or
// ordinances, a marriage, a family link's sealing or a user event), user
// events (doubly linked; head in an individual's extension or a marriage)
// and multimedia items (linked both ways; the owner's field may name any
// item of the chain).
//
// Keeps: nothing of its own.
// Guarantees: a citation or user event is in at most one chain, its
// owner field names that chain's owner and its previous field the record
// before it in the chain (0 at the head); every walk stops at the first
// damaged or repeated step, and a chain read for its owner at the first
// record of another owner (with a message that names the damage);
// an individual's extension counts the user events and parent links of his
// that have citations.
// Needs: RecordStore for the records, FamilyLinks for an individual's parent
// links and for linking marriages, RecordDeletes for the multimedia items a
// chain delete takes.

#include <cstdint>
#include <optional>
#include <span>
#include <unordered_set>
#include <vector>

#include "RecordStore.h"
#include "Records.h"

class FamilyLinks;
class NumberIndex;
class RecordDeletes;

class OwnerChains {
 public:
  OwnerChains(RecordStore& records, FamilyLinks& families, RecordDeletes& deletes);
  OwnerChains(const OwnerChains&) = delete;
  OwnerChains& operator=(const OwnerChains&) = delete;

  // ---- lists ----
  // Citations (db::kCitation) or user events (db::kUserEvent) of an owner,
  // in chain order.
  int GetRinList(std::vector<std::int32_t>& list, int type, std::int32_t owner, char ownerLetter);
  // The citation chain from first.
  // cut, when given, is set when the chain stops at damage (told, noted).
  std::vector<std::int32_t> CitationChain(std::int32_t first, bool* cut = nullptr);
  // The user events of a live individual (db::kOwnerIndividual) or marriage
  // (db::kOwnerMarriage).
  // A damage met is told; its records are noted only where the judge of
  // the owner's number does not place every event of his but those of
  // except (events a change under way adds) (PlacedUserEvents).
  std::vector<std::int32_t> UserEventChain(std::int32_t owner, char letter,
                                           std::span<const std::int32_t> except = {});
  // The user events as the judge of the owner's number places them
  // (JudgedChain's judge), where it is asked and places every event of the
  // owner but those of except; none else. Nothing is noted or told.
  std::optional<std::vector<std::int32_t>> PlacedUserEvents(
      std::int32_t owner, char letter, std::span<const std::int32_t> except = {});
  // Links the owner's events in the order of chain (his events as the
  // judge places them): his head names its first, each event the ones
  // before and after it. False when a write failed.
  bool RelinkUserEvents(std::int32_t owner, char letter, const std::vector<std::int32_t>& chain);
  // The same as a change may rely on them: where the judge of the owner's
  // number is asked (JudgesByNumbers), its chain (JudgedChain); else the
  // chain as read, when no live event but those of it and of except names
  // the owner. None where the change is refused (told, noted).
  std::optional<std::vector<std::int32_t>> JudgedUserEventChain(
      std::int32_t owner, char letter, std::span<const std::int32_t> except = {});

  // ---- links ----
  // db::kMarriage LinkMarr(owner, record); db::kCitation moves a citation to
  // the owner's chain; db::kUserEvent appends a user event to the owner's
  // chain. `after` is accepted for
  // the callers' sake; marriages are always appended.
  int LinkRecord(std::int32_t record, int type, std::int32_t owner, char ownerLetter,
                 std::int32_t after = 0, int flag = 0);
  // db::kCitation: takes the citation out of the owner's chain when it is
  // there.
  int UnLinkRecord(std::int32_t record, int type, std::int32_t owner, char ownerLetter);
  // A new citation of a live source for a live owner (kind letter), at the
  // end of the owner's chain.
  std::int32_t NewCitation(bool reuse, std::int32_t source, std::int32_t owner, char ownerLetter,
                           const RecordFiller& fill = {});
  // Appends a citation to the chain of (owner, letter) and sets its owner field.
  int AppendCitation(std::int32_t citation, std::int32_t owner, char ownerLetter);
  // Takes a citation out of whatever chain holds it. Where the judge of its
  // owner's number is asked (JudgesByNumbers), the chain of a record of that
  // number that holds it as the judge places it is linked again without it;
  // refused as damage before any write (told, noted) where the judge cannot
  // place that chain for certain (CitationsPlaced); one that no chain holds
  // and that links to none is left as it is. Else, and for an older
  // writer's citation (owner 0), as UnhookCitation. 1 when done, 0 when
  // refused or a write failed.
  int DetachCitation(std::int32_t citation);
  // Takes a citation out of the chain its own links place it in: the
  // citation before it whose next link names it, else the head of its
  // owner's number that names it, gets the one after it. For a chain freed
  // whole (its delete judged it before), and where no judge is asked.
  int UnhookCitation(std::int32_t citation);
  // Appends a user event to the chain of owner (db::kOwnerIndividual or
  // db::kOwnerMarriage), taking it out of the chain it was in.
  int AppendUserEvent(std::int32_t event, std::int32_t owner, char ownerLetter);
  // Takes a user event out of its owner's chain.
  int DetachUserEvent(std::int32_t event);
  // Whether a change may rely on an empty citation head of a record numbered
  // owner (ownerKind: its kind, noted with the rest): no live citation but
  // except names owner while no chain of a record of that number holds it.
  // A citation does not say which record of the number owns it, so one
  // left out refuses a first citation of every record of the number.
  // Where one is left out, it and the owner are noted as damaged and the
  // change under way is refused (told), so that Check/Repair, which links
  // it again, loses nothing. The citations are scanned once, in file order;
  // never in a batch. candidates: the only citations that may name owner
  // (NumberIndex), read in place of the scan; without them, those the
  // number index lists where it is kept.
  bool EmptyCitationHeadWitnessed(std::int32_t owner, orv::RecordKind ownerKind,
                                  std::int32_t except = 0,
                                  const std::vector<std::int32_t>* candidates = nullptr);
  // The same for the user events of an owner (db::kOwnerIndividual or
  // db::kOwnerMarriage), whose head reads 0: no live user event but those
  // of except names it with its letter. Judged only where the head reads 0
  // (1 otherwise, at no cost).
  bool EmptyUserEventHeadWitnessed(std::int32_t owner, char letter,
                                   std::span<const std::int32_t> except = {});
  // Whether the chain from first, which the delete of a record numbered
  // owner frees, is held by the citation links of one record of that
  // number alone. A citation names its owner's number, not its kind: where
  // another record's link reaches one of its citations (a head damaged onto
  // another record's chain), freeing it would take that record's
  // citations. Then the records and the citation are noted as damaged and
  // the change under way is refused (told). Never judged in a batch.
  bool CitationChainHeldOnce(std::int32_t first, std::int32_t owner);
  // Whether a citation link of a record numbered owner names citation as
  // the first of its chain (its parent links' sealings too).
  bool HeadsCitations(std::int32_t citation, std::int32_t owner) {
    CitationSlot slot;
    return FindCitationHead(citation, owner, slot);
  }
  // Adds delta to an individual's count (field 73 user events, 74 parent
  // links) of chains with citations, kept within 0 to 255.
  void AdjustCitedCount(std::int32_t rin, int field, int delta);

  // ---- merging individual a into b ----
  // Every citation of the chain from first whose owner is from gets owner to.
  int ReownCitations(std::int32_t first, std::int32_t from, std::int32_t to);
  int MoveUserEvent(std::int32_t event, std::int32_t newOwner, std::int32_t oldOwner,
                    char ownerLetter);
  // Appends fromLink's sealing citations to toLink's chain.
  int MoveSealingCitations(std::int32_t fromLink, std::int32_t toLink);

  // ---- multimedia chains ----
  // Multimedia chain head of an owner of type kIndividual, kMarriage, kSource
  // or kCitation; -1 when
  // the record cannot be read. Set returns the old head (0 for a field that
  // read below 0, -1 on a failure).
  std::int32_t GetMultimediaHead(std::int32_t owner, int type);
  // The record kind of a picture owner of that type (a citation for any
  // other).
  static orv::RecordKind OwnerRecordOf(int type);
  std::int32_t SetMultimediaHead(std::int32_t owner, int type, std::int32_t head);
  // The first item of the chain that holds item (previous links followed);
  // 0 for 0, an item that cannot be read or a loop of previous links.
  std::int32_t FirstMultimediaItem(std::int32_t item);
  // The items of an owner's chain (type as for GetMultimediaHead), first to
  // last. Where a change's judge is asked (JudgesByNumbers) and places every
  // item of the owner (MultimediaPlaced), the chain as it places them.
  // Else the owner's own items, found from its head through previous and
  // then next links: a link to an item of another owner, or one that closes
  // a loop, is damage: told once, and no change writes through the chain
  // before Check/Repair mends it.
  std::vector<std::int32_t> MultimediaChain(std::int32_t owner, int type);
  // Whether a change may rely on an owner's pictures (type as for
  // GetMultimediaHead; head: its head field as read): the picture judge
  // (PictureLinkJudge) of the owner's number, fed by the number index's
  // list of the items that name it (read whole without an index), places
  // every live item of the owner in one sound chain; placed, when given,
  // gets that chain. Where it cannot, the change under way is refused as
  // damage (told; the owner's head record and the items left out noted)
  // until Check/Repair links them again. Never judged in a batch (true,
  // placed empty).
  bool MultimediaPlaced(std::int32_t owner, int type, std::int32_t head,
                        std::vector<std::int32_t>* placed = nullptr);
  // Deletes the owner's pictures as that judge places them from head; in a
  // batch, the chain from head as DeleteMultimediaChainOf walks it. 1 when
  // done, 0 when a delete failed.
  int FreeMultimedia(std::int32_t owner, int type, std::int32_t head);
  // Whether that judge places every live item of the owner in one sound
  // chain, without a refusal; placed gets the chain (empty where not).
  bool PicturesPlaced(std::int32_t owner, int type, std::int32_t head,
                      std::vector<std::int32_t>& placed);
  // The number index that names the user events and items a judgement
  // reads in place of a scan (none: every record is read).
  void SetNumbers(NumberIndex* numbers) { numbers_ = numbers; }
  NumberIndex* Numbers() const { return numbers_; }
  // Whether a change's judgement of a citation or user event chain asks the
  // chain judge of the owner's number (OwnedChainJudge, fed by the number
  // index's owner list): there is an index and the change is no batch's.
  bool JudgesByNumbers() const;
  // The chain from head of (owner, letter; letter 0 for citations) as that
  // judge places its members (a next link cut short or damaged is outvoted
  // by the back links and heads that still tell the order), when the
  // chains of the owner's number are sound and place every member of his
  // but those of except; else the change under way is refused, with holder
  // (the record holding head) and the members no chain places noted
  // (false). A citation that a chain of another number holds is that
  // chain's: its owner field is the damaged end, and the change leaves it.
  bool JudgedChain(orv::RecordKind kind, std::int32_t owner, std::uint8_t letter,
                   std::int32_t head, std::pair<orv::RecordKind, std::int32_t> holder,
                   std::span<const std::int32_t> except, std::vector<std::int32_t>& chain);
  // The same without a refusal: whether the chains are sound and place
  // every member; unplaced gets the members none places.
  bool ChainPlaced(orv::RecordKind kind, std::int32_t owner, std::uint8_t letter,
                   std::int32_t head, std::span<const std::int32_t> except,
                   std::vector<std::int32_t>& chain, std::vector<std::int32_t>& unplaced);
  // Deletes every item of the chain that holds item, first to last. An item
  // that names another owner or owner type (kIndividual, kMarriage, kSource,
  // kCitation; 0 for any),
  // cannot be read or closes a loop ends the walk. 1 when the walk reached
  // the end (also for item 0), else 0.
  int DeleteMultimediaChainOf(std::int32_t item, std::int32_t owner, int ownerType);
  // Takes one item out of its chain: the chain that holds it, as the
  // picture judge of its owner number places it, is linked again without it
  // (only links that differ are written) and its owner's head names the
  // first item left (0 when none is). Refused as damage, before any write,
  // where no one chain holds it or a chain it touches (its owner's, or a
  // neighbour's that links to it both ways) is not placed whole. In a batch,
  // and for an older writer's item (no owner, no owner kind), the neighbours
  // of the same owner whose links name the item are linked to each other. 1 when done (also
  // for an item that is not live), 0 when refused or a write failed.
  int UnlinkMultimedia(std::int32_t item);

 private:
  // Notes citation c as a record of a damaged chain (BlockStore::NoteDamagedRecord).
  void NoteDamagedCitation(std::int32_t c);
  // Where a chain of citations hangs: the record and field of its head.
  struct CitationSlot {
    orv::RecordKind kind = orv::RecordKind::Individual;
    std::int32_t record = 0;    // record holding the chain head
    int offset = 0;             // head field in that record
    std::int32_t owner = 0;     // value of the citations' owner field
    std::int32_t countRin = 0;  // individual whose extension counts the chain
    int countField = 0;         // 73 user events, 74 parent links, 0 none
  };
  bool CitationSlotOf(std::int32_t owner, char letter, CitationSlot& slot);
  // The places a chain of citations naming owner can hang: the records of
  // that number (individual and its events, family link, marriage and its
  // events, user event), and with parentLinks the individual's parent links.
  std::vector<CitationSlot> SlotsNumbered(std::int32_t owner, bool parentLinks);
  // The chain of a slot: its own citations from its head. One that names
  // another owner (0 is an older writer's, no one else's), or a head that a
  // citation before it leads to (a link into the middle of a chain), is
  // damage: told once, and no change writes through the chain before
  // Check/Repair (damaged, when given, is set). For a writer (damaged
  // given), a head that another citation link of the number names too is
  // damage as well: the records are noted and damaged is set, while a read
  // still shows the chain.
  std::vector<std::int32_t> SlotChain(const CitationSlot& slot, bool* damaged = nullptr);
  // The list a screen shows and saves back: where the judge of the slot's
  // owner number is asked (JudgesByNumbers) and the walk from the head met
  // damage, a back link that disagrees, or left out a citation of the
  // number that no other citation link of the number reaches, the chain as
  // that judge places it, where it places every citation of the number and
  // the citation met is one the chain holds (a loop), none (a number no
  // record holds) or another owner's as his judge places it; the damage is
  // then told as shown placed and nothing is noted. Else as SlotChain, and
  // a chain the judge reads otherwise or cannot place is noted (its
  // owner's record, the citations walked and those left out) and told.
  std::vector<std::int32_t> ReadCitations(const CitationSlot& slot);
  // The live citations from head by their next links, up to a repeat or
  // the first that is not live; nothing is told or noted.
  std::vector<std::int32_t> LiveCitationsFrom(std::int32_t head);
  // Whether live citation c is held by a chain of its owner number (owner)
  // as that number's judge places the chains.
  bool PlacedByItsOwner(std::int32_t c, std::int32_t owner);
  // The head of an owner's user events (db::kOwnerIndividual or
  // db::kOwnerMarriage); -1 when the owner cannot be read.
  std::int32_t UserEventHead(std::int32_t owner, char letter);
  // UserEventChain; with asPlaced, the events as the judge places them
  // where it places every event of the owner and the chain read by the next
  // links met damage or left an event of the number out (PlacedUserEvents):
  // the list a screen shows and saves back.
  std::vector<std::int32_t> ReadUserEvents(std::int32_t owner, char letter, bool asPlaced,
                                           std::span<const std::int32_t> except = {});
  std::int32_t SlotHead(const CitationSlot& slot);
  bool SetSlotHead(const CitationSlot& slot, std::int32_t head);
  bool FindCitationHead(std::int32_t citation, std::int32_t owner, CitationSlot& slot);
  // Whether a change may write through a citation chain of owner's number
  // as its judge places the chains: they are sound and place every citation
  // of the number but those of except (or another number's chain holds it),
  // and no next link out of the chain written names a citation that may be
  // one of its own unseen. The chain written is the slot's, or, where
  // holding is given, the one that holds that citation (slot gets its
  // record); chain gets it as placed. Else the change is refused (told; the
  // chain's record, holding and the citations left out noted).
  bool CitationsPlaced(std::int32_t owner, std::int32_t holding,
                       std::span<const std::int32_t> except, CitationSlot& slot,
                       std::vector<std::int32_t>& chain);
  // Links the slot's chain in the order of chain: its head names the first,
  // each citation the ones before and after it (only links that differ are
  // written). False when a write failed.
  bool RelinkCitations(const CitationSlot& slot, const std::vector<std::int32_t>& chain);
  // Of citations, those a chain holds whose head some live record's
  // citation link names (previous links followed back to the head while the
  // citation before confirms each with its next link). Each record that can
  // head a chain is read once, in file order.
  std::unordered_set<std::int32_t> HeldByAnyChain(const std::vector<std::int32_t>& citations);
  bool SetUserEventHead(std::int32_t owner, char letter, std::int32_t head);
  // The owner's pictures from head as the picture judge places them;
  // every: whether they are every live item of the owner (unplaced gets the
  // others).
  std::vector<std::int32_t> PlacedPictures(std::int32_t owner, int type, std::int32_t head,
                                           bool& every, std::vector<std::int32_t>& unplaced);
  // Adds the item head names, and an older writer's items after it (they
  // name no owner), to items: what a judge of one owner number reads beside
  // the number index's list.
  void HeadWalkedItems(std::int32_t head, std::vector<std::int32_t>& items);
  // UnlinkMultimedia of a live item (rec) that names an owner or an owner
  // kind, as judged.
  int UnlinkPlaced(std::int32_t item, const orv::MultimediaRec& rec);
  // Walks the chain that holds item from its first item as
  // DeleteMultimediaChainOf does, handing each item to visit (false: stop):
  // 0 at the chain's end, -1 where visit stopped, else the item the walk
  // stops short at.
  template <class Visit>
  std::int32_t WalkMultimediaChain(std::int32_t item, std::int32_t owner, int ownerType,
                                   Visit visit);
  // The last event of the owner's chain without walking it, when event is
  // one of the owner's that no chain holds yet and the event appended last
  // is the owner's and still ends its chain (an owner getting many new
  // events, as an import gives them, appends each in constant time).
  bool KnownUserEventTail(std::int32_t event, std::int32_t owner, char letter, std::int32_t& last);

  RecordStore& records_;
  FamilyLinks& families_;
  RecordDeletes& deletes_;
  NumberIndex* numbers_ = nullptr;
  struct {
    std::int32_t owner = 0, event = 0;
    char letter = 0;
  } lastUserEvent_;  // the event AppendUserEvent appended last, and its owner
};
