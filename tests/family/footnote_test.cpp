// Footnote and export texts of citations and sources whose source and
// repository are read from a family file built through the database calls.
#include <gtest/gtest.h>

#include <string>

#include "CitationRecord.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "FamilyDatabase.h"
#include "Footnotes.h"
#include "IndividualRecord.h"
#include "OpenFamilyFixture.h"
#include "RecordAccess.h"
#include "RepositoryRecord.h"
#include "SourceRecord.h"

namespace {

// Builds a small family file with one repository and one source that points to it, then compares
// the footnote and export texts made from it with literal strings. Each test starts from the file
// SetUp fills and makes its citations with Citation, so they refer to the stored source by number
// and the formatting calls must look up source and repository themselves. Some tests then delete
// the repository or use a number with no record behind it. The last test holds a writer that keeps
// what it has read against FormatFootnote, which serves as the measure.
class FootnoteDbTest : public OpenFamilyFixture {
 protected:
  // The repository goes in first because the source stores the number the database gives it.
  void SetUp() override {
    OpenFamilyFixture::SetUp();
    CRepositoryRecord archive;
    archive.name = "County Archive";
    archive.address[0] = "12 High St";
    archive.address[2] = "York";
    repository = DbAddRecord(db::kRepository, 0, &archive);
    ASSERT_GT(repository, 0);

    CSourceRecord register_;
    register_.author = "Smith, John";
    register_.abbreviatedAuthor = "Smith";
    register_.title = "Parish Register";
    register_.abbreviatedTitle = "Par. Reg.";
    register_.titleSupplement = "vol. 2";
    register_.publication = "London 1850";
    register_.callNumber = "PR-7";
    // The title is marked as italic only when the caller also asks for italics; with that argument
    // false it prints plain.
    register_.italicTitle = 1;
    register_.repositoryRin = repository;
    source = DbAddRecord(db::kSource, 0, &register_);
    ASSERT_GT(source, 0);
  }

  CCitationRecord Citation(const char* page) const {
    CCitationRecord citation;
    citation.sourceRin = source;
    citation.pageText = page;
    return citation;
  }
  // ReadSource returns a value, so it uses EXPECT: the ASSERT macros return without a value and
  // compile only in void functions.
  CSourceRecord ReadSource(std::int32_t number) const {
    CSourceRecord read;
    EXPECT_EQ(DbGetRecord(number, db::kSource, &read), 1);
    return read;
  }

