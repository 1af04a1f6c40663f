/*
 * Keeps an owner's multimedia items as an indexed list while they are edited, and converts them to
 * and from the linked chain that the database code uses. Load and Adopt feed Unchain, which fills
 * the list and finds the defaults from the item flags; Save and TakeItems go back through Chain.
 * items_ and rebuilt_ run in parallel, and the two default indices must follow each insertion,
 * move and removal. Editing methods set changed_, which steers both the button states and whether
 * Save writes.
 */
#include "MultimediaCollection.h"

#include <utility>

#include "DbCodes.h"
#include "FamilyDatabase.h"
#include "MultimediaChain.h"

namespace media {

// An unknown kind letter reads as a photo, whereas KindOfWord answers 0 for an unknown word.
const char* KindWord(char kind) {
  switch (kind) {
    case CMultimediaItem::kSound:
      return kKindSound;
    case CMultimediaItem::kVideo:
      return kKindVideo;
    default:
      return kKindPhoto;
  }
}

char KindOfWord(const std::string& word) {
  if (word == kKindPhoto) return CMultimediaItem::kPhoto;
  if (word == kKindSound) return CMultimediaItem::kSound;
  if (word == kKindVideo) return CMultimediaItem::kVideo;
  return 0;
}

ItemEditState ItemEditState::Of(const CMultimediaItem& item) {
  ItemEditState s;
  s.cropLeft = item.cropLeft;
  s.cropTop = item.cropTop;
  s.cropRight = item.cropRight;
  s.cropBottom = item.cropBottom;
  s.slideTime = item.slideTime;
  // Bits outside the mask are left out, so restoring cannot bring back an old value of them.
  s.editFlags = item.flags & kSavedEditFlags;
  s.soundFile = item.soundFile;
  s.fileName = item.fileName;
  return s;
}

void ItemEditState::RestoreInto(CMultimediaItem& item) const {
  item.cropLeft = cropLeft;
  item.cropTop = cropTop;
  item.cropRight = cropRight;
  item.cropBottom = cropBottom;
  item.slideTime = slideTime;
  // Clears just the saved bits before merging, so the item's other flags keep their present
  // values. The cast undoes the promotion to int.
  item.flags = static_cast<std::uint16_t>((item.flags & ~kSavedEditFlags) | editFlags);
  item.soundFile = soundFile;
  item.fileName = fileName;
}

bool CanEditPhoto(const std::string& kindWord, const std::string& fileName) {
  return !fileName.empty() && KindOfWord(kindWord) == CMultimediaItem::kPhoto;
}

// Compares with the item's current name, so it must run before the new name is stored; it does not
// store that name itself. Slide time and sound file are kept.
bool ForgetEditsOfOldFile(CMultimediaItem& item, const std::string& newFileName) {
  if (newFileName == item.GetFileName(false)) return false;
  item.cropLeft = item.cropTop = item.cropRight = item.cropBottom = 0;
  item.flags &= static_cast<std::uint16_t>(~CMultimediaItem::kEditedMask);
  return true;
}

CMultimediaCollection::CMultimediaCollection(std::int32_t owner, bool readOnly)
    : owner_(owner), readOnly_(readOnly) {}

void CMultimediaCollection::Load() {
  if (owner_ <= 0 || !CurrentDatabase) return;
  Unchain(CurrentDatabase->LoadOwnerMultimedia(owner_, db::kIndividual));
}

void CMultimediaCollection::Adopt(CMultimediaList pending) { Unchain(std::move(pending)); }

// Each item owns its successor, so the rest of the chain is detached before the item enters the
// list. The index is taken before the append and is therefore the item's own. Defaults are set but
// never cleared here, so callers reset them when reloading.
void CMultimediaCollection::Unchain(CMultimediaList chain) {
  while (chain) {
    CMultimediaList item = std::move(chain);
    chain = std::move(item->next);
    const int index = Count();
    if (item->IsDefault() &&
        (item->kind == CMultimediaItem::kPhoto || item->kind == CMultimediaItem::kSound))
      DefaultOf(item->kind) = index;
    items_.push_back(std::move(item));
    rebuilt_.push_back(false);
  }
}

// Builds from the back, each item taking the finished tail: A, B, C becomes C, then B-C, then
// A-B-C. The list is empty afterwards, but the default indices are left for the caller to reset.
CMultimediaList CMultimediaCollection::Chain() {
  CMultimediaList head;
  for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
    (*it)->next = std::move(head);
    head = std::move(*it);
  }
  items_.clear();
  rebuilt_.clear();
  return head;
}

