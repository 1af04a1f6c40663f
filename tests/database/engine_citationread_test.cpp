// One link of an owner's citation chain damaged (the owner's head field, a
// citation's next or back link or its owner number) set to every value
// class, then the screens' read of the owner's citations (the Sources
// screen's list) and a Save with one change (the owner's record and the
// last citation shown): the Save goes on exactly where the whole-file
// citation judge Check/Repair asks places every citation of the owner's
// number and the read met no citation that may be the owner's unseen, the
// list then showing the chain as placed; Save and Repair then leave the
// citations Repair and Save leave. Elsewhere the Save is refused with the
// damage box and the file is as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "CitationRecord.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "EveryChainFixture.h"
#include "FamilyLinkRecord.h"
#include "FileLayout.h"
#include "IndividualRecord.h"
#include "MarriageRecord.h"
#include "OwnedChainJudge.h"
#include "RecordDescriptions.h"
#include "TestHelpers.h"
#include "UserEventRecord.h"

namespace {

using orv::RecordKind;

constexpr int kNext = 115, kPrevious = 119, kOwner = 123;  // a citation's links

// A place a chain of citations hangs: the record holding its head, the
// letter the screens ask its list by, and the owner number its citations
// name.
struct Slot {
  const char* name;
  RecordKind kind;
  std::int32_t record;
  char letter;
  int head = 0;                       // the head field's offset in the record
  std::vector<std::int32_t> members;  // the chain on the clean family
};

struct Field {
  RecordKind kind;
  std::int32_t record;
  int at;
  std::string name;
};

// The family of every chain, where individual 3, marriage 3, family link 3
// and user event 1 each hold three citations in the chain the test damages
// (number 3's other chains one each), individual 4 two (another owner's
// chain) and a citation deleted.
class CitationReadTest : public EveryChainFixture {
 protected:
  void SetUp() override {
    EveryChainFixture::SetUp();
    if (HasFatalFailure()) return;
    slots_ = {{"individual 3", RecordKind::Individual, 3, db::kOwnerIndividual, 0, {}},
              {"marriage 3", RecordKind::Marriage, 3, db::kOwnerMarriage, 0, {}},
              {"family link 3's sealing", RecordKind::FamilyLink, 3, db::kOwnerFamilyLink, 0, {}},
              {"user event 1", RecordKind::UserEvent, 1, db::kOwnerIndividualUserEvent, 0, {}}};
    for (Slot& slot : slots_) {
      for (const orv::CitationHead& head : orv::CitationHeadsOf(slot.kind))
        if (head.letter == slot.letter) slot.head = head.offset;
      ASSERT_GT(slot.head, 0) << slot.name;
      while (List(slot).size() < 3)
        ASSERT_GT(Engine().Owners().NewCitation(false, 1, slot.record, slot.letter), 0);
      slot.members = List(slot);
    }
    for (int i = 0; i < 3; ++i)
      others_.push_back(Engine().Owners().NewCitation(false, 1, 4, db::kOwnerIndividual));
    // The first citation of individual 3's birth: another chain of number 3.
    DbGetRinList(sameNumber_, db::kCitation, 3, db::kOwnerBirth);
    ASSERT_EQ(sameNumber_.size(), 1u);
    deleted_ = others_.back();
    others_.pop_back();
    ASSERT_EQ(DbDeleteRecord(deleted_, db::kCitation), 1);
    ASSERT_EQ(Check(0), 0u) << ReadAll(report);
  }

  std::vector<std::int32_t> List(const Slot& slot) {
    std::vector<std::int32_t> list;
    DbGetRinList(list, db::kCitation, slot.record, slot.letter);
    return list;
  }

