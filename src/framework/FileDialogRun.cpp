#include "FileDialogRun.h"

#include <QFileDialog>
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

}  // namespace

int RunFileDialog(QFileDialog& dialog) {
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
