/*
 * Builds the link between a child and a parents' marriage, step by step. The model holds one
 * chosen marriage record, and ChooseMarriage, TakeFound, TakeParent and TakeAsParent fill it,
 * replace it or drop it. Links to spouses are written to the database as they are made, while the
 * child's own link is written by Finish alone. After a spouse link or the marriage screen the
 * record is read again, so the model shows what the database holds. The checks against becoming
 * one's own ancestor run before a link is written, and again in Finish.
 */
#include "AddParents.h"

#include <vector>

#include "DbCalls.h"
#include "DbCodes.h"
#include "DbWholeChange.h"
#include "OwnAncestor.h"
#include "RecordAccess.h"
#include "StringIds.h"
#include "StringTable.h"

namespace addparents {

namespace {

// An unset hook counts as No, so without someone to ask no second marriage is made.
bool Ask(const Hooks& hooks, const std::string& text) {
  return hooks.askYesNo && hooks.askYesNo(text);
}

void Show(const Hooks& hooks, const std::string& text) {
  if (hooks.show) hooks.show(text);
}

// A new marriage of the same husband and wife, made as one change: the
// file holds it with both spouses or not at all. Its MRIN, or 0 (told).
std::int32_t CopyMarriage(std::int32_t husband, std::int32_t wife) {
  const DbChangeTelling telling;
  DbWholeChange change;
  std::int32_t mrin = 0;
  bool linked = true;
  // Marriage number 0 asks for a new marriage, and the number returned is handed to the wife's
  // link. With husband 5 and wife 8, the first call might return 40 and the second then puts 8
  // into 40. With no husband, mrin is still 0 and the wife's link makes the marriage.
  if (husband > 0) {
    mrin = DbSetRelation(husband, 0, db::kRelHusband, 0);
    linked = mrin > 0;
  }
  if (linked && wife > 0) {
    mrin = DbSetRelation(wife, 0, db::kRelWife, mrin);
    linked = mrin > 0;
  }
  // Reached with 0 when the marriage to copy has no spouse at all; an empty record then stands for
  // it.
  if (linked && mrin <= 0) {
    CMarriageRecord empty;
    mrin = DbAddRecord(db::kMarriage, 1, &empty);
    linked = mrin > 0;
  }
  if (!linked) {
    change.GiveUp();
  } else if (change.End()) {
    return mrin;
  }
  telling.TellFailed({});
  return 0;
}

}  // namespace

CAddParentsModel::CAddParentsModel(std::int32_t child) : child_(child) {}

// A failed read drops the earlier choice too, so chosen_ is either null or a record that was read
// successfully.
bool CAddParentsModel::Read(std::int32_t mrin) {
  auto record = std::make_unique<CMarriageRecord>();
  if (mrin <= 0 || family::Read(*record, mrin) != 1) {
    chosen_.reset();
    return false;
  }
  chosen_ = std::move(record);
  return true;
}

void CAddParentsModel::Reread() {
  if (chosen_) Read(ChosenMrin());
}

bool CAddParentsModel::ChooseMarriage(std::int32_t mrin, const Hooks& hooks) {
  if (!Read(mrin)) return false;
  std::vector<std::int32_t> families;
  DbGetRelationList(families, db::kRelParents, 4, child_, 0);
  for (std::int32_t family : families) {
    // The list was taken before any copy. Once a copy is made, ChosenMrin is the copy's number, so
    // the remaining entries no longer match and the question is not repeated.
    if (family != ChosenMrin()) continue;
    const std::string text = res::LoadString(res::kIdsAlreadyChild);
    if (!Allowed(hooks)) {
      Show(hooks, text);
      chosen_.reset();
      return false;
    }
    if (!Ask(hooks, text + " " + res::LoadString(res::kIdsCreateMarriage))) {
      chosen_.reset();
      return false;
    }
    const std::int32_t made = CopyMarriage(chosen_->husband, chosen_->wife);
    // CopyMarriage answers 0 on failure; Read refuses 0 and clears the choice.
    if (!Read(made)) return false;
    if (hooks.editMarriageOption && hooks.openMarriage) {
      hooks.openMarriage(made);
      Reread();
      if (!chosen_) return false;
    }
  }
  // This test and the next use the record as it now stands, so they also cover a copy whose
  // spouses were changed on the marriage screen.
  if (chosen_->husband == child_ || chosen_->wife == child_) {
    Show(hooks, res::LoadString(res::kIdsAlreadySpouse));
    chosen_.reset();
    return false;
  }
  if (family::ChildOfMarriageMakesOwnAncestor(child_, ChosenMrin())) {
    Show(hooks, res::LoadString(res::kIdsOwnAncestorLink));
    chosen_.reset();
    return false;
  }
  return true;
}

bool CAddParentsModel::RefusedAsParent(std::int32_t rin, const Hooks& hooks) const {
  const bool refused = family::ParentOfChildMakesOwnAncestor(rin, child_) ||
                       (chosen_ && family::SpouseInMarriageMakesOwnAncestor(rin, ChosenMrin()));
  if (refused) Show(hooks, res::LoadString(res::kIdsOwnAncestorLink));
  return refused;
}

void CAddParentsModel::TakeFound(std::int32_t number, bool marriage, const Hooks& hooks) {
  // The earlier choice goes even when number is 0 or the new candidate is refused later.
  chosen_.reset();
  if (number <= 0) return;
  if (marriage) {
    ChooseMarriage(number, hooks);
    return;
  }
  if (number == child_) {
    Show(hooks, res::LoadString(res::kIdsLinkedToItself));
    return;
  }
  TakeAsParent(number, hooks);
}

void CAddParentsModel::TakeParent(std::int32_t rin, bool father, const Hooks& hooks) {
  if (rin <= 0 || RefusedAsParent(rin, hooks)) return;
  if (chosen_) {
    // What the file holds is read again, so a link that failed (told by the
    // engine) is not shown.
    (void)DbSetRelation(rin, 0, father ? db::kRelHusband : db::kRelWife, ChosenMrin());
    Reread();
    return;
  }
  TakeAsParent(rin, hooks);
}

void CAddParentsModel::TakeAsParent(std::int32_t rin, const Hooks& hooks) {
  if (!Allowed(hooks) || RefusedAsParent(rin, hooks)) return;
  if (DbGetRelationCount(rin, db::kRelSpouses, 0, 1) > 0 && hooks.marriagesFor) {
    const std::int32_t mrin = hooks.marriagesFor(rin);
    if (mrin > 0) ChooseMarriage(mrin, hooks);
  }
  if (!chosen_) {
    // Only 'F' selects the wife's side; a person of unknown sex becomes the husband.
    const bool wife = DbGetSex(rin) == 'F';
    const std::int32_t mrin = DbSetRelation(rin, 0, wife ? db::kRelWife : db::kRelHusband, 0);
    if (mrin <= 0 || !Read(mrin)) return;
  }
  if (chosen_ && hooks.editMarriageOption && hooks.openMarriage) {
    hooks.openMarriage(ChosenMrin());
    Reread();
  }
}

std::int32_t CAddParentsModel::Finish(const Hooks& hooks) {
  if (!chosen_) return 0;
  // The marriage may have changed since it was chosen (its screen).
  if (family::ChildOfMarriageMakesOwnAncestor(child_, ChosenMrin())) {
    Show(hooks, res::LoadString(res::kIdsOwnAncestorLink));
    return 0;
  }
  const std::int32_t link = DbSetRelation(child_, 0, db::kRelParents, ChosenMrin());
  return link > 0 ? link : 0;
}

bool AcceptFoundParent(int messageId, const Hooks& hooks) {
  if (messageId == 0) return true;
  const std::string text = res::LoadString(static_cast<unsigned>(messageId));
  // These two messages are questions the user may override; other nonzero ids are final.
  if (messageId == res::kIdsAlreadyFather || messageId == res::kIdsAlreadyMother)
    return Ask(hooks, text + "\n" + res::LoadString(res::kIdsContinue));
  Show(hooks, text);
  return false;
}

}  // namespace addparents
