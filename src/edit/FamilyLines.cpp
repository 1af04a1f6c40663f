/*
 * Builds the tab-separated lines that show a person's spouses, children and families, lays such
 * lines out in pixels, and holds a list of marriages or children whose order can be changed. The
 * line builders read records through the Db calls and put UNKNOWN where a person cannot be read.
 * For drawing, StopsHoldingLines widens the tab stops, LayOutTabbedLine places the text on them
 * and FitTabbedLine cuts it to the width. COrderList is loaded, reordered in memory and written
 * back only by Store.
 */
#include "FamilyLines.h"

#include <algorithm>
#include <utility>

#include "DbCalls.h"
#include "DbCodes.h"
#include "IndividualNode.h"
#include "IndividualRecord.h"
#include "MarriageRecord.h"
#include "StringIds.h"
#include "StringTable.h"

namespace {

// Given names first, or "UNKNOWN" when the individual cannot be read; with
// a measure, fitted into maxChars characters and pixels.
std::string NameOf(std::int32_t rin, int maxChars = 0, int pixels = 0,
                   const plat::TextMeasure* measure = nullptr) {
  CIndividualRecord person;
  // A number of 0, as PartnerOf gives for a missing spouse, is answered without a read.
  if (rin <= 0 || DbGetRecord(rin, db::kIndividual, &person) != 1)
    return res::LoadString(res::kIdsUnknownUpper);
  if (measure == nullptr) return person.GetName(0, false, 0, false);
  return FittedName(person, maxChars, pixels, measure);
}

std::string Columns(const CDateValue& date) { return date.FormatColumns(false, 0, false); }

// The count and the list can need different relation codes: parents are counted by kRelFather but
// listed by kRelParents, through a call of their own. A count of zero or less gives an empty list.
std::vector<std::int32_t> Relation(std::int32_t rin, int countRelation, int listRelation) {
  const int count = DbGetRelationCount(rin, countRelation, 0, 1);
  std::vector<std::int32_t> out;
  if (count <= 0) return out;
  if (listRelation == db::kRelParents)
    DbGetRelationList(out, db::kRelParents, 4, rin, 0);
  else
    DbGetRelation(rin, listRelation, count, out);
  return out;
}

}  // namespace

std::string FittedName(const CIndividualRecord& person, int maxChars, int pixels,
                       const plat::TextMeasure* measure) {
  CIndividualNode* node = CIndividualNode::New(person, 0, 0, 0, nullptr);
  node->AddRef();
  // The name is copied out while the reference is held; the node is not used after Release.
  std::string name = node->FormatName(0, maxChars, pixels, measure);
  node->Release();
  return name;
}

// Returns 0 when rin's partner is not recorded. If rin is neither husband nor wife, the husband is
// returned, or the wife when there is no husband.
std::int32_t PartnerOf(const CMarriageRecord& marriage, std::int32_t rin) {
  if (marriage.husband == rin) return marriage.wife;
  if (marriage.wife == rin) return marriage.husband;
  return marriage.husband != 0 ? marriage.husband : marriage.wife;
}

std::string SpouseLine(std::int32_t mrin, std::int32_t rin, const plat::TextMeasure* measure) {
  CMarriageRecord marriage;
  // The tab is added even for an unreadable marriage, so the line still has its second column.
  if (DbGetRecord(mrin, db::kMarriage, &marriage) != 1)
    return res::LoadString(res::kIdsUnknownUpper) + "\t";
  const std::int32_t spouse = PartnerOf(marriage, rin);
  std::string line = NameOf(spouse, 125, 200, measure) + "\t";
  if (marriage.marriage.date.IsSet()) line += Columns(marriage.marriage.date);
  if (marriage.status == 'D') line += res::LoadString(res::kIdsDivorcedShort);
  return line;
}

std::string ChildLine(std::int32_t childRin, const plat::TextMeasure* measure) {
  CIndividualRecord child;
  if (childRin <= 0 || DbGetRecord(childRin, db::kIndividual, &child) != 1)
    return res::LoadString(res::kIdsUnknownUpper) + "\t";
  std::string line = (measure != nullptr ? FittedName(child, 125, 200, measure)
                                         : child.GetName(0, false, 0, false)) +
                     "\t";
  // Birth takes precedence over christening. The field between name and date holds "*" for a
  // christening and is empty for a birth, so both dates fall in the same column.
  if (!child.birth.date.IsSet() && child.christening.date.IsSet())
    line += "*\t" + Columns(child.christening.date);
  else if (child.birth.date.IsSet())
    line += "\t" + Columns(child.birth.date);
  return line;
}

