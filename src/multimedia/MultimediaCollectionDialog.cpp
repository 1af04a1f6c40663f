/*
 * Runs the dialog in which one owner's photos, sounds and videos are edited in memory. The button
 * handlers change collection_, rewrite the list rows concerned and then refresh the texts, buttons
 * and preview for the selected row. previewIndex_ is the row whose picture sits in picture_, or -1
 * for none; handlers that change what a row holds set it to -1, because OnSelectionChanged reloads
 * only when the row differs from it. OnOK writes the list through the collection's Save, and
 * OnCancel asks first when there are changes. Pending items must be handed in before OnInitDialog,
 * which loads the collection and fills the list.
 */
#include "MultimediaCollectionDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <filesystem>

#include "AccentRoom.h"
#include "CompactPath.h"
#include "EditPhotoDialog.h"
#include "FamilyDatabase.h"
#include "KorApp.h"
#include "MediaPlayer.h"
#include "MultimediaItemDialog.h"
#include "PhotoWindow.h"
#include "Ports.h"
#include "QtPorts.h"
#include "QtTextMeasure.h"
#include "ScrapbookDialog.h"
#include "SlideShowWindow.h"
#include "StringIds.h"
#include "StringTable.h"

namespace {

constexpr const char* kSection = "Multimedia";
// The list's tab stops in dialog units.
constexpr int kTabStop1 = 6;
constexpr int kTabStop2 = 50;

// With no database open the answer is false, so the collection is then opened as writable.
bool FamilyFileReadOnly() {
  return CurrentDatabase && CurrentDatabase->ReadOnly() == CFamilyDatabase::kReadOnly;
}

// Draws an entry's tab-separated pieces at the list's tab stops.
class TabStopDelegate : public fw::CAccentRowDelegate {
 public:
  // The first stop is fixed at 0; the other two arrive in pixels, already converted from dialog
  // units by the caller.
  TabStopDelegate(int stop1, int stop2, QObject* parent)
      : fw::CAccentRowDelegate(parent), stops_{0, stop1, stop2} {}

