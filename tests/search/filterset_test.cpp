// The filter set: the combination of the field and relationship sets, its
// file form byte for byte, and loading against the open family file.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "FileSizeLimit.h"
#include "FilterSet.h"
#include "KinFixture.h"
#include "NamedFiles.h"

namespace {

// Low byte first, as the file stores its numbers: 0xFF1E becomes the bytes 1E FF. Building the
// bytes by hand keeps the expected files independent of the code that writes them.
std::string U16(unsigned v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
std::string U32(unsigned v) { return U16(v & 0xFFFF) + U16(v >> 16); }
// The length is passed because the data holds zero bytes. Made from a plain literal, the string
// would end at the first of them.
std::string Str(const char* s, std::size_t n) { return std::string(s, n); }

// Header 0xFF1E with item name "Mine" and no owner.
std::string Header() { return U16(0xFF1E) + U16(5) + Str("Mine\0", 5) + U16(0); }

// The combined bit for one RIN with the set states given: -1 absent.
struct CombineCase {
  // op is 0 for AND, 1 for OR and 2 for NOT. A bit of -1 means that its set is never created,
  // which differs from a set whose bit is 0.
  int op, fieldFlag, relFlag, fieldBit, relBit, expected;
};

}  // namespace

// The flags decide whether a filter takes part at all. With AND and only the relation flag, field
// bit 0 and relation bit 1 give 1; with neither flag the answer is 0 even when both bits are set.
TEST(FilterSetCombine, UpdateCombinedFollowsOperatorFlagsAndBits) {
  const CombineCase cases[] = {
      // AND: both filters must hold; a filter without its flag holds for all.
      {0, 1, 1, 1, 1, 1},
      {0, 1, 1, 1, 0, 0},
      {0, 1, 1, 0, 1, 0},
      {0, 0, 1, 0, 1, 1},
      {0, 1, 0, 1, 0, 1},
      {0, 0, 0, 1, 1, 0},
      {0, 1, 1, 1, -1, 0},
      {0, 1, 1, -1, 1, 0},
      // OR: either filter.
      {1, 1, 1, 0, 1, 1},
      {1, 1, 1, 1, 0, 1},
      {1, 1, 1, 0, 0, 0},
      {1, 0, 1, 1, 0, 0},
      {1, 1, 0, 0, 1, 0},
      {1, 1, 1, -1, 1, 1},
      // NOT: related but outside the field set.
      {2, 1, 1, 0, 1, 1},
      {2, 1, 1, 1, 1, 0},
      {2, 1, 1, 0, 0, 0},
      {2, 1, 1, -1, 1, 1},
      {2, 0, 1, 1, 1, 1},
      {2, 0, 1, 0, 0, 0},
      {2, 1, 0, 1, 0, 1},
      {2, 1, 0, 0, 1, 0},
  };
  for (const CombineCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "op " << c.op << " flags " << c.fieldFlag << c.relFlag
                                    << " bits " << c.fieldBit << c.relBit);
    CFilterSet set;
    set.combineOp = c.op;
    set.fieldFilterPresent = c.fieldFlag;
    set.relationFilterPresent = c.relFlag;
    if (c.fieldBit >= 0) {
      set.CreateSet(CFilterSet::kFieldSet, 10);
      // The bit goes straight into the bit set. SetInSet can recombine by itself, and then the
      // UpdateCombined call below would not be what is tested.
      set.GetBitSet(CFilterSet::kFieldSet)->SetBit(5, c.fieldBit);
    }
    if (c.relBit >= 0) {
      set.CreateSet(CFilterSet::kRelationSet, 10);
      set.GetBitSet(CFilterSet::kRelationSet)->SetBit(5, c.relBit);
    }
    EXPECT_EQ(set.UpdateCombined(5), c.expected);
    // No case creates the combined set, so an answer of 0 or 1 here, not -1, also shows that
    // UpdateCombined made it.
    EXPECT_EQ(set.IsInSet(CFilterSet::kCombinedSet, 5), c.expected);
  }
}

