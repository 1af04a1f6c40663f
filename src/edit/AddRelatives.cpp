/*
 * Decides where a new or chosen relative belongs and writes the links for it. The link functions
 * run the own-ancestor tests first and then do their database calls inside AsOneChange, which
 * keeps all of them or none. A LinkResult carries the outcome: a marriage number on success, a
 * message id on refusal, neither on failure. For a child, DecideChildRoad first turns the view's
 * focus into a parent and a marriage, from which the caption and surname are worked out. No state
 * is kept between calls.
 */
#include "AddRelatives.h"

#include <vector>

#include "DbCalls.h"
#include "DbWholeChange.h"
#include "MarriageRecord.h"
#include "OwnAncestor.h"
#include "RecordAccess.h"
#include "StringIds.h"
#include "StringTable.h"

namespace addrelative {
namespace {

// A man or a woman as the record table has it (lower-case letters too).
bool KnownSex(char sex) { return DbSexLetter(static_cast<unsigned char>(sex)) != 'U'; }

// Numbers of 0 or less fail here, so callers can pass "no marriage" without a test of their own.
bool ReadMarriage(std::int32_t mrin, CMarriageRecord& record) {
  return mrin > 0 && family::Read(record, mrin) == 1;
}

std::vector<std::int32_t> ParentMarriages(std::int32_t child) {
  std::vector<std::int32_t> list;
  if (child > 0) DbGetRelationList(list, db::kRelParents, 4, child, 0);
  return list;
}

// A link of several calls reaches the file as one change, or not at all:
// a failure leaves no marriage without its child or spouse (told once).
template <class Link>
LinkResult AsOneChange(const Link& link) {
  const DbChangeTelling telling;
  DbWholeChange change;
  const LinkResult result = link();
  // A link reports failure only through a mrin of 0, so each early return in the lambdas must
  // leave mrin unset for the change to be given up.
  if (!result.ok()) {
    change.GiveUp();
  } else if (change.End()) {
    return result;
  }
  telling.TellFailed({});
  // The result is emptied also when the link worked but the change could not be ended; otherwise
  // the caller would get the number of a marriage that was not kept.
  return LinkResult{};
}

LinkResult OwnAncestorRefusal() {
  LinkResult result;
  result.refusal = res::kIdsOwnAncestorLink;
  return result;
}

// Whether the spouse of individual goes into freeMarriage: a marriage of
// the individual, on its own side, whose other side is empty.
bool JoinsFreeMarriage(std::int32_t individual, bool husband, std::int32_t freeMarriage) {
  CMarriageRecord marriage;
  return ReadMarriage(freeMarriage, marriage) &&
         (husband ? marriage.husband : marriage.wife) == individual &&
         (husband ? marriage.wife : marriage.husband) == 0;
}

}  // namespace

// Only spouse and child depend on the sex, since the individual must go on the husband's or the
// wife's side of a marriage. Father and mother give 0 for any sex.
int SexRefusal(Relative kind, char sex) {
  if (KnownSex(sex)) return 0;
  if (kind == Relative::kSpouse) return res::kIdsSpouseNeedsSex;
  if (kind == Relative::kChild) return res::kIdsChildNeedsSex;
  return 0;
}

char PresetSex(Relative kind, char focusSex) {
  switch (kind) {
    case Relative::kFather:
      return 'M';
    case Relative::kMother:
      return 'F';
    case Relative::kSpouse: {
      // The letter is normalized first, so a stored 'm' presets 'F' just as 'M' does. An unknown
      // sex presets a blank.
      const char letter = DbSexLetter(static_cast<unsigned char>(focusSex));
      return letter == 'M' ? 'F' : letter == 'F' ? 'M' : ' ';
    }
    case Relative::kChild:
      break;
  }
  return ' ';
}

std::int32_t ParentMarriageOf(std::int32_t child, std::int32_t shown) {
  const std::vector<std::int32_t> list = ParentMarriages(child);
  // The shown marriage counts only if the child is really linked to it. With parent marriages 12
  // and 30, shown 30 gives 30, while shown 99 or 0 gives 12.
  for (std::int32_t mrin : list)
    if (mrin == shown && shown > 0) return shown;
  return list.empty() ? 0 : list.front();
}

bool CanAddParent(std::int32_t child, std::int32_t shownParentMarriage, bool father) {
  if (child <= 0) return false;
  const std::int32_t mrin = ParentMarriageOf(child, shownParentMarriage);
  if (mrin == 0) return true;
  CMarriageRecord marriage;
  // A marriage that cannot be read counts as having no free side.
  if (!ReadMarriage(mrin, marriage)) return false;
  return (father ? marriage.husband : marriage.wife) == 0;
}

LinkResult LinkParent(std::int32_t child, std::int32_t shownParentMarriage, std::int32_t parent,
                      bool father) {
  if (child > 0 && parent > 0) {
    const std::int32_t existing = ParentMarriageOf(child, shownParentMarriage);
    // An existing marriage may have other children, so the parent is tested against the whole
    // marriage; without one, the child alone matters. The refusal is returned before AsOneChange
    // because that would replace it with an empty result and lose the message id.
    if (existing != 0 ? family::SpouseInMarriageMakesOwnAncestor(parent, existing)
                      : family::ParentOfChildMakesOwnAncestor(parent, child))
      return OwnAncestorRefusal();
  }
  return AsOneChange([&] {
    LinkResult result;
    if (child <= 0 || parent <= 0 || child == parent) return result;
    const int side = father ? db::kRelHusband : db::kRelWife;
    const std::int32_t existing = ParentMarriageOf(child, shownParentMarriage);
    if (existing != 0) {
      CMarriageRecord marriage;
      if (!ReadMarriage(existing, marriage)) return result;
      if ((father ? marriage.husband : marriage.wife) != 0) return result;
      // The parent joins the family the child's link names only when that
      // family holds the child (a damaged link is refused and told).
      if (DbParentLinkHeld(child, existing) != 1) return result;
      if (DbSetRelation(parent, 0, side, existing) <= 0) return result;
      result.mrin = existing;
      return result;
    }
    // The marriage has to exist before the child can be linked to it. If the child's link then
    // fails, mrin stays 0 in the result and the new marriage is given up with the change.
    const std::int32_t mrin = DbSetRelation(parent, 0, side, 0);
    if (mrin <= 0) return result;
    if (DbSetRelation(child, 0, db::kRelParents, mrin) <= 0) return result;
    result.mrin = mrin;
    result.created = true;
    return result;
  });
}

LinkResult LinkSpouse(std::int32_t individual, std::int32_t spouse, std::int32_t freeMarriage) {
  if (individual <= 0 || spouse <= 0 || individual == spouse) return LinkResult{};
  const char sex = static_cast<char>(DbGetSex(individual));
  if (!KnownSex(sex)) return LinkResult{};
  const bool husband = DbSexLetter(static_cast<unsigned char>(sex)) == 'M';
  // Worked out once and captured by the lambda, so the ancestor test and the link go by the same
  // decision.
  const bool joins = JoinsFreeMarriage(individual, husband, freeMarriage);
  // Only a marriage with children can make the spouse an ancestor.
  if (joins && family::SpouseInMarriageMakesOwnAncestor(spouse, freeMarriage))
    return OwnAncestorRefusal();
  return AsOneChange([&] {
    LinkResult result;
    if (joins) {
      if (DbSetRelation(spouse, 0, husband ? db::kRelWife : db::kRelHusband, freeMarriage) <= 0)
        return result;
      result.mrin = freeMarriage;
      return result;
    }
    // One call makes the marriage with both people; the side given is that of individual, and the
    // spouse gets the other.
    const std::int32_t mrin =
        DbSetRelation(individual, spouse, husband ? db::kRelHusband : db::kRelWife, 0);
    if (mrin <= 0) return result;
    result.mrin = mrin;
    result.created = true;
    return result;
  });
}

LinkResult LinkChild(std::int32_t parent, std::int32_t marriage, std::int32_t child) {
  // The parent is tested alone only when a new marriage is to be made.
  if (marriage > 0 ? family::ChildOfMarriageMakesOwnAncestor(child, marriage)
                   : family::ParentOfChildMakesOwnAncestor(parent, child))
    return OwnAncestorRefusal();
  return AsOneChange([&] {
    LinkResult result;
    if (child <= 0 || child == parent) return result;
    std::int32_t mrin = marriage;
    if (mrin <= 0) {
      const char sex = static_cast<char>(DbGetSex(parent));
      if (parent <= 0 || !KnownSex(sex)) return result;
      const bool husband = DbSexLetter(static_cast<unsigned char>(sex)) == 'M';
      mrin = DbSetRelation(parent, 0, husband ? db::kRelHusband : db::kRelWife, 0);
      if (mrin <= 0) return result;
      result.created = true;
    }
    // An empty result is returned here because created may already be set for a marriage that is
    // about to be given up.
    if (DbSetRelation(child, 0, db::kRelParents, mrin) <= 0) return LinkResult{};
    result.mrin = mrin;
    return result;
  });
}

ChildRoad DecideChildRoad(std::int32_t focusIndividual, std::int32_t focusMarriage,
                          std::int32_t fallbackParent) {
  ChildRoad road;
  road.parent = focusIndividual > 0 ? focusIndividual : 0;
  CMarriageRecord marriage;
  // With individual 7 in focus, marriage 20 is taken only if 7 is its husband or wife. Otherwise
  // the road keeps parent 7 without a marriage, and chooseMarriage is set when 7 has marriages to
  // pick from.
  if (ReadMarriage(focusMarriage, marriage) &&
      (road.parent == 0 || marriage.husband == road.parent || marriage.wife == road.parent))
    road.marriage = focusMarriage;
  if (road.parent == 0 && road.marriage == 0 && fallbackParent > 0) road.parent = fallbackParent;
  if (road.parent > 0 && road.marriage == 0)
    road.chooseMarriage = DbGetRelationCount(road.parent, db::kRelMarriages, 0, 1) > 0;
  return road;
}

std::string ChildCaption(const ChildRoad& road, bool existing, const std::string& parentName) {
  if (road.parent > 0)
    return res::LoadString(existing ? res::kIdsChildFor : res::kIdsAddChildFor) + " " + parentName;
  std::string text =
      res::LoadString(existing ? res::kIdsChildForMarriage : res::kIdsAddChildForMarriage);
  // The number is put in by text replacement, so a string without the placeholder is shown
  // unchanged.
  const std::size_t at = text.find("%ld");
  if (at != std::string::npos) text.replace(at, 3, std::to_string(road.marriage));
  return text;
}

std::int32_t ChildSurnameSource(const ChildRoad& road) {
  // A parent who is not male falls through to the husband of the marriage; with no marriage the
  // read fails and the answer is 0.
  if (road.parent > 0 && DbGetSex(road.parent) == 'M') return road.parent;
  CMarriageRecord marriage;
  return ReadMarriage(road.marriage, marriage) ? marriage.husband : 0;
}

bool OpensMarriageScreen(const LinkResult& result, bool editMarriageOption) {
  return editMarriageOption && result.created && result.ok();
}

}  // namespace addrelative
