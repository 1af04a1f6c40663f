// Check/Repair of links that only one side knows, as a change stopped
// between its writes leaves them: a report-only check names each, one
// repair gives the missing side the link (nobody leaves a family the other
// side still shows), and a second check finds nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "CheckRuns.h"
#include "DatabaseChecker.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "FamilyWorkout.h"
#include "KilledCalls.h"
#include "OpenFamilyFixture.h"
#include "UserEventRecord.h"
#include "TestHelpers.h"

using orv::RecordKind;

namespace {

// Fields of the stored records.
constexpr int kPersonFirstMarriage = 218, kPersonFirstParentLink = 222;
constexpr int kMarriageHusband = 5, kMarriageWife = 9, kMarriageHusbandNext = 77,
              kMarriageWifeNext = 81;
constexpr int kMarriageFirstChildLink = 13;
constexpr int kLinkMarriage = 1, kLinkNextInMarriage = 5, kLinkNextInChild = 9, kLinkChild = 13;

struct OneSided {
  const char* name;
  // Makes the fault in the open family (sample family plus marriage 4 of 1
  // and 8, second in 1's chain); the line a check writes for it.
  std::function<std::string(ORV3&)> make;
  // What the family holds besides, made before its state is taken.
  std::function<void(ORV3&)> prepare = nullptr;
};

std::int32_t I32(ORV3& e, RecordKind kind, std::int32_t r, int offset) {
  std::vector<std::uint8_t> buf(orv::LayoutOf(kind).size);
  e.Records().ReadRaw(kind, r, buf.data());
  return orv::GetI32(buf.data() + offset);
}

void Poke(ORV3& e, RecordKind kind, std::int32_t r, int offset, std::int32_t value) {
  std::vector<std::uint8_t> buf(orv::LayoutOf(kind).size);
  ASSERT_EQ(e.Records().ReadRaw(kind, r, buf.data()), 1);
  orv::PutI32(buf.data() + offset, value);
  ASSERT_EQ(e.Records().WriteRaw(kind, r, buf.data()), 1);
}

// The family link of individual 6 (the last child of marriage 1).
std::int32_t LinkOfSix(ORV3& e) {
  return I32(e, RecordKind::Individual, 6, kPersonFirstParentLink);
}

const std::vector<OneSided>& Faults() {
  static const std::vector<OneSided> faults = {
      {"a parent link that its family does not list",
       [](ORV3& e) {
         // Marriage 1's children ring closes after child 5.
         const std::int32_t first = I32(e, RecordKind::Marriage, 1, 13);
         Poke(e, RecordKind::FamilyLink, first, kLinkNextInMarriage, first);
         return "Individual 6 has marriage 1 as parents (family link " +
                std::to_string(LinkOfSix(e)) + ") but the marriage does not list the child.";
       }},
      {"a family listing a child whose parent links lack it",
       [](ORV3& e) {
         const std::int32_t link = LinkOfSix(e);
         Poke(e, RecordKind::Individual, 6, kPersonFirstParentLink, 0);
         return "Marriage 1 lists child 6 (family link " + std::to_string(link) +
                ") but the child's parent links do not name the marriage.";
       }},
      {"a family listing a child whose link names another family",
       [](ORV3& e) {
         Poke(e, RecordKind::FamilyLink, LinkOfSix(e), kLinkMarriage, 2);
         return std::string(
             "Marriage 1 points to family link for child 6 but the link doesn't "
             "point to marriage.");
       }},
      {"a parent link whose child number has its high byte set",
       [](ORV3& e) {
         const std::int32_t link = LinkOfSix(e);
         Poke(e, RecordKind::FamilyLink, link, kLinkChild,
              static_cast<std::int32_t>(0xFF000000u | 6u));
         return "Family link " + std::to_string(link) + " names individual " +
                std::to_string(static_cast<std::int32_t>(0xFF000000u | 6u)) +
                ", but individual 6 holds it as parents.";
       }},
      {"a parent link whose child number names a sibling",
       [](ORV3& e) {
         const std::int32_t link = LinkOfSix(e);
         Poke(e, RecordKind::FamilyLink, link, kLinkChild, 5);
         return "Family link " + std::to_string(link) +
                " names individual 5, but individual 6 holds it as parents.";
       }},
      {"a parent link whose child number is 0",
       [](ORV3& e) {
         const std::int32_t link = LinkOfSix(e);
         Poke(e, RecordKind::FamilyLink, link, kLinkChild, 0);
         return "Family link " + std::to_string(link) +
                " names individual 0, but individual 6 holds it as parents.";
       }},
      {"a wife whose marriages lack her marriage",
       [](ORV3& e) {
         Poke(e, RecordKind::Individual, 4, kPersonFirstMarriage, 0);
         return std::string("Marriage 2 points to wife but wife doesn't point to marriage.");
       }},
      {"a husband whose second marriage is off his chain",
       [](ORV3& e) {
         Poke(e, RecordKind::Marriage, 1, kMarriageHusbandNext, 0);
         return std::string("Marriage 4 points to husband but husband doesn't point to marriage.");
       }},
      {"a husband's first marriage moved to his second",
       [](ORV3& e) {
         Poke(e, RecordKind::Individual, 1, kPersonFirstMarriage, 4);
         return std::string("Marriage 1 points to husband but husband doesn't point to marriage.");
       }},
      {"a wife's first marriage moved to her second",
       [](ORV3& e) {
         Poke(e, RecordKind::Individual, 8, kPersonFirstMarriage, 4);
         return std::string("Marriage 3 points to wife but wife doesn't point to marriage.");
       }},
      {"a husband's next marriage moved past his second to his third",
       [](ORV3& e) {
         Poke(e, RecordKind::Marriage, 1, kMarriageHusbandNext, 5);
         return std::string("Marriage 4 points to husband but husband doesn't point to marriage.");
       },
       [](ORV3& e) { ASSERT_EQ(e.Families().DLLSETORV3RELATION(1, 0, db::kRelHusband, 0), 5); }},
      {"a marriage chain reaching a marriage that does not name the wife",
       [](ORV3& e) {
         Poke(e, RecordKind::Marriage, 2, kMarriageWife, 0);
         return std::string("Individual 4 marriage chain bad in MRIN 2.");
       }},
      {"a wife number moved to another woman",
       [](ORV3& e) {
         Poke(e, RecordKind::Marriage, 2, kMarriageWife, 6);
         return std::string("Individual 4 marriage chain bad in MRIN 2.");
       }},
      {"a husband number moved to a man of another marriage",
       [](ORV3& e) {
         Poke(e, RecordKind::Marriage, 2, kMarriageHusband, 5);
         return std::string("Individual 3 marriage chain bad in MRIN 2.");
       }},
      {"a husband number moved to the wife",
       [](ORV3& e) {
         Poke(e, RecordKind::Marriage, 2, kMarriageHusband, 4);
         return std::string("Individual 3 marriage chain bad in MRIN 2.");
       }},
      {"a wife number moved while the husband's side is free",
       [](ORV3& e) {
         Poke(e, RecordKind::Marriage, 5, kMarriageWife, 8);
         return std::string("Individual 6 marriage chain bad in MRIN 5.");
       },
       [](ORV3& e) { ASSERT_EQ(e.Families().DLLSETORV3RELATION(6, 0, db::kRelWife, 0), 5); }},
      {"a husband's next marriage moved to a marriage without a husband",
       [](ORV3& e) {
         Poke(e, RecordKind::Marriage, 1, kMarriageHusbandNext, 5);
         return std::string("Individual 1 marriage chain bad in MRIN 5.");
       },
       [](ORV3& e) { ASSERT_EQ(e.Families().DLLSETORV3RELATION(6, 0, db::kRelWife, 0), 5); }},
      {"a husband number whose high byte is set",
       [](ORV3& e) {
         Poke(e, RecordKind::Marriage, 2, kMarriageHusband,
              static_cast<std::int32_t>(0xFF000000u | 3u));
         return std::string("Individual 3 marriage chain bad in MRIN 2.");
       }},
      {"a link without parents whose marriage number names a family with children",
       [](ORV3& e) {
         const std::int32_t link = I32(e, RecordKind::Individual, 1, kPersonFirstParentLink);
         Poke(e, RecordKind::FamilyLink, link, kLinkMarriage, 2);
         return "Family link " + std::to_string(link) +
                " of individual 1 names marriage 2, whose children do not include it.";
       },
       [](ORV3& e) {
         ASSERT_GT(e.Families().DLLSETORV3RELATION(1, 0, db::kRelParents, -1), 0);
       }},
      {"a husband number lost in the first of his two marriages",
       [](ORV3& e) {
         Poke(e, RecordKind::Marriage, 1, kMarriageHusband, 0);
         return std::string("Individual 1 marriage chain bad in MRIN 1.");
       }},
      {"a first parent link moved from a link without parents to another child's link",
       [](ORV3& e) {
         const std::int32_t own = I32(e, RecordKind::Individual, 1, kPersonFirstParentLink);
         Poke(e, RecordKind::Individual, 1, kPersonFirstParentLink, LinkOfSix(e));
         return "Individual 1 has family link " + std::to_string(own) +
                " without parents, which no parent chain holds.";
       },
       [](ORV3& e) {
         ASSERT_GT(e.Families().DLLSETORV3RELATION(1, 0, db::kRelParents, -1), 0);
       }},
      {"a first parent link moved from a link without parents past the links",
       [](ORV3& e) {
         const std::int32_t own = I32(e, RecordKind::Individual, 1, kPersonFirstParentLink);
         Poke(e, RecordKind::Individual, 1, kPersonFirstParentLink, 255);
         return "Individual 1 has family link " + std::to_string(own) +
                " without parents, which no parent chain holds.";
       },
       [](ORV3& e) {
         ASSERT_GT(e.Families().DLLSETORV3RELATION(1, 0, db::kRelParents, -1), 0);
       }},
      {"a family of children only given a married man as husband",
       [](ORV3& e) {
         Poke(e, RecordKind::Marriage, 5, kMarriageHusband, 3);
         return std::string("Marriage 5 points to husband but husband doesn't point to marriage.");
       },
       [](ORV3& e) {
         ASSERT_GT(e.Families().DLLSETORV3RELATION(1, 0, db::kRelParents, 0), 0);
         ASSERT_EQ(I32(e, RecordKind::Marriage, 5, kMarriageHusband), 0);
       }},
  };
  return faults;
}

class OneSidedLinkTest : public OpenFamilyFixture, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    OpenFamilyFixture::SetUp();
    ASSERT_TRUE(workout::BuildSmallFamily(Engine()));
    ASSERT_EQ(Engine().Families().DLLSETORV3RELATION(1, 8, db::kRelHusband, 0), 4);
  }
  ORV3& Engine() { return *CurrentDatabase->engine; }
  unsigned long Check(int repair) { return checkruns::OnCurrent(family, report, repair); }
  // The family file as bytes held, open again.
  void Reopen(const std::string& bytes) {
    ASSERT_EQ(DbClose(), 1);
    WriteAll(family, bytes);
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  }
  // A check finds the fault, one repair mends it, and the family is before.
  void ExpectRepairedTo(const std::string& before) {
    EXPECT_GE(Check(0), 1u);
    EXPECT_GE(Check(1), 1u);
    EXPECT_EQ(Check(0), 0u) << ReadAll(report);
    EXPECT_EQ(killed::FamilyState(Engine()), before);
  }
  // One link field of one record, named for the trace.
  struct Link {
    const char* name;
    RecordKind kind;
    std::int32_t record;
    int field;
  };
  // Each link moved onto marriage single (husband 6 alone) in the family as
  // it is now: one repair leaves the family as it was, single without a wife.
  void ExpectEachMovedOntoSingleTakenBack(std::int32_t single, const std::vector<Link>& links) {
    const std::string clean = ReadAll(family);
    for (const Link& c : links) {
      SCOPED_TRACE(c.name);
      Reopen(clean);
      const std::string before = killed::FamilyState(Engine());
      ASSERT_NE(I32(Engine(), c.kind, c.record, c.field), single);
      Poke(Engine(), c.kind, c.record, c.field, single);
      ASSERT_FALSE(HasFatalFailure());
      ExpectRepairedTo(before);
      EXPECT_EQ(I32(Engine(), RecordKind::Marriage, single, kMarriageWife), 0);
    }
  }
  std::string report = dir.File("family.rpt");
};

