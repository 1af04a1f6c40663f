/*
 * Edits the type, file name, caption and description of one multimedia item and provides the file
 * pickers behind Browse. The texts live in the dialog's own fields and the caller copies them into
 * the item after OK, but photo edits go straight into an item. When modifying, OnInitDialog
 * therefore notes the item's edit state and OnCancel puts it back; when adding, Edit builds an
 * item that the caller can take over. A picked file reaches the file box only after
 * StoreChosenFile has accepted its name.
 */
#include "MultimediaItemDialog.h"

#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>
#include <utility>

#include "Ansel.h"
#include "FamilyDatabase.h"
#include "FileDialogRun.h"
#include "FileSystem.h"
#include "FileUtil.h"
#include "PictureFileDialog.h"
#include "Ports.h"
#include "QtPorts.h"
#include "SaveName.h"
#include "StringIds.h"
#include "StringTable.h"
#include "TemplateFileDialog.h"

namespace {

constexpr int kFileNameLimit = 260;
constexpr int kCaptionLimit = 160;
constexpr int kDescriptionLimit = 4096;
constexpr const char* kSection = "Multimedia";

bool FamilyFileReadOnly() {
  return CurrentDatabase && CurrentDatabase->ReadOnly() == CFamilyDatabase::kReadOnly;
}

std::string FolderOf(const std::string& path) {
  return std::filesystem::path(path).parent_path().string();
}

// Only the first %1 is replaced; a text without one comes back unchanged.
std::string Replace(std::string text, const std::string& with) {
  const std::size_t at = text.find("%1");
  if (at != std::string::npos) text.replace(at, 2, with);
  return text;
}

}  // namespace

// stored is written only on success, so after the refusal message the caller still has its old
// value. Without relative the name is built against an empty folder.
bool StoreChosenFile(const std::string& path, std::string& stored, bool relative) {
  // The family file keeps a name in ANSEL: a code page letter it lacks (the
  // currency sign, the fractions, the yen sign ...) would come back as '?'
  // and the link would lead nowhere, so such a name is refused as well.
  std::string name;
  if (StoreMultimediaPath(path, relative ? GetOpenFamilyFileFolder() : std::string(), name) &&
      AnselLossCount(name) == 0) {
    stored = std::move(name);
    return true;
  }
  plat::MessageBox(res::FormatString(res::kIdsNameNotStored, {plat::PathText(path)}),
                   res::LoadString(res::kIdsAppName), plat::kMbOk | plat::kMbIconExclamation);
  return false;
}

std::string MultimediaItemFolder() { return plat::Profile().GetPath(kSection, "MMItemPath", ""); }

std::string PhotoFileFilter() {
  // Label and pattern alternate between bars, and two bars end the text. ChoosePhotoFile remembers
  // an entry by its position, so inserting or reordering entries changes what a stored number
  // selects.
  return std::string("All Photo Files|*.bmp;*.cur;*.eps;") +
         "*.ico;*.jpg;*.mac;*.pcd;*.pcx;*.png;*.psd;*.tga;*.tif;*.wmf;*.wpg|BMP (*.bmp)|*.bmp|"
         "Compuserve PNG (*.png)|*.png|Encapsulated Postscript (*.eps)|*.eps|" +
         "JPEG (*.jpg)|*.jpg|Paintbrush (*.pcx)|*.pcx|Photo CD (*.pcd)|*.pcd|Photoshop "
         "(*.psd)|*.psd|Targa (*.tga)|*.tga|TIF (*.tif)|*.tif|Windows Metafile (*.wmf)|*.wmf|"
         "WordPerfect (*.wpg)|*.wpg|All Files (*.*)|*.*||";
}

std::string SoundFileFilter() {
  return "Sound Files (*.wav;*.mid;*.rmi)|*.wav;*.mid;*.rmi|All Files (*.*)|*.*||";
}

