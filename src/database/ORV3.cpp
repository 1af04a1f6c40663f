// Opening and creating a family file through the engine's parts, and the
// probe that describes a family file without opening it.
#include "ORV3.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Ansel.h"
#include "CodePage.h"
#include "CustomEventTable.h"
#include "FileSystem.h"
#include "NumberWitness.h"
#include "Ports.h"
#include "StringIds.h"
#include "StringTable.h"
#include "WriteGuard.h"

using namespace orv;

namespace {

// Records of the tree kinds the open judges at once (ORV3::TreesOwed).
std::int64_t gTreesJudgedAtOpenUpTo = ORV3::kTreesJudgedAtOpenUpTo;

}  // namespace

ORV3::ORV3(EngineHost* host)
    : blocks_(host),
      records_(host, blocks_),
      strings_(host, blocks_),
      notes_(blocks_, records_),
      trees_(host, blocks_, records_, strings_),
      families_(host, records_, owners_, deletes_),
      owners_(records_, families_, deletes_),
      deletes_(host, records_, trees_, notes_, families_, owners_),
      settings_(host, blocks_),
      fields_(*this, host, records_, strings_, families_),
      calls_(*this),
      numbers_(records_) {
  // Tree walks, string stores and rings read the same blocks again and
  // again; the engine is the file's only writer while it is open. Writes
  // are positioned writes, each in the file when it returns: a mapping of
  // the file costs more than the system calls it saves once the file is
  // larger than what may stay mapped (every write elsewhere maps again), and
  // its pages add to the memory in use.
  host->file.EnableCache(kBlockSize, kCachedBlocks);
  // A delete judges the note chains of a citation's number from the index,
  // and a change the records that name an owner whose chain or link reads
  // empty or short.
  deletes_.SetNumbers(&numbers_);
  notes_.SetNumbers(&numbers_);
  owners_.SetNumbers(&numbers_);
  families_.SetNumbers(&numbers_);
  // A number that damaged links or headless chains still name is not
  // given to a new record.
  records_.SetNumberWitness(
      [this](RecordKind kind, std::int32_t r) { return NewNumberFree(*this, kind, r); });
  // Kept current by every whole-record write, a batch's too (its reads see
  // what it holds back), and dropped wherever records change behind those
  // writes: where a batch begins, ends or is put back, a failed write, an
  // edit given up.
  records_.SetAfterWrite([this](RecordKind kind, std::int32_t r, const std::uint8_t* bytes) {
    if (bytes)
      numbers_.Written(kind, r, bytes);
    else
      numbers_.Drop();
  });
  blocks_.SetOnBatchEdge([this] { numbers_.Drop(); });
  // A write into a record block behind the whole-record writes (Check/
  // Repair's mends, a raw mend of a field) leaves the index unknown.
  blocks_.SetOnPutBehind([this](std::int64_t pos, std::size_t len) {
    if (numbers_.WriteMatters(blocks_, pos, len)) numbers_.Drop();
  });
  blocks_.SetOnEditDropped([this] {
    numbers_.Drop();
    strings_.ForgetKept();
    trees_.ForgetKept();
    for (int i = 1; i <= 4; ++i) records_.RecountMaxVars(i);
  });
}

int ORV3::Create(const std::string& path, const NewFileOptions& options) {
  db::ProgramWriteScope newFile(db::ProgramWrite::kNewFile);
  createdHere_ = true;
  if (!blocks_.Create(path, options)) return 0;
  for (int i = 1; i <= 4; ++i) records_.RecountMaxVars(i);
  blocks_.Flush();
  // A new file the disk did not take whole is not made.
  return blocks_.WriteFailuresTold() == 0 ? 1 : 0;
}

namespace {

// Opening sizes its tables by what the file holds; a file larger than
// memory is refused rather than left half open.
template <class Step>
int RefusingWithoutMemory(Step step) {
  try {
    return step();
  } catch (const std::bad_alloc&) {
    plat::MessageBox(res::LoadString(res::kIdsNoMemoryText),
                     res::LoadString(res::kIdsErrorOpeningDatabase),
                     plat::kMbOk | plat::kMbIconExclamation);
    return -1;
  }
}

}  // namespace

