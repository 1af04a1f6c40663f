/*
 * Backs the editing of notes: a session loads, saves and deletes one record's notes, whole or for
 * one tag, ditto sources supply text from other records, and a tag list mirrors its permanent tags
 * to numbered profile values. A session works on the file or on a string held by its caller. Load
 * sets the text that Save compares with, so it has to run first. Save and Delete pass the gate
 * before they reach Store. In the tag list permanent entries stand in front of those merely found
 * in the notes, and its index arithmetic rests on that.
 */
#include "NotesEditing.h"

#include <algorithm>
#include <cstdio>

#include "ChangeLog.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "DbWholeChange.h"
#include "FamilyDatabase.h"
#include "FieldCell.h"
#include "Ports.h"
#include "StringIds.h"
#include "StringTable.h"

namespace notes {

namespace {

constexpr int kMaxStandardTags = 48;
constexpr const char* kTooLongToSave =
    "These notes are longer than the %s characters a note holds (an accented letter counts "
    "two). Only their beginning can be saved; the rest would be lost.\n\nSave them cut?";

// The zero byte and bytes above 127 are not blanks; without the cast, accented letters could turn
// negative.
bool IsBlank(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 1 && u <= 32;
}

// Any kind other than marriage is treated as an individual.
int RecordType(char kind) { return kind == kMarriage ? db::kMarriage : db::kIndividual; }

std::string TagValueName(int position) { return "Tag" + std::to_string(position); }

// printf-style "%s" inserts, in order.
std::string FormatS(std::string text, std::initializer_list<std::string> args) {
  // The search resumes behind each inserted text, so a "%s" inside an argument is not filled by
  // the next one. Surplus arguments are dropped, and surplus inserts stay in the text.
  std::size_t from = 0;
  for (const std::string& a : args) {
    const std::size_t at = text.find("%s", from);
    if (at == std::string::npos) break;
    text.replace(at, 2, a);
    from = at + a.size();
  }
  return text;
}

}  // namespace

// With no database open this answers false.
bool FamilyFileReadOnly() {
  return CurrentDatabase != nullptr && CurrentDatabase->ReadOnly() == CFamilyDatabase::kReadOnly;
}

// A readOnly callback, when set, replaces the family file's own state instead of adding to it.
bool EditGate::IsReadOnly() const { return readOnly ? readOnly() : FamilyFileReadOnly(); }

// The read-only test comes first, so no password is asked for a change that cannot be made.
// Without a password callback, a writable file is enough.
bool EditGate::Allow() const {
  if (IsReadOnly()) {
    plat::MessageBox(res::LoadString(res::kIdsReadOnlyDevice), "",
                     plat::kMbOk | plat::kMbIconExclamation);
    return false;
  }
  return !checkPassword || checkPassword();
}

// Leading blanks go for both kinds, trailing ones only when the kind is not marriage: " Text "
// becomes "Text" for an individual and "Text " for a marriage. Text of blanks alone becomes empty
// either way, which Store takes as a deletion.
std::string TrimForSave(const std::string& text, char kind) {
  std::size_t begin = 0;
  while (begin < text.size() && IsBlank(text[begin])) ++begin;
  std::size_t end = text.size();
  if (kind != kMarriage)
    while (end > begin && IsBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// The session keeps only the pointer to the held string and writes through it in Store, so that
// string must outlive the session. Null means the notes live in the file.
CNotesSession::CNotesSession(char kind, std::int32_t rin, std::string tag, std::string* held)
    : kind_(kind), rin_(rin), tag_(std::move(tag)), held_(held) {}

const std::string& CNotesSession::Load() {
  if (held_ != nullptr) {
    loaded_ = tag_.empty() ? *held_ : TaggedParagraphs(*held_, tag_, false);
    taggedFound_ = !tag_.empty() && !loaded_.empty();
    tooLong_ = false;
    return loaded_;
  }
  if (!tag_.empty()) {
    loaded_ = DbGetTaggedNote(rin_, tag_, 0, 0, RecordType(kind_));
    taggedFound_ = !loaded_.empty();
  } else {
    loaded_ = DbGetNotes(rin_, 0, RecordType(kind_), 0, 1, 0);
  }
  // The tagged paragraphs are taken from the whole notes, read alike.
  tooLong_ = DbNotesTooLong();
  return loaded_;
}

// Held notes have no block in the file, hence 0.
std::int32_t CNotesSession::FirstNoteBlock() const {
  if (held_ != nullptr) return 0;
  return DbGetNoteBlock(rin_, RecordType(kind_));
}

void CNotesSession::LogNotesChange() const {
  if (CurrentDatabase != nullptr && CurrentDatabase->host.logChanges)
    DbLogChange(db::kLogNotes, db::kLogModify, rin_, 0, nullptr);
}

// Returns whether the text was kept. Held notes return early and so leave no entry in the change
// log; that is written only after a successful write to the file.
bool CNotesSession::Store(const std::string& text) {
  if (held_ != nullptr) {
    // Held notes keep what the file would: the trimmed text, or the whole
    // notes with the tag's paragraphs replaced.
    *held_ = tag_.empty() ? TrimForSave(text, kind_) : ReplaceTaggedParagraphs(*held_, text, tag_);
    return true;
  }
  const int type = RecordType(kind_);
  // The tagged replace answers the first note block, 0 also when nothing is
  // left: a failed write shows in the file's count of them.
  const int failures = DbWriteFailures();
  bool stored = true;
  if (!tag_.empty()) {
    stored = DbReplaceTaggedNote(rin_, text, tag_, 0, type) != 0 || DbWriteFailures() == failures;
  } else {
    // Text that trims to nothing deletes the notes. If the record has no note block, there is
    // nothing to delete and stored stays true.
    const std::string kept = TrimForSave(text, kind_);
    if (!kept.empty())
      stored = DbSetNotes(rin_, kept, 0, 0, type) != 0;
    else if (DbGetNoteBlock(rin_, type) != 0)
      stored = DbDeleteNotes(rin_, type) != 0;
  }
  if (stored) LogNotesChange();
  return stored;
}

// Measures what Store would write rather than what was typed: for a tag, that is the whole notes
// with its paragraphs replaced, so a short tagged text can still fail when the rest is long.
bool CNotesSession::StoredWhole(const std::string& text) const {
  if (tag_.empty()) return DbNotesFit(TrimForSave(text, kind_));
  const std::string notes =
      held_ != nullptr ? *held_ : DbGetNotes(rin_, 0, RecordType(kind_), 0, 1, 0);
  return DbNotesFit(ReplaceTaggedParagraphs(notes, text, tag_));
}

int CNotesSession::Save(const std::string& edited, const EditGate& gate, int lostInEditor) {
  // Refused ahead of the comparison, so even unchanged text gives 0 when the notes were too long
  // to load.
  if (tooLong_) return 0;
  // Unchanged text succeeds before the gate, so closing a read-only record raises neither a
  // message nor a password question.
  if (edited == loaded_) return kSaved;
  if (!AcceptTextLoss(edited, lostInEditor)) return 0;
  if (!gate.Allow()) return 0;
  // Notes longer than a note holds are stored cut, and only when the user
  // takes that; otherwise the text stays in the dialog.
  if (!StoredWhole(edited) &&
      plat::MessageBox(FormatS(kTooLongToSave, {std::to_string(kNoteMaxCharacters)}),
                       "Korvane", plat::kMbOkCancel | plat::kMbIconExclamation) != plat::kIdOk)
    return 0;
  // Notes that did not reach the file stay in the dialog, so that the text
  // typed is not lost; the failure is told every time (the engine tells
  // each kind once per open file).
  const DbChangeTelling telling;
  if (!Store(edited)) {
    telling.TellFailed(res::LoadString(res::kIdsNotesNotStored));
    return 0;
  }
  // Takes the text as edited, not as trimmed, so a second Save of the same text finds no change
  // and writes nothing.
  loaded_ = edited;
  return kSaved;
}

unsigned CNotesSession::DeleteQuestion() const {
  if (kind_ == kMarriage) return res::kIdsRemoveAllMarriageNotes;
  return tag_.empty() ? res::kIdsRemoveAllNotes : res::kIdsRemoveTagNote;
}

// The gate comes before the question, so the user is not asked to confirm a deletion that would be
// refused. An empty confirm function counts as consent. With a tag, Store("") removes only that
// tag's paragraphs.
int CNotesSession::Delete(const EditGate& gate, const std::function<bool(unsigned)>& confirm) {
  if (!gate.Allow()) return 0;
  if (confirm && !confirm(DeleteQuestion())) return 0;
  const DbChangeTelling telling;
  if (!Store("")) {
    telling.TellFailed({});
    return 0;
  }
  loaded_.clear();
  return kDeleted;
}

std::string CNotesSession::Caption(const std::string& name) const {
  return FormatS(res::LoadString(res::kIdsNotesCaption), {tag_, name});
}

CNotesDitto::CNotesDitto(char kind, std::int32_t rin, std::int32_t lastBlock, std::int32_t primary)
    : kind_(kind), lastBlock_(lastBlock), primary_(primary) {
  if (kind_ != kIndividual || rin <= 0) return;
  std::vector<std::int32_t> relatives;
  // The reply holds the older sibling first, then father and mother: {7, 3, 4} sets father 3,
  // mother 4 and older sibling 7.
  if (DbGetRelation(rin, db::kRelPreviousSibling, 1, relatives) == 1 && relatives.size() == 3)
    SetRelatives(relatives[1], relatives[2], relatives[0]);
}

void CNotesDitto::SetRelatives(std::int32_t father, std::int32_t mother,
                               std::int32_t olderSibling) {
  father_ = father;
  mother_ = mother;
  olderSibling_ = olderSibling;
}

// Replaces the relatives with those of the given marriage. When the marriage is missing or its
// spouses cannot be read, the earlier relatives stay.
void CNotesDitto::UseParents(std::int32_t rin, std::int32_t mrin) {
  std::vector<std::int32_t> spouses;
  if (mrin <= 0 || DbGetRelation(mrin, db::kRelSpouses, 2, spouses) != 1 || spouses.size() < 2)
    return;
  const std::vector<std::int32_t> children = DbGetRelationChain(mrin, db::kRelChildren);
  const auto at = std::find(children.begin(), children.end(), rin);
  // The older sibling is the child listed just before rin: with children 11, 12, 15 and rin 12 it
  // is 11. A first child, or one not in the list, gets 0.
  const std::int32_t before = at != children.end() && at != children.begin() ? *(at - 1) : 0;
  SetRelatives(spouses[0], spouses[1], before);
}

std::int32_t CNotesDitto::Source(DittoSource source) const {
  switch (source) {
    case DittoSource::kLastRecord:
      return lastBlock_;
    case DittoSource::kFather:
      return father_;
    case DittoSource::kMother:
      return mother_;
    case DittoSource::kOlderSibling:
      return olderSibling_;
    case DittoSource::kPrimary:
      return primary_;
  }
  return 0;
}

// The primary source is left out when it has nothing to offer; the others stay listed even while
// disabled.
bool CNotesDitto::Listed(DittoSource source) const {
  return source != DittoSource::kPrimary || Enabled(source);
}

bool CNotesDitto::Enabled(DittoSource source) const {
  const std::int32_t number = Source(source);
  if (number <= 0) return false;
  // This number is a note block rather than a record, so it needs no lookup and works for
  // marriages too.
  if (source == DittoSource::kLastRecord) return true;
  return kind_ == kIndividual && DbGetNoteBlock(number, db::kIndividual) != 0;
}

std::string CNotesDitto::Text(DittoSource source, const std::string& tag) const {
  if (!Enabled(source)) return {};
  // Tells the database calls whether number is a note block or a record number; mixing them up
  // would read someone else's notes.
  const int isBlock = source == DittoSource::kLastRecord ? 1 : 0;
  const std::int32_t number = Source(source);
  if (!tag.empty()) return DbGetTaggedNote(number, tag, 0, isBlock, db::kIndividual);
  return DbGetNotes(number, isBlock, db::kIndividual, 0, 1, 0);
}

// Puts the map at the bottom unless it would cover the caret line, then at the top. With a client
// height of 400 and a map of 100 the strip starts at 300: a caret line ending at 250 gives 300,
// one ending at 300 gives 1.
int CharacterMapTop(int clientHeight, int mapHeight, int caretLineBottom) {
  const int strip = clientHeight - mapHeight;
  return caretLineBottom >= strip ? 1 : strip;
}

ClientSize NotesMinimumSize(int editTop, int editBottomMargin, int helpRight) {
  return {helpRight + 20, editTop + editBottomMargin + 60};
}

// Keeps the first word and ends it with one colon: "BIRTH PLACE " gives "BIRTH:" with a warning,
// "BIRTH: " gives "BIRTH:" without. Trailing blanks alone do not warn. A leading blank leaves an
// empty tag with a warning, and an empty tag gets no colon.
TagEntry NormalizeTag(const std::string& typed) {
  TagEntry out;
  std::string text = typed;
  while (!text.empty() && text.back() == ' ') text.pop_back();
  const std::size_t blank = text.find(' ');
  if (blank != std::string::npos) {
    out.warn = true;
    text.resize(blank);
  }
  if (!text.empty() && text.back() != ':') text += ':';
  out.tag = text;
  return out;
}

std::string TagWarningText(const std::string& typed) {
  std::string text = typed;
  while (!text.empty() && text.back() == ' ') text.pop_back();
  const std::string cut = text.substr(0, text.find(' '));
  return FormatS(res::LoadString(res::kIdsTagWarning), {text, cut});
}

std::string NoteTagEntry::Text() const { return std::string(marked ? "*" : " ") + "\t" + tag; }

std::vector<std::string> CNoteTagList::StandardTags() {
  std::vector<std::string> tags;
  // Ids are taken in sequence, so the first one without a string ends the list even below the
  // limit.
  for (int i = 0; i < kMaxStandardTags && res::HasString(res::kIdsAllNoteTags + i); ++i)
    tags.push_back(res::LoadString(res::kIdsAllNoteTags + i));
  return tags;
}

int CNoteTagList::PermanentCount() const {
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(),
                                        [](const NoteTagEntry& e) { return e.permanent; }));
}

int CNoteTagList::IndexOf(const std::string& tag) const {
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].tag == tag) return static_cast<int>(i);
  return -1;
}