// Each line carries a number that tells the caller what was chosen: a marriage's own number, 0 for
// all families, -2 for all as a child or -1 for all as a parent. A person with no parents and no
// marriages gets no lines at all.
std::vector<FamiliesForLine> FamiliesForLines(std::int32_t rin, const plat::TextMeasure* measure) {
  std::vector<FamiliesForLine> lines;
  const std::vector<std::int32_t> parents = Relation(rin, db::kRelFather, db::kRelParents);
  const std::vector<std::int32_t> marriages = Relation(rin, db::kRelMarriages, db::kRelMarriages);
  if (parents.empty() && marriages.empty()) return lines;
  lines.push_back({"\t" + res::LoadString(res::kIdsAllFamilies), 0});
  // The group line appears only when there is more than one set of parents to choose between.
  if (parents.size() > 1)
    lines.push_back({"\t" + res::LoadString(res::kIdsAllFamiliesAsChild), -2});
  for (std::int32_t mrin : parents) {
    CMarriageRecord marriage;
    std::string text =
        std::to_string(mrin) + "\t" + res::LoadString(res::kIdsAsChildWithParents) + " ";
    const bool read = DbGetRecord(mrin, db::kMarriage, &marriage) == 1;
    // An unreadable marriage keeps its line, with UNKNOWN for both names. Two names share this
    // line, so each gets about half the room a single spouse gets below.
    text += NameOf(read ? marriage.husband : 0, 60, 135, measure) + "/" +
            NameOf(read ? marriage.wife : 0, 60, 135, measure);
    if (read && marriage.marriage.date.IsSet()) text += "\t" + Columns(marriage.marriage.date);
    lines.push_back({std::move(text), mrin});
  }
  if (marriages.size() > 1)
    lines.push_back({"\t" + res::LoadString(res::kIdsAllFamiliesAsParent), -1});
  for (std::int32_t mrin : marriages) {
    if (mrin == 0) continue;
    CMarriageRecord marriage;
    std::string text =
        std::to_string(mrin) + "\t" + res::LoadString(res::kIdsAsParentWithSpouse) + " ";
    const bool read = DbGetRecord(mrin, db::kMarriage, &marriage) == 1;
    text += NameOf(read ? PartnerOf(marriage, rin) : 0, 125, 270, measure);
    if (read && marriage.marriage.date.IsSet()) text += "\t" + Columns(marriage.marriage.date);
    lines.push_back({std::move(text), mrin});
  }
  return lines;
}

// Marriages that cannot be read are left out, unlike in FamiliesForLines. The two filters exclude
// each other: onlyWithoutSpouse together with a nonzero onlyWith gives an empty list.
std::vector<MarriageChoice> MarriageChoices(std::int32_t rin, bool onlyWithoutSpouse,
                                            const plat::TextMeasure* measure,
                                            std::int32_t onlyWith) {
  std::vector<MarriageChoice> choices;
  for (std::int32_t mrin : Relation(rin, db::kRelMarriages, db::kRelMarriages)) {
    CMarriageRecord marriage;
    if (mrin == 0 || DbGetRecord(mrin, db::kMarriage, &marriage) != 1) continue;
    const std::int32_t spouse = PartnerOf(marriage, rin);
    if (onlyWithoutSpouse && spouse != 0) continue;
    if (onlyWith != 0 && spouse != onlyWith) continue;
    std::string text = std::to_string(mrin) + "\t" + NameOf(spouse, 125, 280, measure);
    if (marriage.marriage.date.IsSet()) text += "\t" + Columns(marriage.marriage.date);
    choices.push_back({std::move(text), mrin});
  }
  return choices;
}

// The leading tab leaves the number column empty, as this line stands for no existing marriage.
std::string AddMarriageLine() { return "\t" + res::LoadString(res::kIdsAddMarriage); }

// Turns each non-empty field into a piece with its x position; the stops must be in ascending
// order. With stops 40 and 100, "7", "Ann" and "1900" start at 0, 40 and 100 if the first two are
// 10 and 30 wide.
std::vector<TabbedPiece> LayOutTabbedLine(std::string_view line, std::span<const int> stops,
                                          const plat::TextMeasure& measure) {
  std::vector<TabbedPiece> pieces;
  int x = 0;
  std::size_t at = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', at);
    const std::string_view text =
        line.substr(at, tab == std::string_view::npos ? std::string_view::npos : tab - at);
    if (!text.empty()) {
      pieces.push_back({x, std::string(text)});
      x += measure.TextWidth(text);
    }
    if (tab == std::string_view::npos) break;
    // The next stop must lie strictly beyond x, so text ending exactly on a stop moves on to the
    // following one. Past the last stop a tab is one blank wide.
    const auto stop = std::upper_bound(stops.begin(), stops.end(), x);
    x = stop != stops.end() ? *stop : x + measure.TextWidth(" ");
    at = tab + 1;
  }
  return pieces;
}