std::string VideoFileFilter() {
  return "Video Files (*.avi;*.mpg;*.mov)|*.avi;*.mpg;*.mov|All Files (*.*)|*.*||";
}

// Returns the full path as chosen, or an empty string when the user cancels. The name has not been
// checked for storing yet; OpenPhotoFileDialog does that.
std::string ChoosePhotoFile(const std::string& title, QWidget* parent) {
  CPictureFileDialog dialog("", "", kOfnHideReadOnly | kOfnFileMustExist, PhotoFileFilter(),
                            parent);
  dialog.SetTitle(title);
  dialog.SetFolder(MultimediaItemFolder());
  const QStringList filters = dialog.nameFilters();
  const int index = plat::Profile().GetInt(kSection, "MMPhFileExt", 1);
  // The stored number counts from 1, so 3 selects filters[2]. A number outside the list leaves the
  // dialog's own choice.
  if (index >= 1 && index <= filters.size()) dialog.selectNameFilter(filters[index - 1]);
  if (dialog.DoModal() != fw::kIdOk) return std::string();
  const std::string chosen = dialog.GetPathName();
  if (chosen.empty()) return chosen;
  // Filter and folder are remembered only once a file was chosen; the 1 added here matches the 1
  // taken off above.
  plat::Profile().SetInt(kSection, "MMPhFileExt", SelectedFilterEntry(dialog) + 1);
  plat::Profile().SetPath(kSection, "MMItemPath", FolderOf(chosen));
  return chosen;
}

// Gives 1 only if a file was chosen and its name can be stored; otherwise path stays as it was.
int OpenPhotoFileDialog(const std::string& title, std::string& path, QWidget* parent) {
  const std::string chosen = ChoosePhotoFile(title, parent);
  return !chosen.empty() && StoreChosenFile(chosen, path) ? 1 : 0;
}

// A null item means add mode. The dialog keeps the pointer without owning the item, so the item
// has to outlive it.
CMultimediaItemDialog::CMultimediaItemDialog(CMultimediaItem* item, QWidget* parent)
    : fw::CDialogBase(parent), modify_(item != nullptr), item_(item) {
  type_ = AddControl(kIdcType, new QComboBox);
  // The entries are the very words KindOfWord turns back into a kind, so the type travels as text
  // between the box and the item.
  for (const char* word : {media::kKindPhoto, media::kKindSound, media::kKindVideo})
    type_->addItem(QString::fromLatin1(word));
  auto* edit = AddControl(kIdcEdit, new QPushButton(QStringLiteral("&Edit")));
  file_ = AddControl(kIdcFileName, new QLineEdit);
  file_->setMaxLength(kFileNameLimit);
  file_->setMinimumWidth(DialogUnitsToPixels(180, 0).width());
  // Lets eventFilter see when the focus leaves the file box.
  file_->installEventFilter(this);
  auto* browse = AddControl(kIdcBrowse, new QPushButton(QStringLiteral("&Browse")));
  auto* captionEdit = AddControl(kIdcCaption, new QLineEdit);
  captionEdit->setMaxLength(kCaptionLimit);
  auto* descriptionEdit = AddControl(kIdcDescription, new QPlainTextEdit);
  descriptionEdit->setMinimumHeight(DialogUnitsToPixels(0, 48).height());
  auto* ok = AddControl(fw::kIdOk, new QPushButton(QStringLiteral("&OK")));
  auto* cancel = AddControl(fw::kIdCancel, new QPushButton(QStringLiteral("Cancel")));
  auto* help = AddControl(fw::kIdHelp, new QPushButton(QStringLiteral("&Help")));
  // Enter presses OK; the other buttons give up auto-default so that they cannot take its place.
  ok->setDefault(true);
  for (QPushButton* b : {edit, browse, cancel, help}) b->setAutoDefault(false);

  auto label = [](const char* text, QWidget* buddy) {
    auto* l = new QLabel(QString::fromLatin1(text));
    l->setBuddy(buddy);
    return l;
  };
  auto* grid = new QGridLayout;
  grid->addWidget(label("Item &type:", type_), 0, 0);
  auto* typeRow = new QHBoxLayout;
  typeRow->addWidget(type_);
  typeRow->addWidget(edit);
  typeRow->addStretch();
  grid->addLayout(typeRow, 0, 1);
  grid->addWidget(label("&File name:", file_), 1, 0);
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(file_, 1);
  fileRow->addWidget(browse);
  grid->addLayout(fileRow, 1, 1);
  grid->addWidget(label("&Caption:", captionEdit), 2, 0);
  grid->addWidget(captionEdit, 2, 1);
  grid->addWidget(label("&Description:", descriptionEdit), 3, 0, Qt::AlignTop);
  grid->addWidget(descriptionEdit, 3, 1);
  auto* buttons = new QVBoxLayout;
  for (QPushButton* b : {ok, cancel, help}) buttons->addWidget(b);
  buttons->addStretch();
  auto* top = new QHBoxLayout(this);
  top->addLayout(grid, 1);
  top->addLayout(buttons);

  // Whether Edit is possible depends on both the type and the file name, so a change of either
  // asks again.
  connect(type_, &QComboBox::currentIndexChanged, this, [this] { UpdateEditButton(); });
  connect(file_, &QLineEdit::textChanged, this, [this] { UpdateEditButton(); });
  connect(edit, &QPushButton::clicked, this, &CMultimediaItemDialog::OnEdit);
  connect(browse, &QPushButton::clicked, this, &CMultimediaItemDialog::OnBrowse);
  connect(ok, &QPushButton::clicked, this, &CMultimediaItemDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &CMultimediaItemDialog::reject);
}