// Entry i is stored as value i + 1, so entry 0 is "Tag1". Stopping at the first entry that is not
// permanent keeps tags found only in the notes out of the profile.
void CNoteTagList::WriteFrom(int first) const {
  for (int i = first; i < static_cast<int>(entries_.size()) && entries_[i].permanent; ++i)
    plat::Profile().SetString(kSection, TagValueName(i + 1), entries_[i].tag);
}

void CNoteTagList::DeleteStored(int count) const {
  for (int i = 1; i <= count; ++i) plat::Profile().Remove(kSection, TagValueName(i));
}

void CNoteTagList::Fill(bool hasNotes, const std::vector<std::string>& tagsInNotes) {
  entries_.clear();
  plat::ProfilePort& profile = plat::Profile();
  // Serves as the default reply, so an absent value can be told from one stored empty.
  const std::string missing = "\x01";
  if (profile.GetString(kSection, TagValueName(1), missing) == missing) {
    for (const std::string& tag : StandardTags()) entries_.push_back({tag, false, true});
    WriteFrom(0);
  } else {
    for (int i = 1;; ++i) {
      const std::string tag = profile.GetString(kSection, TagValueName(i), missing);
      // The first gap ends the list: with Tag1, Tag2 and Tag4 stored, Tag4 is not read. Removals
      // therefore have to close up the numbering.
      if (tag == missing) break;
      entries_.push_back({tag, false, true});
    }
  }
  // The first entry is marked when there are notes at all, whether or not its tag occurs in them.
  if (!entries_.empty() && hasNotes) entries_[0].marked = true;
  for (const std::string& tag : tagsInNotes) {
    const int at = IndexOf(tag);
    if (at >= 0)
      entries_[at].marked = true;
    else
      entries_.push_back({tag, true, false});
  }
  selected_ = entries_.empty() ? -1 : 0;
}

