// The steps that change an owner's pictures (a picture added, one cut, the
// chain reordered, the owner deleted, one picture deleted alone, a source's
// or citation's picture saved through its record) ask the one picture judge Check/Repair
// asks: one link of a picture chain damaged, the step refuses exactly where
// that judge cannot place every picture of the owner, and where it goes on,
// the step and one Repair leave every owner's pictures as one Repair and the
// step do.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "CitationRecord.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "EveryChainFixture.h"
#include "FileLayout.h"
#include "MultimediaChain.h"
#include "MultimediaItem.h"
#include "NewPictures.h"
#include "PictureLinkJudge.h"
#include "RecordDescriptions.h"
#include "SourceRecord.h"
#include "TestHelpers.h"

namespace {

using orv::RecordKind;

// An owner of pictures: its kind, number, owner type and the record that
// holds its first-picture link.
struct Owner {
  RecordKind kind;
  std::int32_t number;
  int type;
  RecordKind head;
};

const Owner kOwners[] = {
    {RecordKind::Individual, 4, db::kIndividual, RecordKind::IndividualExt},
    {RecordKind::Marriage, 1, db::kMarriage, RecordKind::Marriage},
    {RecordKind::Source, 1, db::kSource, RecordKind::SourceExt},
    {RecordKind::Citation, 1, db::kCitation, RecordKind::Citation},
};

std::string NameOf(const Owner& owner) {
  return (owner.type == db::kIndividual ? std::string("individual ")
          : owner.type == db::kMarriage ? std::string("marriage ")
          : owner.type == db::kSource   ? std::string("source ")
                                        : std::string("citation ")) +
         std::to_string(owner.number);
}

// The family of every chain, individual 4 with three pictures, and a
// picture freed (individual 2's one picture, saved and cut again).
class PictureStepsTest : public EveryChainFixture {
 protected:
  enum Step { kAdd, kCut, kReorder, kDeleteOwner, kDeleteOne, kCaption, kReplace };
  struct Row {
    Owner owner;
    RecordKind kind;  // the owner's head record, or Multimedia
    std::int32_t record;
    int at;
    std::int32_t value;
    bool byte;  // the owner kind: one byte
  };

  void SetUp() override {
    EveryChainFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(DbSaveMultimediaChain(4, NewPictureList({"farm.jpg", "church.jpg", "mill.jpg"}).get(),
                                    db::kIndividual),
              1);
    ASSERT_EQ(DbSaveMultimediaChain(2, NewPictureList({"spare.jpg"}).get(), db::kIndividual), 1);
    const std::int32_t spare = DbGetMultimediaHead(2, db::kIndividual);
    ASSERT_GT(spare, 0);
    ASSERT_EQ(DbSaveMultimediaChain(2, nullptr, db::kIndividual), 1);
    freed = spare;
    ASSERT_NE(Engine().Records().IsLive(RecordKind::Multimedia, freed), 1);
    for (const Owner& owner : kOwners) ASSERT_GE(Chain(owner).size(), 2u) << NameOf(owner);
    ASSERT_EQ(Chain(kOwners[0]).size(), 3u);
    ASSERT_EQ(Check(0), 0u) << ReadAll(report);
  }

  int HeadAt(const Owner& owner) { return orv::PictureLinkOf(owner.head)->offset; }

  // The owner's pictures by its head field and the items' next links.
  std::vector<std::int32_t> Chain(const Owner& owner) {
    std::vector<std::int32_t> chain;
    if (Engine().Records().IsLive(owner.kind, owner.number) != 1) return chain;
    for (std::int32_t x = I32(owner.head, owner.number, HeadAt(owner));
         x > 0 && x <= Engine().Records().Highest(RecordKind::Multimedia) && chain.size() < 16;
         x = I32(RecordKind::Multimedia, x, 4))
      chain.push_back(x);
    return chain;
  }