  // Draws in two passes: the style paints the row without text, which keeps its background and
  // selection look, and the pieces go on top.
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QStringList pieces = opt.text.split(QLatin1Char('\t'));
    // The text is emptied after it is split, or the style would draw the whole entry underneath
    // the pieces.
    opt.text.clear();
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    // The pen set below belongs to this row alone; save and restore keep it from reaching the rows
    // painted next.
    painter->save();
    painter->setPen(opt.palette.color(
        (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
    const int margin = 2;
    for (int i = 0; i < pieces.size(); ++i) {
      // A piece ends where the next one starts, and the last piece gets the rest of the row. With
      // stops 0, 12 and 100, three pieces run 0 to 12, 12 to 100 and 100 to the row width; with
      // two pieces the second runs from 12 to the row width. A fourth piece would start at the
      // third stop too.
      const int x = i < 3 ? stops_[i] : stops_[2];
      const int right = i + 1 < 3 && i + 1 < pieces.size() ? stops_[i + 1] : opt.rect.width();
      const QRect r = fw::AccentLineRect(
          QRect(opt.rect.left() + margin + x, opt.rect.top(), right - x, opt.rect.height()),
          opt.fontMetrics);
      painter->drawText(r, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, pieces[i]);
    }
    painter->restore();
  }

 private:
  int stops_[3];
};

}  // namespace

// --- CMediaPreviewFrame ---

CMediaPreviewFrame::CMediaPreviewFrame(const fw::CImageObject& picture, QWidget* parent)
    : QFrame(parent), picture_(picture) {
  setFrameShape(QFrame::Box);
  setFrameShadow(QFrame::Sunken);
}

// The border is always drawn. The picture follows at the corner LoadPreview worked out, unless
// painting is switched off or no picture is loaded.
void CMediaPreviewFrame::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  if (!paintAllowed || !picture_.IsLoaded()) return;
  QPainter painter(this);
  picture_.Draw(painter, pictureRect.left(), pictureRect.top());
}

// --- CMultimediaCollectionDialog ---

CMultimediaCollectionDialog::CMultimediaCollectionDialog(std::int32_t owner,
                                                         const std::string& caption,
                                                         QWidget* parent)
    : fw::CDialogBase(parent),
      collection_(owner, FamilyFileReadOnly()),
      caption_(caption.empty() && owner <= 0 ? res::LoadString(res::kIdsNewIndividual) : caption) {
  // Qt makes push buttons in a dialog auto-default, so Enter in the list could press one of them;
  // this is switched off for each button.
  auto button = [this](int id, const char* text) {
    auto* b = AddControl(id, new QPushButton(QString::fromLatin1(text)));
    b->setAutoDefault(false);
    return b;
  };
  auto* add = button(kIdcAdd, "&Add...");
  auto* modify = button(kIdcModify, "&Modify");
  auto* remove = button(kIdcRemove, "&Remove...");
  auto* editPhoto = button(kIdcEditPhoto, "&Edit Photo");
  auto* show = button(kIdcShow, "S&how");
  auto* makeDefault = button(kIdcDefault, "Make &Default");
  auto* save = button(fw::kIdOk, "&Save");
  auto* close = button(fw::kIdCancel, "&Close");
  auto* slideShow = button(kIdcSlideShow, "Slide Sho&w");
  auto* scrapbook = button(kIdcScrapbook, "Scrap&book");
  auto* help = button(fw::kIdHelp, "Help");

  list_ = AddControl(kIdcList, new QListWidget);
  // The list does not take ownership of its delegate, so the delegate gets the list as parent to
  // be deleted with it.
  list_->setItemDelegate(new TabStopDelegate(DialogUnitsToPixels(kTabStop1, 0).width(),
                                             DialogUnitsToPixels(kTabStop2, 0).width(), list_));
  list_->setMinimumSize(DialogUnitsToPixels(150, 70));
  auto* order = AddControl(kIdcOrder, new QWidget);
  auto* up = new QToolButton(order);
  up->setObjectName(QStringLiteral("up"));
  up->setArrowType(Qt::UpArrow);
  auto* down = new QToolButton(order);
  down->setObjectName(QStringLiteral("down"));
  down->setArrowType(Qt::DownArrow);
  auto* orderLayout = new QVBoxLayout(order);
  orderLayout->setContentsMargins(0, 0, 0, 0);
  orderLayout->addWidget(up);
  orderLayout->addWidget(down);
  orderLayout->addStretch();
  auto* fileName = AddControl(kIdcFileName, new QLabel);
  // Plain text keeps a file name with angle brackets or ampersands from being read as markup.
  fileName->setTextFormat(Qt::PlainText);
  fileName->setFrameShape(QFrame::StyledPanel);
  fileName->setFrameShadow(QFrame::Sunken);
  // ShowSelectionTexts also uses this minimum as the least width to shorten a path to.
  fileName->setMinimumWidth(DialogUnitsToPixels(150, 0).width());
  auto* description = AddControl(kIdcDescription, new QPlainTextEdit);
  description->setReadOnly(true);
  description->setMinimumHeight(DialogUnitsToPixels(0, 40).height());
  preview_ = AddControl(kIdcPreview, new QCheckBox(QStringLiteral("Pre&view")));
  // The frame holds a reference to picture_, not a copy, so refilling picture_ and calling
  // update() is enough to change what is shown.
  frame_ = AddControl(kIdcPreviewFrame, new CMediaPreviewFrame(picture_));
  frame_->setMinimumSize(DialogUnitsToPixels(120, 110));

  auto* listLabel = new QLabel(QStringLiteral("Media &Item:"));
  listLabel->setBuddy(list_);
  auto* left = new QGridLayout;
  left->addWidget(listLabel, 0, 0);
  left->addWidget(new QLabel(QStringLiteral("Order")), 0, 1);
  left->addWidget(list_, 1, 0);
  left->addWidget(order, 1, 1);
  left->addWidget(new QLabel(QStringLiteral("Location")), 2, 0, 1, 2);
  left->addWidget(fileName, 3, 0, 1, 2);
  left->addWidget(new QLabel(QStringLiteral("Description")), 4, 0, 1, 2);
  left->addWidget(description, 5, 0, 1, 2);
  auto* middle = new QVBoxLayout;
  middle->addWidget(preview_);
  middle->addWidget(frame_, 1);
  auto* buttons = new QVBoxLayout;
  for (QPushButton* b : {add, modify, remove, editPhoto, show, makeDefault}) buttons->addWidget(b);
  buttons->addSpacing(8);
  for (QPushButton* b : {save, close, slideShow, scrapbook, help}) buttons->addWidget(b);
  buttons->addStretch();
  auto* columns = new QHBoxLayout;
  columns->addLayout(left, 3);
  columns->addLayout(middle, 2);
  columns->addLayout(buttons);
  auto* note = new QLabel(
      QStringLiteral("* Default photo used with reports or default sound used in slide show."));
  auto* top = new QVBoxLayout(this);
  top->addLayout(columns, 1);
  top->addWidget(note);

  connect(add, &QPushButton::clicked, this, &CMultimediaCollectionDialog::OnAdd);
  connect(modify, &QPushButton::clicked, this, &CMultimediaCollectionDialog::OnModify);
  connect(remove, &QPushButton::clicked, this, &CMultimediaCollectionDialog::OnRemove);
  connect(editPhoto, &QPushButton::clicked, this, &CMultimediaCollectionDialog::OnEditPhoto);
  connect(show, &QPushButton::clicked, this, &CMultimediaCollectionDialog::OnShow);
  connect(makeDefault, &QPushButton::clicked, this, &CMultimediaCollectionDialog::OnDefault);
  connect(save, &QPushButton::clicked, this, &CMultimediaCollectionDialog::accept);
  connect(close, &QPushButton::clicked, this, &CMultimediaCollectionDialog::reject);
  connect(slideShow, &QPushButton::clicked, this, &CMultimediaCollectionDialog::OnSlideShow);
  connect(scrapbook, &QPushButton::clicked, this, &CMultimediaCollectionDialog::OnScrapbook);
  // The arrow buttons pass a step in list rows: -1 moves the item towards the top, 1 towards the
  // bottom.
  connect(up, &QToolButton::clicked, this, [this] { OnOrder(-1); });
  connect(down, &QToolButton::clicked, this, [this] { OnOrder(1); });
  connect(preview_, &QCheckBox::toggled, this, &CMultimediaCollectionDialog::OnPreviewToggled);
  // Runs on every change of the current row, also those made by code. Handlers that rebuild the
  // rows block the list's signals so that this does not run halfway through.
  connect(list_, &QListWidget::currentRowChanged, this,
          &CMultimediaCollectionDialog::OnSelectionChanged);
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] { OnShow(); });

  // These callbacks open the real dialogs and may be replaced after construction. An empty
  // runEditPhoto or runScrapbook disables its button, but runItemDialog is called without a test
  // and must stay set.
  runItemDialog = [](CMultimediaItemDialog& dialog) { return dialog.exec(); };
  runEditPhoto = [this](CMultimediaItem& item) {
    CEditPhotoDialog dialog(item, this);
    dialog.ownerCaption = caption_;
    dialog.ownerRin = collection_.Owner();
    return dialog.exec();
  };
  runScrapbook = [this](const std::vector<const CMultimediaItem*>& items) {
    CScrapbookDialog dialog(items, this);
    dialog.ownerCaption = caption_;
    dialog.exec();
  };
}

