// An individual whose first parent link or first marriage link reads 0 while
// a family link or a marriage still names him from the other end is not
// taken for one without parents or marriages: a change that would rely on
// the lost head (a delete, a first marriage, a first parent family) is
// refused as damage, with nothing written, until Check/Repair links him
// again. So is a change into his marriages while a marriage that names him
// is off his chain, but his unlink and delete where the spouse judge places
// it for certain. Where no record names him the same changes go through.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "RecordCalls.h"
#include "RecordDeletes.h"
#include "RelationsFixture.h"
#include "StringIds.h"
#include "StringTable.h"

namespace {

using namespace orv;

class EmptyHeadsTest : public RelationsTest {
 public:
  // Every stored byte of the records a family change writes.
  std::vector<std::uint8_t> Records() {
    std::vector<std::uint8_t> all;
    for (RecordKind kind : {RecordKind::Individual, RecordKind::Marriage, RecordKind::FamilyLink}) {
      const std::int32_t highest = engine->Records().Highest(kind);
      all.push_back(static_cast<std::uint8_t>(highest));
      std::vector<std::uint8_t> raw(LayoutOf(kind).size);
      for (std::int32_t r = 1; r <= highest; ++r) {
        engine->Records().ReadRaw(kind, r, raw.data());
        all.insert(all.end(), raw.begin(), raw.end());
      }
    }
    return all;
  }
  void LoseHead(std::int32_t rin, bool parents) {
    IndividualRec person = Get<IndividualRec>(rin);
    (parents ? person.firstParentLink : person.firstMarriage) = 0;
    Put(rin, person);
  }
  // A marriage of I2 without a husband.
  std::int32_t wifeAlone = 0;
  void Build() {
    CreateFamilyFile();
    I.clear();
    M.clear();
    BuildFamily();
    wifeAlone = engine->Families().DLLSETORV3RELATION(I[2], 0, db::kRelWife, 0);
    ASSERT_GT(wifeAlone, 0);
  }
  bool NotedDamaged(RecordKind kind, std::int32_t r) {
    return engine->Blocks().DamagedPartAt(engine->Records().LocateRecord(kind, r),
                                          static_cast<std::size_t>(LayoutOf(kind).size)) != 0;
  }
  bool Refused() {
    return !boxes.Calls().empty() &&
           boxes.Calls().back().text == res::LoadString(res::kIdsChangeNotMadeDamagedChain);
  }
};

struct Case {
  const char* name;
  bool parents;  // the head lost: first parent link, else first marriage
  std::function<long(EmptyHeadsTest&, std::int32_t)> change;
};

const Case kCases[] = {
    {"delete, no parents read", true,
     [](EmptyHeadsTest& t, std::int32_t rin) {
       return t.engine->Calls().DllDeleteRecord(rin, db::kIndividual);
     }},
    {"delete, no marriage read", false,
     [](EmptyHeadsTest& t, std::int32_t rin) {
       return t.engine->Calls().DllDeleteRecord(rin, db::kIndividual);
     }},
    {"unlink, no parents read", true,
     [](EmptyHeadsTest& t, std::int32_t rin) {
       return t.engine->Families().O3_UnlinkRIN(rin, db::kIndividual);
     }},
    {"unlink, no marriage read", false,
     [](EmptyHeadsTest& t, std::int32_t rin) {
       return t.engine->Families().O3_UnlinkRIN(rin, db::kIndividual);
     }},
    {"new marriage as husband", false,
     [](EmptyHeadsTest& t, std::int32_t rin) {
       return t.engine->Families().DLLSETORV3RELATION(rin, 0, db::kRelHusband, 0);
     }},
    {"spouse of a marriage without one", false,
     [](EmptyHeadsTest& t, std::int32_t rin) {
       return t.engine->Families().DLLSETORV3RELATION(rin, 0, db::kRelHusband, t.wifeAlone);
     }},
    {"child added without a marriage", false,
     [](EmptyHeadsTest& t, std::int32_t rin) {
       return t.engine->Families().DLLSETORV3RELATION(rin, t.I[5], db::kRelChildren, 0);
     }},
    {"child of another family", true,
     [](EmptyHeadsTest& t, std::int32_t rin) {
       return t.engine->Families().DLLSETORV3RELATION(rin, 0, db::kRelParents, t.M[3]);
     }},
    {"child of a new family", true,
     [](EmptyHeadsTest& t, std::int32_t rin) {
       return t.engine->Families().DLLSETORV3RELATION(rin, 0, db::kRelParents, 0);
     }},
    {"link without parents", true,
     [](EmptyHeadsTest& t, std::int32_t rin) {
       return t.engine->Families().DLLSETORV3RELATION(rin, 0, db::kRelParents, -1);
     }},
};

// I3 is a child of M1 and the husband of M3: each head lost in turn.
TEST_F(EmptyHeadsTest, ALostHeadThatItsOtherEndStillNamesRefusesTheChange) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Build();
    const std::int32_t link3 = Get<IndividualRec>(I[3]).firstParentLink;
    LoseHead(I[3], c.parents);
    const std::vector<std::uint8_t> before = Records();
    boxes.Clear();
    const long answer = c.change(*this, I[3]);
    EXPECT_LE(answer, 0);
    EXPECT_TRUE(Refused());
    EXPECT_EQ(Records(), before);
    // Nothing is written into him, nor into the records that name him,
    // until Check/Repair.
    EXPECT_TRUE(NotedDamaged(RecordKind::Individual, I[3]));
    EXPECT_TRUE(c.parents ? NotedDamaged(RecordKind::FamilyLink, link3)
                          : NotedDamaged(RecordKind::Marriage, M[3]));
  }
}

