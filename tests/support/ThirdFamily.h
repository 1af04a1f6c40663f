#pragma once
// The third family of the damage walks: every state a record may legally
// hold that the sample family lacks, made by the import from a GEDCOM of our
// own and the program's own calls. Needs the custom event table loaded.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CustomEventTable.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "EventTypeRecord.h"
#include "FamilyDatabase.h"
#include "FileLayout.h"
#include "GedcomImporter.h"
#include "IndividualRecord.h"
#include "MultimediaChain.h"
#include "MultimediaItem.h"
#include "ORV3.h"
#include "Records.h"
#include "SecondFamily.h"
#include "TestHelpers.h"

// The third family: every state a record may legally hold that the first
// two lack, with each kind's highest number where XOR lowers it (64-127):
// families that are sibling groups (children, no spouse, no stated status),
// families of one spouse and no children, and an empty one; sources cited
// by every person. The rest is made by the program's own calls (see
// BuildThird): sex letters in lower case, pictures owned by individuals,
// families, sources and citations, contacts, and deleted records of every
// kind.
inline std::string ThirdImport() {
  std::string g = "0 HEAD\n1 CHAR ANSEL\n1 GEDC\n2 VERS 5.5\n";
  for (int r = 1; r <= 66; ++r) {
    const std::string n = std::to_string(r);
    g += "0 @R" + n + "@ REPO\n1 NAME Parish office " + n + "\n";
    g += "0 @S" + n + "@ SOUR\n1 TITL Roll " + n + "\n1 REPO @R" + n + "@\n";
  }
  const char* const tags[] = {"OCCU", "RESI", "CENS", "EDUC"};
  // Family f (1-68) by f mod 4: 0 a sibling group, 1 a husband (person f)
  // alone, 2 a wife (person f) alone, 3 a couple (persons f and f + 1) with
  // children; family 34 is empty and family 35 holds a note alone. Every
  // child is in one of the families that take children, in turn.
  const auto role = [](int f) { return f == 34 ? -1 : f == 35 ? -2 : f % 4; };
  std::vector<int> withChildren;
  for (int f = 1; f <= 68; ++f)
    if (role(f) == 0 || role(f) == 3) withChildren.push_back(f);
  const auto husband = [&](int f) { return role(f) == 1 || role(f) == 3 ? f : 0; };
  const auto wife = [&](int f) { return role(f) == 2 ? f : role(f) == 3 ? f + 1 : 0; };
  const auto spouseOf = [&](int i) {
    return i <= 68 && (husband(i) == i || wife(i) == i) ? i
           : i >= 2 && wife(i - 1) == i                 ? i - 1
                                                        : 0;
  };
  // A couple's children come after both, so that no one is his own
  // ancestor; one born before them is of the sibling group after them.
  const auto parentsOf = [&](int i) {
    const int f = withChildren[static_cast<std::size_t>(i) % withChildren.size()];
    if (role(f) == 3 && f + 1 >= i) return f + 1;
    return f == spouseOf(i) ? 0 : f;
  };
  for (int i = 1; i <= 72; ++i) {
    const std::string n = std::to_string(i);
    g += "0 @I" + n + "@ INDI\n1 NAME Lena" + n + " /Dahl" + std::to_string(i % 6) + "/\n";
    g += std::string("1 SEX ") +
         (i % 7 == 0                                                 ? "U"
          : husband(spouseOf(i)) == i || (spouseOf(i) == 0 && i % 2) ? "M"
                                                                     : "F") +
         "\n";
    g += "1 BIRT\n2 DATE " + std::to_string(1850 + i) + "\n2 SOUR @S" + std::to_string(1 + i % 66) +
         "@\n3 PAGE p. " + n + "\n";
    g += std::string("1 ") + tags[i % 4] + " Word " + n + "\n";
    g += "1 NOTE Person " + n + " of the third family.\n";
    if (spouseOf(i) > 0) g += "1 FAMS @F" + std::to_string(spouseOf(i)) + "@\n";
    if (parentsOf(i) > 0) g += "1 FAMC @F" + std::to_string(parentsOf(i)) + "@\n";
  }
  for (int f = 1; f <= 68; ++f) {
    const std::string n = std::to_string(f);
    g += "0 @F" + n + "@ FAM\n";
    if (role(f) == -2) g += "1 NOTE Family " + n + " of no one.\n";
    if (role(f) < 0) continue;
    if (husband(f) > 0) g += "1 HUSB @I" + std::to_string(husband(f)) + "@\n";
    if (wife(f) > 0) g += "1 WIFE @I" + std::to_string(wife(f)) + "@\n";
    for (int i = 1; i <= 72; ++i)
      if (parentsOf(i) == f) g += "1 CHIL @I" + std::to_string(i) + "@\n";
    if (f % 3 == 0) g += "1 NOTE Family " + n + " of the third family.\n";
  }
  return g + "0 TRLR\n";
}