  // Each owner's pictures, first to last, by file name and caption; then
  // every live picture's owner, owner kind and file name, so that a picture
  // left behind shows.
  std::vector<std::string> Pictures() {
    std::vector<std::string> all;
    const auto named = [](std::int32_t x) {
      CMultimediaItem item;
      if (DbGetRecord(x, CMultimediaItem::kRecordType, &item) != 1) return std::string("?");
      return item.caption.empty() ? item.fileName : item.fileName + " '" + item.caption + "'";
    };
    for (const Owner& owner : kOwners) {
      std::string line = NameOf(owner) + ":";
      for (const std::int32_t x : Chain(owner)) line += " " + named(x);
      all.push_back(line);
    }
    std::vector<std::string> live;
    for (std::int32_t x = 1; x <= Engine().Records().Highest(RecordKind::Multimedia); ++x)
      if (Engine().Records().IsLive(RecordKind::Multimedia, x) == 1)
        live.push_back(std::to_string(I32(RecordKind::Multimedia, x, 0)) + "/" +
                       std::to_string(I32(RecordKind::Multimedia, x, 28) & 0xFF) + " " +
                       named(x));
    std::sort(live.begin(), live.end());
    all.insert(all.end(), live.begin(), live.end());
    return all;
  }

  // Whether the judge Check/Repair asks, reading every picture of the file,
  // places every picture of the owner and, for its delete, of the owners
  // that go with it (a source's citations).
  bool JudgePlaces(const Owner& owner, bool deleted) {
    const PictureLinkJudge judge(Engine().Records());
    std::vector<Owner> going{owner};
    constexpr int kSource = 111;  // a citation's source
    for (std::int32_t c = 1; deleted && owner.type == db::kSource &&
                             c <= Engine().Records().Highest(RecordKind::Citation);
         ++c)
      if (Engine().Records().IsLive(RecordKind::Citation, c) == 1 &&
          I32(RecordKind::Citation, c, kSource) == owner.number)
        going.push_back({RecordKind::Citation, c, db::kCitation, RecordKind::Citation});
    return std::all_of(going.begin(), going.end(), [&](const Owner& o) {
      return judge.PlacesEvery(o.number, static_cast<std::uint8_t>(o.type),
                               I32(o.head, o.number, HeadAt(o)));
    });
  }

  // Whether that judge places every chain that one picture's delete
  // touches: of its owner number, those of its owner kind or that hold it,
  // and those of its neighbours that link to it both ways; and one of them
  // holds it.
  bool JudgePlacesOne(std::int32_t x) {
    const PictureLinkJudge judge(Engine().Records());
    const PictureLinkJudge::Item& item = judge.At(x);
    std::vector<std::pair<std::int32_t, int>> touched{{item.owner, item.ownerKind}};
    if (judge.IsLive(item.previous) && judge.At(item.previous).next == x)
      touched.push_back({judge.At(item.previous).owner, judge.At(item.previous).ownerKind});
    if (judge.IsLive(item.next) && judge.At(item.next).previous == x)
      touched.push_back({judge.At(item.next).owner, judge.At(item.next).ownerKind});
    int holders = 0;
    bool every = true;
    std::vector<std::int32_t> seen;
    for (const auto& [number, kind] : touched) {
      if (number <= 0 || std::find(seen.begin(), seen.end(), number) != seen.end()) continue;
      seen.push_back(number);
      for (const int type : {db::kIndividual, db::kMarriage, db::kSource, db::kCitation}) {
        const std::int32_t head = Engine().Owners().GetMultimediaHead(number, type);
        const auto k = static_cast<std::uint8_t>(type);
        const std::vector<std::int32_t> chain = judge.ChainOf(number, k, head).items;
        const bool holds = std::find(chain.begin(), chain.end(), x) != chain.end();
        holders += holds ? 1 : 0;
        if (holds ||
            std::find(touched.begin(), touched.end(), std::pair{number, type}) != touched.end())
          every = every && judge.PlacesEvery(number, k, head);
      }
    }
    return every && holders == 1;
  }

  void Put(const Row& row) {
    if (!row.byte) {
      Set(row.kind, row.record, row.at, row.value);
      return;
    }
    const std::int32_t word = I32(row.kind, row.record, row.at);
    Set(row.kind, row.record, row.at, (word & ~0xFF) | (row.value & 0xFF));
  }
  std::int32_t Get(const Row& row) {
    const std::int32_t word = I32(row.kind, row.record, row.at);
    return row.byte ? word & 0xFF : word;
  }

  // The picture a record update saves: its caption changed, or, where none
  // shows or for kReplace, a new one in its place.
  static void Touch(Step step, std::unique_ptr<CMultimediaItem>& image) {
    if (step == kCaption && image) {
      image->caption = "By the mill pond";
      return;
    }
    image = std::make_unique<CMultimediaItem>();
    image->fileName = "added.jpg";
    image->kind = CMultimediaItem::kPhoto;
  }
  template <class Record>
  int Update(Step step, const Owner& owner) {
    Record rec;
    if (DbGetRecord(owner.number, Record::kRecordType, &rec) != 1) return 0;
    Touch(step, rec.image);
    return DbUpdateRecord(owner.number, Record::kRecordType, &rec);
  }