// Entry 0 is fixed, and entries that come only from the notes have no stored value to change.
bool CNoteTagList::CanChangeSelected() const {
  return selected_ > 0 && selected_ < static_cast<int>(entries_.size()) &&
         entries_[selected_].permanent;
}

bool CNoteTagList::Add(const std::string& tag) {
  if (tag.empty()) return false;
  const int existing = IndexOf(tag);
  bool marked = false;
  if (existing >= 0) {
    if (entries_[existing].permanent) {
      plat::MessageBox(res::LoadString(res::kIdsAlreadyPermanent), "",
                       plat::kMbOk | plat::kMbIconExclamation);
      return false;
    }
    marked = true;
    // A tag known only from the notes is taken out here and comes back as permanent with its mark.
    // It stood behind the permanent entries, so their positions do not shift.
    entries_.erase(entries_.begin() + existing);
  }
  const int permanent = PermanentCount();
  // The new tag goes behind the selection but not past the permanent entries: with 5 of them,
  // selection 2 gives 3, while selection 7 or none gives 5.
  int at = selected_ < 0 ? permanent : std::min(selected_ + 1, permanent);
  if (at < 1) at = std::min(1, permanent);
  entries_.insert(entries_.begin() + at, {tag, marked, true});
  selected_ = at;
  WriteFrom(at);
  return true;
}

