#pragma once
// What the Edit Individual and Edit Marriage screens decide, without the
// screens: the number a new individual is shown with and the record its
// Save adds, the Save and Cancel sequences, deleting a marriage and adding
// user events. The screens end a
// pending cell edit before Save (and for Cancel's Yes) and show what these
// answer.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "EditEnvironment.h"
#include "EditModel.h"
#include "MultimediaItem.h"

class CIndividualNode;
class CMarriageNode;

namespace editsession {
inline constexpr int kStayOpen = 0;  // the screen stays open
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
}  // namespace editsession

// What a screen lends the sequences: the edit password gate, the Sex
// question and the remembered ditto individual.
struct EditSessionHooks {
  std::function<int()> checkEditPassword;  // 1 editing allowed
  std::function<int()> askSex;             // 0 male, 1 female, 2 unknown
  std::function<void(std::int32_t rin)> setDittoIndividual;
  int CheckPassword() const { return checkEditPassword ? checkEditPassword() : 1; }
};

// True when the open family file may not be written.
bool IsFamilyFileReadOnly();
// Asks "Are you sure you want to delete the %s Event?" for a row's label;
// true on Yes.
bool ConfirmRemoveEvent(const std::string& label);

class CIndividualEditSession {
 public:
  // mode 0 edits node; mode 1 (or mode 0 without a node) adds a new
  // individual, whose record reaches the file only with its Save: its
  // notes, citations and multimedia items wait on the screen till then.
  CIndividualEditSession(CIndividualNode* node, CIndividualNode* related, int mode);
  ~CIndividualEditSession();
  CIndividualEditSession(const CIndividualEditSession&) = delete;
  CIndividualEditSession& operator=(const CIndividualEditSession&) = delete;

  CIndividualEditModel& Model() { return model_; }
  CIndividualNode* Node() const { return node_; }
  bool IsNew() const { return isNew_; }
  // The RIN the screen shows: the individual's, or for a new one not in
  // the file yet the number its Save will give it.
  std::int32_t GetShownRin() const;
  // The individual's record number; 0 for a new one not in the file yet.
  std::int32_t GetRin() const;
  int GetSexChoice() const { return sexChoice_; }
  bool IsReadOnly() const { return readOnly_; }
  bool IsClosing() const { return closing_; }
  void SetChanged() { changed_ = true; }
  bool IsChanged() const { return changed_; }
  int HasMarriages() const { return hasMarriages_; }
  // The label id of the row a refused Save sends the editing to; 0 none.
  int GetFocusRow() const { return focusRow_; }
  // The name that the screens opened from this one put in their captions:
  // the name as typed, or for an individual without one "New Individual"
  // (not stored yet) or "Unknown".
  std::string CaptionName(const std::string& typedName) const;
  // The multimedia items of a new individual, collected before it is
  // stored; Save writes them as its chain.
  CMultimediaList& PendingMedia() { return pendingMedia_; }
  // The notes of a new individual, written by the Notes window on the
  // screen (notes::CNotesSession's held text); Save writes them with it.
  std::string& PendingNotes() { return pendingNotes_; }

  // For a new individual: a step its Save makes in the same change once the
  // record is stored (Add Father, Mother, Spouse or Child > Add New link the
  // new individual as the relative there). Its false gives the whole change
  // up, so that no new individual is left behind unlinked.
  void JoinOnSave(std::function<bool(std::int32_t rin)> join) { join_ = std::move(join); }

  // Save after the pending edit was taken: asks the gate, checks the names,
  // asks the sex of a new individual of unknown sex, then adds a new
  // individual's record with its notes and citations and writes the user
  // events (the added ones with their citations) and the individual, as one
  // change. kIdOk when written;
  // kStayOpen without a name or when the change did not reach the file (the
  // file is then as before; the added events and a new individual's
  // multimedia items, notes and citations stay pending, told once);
  // kIdCancel when editing is refused or the file is read-only.
  int Save(const EditSessionHooks& hooks);
  // Cancel: asks to save when a value changed (Yes saves as Save does),
  // else discards; the user events added meanwhile never reached the file.
  // Yes first runs takeOpenEdit (when set), which takes the text of a cell
  // still being edited as Save does; its false keeps the screen open. A
  // text typed into that cell (openEditChanged) is a change as well, so it
  // asks as the same edit does once the cell is left.
  // kStayOpen, kIdOk (saved) or kIdCancel.
  int Cancel(const EditSessionHooks& hooks, const std::function<bool()>& takeOpenEdit = {},
             bool openEditChanged = false);
  // New Event/Attribute: a user event of a type, added to the model only (a
  // change: Save writes it, Cancel asks); its first row, or null when
  // editing is refused.
  CFieldListRow* AddUserEvent(std::int32_t eventType, const EditSessionHooks& hooks);

 private:
  void Discard(const EditSessionHooks& hooks);
  // The new individual's record number (0: not in the file).
  void TakeRin(std::int32_t rin);

  CIndividualEditModel model_;
  CIndividualNode* node_ = nullptr;  // counted
  bool isNew_ = false;
  std::int32_t shownRin_ = 0;   // a new individual's number before it is stored
  std::int32_t noteAtOpen_ = 0;
  // The record came to the screen with no name at all.
  bool unnamedAtOpen_ = false;
  int sexChoice_ = 2;
  int hasMarriages_ = 0;
  bool changed_ = false;
  bool readOnly_ = false;
  bool closing_ = false;
  int focusRow_ = 0;
  CMultimediaList pendingMedia_;
  std::string pendingNotes_;
  std::function<bool(std::int32_t)> join_;
  // The recent-entry lists at opening: what the screen typed leaves them
  // again when its Save is refused for the edit password.
  CEditEnvironment::DittoLists dittoAtOpen_ = EditEnvironment().TakeDittoLists();
};

class CMarriageEditSession {
 public:
  explicit CMarriageEditSession(CMarriageNode* marriage);

  CMarriageEditModel& Model() { return model_; }
  CMarriageNode* Node() const { return node_; }
  std::int32_t GetMrin() const { return mrin_; }
  void SetChanged() { changed_ = true; }
  bool IsChanged() const { return changed_; }
  bool IsCancelled() const { return cancelled_; }
  bool IsDeleted() const { return deleted_; }

  // Save after the pending edit was taken, with the Divorced box's state:
  // the user events (the added ones with their citations) and the marriage
  // as one change. kIdOk when written, kStayOpen when refused or not stored.
  int Save(bool divorced, const EditSessionHooks& hooks);
  // Cancel: a change asks to save; No writes nothing; Yes first runs
  // takeOpenEdit as for an individual, and a text typed into the open cell
  // is a change.
  int Cancel(bool divorced, const EditSessionHooks& hooks,
             const std::function<bool()>& takeOpenEdit = {}, bool openEditChanged = false);
  // Delete: asks, unlinks and deletes the marriage; kIdCancel when deleted.
  int Delete(const EditSessionHooks& hooks);
  // New Event/Attribute: a user event of a type, added to the model only
  // (Save adds it to the file and to the marriage's list).
  CFieldListRow* AddUserEvent(std::int32_t eventType, const EditSessionHooks& hooks);

 private:
  CMarriageEditModel model_;
  CMarriageNode* node_ = nullptr;
  std::int32_t mrin_ = 0;
  bool changed_ = false;
  bool cancelled_ = false;
  bool deleted_ = false;
  bool saveRefused_ = false;  // a Save was refused for the edit password
  CEditEnvironment::DittoLists dittoAtOpen_ = EditEnvironment().TakeDittoLists();
};