  // The step on the owner (for kDeleteOne, on picture one); > 0 when it
  // went on.
  int Run(Step step, const Owner& owner, std::int32_t one = 0) {
    if (step == kDeleteOwner) return DbDeleteRecord(owner.number, owner.type) == 1 ? 1 : 0;
    if (step == kDeleteOne) return DbDeleteRecord(one, db::kMultimedia) == 1 ? 1 : 0;
    if (step == kCaption || step == kReplace)
      return owner.type == db::kSource ? Update<CSourceRecord>(step, owner)
                                       : Update<CCitationRecord>(step, owner);
    // As the multimedia screen does it: the pictures read, changed, saved.
    std::vector<NewPicture> pictures;
    CMultimediaList read = DbGetOwnerMultimedia(owner.number, owner.type);
    for (CMultimediaItem* item = read.get(); item; item = item->next.get())
      pictures.emplace_back(item->fileName);
    if (step == kAdd) pictures.emplace_back("added.jpg");
    if (step == kCut && !pictures.empty()) pictures.erase(pictures.begin());
    if (step == kReorder) std::reverse(pictures.begin(), pictures.end());
    CMultimediaList list = NewPictureList(pictures);
    return DbSaveMultimediaChain(owner.number, list.get(), owner.type);
  }

  // Every link of each owner's picture chain damaged one at a time (see
  // the table test below).
  std::vector<Row> Rows() {
    const std::int32_t past = Engine().Records().Highest(RecordKind::Multimedia) + 1;
    std::vector<Row> rows;
    for (const Owner& owner : kOwners) {
      const std::vector<std::int32_t> chain = Chain(owner);
      std::vector<std::int32_t> values{0, -1, past, freed};
      values.insert(values.end(), chain.begin(), chain.end());
      for (const Owner& other : kOwners)
        if (other.type != owner.type) values.push_back(Chain(other).back());
      std::vector<Row> fields{{owner, owner.head, owner.number, HeadAt(owner), 0, false}};
      for (const std::int32_t x : chain)
        for (const int at : {0, 4, 8, 28})
          fields.push_back({owner, RecordKind::Multimedia, x, at, 0, at == 28});
      for (Row row : fields) {
        std::vector<std::int32_t> these = values;
        if (row.kind == RecordKind::Multimedia && row.at == 0) these.insert(these.end(), {1, 4});
        if (row.byte) these = {0, 255, db::kIndividual, db::kMarriage, db::kSource, db::kCitation};
        std::sort(these.begin(), these.end());
        these.erase(std::unique(these.begin(), these.end()), these.end());
        for (const std::int32_t v : these)
          if (v != Get(row)) {
            row.value = v;
            rows.push_back(row);
          }
      }
    }
    return rows;
  }

