// One link of a spouse chain damaged (an individual's first marriage, a
// marriage's next links, spouse numbers or first child) set to every value
// class, then a delete that takes a marriage out of the chains: the delete
// refuses with the damage box exactly where the spouse judge Check/Repair
// asks cannot place every marriage of the people it touches, and where it
// goes on, delete and Repair give what Repair and delete give. Once the
// number index is read, such a delete reads no kind whole. The same of a
// child's steps and the family-link judge, over the links of the children
// and parent families rings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "CheckRuns.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "DbWholeChange.h"
#include "EveryChainFixture.h"
#include "FamilyLinkJudge.h"
#include "FileLayout.h"
#include "MarriageRecord.h"
#include "NumberIndex.h"
#include "SpouseChainJudge.h"
#include "TestHelpers.h"

namespace {

using orv::RecordKind;

struct Link {
  RecordKind kind;
  std::int32_t record;
  int at;
};

// A step: the delete of a marriage or of an individual.
struct Step {
  RecordKind kind;
  std::int32_t record;
};

std::string Name(const Link& link) {
  return std::string(link.kind == RecordKind::Marriage     ? "marriage "
                     : link.kind == RecordKind::FamilyLink ? "family link "
                                                           : "individual ") +
         std::to_string(link.record) + " +" + std::to_string(link.at);
}

std::string Name(const Step& step) {
  return std::string("delete ") +
         (step.kind == RecordKind::Marriage ? "marriage " : "individual ") +
         std::to_string(step.record);
}

// The family of every chain, and individual 1 married twice more: to Åsa
// (individual 9, marriage 4) and alone (marriage 5), so that his chain runs
// 1, 4, 5; a deleted individual (10) and a deleted marriage (6).
class FamilyStepsTest : public EveryChainFixture {
 protected:
  void SetUp() override {
    EveryChainFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(AddPerson(0), 9);
    for (const auto& [husband, wife, number] :
         {std::tuple{1, 9, 4}, std::tuple{1, 0, 5}, std::tuple{3, 0, 6}}) {
      CMarriageRecord marriage;
      marriage.husband = husband;
      marriage.wife = wife;
      ASSERT_EQ(DbAddRecord(db::kMarriage, 0, &marriage), number);
    }
    ASSERT_EQ(DbDeleteRecord(6, db::kMarriage), 1);
    ASSERT_EQ(AddPerson(0), 10);
    ASSERT_EQ(DbDeleteRecord(10, db::kIndividual), 1);
    ASSERT_EQ(SpouseChainJudge(Engine().Records()).Chain(1), (std::vector<std::int32_t>{1, 4, 5}));
    ASSERT_EQ(Check(0), 0u) << ReadAll(report);
  }

  // Every individual's marriages and parent families, every marriage's
  // spouses and children, as the judges read them: what a delete and a
  // Repair leave of the families.
  std::vector<std::string> Families() {
    auto& records = Engine().Records();
    const SpouseChainJudge spouses(records);
    const FamilyLinkJudge links(records);
    std::vector<std::string> lines;
    const auto list = [](const std::vector<std::int32_t>& numbers) {
      std::string text;
      for (const std::int32_t n : numbers) text += " " + std::to_string(n);
      return text;
    };
    for (std::int32_t p = 1; p <= records.Highest(RecordKind::Individual); ++p)
      lines.push_back("individual " + std::to_string(p) +
                      (records.IsLive(RecordKind::Individual, p) != 1
                           ? " deleted"
                           : ": marriages" + list(spouses.Chain(p)) + "; parents" +
                                 list(links.Ring(FamilyLinkJudge::kParents, p))));
    for (std::int32_t m = 1; m <= records.Highest(RecordKind::Marriage); ++m) {
      const SpouseChainJudge::Marriage& at = spouses.MarriageAt(m);
      lines.push_back("marriage " + std::to_string(m) +
                      (at.live != 1
                           ? " deleted"
                           : ": " + std::to_string(at.husband) + " + " + std::to_string(at.wife) +
                                 "; children" + list(links.Ring(FamilyLinkJudge::kChildren, m))));
    }
    return lines;
  }

