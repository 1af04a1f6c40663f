#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "CodePage.h"
#include "EventKinds.h"
#include "FitUnit.h"
#include "NameFit.h"
#include "ParamNames.h"
#include "ScopedCodePage.h"
#include "TestHelpers.h"
#include "TextMeasure.h"

namespace {

CPlaceEventObject MakePlace(const char* p1, const char* p2, const char* p3, const char* p4) {
  CEventValue value = CEventValue::EventValueFrom(CDateValue(), p1, p2, p3, p4);
  return CPlaceEventObject(&value);
}

class FitPlaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDateDisplayOptions(DateDisplayOptions{});
    Use(0, 0);  // smallest toward largest, cut: the plainest fitting
  }
  void TearDown() override { SetPlaceFitOptions(PlaceFitOptions{}); }
  void Use(int levelImportance, int clipping) {
    SetPlaceFitOptions(PlaceFitOptions{levelImportance, clipping});
  }
  plat::FixedWidthTextMeasure dc_{8};  // ", " is 16 pixels, 17 with the separator's extra pixel
};

TEST(MakeInitialsTest, FirstLetterOfEachWord) {
  EXPECT_EQ(MakeInitials("Sangamon County"), "SC");
  EXPECT_EQ(MakeInitials("St. Louis (City)"), "SLC");
  EXPECT_EQ(MakeInitials("o'Brien/Kerry<x>[y]{z}\"q\""), "oBKxyzq");
  EXPECT_EQ(MakeInitials("  "), "");
}

TEST(FitUnitTest, TruncateCutsToCharactersThenWidth) {
  plat::FixedWidthTextMeasure dc(8);
  CFitUnit unit(1, "Springfield", &dc);
  EXPECT_EQ(unit.width, 88);
  EXPECT_EQ(unit.initials, "S");
  unit.Truncate(8, &dc, 40);
  EXPECT_EQ(unit.text, "Sprin");
  EXPECT_EQ(unit.width, 40);
  unit.Truncate(3, nullptr, 0);  // no measure: characters only
  EXPECT_EQ(unit.text, "Spr");
  unit.Truncate(-2, &dc, 100);
  EXPECT_EQ(unit.text, "");

  CFitUnit negative(2, "Abc", &dc);
  negative.Truncate(10, &dc, -5);
  EXPECT_EQ(negative.text, "");

  // Name parts of levels 101-199 keep their trailing blank.
  CFitUnit given(150, "Margaret ", &dc);
  given.Truncate(5, &dc, 1000);
  EXPECT_EQ(given.text, "Marga ");
  given.Truncate(99, &dc, 24);
  EXPECT_EQ(given.text, "Ma ");
}

TEST_F(FitPlaceTest, EverythingFitsJoinedInPlace) {
  EXPECT_EQ(MakePlace("Leeds", "Yorkshire", "", "England").FitPlace(81, ", ", &dc_, 2000),
            "Leeds, Yorkshire, , England");
  // Parts 1 and 4 alone keep two empty slots between them.
  EXPECT_EQ(MakePlace("Leeds", "", "", "England").FitPlace(81, ", ", &dc_, 2000),
            "Leeds, , , England");
  EXPECT_EQ(MakePlace("", "", "", "").FitPlace(81, ", ", &dc_, 2000), "");
  // The character limit is capped at 81: the text stays below 81 characters.
  const std::string long40(40, 'a');
  const std::string fitted =
      MakePlace(long40.c_str(), long40.c_str(), "", "").FitPlace(500, ", ", nullptr, 3);
  EXPECT_EQ(fitted.size(), 80u);
}

TEST_F(FitPlaceTest, LevelImportanceDecidesWhatIsCut) {
  // Four parts of four characters; 20 characters leave the key part whole,
  // two more whole and the last cut to two characters.
  const CPlaceEventObject place = MakePlace("Aaaa", "Bbbb", "Cccc", "Dddd");
  const char* expected[6] = {
      "Aaaa, Bbbb, Cccc, Dd",  // 0 smallest toward largest
      "Aaaa, Bbbb, Cc, Dddd",  // 1 smallest, largest, next smallest
      "Aaaa, Bb, Cccc, Dddd",  // 2 smallest, largest, next largest
      "Aa, Bbbb, Cccc, Dddd",  // 3 largest toward smallest
      "Aaaa, Bb, Cccc, Dddd",  // 4 largest, smallest, next largest
      "Aaaa, Bbbb, Cc, Dddd",  // 5 largest, smallest, next smallest
  };
  for (int option = 0; option < 6; ++option) {
    Use(option, 0);
    EXPECT_EQ(place.FitPlace(21, ", ", nullptr, 2000), expected[option]) << "FPos " << option;
  }
}