  // Whether the whole-file judge places every citation of the slot's
  // number in sound chains, and each citation a next link of the slot's
  // chain names outside it can hide none of them: it is no record, or
  // another owner's that the judge places in a chain of his. (One reading
  // deleted may be the owner's with its deleted mark damaged, which no
  // judge sees.)
  bool JudgePlaces(const Slot& slot, bool deletedHidesOne = true) {
    const OwnedChainJudge judge(Engine().Records(), RecordKind::Citation);
    return Certain(judge, slot.record, Placed(slot), deletedHidesOne);
  }
  // The same for chain, a chain of owner's number as that judge places it.
  // A step that writes through the chain trusts a deleted mark as the judge
  // does (deletedHidesOne false).
  bool Certain(const OwnedChainJudge& judge, std::int32_t owner,
               const std::vector<std::int32_t>& chain, bool deletedHidesOne) {
    const auto placesEvery = [&](std::int32_t number, std::int32_t c) {
      std::vector<std::int32_t> unplaced;
      return judge.ChainsSound(number, 0, {}, &unplaced) &&
             std::find(unplaced.begin(), unplaced.end(), c) == unplaced.end() &&
             (c != 0 || unplaced.empty());
    };
    if (!placesEvery(owner, 0)) return false;
    for (const std::int32_t m : chain) {
      const std::int32_t next = judge.At(m).next;
      if (next == 0 || std::find(chain.begin(), chain.end(), next) != chain.end() ||
          next < 0 || next > judge.Highest())
        continue;
      const OwnedChainJudge::Links& met = judge.At(next);
      if (!met.live ? deletedHidesOne : (met.owner != owner && !placesEvery(met.owner, next)))
        return false;
    }
    return true;
  }
  // The slot's chain as the whole-file judge places it.
  std::vector<std::int32_t> Placed(const Slot& slot) {
    const OwnedChainJudge judge(Engine().Records(), RecordKind::Citation);
    return judge.ChainFrom(std::max(I32(slot.kind, slot.record, slot.head), 0), slot.record).members;
  }

  // The slot's chain as the whole-file judge places it, where it places
  // it as JudgePlaces asks, a deleted mark trusted.
  std::optional<std::vector<std::int32_t>> PlacedEvery(const Slot& slot) {
    if (!JudgePlaces(slot, false)) return std::nullopt;
    return Placed(slot);
  }
  // The chain of a record of c's owner number that holds c, as the
  // whole-file judge places it, where it places it as JudgePlaces asks, a
  // deleted mark trusted; head gets that record's head field.
  std::optional<std::vector<std::int32_t>> PlacedHolding(std::int32_t c, Field& head) {
    const OwnedChainJudge judge(Engine().Records(), RecordKind::Citation);
    const std::int32_t owner = judge.At(c).owner;
    if (owner <= 0) return std::nullopt;
    for (const RecordKind kind : {RecordKind::Individual, RecordKind::Marriage,
                                  RecordKind::FamilyLink, RecordKind::UserEvent}) {
      if (Engine().Records().IsLive(kind, owner) != 1) continue;
      for (const orv::CitationHead& at : orv::CitationHeadsOf(kind)) {
        std::vector<std::int32_t> chain =
            judge.ChainFrom(std::max(I32(kind, owner, at.offset), 0), owner).members;
        if (std::find(chain.begin(), chain.end(), c) == chain.end()) continue;
        if (!Certain(judge, owner, chain, false)) return std::nullopt;
        head = {kind, owner, at.offset, at.name};
        return chain;
      }
    }
    return std::nullopt;
  }
  // The head field names the chain's first citation, and each citation's
  // next and back links its neighbours.
  void ExpectLinked(const Field& head, const std::vector<std::int32_t>& chain) {
    EXPECT_EQ(I32(head.kind, head.record, head.at), chain.empty() ? 0 : chain.front())
        << head.name;
    for (std::size_t i = 0; i < chain.size(); ++i) {
      EXPECT_EQ(I32(RecordKind::Citation, chain[i], kPrevious), i > 0 ? chain[i - 1] : 0)
          << "citation " << chain[i] << " previous";
      EXPECT_EQ(I32(RecordKind::Citation, chain[i], kNext),
                i + 1 < chain.size() ? chain[i + 1] : 0)
          << "citation " << chain[i] << " next";
    }
  }

