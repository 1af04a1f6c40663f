// The database calls of relations, links, owner chains and order.
#include <algorithm>
#include <limits>

#include "BlockStore.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "DbDispatch.h"
#include "DbWholeChange.h"
#include "EditWhole.h"
#include "Orv2Reader.h"
#include "Ports.h"
#include "Records.h"

using dbcall::Engine;
using dbcall::EngineQuiet;
using dbcall::OldFormat;

// Holds the engine's edit scope behind the pointer in the header, which therefore needs only the
// class name.
class DbWholeChange::Scope {
 public:
  explicit Scope(BlockStore& blocks) : edit(blocks) {}
  BlockStore::EditScope edit;
};

// With no open current-format file scope_ stays null and no box is shown; End and GiveUp both
// allow for that.
DbWholeChange::DbWholeChange() {
  if (ORV3* e = EngineQuiet()) scope_ = std::make_unique<Scope>(e->Blocks());
}

// Defined here, where Scope is complete; unique_ptr could not delete it from the header.
DbWholeChange::~DbWholeChange() = default;

// Without a scope there was nothing to hold together, so the answer is true. It says nothing about
// the calls' own answers.
bool DbWholeChange::End() { return !scope_ || scope_->edit.End(); }

void DbWholeChange::GiveUp() {
  if (scope_) scope_->edit.GiveUp();
}

// Notes the three running counts, so that TellFailed can tell what happened during this change
// from what came earlier.
DbChangeTelling::DbChangeTelling()
    : boxes_(DbFailureBoxesShown()), failures_(DbWriteFailures()), refused_(DbChangesRefused()) {}

void DbChangeTelling::TellFailed(const std::string& ownText) const {
  // Whatever step of the change failed first, in a file whose block map the
  // open distrusts it is told as refused for that damage.
  if (DbWriteFailures() == failures_) (void)DbTellDamagedMapRefusal();
  // A refusal told earlier in this open is told again for this change.
  if (DbWriteFailures() > failures_ || DbChangesRefused() > refused_) {
    (void)DbTellLastFailureAgain(boxes_);
    // The engine's reason stands alone; ownText would be a second box for the same failure.
    return;
  }
  // A box shown since this object was made has already told the user something, so ownText is held
  // back.
  if (!ownText.empty() && DbFailureBoxesShown() == boxes_)
    plat::MessageBox(ownText, BlockStore::kFailureCaption, plat::kMbOk | plat::kMbIconExclamation);
}

// Without an engine the answer is 0 and list is left as the caller passed it, unlike DbGetRinList,
// which clears it first.
int DbGetRelationList(std::vector<std::int32_t>& list, int relation, int subKind, std::int32_t rin,
                      int flag) {
  ORV3* e = Engine(8);
  if (!e) return 0;
  // This pair is answered here from the plain parents list (sub kind 0). A list of 12, 0, 30
  // becomes 12, 30.
  if (relation == db::kRelParents && subKind == 4) {
    // The marriages of the parents' families only: links without parents
    // give no entry.
    e->Families().GetRelationList(list, db::kRelParents, 0, rin, flag);
    list.erase(std::remove(list.begin(), list.end(), 0), list.end());
    // Counted after the zeros are gone; the engine's own answer would include them.
    return static_cast<int>(list.size());
  }
  return e->Families().GetRelationList(list, relation, subKind, rin, flag);
}

int DbParentLinkHeld(std::int32_t child, std::int32_t mrin) {
  // An old family answers 1 without looking at the link, and without a box.
  if (CurrentDatabase->type == CFamilyDatabase::kOldFormat) return 1;
  ORV3* e = Engine(8);
  return e && e->Families().ParentLinkHeld(child, mrin) ? 1 : 0;
}

int DbGetRinList(std::vector<std::int32_t>& list, int type, std::int32_t ownerRin, char ownerKind) {
  // Cleared before the engine is asked for, so a caller that ignores the answer does not read an
  // earlier list.
  list.clear();
  ORV3* e = Engine(9);
  return e ? e->Owners().GetRinList(list, type, ownerRin, ownerKind) : 0;
}