// Set numbers run from 0 to 2, so 3 and -1 name no set. A valid number whose set is absent answers
// differently by method: -1 for membership, but 0 for the highest index.
TEST(FilterSetCombine, NoSourceSetChangesNothingAndBadNumbersAnswerMinusOne) {
  CFilterSet set;
  EXPECT_EQ(set.UpdateCombined(3), 0);
  EXPECT_EQ(set.HasSet(CFilterSet::kCombinedSet), 0);
  EXPECT_EQ(set.IsInSet(3, 1), -1);
  EXPECT_EQ(set.IsInSet(CFilterSet::kRelationSet, 1), -1);
  EXPECT_EQ(set.GetCount(3), -1);
  EXPECT_EQ(set.GetMaxIndex(-1), -1);
  EXPECT_EQ(set.GetMaxIndex(CFilterSet::kCombinedSet), 0);
  EXPECT_EQ(set.GetSetByte(5, 0), 255);
  // A bit cannot be set in an absent set; the call fails and does not create the set.
  EXPECT_EQ(set.SetInSet(CFilterSet::kRelationSet, 2, 1), -1);
  set.CreateSet(CFilterSet::kRelationSet, 20);
  // Created for RINs up to 20, the set needs bits 0 to 20 and is rounded up to whole bytes, so its
  // highest index is above the RIN asked for.
  EXPECT_EQ(set.GetMaxIndex(CFilterSet::kRelationSet), 23);  // 21 bits round up to 24
  // RIN 0 is refused although bit 0 exists, because RINs start at 1.
  EXPECT_EQ(set.SetInSet(CFilterSet::kRelationSet, 0, 1), -1);
}

// Only the relation filter has its flag and the operator is AND, so the combination must follow
// the relation bit both when it is set and when it is cleared.
TEST(FilterSetCombine, SettingARelationBitRecombinesThatRin) {
  CFilterSet set;
  set.relationFilterPresent = 1;
  set.CreateSet(CFilterSet::kRelationSet, 30);
  ASSERT_EQ(set.SetInSet(CFilterSet::kRelationSet, 7, 1), 0);
  EXPECT_EQ(set.IsInSet(CFilterSet::kCombinedSet, 7), 1);
  // The combined set came into being through SetInSet and took its size from the relation set.
  EXPECT_EQ(set.GetMaxIndex(CFilterSet::kCombinedSet), set.GetMaxIndex(CFilterSet::kRelationSet));
  ASSERT_EQ(set.SetInSet(CFilterSet::kRelationSet, 7, 0), 0);
  EXPECT_EQ(set.IsInSet(CFilterSet::kCombinedSet, 7), 0);
  EXPECT_EQ(set.GetCount(CFilterSet::kCombinedSet), 0);
}

// The related are 2, 3, 4 and 9, and the field set takes away 3 and 9. RIN 11 is in the field set
// only, so NOT must not let it in.
TEST(FilterSetCombine, NotMarksExactlyTheRelatedOutsideTheFieldSet) {
  CFilterSet set;
  set.combineOp = CFilterSet::kNot;
  set.fieldFilterPresent = set.relationFilterPresent = 1;
  set.CreateSet(CFilterSet::kFieldSet, 16);
  set.CreateSet(CFilterSet::kRelationSet, 16);
  set.CreateSet(CFilterSet::kCombinedSet, 16);
  for (int rin : {2, 3, 4, 9}) set.GetBitSet(CFilterSet::kRelationSet)->SetBit(rin, 1);
  for (int rin : {3, 9, 11}) set.GetBitSet(CFilterSet::kFieldSet)->SetBit(rin, 1);
  // The bits above were set directly in the bit sets, so the combination has to be rebuilt for the
  // whole range here.
  set.RecomputeCombined();
  for (int rin = 1; rin <= 16; ++rin)
    EXPECT_EQ(set.IsInSet(CFilterSet::kCombinedSet, rin), rin == 2 || rin == 4) << rin;
  EXPECT_EQ(set.GetCount(CFilterSet::kCombinedSet), 2);
}