  // Every chain of every live record that can hold one, each citation with
  // its page text: what a Save and a Repair leave of the citations.
  std::vector<std::string> Citations() {
    std::vector<std::string> lines;
    for (const RecordKind kind :
         {RecordKind::Individual, RecordKind::Marriage, RecordKind::FamilyLink,
          RecordKind::UserEvent})
      for (std::int32_t r = 1; r <= Engine().Records().Highest(kind); ++r) {
        if (Engine().Records().IsLive(kind, r) != 1) continue;
        for (const orv::CitationHead& head : orv::CitationHeadsOf(kind)) {
          std::string line = std::to_string(static_cast<int>(kind)) + " " + std::to_string(r) +
                             " " + head.name + ":";
          std::vector<std::int32_t> list;
          DbGetRinList(list, db::kCitation, r, head.letter);
          for (const std::int32_t c : list) {
            CCitationRecord citation;
            EXPECT_EQ(DbGetRecord(c, db::kCitation, &citation), 1);
            line += " " + std::to_string(c) + " " + citation.pageText;
          }
          lines.push_back(line);
        }
      }
    return lines;
  }

  // The Save with one change: the owner's record with one field changed,
  // then the last citation shown with its page text changed, as the
  // Sources screen saves it (owner and letter its own). Whether both went.
  bool Save(const Slot& slot, const std::vector<std::int32_t>& shown) {
    bool saved = false;
    switch (slot.kind) {
      case RecordKind::Individual: {
        CIndividualRecord person;
        saved = DbGetRecord(slot.record, db::kIndividual, &person) == 1;
        person.givenNames[0] += " Saved";
        saved = saved && DbUpdateRecord(slot.record, db::kIndividual, &person) == 1;
        break;
      }
      case RecordKind::Marriage: {
        CMarriageRecord marriage;
        saved = DbGetRecord(slot.record, db::kMarriage, &marriage) == 1;
        marriage.marriage.place[0] = "Saved";
        saved = saved && DbUpdateRecord(slot.record, db::kMarriage, &marriage) == 1;
        break;
      }
      case RecordKind::FamilyLink: {
        CFamilyLinkRecord link;
        saved = DbGetRecord(slot.record, db::kFamilyLink, &link) == 1;
        link.firstParentRelation = 'a';
        saved = saved && DbUpdateRecord(slot.record, db::kFamilyLink, &link) == 1;
        break;
      }
      default: {
        CUserEventRecord event;
        saved = DbGetRecord(slot.record, db::kUserEvent, &event) == 1;
        event.description = "Saved";
        saved = saved && DbUpdateRecord(slot.record, db::kUserEvent, &event) == 1;
        break;
      }
    }
    if (!saved || shown.empty()) return saved;
    CCitationRecord citation;
    if (DbGetRecord(shown.back(), db::kCitation, &citation) != 1) return false;
    citation.pageText = "Saved page";
    citation.ownerLetter = slot.letter;
    citation.ownerNumber = slot.record;
    return DbUpdateRecord(shown.back(), db::kCitation, &citation) == 1;
  }

  // One field of a slot's chain (its head, or a citation's next, back or
  // owner link) set to one value.
  struct Damage {
    const Slot* slot;
    Field field;
    std::int32_t value;
    std::string Name() const {
      return std::string(slot->name) + ": " + field.name + " = " + std::to_string(value);
    }
  };
  // Every field of every slot's chain, each set to every value class that
  // differs from its own.
  std::vector<Damage> DamageRows() {
    const std::int32_t past = Engine().Records().Highest(RecordKind::Citation) + 1;
    std::vector<Damage> rows;
    for (const Slot& slot : slots_) {
      std::vector<Field> fields{{slot.kind, slot.record, slot.head, "head"}};
      for (const std::int32_t m : slot.members)
        for (const auto& [at, name] : {std::pair{kNext, "next"}, std::pair{kPrevious, "previous"},
                                       std::pair{kOwner, "owner"}})
          fields.push_back({RecordKind::Citation, m, at,
                            std::string("citation ") + std::to_string(m) + " " + name});
      // None, itself, each citation of the chain, the first of another
      // chain of number 3, another owner's first and last, a deleted one,
      // past the last and below zero. (An owner number of 0 is an older
      // writer's: the chain that holds the citation is its owner's, as the
      // reads take it.)
      for (const Field& field : fields) {
        std::vector<std::int32_t> values{field.record, sameNumber_.front(), others_.front(),
                                         others_.back(), deleted_, past, -1};
        if (field.at != kOwner) values.push_back(0);
        values.insert(values.end(), slot.members.begin(), slot.members.end());
        std::sort(values.begin(), values.end());
        values.erase(std::unique(values.begin(), values.end()), values.end());
        for (const std::int32_t v : values)
          if (v != I32(field.kind, field.record, field.at)) rows.push_back({&slot, field, v});
      }
    }
    return rows;
  }