int DbSetRinList(const std::vector<std::int32_t>& list, int type, std::int32_t ownerRin,
                 char ownerKind) {
  // Tells an old family, with -1 and no box, apart from the 0 given when there is no engine or the
  // file is read-only.
  if (CurrentDatabase->type == CFamilyDatabase::kOldFormat) return -1;
  ORV3* e = dbcall::ForChange(Engine(10));
  return e ? e->Families().SetRinList(list, type, ownerRin, ownerKind) : 0;
}

int DbLinkRecord(std::int32_t rin, int type, std::int32_t ownerRin, char ownerKind,
                 std::int32_t after, int flag) {
  ORV3* e = dbcall::ForChange(Engine(11));
  if (!e) return 0;
  // The link is run as one edit through WholeEdit, since it may touch more than one place in the
  // file.
  const int result = WholeEdit(e->Blocks(), [&] {
    return e->Owners().LinkRecord(rin, type, ownerRin, ownerKind, after, flag);
  });
  // Logged after the edit has ended and only for a positive result, so a link that failed leaves
  // no entry.
  if (result > 0) LogRecordChange(db::kLogLink, rin, type, ownerRin);
  return result;
}

int DbUnLinkRecord(std::int32_t rin, int type, std::int32_t ownerRin, char ownerKind) {
  ORV3* e = dbcall::ForChange(Engine(12));
  if (!e) return 0;
  const int result = WholeEdit(
      e->Blocks(), [&] { return e->Owners().UnLinkRecord(rin, type, ownerRin, ownerKind); });
  if (result > 0) LogRecordChange(db::kLogUnlink, rin, type, ownerRin);
  return result;
}

// The unnamed second argument is ignored. Unlike linking and unlinking, a move writes no log entry
// here.
int DbMoveUserEvent(std::int32_t eventRin, int, std::int32_t newOwner, std::int32_t oldOwner,
                    char ownerKind) {
  ORV3* e = dbcall::ForChange(Engine(11));
  if (!e) return 0;
  return WholeEdit(e->Blocks(), [&] {
    return e->Owners().MoveUserEvent(eventRin, newOwner, oldOwner, ownerKind);
  });
}

int DbMergeFamilyLinks(std::int32_t rin1, std::int32_t rin2, int flag1, int flag2,
                       std::int32_t value, int flag3) {
  ORV3* e = dbcall::ForChange(Engine(11));
  if (!e) return 0;
  return e->Families().MergeFamilyLinks(rin1, rin2, flag1 != 0, flag2 != 0, value, flag3 != 0);
}

int DbGetRelation(std::int32_t rin, int relation, int count, std::vector<std::int32_t>& out) {
  if (CFamilyDatabase* old = OldFormat()) return orv2::Relation(*old, rin, relation, count, out);
  ORV3* e = Engine(17);
  if (!e) return 0;
  return e->Families().GetRelation(rin, relation, count, out);
}

// Gives the whole chain without the caller having to know how the engine treats count for each
// relation. No engine, or an old family that cannot answer, gives an empty list.
std::vector<std::int32_t> DbGetRelationChain(std::int32_t rin, int relation) {
  std::vector<std::int32_t> out;
  if (CFamilyDatabase* old = OldFormat()) {
    // The old format keeps one parent family, given with its husband and wife.
    if (orv2::Relation(*old, rin, relation, -1, out) != 1) return {};
    // Only the family number is kept, so that both formats answer alike: 5, 8, 9 becomes 5. A
    // first entry of 0 means no family and gives an empty list.
    if (relation == db::kRelParents) out.resize(out.empty() || out[0] == 0 ? 0 : 1);
    return out;
  }
  ORV3* e = Engine(17);
  if (!e) return out;
  // The count passed means something different for each relation, so one value cannot serve them
  // all.
  switch (relation) {
    case db::kRelMarriages:
      // The engine pads marriages to the count asked for: ask for just them.
      e->Families().GetRelation(rin, relation, e->Families().GetRelationCount(rin, relation, true),
                                out);
      break;
    case db::kRelParents:
      // A count below 0 gives every parent family.
      e->Families().GetRelation(rin, relation, -1, out);
      break;
    case db::kRelChildren:
      // Children are never padded: no limit.
      e->Families().GetRelation(rin, relation, std::numeric_limits<int>::max(), out);
      break;
    default:
      e->Families().GetRelation(rin, relation, 0, out);
      break;
  }
  return out;
}