  std::int32_t freed = 0;
};

// Every link of each owner's picture chain (its first-picture link, each
// picture's next and previous link, owner number and owner kind) set to 0,
// -1, past the last, a freed picture, itself, each picture of the chain,
// another owner's picture (of another number, and of the same number and
// another kind) and, for an owner number, the numbers of other owners; an
// owner kind to none, 255 and each kind. Then a picture added, the first
// cut, the chain reordered (individual 4's), the owner deleted, the
// owner's second picture deleted alone, or a source's or citation's
// picture saved through its record (its caption changed, or replaced).
TEST_F(PictureStepsTest, TheStepDecidesAsTheJudgeAndLosesNothing) {
  std::map<int, std::int32_t> second;  // by owner type
  for (const Owner& owner : kOwners) second[owner.type] = Chain(owner)[1];
  const std::vector<Row> rows = Rows();
  ASSERT_EQ(DbClose(), 1);
  const std::string clean = ReadAll(family);
  int refusals = 0, goneOn = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(NameOf(row.owner) + ": " +
                 (row.kind == RecordKind::Multimedia ? "picture " : "head record ") +
                 std::to_string(row.record) + " +" + std::to_string(row.at) + " = " +
                 std::to_string(row.value));
    WriteAll(family, clean);
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    ASSERT_NO_FATAL_FAILURE(Put(row));
    ASSERT_EQ(DbClose(), 1);
    const std::string damaged = ReadAll(family);
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    ExpectRepairConverges();
    ASSERT_EQ(DbClose(), 1);
    const std::string repaired = ReadAll(family);
    const std::int32_t one = second[row.owner.type];
    const bool saved = row.owner.type == db::kSource || row.owner.type == db::kCitation;
    for (const Step step : {kAdd, kCut, kReorder, kDeleteOwner, kDeleteOne, kCaption, kReplace}) {
      if ((step == kCut || step == kReorder) && row.owner.type != db::kIndividual) continue;
      if ((step == kCaption || step == kReplace) && !saved) continue;
      SCOPED_TRACE(step == kAdd           ? "add"
                   : step == kCut         ? "cut"
                   : step == kReorder     ? "reorder"
                   : step == kDeleteOwner ? "delete"
                   : step == kDeleteOne   ? "delete picture " + std::to_string(one)
                   : step == kCaption     ? "caption saved"
                                          : "picture replaced");
      // Repair, then the step.
      WriteAll(family, repaired);
      ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
      ASSERT_GT(Run(step, row.owner, one), 0);
      const std::vector<std::string> expected = Pictures();
      ASSERT_EQ(DbClose(), 1);
      // The step on the damaged family, then Repair.
      WriteAll(family, damaged);
      ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
      const bool goesOn =
          step == kDeleteOne ? JudgePlacesOne(one) : JudgePlaces(row.owner, step == kDeleteOwner);
      boxes.Clear();
      const int done = Run(step, row.owner, one);
      EXPECT_EQ(done > 0, goesOn) << "the step " << (done > 0 ? "went on" : "refused");
      if (done <= 0) {
        ++refusals;
        EXPECT_TRUE(Refused()) << "refused without the damage box";
        ASSERT_EQ(DbClose(), 1);
        EXPECT_TRUE(ReadAll(family) == damaged) << "a refused step wrote";
        continue;
      }
      ++goneOn;
      ExpectRepairConverges();
      EXPECT_EQ(Pictures(), expected) << ReadAll(report);
      ASSERT_EQ(DbClose(), 1);
    }
  }
  // Both answers are met.
  EXPECT_GT(refusals, 0);
  EXPECT_GT(goneOn, 0);
  ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
}

}  // namespace

namespace {

// An owner's only picture (of each owner kind) whose owner number alone
// names another: an owner of its kind with pictures of its own, or a number
// past the last. The owner's delete either is refused with the damage box
// and writes nothing, or, with Check/Repair after it, leaves the pictures
// that Check/Repair and then the delete leave; never its picture behind.
TEST_F(PictureStepsTest, AnOnlyPictureNamingAnotherOwnerIsNotLeftBehindByItsOwnersDelete) {
  struct Lone {
    Owner owner;
    std::int32_t withPictures;  // an owner of its kind that has its own
  };
  const Lone lones[] = {
      {{RecordKind::Individual, 1, db::kIndividual, RecordKind::IndividualExt}, 4},
      {{RecordKind::Marriage, 2, db::kMarriage, RecordKind::Marriage}, 1},
      {{RecordKind::Source, 2, db::kSource, RecordKind::SourceExt}, 1},
      {{RecordKind::Citation, 2, db::kCitation, RecordKind::Citation}, 1},
  };
  std::vector<std::pair<Lone, std::int32_t>> rows;  // the picture's owner number
  for (const Lone& lone : lones) {
    const Owner& o = lone.owner;
    ASSERT_EQ(Engine().Records().IsLive(o.kind, o.number), 1) << NameOf(o);
    ASSERT_EQ(DbSaveMultimediaChain(o.number, NewPictureList({"attic.jpg"}).get(), o.type), 1);
    rows.push_back({lone, lone.withPictures});
    rows.push_back({lone, Engine().Records().Highest(o.kind) + 1});
  }
  ASSERT_EQ(DbClose(), 1);
  const std::string clean = ReadAll(family);
  for (const auto& [lone, other] : rows) {
    const Owner& o = lone.owner;
    SCOPED_TRACE(NameOf(o) + "'s picture's owner = " + std::to_string(other));
    WriteAll(family, clean);
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    const std::int32_t attic = DbGetMultimediaHead(o.number, o.type);
    ASSERT_GT(attic, 0);
    Set(RecordKind::Multimedia, attic, 0, other);
    ASSERT_EQ(DbClose(), 1);
    const std::string damaged = ReadAll(family);
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    ExpectRepairConverges();
    ASSERT_EQ(DbDeleteRecord(o.number, o.type), 1);
    const std::vector<std::string> expected = Pictures();
    ASSERT_EQ(DbClose(), 1);
    WriteAll(family, damaged);
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    boxes.Clear();
    if (DbDeleteRecord(o.number, o.type) != 1) {
      EXPECT_TRUE(Refused()) << "refused without the damage box";
      ASSERT_EQ(DbClose(), 1);
      EXPECT_TRUE(ReadAll(family) == damaged) << "a refused delete wrote";
      continue;
    }
    ExpectRepairConverges();
    EXPECT_EQ(Pictures(), expected) << ReadAll(report);
    ASSERT_EQ(DbClose(), 1);
  }
  ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
}

}  // namespace

