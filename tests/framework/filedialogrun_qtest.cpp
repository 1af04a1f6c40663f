// A file dialog that names a file to write refuses a family file the program
// has open (or one of its companions), by any name, with the words of
// File > Save As; the refusal leaves the dialog unanswered. The detail view
// shows a file's size, type and date whole.
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTreeView>
#include <QtTest>
#include <filesystem>

#include "ChosenFile.h"
#include "FakePorts.h"
#include "FileDialogRun.h"
#include "OpenFamilyFiles.h"
#include "TempDir.h"
#include "TestHelpers.h"

namespace {

class FileDialogRunTest : public QObject {
  Q_OBJECT

 private slots:
  // Each case runs a new dialog with its path already chosen; the dialog result and the recorded
  // message boxes together show whether the choice was refused.
  void aSaveDialogRefusesAnOpenFamilyFile() {
    TempDir dir;
    const std::string family = dir.File("open.orv");
    WriteAll(family, "family");
    std::filesystem::create_symlink(family, dir.File("link.rtf"));
    // The lambda holds its own copy of the path. The key takes the source out again at the end, so
    // that later tests do not see this file as open.
    const int key = plat::AddOpenFilesSource([family] { return std::vector<std::string>{family}; });
    plat::FakeMessageBox boxes;
    plat::ScopedMessageBox scoped(&boxes);
    struct Case {
      std::string chosen;
      QFileDialog::AcceptMode mode;
      int result;
    };
    const Case cases[] = {
        {family, QFileDialog::AcceptSave, QDialog::Rejected},
        {dir.File("link.rtf"), QFileDialog::AcceptSave, QDialog::Rejected},
        {dir.File("report.rtf"), QFileDialog::AcceptSave, QDialog::Accepted},
        // Opening a file to read it is no write.
        {family, QFileDialog::AcceptOpen, QDialog::Accepted},
    };
    for (const Case& c : cases) {
      boxes.Clear();
      QFileDialog dialog(nullptr, QStringLiteral("Save"), QString::fromStdString(dir.Path()));
      dialog.setAcceptMode(c.mode);
      // The family file exists, so Qt itself would ask about overwriting it; with that question
      // off, a box can come from the refusal alone.
      dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
      ChosenFile chosen(QString::fromStdString(c.chosen));
      QCOMPARE(fw::RunFileDialog(dialog), c.result);
      if (c.result == QDialog::Accepted) {
        QVERIFY(boxes.Calls().empty());
        continue;
      }
      QCOMPARE(boxes.Calls().size(), std::size_t{1});
      const std::string words =
          "\nThis file is already open.\nSelect a new file name or close the file.";
      const std::string& text = boxes.Calls()[0].text;
      // The length check comes first because the unsigned subtraction below would wrap on a
      // shorter text; it also demands some text ahead of the common words.
      QVERIFY(text.size() > words.size());
      QCOMPARE(text.substr(text.size() - words.size()), words);
    }
    QCOMPARE(ReadAll(family), std::string("family"));
    plat::RemoveOpenFilesSource(key);
  }

  void theDetailViewShowsSizesAndDatesWhole() {
    TempDir dir;
    WriteAll(dir.File("sample.orv"), std::string(110592, 'x'));
    QFileDialog dialog(nullptr, QStringLiteral("Open Family File"),
                       QString::fromStdString(dir.Path()));
    // The model and the tree looked up below belong to Qt's own dialog; a native one has neither.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setViewMode(QFileDialog::Detail);
    QStringList cut;
    int columns = 0;
    fw::ScopedFileDialogAnswerer answer([&](QFileDialog& shown) {
      shown.resize(900, 400);
      shown.show();
      auto* model = shown.findChild<QFileSystemModel*>();
      auto* tree = shown.findChild<QTreeView*>(QStringLiteral("treeView"));
      // Leaving here keeps columns at 0, so the count after the run fails rather than an empty
      // list passing.
      if (model == nullptr || tree == nullptr) return;
      const QModelIndex folder = model->index(QString::fromStdString(dir.Path()));
      // QFileSystemModel reads a folder in the background, so the row of the one file may appear
      // late.
      QTRY_VERIFY(model->rowCount(folder) == 1 && tree->isVisible());
      QCoreApplication::processEvents();
      const QModelIndex file = model->index(0, 0, folder);
      // Column 0, the name, is not checked; size, type and date follow, hence the 3 expected
      // below.
      for (int column = 1; column < model->columnCount(folder); ++column, ++columns) {
        const QString text = model->data(file.siblingAtColumn(column)).toString();
        // A text exactly as wide as its column counts as cut, since the cell needs margins too.
        if (tree->fontMetrics().horizontalAdvance(text) >= tree->columnWidth(column))
          cut << text;
      }
      shown.reject();
    });
    fw::RunFileDialog(dialog);
    QCOMPARE(columns, 3);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(" | "))));
  }
};

}  // namespace

QTEST_MAIN(FileDialogRunTest)
#include "filedialogrun_qtest.moc"