int ORV3::OpenStructures() {
  return RefusingWithoutMemory([this] {
    {
      // What opening mends in the header and DBMap waits for the first edit.
      BlockStore::MendHold hold(blocks_);
      if (blocks_.OpenStructures() < 0) return -1;
      const auto lastWritten = [this](RecordKind kind, std::int32_t below) {
        return records_.LastWritten(kind, below);
      };
      const auto lastRecordAfter = [this](RecordKind kind, std::int32_t above,
                                          std::int32_t upTo) {
        return records_.LastRecordAfter(kind, above, upTo);
      };
      if (blocks_.ClampHeaderToCapacity(lastWritten, lastRecordAfter) < 0) return -1;
    }
    trees_.RecoverTreeChange();
    for (int i = 1; i <= 4; ++i) records_.RecountMaxVars(i);
    return 1;
  });
}

int ORV3::Open(bool createDefaultEventTypes) {
  return RefusingWithoutMemory([&] { return OpenAndMend(createDefaultEventTypes); });
}

int ORV3::OpenAndMend(bool createDefaultEventTypes) {
  // A file as the clean close of a session left it has its trees whole and
  // its individuals stamped: the records need not be read for either.
  const bool closedClean = blocks_.ClosedClean();
  {
    db::ProgramWriteScope recovery(db::ProgramWrite::kOpenRecovery);
    if (OpenStructures() < 0) return -1;
    RecoverInterruptedBatch();
    // The highest numbers are taken as the header states them: records
    // written past them by a change cut short are recovered with its mark
    // (RecoverInterruptedBatch); a slot past them is no record, whatever
    // its bytes hold (Check/Repair clears it).
    BlockStore::MendHold hold(blocks_);
    if (strings_.RecoverStringStores() > 0)
      for (int i = 1; i <= 4; ++i) records_.RecountMaxVars(i);
  }
  blocks_.TellImportLeft();
  trees_.JudgeTreesAtWalk(false);
  owedTrees_.reset();
  blocks_.SetBeforeFirstChange(nullptr);
  std::int64_t treeRecords = 0;
  for (const RecordKind kind : RecordTrees::kTreeKinds)
    treeRecords += std::max<std::int32_t>(0, records_.Highest(kind));
  if (!closedClean && !blocks_.MetDamage() && blocks_.MayMendAtOpen() &&
      treeRecords > gTreesJudgedAtOpenUpTo) {
    // A large family: the walk of every record would keep the user waiting
    // on the open (most of it the system reading the file in). It is owed
    // to the reading ahead, and made before the file is first written.
    owedTrees_ = std::make_unique<OwedTrees>();
    trees_.NoteWritesFrom(false);
    trees_.JudgeTreesAtWalk(true);
    blocks_.SetBeforeFirstChange([this] { JudgeOwedTrees(-1); });
  } else if (blocks_.OpenedForCheck()) {
    // The check judges every tree itself, and what a walk here found would
    // be neither told nor mended (its damage is the check's to report): the
    // records are not read for it.
    trees_.NoteWritesFrom(false);
  } else if (!closedClean || blocks_.MetDamage()) {
    std::vector<std::int32_t> unstamped;
    const bool whole = TreesWhole(unstamped);
    ActOnTreesJudged(whole, unstamped);
  } else {
    trees_.NoteWritesFrom(true);
    // Spared here: a tree damaged since (its file's time kept by a copy or
    // a restore) is told at its first walk.
    trees_.JudgeTreesAtWalk(true);
  }
  if (createDefaultEventTypes) AddMissingEventTypes();
  modifiedAtOpen_ = blocks_.FileModified();
  createdHere_ = false;
  return 1;
}

bool ORV3::TreesWhole(std::vector<std::int32_t>& unstamped) {
  // Every record of the tree kinds is read once: in place, not copied.
  BlockStore::ViewScope inPlace(blocks_);
  // The walk of the individuals also finds those without a creation stamp.
  const auto noteUnstamped = [&](std::int32_t r, const std::uint8_t* rec) {
    if (rec && !IsDeletedRecord(RecordKind::Individual, rec) &&
        GetI32(rec + IndividualRec::kCreatedOffset) == 0)
      unstamped.push_back(r);
  };
  for (const RecordKind kind : RecordTrees::kTreeKinds)
    if (!trees_.TreeIsWhole(
            kind, kind == RecordKind::Individual
                      ? std::function<void(std::int32_t, const std::uint8_t*)>(noteUnstamped)
                      : nullptr))
      return false;
  return true;
}

