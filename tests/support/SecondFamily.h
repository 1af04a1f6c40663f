#pragma once
// The second family of the damage walks: what the sample family lacks, made
// by the import from a GEDCOM of our own and the program's own calls. Needs
// the custom event table loaded.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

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
#include "TestHelpers.h"

// The byte offset of a field of a record, as the record's own layout maps it.
template <class Rec, class Field>
inline int FieldOffset(Field Rec::*member) {
  Rec rec;
  int found = -1;
  Rec::Map(rec, [&](int off, auto& value) {
    if (static_cast<const void*>(&value) == static_cast<const void*>(&(rec.*member))) found = off;
  });
  return found;
}

// The second family: what the first lacks. Every kind's highest number lies
// where XOR lowers it (64-127): 70 people, 66 families whose status is
// married, divorced or not stated (what the import writes for a family with
// neither), 66 sources in 66 repositories cited by every person, a user
// event of one of 8 types for each person, a note on each (one of several
// blocks), and ordinances on the family links.
inline std::string SecondImport() {
  std::string g = "0 HEAD\n1 CHAR ANSEL\n1 GEDC\n2 VERS 5.5\n";
  for (int r = 1; r <= 66; ++r) {
    const std::string n = std::to_string(r);
    g += "0 @R" + n + "@ REPO\n1 NAME Archive " + n + "\n";
    g += "0 @S" + n + "@ SOUR\n1 TITL Register " + n + "\n1 AUTH Clerk " + n + "\n1 REPO @R" + n +
         "@\n";
  }
  std::string longNote = "The long story of the mill";
  for (int i = 0; longNote.size() < 4000; ++i)
    longNote += ", and of the spring " + std::to_string(1820 + i) + " when the river rose";
  const char* const tags[] = {"RESI", "OCCU", "EDUC", "RELI", "EMIG", "IMMI", "CENS", "GRAD"};
  // Family f: husband 2((f-1) mod 35)+1, wife the next but (f-1)/35 women on.
  const auto husband = [](int f) { return 2 * ((f - 1) % 35) + 1; };
  const auto wife = [](int f) { return 2 * ((f - 1 + (f - 1) / 35) % 35) + 2; };
  // Each person is the child of the family one before its number's half,
  // when both its spouses come after the person (no one is his own
  // ancestor).
  const auto parentsOf = [&](int i) {
    const int f = i / 2 + 2;
    return f <= 66 && husband(f) > i && wife(f) > i ? f : 0;
  };
  for (int i = 1; i <= 70; ++i) {
    const std::string n = std::to_string(i);
    g += "0 @I" + n + "@ INDI\n1 NAME Anna" + n + " /Holm" + std::to_string(i % 7) + "/\n";
    g += std::string("1 SEX ") + (i % 2 ? "M" : "F") + "\n";
    g += "1 BIRT\n2 DATE " + std::to_string(1 + i % 28) + " MAR " + std::to_string(1800 + i) +
         "\n2 PLAC Uppsala, Sweden\n2 SOUR @S" + std::to_string(1 + i % 66) + "@\n3 PAGE p. " + n +
         "\n";
    g += std::string("1 ") + tags[i % 8] + " Text " + n + "\n2 DATE " + std::to_string(1830 + i) +
         "\n";
    g += "1 NOTE Notes of person " + n + ".\n";
    if (i == 1) g += "1 NOTE " + longNote + "\n";
    for (int f = 1; f <= 66; ++f)
      if (husband(f) == i || wife(f) == i) g += "1 FAMS @F" + std::to_string(f) + "@\n";
    if (const int parents = parentsOf(i); parents > 0) {
      g += "1 FAMC @F" + std::to_string(parents) + "@\n";
      g += "1 SLGC\n2 DATE 1 JAN 19" + std::to_string(50 + i % 40) + "\n2 TEMP SLAKE\n2 FAMC @F" +
           std::to_string(parents) + "@\n";
    }
  }
  for (int f = 1; f <= 66; ++f) {
    const std::string n = std::to_string(f);
    g += "0 @F" + n + "@ FAM\n1 HUSB @I" + std::to_string(husband(f)) + "@\n1 WIFE @I" +
         std::to_string(wife(f)) + "@\n";
    for (int i = 1; i <= 70; ++i)
      if (parentsOf(i) == f) g += "1 CHIL @I" + std::to_string(i) + "@\n";
    g += "1 MARR\n2 DATE " + std::to_string(1820 + f) + "\n2 PLAC Uppsala\n";
    if (f % 3 == 1) g += "1 _STAT Married\n";
    if (f % 3 == 2) g += "1 DIV Y\n";
    if (f % 4 == 0) g += "1 NOTE Family " + n + " kept the farm.\n";
  }
  return g + "0 TRLR\n";
}

