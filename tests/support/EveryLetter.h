#pragma once
// Every letter of code pages 1250 and 1252 that a family file holds, taken
// from the program's own tables (each byte the code page's letter test
// accepts, kept when the family file's ANSEL gives it back), for walks that
// put them into a family and read a written file back letter for letter.

#include <algorithm>
#include <string>
#include <vector>

#include "Ansel.h"
#include "CodePage.h"

// The letters as code points, each once: those of 1252 in byte order, then
// those of 1250 that 1252 lacks.
inline std::vector<char32_t> CodePageLetters() {
  const int active = plat::ActiveCodePage();
  std::vector<char32_t> letters;
  for (const int page : {plat::kCodePageWestern, plat::kCodePageCentralEuropean}) {
    plat::SetActiveCodePage(page);
    for (int b = 1; b < 256; ++b) {
      const auto byte = static_cast<unsigned char>(b);
      if (!plat::IsAnsiAlpha(byte)) continue;
      const char32_t u = plat::AnsiCharToUnicode(byte, page);
      if (std::find(letters.begin(), letters.end(), u) == letters.end()) letters.push_back(u);
    }
  }
  plat::SetActiveCodePage(active);
  return letters;
}

// The letters a family file holds under either code page: those that have
// code page text (a byte or a private pair) in both, which comes back whole
// from ANSEL in both. (ANSEL has no ordinal signs and no micro sign, and one
// code for the capital eth and D with stroke; under 1250 the f with hook of
// 1252 has no code page text.)
inline std::vector<char32_t> FamilyFileLetters() {
  std::vector<char32_t> held;
  for (const char32_t u : CodePageLetters()) {
    bool whole = true;
    for (const int page : {plat::kCodePageWestern, plat::kCodePageCentralEuropean}) {
      std::string ansi;
      whole = whole && plat::AppendAnsiChar(ansi, u, page) &&
              AnselToAnsi(AnsiToAnsel(ansi, -1, page), page) == ansi;
    }
    if (whole) held.push_back(u);
  }
  return held;
}

// A group of letters as UTF-8 (what a file must hold) and as text of the
// active code page (what goes into the family: a letter the code page lacks
// as its private pair).
struct LetterGroup {
  std::string utf8, ansi;
};

// Every letter a family file holds, in groups of at most size letters.
inline std::vector<LetterGroup> CodePageLetterGroups(std::size_t size) {
  const std::vector<char32_t> letters = FamilyFileLetters();
  std::vector<LetterGroup> groups;
  for (std::size_t i = 0; i < letters.size(); i += size) {
    LetterGroup group;
    for (std::size_t k = i; k < std::min(i + size, letters.size()); ++k) {
      plat::AppendUtf8(group.utf8, letters[k]);
      plat::AppendAnsiChar(group.ansi, letters[k], plat::ActiveCodePage());
    }
    groups.push_back(std::move(group));
  }
  return groups;
}

// The places in UTF-8 text of what no letter of the family can be: a byte
// that is no UTF-8 (read as U+FFFD) or a C1 control, which is what a private
// pair or a code page byte written as it is becomes. "" when none.
inline std::string StrayCharacters(const std::string& utf8) {
  std::string stray;
  for (std::size_t pos = 0; pos < utf8.size();) {
    const std::size_t at = pos;
    const char32_t u = plat::NextUtf8(utf8, pos);
    if (u == plat::kUnmappableUnicode || (u >= 0x80 && u < 0xA0))
      stray += "[" + std::to_string(at) + "]";
  }
  return stray;
}
