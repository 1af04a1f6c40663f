// One link of a spouse chain damaged (an individual's first marriage, a
// marriage's next links, spouse numbers or first child) set to every value
// class, then a delete that takes a marriage out of the chains: the delete
// refuses with the damage box exactly where the spouse judge Check/Repair
// asks cannot place every marriage of the people it touches, and where it
// goes on, delete and Repair give what Repair and delete give. Once the
// number index is read, such a delete reads no kind whole. The same of a
// child's steps and of the deletes of marriages with children and of
// children, and the family-link judge, over the links of the children and
// parent families rings, and of the steps that add to those rings or order
// them.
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

  bool RingPlaced(const FamilyLinkJudge& links, FamilyLinkJudge::Side side, std::int32_t owner) {
    return RingPlaced(links, side, owner, Engine().Records().Highest(RecordKind::FamilyLink));
  }

  // Whether both rings of link l are placed: each owner it names that is
  // live has its ring placed and holds it; where the owner is none or not
  // live, no ring holds it.
  bool LinkPlaced(const FamilyLinkJudge& links, std::int32_t l) {
    auto& records = Engine().Records();
    const FamilyLinkJudge::Link& at = links.At(l);
    const auto live = [&](RecordKind kind, std::int32_t r) {
      return r > 0 && r <= records.Highest(kind) && records.IsLive(kind, r) == 1;
    };
    const auto side = [&](FamilyLinkJudge::Side s, RecordKind kind, std::int32_t owner) {
      return live(kind, owner)
                 ? RingPlaced(links, s, owner, records.Highest(RecordKind::FamilyLink)) &&
                       links.Holder(s, l) == owner
                 : links.Holder(s, l) == 0;
    };
    return side(FamilyLinkJudge::kChildren, RecordKind::Marriage, at.marriage) &&
           side(FamilyLinkJudge::kParents, RecordKind::Individual, at.child);
  }

  // Adds to people anyone whose first-marriage field or next link names
  // marriage m (a chain that runs into it).
  void ChainsInto(const SpouseChainJudge& spouses, std::int32_t m,
                  std::vector<std::int32_t>& people) {
    auto& records = Engine().Records();
    for (std::int32_t q = 1; q <= records.Highest(RecordKind::Individual); ++q)
      if (spouses.PersonAt(q).live == 1 && spouses.PersonAt(q).firstMarriage == m)
        people.push_back(q);
    for (std::int32_t x = 1; x <= records.Highest(RecordKind::Marriage); ++x) {
      const SpouseChainJudge::Marriage& before = spouses.MarriageAt(x);
      if (before.live != 1) continue;
      if (before.husbandNext == m) people.push_back(before.husband);
      if (before.wifeNext == m) people.push_back(before.wife);
    }
  }

  // Whether the whole-file judges place what the step changes. It clears
  // the spouse fields of marriages (a marriage's delete, its own; an
  // individual's, every live one that names him): every marriage of the
  // people whose chains read them is placed (his, their spouses', and
  // anyone's whose first-marriage field or next link names one of them),
  // for certain where off a chain. An individual's: each of his marriages
  // names none but live people, his parent families and both rings of each
  // of their links are placed, and each marriage he leaves without spouse
  // or child has a placed children ring. A marriage's: its children ring
  // and both rings of each of their links are placed.
  bool JudgesPlace(const Step& step) {
    auto& records = Engine().Records();
    const SpouseChainJudge spouses(records);
    const FamilyLinkJudge links(records);
    const std::int32_t highestLink = records.Highest(RecordKind::FamilyLink);
    const bool individual = step.kind == RecordKind::Individual;
    std::vector<std::int32_t> people, marriages;
    if (individual) people.push_back(step.record);
    for (std::int32_t m = 1; m <= records.Highest(RecordKind::Marriage); ++m)
      if (individual ? spouses.NamesSpouse(m, step.record) : m == step.record)
        marriages.push_back(m);
    for (const std::int32_t m : marriages) {
      const SpouseChainJudge::Marriage& at = spouses.MarriageAt(m);
      people.insert(people.end(), {at.husband, at.wife});
      ChainsInto(spouses, m, people);
    }
    for (const std::int32_t q : people)
      if (q > 0 && !spouses.PlacesEveryMarriage(q, false)) return false;
    if (!individual)
      return RingPlaced(links, FamilyLinkJudge::kChildren, step.record, highestLink) &&
             std::ranges::all_of(links.Ring(FamilyLinkJudge::kChildren, step.record),
                                 [&](std::int32_t l) { return LinkPlaced(links, l); });
    const std::int32_t p = step.record;
    if (!RingPlaced(links, FamilyLinkJudge::kParents, p, highestLink) ||
        !std::ranges::all_of(links.Ring(FamilyLinkJudge::kParents, p),
                             [&](std::int32_t l) { return LinkPlaced(links, l); }))
      return false;
    for (const std::int32_t m : marriages) {
      const SpouseChainJudge::Marriage& at = spouses.MarriageAt(m);
      const std::int32_t other = at.husband == p ? at.wife : at.husband;
      if (other != 0 && spouses.PersonAt(other).live != 1) return false;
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

  using Fields = std::vector<std::pair<Link, std::vector<std::int32_t>>>;
  // The links of the spouse chains of individuals 1, 2 and 9: marriage
  // links set to none, below zero, every live marriage, the deleted one and
  // past the last; spouse numbers to none, below zero, the spouses of the
  // chains, another individual, the deleted one and past the last.
  Fields SpouseFields() {
    const std::int32_t pastMarriages = Engine().Records().Highest(RecordKind::Marriage) + 1;
    const std::int32_t pastPeople = Engine().Records().Highest(RecordKind::Individual) + 1;
    const std::vector<std::int32_t> marriageValues{0, -2, 1, 2, 3, 4, 5, 6, pastMarriages};
    const std::vector<std::int32_t> spouseValues{0, -2, 1, 2, 9, 3, 10, pastPeople};
    return {
        {{RecordKind::Individual, 1, 218}, marriageValues},
        {{RecordKind::Individual, 2, 218}, marriageValues},
        {{RecordKind::Individual, 9, 218}, marriageValues},
        {{RecordKind::Marriage, 1, 77}, marriageValues},
        {{RecordKind::Marriage, 1, 81}, marriageValues},
        {{RecordKind::Marriage, 4, 77}, marriageValues},
        {{RecordKind::Marriage, 4, 81}, marriageValues},
        {{RecordKind::Marriage, 5, 77}, marriageValues},
        {{RecordKind::Marriage, 4, 5}, spouseValues},
        {{RecordKind::Marriage, 4, 9}, spouseValues},
        {{RecordKind::Marriage, 5, 5}, spouseValues},
        {{RecordKind::Marriage, 5, 13}, marriageValues},
    };
  }

  // Each field set to each of its values (but the one it holds), then each
  // step (run, true where it went on), decided as judged (judges).
  template <class StepOf, class RunStep, class Judges>
  void ExpectEveryRowDecidedAsJudged(const Fields& fields, const std::vector<StepOf>& steps,
                                     const RunStep& run, const Judges& judges) {
    struct Row {
      Link link;
      std::int32_t value;
      StepOf step;
    };
    std::vector<Row> rows;
    for (const auto& [link, values] : fields)
      for (const std::int32_t v : values)
        if (I32(link.kind, link.record, link.at) != v)
          for (const StepOf& step : steps) rows.push_back({link, v, step});
    OnTheCleanFamily(rows, [&](const Row& row) {
      SCOPED_TRACE(Name(row.link) + " = " + std::to_string(row.value) + ", " + Name(row.step));
      ExpectDecidedAsJudged(
          row.link, row.value, [&] { return run(row.step); }, [&] { return judges(row.step); });
    });
  }
};

TEST_F(FamilyStepsTest, TheDeleteDecidesAsTheSpouseJudgeAndLosesNothing) {
  ExpectEveryRowDecidedAsJudged(
      SpouseFields(),
      std::vector<Step>{{RecordKind::Marriage, 4},
                        {RecordKind::Marriage, 5},
                        {RecordKind::Individual, 1},
                        {RecordKind::Individual, 9}},
      [&](const Step& step) { return Run(step) == 1; },
      [&](const Step& step) { return JudgesPlace(step); });
}

// A step that writes or reads spouse chains: a spouse's unlink from a
// marriage, a spouse set on a marriage (added, or replacing the one on that
// side), a new marriage of two (by the relation call or as a record added),
// the order of an individual's marriages, and a child added to a marriage
// or to a parent's first marriage.
struct SpouseStep {
  enum What { kUnlink, kSetSpouse, kNewMarriage, kAddMarriage, kOrder, kChild, kChildOf } what;
  std::int32_t individual, marriage, other;
  int relation;  // kRelHusband or kRelWife: the side of individual
};

std::string Name(const SpouseStep& step) {
  const std::string who = std::to_string(step.individual), m = std::to_string(step.marriage),
                    side = step.relation == db::kRelHusband ? " husband" : " wife";
  switch (step.what) {
    case SpouseStep::kUnlink:
      return "unlink" + side + " " + who + " from marriage " + m;
    case SpouseStep::kSetSpouse:
      return "set " + who + " as" + side + " of marriage " + m;
    case SpouseStep::kNewMarriage:
      return "new marriage of " + who + " and " + std::to_string(step.other);
    case SpouseStep::kAddMarriage:
      return "add marriage of " + who + " and " + std::to_string(step.other);
    case SpouseStep::kOrder:
      return "reverse the marriages of " + who;
    case SpouseStep::kChild:
      return "add child " + who + " to marriage " + m;
    case SpouseStep::kChildOf:
      return "add child " + who + " to the first marriage of " + std::to_string(step.other);
  }
  return {};
}

// The spouse steps on FamilyStepsTest's family.
class SpouseStepsTest : public FamilyStepsTest {
 protected:
  // The marriages of p as the whole-file judge places them.
  std::vector<std::int32_t> Placed(std::int32_t p) {
    return SpouseChainJudge(Engine().Records()).PlacedChain(p);
  }

  // True where the step went on.
  bool Run(const SpouseStep& step) {
    switch (step.what) {
      case SpouseStep::kUnlink: {
        // The screens take any answer but one below 0 for done.
        const int answer = DbUnSetRelation(step.marriage, step.individual, step.relation);
        EXPECT_TRUE(answer == 1 || answer < 0) << "the unlink answered " << answer;
        return answer == 1;
      }
      case SpouseStep::kSetSpouse:
        return DbSetRelation(step.individual, 0, step.relation, step.marriage) == step.marriage;
      case SpouseStep::kNewMarriage:
        return DbSetRelation(step.individual, step.other, step.relation, 0) > 0;
      case SpouseStep::kAddMarriage: {
        CMarriageRecord marriage;
        marriage.husband = step.individual;
        marriage.wife = step.other;
        return DbAddRecord(db::kMarriage, 0, &marriage) > 0;
      }
      case SpouseStep::kOrder: {
        std::vector<std::int32_t> order = Placed(step.individual);
        std::reverse(order.begin(), order.end());
        return DbSetOrder(step.individual, order, db::kRelMarriages,
                          static_cast<int>(order.size())) == 1;
      }
      case SpouseStep::kChild:
        return DbSetRelation(step.individual, 0, db::kRelParents, step.marriage) > 0;
      case SpouseStep::kChildOf:
        return DbSetRelation(step.individual, step.other, step.relation, 0) > 0;
    }
    return false;
  }

  // Whether the whole-file judge places every marriage of each person whose
  // chain the step writes or reads: the individual (for a spouse set, the
  // marriage he is given placed wherever it stands off his chain), the
  // other of a new marriage, anyone whose first-marriage field or next link
  // names the marriage (a new one's: the number it takes), and for an
  // unlink or a spouse set the marriage's spouses. An unlink leaves the
  // marriage to none but live people. A child's parents: the spouses of the
  // marriage he is added to (a parent's first as the judge places it); his
  // new family link takes a number no marriage's first-child link names,
  // and the family-link judge places the rings it joins.
  bool JudgesPlace(const SpouseStep& step) {
    auto& records = Engine().Records();
    const SpouseChainJudge spouses(records);
    if (step.what == SpouseStep::kChild || step.what == SpouseStep::kChildOf) {
      const std::int32_t link = records.NextNumber(RecordKind::FamilyLink, true);
      for (std::int32_t x = 1; x <= records.Highest(RecordKind::Marriage); ++x)
        if (spouses.MarriageAt(x).live == 1 && spouses.MarriageAt(x).firstChildLink == link)
          return false;
      const std::vector<std::int32_t> his = spouses.PlacedChain(step.other);
      const std::int32_t family =
          step.what == SpouseStep::kChild ? step.marriage : his.empty() ? 0 : his.front();
      const SpouseChainJudge::Marriage& at = spouses.MarriageAt(family);
      // The rings the child's link joins: the family's children, his
      // parent families and both rings of each of their links.
      // A family chosen on a screen is shown where its spouses' chains read
      // it: they must read as placed.
      if (step.what == SpouseStep::kChild)
        for (const std::int32_t q : {at.husband, at.wife})
          if (q > 0 && records.IsLive(RecordKind::Individual, q) == 1 &&
              Engine().Families().SpouseChain(q) != spouses.PlacedChain(q))
            return false;
      const FamilyLinkJudge links(records);
      if ((family > 0 && !RingPlaced(links, FamilyLinkJudge::kChildren, family)) ||
          !RingPlaced(links, FamilyLinkJudge::kParents, step.individual) ||
          !std::ranges::all_of(links.Ring(FamilyLinkJudge::kParents, step.individual),
                               [&](std::int32_t l) { return LinkPlaced(links, l); }))
        return false;
      return std::ranges::all_of(
          std::vector<std::int32_t>{step.other, at.husband, at.wife},
          [&](std::int32_t q) { return q <= 0 || spouses.PlacesEveryMarriage(q, false); });
    }
    std::vector<std::int32_t> people{step.individual};
    const bool added = step.what == SpouseStep::kNewMarriage ||
                       step.what == SpouseStep::kAddMarriage;
    const std::int32_t m =
        added ? DbNextRecordNumber(db::kMarriage, step.what == SpouseStep::kNewMarriage)
              : step.marriage;
    if (m > 0) {
      const SpouseChainJudge::Marriage& at = spouses.MarriageAt(m);
      if (!added) people.insert(people.end(), {at.husband, at.wife});
      ChainsInto(spouses, m, people);
      if (step.what == SpouseStep::kUnlink)
        for (const std::int32_t q : {at.husband, at.wife})
          if (q != 0 && q != step.individual && spouses.PersonAt(q).live != 1) return false;
    }
    if (added) people.push_back(step.other);
    const std::int32_t appended = step.what == SpouseStep::kSetSpouse ? m : 0;
    for (const std::int32_t q : people)
      if (q > 0 &&
          !spouses.PlacesEveryMarriage(q, false, nullptr, q == step.individual ? appended : 0))
        return false;
    return true;
  }
  using FamilyStepsTest::JudgesPlace;
  using FamilyStepsTest::Run;
};

TEST_F(SpouseStepsTest, ASpouseStepDecidesAsTheSpouseJudgeAndLosesNothing) {
  ExpectEveryRowDecidedAsJudged(
      SpouseFields(),
      std::vector<SpouseStep>{{SpouseStep::kUnlink, 1, 4, 0, db::kRelHusband},
                              {SpouseStep::kUnlink, 9, 4, 0, db::kRelWife},
                              {SpouseStep::kSetSpouse, 9, 5, 0, db::kRelWife},
                              {SpouseStep::kSetSpouse, 2, 4, 0, db::kRelWife},
                              {SpouseStep::kNewMarriage, 1, 0, 9, db::kRelHusband},
                              {SpouseStep::kAddMarriage, 1, 0, 9, db::kRelHusband},
                              {SpouseStep::kOrder, 1, 0, 0, db::kRelMarriages},
                              {SpouseStep::kChild, 7, 4, 0, db::kRelParents},
                              {SpouseStep::kChildOf, 7, 0, 9, db::kRelMother}},
      [&](const SpouseStep& step) { return Run(step); },
      [&](const SpouseStep& step) { return JudgesPlace(step); });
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

// A child's step that adds to his rings or orders them: a child added to a
// family (as Add Child does), new parents for him (Add Parents), the link
// without parents that carries his sealing, the order of his parent
// families (record is the child) or of a marriage's children (record is
// the marriage), and a marriage's list of children saved without its first
// child and with individual 7 added.
struct RingStep {
  enum What { kAdd, kAddParents, kLinkWithoutParents, kOrderParents, kOrderChildren, kSaveChildren }
      what;
  std::int32_t record, marriage;
};

std::string Name(const RingStep& step) {
  const std::string record = std::to_string(step.record);
  switch (step.what) {
    case RingStep::kAdd:
      return "add " + record + " to marriage " + std::to_string(step.marriage);
    case RingStep::kAddParents:
      return "add parents to " + record;
    case RingStep::kLinkWithoutParents:
      return "the link without parents of " + record;
    case RingStep::kOrderParents:
      return "order the parents of " + record;
    case RingStep::kOrderChildren:
      return "order the children of marriage " + record;
    case RingStep::kSaveChildren:
      return "save the children of marriage " + record;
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
    const FamilyLinkJudge links(Engine().Records());
    const auto placed = [&](FamilyLinkJudge::Side side, std::int32_t owner) {
      return RingPlaced(links, side, owner);
    };
    if (step.what == ChildStep::kDelete) return LinkPlaced(links, step.to);
    bool his = true;
    if (step.what == ChildStep::kMove)
      for (const std::int32_t l : links.Ring(FamilyLinkJudge::kParents, step.child))
        his = his && LinkPlaced(links, l);
    return his && placed(FamilyLinkJudge::kChildren, step.marriage) &&
           placed(FamilyLinkJudge::kParents, step.child) &&
           (step.what != ChildStep::kMove || placed(FamilyLinkJudge::kChildren, step.to));
  }
  using FamilyStepsTest::JudgesPlace;
  using FamilyStepsTest::Run;

  // The lists an order or a saved list is given are read as the screens
  // show them: the ring as the whole-file judge reads it.
  std::vector<std::int32_t> ChildrenOf(std::int32_t marriage) {
    const FamilyLinkJudge links(Engine().Records());
    std::vector<std::int32_t> children;
    for (const std::int32_t l : links.Ring(FamilyLinkJudge::kChildren, marriage))
      children.push_back(links.At(l).child);
    return children;
  }

  int Run(const RingStep& step) {
    switch (step.what) {
      case RingStep::kAdd:
        return DbSetRelation(step.record, 0, db::kRelParents, step.marriage) > 0 ? 1 : 0;
      case RingStep::kAddParents:
        return DbSetRelation(step.record, 0, db::kRelParents, 0) > 0 ? 1 : 0;
      case RingStep::kLinkWithoutParents:
        return DbSetRelation(step.record, 0, db::kRelParents, -1) > 0 ? 1 : 0;
      case RingStep::kOrderParents: {
        std::vector<std::int32_t> order =
            FamilyLinkJudge(Engine().Records()).Ring(FamilyLinkJudge::kParents, step.record);
        std::reverse(order.begin(), order.end());
        return DbSetOrder(step.record, order, db::kRelParents, static_cast<int>(order.size()));
      }
      case RingStep::kOrderChildren: {
        std::vector<std::int32_t> order = ChildrenOf(step.record);
        std::reverse(order.begin(), order.end());
        return DbSetOrder(step.record, order, db::kRelChildren, static_cast<int>(order.size()));
      }
      case RingStep::kSaveChildren: {
        std::vector<std::int32_t> list = ChildrenOf(step.record);
        if (!list.empty()) list.erase(list.begin());
        list.push_back(7);
        return DbSetRinList(list, db::kRelChildren, step.record, db::kOwnerMarriage);
      }
    }
    return 0;
  }

  // Whether the whole-file judge places the rings the step writes: a child
  // added, the marriage's children, his parent families and both rings of
  // each of his links (his link to the family is found by their
  // marriages); new parents, his parent families and his links; the link
  // without parents and the order of parent families, his parent
  // families; the order of a marriage's children, its ring and both rings
  // of each of its links (its children are found by them); a saved list,
  // those and, as for a child added, each child listed. A new link or
  // marriage takes a number no live ring field names (one damaged onto
  // the deleted record the add would reuse holds it).
  bool JudgesPlace(const RingStep& step) {
    auto& records = Engine().Records();
    const FamilyLinkJudge links(records);
    const auto placed = [&](FamilyLinkJudge::Side side, std::int32_t owner) {
      return RingPlaced(links, side, owner);
    };
    const std::vector<std::int32_t> his = links.Ring(FamilyLinkJudge::kParents, step.record);
    const auto linksPlaced = [&](std::int32_t p) {
      return placed(FamilyLinkJudge::kParents, p) &&
             std::ranges::all_of(links.Ring(FamilyLinkJudge::kParents, p),
                                 [&](std::int32_t l) { return LinkPlaced(links, l); });
    };
    const auto hisPlaced = [&] { return linksPlaced(step.record); };
    const auto hisTo = [&](std::int32_t m) {
      return std::ranges::any_of(his, [&](std::int32_t l) { return links.At(l).marriage == m; });
    };
    const auto free = [&](RecordKind kind) {
      const std::int32_t n = records.NextNumber(kind, true);
      for (std::int32_t r = 1; r <= records.Highest(RecordKind::Individual); ++r)
        if (kind == RecordKind::FamilyLink && links.Head(FamilyLinkJudge::kParents, r) == n)
          return false;
      for (std::int32_t r = 1; r <= records.Highest(RecordKind::Marriage); ++r)
        if (kind == RecordKind::FamilyLink && links.Head(FamilyLinkJudge::kChildren, r) == n)
          return false;
      for (std::int32_t l = 1; l <= records.Highest(RecordKind::FamilyLink); ++l) {
        const FamilyLinkJudge::Link& at = links.At(l);
        if (at.live == 1 && (kind == RecordKind::FamilyLink
                                 ? at.nextInMarriage == n || at.nextInChild == n
                                 : at.marriage == n))
          return false;
      }
      return true;
    };
    switch (step.what) {
      case RingStep::kAdd:
        return placed(FamilyLinkJudge::kChildren, step.marriage) && hisPlaced() &&
               (hisTo(step.marriage) || hisTo(0) || free(RecordKind::FamilyLink));
      case RingStep::kAddParents:
        return hisPlaced() && free(RecordKind::Marriage) &&
               (hisTo(0) || free(RecordKind::FamilyLink));
      case RingStep::kLinkWithoutParents:
        return placed(FamilyLinkJudge::kParents, step.record) &&
               (!his.empty() || free(RecordKind::FamilyLink));
      case RingStep::kOrderParents:
        return placed(FamilyLinkJudge::kParents, step.record);
      case RingStep::kOrderChildren:
      case RingStep::kSaveChildren: {
        bool held = placed(FamilyLinkJudge::kChildren, step.record);
        for (const std::int32_t l : links.Ring(FamilyLinkJudge::kChildren, step.record))
          held = held && LinkPlaced(links, l);
        if (step.what == RingStep::kOrderChildren) return held;
        std::vector<std::int32_t> listed = ChildrenOf(step.record);
        if (!listed.empty()) listed.erase(listed.begin());
        listed.push_back(7);
        for (const std::int32_t c : listed)
          held = held && (c <= 0 || c > records.Highest(RecordKind::Individual) ||
                          records.IsLive(RecordKind::Individual, c) != 1 || linksPlaced(c));
        return held;
      }
    }
    return false;
  }

  // Every field of the rings with every value class: the first-child links
  // of marriages 1-3 and the first parent links of individuals 5-7 (none,
  // below zero, every live link, the deleted one and past the last), and
  // each live link's next links (the same), marriage (none, below zero,
  // every marriage, the deleted one, past the last) and child (the same of
  // individuals).
  Fields RingFields() {
    auto& records = Engine().Records();
    const std::int32_t pastLinks = records.Highest(RecordKind::FamilyLink) + 1;
    const std::int32_t pastMarriages = records.Highest(RecordKind::Marriage) + 1;
    const std::int32_t pastPeople = records.Highest(RecordKind::Individual) + 1;
    std::vector<std::int32_t> linkValues{0, -2}, marriageValues{0, -2}, childValues{0, -2};
    for (std::int32_t l = 1; l <= pastLinks; ++l) linkValues.push_back(l);
    for (std::int32_t m = 1; m <= pastMarriages; ++m) marriageValues.push_back(m);
    for (std::int32_t p = 1; p <= pastPeople; ++p) childValues.push_back(p);
    Fields fields;
    for (const std::int32_t m : {1, 2, 3})
      fields.push_back(
          {{RecordKind::Marriage, m, FamilyLinkJudge::kMarriageFirstChildLink}, linkValues});
    for (const std::int32_t p : {5, 6, 7})
      fields.push_back(
          {{RecordKind::Individual, p, FamilyLinkJudge::kPersonFirstParentLink}, linkValues});
    for (std::int32_t l = 1; l < pastLinks - 1; ++l)
      for (const auto& [at, values] :
           {std::pair{FamilyLinkJudge::kLinkNextInMarriage, &linkValues},
            std::pair{FamilyLinkJudge::kLinkNextInChild, &linkValues},
            std::pair{FamilyLinkJudge::kLinkMarriage, &marriageValues},
            std::pair{FamilyLinkJudge::kLinkChild, &childValues}})
        fields.push_back({{RecordKind::FamilyLink, l, at}, *values});
    return fields;
  }

  // Each field of RingFields set to each of its values, then each step.
  template <class StepOf>
  void ExpectEveryRingRowDecidedAsJudged(const std::vector<StepOf>& steps) {
    ExpectEveryRowDecidedAsJudged(
        RingFields(), steps, [&](const StepOf& step) { return Run(step) == 1; },
        [&](const StepOf& step) { return JudgesPlace(step); });
  }
};

TEST_F(ChildStepsTest, AChildsStepDecidesAsTheFamilyLinkJudgeAndLosesNothing) {
  ExpectEveryRingRowDecidedAsJudged(std::vector<ChildStep>{
      {ChildStep::kDelete, 6, 1, 2}, {ChildStep::kUnlink, 5, 1, 0}, {ChildStep::kMove, 6, 1, 2}});
}

// The deletes of a marriage with children (1: links 1 and 2; 3: link 5,
// whose child 6 has parents in marriage 1 too) and of a child (6, in both;
// 5, the husband of marriage 3) over the same fields.
TEST_F(ChildStepsTest, ADeleteDecidesAsTheFamilyLinkJudgeAndLosesNothing) {
  ExpectEveryRingRowDecidedAsJudged(
      std::vector<Step>{{RecordKind::Marriage, 1},
                        {RecordKind::Marriage, 3},
                        {RecordKind::Individual, 6},
                        {RecordKind::Individual, 5}});
}

// A child added over the same fields: one with parents to a family with
// children (7 to 1), one without parents to a family with a child (1 to 3)
// and to one without (3 to 5).
TEST_F(ChildStepsTest, AChildAddedToAFamilyDecidesAsTheFamilyLinkJudgeAndLosesNothing) {
  ExpectEveryRingRowDecidedAsJudged(std::vector<RingStep>{
      {RingStep::kAdd, 7, 1}, {RingStep::kAdd, 1, 3}, {RingStep::kAdd, 3, 5}});
}

// New parents for a child with two parent families (6) and for one without
// (4), and the link without parents of one with parents (7) and of one
// without (2), over the same fields.
TEST_F(ChildStepsTest, NewParentsOrALinkWithoutParentsDecideAsTheFamilyLinkJudgeAndLoseNothing) {
  ExpectEveryRingRowDecidedAsJudged(std::vector<RingStep>{{RingStep::kAddParents, 6, 0},
                                                          {RingStep::kAddParents, 4, 0},
                                                          {RingStep::kLinkWithoutParents, 7, 0},
                                                          {RingStep::kLinkWithoutParents, 2, 0}});
}

// The order of 6's parent families, of the children of marriages 1 and 2,
// and marriage 1's children saved over the same fields.
TEST_F(ChildStepsTest, AnOrderOrAListOfChildrenDecidesAsTheFamilyLinkJudgeAndLosesNothing) {
  ExpectEveryRingRowDecidedAsJudged(std::vector<RingStep>{{RingStep::kOrderParents, 6, 0},
                                                          {RingStep::kOrderChildren, 1, 0},
                                                          {RingStep::kOrderChildren, 2, 0},
                                                          {RingStep::kSaveChildren, 1, 0}});
}

}  // namespace