namespace {

// One link of a picture chain damaged (the rows of the table test), and two
// together: where the judge places every picture of an owner, one Repair
// leaves the owner's chain as the judge placed it; where it cannot, Check
// tells a problem (a picture both its neighbours skip is put back between
// them, told as a choice); and the Repair converges.
TEST_F(PictureStepsTest, CheckAndRepairFollowTheJudge) {
  struct Damage {
    std::vector<Row> rows;
    std::vector<std::string> chosen;  // individual 4's pictures after a told choice
  };
  std::vector<Damage> rows;
  for (const Row& row : Rows()) rows.push_back({{row}, {}});
  // A head, next or previous link onto each picture of another owner's
  // chain (its first and middle ones too, of the same number and another).
  for (const Owner& o : kOwners) {
    const std::vector<std::int32_t> c = Chain(o);
    std::vector<Row> fields{{o, o.head, o.number, HeadAt(o), 0, false}};
    for (const std::int32_t x : c)
      for (const int at : {4, 8}) fields.push_back({o, RecordKind::Multimedia, x, at, 0, false});
    for (const Owner& other : kOwners) {
      if (other.type == o.type) continue;
      const std::vector<std::int32_t> theirs = Chain(other);
      for (Row row : fields)
        for (auto x = theirs.begin(); x + 1 != theirs.end(); ++x) {
          row.value = *x;
          rows.push_back({{row}, {}});
        }
    }
  }
  // Two owners of one number: the middle picture's owner kind damaged (to
  // none of the kinds or another owner's), while the other owner's last
  // picture's next link runs into it (one-ended: its back link names its
  // own neighbour). The links both ways and the owner's head keep it the
  // owner's.
  for (const Owner& o : kOwners)
    for (const Owner& other : kOwners) {
      if (other.type == o.type || other.number != o.number) continue;
      const std::int32_t middle = Chain(o)[1];
      for (const Owner& as : kOwners)
        for (const std::int32_t kind : {255, as.type})
          if (kind != o.type && (kind == 255 || as.type == other.type))
            rows.push_back({{Row{o, RecordKind::Multimedia, middle, 28, kind, true},
                             Row{other, RecordKind::Multimedia, Chain(other).back(), 4, middle,
                                 false}},
                            {}});
    }
  // Each picture's kind letter: lost, none of the kinds, another kind.
  for (const Owner& o : kOwners)
    for (const std::int32_t x : Chain(o))
      for (const std::int32_t letter : std::initializer_list<std::int32_t>{0, 255, 'P', 'S', 'V'})
        if (letter != 'P') rows.push_back({{Row{o, RecordKind::Multimedia, x, 29, letter, true}}, {}});
  // Two links damaged together: individual 4's middle picture skipped both
  // ways (the links before and after it written in either order), a ring
  // both ways, a ring with the head into its middle.
  {
    const Owner& o = kOwners[0];
    const std::vector<std::int32_t> c = Chain(o);
    const auto at = [&](std::int32_t x, int field, std::int32_t v) {
      return Row{o, RecordKind::Multimedia, x, field, v, false};
    };
    const std::vector<std::string> whole{"farm.jpg", "church.jpg", "mill.jpg"};
    rows.push_back({{at(c[0], 4, c[2]), at(c[2], 8, c[0])}, whole});
    rows.push_back({{at(c[2], 4, c[0]), at(c[0], 8, c[2])}, {}});
    rows.push_back(
        {{at(c[2], 4, c[0]), at(c[0], 8, c[2]), Row{o, o.head, o.number, HeadAt(o), c[1], false}},
         {}});
    // Two links of the chain damaged where the other links both ways still
    // place it whole: the head moved into the middle with a link after it
    // cut or turned back, a link cut with the back link beside it turned
    // into a ring, a first picture's back link into the chain. Each field:
    // -1 the head, else 4 or 8 of picture i; each value: -1 none, else
    // picture i.
    struct Link {
      int field, picture, value;
    };
    const Link pairs[][2] = {
        {{-1, 0, 1}, {4, 1, -1}}, {{-1, 0, 1}, {4, 1, 1}},  {{-1, 0, 1}, {4, 1, 0}},
        {{-1, 0, 1}, {8, 2, -1}}, {{-1, 0, 1}, {8, 2, 0}},  {{-1, 0, 1}, {8, 2, 2}},
        {{4, 1, -1}, {8, 1, 2}},  {{8, 1, 2}, {8, 2, 0}},   {{4, 0, -1}, {8, 0, 1}},
        {{4, 0, -1}, {8, 0, 2}},  {{4, 0, 2}, {8, 0, 1}},   {{4, 0, 2}, {8, 0, 2}},
        {{8, 0, 1}, {4, 1, -1}},  {{8, 0, 1}, {4, 1, 0}},   {{8, 0, 2}, {4, 1, -1}},
        {{8, 0, 2}, {8, 2, -1}},  {{8, 0, 2}, {8, 2, 2}},
    };
    for (const auto& pair : pairs) {
      std::vector<Row> both;
      for (const Link& l : pair) {
        const std::int32_t v = l.value < 0 ? 0 : c[static_cast<std::size_t>(l.value)];
        both.push_back(l.field < 0 ? Row{o, o.head, o.number, HeadAt(o), v, false}
                                   : at(c[static_cast<std::size_t>(l.picture)], l.field, v));
      }
      rows.push_back({both, {}});
    }
  }
  const auto name = [](std::int32_t x) {
    CMultimediaItem item;
    return DbGetRecord(x, CMultimediaItem::kRecordType, &item) == 1 ? item.fileName
                                                                    : std::string("?");
  };
  // Every owner's pictures together, with their kinds: none may be lost.
  const auto held = [&] {
    std::vector<std::string> all;
    for (const Owner& owner : kOwners)
      for (const std::int32_t x : Chain(owner))
        all.push_back(name(x) + " " + static_cast<char>(I32(RecordKind::Multimedia, x, 29) & 0xFF));
    std::sort(all.begin(), all.end());
    return all;
  };
  const std::vector<std::string> whole = held();
  ASSERT_EQ(DbClose(), 1);
  const std::string clean = ReadAll(family);
  for (const auto& [damage, chosen] : rows) {
    std::string trace;
    for (const Row& row : damage)
      trace += NameOf(row.owner) + ": " +
               (row.kind == RecordKind::Multimedia ? "picture " : "head record ") +
               std::to_string(row.record) + " +" + std::to_string(row.at) + " = " +
               std::to_string(row.value) + "; ";
    SCOPED_TRACE(trace);
    WriteAll(family, clean);
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    for (const Row& row : damage) ASSERT_NO_FATAL_FAILURE(Put(row));
    ASSERT_EQ(DbClose(), 1);
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    std::vector<std::vector<std::string>> placed;  // by owner; empty: not placed
    bool every = true;
    {
      const PictureLinkJudge judge(Engine().Records());
      for (const Owner& owner : kOwners) {
        const auto kind = static_cast<std::uint8_t>(owner.type);
        const std::int32_t head = I32(owner.head, owner.number, HeadAt(owner));
        std::vector<std::string> names;
        if (!judge.PlacesEvery(owner.number, kind, head)) {
          every = false;
        } else {
          for (const std::int32_t x : judge.ChainOf(owner.number, kind, head).items)
            names.push_back(name(x));
        }
        placed.push_back(names);
      }
    }
    EXPECT_GT(Check(0), 0u) << (every ? "the damage is not told" : "Check is clean where the judge cannot place");
    if (!chosen.empty()) {
      EXPECT_NE(ReadAll(report).find("This was a choice"), std::string::npos) << ReadAll(report);
      placed[0] = chosen;
    }
    ExpectRepairConverges();
    for (std::size_t i = 0; i < std::size(kOwners); ++i) {
      if (placed[i].empty()) continue;
      std::vector<std::string> names, theirs;
      for (const std::int32_t x : Chain(kOwners[i])) {
        names.push_back(name(x));
        // Each picture names the owner back, by number and owner kind.
        if (I32(RecordKind::Multimedia, x, 0) != kOwners[i].number ||
            (I32(RecordKind::Multimedia, x, 28) & 0xFF) != kOwners[i].type)
          theirs.push_back(name(x));
      }
      EXPECT_EQ(names, placed[i]) << NameOf(kOwners[i]) << "\n" << ReadAll(report);
      EXPECT_TRUE(theirs.empty()) << NameOf(kOwners[i]) << " holds pictures naming another: "
                                  << ::testing::PrintToString(theirs) << "\n"
                                  << ReadAll(report);
    }
    EXPECT_EQ(held(), whole) << ReadAll(report);
    ASSERT_EQ(DbClose(), 1);
  }
  ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
}

}  // namespace