// Moves stops to the right until each line's fields fit their columns with a blank to spare.
// Columns are only ever widened, so a line handled earlier still fits after later ones.
std::vector<int> StopsHoldingLines(std::vector<int> stops, std::span<const std::string> lines,
                                   const plat::TextMeasure& measure) {
  const int blank = measure.TextWidth(" ");
  for (const std::string& line : lines) {
    std::vector<std::string_view> fields;
    for (std::size_t at = 0;;) {
      const std::size_t tab = line.find('\t', at);
      fields.push_back(std::string_view(line).substr(at, tab == std::string::npos ? tab : tab - at));
      if (tab == std::string::npos) break;
      at = tab + 1;
    }
    // The last field with text: the ones before it must leave room.
    std::size_t last = fields.size();
    while (last > 0 && fields[last - 1].empty()) --last;
    // The last field with text has no field to make room for, so its width does not count.
    for (std::size_t k = 0; k + 1 < last && k < stops.size(); ++k) {
      const int start = k == 0 ? 0 : stops[k - 1];
      const int needed = start + measure.TextWidth(fields[k]) + blank;
      if (stops[k] >= needed) continue;
      const int shift = needed - stops[k];
      // Later stops move by the same amount, which keeps their column widths. With stops 40 and
      // 100, a first field 50 wide and a blank of 5, 55 is needed, so the stops become 55 and 115.
      for (std::size_t i = k; i < stops.size(); ++i) stops[i] += shift;
    }
  }
  return stops;
}

// Expects the pieces from left to right, as LayOutTabbedLine returns them, and drops those after
// the first that does not fit.
std::vector<TabbedPiece> FitTabbedLine(std::vector<TabbedPiece> pieces, int width,
                                       const plat::TextMeasure& measure) {
  std::vector<TabbedPiece> fitted;
  for (TabbedPiece& piece : pieces) {
    if (piece.x >= width) break;
    if (piece.x + measure.TextWidth(piece.text) <= width) {
      fitted.push_back(std::move(piece));
      continue;
    }
    // Characters are dropped until the text fits with its dots, then the dots themselves. At 5
    // pixels a character, "Robert" at x 80 in a width of 100 becomes "R..."; with room for 12
    // pixels only ".." is left.
    std::string mark = "...";
    std::string text = piece.text;
    while (!text.empty() && piece.x + measure.TextWidth(text + mark) > width) text.pop_back();
    while (!mark.empty() && piece.x + measure.TextWidth(text + mark) > width) mark.pop_back();
    piece.text = text + mark;
    if (!piece.text.empty()) fitted.push_back(std::move(piece));
    break;
  }
  return fitted;
}

// A person whose sex is not 'F' is entered as husband. A failed call is returned as 0.
std::int32_t AddMarriageFor(std::int32_t rin) {
  const int relation = DbGetSex(rin) == 'F' ? db::kRelWife : db::kRelHusband;
  const std::int32_t mrin = DbSetRelation(rin, 0, relation, 0);
  return mrin > 0 ? mrin : 0;
}

// Replaces the owner, mode and numbers together, so an unstored order is lost.
void COrderList::Load(std::int32_t owner, Mode mode, int index) {
  owner_ = owner;
  mode_ = mode;
  numbers_.clear();
  if (mode == kSpouses) {
    numbers_ = Relation(owner, db::kRelMarriages, db::kRelMarriages);
    std::erase(numbers_, 0);
  } else {
    const int count = DbGetRelationCount(owner, db::kRelChildren, 0, 0);
    if (count > 0) DbGetRelation(owner, db::kRelChildren, count, numbers_);
  }
  // SetCurrent ignores an index outside the list, so resetting first means a bad index leaves no
  // current line instead of the one from the previous load.
  current_ = -1;
  SetCurrent(index);
}

// The index must be valid. In spouse mode the owner is passed along so that the line names the
// other partner.
std::string COrderList::LineText(int i, const plat::TextMeasure* measure) const {
  return mode_ == kSpouses ? SpouseLine(numbers_[i], owner_, measure)
                           : ChildLine(numbers_[i], measure);
}

void COrderList::SetCurrent(int i) {
  if (i >= 0 && i < static_cast<int>(numbers_.size())) current_ = i;
}

int COrderList::IndexOf(std::int32_t number) const {
  const auto found = std::ranges::find(numbers_, number);
  return found == numbers_.end() ? -1 : static_cast<int>(found - numbers_.begin());
}

// Only the sign of step counts: with 5, 8, 9 and the current line at 1, a step of -3 gives 8, 5, 9
// and current 0. Returns false at either end or without a current line.
bool COrderList::MoveCurrent(int step) {
  if (current_ < 0 || step == 0) return false;
  const int to = current_ + (step > 0 ? 1 : -1);
  if (to < 0 || to >= static_cast<int>(numbers_.size())) return false;
  std::swap(numbers_[current_], numbers_[to]);
  current_ = to;
  return true;
}

// Returns 0 when the order was not stored, else 5 plus the current index, so a success cannot be
// taken for a failure: index 2 gives 7. No current line counts as index 0.
int COrderList::Store() const {
  const int relation = mode_ == kSpouses ? db::kRelMarriages : db::kRelChildren;
  if (DbSetOrder(owner_, numbers_, relation, static_cast<int>(numbers_.size())) != 1) return 0;
  return 5 + (current_ < 0 ? 0 : current_);
}
