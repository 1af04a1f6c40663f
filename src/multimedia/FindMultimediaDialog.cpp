/*
 * Reports a picture the loader could not use and lets the user retry or name another file.
 * FindMultimedia copies the request into a modal dialog and translates its ending code; the fields
 * must be set before exec, because OnInitDialog picks the visible controls from them. OnOK
 * resolves the typed entry to a full path, checks that it exists, and after confirmation changes
 * the item's link and, if wanted, the links of its whole old folder. Tell passes the result to the
 * window remembered at construction. The helpers in media work on plain values and need no dialog.
 */
#include "FindMultimediaDialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "FamilyDatabase.h"
#include "FileSystem.h"
#include "FileUtil.h"
#include "KorApp.h"
#include "MultimediaCollectionDialog.h"
#include "MultimediaItemDialog.h"
#include "Ports.h"
#include "QtPorts.h"
#include "StringIds.h"
#include "StringTable.h"

namespace fs = std::filesystem;

namespace {

// Replaces the first %1 and then the first %2; a text lacking a marker keeps the rest unchanged.
std::string Fill(std::string text, const std::string& one, const std::string& two) {
  for (auto [mark, with] : {std::pair<const char*, const std::string*>{"%1", &one}, {"%2", &two}}) {
    const std::size_t at = text.find(mark);
    if (at != std::string::npos) text.replace(at, 2, *with);
  }
  return text;
}

// An empty folder stays empty, since adding a slash would turn a relative name into one under the
// root.
std::string WithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

namespace media {

// The tests run from the most specific combination down, so their order matters. Retry with either
// other setting gives all four buttons; Retry alone gives Cancel and Retry, without OK.
std::vector<FindButton> FindButtonLayout(bool retry, bool help, bool entry) {
  if (retry && (help || entry)) return {kFindOk, kFindCancel, kFindRetry, kFindHelp};
  if (retry) return {kFindCancel, kFindRetry};
  if (help && entry) return {kFindOk, kFindCancel, kFindHelp};
  if (help) return {kFindOk, kFindHelp};
  if (entry) return {kFindOk, kFindCancel};
  return {kFindOk};
}

// With family folder "/home/fam", entry "pics/" and old path "scans/a.jpg", the result is
// "/home/fam/pics/a.jpg". The old path counts up to its first line break. The error_code overload
// keeps an unreadable folder from throwing.
std::string ResolveEntry(const std::string& entry, const std::string& familyFolder,
                         const std::string& oldPath) {
  std::string full = entry;
  if (!fs::path(full).is_absolute()) full = WithSlash(familyFolder) + full;
  std::error_code error;
  if (!full.empty() && (full.back() == '/' || fs::is_directory(full, error)))
    full = WithSlash(full) + fs::path(oldPath.substr(0, oldPath.find('\n'))).filename().string();
  return full;
}

// The added slash makes the match end at a folder boundary: "/home/fam" is not stripped from
// "/home/family/a.jpg". A path equal to the folder itself comes back unchanged.
std::string StripFamilyFolder(const std::string& path, const std::string& familyFolder) {
  const std::string folder = WithSlash(familyFolder);
  if (!folder.empty() && path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0)
    return path.substr(folder.size());
  return path;
}

}  // namespace media

// ownerWindow is taken here, before this dialog is shown and can become the active window itself.
CFindMultimediaDialog::CFindMultimediaDialog(std::int32_t itemNumber, QWidget* parent)
    : fw::CDialogBase(parent), ownerWindow(QApplication::activeWindow()), item_(itemNumber) {
  setWindowTitle(fw::ToQString(res::LoadString(res::kIdsFindMultimediaCaption)));
  auto* icon = new QLabel;
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
  auto* text = AddControl(kIdcMessage, new QLabel);
  text->setTextFormat(Qt::PlainText);
  text->setWordWrap(true);
  text->setMinimumWidth(DialogUnitsToPixels(200, 0).width());
  auto* edit = AddControl(kIdcEntry, new QLineEdit);
  auto* browse = AddControl(kIdcBrowse, new QPushButton(QStringLiteral("&Browse...")));
  auto* ok = AddControl(fw::kIdOk, new QPushButton(QStringLiteral("OK")));
  auto* cancel = AddControl(fw::kIdCancel, new QPushButton(QStringLiteral("Cancel")));
  auto* retry = AddControl(kIdcRetry, new QPushButton(QStringLiteral("&Retry")));
  auto* help = AddControl(kIdcHelp, new QPushButton(QStringLiteral("&Help")));
  ok->setDefault(true);
  for (QPushButton* b : {browse, cancel, retry, help}) b->setAutoDefault(false);

  auto* messageRow = new QHBoxLayout;
  messageRow->addWidget(icon, 0, Qt::AlignTop);
  messageRow->addWidget(text, 1);
  auto* entryRow = new QHBoxLayout;
  entryRow->addWidget(edit, 1);
  entryRow->addWidget(browse);
  buttonRow_ = new QWidget;
  auto* buttons = new QHBoxLayout(buttonRow_);
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->addStretch();
  for (QPushButton* b : {ok, cancel, retry, help}) buttons->addWidget(b);
  buttons->addStretch();
  auto* top = new QVBoxLayout(this);
  top->addLayout(messageRow);
  top->addLayout(entryRow);
  top->addWidget(buttonRow_);
  // The fixed size constraint ties the dialog to its layout's size hint, so it shrinks when
  // OnInitDialog hides the entry row or buttons.
  top->setSizeConstraint(QLayout::SetFixedSize);

  connect(browse, &QPushButton::clicked, this, &CFindMultimediaDialog::OnBrowse);
  connect(ok, &QPushButton::clicked, this, &CFindMultimediaDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &CFindMultimediaDialog::reject);
  // Retry ends with its own code, which FindMultimedia tells apart from OK and Cancel.
  connect(retry, &QPushButton::clicked, this, [this] { EndDialog(kIdRetry); });
}

void CFindMultimediaDialog::OnInitDialog() {
  fw::CDialogBase::OnInitDialog();
  ShowControl(kIdcEntry, offerEntry);
  ShowControl(kIdcBrowse, offerEntry);
  // The order must match the FindButton enum, whose values index this array below.
  const int ids[] = {fw::kIdOk, fw::kIdCancel, kIdcRetry, kIdcHelp};
  for (int id : ids) ShowControl(id, false);
  for (media::FindButton b : media::FindButtonLayout(offerRetry, helpTopic != 0, offerEntry))
    ShowControl(ids[b], true);
  CenterWindow();
}

// Sorts by x position, so the answer reflects the actual layout rather than the order of creation.
// isHidden looks at the button's own state and does not require the dialog to be on screen.
std::vector<int> CFindMultimediaDialog::VisibleButtons() const {
  std::vector<std::pair<int, int>> shown;
  for (int id : {fw::kIdOk, fw::kIdCancel, kIdcRetry, kIdcHelp}) {
    QWidget* b = GetControl(id);
    if (!b->isHidden()) shown.emplace_back(b->x(), id);
  }
  std::sort(shown.begin(), shown.end());
  std::vector<int> out;
  for (const auto& s : shown) out.push_back(s.second);
  return out;
}

bool CFindMultimediaDialog::DoDataExchange(bool save) {
  ExchangeText(save, kIdcMessage, message);
  // The entry names a file: the file system's bytes.
  if (save)
    entry = GetControlPath(kIdcEntry);
  else
    SetControlPath(kIdcEntry, entry);
  return true;
}

// The help topic is switched while the file chooser is open and put back on both outcomes. An
// empty path leaves the entry as it was; a chosen one is shown relative to the family folder, the
// form ResolveEntry completes again.
void CFindMultimediaDialog::OnBrowse() {
  const int savedTopic = helpTopic;
  helpTopic = CMultimediaItemDialog::kHelpTopicFileDialog;
  const std::string path = ChoosePhotoFile(fw::FromQString(windowTitle()), this);
  if (!path.empty())
    SetControlPath(kIdcEntry, media::RelativeToFolder(path, GetOpenFamilyFileFolder()));
  helpTopic = savedTopic;
}

// The cast gives null for no window or one of another class, and then nobody is told.
void CFindMultimediaDialog::Tell(int reloadAll, const std::string& name) {
  if (auto* collection = qobject_cast<CMultimediaCollectionDialog*>(ownerWindow))
    collection->OnFileNameFound(reloadAll, name);
}

// Returns without EndDialog keep the dialog open, so the user can correct the entry. Once the
// questions are reached, the dialog ends with OK even if the answer is No.
void CFindMultimediaDialog::OnOK() {
  if (!offerEntry) {
    EndDialog(fw::kIdOk);
    return;
  }
  UpdateData(true);
  if (entry.empty()) return;
  const std::string folder = GetOpenFamilyFileFolder();
  const std::string full = media::ResolveEntry(entry, folder, oldPath);
  std::error_code error;
  if (!fs::exists(full, error)) {
    plat::MessageBox(res::LoadString(res::kIdsCannotFind) + "\n\n" + plat::PathText(full),
                     res::LoadString(res::kIdsAppName), plat::kMbOk | plat::kMbIconExclamation);
    return;
  }
  if (item_ == 0) return;
  // The old path is made full like the new one, so that the messages and the folder comparison
  // below deal with the same form.
  std::string old = oldPath.substr(0, oldPath.find('\n'));
  if (!fs::path(old).is_absolute()) old = WithSlash(folder) + old;
  // The item stores its file's name as family text.
  std::string stored;
  if (!StoreChosenFile(full, stored)) return;
  // Without a writable database the link cannot be stored, but the owner window still gets the new
  // name to use.
  if (!CurrentDatabase || CurrentDatabase->ReadOnly() == CFamilyDatabase::kReadOnly) {
    Tell(0, stored);
    EndDialog(fw::kIdOk);
    return;
  }
  // A new link is a change of the family file: the edit password first, as
  // for every command that changes records; refused, nothing changes.
  if (CKorApp* app = CKorApp::Instance(); app && !app->CheckEditPassword()) return;
  if (plat::MessageBox(
          Fill(res::LoadString(res::kIdsReplaceLink), plat::PathText(old), plat::PathText(full)),
          res::LoadString(res::kIdsAppName),
          plat::kMbYesNo | plat::kMbIconQuestion | plat::kMbDefButton2) == plat::kIdYes) {
    if (CurrentDatabase->SetMultimediaFileName(item_, stored) != 1) {
      plat::MessageBox(res::LoadString(res::kIdsCannotUpdate), res::LoadString(res::kIdsAppName),
                       plat::kMbOk | plat::kMbIconExclamation);
    } else {
      // The single item is announced before the folder question, so its new name reaches the owner
      // even if the user declines to change the others.
      Tell(0, stored);
      // Folders are compared as the file system names them: on Linux a
      // folder that differs only in case is another folder.
      const std::string oldFolder = fs::path(old).parent_path().string();
      const std::string newFolder = fs::path(full).parent_path().string();
      if (oldFolder != newFolder &&
          plat::MessageBox(Fill(res::LoadString(res::kIdsReplaceAll), plat::PathText(oldFolder),
                                plat::PathText(newFolder)),
                           res::LoadString(res::kIdsAppName),
                           plat::kMbYesNo | plat::kMbIconQuestion | plat::kMbDefButton2) ==
              plat::kIdYes) {
        // Folders go in the form items store: with family folder "/home/fam", "/home/fam/pics" is
        // passed as "pics".
        CurrentDatabase->ReplaceMultimediaFolder(
            plat::PathText(media::StripFamilyFolder(oldFolder, folder)),
            plat::PathText(media::StripFamilyFolder(newFolder, folder)));
        Tell(1, std::string());
      }
    }
  }
  EndDialog(fw::kIdOk);
}

int CFindMultimediaHost::FindMultimedia(const fw::FindMultimediaRequest& request) {
  CFindMultimediaDialog dialog(request.itemNumber, QApplication::activeWindow());
  dialog.offerRetry = request.offerRetry;
  dialog.offerEntry = request.offerEntry;
  dialog.helpTopic = request.helpTopic;
  dialog.message = request.message;
  dialog.oldPath = request.path;
  const int result = dialog.exec();
  if (result == CFindMultimediaDialog::kIdRetry) return plat::kIdRetry;
  // Any ending other than Retry or OK counts as Cancel.
  return result == fw::kIdOk ? plat::kIdOk : plat::kIdCancel;
}