CMultimediaCollectionDialog::~CMultimediaCollectionDialog() {
  plat::StopMediaPlayback();
  // photoWindow_ is a QPointer and turns null when the window is deleted elsewhere, so the window
  // cannot be deleted twice here.
  if (photoWindow_ && photoWindow_->isVisible()) delete photoWindow_.data();
  // previewState_ stays -1 until the check box is toggled, so a dialog in which it was not touched
  // leaves the stored setting alone.
  if (previewState_ >= 0) plat::Profile().SetInt(kSection, "MMPrevState1", previewState_);
}

void CMultimediaCollectionDialog::SetPendingItems(CMultimediaList items) {
  collection_.Adopt(std::move(items));
}

CMultimediaList CMultimediaCollectionDialog::TakePendingItems(CMultimediaItem** defaultItem) {
  return collection_.TakeItems(defaultItem);
}

// An empty list has no current row and gives -1. The handlers rely on that: they stop on a
// negative row or on the null item that goes with it.
int CMultimediaCollectionDialog::Selection() const { return list_->currentRow(); }

void CMultimediaCollectionDialog::OnInitDialog() {
  fw::CDialogBase::OnInitDialog();
  setWindowTitle(QStringLiteral("Multimedia Collection") +
                 (caption_.empty() ? QString() : QStringLiteral(" - ") + fw::ToQString(caption_)));
  {
    // Restoring the setting must not count as a toggle: OnPreviewToggled would mark it for writing
    // and ask for a preview before the list is filled.
    const QSignalBlocker block(preview_);
    preview_->setChecked(plat::Profile().GetInt(kSection, "MMPrevState1", 1) != 0);
  }
  collection_.Load();
  SetEntries();
  // Choosing row 0 fires OnSelectionChanged, which fills the texts and sets the buttons. An empty
  // list fires nothing, so the other branch does both itself.
  if (collection_.Count() > 0) {
    list_->setCurrentRow(0);
    LoadPreview();
  } else {
    ShowSelectionTexts();
    UpdateButtons();
  }
  CenterWindow();
}