  std::int32_t repository = 0;
  std::int32_t source = 0;
};

TEST_F(FootnoteDbTest, CitationFootnotesReadTheSourceAndItsRepository) {
  // The page text decides its own prefix: 12-14 and 3, 5 get pp., a lone 12 gets p., and folio 3a
  // stands as written. The short form takes the abbreviated author and title and drops
  // publication, repository and call number, while noSourceText leaves just the full title and the
  // page.
  struct Case {
    const char* page;
    bool shortForm, noSourceText;
    const char* expected;
  } cases[] = {
      {"12-14", false, false,
       "Smith, John, <I>Parish Register</I>, vol. 2, London 1850, pp. 12-14, County Archive, "
       "12 High St, York, PR-7."},
      {"3, 5", false, false,
       "Smith, John, <I>Parish Register</I>, vol. 2, London 1850, pp. 3, 5, County Archive, "
       "12 High St, York, PR-7."},
      {"12", true, false, "Smith, <I>Par. Reg.</I>, p. 12."},
      {"folio 3a", true, false, "Smith, <I>Par. Reg.</I>, folio 3a."},
      {"", true, false, "Smith, <I>Par. Reg.</I>."},
      {"12", false, true, "<I>Parish Register</I>, p. 12."},
  };
  const CSourceRecord read = ReadSource(source);
  CRepositoryRecord archive;
  ASSERT_EQ(DbGetRecord(repository, db::kRepository, &archive), 1);
  for (const Case& c : cases) {
    const CCitationRecord citation = Citation(c.page);
    std::string out = "old text";
    family::FormatFootnote(citation, out, true, c.shortForm, c.noSourceText, false, false);
    EXPECT_EQ(out, c.expected) << c.page;
    // The same as the form given the records.
    std::string given;
    citation.FormatFootnote(given, true, c.shortForm, c.noSourceText, false, false, &read,
                            &archive);
    EXPECT_EQ(out, given) << c.page;
  }
  EXPECT_TRUE(boxes.Calls().empty());
}

TEST_F(FootnoteDbTest, StoredCitationWithTextsAndMissingParts) {
  CIndividualRecord person;
  person.surname = "Lund";
  const auto owner = static_cast<std::int32_t>(family::Add(person, 0));
  CCitationRecord citation = Citation("7");
  citation.ownerLetter = db::kOwnerIndividual;
  citation.ownerNumber = owner;
  // The two trailing blanks must go: the footnote puts its full stop right after May, inside the
  // closing quotation mark.
  citation.SetActualText("Baptised 3 May  ");
  citation.SetComments("Faded ink");
  const std::int32_t number = DbAddRecord(db::kCitation, 0, &citation);
  ASSERT_GT(number, 0);
  CCitationRecord stored;
  ASSERT_EQ(DbGetRecord(number, db::kCitation, &stored), 1);

  std::string out;
  family::FormatFootnote(stored, out, false, true, false, true, true);
  EXPECT_EQ(out, "Smith, Par. Reg., p. 7. \"Baptised 3 May.\" Faded ink.");

  // A source without a readable repository prints none; without a readable
  // source only the citation's own parts remain.
  ASSERT_EQ(DbDeleteRecord(repository, db::kRepository), 1);
  family::FormatFootnote(stored, out, false, false, false, false, false);
  EXPECT_EQ(out, "Smith, John, Parish Register, vol. 2, London 1850, p. 7, PR-7.");
  // No source was stored under this number, so the lookup fails and the page alone is printed,
  // without a leading comma.
  stored.sourceRin = source + 40;
  family::FormatFootnote(stored, out, true, false, false, false, false);
  EXPECT_EQ(out, "p. 7.");
  // With neither source nor page the result is empty, without a lone full stop, and the text of
  // the call before is gone.
  stored.sourceRin = 0;
  stored.pageText.clear();
  family::FormatFootnote(stored, out, true, true, false, false, false);
  EXPECT_EQ(out, "");
  EXPECT_TRUE(boxes.Calls().empty());
}

TEST_F(FootnoteDbTest, ExportTextCarriesTheRepositoryRead) {
  const CCitationRecord citation = Citation("12");
  std::string out;
  family::FormatExportText(citation, out);
  EXPECT_EQ(out,
            "Smith, John, Parish Register; ; London 1850; PR-7, p. 12; County Archive, 12 High St, "
            "York; vol. 2");
  CCitationRecord orphan = Citation("12");
  // Without a source the first three semicolons stay, so the page keeps its place in the fourth
  // field; the repository and supplement fields after it are left off.
  orphan.sourceRin = 0;
  family::FormatExportText(orphan, out);
  EXPECT_EQ(out, "; ; ; p. 12");
}

TEST_F(FootnoteDbTest, SourceFootnoteAndComparison) {
  CSourceRecord plain;
  plain.author = "Berg";
  plain.title = "Letters";
  plain.publication = "Oslo 1901";
  plain.parenthesizeFacts = 1;
  const std::int32_t letters = DbAddRecord(db::kSource, 0, &plain);
  ASSERT_GT(letters, 0);

  std::string out;
  EXPECT_EQ(family::FormatFootnote(ReadSource(letters), out, false, true),
            "Berg, Letters (Oslo 1901).");
  // Asked for the short form, a source abbreviates its title but keeps the full author, unlike a
  // citation, which prints Smith.
  EXPECT_EQ(family::FormatFootnote(ReadSource(source), out, true, true),
            "Smith, John, <I>Par. Reg.</I>, vol. 2, London 1850, County Archive, 12 High St, "
            "York, PR-7.");

  // A copy of the register naming an equal repository of its own is the same
  // source; one naming another archive is not.
  CRepositoryRecord twin;
  twin.name = "County Archive";
  twin.address[0] = "12 High St";
  twin.address[2] = "York";
  const std::int32_t twinNumber = DbAddRecord(db::kRepository, 0, &twin);
  CRepositoryRecord other = twin;
  other.name = "City Library";
  const std::int32_t otherNumber = DbAddRecord(db::kRepository, 0, &other);
  CSourceRecord copy = ReadSource(source);
  const CSourceRecord original = ReadSource(source);
  copy.repositoryRin = twinNumber;
  EXPECT_TRUE(family::IsSameSource(original, copy));
  copy.repositoryRin = otherNumber;
  EXPECT_FALSE(family::IsSameSource(original, copy));
  copy.repositoryRin = 0;
  EXPECT_FALSE(family::IsSameSource(original, copy));
  EXPECT_FALSE(family::IsSameSource(original, ReadSource(letters)));
}

}  // namespace

namespace {

// The writer of many footnotes reads each source once: its texts are
// FormatFootnote's for every form, also for a source or repository that
// cannot be read, and a Clear reads the family again.
TEST_F(FootnoteDbTest, FootnoteWriterWritesWhatFormatFootnoteWrites) {
  CSourceRecord plain;
  plain.title = "Letters";
  const std::int32_t letters = DbAddRecord(db::kSource, 0, &plain);
  ASSERT_GT(letters, 0);
  // A complete source, one with a title alone, a number without a record, and no source at all.
  const std::int32_t sources[] = {source, letters, source + 40, 0};
  family::FootnoteWriter writer;
  auto expectSame = [&](const char* when) {
    // The 16 forms come from four bits: form 5, for example, is 1 + 4, so italics and noSourceText
    // are on, the short form and the texts off. The last bit drives both text arguments together.
    for (std::int32_t rin : sources)
      for (int form = 0; form < 16; ++form) {
        CCitationRecord citation = Citation("12");
        citation.sourceRin = rin;
        citation.SetActualText("Signed");
        citation.SetComments("Torn");
        const bool italics = form & 1, shortForm = form & 2, noSourceText = form & 4,
                   texts = form & 8;
        std::string expected, written = "old text";
        family::FormatFootnote(citation, expected, italics, shortForm, noSourceText, texts, texts);
        EXPECT_EQ(writer.Format(citation, written, italics, shortForm, noSourceText, texts, texts),
                  expected)
            << when << " source " << rin << " form " << form;
        EXPECT_EQ(written, expected);
      }
  };
  expectSame("first");
  // The second pass finds the sources already read, so it checks the kept records rather than the
  // first lookup.
  expectSame("kept");
  // The repository goes: what was read stays until a Clear.
  ASSERT_EQ(DbDeleteRecord(repository, db::kRepository), 1);
  std::string kept, now;
  // expectSame cannot be used here: FormatFootnote would already miss the deleted repository while
  // the writer still prints it.
  writer.Format(Citation("12"), kept, false, false, false, false, false);
  EXPECT_NE(kept.find("County Archive"), std::string::npos);
  writer.Clear();
  expectSame("after the clear");
  writer.Format(Citation("12"), now, false, false, false, false, false);
  EXPECT_EQ(now.find("County Archive"), std::string::npos);
  EXPECT_TRUE(boxes.Calls().empty());
}

}  // namespace
