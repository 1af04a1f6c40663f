/*
 * Runs the editing of the citations of one owner: stepping through them, adding, saving, deleting
 * and pasting a memorized one. The model keeps the chain of citation numbers, the citation as
 * loaded and the citation as shown, and a save is needed when these two differ. Mode 0 means a
 * stored citation is shown and mode 1 a new one not yet stored. The citations live either in the
 * database or in a list held by the caller, and ReadChain, ReadCitation, StoreShown and Delete
 * hide that difference from the rest. Open has to come first, because it fills the chain that the
 * other steps index. The memorized citation is shared by all models.
 */
#include "CitationEditing.h"

#include <algorithm>

#include "DbCalls.h"
#include "DbCodes.h"
#include "DbWholeChange.h"
#include "FamilyDatabase.h"
#include "Ports.h"
#include "RepositoryRecord.h"
#include "StringIds.h"
#include "StringTable.h"

namespace sources {

namespace {

constexpr std::uint8_t kDialogFormatCode = 3;

std::string FormatTwo(int a, int b) {
  std::string text = res::LoadString(res::kIdsPositionFormat);
  // Each pass replaces the first placeholder left, and the digits put in cannot form a new one. A
  // text of "%d/%d" with 2 and 5 becomes "2/5".
  for (int v : {a, b}) {
    const std::size_t at = text.find("%d");
    if (at == std::string::npos) break;
    text.replace(at, 2, std::to_string(v));
  }
  return text;
}

std::uint8_t QualityOf(std::int32_t sourceRin) {
  CSourceRecord source;
  // A source that cannot be read gives "no quality", not a quality byte from an unread record.
  if (DbGetRecord(sourceRin, db::kSource, &source) != 1) return CCitationRecord::kNoQuality;
  return source.formatBytes[0];
}

}  // namespace

namespace {

// The memorized citation and what ties it to the family file it was taken
// from: that opening of the file and the title its source had then.
struct Memorized {
  CCitationRecord citation;
  std::uint64_t openSerial = 0;
  std::string sourceTitle;
};

// The single instance lives as long as the program, so a citation memorized in one dialog can be
// pasted in another.
Memorized& TheMemorized() {
  static Memorized memorized;
  return memorized;
}

}  // namespace

CCitationRecord& MemorizedCitation() { return TheMemorized().citation; }

bool HasMemorizedCitation() {
  Memorized& m = TheMemorized();
  if (m.citation.sourceRin == 0) return false;
  // Another family file, the same one opened again or restored, or a source
  // that went (deleted, merged) or became another: the citation is gone.
  CSourceRecord source;
  // The number alone would not do, since the same number can name a different source in another
  // file. A serial of 0 is refused even if both sides are 0.
  if (m.openSerial == DbOpenSerial() && m.openSerial != 0 &&
      DbGetRecord(m.citation.sourceRin, db::kSource, &source) == 1 &&
      source.title == m.sourceTitle)
    return true;
  // The stale citation is wiped, so later calls stop at the sourceRin test.
  m = Memorized{};
  return false;
}

std::string SourcesForSuffix(const std::string& label, const std::string& name1,
                             const std::string& name2) {
  std::string names = name1;
  // The slash appears only between two names: "A" and "B" give "A/B", an empty first name and "B"
  // give "B".
  if (!name2.empty()) names += (names.empty() ? "" : "/") + name2;
  if (label.empty()) return names;
  std::string shown = label;
  const std::string sealing = res::LoadString(res::kIdsSealing);
  // A longer label that contains the word for sealing is shortened to that word.
  if (!sealing.empty() && label.find(sealing) != std::string::npos) shown = sealing;
  return shown + " " + res::LoadString(res::kIdsOf) + " " + names;
}

CSourcesForModel::CSourcesForModel(std::int32_t citation, std::int32_t owner, char ownerLetter,
                                   std::int32_t secondOwner)
    : requested_(citation), owner_(owner), letter_(ownerLetter), second_(secondOwner) {}

void CSourcesForModel::ReadChain() {
  if (held_ == nullptr) {
    DbGetRinList(chain_, db::kCitation, owner_, letter_);
    return;
  }
  chain_.clear();
  // A held citation has no record number, so its place in the list, from 1, serves as one. These
  // numbers shift when an entry is erased, which is why the chain must be rebuilt after a
  // deletion.
  for (std::size_t i = 1; i <= held_->size(); ++i) chain_.push_back(static_cast<std::int32_t>(i));
}

bool CSourcesForModel::ReadCitation(std::int32_t rin, CCitationRecord& out) const {
  if (held_ == nullptr) return DbGetRecord(rin, db::kCitation, &out) == 1;
  if (rin < 1 || static_cast<std::size_t>(rin) > held_->size()) return false;
  out = (*held_)[static_cast<std::size_t>(rin) - 1];
  return true;
}

bool CSourcesForModel::Open() {
  ReadChain();
  if (chain_.empty()) {
    ClearShown();
    mode_ = 1;
    position_ = 1;
    return false;
  }
  // The search gives an index from 0 and positions count from 1. A requested citation that is not
  // in the chain opens the first one.
  const auto at = std::find(chain_.begin(), chain_.end(), requested_);
  Load(at == chain_.end() ? 1 : static_cast<int>(at - chain_.begin()) + 1);
  return true;
}

std::string CSourcesForModel::PositionText() const {
  // A new citation is counted before it is stored: with 3 in the chain it is shown as 4 of 4.
  const int count = mode_ == 1 ? Count() + 1 : Count();
  return FormatTwo(position_, count);
}

int CSourcesForModel::TabCount() const { return mode_ == 1 ? Count() + 1 : Count(); }

void CSourcesForModel::ClearShown() {
  shown_.Clear();
  shown_.ownerLetter = letter_;
  shown_.ownerNumber = owner_;
  shown_.secondOwnerNumber = second_;
  shown_.formatCode = kDialogFormatCode;
  // Both copies start equal, so Changed does not take the owner fields and format code set here
  // for typed input.
  loaded_ = shown_;
  rin_ = 0;
  imageChanged_ = false;
  source_.reset();
}

// The caller must pass a position from 1 to Count(), as it indexes the chain unchecked.
void CSourcesForModel::Load(int position) {
  position_ = position;
  mode_ = 0;
  rin_ = chain_[position - 1];
  imageChanged_ = false;
  // An unreadable citation is shown blank but with its owner, and not with leftovers of the one
  // shown before.
  if (!ReadCitation(rin_, loaded_)) {
    loaded_.Clear();
    loaded_.ownerLetter = letter_;
    loaded_.ownerNumber = owner_;
    loaded_.secondOwnerNumber = second_;
  }
  shown_ = loaded_;
  LoadSource();
}

void CSourcesForModel::LoadSource() {
  source_.reset();
  if (shown_.sourceRin == 0) return;
  auto s = std::make_unique<CSourceRecord>();
  if (DbGetRecord(shown_.sourceRin, db::kSource, s.get()) == 1) source_ = std::move(s);
}

std::string CSourcesForModel::RepositoryName() const {
  if (!source_ || source_->repositoryRin == 0) return {};
  CRepositoryRecord repository;
  if (DbGetRecord(source_->repositoryRin, db::kRepository, &repository) != 1) return {};
  return repository.name;
}

void CSourcesForModel::SetImage(std::unique_ptr<CMultimediaItem> image) {
  shown_.image = std::move(image);
  // Changed goes by this flag and does not compare images, so setting the same image again also
  // counts as a change.
  imageChanged_ = true;
}

bool CSourcesForModel::Changed() const {
  return shown_.pageText != loaded_.pageText || !shown_.entryDate.Equals(loaded_.entryDate) ||
         shown_.detailText != loaded_.detailText || shown_.quality != loaded_.quality ||
         shown_.comments != loaded_.comments || shown_.actualText != loaded_.actualText ||
         shown_.formatCode != loaded_.formatCode || imageChanged_ ||
         shown_.sourceRin != loaded_.sourceRin;
}

SaveAnswer CSourcesForModel::Save(bool ask, const notes::EditGate& gate,
                                  const std::function<bool(unsigned)>& yesNo) {
  // Tested before the gate, so a user who may not edit can still step through unchanged citations.
  if (mode_ == 0 && !Changed()) return SaveAnswer::kDone;
  // A new citation without a source is not a citation yet.
  if (mode_ == 1 && shown_.sourceRin == 0) return SaveAnswer::kDone;
  if (!gate.Allow()) return SaveAnswer::kRefused;
  // A No answers kDone, not kRefused: the caller may go on and the changes are left unsaved.
  if (ask && yesNo && !yesNo(res::kIdsAskSaveCitation)) return SaveAnswer::kDone;
  CCitationRecord record(shown_);
  record.ownerLetter = letter_;
  record.ownerNumber = owner_;
  record.secondOwnerNumber = second_;
  if (letter_ == db::kOwnerSealingToParents) {
    // Stored on the sealing of the individual's first parent family link.
    std::vector<std::int32_t> links;
    DbGetRelationList(links, db::kRelFamilyLinks, db::kRelParents, owner_, 0);
    record.ownerLetter = db::kOwnerFamilyLink;
    record.ownerNumber = links.empty() ? 0 : links.front();
    record.secondOwnerNumber = owner_;
  }
  return StoreShown(record);
}

SaveAnswer CSourcesForModel::StoreShown(CCitationRecord& record) {
  if (held_ != nullptr) {
    if (mode_ == 0) {
      (*held_)[static_cast<std::size_t>(rin_) - 1] = record;
    } else {
      // The new entry is last, so after the chain is rebuilt Count() is both its number and its
      // position.
      held_->push_back(record);
      ReadChain();
      rin_ = Count();
      position_ = Count();
      mode_ = 0;
    }
  } else if (mode_ == 0) {
    // A citation that did not reach the file (the engine told why) stays
    // shown, so that what was typed is not lost.
    if (DbUpdateRecord(rin_, db::kCitation, &record) != 1) return SaveAnswer::kFailed;
  } else {
    // The engine's box, when it told why, else ours.
    const DbChangeTelling telling;
    const std::int32_t added = DbAddRecord(db::kCitation, 1, &record);
    if (added <= 0) {
      telling.TellFailed(res::LoadString(res::kIdsCannotCreateCitation));
      return SaveAnswer::kFailed;
    }
    rin_ = added;
    ReadChain();
    // The place is looked up in the chain just read, since the new citation need not be at its
    // end.
    const auto at = std::find(chain_.begin(), chain_.end(), added);
    position_ = at == chain_.end() ? Count() : static_cast<int>(at - chain_.begin()) + 1;
    mode_ = 0;
  }
  // Reading back makes the loaded and shown copies equal, so a second save straight after this one
  // finds nothing to do.
  ReadCitation(rin_, loaded_);
  shown_ = loaded_;
  imageChanged_ = false;
  return SaveAnswer::kDone;
}

bool CSourcesForModel::MoveTo(int position, const notes::EditGate& gate) {
  const int count = Count();
  if (count == 0) return false;
  // With 4 citations a request for 9 becomes 4. If 4 is already shown, the next test returns
  // without saving or reloading.
  position = std::clamp(position, 1, count);
  if (position == position_ && mode_ == 0) return false;
  // A refused or failed save stops the move, because Load would overwrite what was typed.
  if (Save(false, gate) != SaveAnswer::kDone) return false;
  Load(position);
  return true;
}

bool CSourcesForModel::BeginNew(const notes::EditGate& gate) {
  if (!gate.Allow()) return false;
  if (Save(false, gate) != SaveAnswer::kDone) return false;
  // Taken after Save, which may have turned a new citation into a stored one. It is 0 when an
  // unfinished new citation was shown, and CancelNew then goes to the first citation.
  positionBeforeNew_ = mode_ == 0 ? position_ : 0;
  ClearShown();
  // Must follow ClearShown, which would wipe the link to the last citation of the chain.
  if (!chain_.empty()) shown_.previousCitation = chain_.back();
  mode_ = 1;
  position_ = Count() + 1;
  return true;
}

// With an empty chain there is nothing to go back to, and the blank new citation stays.
void CSourcesForModel::CancelNew() {
  if (positionBeforeNew_ > 0 && positionBeforeNew_ <= Count())
    Load(positionBeforeNew_);
  else if (Count() > 0)
    Load(1);
}

void CSourcesForModel::CopyTexts(const CCitationRecord& from) {
  shown_.pageText = from.pageText;
  shown_.quality = from.quality;
  shown_.comments = from.comments;
  shown_.actualText = from.actualText;
  shown_.detailText = from.detailText;
  shown_.entryDate = from.entryDate;
}

void CSourcesForModel::ChooseSource(std::int32_t sourceRin, bool useMemorized) {
  if (useMemorized && HasMemorizedCitation()) {
    CopyTexts(MemorizedCitation());
    sourceRin = MemorizedCitation().sourceRin;
  }
  shown_.sourceRin = sourceRin;
  // The source's quality is only a preset for a new citation; an existing one keeps its own when
  // its source is changed.
  if (mode_ == 1 && !useMemorized) shown_.quality = QualityOf(sourceRin);
  LoadSource();
}

void CSourcesForModel::TakeNewSource(std::int32_t sourceRin) {
  shown_.sourceRin = sourceRin;
  shown_.formatCode = kDialogFormatCode;
  shown_.quality = QualityOf(sourceRin);
  LoadSource();
}

// The return value does not tell success: true means that no citation is left. Whether one was
// removed is told through deleted.
bool CSourcesForModel::Delete(const notes::EditGate& gate,
                              const std::function<bool(unsigned)>& yesNo, bool* deleted) {
  if (deleted) *deleted = false;
  if (!gate.Allow()) return false;
  if (yesNo && !yesNo(res::kIdsAskDeleteCitation)) return false;
  if (mode_ == 0 && rin_ != 0) {
    if (held_ != nullptr)
      held_->erase(held_->begin() + (rin_ - 1));
    else if (DbDeleteRecord(rin_, db::kCitation) != 1)
      return false;  // still there and shown
    if (deleted) *deleted = true;
  }
  const int old = position_;
  ReadChain();
  if (chain_.empty()) {
    ClearShown();
    mode_ = 1;
    return true;
  }
  // Deleting 2 of 3 shows the former third, now at position 2; deleting 3 of 3 shows position 2. A
  // new unsaved citation is simply dropped and the last stored one shown.
  Load(std::min(old, Count()));
  return false;
}

// Takes what is on the screen, including edits not yet saved, but not the image. The opening
// serial and source title are stored with it because HasMemorizedCitation compares both before a
// paste.
void CSourcesForModel::Memorize() {
  CCitationRecord& m = MemorizedCitation();
  m.Clear();
  m.pageText = shown_.pageText;
  m.entryDate = shown_.entryDate;
  m.quality = shown_.quality;
  m.detailText = shown_.detailText;
  m.comments = shown_.comments;
  m.actualText = shown_.actualText;
  m.formatCode = shown_.formatCode;
  m.sourceRin = shown_.sourceRin;
  m.ownerLetter = letter_;
  m.ownerNumber = owner_;
  m.secondOwnerNumber = second_;
  TheMemorized().openSerial = DbOpenSerial();
  CSourceRecord source;
  TheMemorized().sourceTitle =
      DbGetRecord(m.sourceRin, db::kSource, &source) == 1 ? source.title : std::string();
}

bool CSourcesForModel::PasteMemorized(const notes::EditGate& gate) {
  if (!HasMemorizedCitation()) return false;
  // BeginNew saves the current citation and clears the fields, so the texts can only be copied in
  // after it. If it refuses, what is shown stays as it was.
  if (!BeginNew(gate)) return false;
  CopyTexts(MemorizedCitation());
  shown_.sourceRin = MemorizedCitation().sourceRin;
  LoadSource();
  return true;
}

bool CSourcesForModel::Ok(const notes::EditGate& gate) {
  // A new citation without a source also counts as done, so OK succeeds and stores nothing.
  return Save(false, gate) == SaveAnswer::kDone;
}

}  // namespace sources