void ORV3::ActOnTreesJudged(bool whole, const std::vector<std::int32_t>& unstamped) {
  // A tree that does not reach every live record of its kind leaves them
  // out of every list shown from it until Check/Repair rebuilds it.
  if (!whole) blocks_.ReportDamage(res::LoadString(res::kIdsTreeNotWholeWhat));
  // From here on the close judges the trees by what was written since.
  trees_.NoteWritesFrom(whole);
  // A file the open distrusts is not written through its damage: its
  // records keep reading with a stamp in memory.
  if (!(blocks_.MayMendAtOpen() && StampIndividuals(unstamped))) trees_.NoteWritesFrom(false);
}

void ORV3::SetTreesJudgedAtOpenUpTo(std::int64_t records) {
  gTreesJudgedAtOpenUpTo = records < 0 ? kTreesJudgedAtOpenUpTo : records;
}

void ORV3::JudgeOwedTrees(std::int64_t budgetMicroseconds) {
  if (!owedTrees_) return;
  OwedTrees& owed = *owedTrees_;
  // Records a step reads or walks: whole blocks, a fraction of a slice.
  constexpr std::int64_t kStepRecords = 512;
  // Stretches asked of the file ahead of the step that reads them, so that
  // a slice of a family out of the page cache finds them read.
  constexpr std::int64_t kStepsAhead = 8;
  const auto now = [] {
    return std::chrono::duration<double, std::micro>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  };
  const bool sliced = budgetMicroseconds >= 0;
  const double start = now();
  double slowest = owed.slowestStep;
  owed.slowestStep = 0;
  {
    BlockStore::ViewScope inPlace(blocks_);
    const auto noteUnstamped = [&owed](std::int32_t r, const std::uint8_t* rec) {
      if (rec && !IsDeletedRecord(RecordKind::Individual, rec) &&
          GetI32(rec + IndividualRec::kCreatedOffset) == 0)
        owed.unstamped.push_back(r);
    };
    bool first = true;
    while (owed.kind < std::size(RecordTrees::kTreeKinds)) {
      const RecordKind kind = RecordTrees::kTreeKinds[owed.kind];
      if (!owed.judging) {
        owed.judging = std::make_unique<RecordTrees::WholeJudgement>(
            trees_, kind,
            kind == RecordKind::Individual
                ? std::function<void(std::int32_t, const std::uint8_t*)>(noteUnstamped)
                : nullptr);
      }
      const double before = now();
      // A step goes on only where it fits the slice at the pace of the
      // slowest step of this slice and the last, and, but for the slice's
      // first, where the records it reads are in memory already: one that
      // would fill the system's cache waits for the next slice, the reading
      // asked for meanwhile.
      if (sliced && !first) {
        if (before - start + slowest > static_cast<double>(budgetMicroseconds)) return;
        const auto [pos, len] = owed.judging->RangeAhead(kStepRecords);
        if (!blocks_.InMemory(pos, len)) return;
      }
      first = false;
      if (sliced) {
        const auto [pos, len] = owed.judging->RangeAhead(kStepRecords * (kStepsAhead + 1));
        blocks_.ReadSoon(pos, len);
      }
      const bool judged = owed.judging->Step(sliced ? kStepRecords : INT64_MAX);
      const double took = now() - before;
      slowest = std::max(slowest, took);
      owed.slowestStep = std::max(owed.slowestStep, took);
      if (!judged) continue;
      if (!owed.judging->Whole()) {
        // As the open's walk: the first tree not whole ends it.
        owed.whole = false;
        owed.kind = std::size(RecordTrees::kTreeKinds);
        break;
      }
      owed.judging.reset();
      ++owed.kind;
    }
  }
  const std::unique_ptr<OwedTrees> judged = std::move(owedTrees_);
  blocks_.SetBeforeFirstChange(nullptr);
  trees_.JudgeTreesAtWalk(false);
  ActOnTreesJudged(judged->whole, judged->unstamped);
}

bool ORV3::ReadAhead(std::int64_t budgetMicroseconds) {
  if (owedTrees_) {
    JudgeOwedTrees(budgetMicroseconds);
    return true;
  }
  return numbers_.ReadAhead(budgetMicroseconds);
}

int ORV3::NoteCleanClose() {
  const std::int64_t modified = blocks_.FileModified();
  // While the edit password is set and not given, the file is left as the
  // program's own writes at the open made it: the next open walks it again.
  // A file made in this session (a new family, a conversion, an import's
  // new file) is left as its writer made it, the same bytes at every run;
  // its first session that writes notes it.
  if (createdHere_ || !db::WritesOpen() || modified == 0 || modified == modifiedAtOpen_ || blocks_.MetDamage() ||
      blocks_.InBatch() || blocks_.Head().Byte(kHeadBatchMark) != 0)
    return 0;
  // What was written since the open is judged alone where it can be; the
  // whole walk judges otherwise.
  if (const std::optional<bool> whole = trees_.WrittenTreesWhole()) {
    if (!*whole) return 0;
  } else {
    std::vector<std::int32_t> unstamped;
    BlockStore::ReadScope reading(blocks_);
    if (!TreesWhole(unstamped) || !unstamped.empty()) return 0;
  }
  return blocks_.NoteCleanClose() ? 1 : 0;
}