  // Whether the ring of the side of owner (a marriage's children, an
  // individual's parent families), as the whole-file judge reads it, holds
  // the links that name owner (but those another ring alone holds) and
  // nothing else: from its head through links
  // of owner held by owner's ring alone, back to the head or to 0; each
  // naming at its other end none or a record the file has given that is
  // not deleted (the ring walk of a change takes any other for damage).
  bool RingPlaced(const FamilyLinkJudge& links, FamilyLinkJudge::Side side, std::int32_t owner,
                  std::int32_t highestLink) {
    const bool children = side == FamilyLinkJudge::kChildren;
    const auto ownerOf = [&](std::int32_t l) {
      return children ? links.At(l).marriage : links.At(l).child;
    };
    const auto endHeld = [&](std::int32_t l) {
      const RecordKind kind = children ? RecordKind::Individual : RecordKind::Marriage;
      const std::int32_t end = children ? links.At(l).child : links.At(l).marriage;
      return end == 0 || (end > 0 && end <= Engine().Records().Highest(kind) &&
                          Engine().Records().IsLive(kind, end) != -1);
    };
    const std::int32_t head = links.Head(side, owner);
    const std::vector<std::int32_t> ring = links.Ring(side, owner);
    if (head > 0 && ring.empty()) return false;
    for (const std::int32_t l : ring)
      if (ownerOf(l) != owner || links.Holder(side, l) != owner || !endHeld(l)) return false;
    if (!ring.empty()) {
      const FamilyLinkJudge::Link& last = links.At(ring.back());
      const std::int32_t next =
          side == FamilyLinkJudge::kChildren ? last.nextInMarriage : last.nextInChild;
      if (next != head && next != 0) return false;
    }
    for (std::int32_t l = 1; l <= highestLink; ++l)
      if (links.At(l).live == 1 && ownerOf(l) == owner &&
          std::find(ring.begin(), ring.end(), l) == ring.end() && links.Holder(side, l) <= 0)
        return false;
    return true;
  }

  // Whether the whole-file judges place what the step changes. A marriage's
  // delete: its spouses' chains hold every marriage of theirs, and its
  // children ring is whole. An individual's delete: his chain and the chain
  // of each spouse of the marriages that name him hold every marriage of
  // theirs, each names none but live people, and each that he leaves
  // without spouse or child has a whole children ring.
  bool JudgesPlace(const Step& step) {
    auto& records = Engine().Records();
    const SpouseChainJudge spouses(records);
    const FamilyLinkJudge links(records);
    const std::int32_t highestLink = records.Highest(RecordKind::FamilyLink);
    const SpouseChainJudge::Marriage& deleted = spouses.MarriageAt(step.record);
    if (step.kind == RecordKind::Marriage)
      return spouses.PlacesEveryMarriage(deleted.husband, true) &&
             spouses.PlacesEveryMarriage(deleted.wife, true) &&
             RingPlaced(links, FamilyLinkJudge::kChildren, step.record, highestLink);
    const std::int32_t p = step.record;
    if (!spouses.PlacesEveryMarriage(p, true)) return false;
    for (std::int32_t m = 1; m <= records.Highest(RecordKind::Marriage); ++m) {
      if (!spouses.NamesSpouse(m, p)) continue;
      const SpouseChainJudge::Marriage& at = spouses.MarriageAt(m);
      const std::int32_t other = at.husband == p ? at.wife : at.husband;
      if (other != 0 &&
          (spouses.PersonAt(other).live != 1 || !spouses.PlacesEveryMarriage(other, true)))
        return false;
      bool named = false;
      for (std::int32_t l = 1; l <= highestLink; ++l)
        named = named || (links.At(l).live == 1 && links.At(l).marriage == m);
      if (other == 0 && (at.firstChildLink <= 0 || !named) &&
          !RingPlaced(links, FamilyLinkJudge::kChildren, m, highestLink))
        return false;
    }
    return true;
  }