// The copy has to be deep: bits, criteria and their texts. An absent set must stay absent in it
// and not turn into an empty one.
TEST(FilterSetCombine, CopyCarriesSetsCriteriaAndVersion) {
  CFilterSet set;
  set.name = "Kin";
  set.combineOp = CFilterSet::kOr;
  set.relationFilterPresent = 1;
  set.formatVersion = 30;
  set.CreateSet(CFilterSet::kRelationSet, 40);
  set.SetInSet(CFilterSet::kRelationSet, 33, 1);
  auto c = std::make_unique<CFilterCriterion>(4800, 2);
  c->text1 = std::make_unique<std::string>("Lind");
  set.criteria.push_back(std::move(c));

  const CFilterSet copy(set);
  EXPECT_EQ(copy.name, "Kin");
  EXPECT_EQ(copy.combineOp, CFilterSet::kOr);
  EXPECT_EQ(copy.formatVersion, 30);
  EXPECT_EQ(copy.IsInSet(CFilterSet::kRelationSet, 33), 1);
  EXPECT_EQ(copy.IsInSet(CFilterSet::kCombinedSet, 33), 1);
  EXPECT_EQ(copy.HasSet(CFilterSet::kFieldSet), 0);
  ASSERT_EQ(copy.criteria.size(), 1u);
  // Equals compares the contents, since the copy holds a criterion object of its own.
  EXPECT_TRUE(copy.criteria[0]->Equals(*set.criteria[0]));
  // The copy owns its own bits.
  set.SetInSet(CFilterSet::kRelationSet, 33, 0);
  EXPECT_EQ(copy.IsInSet(CFilterSet::kRelationSet, 33), 1);
}

// With AND, field {3} and relation {3, 5} combine to {3}. That result becomes the new relation
// set, so RIN 5 is gone from it, and the field set no longer exists.
TEST(FilterSetCombine, ReplaceWithCombinedMovesSet2IntoSet1AndDropsSet0) {
  CFilterSet set;
  set.fieldFilterPresent = set.relationFilterPresent = 1;
  set.CreateSet(CFilterSet::kFieldSet, 8);
  set.CreateSet(CFilterSet::kRelationSet, 8);
  set.SetInSet(CFilterSet::kFieldSet, 3, 1);
  set.SetInSet(CFilterSet::kRelationSet, 3, 1);
  set.SetInSet(CFilterSet::kRelationSet, 5, 1);
  set.ReplaceWithCombined();
  EXPECT_EQ(set.HasSet(CFilterSet::kFieldSet), 0);
  EXPECT_EQ(set.IsInSet(CFilterSet::kRelationSet, 3), 1);
  EXPECT_EQ(set.IsInSet(CFilterSet::kRelationSet, 5), 0);
}

// The old numbers do not move by one fixed distance: 1812 gains 3000, 1813 gains 3001 and 1815
// gains 3007, while 1870 is back at 3000. Numbers outside the old range, such as 1 and 4799, must
// come through unchanged.
TEST(FilterCriterion, OldFieldIdsMapToCurrentOnes) {
  const std::pair<unsigned, unsigned> cases[] = {
      {1800, 4800}, {1812, 4812}, {1813, 4814}, {1814, 4816}, {1815, 4822},
      {1816, 4824}, {1817, 4826}, {1818, 4830}, {1821, 4833}, {1822, 4845},
      {1823, 4846}, {1824, 4848}, {1870, 4870}, {1871, 4871}, {1872, 4873},
      {1882, 4883}, {0, 0},       {1, 1},       {4798, 4798}, {4799, 4799}};
  for (auto [from, to] : cases)
    EXPECT_EQ(CFilterCriterion::MapOldFieldId(static_cast<std::uint16_t>(from)), to) << from;
}