  // Sets the damage and opens the family again, no box told yet: the
  // damaged family's bytes.
  std::string Damaged(const Damage& damage) {
    Set(damage.field.kind, damage.field.record, damage.field.at, damage.value);
    EXPECT_EQ(DbClose(), 1);
    std::string bytes = ReadAll(family);
    boxes.Clear();
    EXPECT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    return bytes;
  }
  // After a step on the damaged family (went: whether it went on; where
  // not, it was told with the damage box and wrote nothing), Repair leaves
  // the citations that Repair and then the step again (again, where it
  // went on) leave on the damaged family.
  template <class Again>
  void ExpectStepAndRepairAgree(const std::string& damaged, bool went, const Again& again) {
    if (!went) {
      EXPECT_TRUE(Refused()) << "refused without the damage box";
      EXPECT_TRUE(ReadAll(family) == damaged) << "a refused step wrote into the file";
    }
    ExpectRepairConverges();
    const std::vector<std::string> steppedThenRepaired = Citations();
    ASSERT_EQ(DbClose(), 1);
    WriteAll(family, damaged);
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    Check(1);
    if (went) again();
    EXPECT_EQ(steppedThenRepaired, Citations()) << ReadAll(report);
  }

  std::vector<Slot> slots_;
  std::vector<std::int32_t> others_;  // individual 4's two citations
  std::vector<std::int32_t> sameNumber_;
  std::int32_t deleted_ = 0;
};

TEST_F(CitationReadTest, TheReadAndTheSaveDecideAsTheJudgeAndLoseNothing) {
  OnTheCleanFamily(DamageRows(), [&](const Damage& row) {
    const Slot& slot = *row.slot;
    SCOPED_TRACE(row.Name());
    // The read and the Save on the damaged family, then Repair.
    const std::string damaged = Damaged(row);
    const bool placed = JudgePlaces(slot);
    const std::vector<std::int32_t> shown = List(slot);
    const std::size_t told = boxes.Calls().size();
    const bool went = Save(slot, shown);
    EXPECT_EQ(went, placed) << "the Save " << (went ? "went on" : "was refused");
    if (went) {
      EXPECT_EQ(shown, Placed(slot));
      // A damage told says what the list shows: every citation, as placed.
      for (const auto& call : boxes.Calls())
        EXPECT_EQ(call.text.find("not used"), std::string::npos) << call.text;
      EXPECT_EQ(boxes.Calls().size(), told) << boxes.Calls().back().text;
    }
    // Repair, then (where it went on) the read and the Save.
    ExpectStepAndRepairAgree(damaged, went, [&] {
      EXPECT_TRUE(Save(slot, List(slot))) << "on the repaired family";
    });
  });
}

// One link of a chain damaged as above, then one step that takes a
// citation out of the chain or puts one in: the Delete of its first,
// middle or last citation, or a new citation added to the slot. The step
// goes on exactly where the whole-file judge places the chain as
// JudgePlaces asks, a deleted mark trusted (for a Delete, the chain that
// holds the citation). A
// Delete leaves that chain linked as placed without the citation, an add
// leaves the new citation placed after it. Elsewhere it is refused with the damage box and the file is as
// it was. Either way the step and Repair leave the citations Repair and
// the step leave.
TEST_F(CitationReadTest, ADeleteOrAnAddDecidesAsTheJudgeAndLosesNothing) {
  constexpr std::size_t kAdd = 3;  // a step past the members' places
  struct Row {
    Damage damage;
    std::size_t step;  // the member deleted, or kAdd
  };
  std::vector<Row> rows;
  for (const Damage& damage : DamageRows())
    for (std::size_t step = 0; step <= kAdd; ++step) rows.push_back({damage, step});
  OnTheCleanFamily(rows, [&](const Row& row) {
    const Slot& slot = *row.damage.slot;
    const bool add = row.step == kAdd;
    const std::int32_t deleted = add ? 0 : slot.members[row.step];
    SCOPED_TRACE(row.damage.Name() + (add ? ", add" : ", delete " + std::to_string(deleted)));
    const std::string damaged = Damaged(row.damage);
    Field head{slot.kind, slot.record, slot.head, "head"};
    std::optional<std::vector<std::int32_t>> placed =
        add ? PlacedEvery(slot) : PlacedHolding(deleted, head);
    // A link of the chain that names the number an add takes refuses the
    // add, as it refuses every new record over such a number.
    if (add && !(row.damage.field.kind == RecordKind::Citation && row.damage.field.at == kOwner) &&
        row.damage.value == Engine().Records().Highest(RecordKind::Citation) + 1)
      placed.reset();
    // The citation added or deleted; 0 where the step was refused.
    const auto step = [&]() -> std::int32_t {
      if (add) return std::max(AddCitation(slot.record, slot.letter), 0);
      return DbDeleteRecord(deleted, db::kCitation) == 1 ? deleted : 0;
    };
    const std::int32_t took = step();
    EXPECT_EQ(took != 0, placed.has_value()) << "the step " << (took ? "went on" : "was refused");
    if (took != 0 && placed && add) {
      placed->push_back(took);
      EXPECT_EQ(Placed(slot), *placed);
    } else if (took != 0 && placed) {
      std::erase(*placed, deleted);
      ExpectLinked(head, *placed);
    }
    ExpectStepAndRepairAgree(damaged, took != 0,
                             [&] { EXPECT_EQ(step(), took) << "on the repaired family"; });
  });
}

}  // namespace