TEST_P(OneSidedLinkTest, IsFoundAndOneRepairGivesBothSidesTheLink) {
  const OneSided& fault = Faults()[static_cast<std::size_t>(GetParam())];
  if (fault.prepare) fault.prepare(Engine());
  ASSERT_FALSE(HasFatalFailure());
  const std::string before = killed::FamilyState(Engine());
  const std::string line = fault.make(Engine());
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_NE(killed::FamilyState(Engine()), before) << "the fault changes nothing";

  EXPECT_GE(Check(0), 1u);
  EXPECT_NE(ReadAll(report).find(line), std::string::npos) << ReadAll(report);
  EXPECT_GE(Check(1), 1u);
  EXPECT_EQ(Check(0), 0u) << ReadAll(report);
  EXPECT_EQ(killed::FamilyState(Engine()), before);
}

std::string FaultName(const ::testing::TestParamInfo<int>& info) {
  return killed::TestName(Faults()[static_cast<std::size_t>(info.param)].name);
}

INSTANTIATE_TEST_SUITE_P(EachKind, OneSidedLinkTest,
                         ::testing::Range(0, static_cast<int>(Faults().size())), FaultName);

// Where one end of a link is lost and the file reads the same whether that
// end or the other was damaged, the repair's line says what it chose: a
// marriage off its husband's chain is put last among his marriages, and a
// child off its family's ring comes back before the child its own next link
// names, the child before it not told by the file.
TEST_F(OneSidedLinkTest, ARepairThatChoosesSaysSo) {
  const struct {
    const char* fault;  // of Faults()
    std::string choice;
  } cases[] = {
      {"a husband whose second marriage is off his chain",
       " The marriage was put last among the husband's marriages. This was a choice: the file "
       "reads the same whether his marriages lost it or its husband number was damaged; if he "
       "is not a partner in it, remove him from the marriage."},
      {"a parent link that its family does not list",
       " It is listed again before the child its next link names; which child came before it "
       "could not be told from the file."},
  };
  const std::string clean = ReadAll(family);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    const auto fault = std::ranges::find_if(
        Faults(), [&](const OneSided& f) { return std::string_view(f.name) == c.fault; });
    ASSERT_NE(fault, Faults().end());
    Reopen(clean);
    const std::string line = fault->make(Engine());
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_GE(Check(0), 1u);
    EXPECT_EQ(ReadAll(report).find(c.choice), std::string::npos) << "a check chooses nothing";
    EXPECT_GE(Check(1), 1u);
    EXPECT_NE(ReadAll(report).find(line + c.choice + " (FIXED)"), std::string::npos)
        << ReadAll(report);
  }
}