// M1's first child link reads 0 while its children's links still name it: a
// child given to it is refused with nothing written (a ring begun anew would
// put him before the children Check/Repair links again). A marriage that no
// link names takes its first child.
TEST_F(EmptyHeadsTest, AChildRingHeadLostWhileLinksNameTheMarriageRefusesAChild) {
  Build();
  MarriageRec m = Get<MarriageRec>(M[1]);
  const std::int32_t first = m.firstChildLink;
  ASSERT_GT(first, 0);
  m.firstChildLink = 0;
  Put(M[1], m);
  const std::vector<std::uint8_t> before = Records();
  boxes.Clear();
  EXPECT_LE(engine->Families().DLLSETORV3RELATION(I[9], 0, db::kRelParents, M[1]), 0);
  EXPECT_TRUE(Refused());
  EXPECT_EQ(Records(), before);
  EXPECT_TRUE(NotedDamaged(RecordKind::Marriage, M[1]));
  EXPECT_TRUE(NotedDamaged(RecordKind::FamilyLink, first));
  boxes.Clear();
  EXPECT_GT(engine->Families().DLLSETORV3RELATION(I[9], 0, db::kRelParents, wifeAlone), 0);
  EXPECT_TRUE(boxes.Calls().empty());
}

// I1's first marriage link moved onto his second marriage, M2: his chain
// reads as M2 alone, whole to the eye, while M1 still names him. The spouse
// judge places M1 for certain (its own next link leads to M2, the chain's
// first), so every change of his marriages goes on as it places them with
// no box: a child's family is the one asked for, and his first family is
// M1, not the M2 his chain shows; a change that writes his chain links M1
// back before M2 (the order asked of both is written), and his unlink and
// his delete take him out of both; the family then checks clean.
TEST_F(EmptyHeadsTest, AChainThatSkipsAMarriageNamingHimIsChangedAsTheJudgePlacesIt) {
  enum What { kChild, kChain, kLeaves, kRefused };
  const struct {
    const char* name;
    std::function<long(EmptyHeadsTest&)> change;
    What what;
    int family = 0;  // kChild: I9's new family, its index in M
  } cases[] = {
      {"child of the family his chain shows",
       [](EmptyHeadsTest& t) {
         return t.engine->Families().DLLSETORV3RELATION(t.I[9], 0, db::kRelParents, t.M[2]);
       },
       kRefused},
      {"child of the family his chain skips",
       [](EmptyHeadsTest& t) {
         return t.engine->Families().DLLSETORV3RELATION(t.I[9], 0, db::kRelParents, t.M[1]);
       },
       kRefused},
      {"child of his first family",
       [](EmptyHeadsTest& t) {
         return t.engine->Families().DLLSETORV3RELATION(t.I[1], t.I[9], db::kRelChildren, 0);
       },
       kChild, 1},
      {"new marriage",
       [](EmptyHeadsTest& t) {
         return t.engine->Families().DLLSETORV3RELATION(t.I[1], t.I[8], db::kRelHusband, 0);
       },
       kChain},
      {"husband of a marriage without one",
       [](EmptyHeadsTest& t) {
         return t.engine->Families().DLLSETORV3RELATION(t.I[1], 0, db::kRelHusband, t.wifeAlone);
       },
       kChain},
      {"order of his marriages",
       [](EmptyHeadsTest& t) -> long {
         const std::int32_t order[] = {t.M[2], t.M[1]};
         return t.engine->Families().O3_SetOrder(t.I[1], order, db::kRelMarriages);
       },
       kChain},
      {"unlink from one marriage",
       [](EmptyHeadsTest& t) -> long {
         return t.engine->Families().O3_UnSetRelation(t.M[2], t.I[1], db::kRelHusband);
       },
       kChain},
      {"unlink",
       [](EmptyHeadsTest& t) {
         return t.engine->Families().O3_UnlinkRIN(t.I[1], db::kIndividual);
       },
       kLeaves},
      {"delete",
       [](EmptyHeadsTest& t) {
         return t.engine->Calls().DllDeleteRecord(t.I[1], db::kIndividual);
       },
       kLeaves},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Build();
    IndividualRec husband = Get<IndividualRec>(I[1]);
    ASSERT_EQ(husband.firstMarriage, M[1]);
    husband.firstMarriage = M[2];
    Put(I[1], husband);
    boxes.Clear();
    if (c.what == kRefused) {
      // A family chosen on a screen is shown where his chain reads it,
      // which is not where the judge places it: it may not be the one meant.
      EXPECT_LE(c.change(*this), 0);
      EXPECT_TRUE(Refused());
      EXPECT_TRUE(ParentFamilies(I[9]).empty());
      continue;
    }
    EXPECT_GT(c.change(*this), 0);
    EXPECT_TRUE(boxes.Calls().empty());
    if (c.what == kChild) {
      EXPECT_EQ(ParentFamilies(I[9]), std::vector<std::int32_t>{M[c.family]});
      continue;
    }
    if (c.what == kLeaves) {
      for (const std::int32_t m : {M[1], M[2]}) {
        const MarriageRec marriage = Get<MarriageRec>(m);
        EXPECT_NE(marriage.husband, I[1]) << "marriage " << m;
        EXPECT_NE(marriage.wife, I[1]) << "marriage " << m;
      }
    } else {
      const std::vector<std::int32_t> chain = Marriages(I[1]);
      const std::string name = c.name;
      if (name == "order of his marriages")
        EXPECT_EQ(chain, (std::vector<std::int32_t>{M[2], M[1]}));
      else if (name == "unlink from one marriage")
        EXPECT_EQ(chain, std::vector<std::int32_t>{M[1]});
      else
        EXPECT_EQ(std::vector<std::int32_t>(chain.begin(), chain.begin() + 2),
                  (std::vector<std::int32_t>{M[1], M[2]}));
    }
    EXPECT_EQ(Join(CheckFamily()), "");
  }
}

