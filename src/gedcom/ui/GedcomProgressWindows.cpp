/*
 * Shows the progress of a running GEDCOM export or import in modeless windows and collects presses
 * of Cancel. A press only sets a flag; the transfer learns of it when it next calls
 * CancelRequested. The export window hands the flag on and leaves the question to the exporter,
 * while the import window asks the user itself and remembers a Yes. CImportWindowPort redirects
 * the program's progress port to the import window for as long as it exists.
 */
#include "GedcomProgressWindows.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "CompactPath.h"
#include "FileSystem.h"
#include "Ports.h"
#include "QtTextMeasure.h"

namespace {

// A label whose width keeps counters like "123456 / 123456" from jumping.
QLabel* CounterLabel() {
  auto* label = new QLabel(QStringLiteral("0"));
  // The window has a fixed-size layout, so without this reserve it would widen as the numbers
  // grow.
  label->setMinimumWidth(
      label->fontMetrics().horizontalAdvance(QStringLiteral("0000000 / 0000000")));
  return label;
}

QPushButton* CancelButton(fw::CDialogBase* dialog) {
  auto* cancel = dialog->AddControl(fw::kIdCancel, new QPushButton(QStringLiteral("Cancel")));
  cancel->setAutoDefault(false);
  return cancel;
}

std::string Quit(const std::string& operation) {
  std::string question = gedcom::kQuitQuestion;
  // The question must contain "%s": if find came back empty-handed, replace would throw
  // std::out_of_range.
  question.replace(question.find("%s"), 2, operation);
  return question;
}

}  // namespace

// ---- export ----------------------------------------------------------------

CGedcomExportProgress::CGedcomExportProgress(QWidget* parent) : fw::CDialogBase(parent) {
  setWindowTitle(QStringLiteral("GEDCOM Export"));
  setModal(false);
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("Individuals:")), 0, 0);
  grid->addWidget(AddControl(kIdcIndividuals, CounterLabel()), 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Marriages:")), 1, 0);
  grid->addWidget(AddControl(kIdcMarriages, CounterLabel()), 1, 1);
  auto* source = AddControl(kIdcSource, new QLabel);
  auto* cancel = CancelButton(this);
  auto* top = new QVBoxLayout(this);
  top->addLayout(grid);
  top->addWidget(source);
  top->addWidget(cancel, 0, Qt::AlignHCenter);
  top->setSizeConstraint(QLayout::SetFixedSize);
  connect(cancel, &QPushButton::clicked, this, [this] { OnCancelButton(); });
}

void CGedcomExportProgress::Begin(const std::string& source) {
  // Clears a press left from an earlier run, since End only hides the window and it can be used
  // again.
  cancelPressed_ = false;
  SetSource(source);
  SetCounts(0, 0);
  // Shown before centring, as the final size and frame are settled only then. Processing events
  // paints the window before the export starts its work.
  show();
  CenterWindow();
  QApplication::processEvents();
}

void CGedcomExportProgress::SetSource(const std::string& text) { SetControlText(kIdcSource, text); }

void CGedcomExportProgress::SetCounts(long individuals, long marriages) {
  SetControlText(kIdcIndividuals, std::to_string(individuals));
  SetControlText(kIdcMarriages, std::to_string(marriages));
}

// Reports each press once: a second call gives false until Cancel is pressed again.
bool CGedcomExportProgress::CancelRequested() {
  const bool pressed = cancelPressed_;
  cancelPressed_ = false;  // a No lets the export go on and ask again later
  return pressed;
}

void CGedcomExportProgress::End() { hide(); }

// ---- import ----------------------------------------------------------------