namespace {

// A picture's kind letter set to another legal kind: where its file's
// extension is one the program gives a kind by, Check tells it with the
// file's name and Repair sets the file's kind; where the extension gives
// none, the letter is the user's and nothing is told. The letters the
// choosers give their own files are never told.
TEST_F(PictureStepsTest, AKindLetterAgainstItsFileIsToldAndSetToTheFilesKind) {
  struct Item {
    const char* file;
    char kind;  // as the chooser of that kind gives it
    const char* word;  // what the file is, "" where its extension tells nothing
  };
  const Item items[] = {
      {"song.WAV", 'S', "a sound"}, {"tune.mid", 'S', "a sound"}, {"walk.avi", 'V', "a video"},
      {"walk.mov", 'V', "a video"}, {"farm.jpg", 'P', "a photo"}, {"map.Tif", 'P', "a photo"},
      {"letter.pdf", 'S', ""},      {"scan", 'V', ""},           {"album.jpeg", 'P', ""},
  };
  std::vector<NewPicture> pictures;
  for (const Item& item : items) pictures.emplace_back(item.file, item.kind);
  ASSERT_EQ(DbSaveMultimediaChain(1, NewPictureList(pictures).get(), db::kIndividual), 1);
  std::vector<std::int32_t> chain;
  for (std::int32_t x = DbGetMultimediaHead(1, db::kIndividual); x > 0;
       x = I32(RecordKind::Multimedia, x, 4))
    chain.push_back(x);
  ASSERT_EQ(chain.size(), std::size(items));
  EXPECT_EQ(Check(0), 0u) << ReadAll(report);
  const auto word = [](char kind) {
    return kind == 'S' ? "a sound" : kind == 'V' ? "a video" : "a photo";
  };
  constexpr int kKind = 29;
  ASSERT_EQ(DbClose(), 1);
  const std::string clean = ReadAll(family);
  for (std::size_t i = 0; i < chain.size(); ++i)
    for (const char letter : {'P', 'S', 'V'}) {
      const Item& item = items[i];
      if (letter == item.kind) continue;
      SCOPED_TRACE(std::string(item.file) + " marked '" + letter + "'");
      WriteAll(family, clean);
      ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
      const std::int32_t x = chain[i];
      const std::int32_t w = I32(RecordKind::Multimedia, x, kKind);
      Set(RecordKind::Multimedia, x, kKind, (w & ~0xFF) | letter);
      const bool told = *item.word != '\0';
      const std::string line = "Multimedia record " + std::to_string(x) + " is marked as " +
                               word(letter) + ", but its file " + item.file + " is " + item.word +
                               ".";
      EXPECT_EQ(Check(0), told ? 1u : 0u) << ReadAll(report);
      if (told) {
        EXPECT_NE(ReadAll(report).find(line + "\n"), std::string::npos) << ReadAll(report);
        EXPECT_EQ(Check(1), 1u);
        EXPECT_NE(ReadAll(report).find(line + " Set to '" + item.kind + "'. (FIXED)"),
                  std::string::npos)
            << ReadAll(report);
        EXPECT_EQ(Check(0), 0u) << ReadAll(report);
      }
      EXPECT_EQ(I32(RecordKind::Multimedia, x, kKind) & 0xFF, told ? item.kind : letter);
      ASSERT_EQ(DbClose(), 1);
    }
  ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
}

}  // namespace