CMultimediaItemDialog::~CMultimediaItemDialog() = default;

void CMultimediaItemDialog::OnInitDialog() {
  std::string title = "Add Multimedia Object for";
  if (modify_) {
    title = "Modify Multimedia Item for";
    typeText = media::KindWord(item_->kind);
    fileName = item_->GetFileName(false);
    caption = item_->caption;
    description = item_->description;
    // Taken before the user can press Edit, which changes the item itself; OnCancel needs this
    // state.
    saved_ = media::ItemEditState::Of(*item_);
  }
  fw::CDialogBase::OnInitDialog();
  setWindowTitle(fw::ToQString(title + " " + ownerCaption));
  // Reads the type and file boxes, so it comes after the base class has set the dialog up.
  UpdateEditButton();
  // With a read-only family file the item can be looked at but not confirmed.
  if (FamilyFileReadOnly()) EnableControl(fw::kIdOk, false);
  CenterWindow();
}

// With save true the controls are copied to the fields, otherwise the fields to the controls.
bool CMultimediaItemDialog::DoDataExchange(bool save) {
  if (save) {
    typeText = fw::FromQString(type_->currentText());
  } else {
    const int index = type_->findText(fw::ToQString(typeText));
    // An empty or unknown word, as in a new item, selects the first entry, the photo.
    type_->setCurrentIndex(index < 0 ? 0 : index);
  }
  ExchangeText(save, kIdcFileName, fileName);
  ExchangeText(save, kIdcCaption, caption);
  if (save) {
    // QPlainTextEdit has no length limit of its own, so the text is cut here: 5000 characters
    // become 4096.
    description = fw::FromQString(Control<QPlainTextEdit>(kIdcDescription)->toPlainText())
                      .substr(0, kDescriptionLimit);
  } else {
    Control<QPlainTextEdit>(kIdcDescription)->setPlainText(fw::ToQString(description));
  }
  return true;
}

void CMultimediaItemDialog::UpdateEditButton() {
  // In add mode Edit makes the item, so a typed file name is enough.
  EnableControl(kIdcEdit, editPhoto && media::CanEditPhoto(fw::FromQString(type_->currentText()),
                                                           fw::FromQString(file_->text())));
}