class FilterSetFileTest : public KinFamilyFixture {
 protected:
  void SetUp() override {
    // The base set-up comes first, since adding people needs the family file it opens.
    KinFamilyFixture::SetUp();
    // The five people make 5 the highest RIN. The loading tests count on that, because Load fits
    // the sets to the open family file.
    for (const char* given : {"Ada", "Bo", "Cy", "Di", "Ed"}) Person(given, 'F');
  }
  // Built from the inherited directory, which exists before this member is initialized.
  std::string file = dir.File("famil001.ort");
};

TEST_F(FilterSetFileTest, SaveWritesTheHeaderSetsAndCriteriaByteForByte) {
  ASSERT_EQ(WriteNamedFile(file, "Mine", ""), 0);
  CFilterSet set;
  set.relationFilterPresent = 1;
  set.CreateSet(CFilterSet::kRelationSet, 5);
  set.SetInSet(CFilterSet::kRelationSet, 1, 1);
  // RINs 1 and 4 are bits 1 and 4 of the first byte: 2 + 16 = 18, the 0x12 expected below.
  set.SetInSet(CFilterSet::kRelationSet, 4, 1);
  auto name = std::make_unique<CFilterCriterion>(4800, 2);
  name->op = 1;
  name->text1 = std::make_unique<std::string>("Ann");
  auto born = std::make_unique<CFilterCriterion>(4803, 1);
  born->op = 2;
  born->date1 = std::make_unique<CDateValue>();
  born->date1->Set(1901, 2, 3);
  // A negative value checks the 32-bit form, in which -2 is written as 0xFFFFFFFE.
  born->value2 = -2;
  set.criteria.push_back(std::move(name));
  set.criteria.push_back(std::move(born));
  set.name = "Mine";
  ASSERT_EQ(set.Save(file, ""), 0);

  // Each set is its bit count, its member count and its bytes, the relation set before the field
  // set; the combination is not stored. A criterion ends in two 32-bit values, and the byte after
  // it says whether another follows. The name length counts its closing zero (5 for "Mine"),
  // whereas the text length does not (3 for "Ann").
  const std::string expected =
      Header() + U32(8) + U32(2) + Str("\x12", 1)  // set 1: RINs 1 and 4
      + U32(0)                                     // set 0 absent
      + Str("\x01", 1)                             // criteria follow
      + U16(4800) + U16(2) + U16(0) + U16(1) + Str("\x04", 1) + U16(3) + "Ann" + U32(0) + U32(0) +
      Str("\x01", 1)  // first criterion, another follows
      + U16(4803) + U16(1) + U16(0) + U16(2) + Str("\x01", 1) + U16(1901) +
      Str("\x00\x00\x02\x03\x00\x00", 6) + U32(0) + U32(0xFFFFFFFE) + Str("\x00", 1);
  EXPECT_EQ(ReadAll(file), expected);

  CFilterSet back;
  ASSERT_EQ(back.Load(file), 0);
  EXPECT_EQ(back.name, "Mine");
  // The header that starts with 0xFF1E reads back as version 30; the older header without that
  // word gives 29.
  EXPECT_EQ(back.formatVersion, 30);
  ASSERT_EQ(back.criteria.size(), 2u);
  EXPECT_TRUE(back.criteria[0]->Equals(*set.criteria[0]));
  EXPECT_TRUE(back.criteria[1]->Equals(*set.criteria[1]));
  // Checked with ASSERT because the next line dereferences the date.
  ASSERT_TRUE(back.criteria[1]->date1);
  EXPECT_TRUE(back.criteria[1]->date1->Equals(*set.criteria[1]->date1));
}