// A marriage that names one person as both husband and wife, as a merge of
// two spouses of each other once left: the check names it, the repair keeps
// the person on the husband's side, where his marriages run on, and a second
// check finds nothing.
using SelfMarriageTest = OneSidedLinkTest;

TEST_F(SelfMarriageTest, IsFoundAndRepairKeepsOneSide) {
  const std::int32_t mrin = Engine().Families().DLLSETORV3RELATION(6, 0, db::kRelHusband, 0);
  ASSERT_GT(mrin, 0);
  Poke(Engine(), RecordKind::Marriage, mrin, kMarriageWife, 6);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_GE(Check(0), 1u);
  const std::string line =
      "Marriage " + std::to_string(mrin) + " names individual 6 as both husband and wife.";
  EXPECT_NE(ReadAll(report).find(line), std::string::npos) << ReadAll(report);
  EXPECT_GE(Check(1), 1u);
  EXPECT_EQ(Check(0), 0u) << ReadAll(report);
  EXPECT_EQ(I32(Engine(), RecordKind::Marriage, mrin, 5), 6);
  EXPECT_EQ(I32(Engine(), RecordKind::Marriage, mrin, kMarriageWife), 0);
  EXPECT_EQ(I32(Engine(), RecordKind::Individual, 6, kPersonFirstMarriage), mrin);
}