void CMultimediaCollectionDialog::SetEntries() {
  // Clearing and refilling can move the current row, and OnSelectionChanged would then run on a
  // half-built list. The caller picks the row afterwards.
  const QSignalBlocker block(list_);
  list_->clear();
  for (int i = 0; i < collection_.Count(); ++i)
    list_->addItem(fw::ToQString(collection_.EntryText(i)));
}

// Rewrites one row from the collection; an index with no row is ignored.
void CMultimediaCollectionDialog::RefreshEntry(int index) {
  if (QListWidgetItem* entry = list_->item(index))
    entry->setText(fw::ToQString(collection_.EntryText(index)));
}

// Carries the collection's answer for the selected row over to the controls, captions included. It
// has to run after each change of the selection or of the items, since nothing else keeps the
// buttons in step.
void CMultimediaCollectionDialog::UpdateButtons() {
  const media::CollectionButtons b = collection_.Buttons(Selection());
  EnableControl(kIdcAdd, b.add);
  EnableControl(kIdcModify, b.modify);
  EnableControl(kIdcRemove, b.remove);
  // Two conditions must hold: the collection allows the action and there is a callback to carry it
  // out. The scrapbook button works the same way.
  EnableControl(kIdcEditPhoto, b.editPhoto && runEditPhoto != nullptr);
  EnableControl(kIdcShow, b.show);
  SetControlText(kIdcShow, b.showText);
  EnableControl(kIdcDefault, b.makeDefault);
  SetControlText(kIdcDefault, b.defaultText);
  EnableControl(fw::kIdOk, b.save);
  SetControlText(fw::kIdCancel, b.closeText);
  EnableControl(kIdcSlideShow, b.slideShow);
  EnableControl(kIdcScrapbook, b.scrapbook && runScrapbook != nullptr);
  EnableControl(kIdcPreview, b.preview);
  EnableControl(kIdcPreviewFrame, b.preview);
}

void CMultimediaCollectionDialog::ShowSelectionTexts() {
  const CMultimediaItem* item = collection_.Item(Selection());
  QLabel* label = Control<QLabel>(kIdcFileName);
  const fw::QtTextMeasure measure(label->font());
  // Before the layout has run the label can be narrower than it will be, so its minimum width is
  // the floor. A content width of 90 with a minimum of 225 gives 221 pixels for the path.
  const int width = std::max(label->contentsRect().width(), label->minimumWidth()) - 4;
  SetControlText(kIdcFileName,
                 item ? CompactPathToWidth(item->GetFileName(false), measure, width) : "");
  Control<QPlainTextEdit>(kIdcDescription)
      ->setPlainText(item ? fw::ToQString(item->description) : QString());
}

// The old picture is dropped first, so an unchecked box, a sound or video, or a failed load leaves
// an empty frame and previewIndex_ at -1. The index is set only after a photo has loaded.
void CMultimediaCollectionDialog::LoadPreview() {
  picture_.Free();
  previewIndex_ = -1;
  const int selection = Selection();
  CMultimediaItem* item = collection_.Item(selection);
  if (preview_->isChecked() && item && item->kind == CMultimediaItem::kPhoto) {
    if (picture_.LoadFile(item->GetFullPath(), item->GetSubName(), item->recordNumber, nullptr,
                          true) == fw::kImageOk) {
      // The edits are applied before the fit, so that the rectangle is worked out from the edited
      // picture and not from the file's.
      picture_.SetEdits(*item);
      picture_.ApplyEdits();
      // Two pixels on each side keep the picture off the border: a frame of 200 by 150 leaves 196
      // by 146. After the fit the same rectangle gives both the picture's size and its place.
      QRect r = frame_->rect().adjusted(2, 2, -2, -2);
      picture_.FitToRect(r, 0);
      picture_.Resize(r.width(), r.height());
      frame_->pictureRect = r;
      previewIndex_ = selection;
    }
  }
  // Needed on the empty paths too, or the previous picture would stay on screen.
  frame_->update();
}

