/*
 * Builds and runs four modal dialogs, each opened for one record: contact details, a citation's
 * text, a choice of family and a choice of marriage. The constructors lay out the controls; the
 * two text dialogs fill them in OnInitDialog, because callers set the public fields after
 * construction. OnOK writes the outcome to the individual or to a public field and then ends the
 * dialog with kIdOk. The two list dialogs keep a vector in the same order as their rows, so a row
 * number is also an index into it, and they override exec to return 0 at once when there is
 * nothing to pick.
 */
#include "SmallRecordDialogs.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "DbCalls.h"
#include "DbCodes.h"
#include "DialogParts.h"
#include "IndividualNode.h"
#include "IndividualRecord.h"
#include "NotesDialogs.h"
#include "QtPorts.h"
#include "QtTextMeasure.h"
#include "StringIds.h"
#include "StringTable.h"
#include "TabbedListDelegate.h"

namespace editui {

// The edits are made here but left empty. fields_ takes its values from person now, and person
// itself stays unchanged until OnOK calls ApplyTo.
CContactInfoDialog::CContactInfoDialog(QWidget* parent, CIndividualNode& person)
    : fw::CDialogBase(parent), gate(notesui::AppGate()), person_(person), fields_(person) {
  static const char* const kLabels[CContactFields::kFieldCount] = {
      "Contact &name:", "Street &address:", "&City:",   "&State:",    "&Zip/Postal code:",
      "C&ountry:",      "&Phone:",          "&E-mail:", "Ho&me page:"};
  auto* form = new QFormLayout;
  // One index i runs through the labels, the control ids and fields_.values alike, so all three
  // must keep the order of CContactFields::Field.
  for (int i = 0; i < CContactFields::kFieldCount; ++i) {
    QWidget* edit;
    if (i == CContactFields::kStreet) {
      auto* street = new QPlainTextEdit;
      street->setTabChangesFocus(true);
      // Room for three lines of text plus 12 pixels: a line spacing of 16 gives 3 * 16 + 12 = 60
      // pixels.
      street->setFixedHeight(street->fontMetrics().lineSpacing() * 3 + 12);
      edit = street;
    } else {
      auto* line = new QLineEdit;
      // A line edit stops the typing at kMaxChars. The street edit has no such limit, which is one
      // reason why OnOK still has to look for a field that is too long.
      line->setMaxLength(CContactFields::kMaxChars);
      edit = line;
    }
    edit->setMinimumWidth(DialogUnitsToPixels(170, 0).width());
    form->addRow(QString::fromUtf8(kLabels[i]), AddControl(kIdcFields[i], edit));
  }
  QVBoxLayout* buttons = OkCancelHelpColumn(*this, "OK");
  auto* top = new QHBoxLayout(this);
  top->addLayout(form, 1);
  top->addLayout(buttons);
  top->setSizeConstraint(QLayout::SetFixedSize);
}

void CContactInfoDialog::OnInitDialog() {
  fw::CDialogBase::OnInitDialog();
  setWindowTitle(QStringLiteral("Contact Information for ") + fw::ToQString(captionInsert));
  for (int i = 0; i < CContactFields::kFieldCount; ++i) {
    if (i == CContactFields::kStreet)
      Control<QPlainTextEdit>(kIdcFields[i])->setPlainText(notesui::ToEditText(fields_.values[i]));
    else
      SetControlText(kIdcFields[i], fields_.values[i]);
  }
  EnableControl(fw::kIdOk, !gate.IsReadOnly());
}

void CContactInfoDialog::OnOK() {
  // The read-only state is tested again although OnInitDialog disables OK. checkPassword is
  // optional: when it is empty nothing is asked, and when it returns false the dialog stays open
  // with the typing intact.
  if (gate.IsReadOnly() || (gate.checkPassword && !gate.checkPassword())) return;
  for (int i = 0; i < CContactFields::kFieldCount; ++i) {
    if (i == CContactFields::kStreet) {
      fields_.values[i] =
          notesui::FromEditText(Control<QPlainTextEdit>(kIdcFields[i])->toPlainText());
    } else {
      fields_.values[i] = GetControlText(kIdcFields[i]);
    }
  }
  // A field the family file would cut is told and stays to be shortened.
  if (const int tooLong = fields_.FirstTooLong(); tooLong >= 0) {
    // By now fields_ holds the new text but person_ does not, so returning from here leaves the
    // individual as it was, and the next OK reads all the edits afresh.
    plat::MessageBox(res::FormatInserts(res::LoadString(res::kIdsContactTooLong),
                                        {std::to_string(CContactFields::kMaxChars)}),
                     fw::FromQString(windowTitle()), plat::kMbOk | plat::kMbIconExclamation);
    if (QWidget* field = GetControl(kIdcFields[tooLong])) field->setFocus();
    return;
  }
  // The one place where the individual is changed, reached after the password and the length check
  // have both passed.
  fields_.ApplyTo(person_);
  done(fw::kIdOk);
}

CCitationTextDialog::CCitationTextDialog(QWidget* parent) : fw::CDialogBase(parent) {
  auto* edit = AddControl(kIdcText, new QPlainTextEdit);
  edit->setTabChangesFocus(true);
  edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  edit->setMinimumSize(DialogUnitsToPixels(220, 110));
  QVBoxLayout* buttons = OkCancelHelpColumn(*this, "&Save");
  auto* top = new QHBoxLayout(this);
  top->addWidget(edit, 1);
  top->addLayout(buttons);
}

// Runs after the caller has set text and captionInsert, which is why neither is used in the
// constructor.
void CCitationTextDialog::OnInitDialog() {
  fw::CDialogBase::OnInitDialog();
  setWindowTitle(QStringLiteral("Citation Actual Text for ") + fw::ToQString(captionInsert));
  Control<QPlainTextEdit>(kIdcText)->setPlainText(notesui::ToEditText(text));
}

void CCitationTextDialog::OnOK() {
  // text changes on OK and nowhere else in this class, so after Cancel it still holds what the
  // caller put in.
  text = notesui::FromEditText(Control<QPlainTextEdit>(kIdcText)->toPlainText());
  done(fw::kIdOk);
}

CFamiliesForDialog::CFamiliesForDialog(QWidget* parent, std::int32_t rin)
    : fw::CDialogBase(parent), rin_(rin) {
  CIndividualRecord person;
  std::string name;
  // If the individual can't be read the name stays empty and the caption ends after "for "; the
  // dialog is still built.
  if (DbGetRecord(rin, db::kIndividual, &person) == 1) name = person.GetName(0, false, 0, false);
  setWindowTitle(QStringLiteral("Families for ") + fw::ToQString(name));
  auto* left = new QVBoxLayout;
  left->addWidget(new QLabel(QStringLiteral("Select from the following:")));
  auto* labels = new QHBoxLayout;
  labels->addWidget(new QLabel(QStringLiteral("MRIN")));
  labels->addWidget(new QLabel(QStringLiteral("Family")), 1);
  labels->addWidget(new QLabel(QStringLiteral("Marriage Date")));
  left->addLayout(labels);
  list_ = AddControl(kIdcList, new QListWidget);
  list_->setMinimumSize(DialogUnitsToPixels(280, 80));
  // Measuring with the list's own font makes the widths that FamiliesForLines works with agree
  // with the text as drawn.
  const fw::QtTextMeasure measure(list_->font());
  lines_ = FamiliesForLines(rin, &measure);
  std::vector<std::string> texts;
  for (const FamiliesForLine& line : lines_) texts.push_back(line.text);
  ShowAtTabStops(list_, *this, {25, 242, 259, 272, 289}, 0, texts);
  for (const FamiliesForLine& line : lines_) AddTabbedLine(list_, line.text);
  // With the first row selected from the start, OK has a choice to return even if the user touches
  // nothing.
  if (!lines_.empty()) list_->setCurrentRow(0);
  left->addWidget(list_, 1);
  QVBoxLayout* buttons = OkCancelHelpColumn(*this, "OK");
  auto* top = new QHBoxLayout(this);
  top->addLayout(left, 1);
  top->addLayout(buttons);
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
}

// value 0 also stands for "all families" after OK, so a caller has to look at the returned code to
// tell that choice from an individual without families.
int CFamiliesForDialog::exec() {
  if (lines_.empty()) {
    value = 0;
    return 0;
  }
  return fw::CDialogBase::exec();
}

void CFamiliesForDialog::OnOK() {
  const int row = list_->currentRow();
  // Rows and lines_ run in parallel, so row 2 returns lines_[2].value. No current row gives -1,
  // which falls back to 0 instead of indexing the vector.
  value = row >= 0 && row < static_cast<int>(lines_.size()) ? lines_[row].value : 0;
  done(fw::kIdOk);
}

// The list stays empty here: selectionOnly, onlyWithoutSpouse and onlyWith are set between
// construction and exec, and Fill needs them.
CMarriagesForDialog::CMarriagesForDialog(QWidget* parent, std::int32_t rin, std::int32_t second)
    : fw::CDialogBase(parent), rin_(rin), second_(second) {
  auto* left = new QVBoxLayout;
  left->addWidget(
      AddControl(kIdcPrompt, new QLabel(QStringLiteral("Select an existing marriage:"))));
  list_ = AddControl(kIdcList, new QListWidget);
  const std::vector<int> stops(std::begin(kMarriagesForTabStops), std::end(kMarriagesForTabStops));
  auto* lines =
      new CTabbedListDelegate(stops, CTabbedListDelegate::ListColours(list_->palette()), list_);
  list_->setItemDelegate(lines);
  list_->setUniformItemSizes(true);
  const int frame = list_->frameWidth();
  const int scroll = list_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  // The delegate's width for a line, plus the frame on both sides and a vertical scroll bar, so
  // that the bar doesn't cover the last column when it appears.
  list_->setMinimumSize(
      lines->sizeHint(QStyleOptionViewItem(), QModelIndex()).width() + 2 * frame + scroll,
      DialogUnitsToPixels(0, 70).height());
  // The column labels stand over the list's first stops.
  auto* labels = new QHBoxLayout;
  labels->setSpacing(0);
  // The labels start where the row text starts: past the list's frame and the delegate's left text
  // margin.
  labels->setContentsMargins(frame + CTabbedListDelegate::kTextLeft, 0, 0, 0);
  auto* mrin = new QLabel(QStringLiteral("MRIN"));
  mrin->setFixedWidth(stops[0]);
  auto* spouse = new QLabel(QStringLiteral("Spouse"));
  // Stops count from the start of the text, so a column's width is the difference of two stops:
  // stops of 40 and 200 give labels 40 and 160 wide.
  spouse->setFixedWidth(stops[1] - stops[0]);
  labels->addWidget(mrin);
  labels->addWidget(spouse);
  labels->addWidget(new QLabel(QStringLiteral("Marriage Date")), 1);
  left->addLayout(labels);
  left->addWidget(list_, 1);
  auto* ok = AddControl(fw::kIdOk, new QPushButton(QStringLiteral("OK")));
  ok->setDefault(true);
  auto* help = AddControl(fw::kIdHelp, new QPushButton(QStringLiteral("&Help")));
  help->setEnabled(false);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(ok);
  buttons->addWidget(help);
  buttons->addStretch();
  auto* top = new QHBoxLayout(this);
  top->addLayout(left, 1);
  top->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &CMarriagesForDialog::accept);
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
}