  // Sets the link to value on the open family, then: the step (run, true
  // where it went on) refuses with the damage box exactly where the
  // whole-file judges cannot place what it changes (placed, asked on the
  // damaged family), and where it goes on, step and Repair leave the
  // families Repair and step leave. The family is open at the end.
  void ExpectDecidedAsJudged(const Link& link, std::int32_t value, const std::function<bool()>& run,
                             const std::function<bool()>& placed) {
    Set(link.kind, link.record, link.at, value);
    ASSERT_EQ(DbClose(), 1);
    const std::string damaged = ReadAll(family);
    // Repair, then the step on the repaired family.
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    Check(1);
    const std::vector<std::string> repairedAlone = Families();
    ASSERT_TRUE(run()) << "on the repaired family";
    const std::vector<std::string> repairedThenStep = Families();
    ASSERT_EQ(DbClose(), 1);
    // The step on the damaged family, then Repair.
    WriteAll(family, damaged);
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    const bool goesOn = placed();
    boxes.Clear();
    const bool went = run();
    EXPECT_EQ(went, goesOn) << "the step " << (went ? "went on" : "refused");
    if (!went) {
      EXPECT_TRUE(Refused()) << "refused without the damage box";
    }
    ExpectRepairConverges();
    EXPECT_EQ(Families(), went ? repairedThenStep : repairedAlone) << ReadAll(report);
  }

  // As the program's screens delete: a marriage unlinked and deleted as
  // one change.
  int Run(const Step& step) {
    if (step.kind == RecordKind::Individual) return DbDeleteRecord(step.record, db::kIndividual);
    DbWholeChange change;
    const bool deleted = DbUnlinkRIN(step.record, db::kMarriage) != 0 &&
                         DbDeleteRecord(step.record, db::kMarriage) == 1;
    return change.End() && deleted ? 1 : 0;
  }

};

TEST_F(FamilyStepsTest, TheDeleteDecidesAsTheSpouseJudgeAndLosesNothing) {
  struct Row {
    Link link;
    std::int32_t value;
    Step step;
  };
  const std::int32_t pastMarriages = Engine().Records().Highest(RecordKind::Marriage) + 1;
  const std::int32_t pastPeople = Engine().Records().Highest(RecordKind::Individual) + 1;
  // Marriage links: none, below zero, every live marriage, the deleted one
  // and past the last. Spouse numbers: none, below zero, the spouses of the
  // chains, another individual, the deleted one and past the last.
  const std::vector<std::int32_t> marriageValues{0, -2, 1, 2, 3, 4, 5, 6, pastMarriages};
  const std::vector<std::int32_t> spouseValues{0, -2, 1, 2, 9, 3, 10, pastPeople};
  const std::vector<std::pair<Link, const std::vector<std::int32_t>*>> links{
      {{RecordKind::Individual, 1, 218}, &marriageValues},
      {{RecordKind::Individual, 2, 218}, &marriageValues},
      {{RecordKind::Individual, 9, 218}, &marriageValues},
      {{RecordKind::Marriage, 1, 77}, &marriageValues},
      {{RecordKind::Marriage, 1, 81}, &marriageValues},
      {{RecordKind::Marriage, 4, 77}, &marriageValues},
      {{RecordKind::Marriage, 4, 81}, &marriageValues},
      {{RecordKind::Marriage, 5, 77}, &marriageValues},
      {{RecordKind::Marriage, 4, 5}, &spouseValues},
      {{RecordKind::Marriage, 4, 9}, &spouseValues},
      {{RecordKind::Marriage, 5, 5}, &spouseValues},
      {{RecordKind::Marriage, 5, 13}, &marriageValues},
  };
  const std::vector<Step> steps{{RecordKind::Marriage, 4},
                                {RecordKind::Marriage, 5},
                                {RecordKind::Individual, 1},
                                {RecordKind::Individual, 9}};
  // Where the step frees a spouse side of a marriage that the chain of
  // someone it no longer names still runs into (that spouse's number set to
  // 0, or another's next link onto it), nothing the step reads names that
  // chain: the file keeps no list of the links into a marriage. The Repair
  // then tells its choice. Left out.
  const std::vector<std::tuple<int, int, std::int32_t, std::int32_t>> unseen{
      {4, 9, 0, 1}, {4, 5, 0, 9}, {1, 81, 4, 9}};
  const auto seen = [&](const Link& link, std::int32_t v, const Step& step) {
    return link.kind != RecordKind::Marriage ||
           std::find(unseen.begin(), unseen.end(),
                     std::tuple{static_cast<int>(link.record), link.at, v, step.record}) ==
               unseen.end();
  };
  std::vector<Row> rows;
  for (const auto& [link, values] : links)
    for (const std::int32_t v : *values)
      if (I32(link.kind, link.record, link.at) != v)
        for (const Step& step : steps)
          if (seen(link, v, step)) rows.push_back({link, v, step});
  OnTheCleanFamily(rows, [&](const Row& row) {
    SCOPED_TRACE(Name(row.link) + " = " + std::to_string(row.value) + ", " + Name(row.step));
    ExpectDecidedAsJudged(
        row.link, row.value, [&] { return Run(row.step) == 1; },
        [&] { return JudgesPlace(row.step); });
  });
}

// A child's step: the delete of his family link (as the parents list
// deletes it), his unlink from a marriage, or Move Child.
struct ChildStep {
  enum What { kDelete, kUnlink, kMove } what;
  std::int32_t child, marriage, to;  // kDelete: to is the link
};

std::string Name(const ChildStep& step) {
  const std::string child = std::to_string(step.child), marriage = std::to_string(step.marriage);
  switch (step.what) {
    case ChildStep::kDelete:
      return "delete family link " + std::to_string(step.to);
    case ChildStep::kUnlink:
      return "unlink " + child + " from marriage " + marriage;
    case ChildStep::kMove:
      return "move " + child + " from marriage " + marriage + " to " + std::to_string(step.to);
  }
  return {};
}

// FamilyStepsTest's family, and individual 6 a child of marriage 3 too
// (family link 5), so that a parent families ring holds two links; a
// deleted family link (6).
class ChildStepsTest : public FamilyStepsTest {
 protected:
  void SetUp() override {
    FamilyStepsTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(DbSetRelation(6, 0, db::kRelParents, 3), 5);
    ASSERT_EQ(DbSetRelation(9, 0, db::kRelParents, 4), 6);
    ASSERT_EQ(DbDeleteRecord(6, db::kFamilyLink), 1);
    ASSERT_EQ(FamilyLinkJudge(Engine().Records()).Ring(FamilyLinkJudge::kParents, 6),
              (std::vector<std::int32_t>{2, 5}));
    ASSERT_EQ(Check(0), 0u) << ReadAll(report);
  }