// Resize events that come before the list is loaded find previewIndex_ at -1 and load nothing.
void CMultimediaCollectionDialog::resizeEvent(QResizeEvent* event) {
  fw::CDialogBase::resizeEvent(event);
  // The preview is fitted to its frame: a new frame size needs a new fit.
  if (previewIndex_ >= 0) LoadPreview();
}

// Only painting stops; the picture stays loaded, so ResumePreview just has to repaint. OnAdd and
// OnModify hang the pair around the file dialog.
void CMultimediaCollectionDialog::StopPreview() {
  frame_->paintAllowed = false;
  frame_->update();
}

void CMultimediaCollectionDialog::ResumePreview() {
  frame_->paintAllowed = true;
  frame_->update();
}

void CMultimediaCollectionDialog::OnSelectionChanged() {
  ShowSelectionTexts();
  UpdateButtons();
  // Spares reading the same photo again when its row is already shown. The test sees row numbers
  // only, so whoever puts another item or file under the same row must set previewIndex_ to -1
  // first.
  if (Selection() != previewIndex_) LoadPreview();
}

void CMultimediaCollectionDialog::OnPreviewToggled(bool checked) {
  // Noted here and written to the profile by the destructor.
  previewState_ = checked ? 1 : 0;
  if (checked) {
    LoadPreview();
  } else {
    // Unchecking frees the picture instead of hiding it; checking again reads it from the file.
    picture_.Free();
    previewIndex_ = -1;
    frame_->update();
  }
}

void CMultimediaCollectionDialog::OnFileNameFound(int reloadAll, const std::string& name) {
  // In this mode the name argument is ignored. Items without a record number, and those whose name
  // cannot be read, keep the name they have.
  if (reloadAll) {
    for (int i = 0; i < collection_.Count(); ++i) {
      CMultimediaItem* item = collection_.Item(i);
      std::string stored;
      if (CurrentDatabase && item->recordNumber > 0 &&
          CurrentDatabase->GetMultimediaFileName(item->recordNumber, stored) == 1)
        item->fileName = stored;
    }
  } else if (CMultimediaItem* item = collection_.Item(Selection())) {
    item->fileName = name;
  }
  // The row is the same but its file may not be, so the index is reset to make OnSelectionChanged
  // load it.
  previewIndex_ = -1;
  OnSelectionChanged();
}

void CMultimediaCollectionDialog::OnOrder(int delta) {
  const int selection = Selection();
  const int moved = collection_.Move(selection, delta);
  // An unchanged position means that nothing moved, so the rows and the preview can stay as they
  // are.
  if (moved == selection) return;
  // The two items have traded places, so only their rows need new text: moving row 2 up rewrites
  // rows 2 and 1.
  RefreshEntry(selection);
  RefreshEntry(moved);
  previewIndex_ = -1;
  // Keeps the moved item selected; the signal this sends refreshes the texts, buttons and preview.
  list_->setCurrentRow(moved);
}

void CMultimediaCollectionDialog::OnDefault() {
  const int selection = Selection();
  if (selection < 0) return;
  collection_.ToggleDefault(selection);
  // All rows are rewritten, because marking one item as default can take the mark from another.
  for (int i = 0; i < collection_.Count(); ++i) RefreshEntry(i);
  UpdateButtons();
}

void CMultimediaCollectionDialog::TakeSizeFromFile(CMultimediaItem& item) {
  // Cleared first, so a sound, a video or a photo whose file cannot be read ends up as 0 by 0 and
  // not with the size of an earlier file.
  item.width = item.height = 0;
  if (item.kind != CMultimediaItem::kPhoto) return;
  fw::ImageFileInfo info;
  if (fw::CImageObject::GetFileInfo(item.GetFullPath(), info)) {
    item.width = static_cast<std::uint16_t>(info.width);
    item.height = static_cast<std::uint16_t>(info.height);
  }
}

// Adds the disc's identifier to a name ending in lower-case .pcd, on a second line and cut to 12
// characters. With the identifier ABCDEFGHIJKLMNO, p1.pcd becomes p1.pcd, a line break and
// ABCDEFGHIJKL. Without an identifier the name stays as it is.
void CMultimediaCollectionDialog::AddPhotoCdLabel(CMultimediaItem& item) {
  const std::string& name = item.fileName;
  // The length is tested first because size() - 4 is unsigned and would wrap around for a shorter
  // name.
  if (name.size() < 4 || name.compare(name.size() - 4, 4, ".pcd") != 0) return;
  const std::string disc = fw::PictureHost().DiscIdentifier(item.GetFullPath());
  if (!disc.empty()) item.fileName = name + "\n" + disc.substr(0, 12);
}