// The first user event of an owner moved to the first event of another
// owner: the other keeps its events, and the damaged owner gets its own
// first event back, or none when it has none.
struct MovedEventHead {
  const char* name;
  bool marriageDamaged;  // marriage 1's head moved, or individual 2's
  bool ownEvents;        // whether the damaged owner has events of its own
};

const std::vector<MovedEventHead>& MovedEventHeads() {
  static const std::vector<MovedEventHead> cases = {
      {"a marriage without events given an individual's first", true, false},
      {"a marriage with events given an individual's first", true, true},
      {"an individual with events given a marriage's first", false, true},
  };
  return cases;
}

class MovedEventHeadTest : public OneSidedLinkTest {
 protected:
  std::int32_t AddEvents(std::int32_t owner, char letter, int count) {
    std::int32_t first = 0;
    for (int i = 0; i < count; ++i) {
      CUserEventRecord event(owner, letter, 0, 0);
      const std::int32_t u = Engine().Calls().AddRecord(db::kUserEvent, false, &event);
      EXPECT_GT(u, 0);
      EXPECT_EQ(Engine().Owners().LinkRecord(u, db::kUserEvent, owner, letter), 1);
      if (first == 0) first = u;
    }
    return first;
  }
};

TEST_P(MovedEventHeadTest, EachOwnerKeepsItsOwnEvents) {
  const MovedEventHead& c = MovedEventHeads()[static_cast<std::size_t>(GetParam())];
  constexpr int kMarriageFirstEvent = 85, kExtensionFirstEvent = 4;
  const std::int32_t personFirst =
      AddEvents(2, db::kOwnerIndividual, c.marriageDamaged || c.ownEvents ? 2 : 0);
  const std::int32_t marriageFirst =
      AddEvents(1, db::kOwnerMarriage, !c.marriageDamaged || c.ownEvents ? 1 : 0);
  const auto events = [&] {
    return std::make_pair(Engine().Owners().UserEventChain(2, db::kOwnerIndividual),
                          Engine().Owners().UserEventChain(1, db::kOwnerMarriage));
  };
  const auto before = events();
  ASSERT_EQ(Check(0), 0u) << ReadAll(report);
  if (c.marriageDamaged)
    Poke(Engine(), RecordKind::Marriage, 1, kMarriageFirstEvent, personFirst);
  else
    Poke(Engine(), RecordKind::IndividualExt, 2, kExtensionFirstEvent, marriageFirst);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_GE(Check(0), 1u);
  EXPECT_GE(Check(1), 1u);
  EXPECT_EQ(Check(0), 0u) << ReadAll(report);
  EXPECT_EQ(events(), before);
}

std::string MovedEventHeadName(const ::testing::TestParamInfo<int>& info) {
  return killed::TestName(MovedEventHeads()[static_cast<std::size_t>(info.param)].name);
}

INSTANTIATE_TEST_SUITE_P(EachOwner, MovedEventHeadTest,
                         ::testing::Range(0, static_cast<int>(MovedEventHeads().size())),
                         MovedEventHeadName);


// A link of a wife's marriage chain moved onto a marriage whose wife's side
// is free (husband 6 alone): the marriage is not given her, the marriage
// that names her is linked again, and no one's family changes.
TEST_F(SelfMarriageTest, AMarriageLinkMovedOntoAFreeSideIsTakenBack) {
  const std::int32_t single = Engine().Families().DLLSETORV3RELATION(6, 0, db::kRelHusband, 0);
  ASSERT_GT(single, 0);
  ExpectEachMovedOntoSingleTakenBack(
      single, {{"wife 4's first marriage", RecordKind::Individual, 4, kPersonFirstMarriage},
               {"wife 2's first marriage", RecordKind::Individual, 2, kPersonFirstMarriage},
               {"wife 8's marriage after marriage 3", RecordKind::Marriage, 3, 81}});
}

