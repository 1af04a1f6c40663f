#include "FileDialogRun.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QTreeView>
#include <utility>

#include "OpenFamilyFiles.h"
#include "QtPorts.h"

namespace fw {
namespace {

FileDialogAnswerer& Answerer() {
  static FileDialogAnswerer answerer;
  return answerer;
}

}  // namespace

namespace {

// A file chosen to be written that is a family file the program has open,
// or one of its companions, or a file another program holds open: told, and
// not taken.
bool RefusedTarget(QFileDialog& dialog) {
  if (dialog.result() != QDialog::Accepted || dialog.acceptMode() != QFileDialog::AcceptSave)
    return false;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return false;
  const std::string chosen = FromQPath(files.first());
  return plat::RefuseOpenFamilyFile(chosen) || plat::RefuseHeldFile(chosen);
}

// The detail view's size, type and date columns are made as wide as what
// they show once a folder is read, so that "108 KiB" never reads "108...KiB".
void FitDetailColumns(QFileDialog& dialog) {
  auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  auto* model = dialog.findChild<QFileSystemModel*>();
  if (tree == nullptr || model == nullptr) return;
  QObject::connect(model, &QFileSystemModel::directoryLoaded, tree, [tree] {
    for (int column = 1; column < tree->header()->count(); ++column)
      tree->resizeColumnToContents(column);
  });
}

}  // namespace

int RunFileDialog(QFileDialog& dialog) {
  FitDetailColumns(dialog);
  if (!Answerer()) {
    // The user chooses again after a refusal.
    for (;;) {
      dialog.setResult(dialog.exec());
      if (!RefusedTarget(dialog)) return dialog.result();
    }
  }
  dialog.setResult(QDialog::Rejected);
  // A copy: the answerer may run a file dialog of its own.
  const FileDialogAnswerer answer = Answerer();
  answer(dialog);
  // An answerer would answer the same again: a refusal ends the dialog.
  if (RefusedTarget(dialog)) return QDialog::Rejected;
  return dialog.result();
}

ScopedFileDialogAnswerer::ScopedFileDialogAnswerer(FileDialogAnswerer answer)
    : previous_(std::exchange(Answerer(), std::move(answer))) {}

ScopedFileDialogAnswerer::~ScopedFileDialogAnswerer() { Answerer() = std::move(previous_); }

}  // namespace fw
