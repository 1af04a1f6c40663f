/*
 * Judges typed name text in two stages: first its characters and words, then whether its parts are
 * already known to the name store. The first stage stops at the first failure and gives the reason
 * as a message. For the second, a given-names text can be split into at most three parts, and one
 * question covers the unknown ones together. A Yes either holds them in the edit model or, without
 * a model, stores them at once.
 */
#include "NameChecks.h"

#include "CodePage.h"
#include "DbCalls.h"
#include "EditEnvironment.h"
#include "EditModel.h"
#include "FamilyDatabase.h"
#include "Ports.h"
#include "StringIds.h"
#include "StringTable.h"

namespace {

// Counts control characters such as tab and line feed as breaks along with the blank; the unsigned
// parameter keeps bytes above 127 from comparing as negative.
bool IsWordBreak(unsigned char c) { return c <= ' '; }

}  // namespace

const std::vector<unsigned>& NameTermIds() {
  static const std::vector<unsigned> ids = {res::kIdsSexUnknown,
                                            res::kIdsNameTermUnk,
                                            res::kIdsNameTermNotKnown,
                                            res::kIdsNameTermNotNamed,
                                            res::kIdsNameTermAnonymous,
                                            res::kIdsNameTermUnbekannt,
                                            res::kIdsNameTermNichtBekannt,
                                            res::kIdsNameTermAnonym,
                                            res::kIdsNameTermStillborn,
                                            res::kIdsNameTermNoIssue,
                                            res::kIdsMother,
                                            res::kIdsFather,
                                            res::kIdsSister,
                                            res::kIdsBrother,
                                            res::kIdsUncle,
                                            res::kIdsAunt,
                                            res::kIdsCousinFemale,
                                            res::kIdsCousinMale,
                                            res::kIdsNephew,
                                            res::kIdsNiece,
                                            res::kIdsTwin};
  return ids;
}

// Empty text passes, since no character is there to refuse it.
int CheckNameCharacters(const CCheckedText& text) {
  static const std::string kAllowed = " ()\"'.-,";
  // Letters beyond the code page count as the letters they resemble; their
  // accents as nothing.
  const int codePage = plat::ActiveCodePage();
  for (const char ch : plat::WithoutPrivateChars(text.GetText(), codePage)) {
    const auto c = static_cast<unsigned char>(ch);
    if (plat::IsAnsiAlpha(c)) continue;
    if (kAllowed.find(ch) != std::string::npos) continue;
    return 0;
  }
  return 1;
}

int ContainsNameTerm(const CCheckedText& text, unsigned termId) {
  const std::string term = plat::AnsiLower(res::LoadString(termId));
  // An empty term would be found at position 0 of any text, so a string that loads empty must not
  // count as a match.
  if (term.empty()) return 0;
  return plat::AnsiLower(text.GetText()).find(term) != std::string::npos ? 1 : 0;
}

int CheckNameText(const CCheckedText& text, std::string& message) {
  // Characters are tested first, so a text with both faults gets the punctuation message.
  if (!CheckNameCharacters(text)) {
    message = res::LoadString(res::kIdsPunctuationInName);
    return 0;
  }
  for (const unsigned id : NameTermIds()) {
    if (ContainsNameTerm(text, id)) {
      message = res::LoadString(res::kIdsTermInName);
      return 0;
    }
  }
  return 1;
}

// With no database open the answer is false, as there is no store to ask about.
bool ShouldVerifyNewNames() {
  if (!EditEnvironment().options.verifyNew) return false;
  return CurrentDatabase != nullptr && CurrentDatabase->ReadOnly() != CFamilyDatabase::kReadOnly;
}

std::vector<std::string> SplitGivenNameParts(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t pos = 0;
  auto skipBlanks = [&] {
    while (pos < text.size() && IsWordBreak(static_cast<unsigned char>(text[pos]))) ++pos;
  };
  // Two rounds take one word each and what is left stays one part, its inner blanks kept: "Anna
  // Maria Luise Sophie " gives "Anna", "Maria" and "Luise Sophie". Text of blanks alone gives no
  // parts.
  for (int word = 0; word < 2; ++word) {
    skipBlanks();
    const std::size_t start = pos;
    while (pos < text.size() && !IsWordBreak(static_cast<unsigned char>(text[pos]))) ++pos;
    if (pos > start) parts.push_back(text.substr(start, pos - start));
  }
  skipBlanks();
  std::string rest = text.substr(pos);
  while (!rest.empty() && IsWordBreak(static_cast<unsigned char>(rest.back()))) rest.pop_back();
  if (!rest.empty()) parts.push_back(rest);
  return parts;
}

int ConfirmNewStrings(const std::string& shown, const std::vector<std::string>& parts, int kind,
                      CEditModel* model) {
  std::vector<std::string> missing;
  std::string stored;
  for (const std::string& part : parts) {
    // Parts already held by the model count as known, so a name confirmed once on this screen is
    // not asked about again before Save.
    if (part.empty() || (model != nullptr && model->HoldsNewString(part, kind))) continue;
    if (DbFindString(part, kind, stored) == 0) missing.push_back(part);
  }
  if (missing.empty()) return 1;
  const int answer =
      plat::MessageBox(shown + "\n\n" + res::LoadString(res::kIdsIsNameCorrect),
                       res::LoadString(res::kIdsAppName), plat::kMbYesNo | plat::kMbIconQuestion);
  // Any answer but Yes leaves before the loop below, so a refused name is neither held nor stored.
  if (answer != plat::kIdYes) return 0;
  // Confirmed, not yet stored: the name store takes the parts with the
  // record, on Save. A question without a screen (no model) stores them now.
  for (const std::string& part : missing)
    if (model != nullptr)
      model->HoldNewString(part, kind);
    else
      DbFindOrAddString(part, kind, stored);
  return 1;
}