void CMultimediaCollectionDialog::OnAdd() {
  CMultimediaItemDialog dialog(nullptr, this);
  dialog.ownerCaption = caption_;
  dialog.ownerRin = collection_.Owner();
  dialog.beforeFileDialog = [this] { StopPreview(); };
  dialog.afterFileDialog = [this] { ResumePreview(); };
  // Goes through runEditPhoto at the time of the call, so a replaced callback serves the item
  // dialog's Edit as well.
  if (runEditPhoto) dialog.editPhoto = [this](CMultimediaItem& item) { runEditPhoto(item); };
  if (runItemDialog(dialog) != fw::kIdOk) return;  // an item Edit made dies with the dialog
  // If Edit was used, its item already carries the photo edits and is taken over; otherwise a
  // blank item is made. The texts are copied from the dialog in both cases.
  std::unique_ptr<CMultimediaItem> item = dialog.TakeBuiltItem();
  if (!item) item = std::make_unique<CMultimediaItem>();
  item->caption = dialog.caption;
  item->description = dialog.description;
  item->kind = media::KindOfWord(dialog.typeText);
  // KindOfWord gives 0 for a word it does not know; a new item then counts as a photo.
  if (item->kind == 0) item->kind = CMultimediaItem::kPhoto;
  item->fileName = dialog.fileName;
  // Both helpers work from the item's file name, and the second from its kind too, so they come
  // after those are set.
  AddPhotoCdLabel(*item);
  TakeSizeFromFile(*item);
  const int index = collection_.Add(std::move(item));
  {
    // One blank row brings the list up to the collection's count, then all rows are rewritten, so
    // the texts are right wherever Add put the item. Signals wait until that is done.
    const QSignalBlocker block(list_);
    list_->addItem(QString());
    for (int i = 0; i < collection_.Count(); ++i) RefreshEntry(i);
  }
  previewIndex_ = -1;
  list_->setCurrentRow(index);
  // setCurrentRow sends no signal if that row is already current, so the refresh is also called
  // directly. A photo loaded by the signal is not read a second time.
  OnSelectionChanged();
}

// Changes the item in place. The texts are copied only after OK; photo edits made meanwhile are
// undone by the item dialog itself on Cancel.
void CMultimediaCollectionDialog::OnModify() {
  const int selection = Selection();
  CMultimediaItem* item = collection_.Item(selection);
  if (!item) return;
  CMultimediaItemDialog dialog(item, this);
  dialog.ownerCaption = caption_;
  dialog.ownerRin = collection_.Owner();
  dialog.beforeFileDialog = [this] { StopPreview(); };
  dialog.afterFileDialog = [this] { ResumePreview(); };
  if (runEditPhoto) dialog.editPhoto = [this](CMultimediaItem& i) { runEditPhoto(i); };
  if (runItemDialog(dialog) != fw::kIdOk) return;
  item->caption = dialog.caption;
  item->description = dialog.description;
  const char kind = media::KindOfWord(dialog.typeText);
  // Unlike in OnAdd, an unknown word leaves the item's present kind alone.
  if (kind) item->kind = kind;
  item->fileName = dialog.fileName;
  AddPhotoCdLabel(*item);
  TakeSizeFromFile(*item);
  collection_.Modified(selection);
  for (int i = 0; i < collection_.Count(); ++i) RefreshEntry(i);
  // The current row has not changed, so the list sends no signal; the index is reset and the
  // refresh called by hand.
  previewIndex_ = -1;
  OnSelectionChanged();
}

void CMultimediaCollectionDialog::OnEditPhoto() {
  CMultimediaItem* item = collection_.Item(Selection());
  if (!item || !runEditPhoto) return;
  if (runEditPhoto(*item) != fw::kIdOk) return;
  // The edits went straight into the item, so the collection has to be told before UpdateButtons
  // asks it for the button states.
  collection_.Touch();
  LoadPreview();
  UpdateButtons();
}

