#include "GlobalReplace.h"

#include <cctype>

#include "CodePage.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "DbWholeChange.h"
#include "EventValue.h"
#include "FamilyDatabase.h"
#include "FileCopy.h"
#include "IndividualRecord.h"
#include "MarriageRecord.h"
#include "MultimediaItem.h"
#include "PlaceEventObject.h"
#include "Ports.h"
#include "RecordAccess.h"
#include "StringIds.h"
#include "StringTable.h"
#include "UserEventRecord.h"

namespace {

// The text in capitals of the code page, letter for letter; where a letter's
// capital takes another number of bytes (a private pair), the letters stay as
// typed, so that places found in it are places in the text.
std::string Upper(const std::string& text) {
  std::string upper = plat::AnsiUpper(text);
  return upper.size() == text.size() ? upper : text;
}

}  // namespace

int ReplaceText(const std::string& text, const std::string& search, const std::string& replacement,
                bool caseSensitive, std::string& out) {
  out = text;
  if (search.empty()) return 0;
  const std::string hay = caseSensitive ? text : Upper(text);
  const std::string needle = caseSensitive ? search : Upper(search);
  const std::size_t at = hay.find(needle);
  if (at == std::string::npos) return 0;
  if (replacement.size() > search.size()) {
    const std::string there = hay.substr(at, replacement.size());
    const std::string wanted = caseSensitive ? replacement : Upper(replacement);
    if (there == wanted) return 0;
  }
  out = text.substr(0, at) + replacement + text.substr(at + search.size());
  // Found without regard to case, the text may already read as replaced
  // ("Hallstad" for "hallstad" -> "Hallstad"): nothing changes.
  return out != text ? 1 : 0;
}

bool CGlobalReplaceJob::ReplaceInPlace(CEventValue& event) const {
  const std::string place = event.FormatPlace(", ");
  std::string changed;
  if (!ReplaceText(place, search, replacement, caseSensitive, changed)) return false;
  SplitPlaceParts(changed, event.place);
  return true;
}

// The replace is one change: a record the engine refuses for the file's
// damage (or a failed write) ends it, and none of its records is changed, as
// the engine's box says; one whose new text cannot be stored for another
// reason is passed over.
class CGlobalReplaceJob::WholeReplace {
 public:
  WholeReplace(std::uint32_t* passedOver, bool* givenUp)
      : passedOver_(passedOver), givenUp_(givenUp) {
    if (givenUp_) *givenUp_ = false;
  }
  // Whether one record's change reached the file; a record kept counts.
  bool Stored(bool stored) {
    if (!stored) ++kept_;
    return stored;
  }
  bool Refused() const {
    return DbChangesRefused() != refused_ || DbWriteFailures() != failures_;
  }
  // Ends the change: the count of changes made, 0 when it was given up.
  std::uint32_t Done(std::uint32_t changes) {
    const bool refused = Refused();
    if (refused) change_.GiveUp();
    if (refused || !change_.End()) {
      changes = 0;
      kept_ = 0;
      if (givenUp_) *givenUp_ = true;
    }
    if (passedOver_) *passedOver_ = kept_;
    return changes;
  }

 private:
  std::uint32_t* passedOver_;
  bool* givenUp_;
  std::uint32_t kept_ = 0;
  const int refused_ = DbChangesRefused();
  const int failures_ = DbWriteFailures();
  DbWholeChange change_;
};

std::uint32_t CGlobalReplaceJob::ReplacePlaces(plat::ProgressPort* progress,
                                               std::uint32_t* passedOver, bool* givenUp) const {
  std::uint32_t changes = 0;
  WholeReplace whole(passedOver, givenUp);
  // A record whose change did not reach the file keeps its old places and
  // counts neither as changed.
  const auto stored = [&whole](int updated) { return whole.Stored(updated == 1); };
  const auto done = [&] { return whole.Done(changes); };
  long records = 0;
  const auto tick = [&]() {
    if (whole.Refused()) return true;
    ++records;
    if (records % 100 != 0 || progress == nullptr) return false;
    progress->SetPosition(static_cast<int>(records));
    return progress->CancelRequested();
  };
  const std::int32_t people = DbGetMaxRecordCount(db::kIndividual);
  for (std::int32_t rin = 1; rin <= people; ++rin) {
    CIndividualRecord person;
    if (DbGetIndividualRecord(rin, person, 9) == 1) {
      std::uint32_t replaced = 0;
      for (CEventValue* event :
           {&person.birth, &person.christening, &person.death, &person.burial, &person.fifthEvent})
        if (ReplaceInPlace(*event)) ++replaced;
      if (replaced > 0 && stored(family::Update(person, 0))) changes += replaced;
    }
    if (tick()) return done();
  }
  const std::int32_t marriages = DbGetMaxRecordCount(db::kMarriage);
  for (std::int32_t mrin = 1; mrin <= marriages; ++mrin) {
    CMarriageRecord marriage;
    if (family::Read(marriage, mrin) == 1 && ReplaceInPlace(marriage.marriage) &&
        stored(family::Update(marriage, 0)))
      ++changes;
    if (tick()) return done();
  }
  const std::int32_t userEvents = DbGetMaxRecordCount(db::kUserEvent);
  for (std::int32_t rin = 1; rin <= userEvents; ++rin) {
    CUserEventRecord event;
    CPlaceEventObject* place = family::Read(event, rin) == 1 ? event.GetEvent() : nullptr;
    std::string changed;
    if (place != nullptr &&
        ReplaceText(place->GetPlace(), search, replacement, caseSensitive, changed)) {
      std::string error;
      if (place->SetPlaceText(changed, nullptr, error) == 1 && stored(family::Update(event, 0)))
        ++changes;
    }
    if (tick()) return done();
  }
  return done();
}