// A man's marriage link moved onto a marriage whose husband holds it and
// whose wife's side is free (husband 6 alone), with no marriage of his off
// his chain: he came there as a husband (by a husband's next marriage, or
// by his sex at the chain's head), so he is not made its wife; the link is
// cut and no one's family changes.
TEST_F(SelfMarriageTest, AHusbandsLinkMovedOntoAFreeWifesSideIsCut) {
  const std::int32_t single = Engine().Families().DLLSETORV3RELATION(6, 0, db::kRelHusband, 0);
  ASSERT_GT(single, 0);
  ASSERT_EQ(DbGetSex(7), 'M');
  ExpectEachMovedOntoSingleTakenBack(
      single, {{"husband 1's marriage after marriage 4", RecordKind::Marriage, 4,
                kMarriageHusbandNext},
               {"unmarried man 7's first marriage", RecordKind::Individual, 7,
                kPersonFirstMarriage}});
}

// A husband's next-marriage link lost (set to 0) before a later marriage of
// his alone: the file reads the same whether his chain lost it or the
// marriage's husband number was damaged, so the repair that takes him off
// the marriage says that it chose.
TEST_F(SelfMarriageTest, AHusbandsLostNextLinkBeforeAMarriageOfHisAloneIsToldAsAChoice) {
  const std::int32_t first = Engine().Families().DLLSETORV3RELATION(6, 0, db::kRelHusband, 0);
  ASSERT_GT(first, 0);
  const std::int32_t second = Engine().Families().DLLSETORV3RELATION(6, 0, db::kRelHusband, 0);
  ASSERT_GT(second, 0);
  ASSERT_NE(first, second);
  const std::int32_t head = I32(Engine(), RecordKind::Individual, 6, kPersonFirstMarriage);
  const std::int32_t before = head == first ? first : second, after = head == first ? second : first;
  ASSERT_EQ(I32(Engine(), RecordKind::Marriage, before, kMarriageHusbandNext), after);
  ASSERT_EQ(Check(0), 0u) << ReadAll(report);
  Poke(Engine(), RecordKind::Marriage, before, kMarriageHusbandNext, 0);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_GE(Check(0), 1u);
  EXPECT_EQ(ReadAll(report).find("This was a choice"), std::string::npos) << ReadAll(report);
  EXPECT_GE(Check(1), 1u);
  const std::string line = "Marriage " + std::to_string(after) +
                           " points to husband but husband doesn't point to marriage.";
  EXPECT_NE(ReadAll(report).find(line), std::string::npos) << ReadAll(report);
  EXPECT_NE(ReadAll(report).find(line + " The husband's own marriages are whole and the "
                                        "marriage has no other spouse: set to 0. This was a "
                                        "choice: the file reads the same whether his marriages "
                                        "lost it or its husband number was damaged"),
            std::string::npos)
      << ReadAll(report);
  EXPECT_EQ(Check(0), 0u) << ReadAll(report);
}

// A spouse number of a marriage cleared while the spouse's marriage chain
// runs through it to a later marriage that names the spouse: the chain is
// the witness, the marriage gets the spouse back and keeps its place in the
// chain, and no one's family changes.
TEST_F(SelfMarriageTest, ASpouseNumberLostInTheMiddleOfAChainIsGivenBack) {
  const std::string clean = ReadAll(family);
  const struct {
    const char* name;
    std::int32_t marriage;
    int field;
  } cases[] = {{"husband 1 of marriage 1, before marriage 4", 1, kMarriageHusband},
               {"wife 8 of marriage 3, before marriage 4", 3, kMarriageWife}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reopen(clean);
    const std::string before = killed::FamilyState(Engine());
    ASSERT_EQ(Check(0), 0u) << ReadAll(report);
    const std::int32_t spouse = I32(Engine(), RecordKind::Marriage, c.marriage, c.field);
    ASSERT_GT(spouse, 0);
    const int next = c.field == kMarriageHusband ? kMarriageHusbandNext : kMarriageWifeNext;
    ASSERT_EQ(I32(Engine(), RecordKind::Marriage, c.marriage, next), 4);
    Poke(Engine(), RecordKind::Marriage, c.marriage, c.field, 0);
    ASSERT_FALSE(HasFatalFailure());
    ExpectRepairedTo(before);
    EXPECT_EQ(I32(Engine(), RecordKind::Marriage, c.marriage, c.field), spouse);
  }
}