// A save over an older filter set file while the disk fills at each of its
// bytes: the save says it failed, and the older file is there as it was
// with nothing beside it; with room the new file is whole.
TEST_F(FilterSetFileTest, AFailedSaveKeepsTheOlderFile) {
  CFilterSet set;
  set.name = "Mine";
  set.relationFilterPresent = 1;
  // 4001 bits round up to 4008, or 501 bytes, so the file is large enough for the disk to fill
  // inside the bits as well as in the header.
  set.CreateSet(CFilterSet::kRelationSet, 4000);
  for (std::int32_t rin = 1; rin < 4000; rin += 3) set.SetInSet(CFilterSet::kRelationSet, rin, 1);
  // A complete filter set file with no sets and no criteria. It is far shorter than the new one,
  // so any mixture of the two would show.
  const std::string older = Header() + U32(0) + U32(0) + Str("\0", 1);
  // Everything in the directory but the file itself, to catch a temporary file left behind. The
  // names are sorted because a directory is listed in no fixed order.
  const auto others = [&] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
      if (entry.path() != file) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  WriteAll(file, older);
  const std::vector<std::string> before = others();
  ASSERT_EQ(set.Save(file, ""), 0);
  const std::string whole = ReadAll(file);
  ASSERT_GT(whole.size(), 500u);
  // A step of 97 samples the file, 525 bytes long here, at 0, 97 and so on up to 485. Each limit
  // is below the full size, so no save in the loop can succeed.
  for (std::size_t limit = 0; limit < whole.size(); limit += 97) {
    SCOPED_TRACE("the disk full at " + std::to_string(limit) + " bytes");
    WriteAll(file, older);
    int saved = 0;
    {
      // The limit lasts only for this block. The checks and the next WriteAll of the older file
      // must run without it.
      FileSizeLimit full(limit);
      saved = set.Save(file, "");
    }
    EXPECT_EQ(saved, -1);
    EXPECT_EQ(ReadAll(file), older);
    EXPECT_EQ(others(), before);
  }
}

TEST_F(FilterSetFileTest, LoadResizesClearsDeletedAndRebuildsTheCombination) {
  // The highest RIN stays 5 after this, so RIN 3 lies within the range and has to be cleared as a
  // deleted record, not cut off by the resizing.
  ASSERT_EQ(DbDeleteRecord(3, db::kIndividual), 1);
  // Set 1 holds RINs 2, 3 and 20 in 24 bits; set 0 RIN 2 and 3 in 8 bits.
  const std::string bytes = Header() + U32(24) + U32(99) + Str("\x0C\x00\x10", 3) + U32(8) +
                            U32(1) + Str("\x0C", 1) + Str("\x00", 1);
  // Bits 2 and 3 make 0x0C, and bit 20 is 0x10 in the third byte. The stored count of 99 is wrong
  // on purpose.
  WriteAll(file, bytes);
  CFilterSet set;
  set.combineOp = CFilterSet::kOr;
  ASSERT_EQ(set.Load(file), 0);
  EXPECT_EQ(set.path, file);
  EXPECT_EQ(set.combineOp, CFilterSet::kOr);  // not stored, kept
  EXPECT_EQ(set.relationFilterPresent, 1);
  // A field set is stored, but no criteria follow it, and the field flag goes by the criteria.
  EXPECT_EQ(set.fieldFilterPresent, 0);
  // Highest RIN 5: sets of 6 bits, rounded to 8.
  EXPECT_EQ(set.GetMaxIndex(CFilterSet::kRelationSet), 7);
  EXPECT_EQ(set.GetMaxIndex(CFilterSet::kFieldSet), 7);
  EXPECT_EQ(set.GetMaxIndex(CFilterSet::kCombinedSet), 7);
  EXPECT_EQ(set.IsInSet(CFilterSet::kRelationSet, 3), 0);  // deleted
  EXPECT_EQ(set.IsInSet(CFilterSet::kFieldSet, 3), 0);
  EXPECT_EQ(set.GetCount(CFilterSet::kRelationSet), 1);  // recounted, not 99
  // Only the relation flag is set, so even with OR the combination holds just what the relation
  // set holds: RIN 2.
  EXPECT_EQ(set.IsInSet(CFilterSet::kCombinedSet, 2), 1);
  EXPECT_EQ(set.GetCount(CFilterSet::kCombinedSet), 1);
}