std::int32_t DbFindChildWithChildren(std::int32_t rin, std::int32_t preferredMrin) {
  if (CFamilyDatabase* old = OldFormat())
    return orv2::FindChildWithChildren(*old, rin, preferredMrin);
  ORV3* e = Engine(18);
  return e ? e->Families().FindChildWithChildren(rin, preferredMrin) : 0;
}

int DbHasParents(std::int32_t rin) {
  if (CFamilyDatabase* old = OldFormat()) return orv2::HasParents(*old, rin);
  ORV3* e = Engine(19);
  return e ? e->Fields().HasParents(rin) : 0;
}

int DbHasChildren(std::int32_t rin, int type) {
  if (CFamilyDatabase* old = OldFormat()) return orv2::HasChildren(*old, rin, type);
  ORV3* e = Engine(20);
  return e ? e->Families().HasChildren(rin, type) : 0;
}

// Without an engine stored stays 0, which is passed on like any other byte that is not a sex
// letter.
int DbGetSex(std::int32_t rin) {
  int stored = 0;
  if (CFamilyDatabase* old = OldFormat()) {
    stored = orv2::Sex(*old, rin);
  } else {
    ORV3* e = Engine(21);
    stored = e ? e->Fields().GetSex(rin) : 0;
  }
  // A legal letter of a man or a woman in either case answers as 'M' or
  // 'F'; any other byte is passed on as it is.
  const char letter = DbSexLetter(stored);
  // 'U' stands for a byte that is neither letter. The stored byte is returned in its place, so a
  // caller that wants 'U' has to use DbSexLetter.
  return letter != 'U' ? letter : stored;
}

char DbSexLetter(int stored) { return orv::SexLetterOf(stored); }

// This and the changes below have no branch for old families: Engine shows its box and the answer
// is 0. A read-only family also answers 0, through ForChange.
std::int32_t DbSetRelation(std::int32_t rin, std::int32_t rin2, int relation, std::int32_t extra) {
  ORV3* e = dbcall::ForChange(Engine(26));
  return e ? e->Families().DLLSETORV3RELATION(rin, rin2, relation, extra) : 0;
}

int DbMoveChildLink(std::int32_t rin, std::int32_t mrin, std::int32_t newMrin) {
  ORV3* e = dbcall::ForChange(Engine(27));
  return e ? e->Families().MoveChildLink(rin, mrin, newMrin) : 0;
}

int DbUnSetRelation(std::int32_t mrin, std::int32_t rin, int relation) {
  ORV3* e = dbcall::ForChange(Engine(27));
  return e ? e->Families().O3_UnSetRelation(mrin, rin, relation) : 0;
}

int DbUnlinkRIN(std::int32_t rin, int type) {
  ORV3* e = dbcall::ForChange(Engine(29));
  return e ? e->Families().O3_UnlinkRIN(rin, type) : 0;
}

int DbSetOrder(std::int32_t rin, const std::vector<std::int32_t>& list, int relation, int count) {
  ORV3* e = dbcall::ForChange(Engine(36));
  if (!e) return 0;
  // A negative count is raised to 0 before the cast, which would otherwise turn it into a huge
  // number and take the whole list. For a list of 3, a count of 5 gives 3 and a count of -1 gives
  // 0.
  const std::size_t n = std::min(list.size(), static_cast<std::size_t>(std::max(count, 0)));
  // The span only borrows the caller's list, of which the first n entries are passed.
  return e->Families().O3_SetOrder(rin, std::span<const std::int32_t>(list.data(), n), relation);
}
