// The field lists of the record classes, and the duplicate tests built on
// them: a record that differs from another in any one field the user typed or
// linked is another record; one that differs only in its own number or chain
// places is the same.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CitationRecord.h"
#include "MultimediaItem.h"
#include "RecordFieldRows.h"
#include "RepositoryRecord.h"
#include "SourceRecord.h"

namespace {

using records::FieldRole;

// Every listed member lies where the one before it ends (rounded up to its
// alignment), and the class ends after the last: a member the list leaves
// out, or names twice, shows as a gap or an overlap.
template <class Record>
void ExpectListCoversClass(const char* className) {
  std::size_t end = 0;
  for (const fieldrows::Span& span : fieldrows::SpansOf<Record>()) {
    const std::size_t expected = (end + span.align - 1) / span.align * span.align;
    EXPECT_EQ(span.at, expected) << className << "::" << span.name
                                 << ": a member before it is missing from its field list";
    end = span.at + span.size;
  }
  const std::size_t whole = (end + alignof(Record) - 1) / alignof(Record) * alignof(Record);
  EXPECT_EQ(whole, sizeof(Record)) << className << ": a member after the last listed one";
}

TEST(RecordFields, EachListNamesEveryMemberOnce) {
  ExpectListCoversClass<CSourceRecord>("CSourceRecord");
  ExpectListCoversClass<CCitationRecord>("CCitationRecord");
  ExpectListCoversClass<CRepositoryRecord>("CRepositoryRecord");
  ExpectListCoversClass<CMultimediaItem>("CMultimediaItem");
}

CSourceRecord FullSource() {
  CSourceRecord s;
  s.author = "Smith, John";
  s.abbreviatedAuthor = "Smith";
  s.title = "Parish Register";
  s.abbreviatedTitle = "PR";
  s.titleSupplement = "2nd ed";
  s.publication = "London, 1890";
  s.callNumber = "MS 12";
  s.comments = "copied 1950";
  s.actualText = "born at home";
  s.italicTitle = 1;
  s.parenthesizeFacts = 1;
  s.repositoryRin = 4;
  s.image = fieldrows::FullImage();
  return s;
}

CCitationRecord FullCitation() {
  CCitationRecord c;
  c.sourceRin = 3;
  c.ownerLetter = 'B';
  c.ownerNumber = 7;
  c.pageText = "12";
  c.detailText = "entry 4";
  c.entryDate = CDateValue::DateValueFromParts(1950, 3, 1, 0);
  c.comments = "faded";
  c.actualText = "born 3 May";
  c.quality = 2;
  c.image = fieldrows::FullImage();
  return c;
}

template <class Record, class Same>
void ExpectEachContentFieldCounts(const Record& base, Same same) {
  const auto rows = fieldrows::RowsOf<Record>(FieldRole::kContent);
  ASSERT_FALSE(rows.empty());
  for (const auto& row : rows) {
    Record other = base;
    row.change(other);
    ASSERT_TRUE(row.differs(base, other)) << row.name << ": the change changed nothing";
    EXPECT_FALSE(same(base, other)) << row.name;
    EXPECT_FALSE(same(other, base)) << row.name;
  }
  for (const auto& row : fieldrows::RowsOf<Record>(FieldRole::kBookkeeping)) {
    Record other = base;
    row.change(other);
    EXPECT_TRUE(same(base, other)) << row.name << " is not the user's";
  }
  EXPECT_TRUE(same(base, Record(base)));
}

TEST(RecordFields, SourcesDifferingInAnyContentFieldAreNotTheSame) {
  const CRepositoryRecord repository;
  ExpectEachContentFieldCounts(FullSource(), [&](const CSourceRecord& a, const CSourceRecord& b) {
    return a.IsSame(b, &repository, &repository);
  });
}

TEST(RecordFields, CitationsDifferingInAnyContentFieldAreNotTheSame) {
  ExpectEachContentFieldCounts(FullCitation(), [](const CCitationRecord& a,
                                                  const CCitationRecord& b) { return a.IsSame(b); });
}

TEST(RecordFields, RepositoriesDifferingInAnyContentFieldAreNotTheSame) {
  CRepositoryRecord base;
  base.name = "County Archive";
  base.address[1] = "High St";
  base.phone = "555";
  base.note = "open Mondays";
  ExpectEachContentFieldCounts(base, [](const CRepositoryRecord& a, const CRepositoryRecord& b) {
    return a.IsSame(b);
  });
}

// The repository link: two numbers naming one repository's twin records are
// the same link; a link to another, to none or to one that cannot be read is
// not.
TEST(RecordFields, SourceRepositoryLinkComparesTheRepositories) {
  CRepositoryRecord archive;
  archive.name = "Archive";
  CRepositoryRecord twin = archive;
  twin.recordNumber = 9;
  CRepositoryRecord otherPhone = archive;
  otherPhone.phone = "1";
  const CSourceRecord base = FullSource();
  CSourceRecord other = FullSource();
  other.repositoryRin = 9;
  EXPECT_TRUE(base.IsSame(other, &archive, &twin));
  EXPECT_FALSE(base.IsSame(other, &archive, &otherPhone));
  EXPECT_FALSE(base.IsSame(other, &archive, nullptr));
  EXPECT_FALSE(base.IsSame(other, nullptr, nullptr));
  other.repositoryRin = 0;
  EXPECT_FALSE(base.IsSame(other, &archive, &archive));
  EXPECT_TRUE(base.IsSame(FullSource(), nullptr, nullptr)) << "the same number, even unread";
}

}  // namespace