// A chain's head field moved onto a later citation of its own chain, or
// onto the middle of another chain of the same number: the first
// citation's back link 0 and owner number, and the next and back links of
// the chain, say the head alone is damaged. Repair gives every citation
// back to its owner in order, and a second Check is clean.
TEST_F(CitationReadTest, ARepairSetsAHeadMovedIntoAChainBackToItsFirstCitation) {
  // A chain of three for number 1, beside user event 1's.
  std::vector<std::int32_t> numberOne;
  for (int i = 0; i < 3; ++i)
    numberOne.push_back(Engine().Owners().NewCitation(false, 1, 1, db::kOwnerIndividual));
  const std::vector<std::string> intact = Citations();
  struct Row {
    const Slot* slot;
    std::int32_t value;
    const char* onto;
  };
  std::vector<Row> rows;
  for (const Slot& slot : slots_) {
    rows.push_back({&slot, slot.members[1], "its middle"});
    rows.push_back({&slot, slot.members[2], "its last"});
    // The middle of another chain of the same number.
    const Slot* other = &slots_[(&slot - slots_.data() + 1) % 3];
    rows.push_back({&slot, slot.record == 1 ? numberOne[1] : other->members[1],
                    "another chain's middle"});
  }
  OnTheCleanFamily(rows, [&](const Row& row) {
    SCOPED_TRACE(std::string(row.slot->name) + " head onto " + row.onto + " (" +
                 std::to_string(row.value) + ")");
    Set(row.slot->kind, row.slot->record, row.slot->head, row.value);
    ExpectRepairConverges();
    EXPECT_EQ(Check(0), 0u) << ReadAll(report);
    EXPECT_EQ(Citations(), intact) << ReadAll(report);
  });
}

// Two heads of one number moved onto the middle of a third chain of it:
// each lost chain could be either's, and the Repair tells its choice.
TEST_F(CitationReadTest, TwoHeadsMovedOntoOneChainAreGivenTheirFirstsAsAChoice) {
  const Slot& individual = slots_[0];
  const Slot& marriage = slots_[1];
  const Slot& sealing = slots_[2];
  Set(individual.kind, individual.record, individual.head, marriage.members[1]);
  Set(sealing.kind, sealing.record, sealing.head, marriage.members[1]);
  Check(1);
  const std::string repaired = ReadAll(report);
  EXPECT_NE(repaired.find("This was a choice"), std::string::npos) << repaired;
  EXPECT_EQ(Check(0), 0u) << ReadAll(report);
  // Both lost chains are held again, each by one of the two heads.
  std::vector<std::int32_t> firsts{I32(individual.kind, individual.record, individual.head),
                                   I32(sealing.kind, sealing.record, sealing.head)};
  std::sort(firsts.begin(), firsts.end());
  std::vector<std::int32_t> lost{individual.members[0], sealing.members[0]};
  std::sort(lost.begin(), lost.end());
  EXPECT_EQ(firsts, lost);
}
