/*
 * Works out how individuals are related to a root person, stores the result as a short code on
 * them, and blanks codes left on people the walk did not reach. SetRelationshipIndicators opens
 * one IndicatorChange, lets IndicatorWalk spread from the root and then from the root's spouses,
 * and ends with a sweep over the record numbers. Add guards the three queues with the blood_ and
 * inLaw_ marks, which the sweep reads through Marked. Once a write stops the change, the loops end
 * and the whole run is given up.
 */
#include "RelationshipIndicators.h"

#include <deque>
#include <string>
#include <vector>

#include "BitSet.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "DbWholeChange.h"
#include "FamilyDatabase.h"
#include "IndividualRecord.h"
#include "Ports.h"
#include "RelationshipCode.h"
#include "RelationshipSearch.h"
#include "StringIds.h"
#include "StringTable.h"

namespace kin {
namespace {

constexpr int kComputeStep = 16;
constexpr int kClearStep = 35;

struct Entry {
  std::int32_t rin;
  CRelationshipCode code;
};

// The run's writes as one change: the first indicator the engine refuses
// (for the file's damage, told once) or cannot write stops the run, and
// none of its indicators reaches the file.
class IndicatorChange {
 public:
  // Stores rin's indicator; false once the run is stopped.
  bool Store(std::int32_t rin, const std::string& text) {
    if (stopped_) return false;
    // A RIN that is no live individual stores nothing and stops nothing.
    (void)DbSetRelationshipIndicator(rin, text);
    // The call's own result is ignored; a change in either counter since the start of the run is
    // what stops it.
    stopped_ = DbChangesRefused() != refused_ || DbWriteFailures() != failures_;
    return !stopped_;
  }
  bool Stopped() const { return stopped_; }
  void End() {
    if (stopped_) change_.GiveUp();
    (void)change_.End();
  }

 private:
  // Members are initialised in the order of declaration, so both counters are read before change_
  // is constructed.
  const int refused_ = DbChangesRefused();
  const int failures_ = DbWriteFailures();
  bool stopped_ = false;
  DbWholeChange change_;
};

class IndicatorWalk {
 public:
  IndicatorWalk(std::int32_t count, IndicatorChange& change) : change_(change) {
    blood_.Init(static_cast<std::uint32_t>(count) + 1);
    inLaw_.Init(static_cast<std::uint32_t>(count) + 1);
  }

  // The root's sex letter comes from its place in the marriages, so it stays 'U' without one.
  // Start empties the queues before it returns, so the root's blood relatives are marked before a
  // spouse's side is walked, and shared children keep their blood code.
  void Compute(std::int32_t root) {
    std::vector<std::int32_t> marriages = MarriagesOf(root);
    char rootSex = 'U';
    std::vector<std::int32_t> spouses;
    for (std::int32_t mrin : marriages) {
      std::int32_t husband = 0, wife = 0;
      SpousesOf(mrin, husband, wife);
      if (husband == root) {
        spouses.push_back(wife);
        rootSex = 'M';
      } else {
        spouses.push_back(husband);
        rootSex = 'F';
      }
    }
    CRelationshipCode code("0UN0");
    code.sex = rootSex;
    Start(root, code);
    for (std::int32_t spouse : spouses) {
      CRelationshipCode spouseCode("0UN0");
      spouseCode.kind = 'L';
      spouseCode.sex = rootSex == 'F' ? 'M' : 'F';
      Start(spouse, spouseCode);
    }
  }

  bool Marked(std::int32_t rin) const { return blood_.Test(rin) || inLaw_.Test(rin); }

 private:
  static std::vector<std::int32_t> MarriagesOf(std::int32_t rin) {
    std::vector<std::int32_t> list;
    DbGetRelationList(list, db::kRelSpouses, 0, rin, 0);
    return list;
  }
  static std::vector<std::int32_t> ChildrenOf(std::int32_t mrin) {
    std::vector<std::int32_t> list;
    DbGetRelationList(list, db::kRelChildren, 0, mrin, 0);
    return list;
  }

  // Ancestors come first, then descendants, then spouses. Ancestors feed the first two queues and
  // descendants the last two, while a spouse entry is just stored and leads no further.
  void Start(std::int32_t rin, const CRelationshipCode& code) {
    if (rin > 0) Add(ancestors_, rin, code);
    while (!change_.Stopped() &&
           (!ancestors_.empty() || !descendants_.empty() || !spouses_.empty())) {
      while (!change_.Stopped() && !ancestors_.empty()) {
        Entry e = ancestors_.front();
        ancestors_.pop_front();
        Ancestor(e);
        Tick();
      }
      while (!change_.Stopped() && !descendants_.empty()) {
        Entry e = descendants_.front();
        descendants_.pop_front();
        Descendant(e);
        Tick();
      }
      while (!change_.Stopped() && !spouses_.empty()) {
        Entry e = spouses_.front();
        spouses_.pop_front();
        change_.Store(e.rin, e.code.Format());
        Tick();
      }
    }
  }