bool CNoteTagList::Remove() {
  if (!CanChangeSelected()) return false;
  // Must run before the entry is erased, while the count still includes it; otherwise the last
  // numbered value would survive and reappear at the next Fill.
  DeleteStored(PermanentCount());
  const NoteTagEntry removed = entries_[selected_];
  entries_.erase(entries_.begin() + selected_);
  // The notes still contain a marked tag, so it stays visible at the end as a non-permanent entry.
  if (removed.marked) entries_.push_back({removed.tag, true, false});
  if (selected_ >= static_cast<int>(entries_.size()))
    selected_ = static_cast<int>(entries_.size()) - 1;
  WriteFrom(0);
  return true;
}

bool CNoteTagList::Modify(const std::string& tag) {
  if (!CanChangeSelected()) return false;
  if (tag == entries_[selected_].tag) return false;
  if (tag.empty()) return Remove();
  const int existing = IndexOf(tag);
  if (existing >= 0 && !entries_[existing].permanent) {
    // The tag occurs in the notes, so the renamed entry is marked. Its double lies behind the
    // permanent entries, and erasing it leaves selected_ valid for the write.
    entries_[selected_] = {tag, true, true};
    entries_.erase(entries_.begin() + existing);
    WriteFrom(selected_);
    return true;
  }
  if (existing >= 0) {
    // The same tag is permanent already: the selected entry goes.
    const int lastPosition = PermanentCount();
    const NoteTagEntry removed = entries_[selected_];
    entries_.erase(entries_.begin() + selected_);
    if (removed.marked) entries_.push_back({removed.tag, true, false});
    WriteFrom(selected_);
    // The list is one shorter, so its old last value has to go: with 5 permanent entries and
    // selection 2, Tag3 and Tag4 are rewritten and Tag5 is removed.
    plat::Profile().Remove(kSection, TagValueName(lastPosition));
    if (selected_ >= static_cast<int>(entries_.size()))
      selected_ = static_cast<int>(entries_.size()) - 1;
    return true;
  }
  entries_[selected_] = {tag, false, true};
  WriteFrom(selected_);
  return true;
}

// Only the sign of delta counts, one step per call. The target must stay among the permanent
// entries and off entry 0.
bool CNoteTagList::Move(int delta) {
  if (!CanChangeSelected() || delta == 0) return false;
  const int target = selected_ + (delta < 0 ? -1 : 1);
  if (target < 1 || target >= PermanentCount()) return false;
  std::swap(entries_[selected_], entries_[target]);
  // A swap changes two positions only, so two values are written instead of the whole tail.
  plat::Profile().SetString(kSection, TagValueName(selected_ + 1), entries_[selected_].tag);
  plat::Profile().SetString(kSection, TagValueName(target + 1), entries_[target].tag);
  selected_ = target;
  return true;
}

void CNoteTagList::Defaults(bool hasNotes, const std::vector<std::string>& tagsInNotes) {
  // With the stored values gone, Fill finds no first tag and starts again from the standard ones.
  // The count has to be taken before Fill clears the entries.
  DeleteStored(PermanentCount());
  Fill(hasNotes, tagsInNotes);
}

}  // namespace notes