// The order screen lists his marriages as his chain reads them. With his
// head moved onto M2 (skipping M1, which the judge places first) that list
// leaves M1 out: the order is refused as damage, told, and nothing written.
TEST_F(EmptyHeadsTest, AnOrderOfTheChainAsItReadsIsRefusedAndToldWhereItSkipsAMarriage) {
  Build();
  IndividualRec husband = Get<IndividualRec>(I[1]);
  husband.firstMarriage = M[2];
  Put(I[1], husband);
  boxes.Clear();
  const std::int32_t shown[] = {M[2]};
  EXPECT_EQ(engine->Families().O3_SetOrder(I[1], shown, db::kRelMarriages), 0);
  EXPECT_EQ(boxes.Calls().size(), 1u);
  EXPECT_TRUE(Refused());
  EXPECT_EQ(Marriages(I[1]), std::vector<std::int32_t>{M[2]});
  // A list that is no reordering of any reading is refused untold.
  boxes.Clear();
  const std::int32_t stranger[] = {M[1], M[1]};
  EXPECT_EQ(engine->Families().O3_SetOrder(I[1], stranger, db::kRelMarriages), 0);
  EXPECT_TRUE(boxes.Calls().empty());
}

// A child link of M1 whose child number was set to another of its children
// (I4's link naming I3): the family reads as I3 twice, and an order of those
// children would be written to the wrong links. The order is refused with
// nothing written and the marriage and the link noted, until Check/Repair
// gives the link back to I4; with the links whole it goes through.
TEST_F(EmptyHeadsTest, AChildLinkNamingAnotherChildRefusesTheChildOrder) {
  Build();
  const std::vector<std::int32_t> ring = engine->Families().Ring(FamilyLinks::kChildren, M[1]);
  ASSERT_EQ(ring.size(), 3u);
  FamilyLinkRec link = Get<FamilyLinkRec>(ring[1]);
  ASSERT_EQ(link.child, I[4]);
  link.child = I[3];
  Put(ring[1], link);
  const std::vector<std::uint8_t> before = Records();
  boxes.Clear();
  const std::int32_t asked[] = {I[3], I[3], I[5]};
  EXPECT_EQ(engine->Families().O3_SetOrder(M[1], asked, db::kRelChildren), 0);
  EXPECT_TRUE(Refused());
  EXPECT_EQ(Records(), before);
  EXPECT_TRUE(NotedDamaged(RecordKind::Marriage, M[1]));
  EXPECT_TRUE(NotedDamaged(RecordKind::FamilyLink, ring[1]));

  Build();
  ASSERT_EQ(Get<FamilyLinkRec>(ring[1]).child, I[4]);
  boxes.Clear();
  const std::int32_t order[] = {I[5], I[3], I[4]};
  EXPECT_EQ(engine->Families().O3_SetOrder(M[1], order, db::kRelChildren), 1);
  EXPECT_TRUE(boxes.Calls().empty());
  std::vector<std::int32_t> children;
  for (const std::int32_t l : engine->Families().Ring(FamilyLinks::kChildren, M[1]))
    children.push_back(Get<FamilyLinkRec>(l).child);
  EXPECT_EQ(children, std::vector<std::int32_t>(std::begin(order), std::end(order)));
}

TEST_F(EmptyHeadsTest, HeadsThatNoRecordNamesAreNoDamage) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Build();
    // I9 has no parents and no marriage, and nothing names him.
    boxes.Clear();
    EXPECT_GT(c.change(*this, I[9]), 0);
    EXPECT_TRUE(boxes.Calls().empty()) << boxes.Calls().front().text;
    EXPECT_EQ(Join(CheckFamily()), "");
  }
}

}  // namespace
