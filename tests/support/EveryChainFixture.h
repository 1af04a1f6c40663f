#pragma once
// A test on the family of every chain (EveryLinkFamily.h), open and checked
// clean, with its stored fields read and set as their bytes stand.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "CheckRuns.h"
#include "EveryLinkFamily.h"
#include "FileLayout.h"
#include "IndividualRecord.h"
#include "OpenFamilyFixture.h"
#include "RawFields.h"
#include "StringIds.h"
#include "StringTable.h"
#include "TestHelpers.h"

class EveryChainFixture : public OpenFamilyFixture {
 protected:
  void SetUp() override {
    OpenFamilyFixture::SetUp();
    ASSERT_TRUE(BuildEveryChain(Engine()));
    ASSERT_EQ(Check(0), 0u) << ReadAll(report);
  }
  ORV3& Engine() { return *CurrentDatabase->engine; }
  unsigned long Check(int repair) { return checkruns::OnCurrent(family, report, repair); }
  std::int32_t I32(orv::RecordKind kind, std::int32_t r, int at) {
    return rawfields::Get(Engine(), kind, r, at);
  }
  void Set(orv::RecordKind kind, std::int32_t r, int at, std::int32_t value) {
    rawfields::Set(Engine(), kind, r, at, value);
  }
  // One repair leaves a file that checks clean, or a second one changes
  // nothing of it.
  void ExpectRepairConverges() {
    Check(1);
    const std::string first = ReadAll(report);
    if (Check(0) == 0) return;
    ASSERT_EQ(DbClose(), 1);
    const std::string repaired = ReadAll(family);
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    Check(1);
    const std::string second = ReadAll(report);
    ASSERT_EQ(DbClose(), 1);
    EXPECT_TRUE(ReadAll(family) == repaired) << "first repair:\n" << first << "second repair:\n"
                                             << second;
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  }
 public:
  // Runs each case on the clean family opened anew (run with the file open,
  // which it leaves open); the family is open again at the end.
  template <class Cases, class Run>
  void OnTheCleanFamily(const Cases& cases, const Run& run) {
    ASSERT_EQ(DbClose(), 1);
    const std::string clean = ReadAll(family);
    for (const auto& c : cases) {
      WriteAll(family, clean);
      ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
      run(c);
      ASSERT_EQ(DbClose(), 1);
    }
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  }
  // Åsa Ström added (in the delete chain's first number with reuse).
  std::int32_t AddPerson(int reuse = 1) {
    CIndividualRecord person;
    person.surname = "Ström";
    person.givenNames[0] = "Åsa";
    person.sex = 'F';
    return DbAddRecord(db::kIndividual, reuse, &person);
  }
  // A citation of source 1 added to the chain of (owner, letter).
  std::int32_t AddCitation(std::int32_t owner, char letter) {
    CCitationRecord citation;
    citation.sourceRin = 1;
    citation.ownerNumber = owner;
    citation.ownerLetter = letter;
    return DbAddRecord(db::kCitation, 0, &citation);
  }
  // Sets source 2's comments to text.
  long SetSourceComments(const std::string& text) {
    CSourceRecord source;
    if (DbGetRecord(2, db::kSource, &source) != 1) return -1;
    source.SetComments(text);
    return DbUpdateRecord(2, db::kSource, &source);
  }
  // Whether a box told that a change was refused for the damage.
  bool Refused() {
    for (const auto& call : boxes.Calls())
      if (call.text == res::LoadString(res::kIdsChangeNotMadeDamagedChain)) return true;
    return false;
  }
  std::string report = dir.File("family.rpt");
};