// A bit count of 0 means that no set is stored. Load then leaves the relation set out and clears
// its flag, yet still builds a combined set from the field set that is there.
TEST_F(FilterSetFileTest, EmptyRelationSetLoadsAbsentWithItsFlagClear) {
  WriteAll(file, Header() + U32(0) + U32(8) + U32(1) + Str("\x04", 1) + Str("\x00", 1));
  CFilterSet set;
  ASSERT_EQ(set.Load(file), 0);
  EXPECT_EQ(set.HasSet(CFilterSet::kRelationSet), 0);
  EXPECT_EQ(set.relationFilterPresent, 0);
  EXPECT_EQ(set.HasSet(CFilterSet::kFieldSet), 1);
  EXPECT_EQ(set.HasSet(CFilterSet::kCombinedSet), 1);
  // Neither flag: the combination is empty.
  EXPECT_EQ(set.GetCount(CFilterSet::kCombinedSet), 0);
}

TEST_F(FilterSetFileTest, OldHeaderReadsOldCriteriaThroughTheIdTable) {
  // The old form differs in more than the header. A text length counts the closing zero, a
  // criterion stores only the data of its own kind, and a date is five 16-bit words with the month
  // first and the year third. That is why 5, 6, 1850 must read as month 5 of 1850.
  const std::string bytes =
      U16(4) + Str("Old\0", 4)  // version 29 header: name only
      + U32(0) + U32(0) + Str("\x01", 1) +
      // A text criterion on old field 1815 with text "Smith" (length counts the zero).
      U16(1815) + U16(5) + U16(0) + U16(3) + U16(6) + Str("Smith\0", 6) + U16(0) + Str("\x01", 1) +
      // A count criterion on old field 1872.
      U16(1872) + U16(4) + U16(0) + U16(1) + U32(2) + U32(7) + Str("\x01", 1) +
      // A date criterion on old field 1801: two 10-byte dates.
      U16(1801) + U16(1) + U16(0) + U16(0) + U16(5) + U16(6) + U16(1850) + U16(0) + U16(0) +
      U16(0) + U16(0) + U16(1900) + U16(0) + U16(0) + Str("\x00", 1);
  WriteAll(file, bytes);
  CFilterSet set;
  ASSERT_EQ(set.Load(file), 0);
  EXPECT_EQ(set.name, "Old");
  EXPECT_EQ(set.formatVersion, 29);
  // Neither set is stored here, so the criteria alone raise the flag.
  EXPECT_EQ(set.fieldFilterPresent, 1);
  ASSERT_EQ(set.criteria.size(), 3u);
  // 1815 goes through the id table to 4822, not to 4815 by a plain shift.
  EXPECT_EQ(set.criteria[0]->fieldId, 4822);
  ASSERT_TRUE(set.criteria[0]->text1);
  EXPECT_EQ(*set.criteria[0]->text1, "Smith");
  // The second text has length 0, which loads as no text at all and not as an empty string.
  EXPECT_FALSE(set.criteria[0]->text2);
  EXPECT_EQ(set.criteria[1]->fieldId, 4873);
  EXPECT_EQ(set.criteria[1]->value1, 2);
  EXPECT_EQ(set.criteria[1]->value2, 7);
  EXPECT_EQ(set.criteria[2]->fieldId, 4801);
  // Both dates are checked before the lines below dereference them.
  ASSERT_TRUE(set.criteria[2]->date1 && set.criteria[2]->date2);
  EXPECT_EQ(set.criteria[2]->date1->year, 1850);
  EXPECT_EQ(set.criteria[2]->date1->month, 5);
  EXPECT_EQ(set.criteria[2]->date2->year, 1900);
}