// The third family made into a new family file at path, left closed (the
// GEDCOM written to gedcom first): the third import, then through the
// program's calls a contact for every individual, two pictures for every
// other family, pictures of the first individuals, sources and citations,
// event types of the user's own, sex letters in lower case (as files from
// elsewhere hold them) on every third person, and a deleted record of every
// kind among the live ones.
inline void BuildThirdFamily(const std::string& path, const std::string& gedcom) {
  ImportNewFamily(path, gedcom, ThirdImport());
  if (::testing::Test::HasFatalFailure()) return;
  auto& calls = CurrentDatabase->engine->Calls();
  auto& records = CurrentDatabase->engine->Records();
  const std::int32_t people = records.Highest(orv::RecordKind::Individual);
  for (std::int32_t r = 1; r <= people; ++r) {
    CIndividualRecord person;
    ASSERT_EQ(calls.O3_GetRecord(r, db::kIndividual, &person, 10), 1);
    person.contact[CIndividualRecord::kContactCity] = "Village " + std::to_string(r);
    ASSERT_EQ(calls.UpdateRecord(r, db::kIndividual, &person), 1);
  }
  for (std::int32_t m = 1; m <= records.Highest(orv::RecordKind::Marriage); m += 2) {
    CMultimediaList list;
    CMultimediaItem* tail = nullptr;
    for (int i = 0; i < 2; ++i) {
      auto item = std::make_unique<CMultimediaItem>();
      item->fileName =
          "families/f" + std::to_string(m) + "_" + std::to_string(i) + (i ? ".wav" : ".jpg");
      item->caption = "Family picture " + std::to_string(i) + " of " + std::to_string(m);
      item->kind = i ? CMultimediaItem::kSound : CMultimediaItem::kPhoto;
      CMultimediaItem* raw = item.get();
      (tail ? tail->next : list) = std::move(item);
      tail = raw;
    }
    ASSERT_EQ(DbSaveMultimediaChain(m, list.get(), db::kMarriage), 1);
  }
  // Pictures owned by individuals and citations (one each) and by sources
  // (two each).
  for (const int type : {db::kIndividual, db::kSource, db::kCitation})
    for (std::int32_t owner = 1; owner <= 6; ++owner) {
      CMultimediaList list;
      CMultimediaItem* tail = nullptr;
      for (int i = 0; i < (type == db::kSource ? 2 : 1); ++i) {
        auto item = std::make_unique<CMultimediaItem>();
        item->fileName = std::string(type == db::kSource       ? "sources/s"
                                     : type == db::kCitation ? "citations/c"
                                                             : "people/p") +
                         std::to_string(owner) + "_" + std::to_string(i) + ".jpg";
        item->caption = "Scan " + std::to_string(i) + " of " + std::to_string(owner);
        item->kind = CMultimediaItem::kPhoto;
        CMultimediaItem* raw = item.get();
        (tail ? tail->next : list) = std::move(item);
        tail = raw;
      }
      ASSERT_EQ(DbSaveMultimediaChain(owner, list.get(), type), 1);
    }
  AddOwnEventTypes("Third own type ", "Third ", 68);
  if (::testing::Test::HasFatalFailure()) return;
  for (std::int32_t r = 2; r <= people; r += 3) {
    std::uint8_t buf[orv::IndividualRec::kSize];
    ASSERT_EQ(records.ReadRaw(orv::RecordKind::Individual, r, buf), 1);
    buf[0] = static_cast<std::uint8_t>(std::tolower(buf[0]));
    ASSERT_EQ(records.WriteRaw(orv::RecordKind::Individual, r, buf), 1);
  }
  // A deleted record of every kind (the individual's contact, notes and
  // events go with it), each among live ones of its kind.
  ASSERT_EQ(DbDeleteRecord(40, db::kIndividual), 1);
  ASSERT_EQ(DbDeleteRecord(21, db::kMarriage), 1);
  ASSERT_EQ(DbDeleteRecord(50, db::kSource), 1);
  ASSERT_EQ(DbDeleteRecord(30, db::kRepository), 1);
  ASSERT_EQ(DbDeleteRecord(12, db::kCitation), 1);
  ASSERT_EQ(DbDeleteRecord(14, db::kUserEvent), 1);
  ASSERT_EQ(DbDeleteRecord(records.Highest(orv::RecordKind::EventType) - 1, db::kEventType), 1);
  ASSERT_EQ(DbDeleteRecord(20, db::kFamilyLink), 1);
  // A family's chain saved again with one picture less leaves its item
  // deleted.
  {
    CMultimediaList one = std::make_unique<CMultimediaItem>();
    one->fileName = "families/f9_0.jpg";
    one->caption = "Family picture 0 of 9";
    one->kind = CMultimediaItem::kPhoto;
    ASSERT_EQ(DbSaveMultimediaChain(9, one.get(), db::kMarriage), 1);
  }
  ASSERT_EQ(DbDeleteNotes(5, db::kIndividual), 1);
  using K = orv::RecordKind;
  for (const K kind :
       {K::Individual, K::Marriage, K::NoteBlock, K::FamilyLink, K::Citation, K::Source,
        K::Repository, K::UserEvent, K::EventType, K::Contact, K::Multimedia}) {
    EXPECT_GE(records.Highest(kind), 64) << orv::LayoutOf(kind).name;
    EXPECT_LE(records.Highest(kind), 127) << orv::LayoutOf(kind).name;
    bool deleted = false;
    for (std::int32_t n = 1; n < records.Highest(kind) && !deleted; ++n)
      deleted = records.IsLive(kind, n) == -1;
    EXPECT_TRUE(deleted || kind == K::NoteBlock) << orv::LayoutOf(kind).name;
  }
  EXPECT_GT(records.Blocks().Head().I32(orv::kHeadNoteFreeHead), 0);
  ASSERT_EQ(DbCloseCurrent(), 1);
}