// A wife number set onto the husband (marriage 2 of 3 and 4, each married
// once): the husband is named on both sides, and the wife's chain still
// holds the marriage. Their sexes tell which side was whose; the repair
// says it chose only where they tell nothing or disagree.
TEST_F(SelfMarriageTest, AWifeNumberSetOntoTheHusbandIsGivenBackByTheirSexes) {
  const std::string clean = ReadAll(family);
  const struct {
    char husband, wife;
    std::int32_t husbandAfter, wifeAfter;
    bool choice;
  } cases[] = {{'M', 'F', 3, 4, false}, {'M', 'U', 3, 4, false}, {'U', 'F', 3, 4, false},
               {'U', 'U', 4, 3, true},  {'M', 'M', 4, 3, true}};
  const std::string chose = "This was a choice: it named one other individual as both husband "
                            "and wife";
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("husband ") + c.husband + ", wife " + c.wife);
    Reopen(clean);
    for (const auto& [person, sex] : {std::pair{3, c.husband}, std::pair{4, c.wife}}) {
      std::vector<std::uint8_t> buf(orv::IndividualRec::kSize);
      ASSERT_EQ(Engine().Records().ReadRaw(RecordKind::Individual, person, buf.data()), 1);
      buf[0] = static_cast<std::uint8_t>(sex);
      ASSERT_EQ(Engine().Records().WriteRaw(RecordKind::Individual, person, buf.data()), 1);
    }
    ASSERT_EQ(Check(0), 0u) << ReadAll(report);
    Poke(Engine(), RecordKind::Marriage, 2, kMarriageWife, 3);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_GE(Check(1), 1u);
    const std::string repaired = ReadAll(report);
    EXPECT_EQ(repaired.find(chose) != std::string::npos, c.choice) << repaired;
    EXPECT_EQ(Check(0), 0u) << ReadAll(report);
    EXPECT_EQ(I32(Engine(), RecordKind::Marriage, 2, kMarriageHusband), c.husbandAfter);
    EXPECT_EQ(I32(Engine(), RecordKind::Marriage, 2, kMarriageWife), c.wifeAfter);
    EXPECT_EQ(I32(Engine(), RecordKind::Individual, 3, kPersonFirstMarriage), 2);
    EXPECT_EQ(I32(Engine(), RecordKind::Individual, 4, kPersonFirstMarriage), 2);
  }
}

// A chain or ring read as the screens read it agrees with Check: a state
// Check leaves alone reads without a box, and damage that a read would tell
// in a box Check finds, and its repair leaves a chain that reads whole and
// without a box.
struct ReadDamage {
  const char* name;
  bool damage;  // whether Check is to find it
  // Makes the fault in the open family; returns the chain or ring as it
  // read before the fault.
  std::function<std::vector<std::int32_t>(ORV3&)> make;
  std::function<std::vector<std::int32_t>(ORV3&)> read;
};

constexpr int kPersonFirstCitation = 234, kCitationNext = 115;

std::vector<std::int32_t> ParentsOfSix(ORV3& e) {
  return e.Families().Ring(FamilyLinks::kParents, 6);
}
std::vector<std::int32_t> ChildrenOfOne(ORV3& e) {
  return e.Families().Ring(FamilyLinks::kChildren, 1);
}
std::vector<std::int32_t> CitationsOfOne(ORV3& e) {
  return e.Owners().CitationChain(I32(e, RecordKind::Individual, 1, kPersonFirstCitation));
}

// Individual 1's birth year as a full read gives it.
std::vector<std::int32_t> BirthYearOfOne(ORV3& e) {
  CIndividualRecord person;
  if (e.Calls().O3_GetRecord(1, db::kIndividual, &person, 11) != 1) return {};
  return {person.birth.date.year};
}

const std::vector<ReadDamage>& ReadDamages() {
  static const std::vector<ReadDamage> cases = {
      {"a parent link that leads nowhere", false,
       [](ORV3& e) {
         const auto ring = ParentsOfSix(e);
         Poke(e, RecordKind::FamilyLink, LinkOfSix(e), kLinkNextInChild, 0);
         return ring;
       },
       ParentsOfSix},
      {"a parent link that leads on to another family's child's", true,
       [](ORV3& e) {
         const auto ring = ParentsOfSix(e);
         Poke(e, RecordKind::FamilyLink, LinkOfSix(e), kLinkNextInChild,
              I32(e, RecordKind::Individual, 7, kPersonFirstParentLink));
         return ring;
       },
       ParentsOfSix},
      {"a full date whose text-only bit is set", true,
       [](ORV3& e) {
         constexpr int kBirthDate = 22;
         std::vector<std::uint8_t> buf(orv::IndividualRec::kSize);
         EXPECT_EQ(e.Records().ReadRaw(RecordKind::Individual, 1, buf.data()), 1);
         // Its month, day and second day as a full date holds them.
         buf[kBirthDate + 2] = 6 << 3;
         buf[kBirthDate + 3] = 21 << 3;
         buf[kBirthDate + 4] = 21 << 3;
         EXPECT_EQ(e.Records().WriteRaw(RecordKind::Individual, 1, buf.data()), 1);
         const auto year = BirthYearOfOne(e);
         buf[kBirthDate] |= 1;
         EXPECT_EQ(e.Records().WriteRaw(RecordKind::Individual, 1, buf.data()), 1);
         return year;
       },
       BirthYearOfOne},
      {"a family's last child link that leads nowhere", false,
       [](ORV3& e) {
         const auto ring = ChildrenOfOne(e);
         Poke(e, RecordKind::FamilyLink, ring.back(), kLinkNextInMarriage, 0);
         return ring;
       },
       ChildrenOfOne},
      {"an individual's first citation with its high byte set", true,
       [](ORV3& e) {
         const auto chain = CitationsOfOne(e);
         Poke(e, RecordKind::Individual, 1, kPersonFirstCitation,
              static_cast<std::int32_t>(0xFF000000u) | chain.front());
         return chain;
       },
       CitationsOfOne},
      {"a citation's next with its high byte set", true,
       [](ORV3& e) {
         const auto chain = CitationsOfOne(e);
         Poke(e, RecordKind::Citation, chain.back(), kCitationNext,
              static_cast<std::int32_t>(0xFF000000u));
         return chain;
       },
       CitationsOfOne},
  };
  return cases;
}