CGedcomImportProgress::CGedcomImportProgress(QWidget* parent) : fw::CDialogBase(parent) {
  setWindowTitle(QStringLiteral("GEDCOM Import"));
  setModal(false);
  auto* grid = new QGridLayout;
  int row = 0;
  // Adds one caption and value pair; row is captured by reference, so the order of the calls is
  // the order on screen.
  auto add = [&](const char* label, int id, QLabel* value) {
    grid->addWidget(new QLabel(QString::fromLatin1(label)), row, 0);
    grid->addWidget(AddControl(id, value), row, 1);
    ++row;
  };
  add("File:", kIdcFile, new QLabel);
  add("Individuals:", kIdcIndividuals, CounterLabel());
  add("Marriages:", kIdcMarriages, CounterLabel());
  add("Sources:", kIdcSources, CounterLabel());
  add("Repositories:", kIdcRepositories, CounterLabel());
  add("Errors:", kIdcErrors, CounterLabel());
  auto* listing = new QLabel;
  // SetListingPath shortens the path to this same width.
  listing->setMinimumWidth(DialogUnitsToPixels(180, 0).width());
  add("Listing file:", kIdcListing, listing);
  auto* status = AddControl(kIdcStatus, new QLabel);
  auto* cancel = CancelButton(this);
  auto* top = new QVBoxLayout(this);
  top->addLayout(grid);
  top->addWidget(status);
  top->addWidget(cancel, 0, Qt::AlignHCenter);
  top->setSizeConstraint(QLayout::SetFixedSize);
  connect(cancel, &QPushButton::clicked, this, [this] { OnCancelButton(); });
}

void CGedcomImportProgress::SetStatus(const std::string& text) {
  SetControlText(kIdcStatus, text);
  // Paints the text while the import holds the thread, and also lets a click on Cancel set its
  // flag.
  QApplication::processEvents();
}

void CGedcomImportProgress::SetFile(const std::string& name) {
  // Kept for the quit question and the title of its box.
  file_ = name;
  SetControlText(kIdcFile, name);
}

void CGedcomImportProgress::SetListingPath(const std::string& path) {
  auto* label = Control<QLabel>(kIdcListing);
  const fw::QtTextMeasure measure(label->font(), label);
  SetControlText(kIdcListing,
                 CompactPathToWidth(plat::PathText(path), measure, label->minimumWidth()));
}

// Only stores the counts; they appear at the next SetCounts.
void CGedcomImportProgress::SetDefined(const long (&defined)[5]) {
  for (int i = 0; i < 5; ++i) defined_[i] = defined[i];
}

void CGedcomImportProgress::SetCounts(const long (&made)[5], int errors) {
  for (int i = 0; i < 5; ++i) made_[i] = made[i];
  SetControlText(kIdcErrors, std::to_string(errors));
  Refresh();
}

void CGedcomImportProgress::Refresh() {
  static constexpr int kIds[] = {kIdcIndividuals, kIdcMarriages, kIdcSources, kIdcRepositories};
  // The defined count comes first: 120 defined and 45 made so far show as "120 / 45". The fifth
  // entry of both arrays is stored but has no counter.
  for (int i = 0; i < 4; ++i)
    SetControlText(kIds[i], std::to_string(defined_[i]) + " / " + std::to_string(made_[i]));
}

// Leaves the stored counts alone, so a later SetCounts would bring the pairs back.
void CGedcomImportProgress::ShowFinal(const long (&defined)[5]) {
  static constexpr int kIds[] = {kIdcIndividuals, kIdcMarriages, kIdcSources, kIdcRepositories};
  for (int i = 0; i < 4; ++i) SetControlText(kIds[i], std::to_string(defined[i]));
}

// Installs itself and keeps the port it replaces for the destructor to put back. Nested ports must
// therefore go in reverse order, and the window must outlive this object.
CImportWindowPort::CImportWindowPort(CGedcomImportProgress& window)
    : window_(window), previous_(plat::SetProgressPort(this)) {}

CImportWindowPort::~CImportWindowPort() { plat::SetProgressPort(previous_); }

// The number is ignored; the call serves to keep the window painting.
void CImportWindowPort::SetPosition(int /*pos*/) { (void)plat::PumpWaitingMessages(); }

void CImportWindowPort::SetText(const std::string& text) { window_.SetStatus(text); }

bool CGedcomImportProgress::CancelRequested() {
  // Delivers a waiting click before the flag is read.
  QApplication::processEvents();
  // A Yes is final: later calls answer true without asking again, and nothing resets it, so each
  // import needs a new window.
  if (stopped_) return true;
  if (!cancelPressed_) return false;
  // Cleared before asking, so after a No the import goes on until Cancel is pressed anew.
  cancelPressed_ = false;
  const int answer =
      plat::MessageBox(Quit(file_), "GEDCOM " + file_, plat::kMbYesNo | plat::kMbIconExclamation);
  stopped_ = answer == plat::kIdYes;
  return stopped_;
}