// Gives null for an index out of range, including the -1 of "no default", which callers use as
// their check.
CMultimediaItem* CMultimediaCollection::Item(int index) const {
  return index >= 0 && index < Count() ? items_[index].get() : nullptr;
}

int& CMultimediaCollection::DefaultOf(char kind) {
  if (kind == CMultimediaItem::kPhoto) return defaultPhoto_;
  if (kind == CMultimediaItem::kSound) return defaultSound_;
  // Reset on each call, so a value written through the reference for a video does not last.
  noDefault_ = -1;
  return noDefault_;
}

// The lower bound matters: an index of -1 would otherwise equal an unset default.
bool CMultimediaCollection::IsDefaultEntry(int index) const {
  return index >= 0 && (index == defaultPhoto_ || index == defaultSound_);
}

// A default photo captioned "Beach" gives "*", tab, "Photo", tab, "Beach". An entry loaded without
// a caption ends after the kind word; a rebuilt one keeps the trailing tab.
std::string CMultimediaCollection::EntryText(int index) const {
  const CMultimediaItem* item = Item(index);
  if (!item) return std::string();
  std::string text = IsDefaultEntry(index) ? "*" : " ";
  text += '\t';
  text += KindWord(item->kind);
  if (rebuilt_[index] || !item->caption.empty()) text += '\t' + item->caption;
  return text;
}

CollectionButtons CMultimediaCollection::Buttons(int selection) const {
  CollectionButtons b;
  b.add = !readOnly_;
  if (changed_) b.closeText = "Cancel";
  // An unchanged list offers Save as soon as it has entries; Save then writes nothing.
  b.save = changed_ ? !readOnly_ : Count() > 0;
  const CMultimediaItem* item = Item(selection);
  if (Count() > 0) {
    b.modify = true;
    b.remove = !readOnly_;
    b.show = true;
    b.preview = true;
    for (const auto& i : items_) {
      if (i->flags & CMultimediaItem::kFlagSlideShow) b.slideShow = true;
      if (i->flags & CMultimediaItem::kFlagScrapbook) b.scrapbook = true;
    }
  }
  if (item) {
    if (IsDefaultEntry(selection)) {
      b.defaultText = "Clear &Default";
      b.makeDefault = true;
    } else {
      b.makeDefault = item->kind != CMultimediaItem::kVideo;
    }
    // Comes after the kind tests so that read-only overrides them.
    if (readOnly_) b.makeDefault = false;
    if (item->kind == CMultimediaItem::kPhoto) {
      b.editPhoto = true;
    } else {
      b.showText = "&Play";
    }
  }
  return b;
}

int CMultimediaCollection::Add(std::unique_ptr<CMultimediaItem> item) {
  if (!item) return -1;
  if (item->kind == CMultimediaItem::kPhoto)
    item->flags |= CMultimediaItem::kFlagSlideShow | CMultimediaItem::kFlagScrapbook;
  // A new item is nobody's default until chosen.
  item->flags &= static_cast<std::uint16_t>(~CMultimediaItem::kFlagDefault);
  items_.push_back(std::move(item));
  rebuilt_.push_back(true);
  changed_ = true;
  const int index = Count() - 1;
  // Runs after both appends because ToggleDefault looks the item up by index. A sound added first
  // gets no default mark.
  if (Count() == 1 && items_[0]->kind == CMultimediaItem::kPhoto) ToggleDefault(0);
  return index;
}

void CMultimediaCollection::Modified(int index) {
  if (!Item(index)) return;
  CMultimediaItem& item = *items_[index];
  // A default entry whose kind changed is no longer the default of the old
  // kind; it stays marked only as the default of its new kind.
  if (index == defaultPhoto_ && item.kind != CMultimediaItem::kPhoto) {
    defaultPhoto_ = -1;
    item.flags &= static_cast<std::uint16_t>(~CMultimediaItem::kFlagDefault);
  }
  if (index == defaultSound_ && item.kind != CMultimediaItem::kSound) {
    defaultSound_ = -1;
    item.flags &= static_cast<std::uint16_t>(~CMultimediaItem::kFlagDefault);
  }
  rebuilt_[index] = true;
  changed_ = true;
}