class ReadAgreesWithCheckTest : public OneSidedLinkTest {};

TEST_P(ReadAgreesWithCheckTest, ABoxWhileReadingIsDamageCheckFindsAndRepairs) {
  const ReadDamage& fault = ReadDamages()[static_cast<std::size_t>(GetParam())];
  const std::vector<std::int32_t> whole = fault.make(Engine());
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_FALSE(whole.empty());
  boxes.Clear();
  (void)fault.read(Engine());
  const bool told = !boxes.Calls().empty();
  const unsigned long found = Check(0);
  EXPECT_EQ(found != 0, fault.damage) << ReadAll(report);
  EXPECT_FALSE(told && found == 0) << "read with a box Check does not explain: "
                                   << boxes.Calls().front().text;
  if (found != 0) {
    EXPECT_GE(Check(1), 1u);
    EXPECT_EQ(Check(0), 0u) << ReadAll(report);
  }
  boxes.Clear();
  EXPECT_EQ(fault.read(Engine()), whole);
  EXPECT_TRUE(boxes.Calls().empty()) << boxes.Calls().front().text;
}

std::string ReadDamageName(const ::testing::TestParamInfo<int>& info) {
  return killed::TestName(ReadDamages()[static_cast<std::size_t>(info.param)].name);
}

INSTANTIATE_TEST_SUITE_P(EachKind, ReadAgreesWithCheckTest,
                         ::testing::Range(0, static_cast<int>(ReadDamages().size())),
                         ReadDamageName);


// The family chains (a person's marriages through the husband's and wife's
// next links, a marriage's children and a person's parent families through
// the family links) with one link damaged: set to every other member of its
// kind, to itself, to 0, and to a deleted record. A repair converges: Check
// finds nothing after it, or a second repair changes nothing of the file.
class FamilyChainRepairTest : public OneSidedLinkTest {
 protected:
  // The small family (marriages 1: 1+2, 2: 3+4, 3: 5+8 with 5, 6 children
  // of 1 and 7, 8 of 2), marriage 4 of 1 and 8 (second in both chains), a
  // child of it, and a person, a marriage and a family link deleted.
  void SetUp() override {
    OneSidedLinkTest::SetUp();
    ORV3& e = Engine();
    ASSERT_GT(e.Families().DLLSETORV3RELATION(7, 0, db::kRelParents, 4), 0);
    CIndividualRecord stranger;
    stranger.surname = "Elm";
    stranger.sex = 'M';
    const std::int32_t gone = e.Calls().AddRecord(db::kIndividual, false, &stranger);
    ASSERT_GT(gone, 0);
    const std::int32_t marriage = e.Families().DLLSETORV3RELATION(gone, 0, db::kRelHusband, 0);
    ASSERT_GT(marriage, 0);
    const std::int32_t link = e.Families().DLLSETORV3RELATION(6, 0, db::kRelParents, marriage);
    ASSERT_GT(link, 0);
    ASSERT_EQ(DbDeleteRecord(marriage, db::kMarriage), 1);
    ASSERT_EQ(DbDeleteRecord(gone, db::kIndividual), 1);
    for (const auto& [kind, r] : {std::pair{RecordKind::Individual, gone},
                                  std::pair{RecordKind::Marriage, marriage},
                                  std::pair{RecordKind::FamilyLink, link}}) {
      ASSERT_EQ(e.Records().IsLive(kind, r), -1) << static_cast<int>(kind) << " " << r;
      deleted[kind] = r;
    }
    ASSERT_EQ(Check(0), 0u) << ReadAll(report);
  }
  // The live records of a kind, then 0, the deleted one and past the last.
  std::vector<std::int32_t> Values(RecordKind kind) {
    std::vector<std::int32_t> values;
    const std::int32_t highest = Engine().Records().Highest(kind);
    for (std::int32_t r = 1; r <= highest; ++r)
      if (Engine().Records().IsLive(kind, r) == 1) values.push_back(r);
    values.insert(values.end(), {0, deleted[kind], highest + 1});
    return values;
  }
  // One repair leaves a file Check finds clean, or a second repair changes
  // nothing; false (with the reports) where neither holds.
  bool RepairConverges(std::string& reports) {
    Check(1);
    reports = ReadAll(report);
    if (Check(0) == 0) return true;
    const std::string repaired = ReadAll(family);
    Check(1);
    reports += "second repair:\n" + ReadAll(report);
    return ReadAll(family) == repaired;
  }
  std::map<RecordKind, std::int32_t> deleted;
};

struct ChainField {
  RecordKind kind;   // of the record that holds it
  int offset;
  RecordKind names;  // the kind of record it names
  const char* name;
};