// The marriages come first and the "Add Marriage" line last, an order OnOK relies on. That line
// isn't counted: two marriages give three rows and a result of 2.
int CMarriagesForDialog::Fill() {
  const fw::QtTextMeasure measure(list_->font());
  choices_ = MarriageChoices(rin_, onlyWithoutSpouse, &measure, onlyWith);
  list_->clear();
  for (const MarriageChoice& choice : choices_) AddTabbedLine(list_, choice.text);
  if (!selectionOnly) {
    // The line that makes a new marriage: the dialog's font in italics.
    QListWidgetItem* add = AddTabbedLine(list_, AddMarriageLine());
    add->setData(kAddMarriageRole, 1);
    QFont italic = font();
    italic.setItalic(true);
    add->setFont(italic);
  }
  return static_cast<int>(choices_.size());
}

int CMarriagesForDialog::exec() {
  result = 0;
  // Fill's count leaves out "Add Marriage", so an individual without a matching marriage never
  // sees the dialog, even when that line was added. result is then 0.
  if (Fill() == 0) return 0;
  list_->setCurrentRow(0);
  list_->setFocus();
  auto nameOf = [](std::int32_t rin) {
    CIndividualRecord person;
    return DbGetRecord(rin, db::kIndividual, &person) == 1 ? person.GetName(0, false, 0, false)
                                                           : std::string();
  };
  if (selectionOnly || second_ == 0) {
    setWindowTitle(QStringLiteral("Marriages for ") + fw::ToQString(nameOf(rin_)));
  } else {
    // Puts the name in place of the first "%s"; a text without one is returned unchanged.
    auto fill = [](unsigned id, const std::string& name) {
      std::string text = res::LoadString(id);
      const std::size_t at = text.find("%s");
      if (at != std::string::npos) text.replace(at, 2, name);
      return text;
    };
    SetControlText(kIdcPrompt, fill(res::kIdsSelectMarriageOf, nameOf(rin_)));
    // The sex of rin_, the parent being added, picks the caption, and the name in it is that of
    // second_. Any sex other than 'F', unknown included, takes the father's text.
    setWindowTitle(fw::ToQString(
        fill(DbGetSex(rin_) == 'F' ? res::kIdsAddMotherForName : res::kIdsAddFatherForName,
             nameOf(second_))));
  }
  return fw::CDialogBase::exec();
}

// With two marriages, rows 0 and 1 return their MRIN, and row 2 is "Add Marriage", which makes the
// marriage now, on OK, and not when the line is selected. No current row gives 0.
void CMarriagesForDialog::OnOK() {
  const int row = list_->currentRow();
  if (row >= 0 && row < static_cast<int>(choices_.size()))
    result = choices_[row].mrin;
  else if (row == static_cast<int>(choices_.size()) && !selectionOnly)
    result = AddMarriageFor(rin_);
  else
    result = 0;
  done(fw::kIdOk);
}

}  // namespace editui