  int Run(const ChildStep& step) {
    switch (step.what) {
      case ChildStep::kDelete:
        return DbDeleteRecord(step.to, db::kFamilyLink);
      case ChildStep::kUnlink: {
        // The screens take any answer but one below 0 for done.
        const int answer = DbUnSetRelation(step.marriage, step.child, db::kRelChildren);
        EXPECT_TRUE(answer == 1 || answer < 0) << "the unlink answered " << answer;
        return answer;
      }
      case ChildStep::kMove:
        return DbMoveChildLink(step.child, step.marriage, step.to);
    }
    return 0;
  }

  // Whether the whole-file judge places the rings the step writes: a
  // link's delete, both its rings (each owner it names that is live has its
  // ring placed and holds it; where the owner is none or not live, no ring
  // holds it); an unlink, the marriage's children and the child's parent
  // families; Move Child, those, the new marriage's children and both rings
  // of each of his parent links (it finds his links by their marriages).
  bool JudgesPlace(const ChildStep& step) {
    auto& records = Engine().Records();
    const FamilyLinkJudge links(records);
    const std::int32_t highestLink = records.Highest(RecordKind::FamilyLink);
    const auto placed = [&](FamilyLinkJudge::Side side, std::int32_t owner) {
      return RingPlaced(links, side, owner, highestLink);
    };
    const auto linkPlaced = [&](std::int32_t l) {
      const FamilyLinkJudge::Link& at = links.At(l);
      const auto live = [&](RecordKind kind, std::int32_t r) {
        return r > 0 && r <= records.Highest(kind) && records.IsLive(kind, r) == 1;
      };
      const auto side = [&](FamilyLinkJudge::Side s, RecordKind kind, std::int32_t owner) {
        return live(kind, owner) ? placed(s, owner) && links.Holder(s, l) == owner
                                 : links.Holder(s, l) == 0;
      };
      return side(FamilyLinkJudge::kChildren, RecordKind::Marriage, at.marriage) &&
             side(FamilyLinkJudge::kParents, RecordKind::Individual, at.child);
    };
    if (step.what == ChildStep::kDelete) return linkPlaced(step.to);
    bool his = true;
    if (step.what == ChildStep::kMove)
      for (const std::int32_t l : links.Ring(FamilyLinkJudge::kParents, step.child))
        his = his && linkPlaced(l);
    return his && placed(FamilyLinkJudge::kChildren, step.marriage) &&
           placed(FamilyLinkJudge::kParents, step.child) &&
           (step.what != ChildStep::kMove || placed(FamilyLinkJudge::kChildren, step.to));
  }
};

TEST_F(ChildStepsTest, AChildsStepDecidesAsTheFamilyLinkJudgeAndLosesNothing) {
  struct Row {
    Link link;
    std::int32_t value;
    ChildStep step;
  };
  auto& records = Engine().Records();
  const std::int32_t pastLinks = records.Highest(RecordKind::FamilyLink) + 1;
  const std::int32_t pastMarriages = records.Highest(RecordKind::Marriage) + 1;
  const std::int32_t pastPeople = records.Highest(RecordKind::Individual) + 1;
  // Ring links: none, below zero, every live link, the deleted one and past
  // the last. A link's marriage: none, below zero, every marriage, the
  // deleted one, past the last. Its child: the same of individuals.
  std::vector<std::int32_t> linkValues{0, -2}, marriageValues{0, -2}, childValues{0, -2};
  for (std::int32_t l = 1; l <= pastLinks; ++l) linkValues.push_back(l);
  for (std::int32_t m = 1; m <= pastMarriages; ++m) marriageValues.push_back(m);
  for (std::int32_t p = 1; p <= pastPeople; ++p) childValues.push_back(p);
  std::vector<std::pair<Link, const std::vector<std::int32_t>*>> fields;
  for (const std::int32_t m : {1, 2, 3})
    fields.push_back(
        {{RecordKind::Marriage, m, FamilyLinkJudge::kMarriageFirstChildLink}, &linkValues});
  for (const std::int32_t p : {5, 6, 7})
    fields.push_back(
        {{RecordKind::Individual, p, FamilyLinkJudge::kPersonFirstParentLink}, &linkValues});
  for (std::int32_t l = 1; l < pastLinks - 1; ++l)
    for (const auto& [at, values] : {std::pair{FamilyLinkJudge::kLinkNextInMarriage, &linkValues},
                                     std::pair{FamilyLinkJudge::kLinkNextInChild, &linkValues},
                                     std::pair{FamilyLinkJudge::kLinkMarriage, &marriageValues},
                                     std::pair{FamilyLinkJudge::kLinkChild, &childValues}})
      fields.push_back({{RecordKind::FamilyLink, l, at}, values});
  const std::vector<ChildStep> steps{
      {ChildStep::kDelete, 6, 1, 2}, {ChildStep::kUnlink, 5, 1, 0}, {ChildStep::kMove, 6, 1, 2}};
  std::vector<Row> rows;
  for (const auto& [link, values] : fields)
    for (const std::int32_t v : *values)
      if (I32(link.kind, link.record, link.at) != v)
        for (const ChildStep& step : steps) rows.push_back({link, v, step});
  OnTheCleanFamily(rows, [&](const Row& row) {
    SCOPED_TRACE(Name(row.link) + " = " + std::to_string(row.value) + ", " + Name(row.step));
    ExpectDecidedAsJudged(
        row.link, row.value, [&] { return Run(row.step) == 1; },
        [&] { return JudgesPlace(row.step); });
  });
}

}  // namespace
