// The name range of every list that has one, over a family whose surnames
// begin with every letter the family file's character set (ANSEL) holds:
// each plain letter, each letter under each combining mark, and the letters
// of their own (L, O and D with stroke, O and U with horn, dotless i, eth,
// thorn, AE, OE, sharp s). Each list runs the way a print of the Lists page
// runs it: the page's choices through FillListsRequest into the request, and
// the kind's registered paginator. "A".."Z" lists everyone; "X".."X" lists
// exactly the names whose first letter is X with or without its marks.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "AlphaNameRecord.h"
#include "Ansel.h"
#include "FakePorts.h"
#include "ListPages.h"
#include "ListPagination.h"
#include "ListReportsFixture.h"
#include "ListsRequest.h"
#include "RecordingPrintHost.h"
#include "ReportFamilies.h"
#include "ReportKinds.h"
#include "ReportPrintSetup.h"
#include "ScopedCodePage.h"

namespace {

// A surname's first letter in ANSEL and the plain letter it is a form of
// (0: a letter of its own, which no one-letter range holds).
struct Initial {
  std::string ansel;
  char base;
};

std::vector<Initial> AnselInitials() {
  std::vector<Initial> out;
  for (char base = 'A'; base <= 'Z'; ++base) {
    for (const char letter : {base, static_cast<char>(base - 'A' + 'a')}) {
      out.push_back({std::string(1, letter), base});
      // The combining marks precede their letter in ANSEL.
      for (int mark = 0xE0; mark <= 0xFE; ++mark)
        if (IsAnselDiacritic(static_cast<unsigned char>(mark)))
          out.push_back({std::string{static_cast<char>(mark), letter}, base});
    }
  }
  // The letters ANSEL holds as characters of their own.
  const struct {
    unsigned char code;
    char base;
  } own[] = {{0xA1, 'L'}, {0xB1, 'L'}, {0xA2, 'O'}, {0xB2, 'O'}, {0xA3, 'D'},
             {0xB3, 'D'}, {0xBA, 'D'}, {0xAC, 'O'}, {0xBC, 'O'}, {0xAD, 'U'},
             {0xBD, 'U'}, {0xB8, 'I'}, {0xA4, 0},   {0xB4, 0},   {0xA5, 0},
             {0xB5, 0},   {0xA6, 0},   {0xB6, 0},   {0xCF, 0}};
  for (const auto& o : own) out.push_back({std::string(1, static_cast<char>(o.code)), o.base});
  return out;
}

// One list with a name range: the people it lists for a range.
struct RangeList {
  const char* name;
  std::function<std::set<std::int32_t>(const std::string& start, const std::string& end)> listed;
};

// Runs the list of the Lists page's choice; answers the work file's numbers.
std::vector<std::int32_t> RunList(const rpt::ListsChoice& choice) {
  rpt::ReportRequest request;
  if (!rpt::FillListsRequest(choice, request)) return {};
  rpt::CurrentReportRequest() = request;
  RecordingPrintHost host;
  CReportPrintSetup setup(host);
  setup.SetReportKind(100 + choice.listIndex);
  CPrintInfo info;
  int width = 0, height = 0, units = 0;
  rpt::ReportDevice* dc = nullptr;
  host.PrintablePage({}, width, height, dc, units);
  std::vector<std::int32_t> numbers;
  if (setup.Paginate(info, width, height, dc, units) > 0)
    for (std::int64_t i = 0; i < rpt::ListRecordCount(); ++i)
      numbers.push_back(rpt::ReadListEntry4(i));
  setup.CleanupKind();
  return numbers;
}

std::set<std::int32_t> Spouses(const std::vector<std::int32_t>& mrins, bool husbands) {
  std::set<std::int32_t> out;
  for (const std::int32_t mrin : mrins) {
    CMarriageRecord marriage;
    if (family::Read(marriage, mrin) == 1) out.insert(husbands ? marriage.husband : marriage.wife);
  }
  return out;
}

// The marriages list by the husband's (sort 1) or the wife's (2) name: the
// spouses it lists by.
auto MarriagesBy(int sort) {
  return [sort](const std::string& start, const std::string& end) {
    rpt::ListsChoice c;
    c.listIndex = 4;
    c.marriageSort = sort;
    c.marriageNameStart = start;
    c.marriageNameEnd = end;
    return Spouses(RunList(c), sort == 1);
  };
}

std::vector<RangeList> RangeLists() {
  return {
      {"IndividualsSortedAlphabetically",
       [](const std::string& start, const std::string& end) {
         rpt::ListsChoice c;
         c.listIndex = 3;
         c.nameStart = start;
         c.nameEnd = end;
         const std::vector<std::int32_t> rins = RunList(c);
         return std::set<std::int32_t>(rins.begin(), rins.end());
       }},
      {"MarriagesByHusband", MarriagesBy(1)},
      {"MarriagesByWife", MarriagesBy(2)},
      {"PossibleProblemsByName",
       [](const std::string& start, const std::string& end) {
         // The list examines the people of the name index between the two
         // positions the request holds.
         rpt::ListsChoice c;
         c.listIndex = 5;
         c.problemsByName = true;
         c.problemsNameStart = start;
         c.problemsNameEnd = end;
         rpt::ReportRequest request;
         std::set<std::int32_t> out;
         if (!rpt::FillListsRequest(c, request)) return out;
         for (std::int32_t p = request.startRin; p > 0 && p <= request.endRin; ++p) {
           CAlphaNameRecord entry;
           if (DbGetRecord(p, db::kAlphaName, &entry) == 1) out.insert(entry.rin);
         }
         return out;
       }},
      {"ZelIncompleteIndividualOrdinances",
       [](const std::string& start, const std::string& end) {
         rpt::ListsChoice c;
         c.listIndex = 12;
         c.zelCount = 2047;
         c.zelNameStart = start;
         c.zelNameEnd = end;
         const std::vector<std::int32_t> rins = RunList(c);
         return std::set<std::int32_t>(rins.begin(), rins.end());
       }},
  };
}

class NameRanges : public ListReportsFixture, public testing::WithParamInterface<int> {
 protected:
  plat::FakeProfile profile_;
  plat::ScopedProfile scopedProfile_{&profile_};
};

TEST_P(NameRanges, EveryLetterFallsInTheRangeOfItsPlainLetter) {
  const ScopedCodePage codePage(GetParam());
  // One person per initial that the code page's text carries whole, born
  // long ago so that the ZEL list counts them as deceased; consecutive
  // people marry, so that each initial is a husband's or a wife's.
  std::map<std::int32_t, Initial> people;
  std::vector<std::int32_t> rins;
  int notCarried = 0;
  DbBeginBatch();
  for (const Initial& initial : AnselInitials()) {
    const std::string ansel = initial.ansel + "ra";
    const std::string surname = AnselToAnsi(ansel, GetParam());
    if (AnsiToAnsel(surname, -1, GetParam()) != ansel) {
      ++notCarried;
      continue;
    }
    const std::int32_t rin = Person("Kim", surname, rins.size() % 2 == 0 ? 'M' : 'F', 1800);
    people[rin] = initial;
    rins.push_back(rin);
  }
  // A handful of ANSEL's mark codes have no meaning; every real letter is
  // carried.
  EXPECT_LT(notCarried, 52 * 3) << "initials the code page text could not carry";
  std::set<std::int32_t> husbands, wives;
  for (std::size_t i = 0; i + 1 < rins.size(); i += 2) {
    Marry(rins[i], rins[i + 1]);
    husbands.insert(rins[i]);
    wives.insert(rins[i + 1]);
  }
  ASSERT_EQ(DbEndBatch(), 1);

  for (const RangeList& list : RangeLists()) {
    const std::string name = list.name;
    const std::set<std::int32_t>* pool = name == "MarriagesByHusband" ? &husbands
                                         : name == "MarriagesByWife"  ? &wives
                                                                      : nullptr;
    const auto expected = [&](char letter) {
      std::set<std::int32_t> out;
      for (const auto& [rin, initial] : people)
        if ((pool == nullptr || pool->count(rin) != 0) && (letter == 0 || initial.base == letter))
          out.insert(rin);
      return out;
    };
    EXPECT_EQ(list.listed("A", "Z"), expected(0)) << name << " A..Z";
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
      const std::string bound(1, letter);
      EXPECT_EQ(list.listed(bound, bound), expected(letter)) << name << " " << bound;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(CodePages, NameRanges, testing::Values(1252, 1250),
                         [](const testing::TestParamInfo<int>& info) {
                           return "CodePage" + std::to_string(info.param);
                         });

// The fold behind the ranges: a letter with a mark or a stroke weighs as its
// plain letter, and a letter of its own keeps its place between two.
TEST(NameRangeRule, BoundsHoldNamesThatBeginWithThem) {
  const ScopedCodePage codePage(1252);
  const std::string lStroke = plat::Utf8ToAnsi("\u0141ukasiewicz", 1252);
  const std::string zDot = plat::Utf8ToAnsi("\u017Bak", 1252);
  const std::string zCaron = plat::Utf8ToAnsi("\u017Dupan", 1252);
  const std::string ae = plat::Utf8ToAnsi("\u00C6rt", 1252);
  const struct {
    std::string key, start, end;
    bool in;
  } cases[] = {
      {lStroke, "L", "L", true},
      {lStroke, "LU", "LU", true},
      {lStroke, "LV", "Z", false},
      {zDot, "A", "Z", true},
      {zCaron, "Z", "Z", true},
      {zCaron, "A", "Y", false},
      {"ZZYZX", "A", "Z", true},
      {"SMITH", "SMITH", "SMITH", true},
      {"SMITHERS", "", "SMITH", true},
      {"SMIT", "SMITH", "", false},
      {ae, "A", "A", false},
      {ae, "A", "B", true},
      {" KIM", "A", "Z", false},
      {" KIM", "", "", true},
      {"ADAMS BEA", "Adams, B", "", true},
      {"ADAMS AMY", "Adams, B", "", false},
      {"ADAMS AMY", "", "Adams|A", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(rpt::InNameRange(c.key, c.start, c.end), c.in)
        << plat::AnsiToUtf8(c.key, 1252) << " in " << c.start << ".." << c.end;
}

}  // namespace