std::uint32_t CGlobalReplaceJob::ReplaceMultimediaNames(plat::ProgressPort* progress,
                                                        std::uint32_t* passedOver,
                                                        bool* givenUp) const {
  std::uint32_t changes = 0;
  WholeReplace whole(passedOver, givenUp);
  const auto done = [&] { return whole.Done(changes); };
  const std::int32_t items = DbGetMaxRecordCount(db::kMultimedia);
  for (std::int32_t n = 1; n <= items; ++n) {
    CMultimediaItem item;
    std::string changed;
    if (DbGetRecord(n, db::kMultimedia, &item) == 1 &&
        ReplaceText(item.fileName, search, replacement, caseSensitive, changed)) {
      item.fileName = changed;
      // An item whose new name is refused keeps its old one.
      if (whole.Stored(DbUpdateRecord(n, db::kMultimedia, &item, 0) == 1)) ++changes;
      if (whole.Refused()) return done();
    }
    if (n % 100 == 0 && progress != nullptr) {
      progress->SetPosition(static_cast<int>(n));
      if (progress->CancelRequested()) return done();
    }
  }
  if (progress != nullptr) progress->SetPosition(static_cast<int>(items));
  return done();
}

bool RefuseReadOnlyReplace(const std::string& title) {
  if (CurrentDatabase == nullptr || CurrentDatabase->ReadOnly() != CFamilyDatabase::kReadOnly)
    return false;
  plat::MessageBox(res::LoadString(res::kIdsReadOnlyDevice), title,
                   plat::kMbOk | plat::kMbIconExclamation);
  return true;
}

long CGlobalReplaceJob::Run(plat::ProgressPort& progress, const std::string& title) const {
  if (target != kPlacesTarget && target != kMultimediaTarget) return -1;
  if (RefuseReadOnlyReplace(title)) return 0;
  const bool places = target == kPlacesTarget;
  const long total = places ? static_cast<long>(DbGetMaxRecordCount(db::kIndividual)) +
                                  static_cast<long>(DbGetMaxRecordCount(db::kMarriage)) +
                                  static_cast<long>(DbGetMaxRecordCount(db::kUserEvent))
                            : static_cast<long>(DbGetMaxRecordCount(db::kMultimedia));
  progress.Begin(title, static_cast<int>(total));
  progress.SetText(res::LoadString(places ? res::kIdsChangingPlaces : res::kIdsChangingItems));
  std::uint32_t kept = 0;
  bool givenUp = false;
  const DbChangeTelling telling;
  const std::uint32_t changed = places ? ReplacePlaces(&progress, &kept, &givenUp)
                                       : ReplaceMultimediaNames(&progress, &kept, &givenUp);
  progress.End();
  // Given up whole, the change is told as the engine refused it, and
  // nothing was changed to count.
  if (givenUp) {
    telling.TellFailed("");
    return 0;
  }
  const std::string count = std::to_string(static_cast<unsigned long>(changed));
  std::string text = FormatInsertsAndArgs(
      res::LoadString(places ? res::kIdsChangedPlaces : res::kIdsChangedItems), {count}, {count});
  if (kept > 0) {
    const std::string keptCount = std::to_string(static_cast<unsigned long>(kept));
    text += "\n\n" + FormatInsertsAndArgs(res::LoadString(res::kIdsRecordsNotReplaced),
                                           {keptCount}, {keptCount});
  }
  const unsigned icon = kept > 0 ? static_cast<unsigned>(plat::kMbIconExclamation) : 0u;
  plat::MessageBox(text, title, static_cast<unsigned>(plat::kMbOk) | icon);
  return static_cast<long>(changed);
}

bool CanReplace(const std::string& search, const std::string& replacement) {
  return !search.empty() && search != replacement;
}
