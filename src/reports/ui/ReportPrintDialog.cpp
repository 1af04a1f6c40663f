#include "ReportPrintDialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPageRanges>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>

#include "QtPorts.h"

namespace {

// Qt's dialog names the widgets of its options: the page set's list (All,
// Odd, Even Pages, in that order) and the typed pages.
QComboBox* PageSetList(const QDialog& dialog) {
  return dialog.findChild<QComboBox*>("pageSetCombo");
}
QRadioButton* PagesButton(const QDialog& dialog) {
  return dialog.findChild<QRadioButton*>("pagesRadioButton");
}
QLineEdit* PagesText(const QDialog& dialog) { return dialog.findChild<QLineEdit*>("pagesLineEdit"); }

// The range as its two boxes show it, when the dialog's range button is
// chosen: Qt's dialog leaves a backwards range in the printer as its first
// page alone, and the print loop prints one backwards in reverse.
std::optional<std::pair<int, int>> ShownRange(const QDialog& dialog) {
  auto* range = dialog.findChild<QRadioButton*>("printRange");
  auto* from = dialog.findChild<QSpinBox*>("from");
  auto* to = dialog.findChild<QSpinBox*>("to");
  if (range == nullptr || from == nullptr || to == nullptr || !range->isChecked())
    return std::nullopt;
  return std::pair{from->value(), to->value()};
}

// The pages typed, when the dialog's pages button is chosen.
std::optional<std::vector<std::pair<int, int>>> TypedPages(const QDialog& dialog) {
  QRadioButton* pages = PagesButton(dialog);
  QLineEdit* text = PagesText(dialog);
  if (pages == nullptr || text == nullptr || !pages->isChecked()) return std::nullopt;
  return ParsePageList(fw::FromQString(text->text()));
}

}  // namespace

CReportPrintDialog::CReportPrintDialog(QPrinter* printer, int maxPage, bool hidePrintToFile,
                                       QWidget* parent)
    : QPrintDialog(printer, parent) {
  setOption(QAbstractPrintDialog::PrintSelection, false);
  setOption(QAbstractPrintDialog::PrintPageRange, true);
  setOption(QAbstractPrintDialog::PrintToFile, !hidePrintToFile);
  setMinMax(1, maxPage);
}

void CReportPrintDialog::showEvent(QShowEvent* event) {
  QPrintDialog::showEvent(event);
  // Qt's own dialog names its printer list and Properties button.
  if (auto* printers = findChild<QComboBox*>("printers")) printers->setEnabled(false);
  if (auto* properties = findChild<QPushButton*>("properties")) properties->hide();
  // The print loop picks the pages itself, so the page set and the typed
  // pages serve a file as well as a printer; without its three entries the
  // page set is not offered.
  if (QComboBox* set = PageSetList(*this)) {
    const bool offered = set->count() == 3;
    set->setEnabled(offered);
    set->setVisible(offered);
    if (auto* label = findChild<QLabel*>("pageSetLabel")) label->setVisible(offered);
  }
  if (QRadioButton* pages = PagesButton(*this)) pages->setEnabled(true);
  if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
}

void CReportPrintDialog::accept() {
  // Qt's dialog judges the typed pages by the printer's page list: that
  // list is set from the text first, so that what the loop prints is what
  // it accepts, and a text that does not parse gets Qt's own refusal.
  if (QRadioButton* pages = PagesButton(*this); pages != nullptr && pages->isChecked()) {
    QPageRanges ranges;
    if (const auto typed = TypedPages(*this))
      for (const auto& [from, to] : *typed) ranges.addRange(from, to);
    printer()->setPageRanges(ranges);
  }
  QPrintDialog::accept();
}

PrintChoice CReportPrintDialog::ChoiceOf(const QPrinter& printer) {
  PrintChoice choice;
  if (printer.printRange() == QPrinter::PageRange)
    for (const QPageRanges::Range& range : printer.pageRanges().toRangeList())
      if (range.from > 0) choice.ranges.emplace_back(range.from, range.to);
  choice.reverse = printer.pageOrder() == QPrinter::LastPageFirst;
  choice.copies = std::max(1, printer.copyCount());
  choice.collate = printer.collateCopies();
  return choice;
}

PrintChoice CReportPrintDialog::Choice() const {
  PrintChoice choice = ChoiceOf(*printer());
  if (const auto typed = TypedPages(*this)) choice.ranges = *typed;
  if (const auto range = ShownRange(*this)) choice.ranges = {*range};
  if (QComboBox* set = PageSetList(*this); set != nullptr && set->isEnabled() && set->count() == 3)
    choice.pageSet = set->currentIndex() == 1   ? PrintChoice::PageSet::kOdd
                     : set->currentIndex() == 2 ? PrintChoice::PageSet::kEven
                                                : PrintChoice::PageSet::kAll;
  return choice;
}

QStringList CReportPrintDialog::WithoutPageChoices(const QStringList& options) {
  QStringList kept;
  for (qsizetype i = 0; i + 1 < options.size(); i += 2) {
    if (options[i] == QLatin1String("page-set") || options[i] == QLatin1String("page-ranges"))
      continue;
    kept << options[i] << options[i + 1];
  }
  return kept;
}