  void Ancestor(const Entry& e) {
    CIndividualRecord record;
    if (DbGetIndividualRecord(e.rin, record, 2) != 1 || !change_.Store(e.rin, e.code.Format()))
      return;
    // Blood lines climb without limit. A line by marriage climbs once, from reference count 0 to
    // 1, so a spouse's parents get a code but the spouse's grandparents do not.
    if (record.numbers[CIndividualRecord::kParentsMrin] > 0 &&
        (e.code.kind == 'N' || e.code.referenceCount < 1)) {
      std::vector<std::int32_t> families;
      DbGetRelationList(families, db::kRelParents, 4, e.rin, 0);
      for (std::int32_t mrin : families) {
        std::int32_t husband = 0, wife = 0;
        if (!SpousesOf(mrin, husband, wife)) continue;
        CRelationshipCode up = e.code;
        up.referenceCount = static_cast<std::int16_t>(up.referenceCount + 1);
        up.sex = 'M';
        Add(ancestors_, husband, up);
        up.sex = 'F';
        Add(ancestors_, wife, up);
      }
    }
    for (std::int32_t mrin : MarriagesOf(e.rin)) {
      for (std::int32_t child : ChildrenOf(mrin)) {
        // A grandfather has counts 0 and 2, so his child gets 1 and 2. The sex letter copied here
        // is still the parent's; Descendant replaces it from the child's record before storing.
        // The child the walk climbed from is already marked, so Add drops it.
        CRelationshipCode down = e.code;
        down.personCount = static_cast<std::int16_t>(down.personCount + 1);
        Add(descendants_, child, down);
      }
    }
  }

  void Descendant(Entry e) {
    CIndividualRecord record;
    if (DbGetIndividualRecord(e.rin, record, 1) != 1) return;
    e.code.sex = record.sex == 'F' ? 'F' : 'M';
    if (!change_.Store(e.rin, e.code.Format())) return;
    const std::vector<std::int32_t> marriages = MarriagesOf(e.rin);
    for (std::int32_t mrin : marriages) {
      std::int32_t husband = 0, wife = 0;
      if (!SpousesOf(mrin, husband, wife)) continue;
      CRelationshipCode spouse = e.code;
      spouse.kind = 'L';
      if (husband == e.rin) {
        spouse.sex = 'F';
        Add(spouses_, wife, spouse);
      } else {
        spouse.sex = 'M';
        Add(spouses_, husband, spouse);
      }
    }
    for (std::int32_t mrin : marriages) {
      for (std::int32_t child : ChildrenOf(mrin)) {
        CRelationshipCode down = e.code;
        down.personCount = static_cast<std::int16_t>(down.personCount + 1);
        // Below a relative by marriage the kind can turn to blood: a wife's sister has counts 1
        // and 1 with 'L', her child has 2 and 1 and gets 'N', the same code as the root's own
        // nephew or niece.
        if (down.personCount > down.referenceCount) down.kind = 'N';
        Add(descendants_, child, down);
      }
    }
  }

  // A blood mark shuts out both kinds of code, while an in-law mark still lets a later blood code
  // through. Marking at queuing time, not at storing, keeps the same person from being queued
  // twice for one kind.
  void Add(std::deque<Entry>& queue, std::int32_t rin, const CRelationshipCode& code) {
    if (rin <= 0 || blood_.Test(rin)) return;
    if (code.kind == 'L') {
      if (inLaw_.Test(rin)) return;
      inLaw_.SetBit(rin, 1);
    } else {
      blood_.SetBit(rin, 1);
    }
    queue.push_back(Entry{rin, code});
  }

  void Tick() {
    if (++ticks_ % kComputeStep != 0) return;
    position_ += kComputeStep;
    plat::Progress().SetPosition(position_);
    DispatchWaitingMessages();
  }

  IndicatorChange& change_;
  CBitSet blood_, inLaw_;
  std::deque<Entry> ancestors_, descendants_, spouses_;
  int ticks_ = 0;
  int position_ = 0;
};

}  // namespace

void SetRelationshipIndicators(const IndicatorRun& run) {
  const std::int32_t count = DbGetRecordCount(db::kIndividual);
  plat::ProgressPort& progress = plat::Progress();
  progress.Begin(res::LoadString(res::kIdsIndicatorsCaption), count > 0 ? count : 1);
  progress.SetText(res::LoadString(res::kIdsSettingRelationships));

  const bool stopLogging = run.changeLogOption && CurrentDatabase != nullptr;
  if (stopLogging) CurrentDatabase->host.logChanges = false;

  IndicatorChange change;
  IndicatorWalk walk(count > 0 ? count : 0, change);
  // Without a computation nobody is marked, so the sweep below clears the indicators of the whole
  // file.
  if (run.compute && run.root > 0) walk.Compute(run.root);

  // Every number up to the highest individual is visited, so the last
  // individual loses a stale indicator too.
  progress.SetPosition(0);
  const std::int32_t highest = DbGetMaxRecordCount(db::kIndividual);
  CIndividualRecord record;
  for (std::int32_t rin = 1; rin <= highest && !change.Stopped(); ++rin) {
    if (rin % kClearStep == 0) {
      progress.SetPosition(rin);
      plat::PumpWaitingMessages();
      progress.CancelRequested();
    }
    if (walk.Marked(rin)) continue;
    // Individuals with an empty text are passed over, which saves a write for each of them.
    if (DbGetIndividualRecord(rin, record, 8) != 1 || record.linkText.empty()) continue;
    change.Store(rin, "");
  }
  // The change is closed while logging is still off; switching it on first would let the closing
  // step run with logging active.
  change.End();

  if (stopLogging) CurrentDatabase->host.logChanges = true;
  progress.End();
}

}  // namespace kin