// Load may change the set only after the whole file has been read. Each proper prefix is tried,
// from the empty file to one byte short, so the cut falls inside every part of the format.
TEST_F(FilterSetFileTest, EveryTruncationFailsAndLeavesTheSetWhole) {
  const std::string whole = Header() + U32(8) + U32(1) + Str("\x04", 1) + U32(0) + Str("\x01", 1) +
                            U16(4800) + U16(2) + U16(0) + U16(1) + Str("\x04", 1) + U16(3) + "Ann" +
                            U32(0) + U32(0) + Str("\x00", 1);
  for (std::size_t cut = 0; cut < whole.size(); ++cut) {
    SCOPED_TRACE(cut);
    WriteAll(file, whole.substr(0, cut));
    CFilterSet set;
    // Name and members differ from the file, which holds "Mine" and RIN 2. A load that took over
    // only part of it would be seen here.
    set.name = "before";
    set.relationFilterPresent = 1;
    set.CreateSet(CFilterSet::kRelationSet, 5);
    set.SetInSet(CFilterSet::kRelationSet, 5, 1);
    EXPECT_EQ(set.Load(file), -1);
    EXPECT_EQ(set.name, "before");
    EXPECT_EQ(set.IsInSet(CFilterSet::kRelationSet, 5), 1);
    // The combination has to survive the failed load too, and not only the set it was made from.
    EXPECT_EQ(set.IsInSet(CFilterSet::kCombinedSet, 5), 1);
  }
  WriteAll(file, whole);
  CFilterSet set;
  // The uncut bytes load, so the failures above come from the cuts and not from a mistake in the
  // data.
  EXPECT_EQ(set.Load(file), 0);
}

TEST_F(FilterSetFileTest, LengthsPastTheEndAndHugeBitCountsAreRefused) {
  // The sizes are claims of the file that have to be checked before they are used: 0x1000008 bits,
  // 800 bits (100 bytes) with a single byte present, and a text of 500 bytes with three present.
  const std::string cases[] = {
      Header() + U32(0x1000008) + U32(0),     // bit count above the limit
      Header() + U32(800) + U32(1) + "\x01",  // bits past the end
      Header() + U32(0) + U32(0) + "\x01" + U16(4800) + U16(2) + U16(0) + U16(0) + "\x04" +
          U16(500) + "Ann",  // text past the end
  };
  for (const std::string& bytes : cases) {
    WriteAll(file, bytes);
    CFilterSet set;
    EXPECT_EQ(set.Load(file), -1);
  }
  CFilterSet set;
  // A file that does not exist fails with the same -1 as a damaged one.
  EXPECT_EQ(set.Load(dir.File("missing.ort")), -1);
}

// The criteria start right after the header, with no sets and no leading byte to announce the
// first one. Between criteria stands a 1, and a 0 ends the list.
TEST_F(FilterSetFileTest, SavedFieldFilterHoldsOnlyTheCriteria) {
  const std::string fld = dir.File("Mylist01.fld");
  ASSERT_EQ(WriteNamedFile(fld, "My list", ""), 0);
  CFilterSet set;
  // The parenthesis is a criterion like the others: it is written with field id 0 and takes the
  // full record, empty values included, so its place in the order is kept.
  set.criteria.push_back(std::make_unique<CFilterCriterion>(CFilterCriterion::kOpenParen, 0));
  set.criteria.push_back(std::make_unique<CFilterCriterion>(4801, 4));
  set.criteria[1]->value1 = 3;
  set.name = "My list";
  ASSERT_EQ(set.SaveCriteria(fld, ""), 0);
  EXPECT_EQ(ReadAll(fld), U16(0xFF1E) + U16(8) + Str("My list\0", 8) + U16(0) + U16(0) + U16(0) +
                              U16(0) + U16(0) + Str("\0", 1) + U32(0) + U32(0) + "\x01" +
                              U16(4801) + U16(4) + U16(0) + U16(0) + Str("\0", 1) + U32(3) +
                              U32(0) + Str("\0", 1));
  CFilterSet back;
  // This form has its own reader, because Load expects the two sets before the criteria.
  ASSERT_EQ(back.LoadCriteria(fld), 0);
  EXPECT_EQ(back.name, "My list");
  ASSERT_EQ(back.criteria.size(), 2u);
  EXPECT_TRUE(back.criteria[1]->Equals(*set.criteria[1]));
}