TEST_F(FitPlaceTest, LargestFirstKeepsTheCountryWhole) {
  Use(3, 0);
  const CPlaceEventObject place = MakePlace("Springfield", "Sangamon", "Illinois", "USA");
  // By characters: the town goes, the county is cut.
  EXPECT_EQ(place.FitPlace(20, ", ", nullptr, 2000), ", Sa, Illinois, USA");
  // By pixels: USA (24) and three separators (51) leave 22 of 97 pixels for
  // the rest: Illinois does not fit and is cut to two letters.
  EXPECT_EQ(place.FitPlace(81, ", ", &dc_, 99), ", , Il, USA");
  // A key part that does not fit alone is cut.
  EXPECT_EQ(MakePlace("Springfield", "", "", "").FitPlace(6, ", ", nullptr, 2000), "Sprin");
}

TEST_F(FitPlaceTest, PixelWidthLosesTwoPixelsAndCountsSeparators) {
  const CPlaceEventObject place = MakePlace("Aaaa", "Bbbb", "", "");
  // 32 + 17 + 32 = 81 pixels.
  EXPECT_EQ(place.FitPlace(81, ", ", &dc_, 83), "Aaaa, Bbbb");
  EXPECT_EQ(place.FitPlace(81, ", ", &dc_, 82), "Aaaa, Bbb");
}

TEST_F(FitPlaceTest, InitialsModeWidensPartsInTurn) {
  Use(0, 1);
  const CPlaceEventObject place =
      MakePlace("Springfield", "Sangamon County", "Illinois", "United States");
  // Springfield whole (11), one initial each (3 x 3), then Sangamon County
  // grows to "SC" and whole; Illinois cannot grow; United States to "US".
  EXPECT_EQ(place.FitPlace(41, ", ", nullptr, 2000), "Springfield, Sangamon County, I, US");
  // Room for the key part and single initials only.
  EXPECT_EQ(place.FitPlace(21, ", ", nullptr, 2000), "Springfield, S, I, U");
  // Room for one initial: the rest is left out.
  EXPECT_EQ(place.FitPlace(15, ", ", nullptr, 2000), "Springfield, S");
}

TEST_F(FitPlaceTest, DatePlaceWithNumber) {
  CEventValue value = CEventValue::EventValueFrom(CDateValue(), "Leeds", "Yorkshire");
  value.date.Set(1900, 1, 5);
  const CBirthEvent birth(&value);
  EXPECT_EQ(birth.FormatDatePlace(81, nullptr, 0, 42), "5 Jan 1900 - Leeds, Yorkshire -- 42");
  EXPECT_EQ(birth.FormatDatePlace(81, nullptr, 0, 0), "5 Jan 1900 - Leeds, Yorkshire");
  // Head (13) and tail (6) leave no room below 19: the head and the number.
  EXPECT_EQ(birth.FormatDatePlace(19, nullptr, 0, 42), "5 Jan 1900 - 42");
  EXPECT_EQ(birth.FormatDatePlace(13, nullptr, 0, 0), "5 Jan 1900 - ");
  // With a measure the place gets the pixels the head and tail leave:
  // 202 - 104 - 48 = 50, less 2: Leeds (40) and no room for more.
  EXPECT_EQ(birth.FormatDatePlace(81, &dc_, 202, 42), "5 Jan 1900 - Leeds -- 42");
  EXPECT_EQ(birth.FormatDatePlace(81, &dc_, 150, 42), "5 Jan 1900 - 42");

  // Without a date the head is "- "; without a measure all four parts fit.
  const CDeathEvent death(&value);
  CDeathEvent undated(death);
  undated.date.Reset();
  undated.place[2] = "England";
  undated.place[3] = "UK";
  EXPECT_EQ(undated.FormatDatePlace(81, nullptr, 0, 0), "- Leeds, Yorkshire, England, UK");

  EXPECT_EQ(birth.FormatDateFitted(1000, &dc_), "5 Jan 1900");
  EXPECT_EQ(birth.FormatDateFitted(70, &dc_), "Jan 1900");
  EXPECT_EQ(undated.FormatDateFitted(1000, &dc_), "");
}

// ---- letters held as private pairs (code page 1252 lacks L and D with stroke) ----

std::string Ansi(const char* utf8) { return plat::Utf8ToAnsi(utf8, 1252); }
std::string Utf8(const std::string& ansi) { return plat::AnsiToUtf8(ansi, 1252); }

struct PairFitCase {
  const char* name;
  std::function<std::string(const plat::TextMeasure&)> fit;
  const char* expected;  // UTF-8
};

class PairFit : public ::testing::TestWithParam<PairFitCase> {
 protected:
  void TearDown() override { SetPlaceFitOptions(PlaceFitOptions{}); }
  ScopedCodePage codePage_{1252};
};

// An initial, a cut and a fit keep such a letter whole, and it counts as
// one character of the room.
TEST_P(PairFit, KeepsTheLetterWhole) {
  const plat::FixedWidthTextMeasure dc(8);
  const std::string fitted = GetParam().fit(dc);
  EXPECT_FALSE(HasHalfPair(fitted)) << Utf8(fitted);
  EXPECT_EQ(Utf8(fitted), GetParam().expected);
}

NameFitInput Lukasz(int maxChars, int pixels, bool trim) {
  NameFitInput in;
  in.surname = Ansi("\u0141ukasiewicz");
  in.parts = {Ansi("\u0141ukasz"), Ansi("\u0110uro \u0141ucjan")};
  in.maxChars = maxChars;
  in.pixelWidth = pixels;
  in.trim = trim;
  return in;
}