constexpr ChainField kChainFields[] = {
    {RecordKind::Individual, kPersonFirstMarriage, RecordKind::Marriage, "first marriage"},
    {RecordKind::Individual, kPersonFirstParentLink, RecordKind::FamilyLink, "first parent link"},
    {RecordKind::Marriage, kMarriageHusband, RecordKind::Individual, "husband"},
    {RecordKind::Marriage, kMarriageWife, RecordKind::Individual, "wife"},
    {RecordKind::Marriage, kMarriageFirstChildLink, RecordKind::FamilyLink, "first child link"},
    {RecordKind::Marriage, kMarriageHusbandNext, RecordKind::Marriage, "husband's next marriage"},
    {RecordKind::Marriage, kMarriageWifeNext, RecordKind::Marriage, "wife's next marriage"},
    {RecordKind::FamilyLink, kLinkMarriage, RecordKind::Marriage, "marriage"},
    {RecordKind::FamilyLink, kLinkNextInMarriage, RecordKind::FamilyLink, "next child of the marriage"},
    {RecordKind::FamilyLink, kLinkNextInChild, RecordKind::FamilyLink, "next parent family of the child"},
    {RecordKind::FamilyLink, kLinkChild, RecordKind::Individual, "child"},
};

// Every link of the family chains of every live record, set to every value
// Values gives (and the record's own number): the repair converges.
TEST_F(FamilyChainRepairTest, EveryRepairOfOneFamilyLinkConverges) {
  struct Run {
    ChainField field;
    std::int32_t record, value;
  };
  std::vector<Run> runs;
  for (const ChainField& field : kChainFields) {
    std::vector<std::int32_t> values = Values(field.names);
    for (std::int32_t r : Values(field.kind)) {
      if (Engine().Records().IsLive(field.kind, r) != 1) continue;
      std::vector<std::int32_t> tried = values;
      if (field.kind == field.names) tried.push_back(r);
      for (std::int32_t v : tried)
        if (I32(Engine(), field.kind, r, field.offset) != v) runs.push_back({field, r, v});
    }
  }
  ASSERT_EQ(DbClose(), 1);
  const std::string clean = ReadAll(family);
  ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  for (const Run& run : runs) {
    SCOPED_TRACE(std::string(run.field.name) + " of " +
                 orv::LayoutOf(run.field.kind).name + " " + std::to_string(run.record) +
                 " set to " + std::to_string(run.value));
    ASSERT_NO_FATAL_FAILURE(Reopen(clean));
    ASSERT_NO_FATAL_FAILURE(Poke(Engine(), run.field.kind, run.record, run.field.offset, run.value));
    std::string reports;
    EXPECT_TRUE(RepairConverges(reports)) << reports;
  }
}


// Individual 1's marriages 1, 4 and a third of his alone, one next link
// damaged: where the cut-off marriage's own next link leads back into his
// chain, or on through his other cut-off marriages, the file tells where it
// belongs and the repair says so without a choice; where it leads nowhere,
// the line says the repair chose. His marriages are whole again after one
// repair and Check then finds nothing.
TEST_F(FamilyChainRepairTest, AMarriageOffItsSpousesChainIsToldByItsOwnNextLinks) {
  const std::int32_t third = Engine().Families().DLLSETORV3RELATION(1, 0, db::kRelHusband, 0);
  ASSERT_GT(third, 4);
  const std::vector<std::int32_t> whole{1, 4, third};
  ASSERT_EQ(DbGetRelationChain(1, db::kRelMarriages), whole);
  const std::string off = " points to husband but husband doesn't point to marriage.";
  const std::string choice = "This was a choice";
  const struct {
    const char* name;
    std::int32_t marriage, value;  // the husband's next link of marriage set to value
    std::string line;              // the repair's line
    bool chosen;
    std::vector<std::int32_t> after;  // his marriages after the repair
  } cases[] = {
      {"the first's link skips the second", 1, third,
       "Marriage 4" + off +
           " The marriage was linked back among the husband's marriages where its own next link "
           "leads on.",
       false, whole},
      {"the first's link lost before a run of two", 1, 0,
       "Marriage 4" + off +
           " The marriage was put last among the husband's marriages with the marriages of his "
           "its own next link leads on to.",
       false, whole},
      {"the second's link lost before a marriage of his alone", 4, 0,
       "Marriage " + std::to_string(third) + off +
           " The husband's own marriages are whole and the marriage has no other spouse: set to "
           "0. " + choice,
       true, {1, 4}},
  };
  ASSERT_EQ(DbClose(), 1);
  const std::string clean = ReadAll(family);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(Reopen(clean));
    ASSERT_NO_FATAL_FAILURE(Poke(Engine(), RecordKind::Marriage, c.marriage, kMarriageHusbandNext, c.value));
    EXPECT_GE(Check(0), 1u);
    EXPECT_EQ(ReadAll(report).find(choice), std::string::npos) << "a check chooses nothing";
    EXPECT_GE(Check(1), 1u);
    const std::string repaired = ReadAll(report);
    EXPECT_NE(repaired.find(c.line), std::string::npos) << repaired;
    EXPECT_EQ(repaired.find(choice) != std::string::npos, c.chosen) << repaired;
    EXPECT_EQ(Check(0), 0u) << ReadAll(report);
    EXPECT_EQ(DbGetRelationChain(1, db::kRelMarriages), c.after);
  }
}

}  // namespace
