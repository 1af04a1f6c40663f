#include <gtest/gtest.h>

#include "CodePage.h"
#include "ParamNames.h"

namespace {

class CodePageTest : public ::testing::TestWithParam<int> {};

TEST_P(CodePageTest, EveryPrintableByteRoundTripsThroughUtf8) {
  const int cp = GetParam();
  for (int b = 0x20; b <= 0xFF; ++b) {
    std::string one(1, static_cast<char>(b));
    std::string utf8 = plat::AnsiToUtf8(one, cp);
    EXPECT_EQ(plat::Utf8ToAnsi(utf8, cp), one) << "byte 0x" << std::hex << b;
  }
}

TEST_P(CodePageTest, UnmappableCharacterBecomesReplacement) {
  const int cp = GetParam();
  // U+4E2D (a CJK letter) and U+0416 (Cyrillic Zhe) exist in neither code page.
  EXPECT_EQ(plat::Utf8ToAnsi("a\xE4\xB8\xAD"
                             "b\xD0\x96",
                             cp),
            "a?b?");
}

// The ASCII runs between other characters are copied whole both ways.
TEST_P(CodePageTest, PlainRunsAroundOtherCharacters) {
  const int cp = GetParam();
  const std::string utf8 = "Ashbourne and Derby \u00E9glise \u20AC and more plain text";
  const std::string ansi = plat::Utf8ToAnsi(utf8, cp);
  EXPECT_EQ(ansi, "Ashbourne and Derby \xE9glise \x80 and more plain text");
  EXPECT_EQ(plat::AnsiToUtf8(ansi, cp), utf8);
}

INSTANTIATE_TEST_SUITE_P(BothCodePages, CodePageTest, ::testing::Values(1252, 1250),
                         ParamNameOfCodePage());

TEST(CodePage, KnownCharactersOfEachPage) {
  EXPECT_EQ(plat::AnsiToUtf8("\x80", 1252), "\xE2\x82\xAC");  // euro in both
  EXPECT_EQ(plat::AnsiToUtf8("\x8A", 1250), "\xC5\xA0");      // S caron
  EXPECT_EQ(plat::AnsiToUtf8("\xA3", 1250), "\xC5\x81");      // L stroke
  EXPECT_EQ(plat::AnsiToUtf8("\xA3", 1252), "\xC2\xA3");      // pound sign
  // L stroke is not in 1252: it travels as a private pair.
  EXPECT_EQ(plat::Utf8ToAnsi("\xC5\x81", 1252).size(), 2u);
  EXPECT_EQ(plat::AnsiToUtf8(plat::Utf8ToAnsi("\xC5\x81", 1252), 1252), "\xC5\x81");
}

// Plain letters are copied in runs; the letter that ends a run still takes
// the accent stored after it, and a zero byte is left out wherever it is.
TEST_P(CodePageTest, AccentAfterPlainLettersAndZeroBytes) {
  const int cp = GetParam();
  std::string accented = "Cabrera C";
  ASSERT_TRUE(plat::AppendPrivateChar(accented, U'\u0302'));
  accented += "lin";
  // Runs longer than the eight bytes looked through at once.
  std::string longAccented = "Cabrera de la Sierra C";
  ASSERT_TRUE(plat::AppendPrivateChar(longAccented, U'\u0302'));
  longAccented += "lin";
  const struct {
    std::string ansi, utf8;
  } cases[] = {
      {accented, "Cabrera \u0108lin"},
      {longAccented, "Cabrera de la Sierra \u0108lin"},
      {std::string("abcdefghijklmnop\0qrstuvwxyz", 27), "abcdefghijklmnopqrstuvwxyz"},
      {"abcdefghijklmnopq\xE9rstuvwxyz", "abcdefghijklmnopq\u00E9rstuvwxyz"},
      {std::string("ab\0cd", 5), "abcd"},
      {std::string("\0abc\0", 5), "abc"},
      {"", ""},
      {"x", "x"},
  };
  for (const auto& c : cases) EXPECT_EQ(plat::AnsiToUtf8(c.ansi, cp), c.utf8) << cp;
}

// Names of the languages the family file holds come back from the code page
// letter for letter, whichever page is in use.
TEST_P(CodePageTest, LettersTheFamilyFileHoldsSurviveTheCodePage) {
  const int cp = GetParam();
  const char* names[] = {
      "W\u0142adys\u0142aw \u0141ukasiewicz \u017Ab\u0142\u0105d \u0106\u0119\u015B\u0144",
      "Ji\u0159\u00ED \u010Capek \u016Fd \u0147\u011B\u0165",
      "\u00C5se \u00D8rjan \u00C6r\u00F8 \u00FE\u00F0 \u00E5",
      "M\u00FCller Stra\u00DFe \u00C4\u00D6\u00DC",
      "Fran\u00E7ois \u00C9lo\u00EFse \u0152uvre \u00E0 \u00F9 \u00EE \u00FF",
      "\u0130stanbul Ya\u011Fmur D\u0131\u015F \u015Eeker \u011E",
      "Nguye\u0302\u0303n",  // two accents: the first composes
  };
  for (const char* name : names) {
    const std::string ansi = plat::Utf8ToAnsi(name, cp);
    EXPECT_EQ(ansi.find('?'), std::string::npos) << name;
    const std::string back = plat::AnsiToUtf8(ansi, cp);
    if (std::string_view(name).starts_with("Nguy"))
      EXPECT_EQ(back, "Nguy\u00EA\u0303n") << cp;
    else
      EXPECT_EQ(back, name) << cp;
  }
}

// The second byte of a private pair is no letter and keeps its value under
// every case mapping, in both pages; whole texts map the pairs' letters.
TEST_P(CodePageTest, PrivatePairsSurviveCaseMapping) {
  const int cp = GetParam();
  plat::SetActiveCodePage(cp);
  for (char32_t u : {U'\u0142', U'\u0131', U'\u0301', U'\u0306', U'\u25A0'}) {
    std::string pair;
    if (!plat::AppendPrivateChar(pair, u)) continue;
    for (const char c : pair) {
      const auto b = static_cast<unsigned char>(c);
      EXPECT_FALSE(plat::IsAnsiAlpha(b)) << std::hex << b;
      EXPECT_EQ(plat::AnsiToUpper(b), b);
      EXPECT_EQ(plat::AnsiToLower(b), b);
    }
  }
  const std::string name = plat::Utf8ToAnsi("\u0142ukasz ya\u011Fmur \u00F8", cp);
  EXPECT_EQ(plat::AnsiToUtf8(plat::AnsiUpper(name), cp), "\u0141UKASZ YA\u011EMUR \u00D8");
  EXPECT_EQ(plat::AnsiToUtf8(plat::AnsiLower(plat::AnsiUpper(name)), cp),
            "\u0142ukasz ya\u011Fmur \u00F8");
  // A lead byte without its second byte stays a plain byte.
  EXPECT_EQ(plat::AnsiToUtf8("\x81", cp), "\xC2\x81");
  EXPECT_EQ(plat::PrivateCharAt("\x81x", 0), 0u);
  plat::SetActiveCodePage(1252);
}

// Output that can carry only the code page gets look-alikes.
TEST(CodePage, WithoutPrivateCharsGivesLookAlikes) {
  const std::string text = plat::Utf8ToAnsi("\u0141ukasz D\u0131\u011F \u25A0", 1252);
  EXPECT_EQ(plat::WithoutPrivateChars(text, 1252), "Lukasz Dig ?");
}

TEST(CodePage, MalformedUtf8NeverYieldsGarbage) {
  // A lone continuation byte, a truncated sequence, an overlong form and a surrogate.
  EXPECT_EQ(plat::Utf8ToAnsi("\x80", 1252), "?");
  EXPECT_EQ(plat::Utf8ToAnsi("x\xC3", 1252), "x?");
  EXPECT_EQ(plat::Utf8ToAnsi("\xC0\xAF", 1252), "??");
  EXPECT_EQ(plat::Utf8ToAnsi("\xED\xA0\x80", 1252), "???");
}

TEST(CodePage, LocaleChoosesThePage) {
  EXPECT_EQ(plat::CodePageForLocale("cs_CZ.UTF-8"), 1250);
  EXPECT_EQ(plat::CodePageForLocale("pl"), 1250);
  EXPECT_EQ(plat::CodePageForLocale("de_DE.UTF-8"), 1252);
  EXPECT_EQ(plat::CodePageForLocale("C.UTF-8"), 1252);
}

TEST(CodePage, CaseMappingAndCompare) {
  plat::SetActiveCodePage(1252);
  EXPECT_EQ(plat::AnsiUpper("m\xFCller \xFF"), "M\xDCLLER \x9F");  // ü→Ü, ÿ→Ÿ
  EXPECT_EQ(plat::AnsiLower("\x8A\xC9"), "\x9A\xE9");
  EXPECT_TRUE(plat::IsAnsiAlpha(0xE9));
  EXPECT_FALSE(plat::IsAnsiAlpha(0xD7));  // multiplication sign
  // Accents and case decide only when the letters are equal.
  EXPECT_LT(plat::CompareAnsi("M\xFCller", "Mz", false), 0);
  EXPECT_GT(plat::CompareAnsi("M\xFCller", "Muller", false), 0);
  EXPECT_EQ(plat::CompareAnsi("smith", "SMITH", true), 0);
  EXPECT_LT(plat::CompareAnsi("smith", "Smith", false), 0);
}

// A letter held as a private pair (L and D with stroke in 1252, dotless i in
// both pages), with the accent pairs that follow a letter, is one character:
// counted once, never cut in two, taken and dropped whole.
TEST(CodePage, APairAndItsAccentsAreOneCharacter) {
  const std::string text = plat::Utf8ToAnsi("\u0141a\u0219\u0110", 1252);  // L-stroke a s-comma D-stroke
  ASSERT_EQ(text.size(), 8u);
  EXPECT_EQ(plat::CharacterCount(text), 4u);
  EXPECT_EQ(plat::CharacterEnd(text, 0), 2u);
  EXPECT_EQ(plat::CharacterEnd(text, 3), 6u);
  EXPECT_EQ(plat::FirstCharacters(text, 1), text.substr(0, 2));
  EXPECT_EQ(plat::FirstCharacters(text, 3), text.substr(0, 6));
  EXPECT_EQ(plat::FirstCharacters(text, 9), text);
  EXPECT_EQ(plat::FitBytes(text, 1), "");
  EXPECT_EQ(plat::FitBytes(text, 4), text.substr(0, 3));
  EXPECT_EQ(plat::FitBytes(text, 7), text.substr(0, 6));
  std::string cut = text;
  plat::DropLastCharacter(cut);
  EXPECT_EQ(cut, text.substr(0, 6));
  plat::DropLastCharacter(cut);
  EXPECT_EQ(cut, text.substr(0, 3));
  // A lead byte without its second byte is a character of its own.
  EXPECT_EQ(plat::CharacterCount("\x81x"), 2u);
  // Without a pair every byte is a character.
  EXPECT_EQ(plat::CharacterCount("Ashbourne"), 9u);
  EXPECT_EQ(plat::FirstCharacters("Ashbourne", 3), "Ash");
  EXPECT_EQ(plat::FirstCharacters("Ash", 9), "Ash");
}

// Such a letter sorts with the letter it is built on, after it where the
// rest is equal, as the family file's name order has it; case and the
// range tests' prefixes follow.
TEST(CodePage, APairSortsWithItsLetter) {
  plat::SetActiveCodePage(1252);
  auto ansi = [](const char* utf8) { return plat::Utf8ToAnsi(utf8, 1252); };
  const std::string lukasiewicz = ansi("\u0141ukasiewicz"), dordevic = ansi("\u0110or\u0111evi\u0107");
  EXPECT_GT(plat::CompareAnsi(lukasiewicz, "Lane", true), 0);
  EXPECT_LT(plat::CompareAnsi(lukasiewicz, "Young", true), 0);
  EXPECT_LT(plat::CompareAnsi(lukasiewicz, "Z", true), 0);
  EXPECT_LT(plat::CompareAnsi(dordevic, "Evans", true), 0);
  EXPECT_GT(plat::CompareAnsi(dordevic, "Dorde", true), 0);
  EXPECT_GT(plat::CompareAnsi(ansi("\u0141uk"), "Luk", true), 0);
  EXPECT_LT(plat::CompareAnsi(ansi("\u0141uk"), "Lul", true), 0);
  EXPECT_EQ(plat::CompareAnsi(ansi("\u0142uk"), ansi("\u0141UK"), true), 0);
  EXPECT_LT(plat::CompareAnsi(ansi("\u0142uk"), ansi("\u0141uk"), false), 0);
  EXPECT_NE(plat::CompareAnsi(ansi("\u0141"), "L", true), 0);
  EXPECT_EQ(plat::SortText(plat::AnsiUpper(lukasiewicz), 1252), "LUKASIEWICZ");
  EXPECT_EQ(plat::SortText(dordevic, 1252), "Dordevic");  // c with acute: c and an accent pair
  EXPECT_EQ(plat::SortText(ansi("s\u0326"), 1252), "s");  // the accent adds no letter
}

}  // namespace
