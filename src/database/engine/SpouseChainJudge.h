#pragma once
// Where a marriage stands among a person's marriages, as the witnesses of
// the file tell it together: the person's first-marriage field names his
// chain's first marriage, each marriage's husband and wife numbers name its
// spouses, each side's next link the spouse's marriage after it, and the
// person's sex byte tells nothing of a role (a husband need not be a man).
// Check/Repair's spouse passes ask this one judge what a marriage off its
// spouse's chain is, where a lost link takes the chain on, and which sex a
// person's roles give, and tell a tie as a choice.
//
// Keeps: the spouse, next and first-child fields of every marriage and the
// first-marriage field and sex byte of every individual, read once; what the
// judge answers reads nothing more of the file. A judge of some people (the
// changes' judge) keeps only those people, the marriages the number index
// names as theirs and the marriages their chains and those marriages' next
// links reach: its answers about those people are the whole judge's, at the
// cost of those reads.

#include <cstdint>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class RecordStore;

class SpouseChainJudge {
 public:
  // Offsets of the fields in the stored records.
  static constexpr int kHusband = 5, kWife = 9, kFirstChildLink = 13, kHusbandNext = 77,
                       kWifeNext = 81, kFirstMarriage = 218;

  struct Marriage {
    std::int32_t husband = 0, wife = 0, husbandNext = 0, wifeNext = 0, firstChildLink = 0;
    int live = 0;  // as RecordStore::IsLive answers: 1, -1 deleted, 0 unreadable
  };
  struct Person {
    std::int32_t firstMarriage = 0;
    std::uint8_t sex = 0;
    int live = 0;
  };

  explicit SpouseChainJudge(RecordStore& records);
  // The same judge filled from walks the caller makes, so that one walk of
  // a kind serves other readers as well: sized by the highest individual
  // and marriage numbers, then each record from 1 to the highest handed to
  // Take as RecordStore::ForEachWithState hands it.
  SpouseChainJudge(std::int32_t highestPerson, std::int32_t highestMarriage);
  void TakeMarriage(std::int32_t m, int live, const std::uint8_t* b);
  void TakePerson(std::int32_t p, int live, const std::uint8_t* b);
  // The judge of people alone: marriages, the live marriages that name one
  // of them as husband or wife (NumberIndex's spouse lists), is all it reads
  // of the marriages besides those their chains and next links reach.
  SpouseChainJudge(RecordStore& records, std::span<const std::int32_t> people,
                   std::span<const std::int32_t> marriages);

  const Marriage& MarriageAt(std::int32_t m) const;
  const Person& PersonAt(std::int32_t p) const;
  // The next link of m on the side that names p (the husband's first), or
  // -1 when m names p on neither side.
  std::int32_t NextFor(std::int32_t m, std::int32_t p) const;
  // The marriages p's chain reaches, in order: it stops at a marriage the
  // file cannot read, one that names p on neither side, or one met before.
  std::vector<std::int32_t> Chain(std::int32_t p) const;
  bool Holds(std::int32_t p, std::int32_t m) const;
  // Whether live marriage m names p as husband or wife.
  bool NamesSpouse(std::int32_t m, std::int32_t p) const;
  // Of the live marriages that name p and that reached does not hold, the
  // first of a run (the one no other of them leads to); 0 when none.
  std::int32_t LostMarriageOf(std::int32_t p,
                              const std::unordered_set<std::int32_t>& reached) const;

  // The sex p's roles give: 'M' where the first marriage of his chain (else
  // the first live marriage by number) that names p names him as husband,
  // 'F' as wife, 0 where none does.
  // `agreed` is false where another marriage gives the other role. Always
  // a choice: a husband need not be a man.
  struct Role {
    char sex = 0;
    std::int32_t marriage = 0;
    bool agreed = true;
  };
  Role RoleOf(std::int32_t p) const;

  // What marriage m, which names p on side (kHusband or kWife) while p's
  // chain does not hold it and p is no child of it, is:
  //  - kBackInPlace: its own next link on p's side leads (through p's
  //    marriages off the chain) into p's chain: a damaged link before it
  //    cut it off, and it goes back after `after` (0: as the first, by
  //    p's first-marriage field), its own links kept. Certain.
  //  - kSideCleared: p has marriages of his own, and m holds no other
  //    spouse and leads nowhere: its number for p may be the damaged one.
  //  - kTakenLast: otherwise the chain takes it at its end; with its own
  //    next links where they lead through marriages of p off the chain to
  //    an end (a run no damaged number makes: certain), else with its next
  //    link cleared.
  // kSideCleared and kTakenLast of one marriage read the same whether p's
  // chain lost m or m's number for p was damaged: a choice.
  enum class OffChain { kBackInPlace, kSideCleared, kTakenLast };
  struct Verdict {
    OffChain what = OffChain::kTakenLast;
    bool choice = true;
    std::int32_t after = 0;  // kBackInPlace: the chain's marriage whose link takes it
  };
  Verdict JudgeOffChain(std::int32_t m, int side) const;

  // Whether the judge places every marriage of live person p: his chain
  // runs from his first-marriage field through live marriages that each
  // name him, met once, to a next link of 0, and each live marriage that
  // names him off it has a certain verdict (with onChain, there is none:
  // a change that takes a marriage out of his chain writes the chain as it
  // reads). A change of p's marriages relies on his chain only where it
  // does. unplaced, when given, gets the marriage the chain stops at and
  // those off it that are not placed. appended: a marriage the change
  // itself makes p's, placed wherever it stands off his chain (the change
  // writes it where PlacedChain puts it).
  bool PlacesEveryMarriage(std::int32_t p, bool onChain,
                           std::vector<std::int32_t>* unplaced = nullptr,
                           std::int32_t appended = 0) const;
  // Where PlacesEveryMarriage(p, false) holds: p's marriages in the order
  // the judge places them, as Check/Repair links them: his chain with each
  // run of marriages off it put before the chain's marriage its next links
  // lead to, or last where they lead to an end.
  std::vector<std::int32_t> PlacedChain(std::int32_t p) const;

 private:
  // Calls visit(m) for each marriage kept, in number order.
  template <class Visit>
  void ForEachMarriage(Visit visit) const;

  std::vector<Marriage> marriages_;
  std::vector<Person> people_;
  // A judge of some people: the marriages and people read, by number.
  bool partial_ = false;
  std::unordered_map<std::int32_t, Marriage> readMarriages_;
  std::unordered_map<std::int32_t, Person> readPeople_;
  std::vector<std::int32_t> readOrder_;  // the marriages read, in number order
};