int ORV3::StampIndividuals(const std::vector<std::int32_t>& unstamped) {
  db::ProgramWriteScope stamps(db::ProgramWrite::kCreationStamps);
  // Each individual is stamped with its extension in one change; a file of
  // many takes several, so that a change's journal stays small (one cut
  // short leaves the rest for the next open).
  constexpr std::size_t kPerChange = 4096;
  for (std::size_t from = 0; from < unstamped.size(); from += kPerChange) {
    const auto begin = unstamped.begin() + static_cast<std::ptrdiff_t>(from);
    const std::vector<std::int32_t> some(
        begin, begin + static_cast<std::ptrdiff_t>(std::min(kPerChange, unstamped.size() - from)));
    BlockStore::EditScope edit(blocks_);
    if (records_.StampIndividuals(some) < 0) {
      edit.GiveUp();
      return 0;
    }
    if (!edit.End()) return 0;
  }
  return 1;
}

int ORV3::AddMissingEventTypes() {
  if (CustomEventTable().GetSize() == 0) return 0;
  // A family the open distrusts is left as it is until Check/Repair: its
  // types may read missing through the damage, and the change would carry
  // the header's counts the open holds in memory into the file. The first
  // open that trusts it adds them.
  if (!blocks_.MayMendAtOpen() || blocks_.MetDamage() || blocks_.HoldsMends()) return 0;
  const std::int32_t highest = blocks_.Head().I32(kHeadHighestEventType);
  // A file with event-type blocks but no count is damaged, not new.
  if (highest <= 0 && blocks_.TypeMapBlocks(kBlockEventTypes) != 0) return 0;
  std::set<std::string> titles;
  for (std::int32_t t = 1; t <= highest; ++t) {
    EventTypeRec type;
    if (records_.IsLive(RecordKind::EventType, t) != 1 || !records_.Read(t, type)) continue;
    if (type.tag[0] != 0) return 0;
    titles.insert(plat::AnsiLower(strings_.GetText(type.title)));
  }
  // One change: a kill or a failed write leaves the file with every default
  // type or with none, and a change that cannot be made is told.
  db::ProgramWriteScope defaults(db::ProgramWrite::kDefaultEventTypes);
  BlockStore::EditScope edit(blocks_);
  const int added = calls_.AddDefaultEventTypes(titles);
  if (added == 0) {
    edit.GiveUp();
    return 0;
  }
  return edit.End() ? added : 0;
}

int ORV3::ProbeFamilyFile(const std::string& path, std::int32_t& highestRin,
                          std::int32_t& highestMrin, std::string& title, std::uint64_t& length,
                          int* cause) {
  highestRin = highestMrin = 0;
  title.clear();
  length = 0;
  plat::FileHandle file;
  const int opened = file.Open(path, plat::FileHandle::Access::ReadOnly);
  if (opened != plat::kFileOk) {
    if (cause) *cause = opened;
    return 0;
  }
  FileHead head;
  if (!file.ReadAt(0, head.Data(), kHeaderSize)) return 0;
  if (head.Text(kHeadMagic, 4) != "ORV") return 0;
  highestRin = head.I32(kHeadHighestIndividual);
  highestMrin = head.I32(kHeadHighestMarriage);
  title = AnselToAnsi(head.Text(kHeadTitle, 64));
  if (title.empty()) {
    std::string name = path;
    const auto slash = name.find_last_of("/\\:");
    if (slash != std::string::npos) name = name.substr(slash + 1);
    const auto dot = name.find_last_of('.');
    if (dot != std::string::npos) name = name.substr(0, dot);
    name = plat::PathText(name);
    const bool hasUpper = std::any_of(name.begin(), name.end(), [](char c) {
      return plat::IsAnsiUpper(static_cast<unsigned char>(c));
    });
    if (!hasUpper && !name.empty())
      name[0] = static_cast<char>(plat::AnsiToUpper(static_cast<unsigned char>(name[0])));
    title = name;
  }
  length = static_cast<std::uint64_t>(std::max(file.Size(), 0LL));
  return 101;
}
