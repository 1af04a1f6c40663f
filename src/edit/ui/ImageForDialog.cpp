/*
 * Lets the user view, attach, change or remove the one multimedia item of a source or citation.
 * The dialog works on its own copy of the item, and RunImageFor moves that copy, or null after a
 * removal, back to the caller once exec answers kIdOk. Attaching fills a second copy and writes it
 * over the item only after the choice has succeeded. Whether an item exists decides the preview,
 * the View and Remove buttons and Attach's caption, so code that sets or clears the item has to
 * bring these up to date as well.
 */
#include "ImageForDialog.h"

#include <QApplication>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "AppScreens.h"
#include "NotesDialogs.h"
#include "Ports.h"
#include "QtPorts.h"
#include "StringIds.h"
#include "StringTable.h"

namespace notesui {

namespace {

QPushButton* Button(const char* text) {
  auto* b = new QPushButton(QString::fromUtf8(text));
  // Push buttons in a Qt dialog are auto-default and take Enter when focused; with that off, Enter
  // stays with Close, the default button.
  b->setAutoDefault(false);
  return b;
}

}  // namespace

std::string StoredMultimediaName(const std::string& path, const std::string& discId) {
  constexpr std::string_view kPcd = ".pcd";
  const bool pcd =
      path.size() >= kPcd.size() && path.compare(path.size() - kPcd.size(), kPcd.size(), kPcd) == 0;
  // "a.pcd" has 5 characters, so the last 4 are compared from position 1 and match; "a.PCD" does
  // not match and comes back unchanged.
  if (!pcd || discId.empty()) return path;
  // A 16-character identifier is cut from position 4, which leaves its last 12; one of 12 or fewer
  // goes in whole.
  return path + "\n" + (discId.size() > 12 ? discId.substr(discId.size() - 12) : discId);
}

CImageForDialog::CImageForDialog(const std::string& suffix, const CMultimediaItem* current,
                                 QWidget* parent)
    : fw::CDialogBase(parent), gate(AppGate()), suffix_(suffix) {
  if (current) item = std::make_unique<CMultimediaItem>(*current);
  setWindowTitle(QStringLiteral("Image for ") + fw::ToQString(suffix));
  frame_ = AddControl(kIdcFrame, new QLabel);
  frame_->setFrameShape(QFrame::Box);
  frame_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  frame_->setFixedSize(DialogUnitsToPixels(160, 120));
  auto* close = AddControl(fw::kIdOk, new QPushButton(QStringLiteral("&Close")));
  close->setDefault(true);
  auto* view = AddControl(kIdcView, Button("&View"));
  auto* attach = AddControl(kIdcAttach, Button("&Attach..."));
  auto* remove = AddControl(kIdcRemove, Button("&Remove"));
  auto* help = AddControl(fw::kIdHelp, Button("&Help"));
  auto* buttons = new QVBoxLayout;
  for (QPushButton* b : {close, view, attach, remove, help}) buttons->addWidget(b);
  buttons->addStretch();
  auto* top = new QHBoxLayout(this);
  top->addWidget(frame_);
  top->addLayout(buttons);
  top->setSizeConstraint(QLayout::SetFixedSize);
  connect(close, &QPushButton::clicked, this, &CImageForDialog::accept);
  connect(view, &QPushButton::clicked, this, &CImageForDialog::View);
  connect(attach, &QPushButton::clicked, this, &CImageForDialog::Attach);
  connect(remove, &QPushButton::clicked, this, &CImageForDialog::Remove);
  if (item) SetControlText(kIdcAttach, res::LoadString(res::kIdsEditCaption));
  LoadPreview();
  UpdateButtons();
}

// A photo window still shown goes with the dialog.
CImageForDialog::~CImageForDialog() {
  // The QPointer turns null when the window is destroyed elsewhere, so a window already gone is
  // not deleted again.
  if (photoWindow_ && photoWindow_->isVisible()) delete photoWindow_.data();
}

void CImageForDialog::OnInitDialog() {
  fw::CDialogBase::OnInitDialog();
  // The gate and chooseItem are public and may be set after construction, so the button states are
  // worked out again as the dialog opens.
  UpdateButtons();
}

void CImageForDialog::UpdateButtons() {
  const bool has = item != nullptr && !gate.IsReadOnly();
  EnableControl(kIdcView, has);
  EnableControl(kIdcRemove, has);
  // Attaching asks through the Add Multimedia Object dialog the program
  // registers.
  EnableControl(kIdcAttach, chooseItem != nullptr || AppScreens().editMultimediaItem != nullptr);
}

void CImageForDialog::LoadPreview() {
  // Clearing comes before the early return, so an item that is not a photo leaves no picture of
  // the one before it.
  preview_.Free();
  frame_->clear();
  if (!item || item->kind != CMultimediaItem::kPhoto) return;
  // Override cursors stack in Qt: each set needs its restore, so no return may come between the
  // two.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // A photo that cannot be loaded is told; the frame stays empty.
  if (preview_.LoadFile(item->GetFullPath(), item->GetSubName(), 0, nullptr, true) == 1) {
    preview_.SetEdits(*item);
    preview_.ApplyEdits();
    QRect r = frame_->contentsRect().adjusted(2, 2, -2, -2);
    preview_.FitToRect(r, 0);
    preview_.Resize(r.width(), r.height());
    frame_->setPixmap(QPixmap::fromImage(preview_.Bitmap()));
  }
  QApplication::restoreOverrideCursor();
}

void CImageForDialog::View() {
  if (!item) return;
  if (item->kind != CMultimediaItem::kPhoto) {
    plat::Shell().Open(item->GetFullPath());
    return;
  }
  if (!AppScreens().showPhoto) return;
  const std::string title = item->caption.empty() ? res::LoadString(res::kIdsUntitled) + " " +
                                                        res::LoadString(res::kIdsPhoto)
                                                  : item->caption;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The window of the last View is passed in and the answer replaces it, so the destructor looks
  // at the latest one.
  photoWindow_ = AppScreens().showPhoto(this, photoWindow_, *item, title);
  QApplication::restoreOverrideCursor();
}

void CImageForDialog::Attach() {
  if (!gate.Allow()) return;
  // The dialog works on a copy, so that Cancel leaves the item as it was.
  CMultimediaItem chosen = item ? *item : CMultimediaItem{};
  if (chooseItem) {
    AttachChoice choice;
    if (item) {
      choice.path = item->GetFullPath();
      choice.caption = item->caption;
      choice.description = item->description;
      choice.kind = item->kind;
    }
    // The choice names the file by path; the item keeps family text.
    if (!chooseItem(choice) || !StoreMultimediaPath(choice.path, "", chosen.fileName)) return;
    chosen.caption = choice.caption;
    chosen.description = choice.description;
    chosen.kind = choice.kind;
  } else {
    if (!AppScreens().editMultimediaItem) return;
    // A name that kept its label would no longer end in ".pcd", and StoredMultimediaName would
    // then leave the old label in place.
    if (item) chosen.fileName = item->GetFileName(false);  // without the disc label
    if (!AppScreens().editMultimediaItem(this, suffix_, chosen)) return;
  }
  if (chosen.fileName.empty()) return;
  // The path is taken before the disc label joins the name; both the disc identifier and the
  // picture size are looked up with it.
  const std::string path = chosen.GetFullPath();
  if (!item) item = std::make_unique<CMultimediaItem>();
  *item = chosen;
  item->fileName = StoredMultimediaName(chosen.fileName, fw::PictureHost().DiscIdentifier(path));
  // The copy still carries the size of the former item. Zero stays for other kinds and for a photo
  // whose file information cannot be read.
  item->width = item->height = 0;
  if (item->kind == CMultimediaItem::kPhoto) {
    fw::ImageFileInfo info;
    if (fw::CImageObject::GetFileInfo(path, info)) {
      item->width = static_cast<std::uint16_t>(info.width);
      item->height = static_cast<std::uint16_t>(info.height);
    }
  }
  SetControlText(kIdcAttach, res::LoadString(res::kIdsEditCaption));
  LoadPreview();
  UpdateButtons();
}

void CImageForDialog::Remove() {
  // The item is tested first, so the gate is not asked when there is nothing to remove.
  if (!item || !gate.Allow()) return;
  item.reset();
  preview_.Free();
  frame_->clear();
  SetControlText(kIdcAttach, res::LoadString(res::kIdsAttachCaption));
  UpdateButtons();
}

bool RunImageFor(QWidget* parent, const std::string& suffix,
                 std::unique_ptr<CMultimediaItem>& image) {
  CImageForDialog dialog(suffix, image.get(), parent);
  // Until this answer the caller's image is untouched, as the dialog was given only a pointer to
  // copy from.
  if (dialog.exec() != fw::kIdOk) return false;
  image = std::move(dialog.item);
  return true;
}

}  // namespace notesui