// Only the sign of delta counts. At either end nothing moves and the list is not marked changed.
// With the default photo at 0, moving entry 0 down makes the default 1 and returns 1.
int CMultimediaCollection::Move(int index, int delta) {
  if (!Item(index) || delta == 0) return index;
  const int other = delta > 0 ? index + 1 : index - 1;
  if (other < 0 || other >= Count()) return index;
  std::swap(items_[index], items_[other]);
  // std::vector<bool> has no swap of references: exchange by value.
  const bool rebuiltHere = rebuilt_[index];
  rebuilt_[index] = rebuilt_[other];
  rebuilt_[other] = rebuiltHere;
  for (int* def : {&defaultPhoto_, &defaultSound_}) {
    if (*def == index)
      *def = other;
    else if (*def == other)
      *def = index;
  }
  changed_ = true;
  return other;
}

void CMultimediaCollection::ToggleDefault(int index) {
  CMultimediaItem* item = Item(index);
  if (!item) return;
  if (IsDefaultEntry(index)) {
    item->flags &= static_cast<std::uint16_t>(~CMultimediaItem::kFlagDefault);
    (index == defaultPhoto_ ? defaultPhoto_ : defaultSound_) = -1;
  } else {
    if (item->kind != CMultimediaItem::kPhoto && item->kind != CMultimediaItem::kSound) return;
    // A reference, so the assignment below updates the member for this kind. The previous holder
    // loses its flag first, leaving one default per kind.
    int& def = DefaultOf(item->kind);
    if (CMultimediaItem* previous = Item(def))
      previous->flags &= static_cast<std::uint16_t>(~CMultimediaItem::kFlagDefault);
    item->flags |= CMultimediaItem::kFlagDefault;
    def = index;
  }
  changed_ = true;
}

// Defaults behind the removed entry shift down: removing 1 turns a default of 3 into 2. Of three
// entries, removing 0 returns 0, the entry that moved up, while removing 2 returns 1, the new
// last.
int CMultimediaCollection::Remove(int index) {
  if (!Item(index)) return -1;
  for (int* def : {&defaultPhoto_, &defaultSound_}) {
    if (*def == index)
      *def = -1;
    else if (*def > index)
      --*def;
  }
  items_.erase(items_.begin() + index);
  rebuilt_.erase(rebuilt_.begin() + index);
  changed_ = true;
  if (items_.empty()) return -1;
  return index < Count() ? index : Count() - 1;
}

CMultimediaCollection::SaveResult CMultimediaCollection::Save() {
  if (readOnly_) return kReadOnly;
  if (!changed_) return kSaved;
  if (owner_ <= 0) return kPending;
  // Chain clears these marks and Unchain fills in false, so they are kept aside and put back; the
  // order is unchanged, so they still fit.
  const std::vector<bool> rebuilt = rebuilt_;
  CMultimediaList chain = Chain();
  const int result = DbSaveMultimediaChain(owner_, chain.get(), db::kIndividual);
  defaultPhoto_ = defaultSound_ = -1;
  // The list is rebuilt before the result is checked, so a failed save loses no items and stays
  // marked changed for another try.
  Unchain(std::move(chain));
  rebuilt_ = rebuilt;
  if (result != 1) return kFailed;
  changed_ = false;
  return kSaved;
}

// The pointer is fetched while the indices still hold. It stays valid because only ownership
// moves, and it belongs to the returned chain; it is null when there is no default.
CMultimediaList CMultimediaCollection::TakeItems(CMultimediaItem** defaultItem) {
  CMultimediaItem* chosen = Item(defaultPhoto_ >= 0 ? defaultPhoto_ : defaultSound_);
  if (defaultItem) *defaultItem = chosen;
  defaultPhoto_ = defaultSound_ = -1;
  return Chain();
}

}  // namespace media