std::string Dakovo(int option, int clipping, int chars, const plat::TextMeasure* dc, int pixels) {
  SetPlaceFitOptions(PlaceFitOptions{option, clipping});
  const std::string parts[4] = {Ansi("\u0110akovo-Selci \u0110akova\u010Dki"),
                                Ansi("Osje\u010Dko-baranjska \u017Eupanija"),
                                Ansi("\u0141ask Slavonija"), "Hrvatska"};
  return FitPlaceParts(parts, chars, ", ", dc, pixels);
}

INSTANTIATE_TEST_SUITE_P(
    Fits, PairFit,
    testing::Values(
        PairFitCase{"PlaceInitials",
                    [](const plat::TextMeasure&) {
                      return MakeInitials(Ansi("\u0110akovo-Selci \u0110akova\u010Dki"));
                    },
                    "\u0110\u0110"},
        PairFitCase{"PlaceInitialsByRoom",
                    [](const plat::TextMeasure& dc) { return Dakovo(5, 1, 81, &dc, 8 * 24); },
                    "\u0110\u0110, O\u017E, \u0141S, Hrvatska"},
        PairFitCase{"PlaceFirstInitialOnly",
                    [](const plat::TextMeasure& dc) { return Dakovo(5, 1, 81, &dc, 8 * 18); },
                    "\u0110, O, \u0141, Hrvatska"},
        PairFitCase{"PlaceCutByCharacters",
                    [](const plat::TextMeasure&) { return Dakovo(0, 0, 4, nullptr, 1000); },
                    "\u0110ak"},
        PairFitCase{"PlaceUnitCutByWidth",
                    [](const plat::TextMeasure& dc) {
                      CFitUnit unit(1, Ansi("\u0141\u00F3d\u017A"), &dc);
                      unit.Truncate(9, &dc, 12);
                      return unit.text;
                    },
                    "\u0141"},
        PairFitCase{"NameInitials",
                    [](const plat::TextMeasure&) {
                      return FitNameGivenFirst(Lukasz(19, 1000, true)) + "|" +
                             FitNameSurnameFirst(Lukasz(18, 1000, true));
                    },
                    "\u0141 \u0110\u0141 \u0141ukasiewicz|\u0141ukasiewicz, \u0141 \u0110\u0141"},
        PairFitCase{"GivenNameCutToItsFirstLetter",
                    [](const plat::TextMeasure&) {
                      NameFitInput in = Lukasz(13, 1000, false);
                      in.surname = Ansi("\u0110or\u0111evi\u0107");
                      const std::string givenFirst = FitNameGivenFirst(in);
                      in.maxChars = 14;
                      return givenFirst + "|" + FitNameSurnameFirst(in);
                    },
                    "\u0141 \u0110or\u0111evi\u0107|\u0110or\u0111evi\u0107, \u0141"},
        PairFitCase{"SurnameShortenedToOneLetter",
                    [](const plat::TextMeasure& dc) {
                      NameFitInput in = Lukasz(40, 12, true);
                      in.dc = &dc;
                      return FitNameSurnameFirst(in) + "|" +
                             FitNameSurnameFirst(Lukasz(1, 1000, true));
                    },
                    "\u0141|\u0141"}),
    [](const testing::TestParamInfo<PairFitCase>& info) { return ParamName(info.param.name); });

}  // namespace

// A name fits whole up to the last character of its room, by either way of
// condensing and in either order; one character less condenses it.
TEST(NameFitTest, EveryPartInFullUpToTheLastCharacterOfRoom) {
  NameFitInput in;
  in.surname = "Miller";
  in.parts = {"Dr.", "John", "", "Peter"};
  in.suffix = "Jr.";
  in.tail = "-5";
  in.pixelWidth = 1000;
  const struct {
    bool trim;
    int maxChars;
    const char *givenFirst, *surnameFirst;
  } cases[] = {
      // "Dr. John Peter Miller Jr.-5" is 27 characters, "Miller, Dr. John Peter Jr." 26.
      {true, 28, "Dr. John Peter Miller Jr.-5", "Miller, Dr. John Peter Jr."},
      {false, 28, "Dr. John Peter Miller Jr.-5", "Miller, Dr. John Peter Jr."},
      {true, 26, "Dr. John Peter Miller J-5", "Miller, Dr. John Peter Jr."},
      {false, 26, "Dr. John Peter Miller-5", "Miller, Dr. John Peter Jr."},
      {true, 25, "Dr. John Peter Miller-5", "Miller, Dr. John Peter J"},
      {false, 25, "Dr. John Peter Miller-5", "Miller, Dr. John Peter"},
  };
  for (const auto& c : cases) {
    in.trim = c.trim;
    in.maxChars = c.maxChars;
    EXPECT_EQ(FitNameGivenFirst(in), c.givenFirst) << c.trim << " " << c.maxChars;
    EXPECT_EQ(FitNameSurnameFirst(in), c.surnameFirst) << c.trim << " " << c.maxChars;
  }
}