// Event types of the user's own (titles title 1, title 2, ...) added to the
// open family until the highest event type number is upTo.
inline void AddOwnEventTypes(const std::string& title, const std::string& shortTitle,
                             std::int32_t upTo) {
  auto& records = CurrentDatabase->engine->Records();
  for (int t = 1; records.Highest(orv::RecordKind::EventType) < upTo; ++t) {
    CEventTypeRecord type;
    type.title = title + std::to_string(t);
    type.shortTitle = shortTitle + std::to_string(t);
    type.dateKind = 1;
    ASSERT_GT(DbAddRecord(db::kEventType, 0, &type), 0);
  }
}

// The second family made into a new family file at path, left closed (the
// GEDCOM written to gedcom first): the second import, then through the
// record calls a contact for every individual and pictures for every other
// one (two items each, so that chains have a next item), event types of the
// user's own, and individuals without a creation stamp (which the first
// open gives them).
// A new family file at path, open, holding text imported as GEDCOM (written
// to gedcom first) in one batch, as the program imports.
inline void ImportNewFamily(const std::string& path, const std::string& gedcom,
                            const std::string& text) {
  ASSERT_EQ(DbCreate(path, CFamilyDatabase::kCurrentFormat), 1);
  ASSERT_EQ(DbOpen(path, CFamilyDatabase::kCurrentFormat), 1);
  WriteAll(gedcom, text);
  DbBeginBatch();
  {
    gedcom::CGedcomImporter importer(gedcom, gedcom + ".lst", {}, nullptr);
    ASSERT_EQ(importer.Import(), 1);
  }
  ASSERT_EQ(DbEndBatch(), 1);
}

inline void BuildSecondFamily(const std::string& path, const std::string& gedcom) {
  ImportNewFamily(path, gedcom, SecondImport());
  if (::testing::Test::HasFatalFailure()) return;
  auto& calls = CurrentDatabase->engine->Calls();
  const std::int32_t people =
      CurrentDatabase->engine->Records().Highest(orv::RecordKind::Individual);
  ASSERT_GE(people, 64);
  for (std::int32_t r = 1; r <= people; ++r) {
    CIndividualRecord person;
    ASSERT_EQ(calls.O3_GetRecord(r, db::kIndividual, &person, 10), 1);
    person.contact[CIndividualRecord::kContactCity] = "Town " + std::to_string(r);
    person.contact[CIndividualRecord::kContactCity + 1] = "Street " + std::to_string(r);
    ASSERT_EQ(calls.UpdateRecord(r, db::kIndividual, &person), 1);
    if (r % 2 == 0) continue;
    CMultimediaList list;
    CMultimediaItem* tail = nullptr;
    for (int i = 0; i < 2; ++i) {
      auto item = std::make_unique<CMultimediaItem>();
      item->fileName = "photos/p" + std::to_string(r) + "_" + std::to_string(i) + ".jpg";
      item->caption = "Picture " + std::to_string(i) + " of " + std::to_string(r);
      item->description = "Taken in " + std::to_string(1900 + r);
      item->kind = 'P';
      CMultimediaItem* raw = item.get();
      (tail ? tail->next : list) = std::move(item);
      tail = raw;
    }
    ASSERT_EQ(DbSaveMultimediaChain(r, list.get(), db::kIndividual), 1);
  }
  // Event types of the user's own past the defaults and the imported.
  auto& records = CurrentDatabase->engine->Records();
  AddOwnEventTypes("Own type ", "Own ", 66);
  if (::testing::Test::HasFatalFailure()) return;
  // Individuals without a creation stamp, as the stamp rule allows (an
  // older file's): every fourth person's stamp and its extension's copy
  // are 0, so each open of the family stamps them.
  for (std::int32_t r = 3; r <= people; r += 4) {
    std::uint8_t buf[orv::IndividualRec::kSize];
    ASSERT_EQ(records.ReadRaw(orv::RecordKind::Individual, r, buf), 1);
    orv::PutI32(buf + orv::IndividualRec::kCreatedOffset, 0);
    ASSERT_EQ(records.WriteRaw(orv::RecordKind::Individual, r, buf), 1);
    std::uint8_t ext[orv::IndividualExtRec::kSize];
    ASSERT_EQ(records.ReadRaw(orv::RecordKind::IndividualExt, r, ext), 1);
    orv::PutI32(ext + FieldOffset(&orv::IndividualExtRec::stamp), 0);
    ASSERT_EQ(records.WriteRaw(orv::RecordKind::IndividualExt, r, ext), 1);
  }
  for (const orv::RecordKind kind :
       {orv::RecordKind::Individual, orv::RecordKind::Marriage, orv::RecordKind::NoteBlock,
        orv::RecordKind::FamilyLink, orv::RecordKind::Citation, orv::RecordKind::Source,
        orv::RecordKind::Repository, orv::RecordKind::UserEvent, orv::RecordKind::EventType,
        orv::RecordKind::Contact, orv::RecordKind::Multimedia}) {
    EXPECT_GE(records.Highest(kind), 64) << orv::LayoutOf(kind).name;
    EXPECT_LE(records.Highest(kind), 127) << orv::LayoutOf(kind).name;
  }
  ASSERT_EQ(DbCloseCurrent(), 1);
}