void CMultimediaCollectionDialog::OnRemove() {
  const int selection = Selection();
  if (selection < 0) return;
  // The second button, No, is the default, so a stray Enter does not remove the item.
  if (plat::MessageBox(res::LoadString(res::kIdsRemoveLink), res::LoadString(res::kIdsAppName),
                       plat::kMbYesNo | plat::kMbIconQuestion | plat::kMbDefButton2) != plat::kIdYes)
    return;
  // Remove returns the row to select next, numbered for the shortened list; SetEntries must
  // rebuild the rows before it is used.
  const int next = collection_.Remove(selection);
  SetEntries();
  previewIndex_ = -1;
  {
    // The refresh is done once below, so the signal is held back. The direct calls also serve a
    // list that has just become empty.
    const QSignalBlocker block(list_);
    list_->setCurrentRow(next);
  }
  ShowSelectionTexts();
  LoadPreview();
  UpdateButtons();
}

void CMultimediaCollectionDialog::OnShow() {
  CMultimediaItem* item = collection_.Item(Selection());
  if (!item) return;
  // There must be no return between here and the restore at the end, or the wait cursor would stay
  // on.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const std::string path = item->GetFullPath();
  if (item->kind == CMultimediaItem::kPhoto) {
    // An item without a caption is titled by its bare file name: pics/anna.jpg gives anna.jpg.
    const std::string title =
        item->caption.empty() ? std::filesystem::path(item->GetFileName(false)).filename().string()
                              : item->caption;
    // A new window takes the caption (Create names an untitled one after
    // its file); one shown already is retitled.
    const bool reuse = photoWindow_ && photoWindow_->isVisible();
    // A null result leaves photoWindow_ pointing at the window it had before.
    if (CPhotoWindow* shown =
            ShowItemPhoto(photoWindow_, *item, reuse ? title : item->caption, this))
      photoWindow_ = shown;
  } else {
    // Our own playback ends the clip before; the desktop's programs run on.
    plat::PlayMediaFile(path, false);
  }
  QApplication::restoreOverrideCursor();
}

// Passes copies of the items in list order, not pointers into the collection. The window is not
// remembered here; it is given this dialog as its parent.
void CMultimediaCollectionDialog::OnSlideShow() {
  std::vector<CMultimediaItem> items;
  for (int i = 0; i < collection_.Count(); ++i) items.push_back(*collection_.Item(i));
  new CSlideShowWindow(items, collection_.DefaultSound(), this);
}

void CMultimediaCollectionDialog::OnScrapbook() {
  if (!runScrapbook) return;
  std::vector<const CMultimediaItem*> items;
  // These point into the collection and are good only while its items stay. The default callback
  // is modal, so the user cannot remove one before it returns.
  for (int i = 0; i < collection_.Count(); ++i) items.push_back(collection_.Item(i));
  runScrapbook(items);
}

// Each refusal returns without EndDialog, so the dialog stays open with its changes: a failed
// password check, a read-only collection or a failed save.
void CMultimediaCollectionDialog::OnOK() {
  if (CKorApp* app = CKorApp::Instance(); app && !app->CheckEditPassword()) return;
  if (collection_.ReadOnly()) {
    plat::MessageBox(res::LoadString(res::kIdsReadOnlyDeviceMedia),
                     res::LoadString(res::kIdsAppName), plat::kMbOk | plat::kMbIconExclamation);
    return;
  }
  // Read before Save, since saving may reset it and onSaved depends on the earlier state.
  const bool changed = collection_.Changed();
  const media::CMultimediaCollection::SaveResult result = collection_.Save();
  if (result == media::CMultimediaCollection::kFailed) return;
  // Any other result short of a failure still closes the dialog with OK, but without the callback.
  if (changed && result == media::CMultimediaCollection::kSaved && onSaved)
    onSaved(collection_.Owner(), collection_.Count() > 0);
  EndDialog(fw::kIdOk);
}

void CMultimediaCollectionDialog::OnCancel() {
  if (collection_.Changed()) {
    const int answer =
        plat::MessageBox(res::LoadString(res::kIdsSaveChanges), res::LoadString(res::kIdsAppName),
                         plat::kMbYesNoCancel | plat::kMbIconQuestion);
    if (answer == plat::kIdCancel) return;
    if (answer == plat::kIdYes) {
      // OnOK decides from here: if it refuses or the save fails, the dialog stays open. Answering
      // No falls through and drops the changes.
      OnOK();
      return;
    }
  }
  EndDialog(fw::kIdCancel);
}