bool CMultimediaItemDialog::eventFilter(QObject* watched, QEvent* event) {
  // The event is passed on afterwards, since the line edit still has to handle its loss of focus.
  if (watched == file_ && event->type() == QEvent::FocusOut) FileNameLeft();
  return fw::CDialogBase::eventFilter(watched, event);
}

// Drops photo edits that belong to a file no longer named in the box. In add mode there is no item
// until Edit has made one, and so nothing to drop. Setting the box from code moves no focus, which
// is why the pickers call this themselves.
void CMultimediaItemDialog::FileNameLeft() {
  CMultimediaItem* item = item_ ? item_ : built_.get();
  if (item) media::ForgetEditsOfOldFile(*item, fw::FromQString(file_->text()));
}

void CMultimediaItemDialog::UseChosenFile(const std::string& path) {
  // The folder is remembered even if the name is then refused, so the next Browse opens in the
  // same place.
  plat::Profile().SetPath(kSection, "MMItemPath", FolderOf(path));
  std::string stored;
  if (!StoreChosenFile(path, stored)) return;
  file_->setText(fw::ToQString(stored));
  FileNameLeft();
}

void CMultimediaItemDialog::OnEdit() {
  if (!editPhoto) return;
  if (!item_) {
    // Built once and kept, so a second press of Edit goes on from the edits of the first.
    if (!built_) {
      built_ = std::make_unique<CMultimediaItem>();
      built_->kind = CMultimediaItem::kPhoto;
    }
  }
  CMultimediaItem& item = item_ ? *item_ : *built_;
  // Has to run before the next line: it compares the item's old file name with the box, and
  // afterwards the two would be equal.
  FileNameLeft();
  item.fileName = fw::FromQString(file_->text());
  editPhoto(item);
}

void CMultimediaItemDialog::OnBrowse() {
  // The two hooks belong together: the caller stops its preview here and resumes it at the end, so
  // there must be no return in between.
  if (beforeFileDialog) beforeFileDialog();
  helpTopic_ = kHelpTopicFileDialog;
  const char kind = media::KindOfWord(fw::FromQString(type_->currentText()));
  if (kind == CMultimediaItem::kPhoto) {
    std::string path;
    // The path is already in its storable form here; the other branch gets a raw path and leaves
    // the check to UseChosenFile.
    if (OpenPhotoFileDialog(Replace("Open Photo File for %1", ownerCaption), path, this)) {
      file_->setText(fw::ToQString(path));
      FileNameLeft();
    }
  } else {
    // Whatever is neither photo nor sound is offered the video files.
    const bool sound = kind == CMultimediaItem::kSound;
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    SetUpFileDialog(dialog, ParseFileFilter(sound ? SoundFileFilter() : VideoFileFilter()),
                    MultimediaItemFolder(), "");
    dialog.setWindowTitle(fw::ToQString(
        Replace(sound ? "Open Sound File for %1" : "Open Video File for %1", ownerCaption)));
    if (fw::RunFileDialog(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
      UseChosenFile(fw::FromQString(dialog.selectedFiles().first()));
  }
  helpTopic_ = kHelpTopic;
  if (afterFileDialog) afterFileDialog();
}

void CMultimediaItemDialog::OnOK() {
  // A file name is required; the focus goes back to the box and the dialog stays open.
  if (file_->text().isEmpty()) {
    plat::MessageBox(res::LoadString(res::kIdsNoFileName), res::LoadString(res::kIdsAppName),
                     plat::kMbOk | plat::kMbIconExclamation);
    file_->setFocus();
    return;
  }
  // Enter presses OK without moving the focus out of the file box, so the check made on leaving it
  // is repeated here.
  FileNameLeft();
  fw::CDialogBase::OnOK();
}

void CMultimediaItemDialog::OnCancel() {
  // Undoes photo edits already written into the caller's item. In add mode there is nothing to put
  // back, as the built item goes with the dialog.
  if (modify_ && item_) saved_.RestoreInto(*item_);
  fw::CDialogBase::OnCancel();
}
