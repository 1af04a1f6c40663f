/*
 * Builds the small option dialogs behind the report and chart pages and moves their settings
 * between public members and controls. A constructor creates the widgets and registers them by
 * control ID, so later code finds them by ID and several loops rely on consecutive IDs.
 * OnInitDialog fills the controls; the values come back through DoDataExchange, or through OnOK in
 * the photo and preferences dialogs. Text rules, inch parsing and the wall item rules are left to
 * rpt functions, and the handlers here only read controls, call those functions and write the
 * result back. Previews have to be rebuilt after the controls are loaded, because filling a
 * control from code does not emit clicked or editingFinished.
 */
#include "ChartOptionDialogs.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "AppOptions.h"
#include "ChartBox.h"
#include "Ports.h"
#include "QtPorts.h"
#include "QtReportDevice.h"
#include "ReportSheetRules.h"
#include "StringIds.h"
#include "StringTable.h"

namespace {

QString Q(const std::string& text) { return fw::ToQString(text); }

// OK and Cancel at the bottom right.
QHBoxLayout* OkCancel(fw::CDialogBase& dialog) {
  // The row has no parent until the caller adds it to the dialog's layout. accept and reject are
  // virtual slots, so the buttons reach a derived dialog's override even though the connections
  // name QDialog.
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  auto* ok = dialog.AddControl(fw::kIdOk, new QPushButton(QStringLiteral("OK")));
  auto* cancel = dialog.AddControl(fw::kIdCancel, new QPushButton(QStringLiteral("Cancel")));
  ok->setDefault(true);
  QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
  row->addWidget(ok);
  row->addWidget(cancel);
  return row;
}

// A label that names (and gives its mnemonic to) the control beside it.
QLabel* Buddy(const char* text, QWidget* control) {
  // The control may be null when it does not exist yet; the caller then sets the buddy later, as
  // the wall chart items dialog does for its event lists.
  auto* label = new QLabel(QString::fromLatin1(text));
  label->setBuddy(control);
  return label;
}

// Red sits in the low byte, then green, then blue; the top byte is ignored. For example 0x00FF8040
// gives red 64, green 128, blue 255.
QColor ToColor(std::uint32_t ref) {
  return QColor(ref & 0xFF, (ref >> 8) & 0xFF, (ref >> 16) & 0xFF);
}
// The inverse of ToColor, with a zero top byte: red 64, green 128, blue 255 gives 0x00FF8040.
std::uint32_t FromColor(const QColor& c) {
  return static_cast<std::uint32_t>(c.red()) | static_cast<std::uint32_t>(c.green()) << 8 |
         static_cast<std::uint32_t>(c.blue()) << 16;
}

// Cancelling the colour dialog yields an invalid QColor, which returns the current value
// unchanged. Callers therefore see a cancel and a choice of the same colour as one case.
std::uint32_t ChooseColorDefault(QWidget* parent, std::uint32_t current) {
  const QColor chosen = QColorDialog::getColor(ToColor(current), parent);
  return chosen.isValid() ? FromColor(chosen) : current;
}

}  // namespace

// ---- Title ----

CReportTitleDialog::CReportTitleDialog(QWidget* parent) : fw::CDialogBase(parent) {
  auto* grid = new QGridLayout;
  auto* prefixEdit = AddControl(kIdcPrefix, new QLineEdit);
  grid->addWidget(Buddy("&Prefix:", prefixEdit), 0, 0);
  grid->addWidget(prefixEdit, 0, 1);
  grid->addWidget(AddControl(kIdcUseName, new QCheckBox(QStringLiteral("Include &Name:"))), 1, 0);
  grid->addWidget(AddControl(kIdcName, new QLabel), 1, 1);
  auto* suffixEdit = AddControl(kIdcSuffix, new QLineEdit);
  grid->addWidget(Buddy("&Suffix:", suffixEdit), 2, 0);
  grid->addWidget(suffixEdit, 2, 1);
  auto* result = new QGroupBox(QStringLiteral("Resulting Title"));
  auto* resultLayout = new QVBoxLayout(result);
  auto* title = AddControl(kIdcTitle, new QLabel);
  title->setWordWrap(true);
  resultLayout->addWidget(title);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(result);
  layout->addLayout(OkCancel(*this));
  setMinimumWidth(DialogUnitsToPixels(260, 0).width());
  // The preview follows a click on the check box at once, but follows the text fields only when
  // editing finishes, on Enter or on loss of focus, not at each key.
  connect(Control<QCheckBox>(kIdcUseName), &QCheckBox::clicked, this, [this] { Refresh(); });
  connect(Control<QLineEdit>(kIdcPrefix), &QLineEdit::editingFinished, this, [this] { Refresh(); });
  connect(Control<QLineEdit>(kIdcSuffix), &QLineEdit::editingFinished, this, [this] { Refresh(); });
}

// The name goes into its label first and Refresh runs last, because Refresh composes the title
// from what the controls hold. A caption over 159 bytes is cut to fit the buffer.
void CReportTitleDialog::OnInitDialog() {
  char caption[160];
  std::snprintf(caption, sizeof caption, "%s Title", reportName.c_str());
  setWindowTitle(Q(caption));
  SetControlText(kIdcName, personName);
  fw::CDialogBase::OnInitDialog();
  Refresh();
}

// The person's name is not exchanged: it is only shown, and OnInitDialog puts it into its label.
bool CReportTitleDialog::DoDataExchange(bool save) {
  ExchangeText(save, kIdcPrefix, prefix);
  ExchangeText(save, kIdcSuffix, suffix);
  ExchangeCheck(save, kIdcUseName, useName);
  return true;
}

// Reads the preview label, so the result is the title as Refresh last composed it, not a fresh
// join of the members.
std::string CReportTitleDialog::TitleText() const { return GetControlText(kIdcTitle); }

// Works from the controls instead of prefix, suffix and useName, so the preview is right before
// anything has been saved to the members.
void CReportTitleDialog::Refresh() {
  SetControlText(kIdcTitle,
                 rpt::JoinReportTitle(GetControlText(kIdcPrefix), GetControlText(kIdcName),
                                      GetControlText(kIdcSuffix), GetCheck(kIdcUseName) == 1));
  // A window keeps its height when a label wraps into more lines: the box
  // takes the height the whole title needs, and the window follows.
  auto* title = Control<QLabel>(kIdcTitle);
  // The call from OnInitDialog can come before the dialog is shown, when the label has no final
  // width to measure the wrapped height against. The text is already set by then; only the
  // resizing is skipped.
  if (title == nullptr || !isVisible()) return;
  title->setMinimumHeight(title->heightForWidth(title->width()));
  adjustSize();
}

// ---- Photo options ----

CPhotoOptionsDialog::CPhotoOptionsDialog(QWidget* parent) : fw::CDialogBase(parent) {
  auto* explanation =
      AddControl(kIdcExplanation, new QLabel(QStringLiteral("Give the photo size in inches.")));
  explanation->setWordWrap(true);
  auto* size = new QGroupBox(QStringLiteral("Photo Size"));
  auto* sizeGrid = new QGridLayout(size);
  auto* heightEdit = AddControl(kIdcHeight, new QLineEdit);
  auto* widthEdit = AddControl(kIdcWidth, new QLineEdit);
  sizeGrid->addWidget(Buddy("&Height:", heightEdit), 0, 0);
  sizeGrid->addWidget(heightEdit, 0, 1);
  sizeGrid->addWidget(Buddy("&Width:", widthEdit), 1, 0);
  sizeGrid->addWidget(widthEdit, 1, 1);
  auto* place = new QGroupBox(QStringLiteral("Placement"));
  auto* placeLayout = new QVBoxLayout(place);
  // The order of the names is the meaning of state.placement: 0 is Left and 4 is Below. The radio
  // buttons take the IDs from kIdcLeft upwards in the same order, so a new placement has to be
  // added in all the lists of five.
  const char* const names[] = {"&Left", "&Center", "&Right", "&Above", "&Below"};
  for (int i = 0; i < 5; ++i)
    placeLayout->addWidget(
        AddControl(kIdcLeft + i, new QRadioButton(QString::fromLatin1(names[i]))));
  auto* row = new QHBoxLayout;
  row->addWidget(size);
  row->addWidget(place);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(explanation);
  layout->addLayout(row);
  layout->addWidget(
      AddControl(kIdcReserve, new QCheckBox(QStringLiteral("Re&serve space for missing photos"))));
  layout->addLayout(OkCancel(*this));
  setMinimumWidth(DialogUnitsToPixels(200, 0).width());
  // Leaving a size field rewrites its text in the standard inch format. An empty field is left
  // alone here, so tabbing through it puts nothing in; OnOK still parses it.
  for (int id : {kIdcHeight, kIdcWidth}) {
    Control<QLineEdit>(id)->setMaxLength(6);
    connect(Control<QLineEdit>(id), &QLineEdit::editingFinished, this, [this, id] {
      if (!GetControlText(id).empty()) ParseEdit(id);
    });
  }
}

// Fills the controls directly from state instead of going through DoDataExchange; OnOK is the
// matching way back.
void CPhotoOptionsDialog::OnInitDialog() {
  setWindowTitle(Q(rpt::PhotoDialogCaption(state.reportIndex)));
  // The label's constructor text is the input for the final explanation, so this step is meant to
  // run once per dialog: a second run would start from text that was already adapted.
  SetControlText(kIdcExplanation,
                 rpt::PhotoDialogExplanation(GetControlText(kIdcExplanation), state.hint));
  // A report without a photo size shows zeros, and these also stay in state, because OnOK skips
  // disabled fields.
  if (!state.sizeEnabled) state.width = state.height = 0;
  EnableControl(kIdcHeight, state.sizeEnabled);
  EnableControl(kIdcWidth, state.sizeEnabled);
  EnableControl(kIdcReserve, state.reserveEnabled);
  for (int i = 0; i < 5; ++i)
    EnableControl(kIdcLeft + i, state.placeEnabled[static_cast<std::size_t>(i)]);
  CheckRadio({kIdcLeft, kIdcLeft + 1, kIdcLeft + 2, kIdcLeft + 3, kIdcLeft + 4}, state.placement);
  SetControlText(kIdcHeight, rpt::FormatInches(state.height));
  SetControlText(kIdcWidth, rpt::FormatInches(state.width));
  SetCheck(kIdcReserve, state.reserve);
  adjustSize();
}

// Returns the parsed size, or a negative value when the text is not accepted. Accepted text is
// rewritten in the standard format; rejected text stays as typed so that the user can correct it.
int CPhotoOptionsDialog::ParseEdit(int id) {
  const int value = rpt::ParseInches(GetControlText(id));
  if (value >= 0) SetControlText(id, rpt::FormatInches(value));
  return value;
}

// Replaces the plain close: the dialog ends only when the enabled size fields parse. Height is
// checked before width, and the first one rejected gets the focus while the dialog stays open.
void CPhotoOptionsDialog::OnOK() {
  state.placement =
      GetCheckedRadio({kIdcLeft, kIdcLeft + 1, kIdcLeft + 2, kIdcLeft + 3, kIdcLeft + 4});
  state.reserve = GetCheck(kIdcReserve);
  for (int id : {kIdcHeight, kIdcWidth}) {
    // A disabled field keeps the value OnInitDialog gave it in state, and its text cannot block
    // OK.
    if (!IsControlEnabled(id)) continue;
    const int value = ParseEdit(id);
    if (value < 0) {
      GetControl(id)->setFocus();
      return;
    }
    (id == kIdcHeight ? state.height : state.width) = value;
  }
  EndDialog(fw::kIdOk);
}

// ---- Report preferences ----

CReportPreferencesDialog::CReportPreferencesDialog(CAppOptions& options, QWidget* parent)
    : fw::CDialogBase(parent), options_(options) {
  setWindowTitle(QStringLiteral("Report Preferences"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(
      AddControl(kIdcShowZel, new QCheckBox(QStringLiteral("Show &ZEL data on reports"))));
  layout->addWidget(
      AddControl(kIdcCapitalize, new QCheckBox(QStringLiteral("&Capitalize surnames"))));
  auto* shadeRow = new QHBoxLayout;
  shadeRow->addWidget(AddControl(kIdcShade, new QCheckBox(QStringLiteral("&Shade reports"))));
  shadeRow->addWidget(AddControl(kIdcShadeColor, new QPushButton(QStringLiteral("Sha&de Color"))));
  layout->addLayout(shadeRow);
  layout->addWidget(AddControl(kIdcHideShade, new QCheckBox(QStringLiteral("H&ide shading"))));
  layout->addWidget(
      AddControl(kIdcPlaceholders, new QCheckBox(QStringLiteral("&Use photo placeholders"))));
  layout->addLayout(OkCancel(*this));
  // The picked colour waits in shadeColor_ until OnOK stores it, so Cancel drops it. A chooseColor
  // callback, when set, takes the place of the colour dialog.
  connect(Control<QPushButton>(kIdcShadeColor), &QPushButton::clicked, this, [this] {
    shadeColor_ = chooseColor ? chooseColor(shadeColor_) : ChooseColorDefault(this, shadeColor_);
  });
}

// The settings come from two places, the options object and the profile, and OnOK must write them
// back to the same ones. Hidden and disabled boxes are filled too, because OnOK reads all the
// boxes back regardless of their state.
void CReportPreferencesDialog::OnInitDialog() {
  shadeColor_ = CAppOptions::GetReportsShadeClr();
  ShowControl(kIdcShowZel, options_.showZel != 0);
  SetCheck(kIdcShowZel, options_.showZelRpt);
  SetCheck(kIdcCapitalize, options_.capSurname);
  SetCheck(kIdcShade, options_.shading);
  SetCheck(kIdcHideShade, plat::Profile().GetInt("Reports", "Hide Shade", 0));
  SetCheck(kIdcPlaceholders, plat::Profile().GetInt("Multimedia", "MMPPrevPH", 0));
  EnableControl(kIdcShowZel, !disabled_.zel);
  EnableControl(kIdcShade, !disabled_.shading);
  EnableControl(kIdcShadeColor, !disabled_.shading);
  EnableControl(kIdcHideShade, !disabled_.shading);
  EnableControl(kIdcPlaceholders, !disabled_.placeholders);
}

// The controls are read after EndDialog, so they must outlive that call; a dialog that destroyed
// itself on closing could not use this order.
void CReportPreferencesDialog::OnOK() {
  EndDialog(fw::kIdOk);
  options_.showZelRpt = GetCheck(kIdcShowZel);
  options_.capSurname = GetCheck(kIdcCapitalize);
  options_.shading = GetCheck(kIdcShade);
  plat::Profile().SetInt("Reports", "Hide Shade", GetCheck(kIdcHideShade));
  plat::Profile().SetInt("Multimedia", "MMPPrevPH", GetCheck(kIdcPlaceholders));
  plat::Profile().SetColor("Reports", "ShadeClr", shadeColor_);
}

// ---- FGR marriages list ----

CFgrMarriagesListDialog::CFgrMarriagesListDialog(QWidget* parent) : fw::CDialogBase(parent) {
  setWindowTitle(QStringLiteral("FGR Marriages List"));
  auto* explanation = new QLabel(QStringLiteral(
      "Type the numbers of the families to report on: single numbers separated by commas, "
      "ranges with a hyphen (for example 1,5,12-20)."));
  explanation->setWordWrap(true);
  auto* grid = new QGridLayout;
  grid->addWidget(AddControl(kIdcLabel, new QLabel(QStringLiteral("MRIN List:"))), 0, 0);
  grid->addWidget(AddControl(kIdcList, new QLineEdit), 0, 1);
  grid->addWidget(AddControl(kIdcBrowse, new QPushButton(QStringLiteral("&Browse"))), 0, 2);
  grid->addWidget(new QLabel(QStringLiteral("Valid range:")), 1, 0);
  grid->addWidget(AddControl(kIdcRange, new QLabel), 1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(explanation);
  layout->addLayout(grid);
  layout->addLayout(OkCancel(*this));
  setMinimumWidth(DialogUnitsToPixels(280, 0).width());
  // The limit holds for text set or inserted by code as well as for typing.
  Control<QLineEdit>(kIdcList)->setMaxLength(258);
  connect(Control<QPushButton>(kIdcBrowse), &QPushButton::clicked, this, [this] { OnBrowse(); });
}

// The label speaks of marriage numbers by default and is replaced in rinMode. The focus is set
// last so that the user can start typing the list right away.
void CFgrMarriagesListDialog::OnInitDialog() {
  if (rinMode) SetControlText(kIdcLabel, res::LoadString(res::kIdsRinList));
  SetControlText(kIdcRange, rpt::NumberRangeText(low, high));
  fw::CDialogBase::OnInitDialog();
  GetControl(kIdcList)->setFocus();
}

// The list is passed on exactly as typed: neither its syntax nor its numbers are checked here. low
// and high serve only the range label and the browse callback.
bool CFgrMarriagesListDialog::DoDataExchange(bool save) {
  ExchangeText(save, kIdcList, listText);
  return true;
}

// Without a browse callback the button does nothing, and a result of zero or less counts as no
// choice. The number goes in at the cursor and replaces any selected text.
void CFgrMarriagesListDialog::OnBrowse() {
  if (!browse) return;
  const std::int32_t chosen = browse(low, high);
  if (chosen <= 0) return;
  Control<QLineEdit>(kIdcList)->insert(QString::number(chosen));
}

// ---- Wall chart box style ----

CWallChartBoxStyleDialog::CWallChartBoxStyleDialog(QWidget* parent) : fw::CDialogBase(parent) {
  setWindowTitle(QStringLiteral("Wall Chart Box Style"));
  // The colours start from the stored settings here, not in OnInitDialog, so a caller can still
  // replace them before the dialog opens.
  shadeColor = CAppOptions::GetReportsWallShadeClr();
  shadowColor = CAppOptions::GetReportsWallShadowClr();
  auto* corners = new QGroupBox(QStringLiteral("Corners"));
  auto* cornerLayout = new QVBoxLayout(corners);
  const char* const cornerNames[] = {"S&quare", "&Round", "&Inverted"};
  for (int i = 0; i < 3; ++i)
    cornerLayout->addWidget(
        AddControl(kIdcSquare + i, new QRadioButton(QString::fromLatin1(cornerNames[i]))));
  auto* lines = new QGroupBox(QStringLiteral("Line"));
  auto* lineLayout = new QVBoxLayout(lines);
  const char* const lineNames[] = {"Si&ngle", "&Thick", "D&ouble"};
  for (int i = 0; i < 3; ++i)
    lineLayout->addWidget(
        AddControl(kIdcSingle + i, new QRadioButton(QString::fromLatin1(lineNames[i]))));
  auto* fill = new QGridLayout;
  fill->addWidget(AddControl(kIdcShade, new QCheckBox(QStringLiteral("&Shade box"))), 0, 0);
  fill->addWidget(AddControl(kIdcShadeColor, new QPushButton(QStringLiteral("Sha&de Color"))), 0,
                  1);
  fill->addWidget(AddControl(kIdcShadow, new QCheckBox(QStringLiteral("Shado&w"))), 1, 0);
  fill->addWidget(AddControl(kIdcShadowColor, new QPushButton(QStringLiteral("Sh&adow Color"))), 1,
                  1);
  sample_ = AddControl(kIdcSample, new QLabel);
  sample_->setFixedSize(DialogUnitsToPixels(100, 50));
  sample_->setFrameShape(QFrame::Box);
  auto* left = new QVBoxLayout;
  auto* groups = new QHBoxLayout;
  groups->addWidget(corners);
  groups->addWidget(lines);
  left->addLayout(groups);
  left->addLayout(fill);
  auto* row = new QHBoxLayout;
  row->addLayout(left);
  row->addWidget(sample_, 0, Qt::AlignTop);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(row);
  layout->addLayout(OkCancel(*this));
  // Relies on the IDs from kIdcSquare to kIdcShadow being consecutive and all belonging to
  // buttons; a control of another type would give a null sender.
  for (int id = kIdcSquare; id <= kIdcShadow; ++id)
    connect(qobject_cast<QAbstractButton*>(GetControl(id)), &QAbstractButton::clicked, this,
            [this] {
              // SampleImage draws from the members, so they must be updated before the repaint. As
              // a result the members follow the clicks while the dialog is open, and hold the last
              // choices even after Cancel.
              UpdateData(true);
              Repaint();
            });
  // The reference is bound to a member of the dialog, so the new colour takes effect at once. An
  // unchanged colour, which includes a cancelled choice, skips the repaint.
  auto choose = [this](std::uint32_t& color) {
    const std::uint32_t chosen = chooseColor ? chooseColor(color) : ChooseColorDefault(this, color);
    if (chosen == color) return;
    color = chosen;
    Repaint();
  };
  connect(Control<QPushButton>(kIdcShadeColor), &QPushButton::clicked, this,
          [this, choose] { choose(shadeColor); });
  connect(Control<QPushButton>(kIdcShadowColor), &QPushButton::clicked, this,
          [this, choose] { choose(shadowColor); });
}

// An empty caption keeps the constructor's title. The sample is drawn after the base class has
// run, so that it shows the loaded settings.
void CWallChartBoxStyleDialog::OnInitDialog() {
  if (!caption.empty()) setWindowTitle(Q(caption));
  ShowControl(kIdcShadow, showShadow != 0);
  ShowControl(kIdcShadowColor, showShadow != 0);
  fw::CDialogBase::OnInitDialog();
  Repaint();
}

// corner and line are positions in their radio groups: 0 to 2 for Square, Round, Inverted and for
// Single, Thick, Double.
bool CWallChartBoxStyleDialog::DoDataExchange(bool save) {
  ExchangeRadio(save, {kIdcSquare, kIdcSquare + 1, kIdcSquare + 2}, corner);
  ExchangeRadio(save, {kIdcSingle, kIdcSingle + 1, kIdcSingle + 2}, line);
  ExchangeCheck(save, kIdcShade, shade);
  ExchangeCheck(save, kIdcShadow, shadow);
  return true;
}

// Draws the box through the report device with the members' current settings, so the sample goes
// through the same DrawChartBox routine as any other caller's box.
QImage CWallChartBoxStyleDialog::SampleImage(int w, int h) const {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::white);
  fw::CQtReportDevice device(&image);
  device.SetMapMode(rpt::MM_HIENGLISH);
  const rpt::Point size = device.DPtoLP({w, h});
  // In this mapping mode a unit is a thousandth of an inch and y grows upwards, so points below
  // the top edge have negative y. The sign is turned here to get a positive height.
  const int width = size.x, height = -size.y;
  rpt::ChartBox box;
  // Leaves a ninth of the image free on each side. At 900 by 450 units the margins are 100 and 50,
  // the box runs from (100, -50) to (800, -400), and the corner size is (450 - 100) / 10 = 35.
  box.rect = {width / 9, -(height / 9), width - width / 9, -(height - height / 9)};
  // A negative corner or line is drawn as the first style of its group.
  box.corners = corner < 0 ? 0 : corner;
  box.lineStyle = line < 0 ? 0 : line;
  box.cornerSize = (height - 2 * (height / 9)) / 10;
  // A stored shadow flag must not show in the sample when the dialog hides the shadow controls.
  box.shadow = shadow != 0 && showShadow != 0;
  box.fill = shade != 0;
  box.pen = {rpt::PS_SOLID, 2, 0};
  box.brush = {shadeColor, false};
  box.shadowBrush = {shadowColor, false};
  rpt::DrawChartBox(device, box);
  return image;
}

// The constructor fixed the label's size, so the image can be made to measure even before the
// dialog is shown.
void CWallChartBoxStyleDialog::Repaint() {
  sample_->setPixmap(QPixmap::fromImage(SampleImage(sample_->width(), sample_->height())));
}

// ---- Wall chart items ----

CWallChartItemsDialog::CWallChartItemsDialog(QWidget* parent) : fw::CDialogBase(parent) {
  auto check = [this](int id, const char* text) {
    return AddControl(id, new QCheckBox(QString::fromLatin1(text)));
  };
  auto list = [this](int id) {
    auto* combo = AddControl(id, new QComboBox);
    combo->setMinimumWidth(DialogUnitsToPixels(90, 0).width());
    return combo;
  };

  auto* nameLine = new QGroupBox(QStringLiteral("Name Line"));
  auto* nameLayout = new QVBoxLayout(nameLine);
  const char* const yearNames[] = {"Bi&rth (or christening)", "Marria&ge", "Dea&th (or burial)"};
  for (int i = 0; i < 3; ++i) nameLayout->addWidget(check(kIdcBirthYear + i, yearNames[i]));
  nameLayout->addWidget(AddControl(kIdcPreview, new QLabel));
  nameLayout->addStretch(1);

  // Indexed by the rpt item numbers, which also give the check box IDs as offsets from
  // kIdcFirstItem. The order must match those numbers and the member list in DoDataExchange.
  const char* const itemNames[] = {"&Birth",
                                   "&Christening",
                                   "Birth or christening",
                                   "&Death",
                                   "B&urial",
                                   "Death or burial",
                                   "Dat&e on own line",
                                   "&Place on own line",
                                   "Date and p&lace together"};
  auto* events = new QGroupBox(QStringLiteral("Events"));
  auto* eventGrid = new QGridLayout(events);
  // Fills the grid column by column, three to a column: item 4, Burial, lands in row 1, column 1.
  // The birth items thus stand beside the death items.
  for (int i = rpt::kItemBirth; i <= rpt::kItemDeathOrBurial; ++i)
    eventGrid->addWidget(check(kIdcFirstItem + i, itemNames[i]), i % 3, i / 3);
  eventGrid->addWidget(check(kIdcMarriage, "&Marriage"), 3, 0);
  // The label is made before the event lists exist, so its buddy is set once the first list has
  // been added.
  auto* others = Buddy("Other events:", nullptr);
  eventGrid->addWidget(others, 4, 0);
  eventGrid->addWidget(list(kIdcEvent1), 4, 1);
  eventGrid->addWidget(list(kIdcEvent2), 5, 1);
  others->setBuddy(Control<QComboBox>(kIdcEvent1));

  auto* layoutGroup = new QGroupBox(QStringLiteral("Layout"));
  auto* layoutBox = new QVBoxLayout(layoutGroup);
  for (int i = rpt::kItemDateLine; i <= rpt::kItemDateAndPlace; ++i)
    layoutBox->addWidget(check(kIdcFirstItem + i, itemNames[i]));
  layoutBox->addWidget(check(kIdcDescription, "Description on own line"));
  layoutBox->addStretch(1);

  auto* notes = new QGroupBox(QStringLiteral("Notes"));
  auto* notesGrid = new QGridLayout(notes);
  // The list call creates the combo box, and the next line finds it again by ID, so the two lines
  // cannot change places.
  notesGrid->addWidget(Buddy("Tag&1:", list(kIdcNote1)), 0, 0);
  notesGrid->addWidget(Control<QComboBox>(kIdcNote1), 0, 1);
  notesGrid->addWidget(Buddy("Tag&2:", list(kIdcNote2)), 1, 0);
  notesGrid->addWidget(Control<QComboBox>(kIdcNote2), 1, 1);
  notesGrid->addWidget(check(kIdcTagName, "Tag &name"), 2, 0, 1, 2);
  auto* lines = AddControl(kIdcLinesPerNote, new QComboBox);
  for (const char* n : {"1", "2", "3"}) lines->addItem(QString::fromLatin1(n));
  notesGrid->addWidget(Buddy("Line&s/Note:", lines), 3, 0);
  notesGrid->addWidget(lines, 3, 1, Qt::AlignLeft);
  notesGrid->setRowStretch(4, 1);

  auto* other = new QGroupBox(QStringLiteral("Other"));
  auto* otherLayout = new QVBoxLayout(other);
  otherLayout->addWidget(check(kIdcCauseOfDeath, "Cause of death"));
  otherLayout->addWidget(check(kIdcId, "&ID"));
  otherLayout->addWidget(check(kIdcSbn, "SBN"));
  otherLayout->addWidget(check(kIdcZel, "ZEL &ordinance codes"));
  otherLayout->addStretch(1);

  auto* grid = new QGridLayout;
  grid->addWidget(nameLine, 0, 0);
  grid->addWidget(events, 0, 1);
  grid->addWidget(layoutGroup, 1, 0);
  grid->addWidget(notes, 1, 1);
  grid->addWidget(other, 2, 0);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(OkCancel(*this));
  for (int i = 0; i < 3; ++i)
    connect(Control<QCheckBox>(kIdcBirthYear + i), &QCheckBox::clicked, this,
            [this] { OnYears(); });
  for (int i = 0; i < rpt::kWallItemCount; ++i)
    connect(Control<QCheckBox>(kIdcFirstItem + i), &QCheckBox::clicked, this,
            [this, i] { OnItem(i); });
}

// The caption format comes from the string table and receives the chart's name as its one
// argument, so the table entry must hold a single string placeholder. Chart 1 is Descendants;
// other values show as Ancestry.
void CWallChartItemsDialog::OnInitDialog() {
  char caption[160];
  std::snprintf(caption, sizeof caption, res::LoadString(res::kIdsItemCaption).c_str(),
                res::LoadString(chart == 1 ? res::kIdsDescendants : res::kIdsAncestry).c_str());
  setWindowTitle(Q(caption));
  // The lists must be filled before the stored choices are loaded, since ExchangeChoice can select
  // only an entry the combo box already holds.
  for (int id : {kIdcEvent1, kIdcEvent2})
    for (const std::string& entry : eventChoices) Control<QComboBox>(id)->addItem(Q(entry));
  for (int id : {kIdcNote1, kIdcNote2})
    for (const std::string& entry : tagChoices) Control<QComboBox>(id)->addItem(Q(entry));
  ShowControl(kIdcZel, showZel);
  fw::CDialogBase::OnInitDialog();
  // Loading the year boxes does not emit clicked, so the first preview has to be asked for.
  OnYears();
}

// The choice is kept as text, not as a position, so it survives a reordered list. The first entry
// has to be the one that means none, since an empty value selects it. The match ignores case, and
// saving takes over the list's own spelling.
void CWallChartItemsDialog::ExchangeChoice(bool save, int id, std::string& value) {
  auto* combo = Control<QComboBox>(id);
  if (save) {
    value = fw::FromQString(combo->currentText());
    return;
  }
  // A stored entry the list no longer holds shows as none.
  const int at = value.empty() ? 0 : combo->findText(Q(value), Qt::MatchFixedString);
  combo->setCurrentIndex(at < 0 ? 0 : at);
}

bool CWallChartItemsDialog::DoDataExchange(bool save) {
  int* const years[] = {&items.nameBirth, &items.nameMarriage, &items.nameDeath};
  for (int i = 0; i < 3; ++i) ExchangeCheck(save, kIdcBirthYear + i, *years[i]);
  // The position in this array is the item number, so a swapped pair would store one box's state
  // under another item.
  int* const lines[rpt::kWallItemCount] = {
      &items.birth,    &items.christening, &items.birthOrChristening,
      &items.death,    &items.burial,      &items.deathOrBurial,
      &items.dateLine, &items.placeLine,   &items.dateAndPlace};
  for (int i = 0; i < rpt::kWallItemCount; ++i) ExchangeCheck(save, kIdcFirstItem + i, *lines[i]);
  ExchangeCheck(save, kIdcMarriage, items.marriage);
  ExchangeChoice(save, kIdcEvent1, items.event1);
  ExchangeChoice(save, kIdcEvent2, items.event2);
  ExchangeCheck(save, kIdcDescription, items.descriptionLine);
  ExchangeChoice(save, kIdcNote1, items.note1);
  ExchangeChoice(save, kIdcNote2, items.note2);
  ExchangeCheck(save, kIdcTagName, items.tagName);
  // The position is stored, not the number shown: 0 means one line and 2 means three. A stored 7
  // is clamped to 2 on loading, and a list with no selection (-1) is saved as 0.
  auto* perNote = Control<QComboBox>(kIdcLinesPerNote);
  if (save)
    items.linesPerNote = std::max(0, perNote->currentIndex());
  else
    perNote->setCurrentIndex(std::clamp(items.linesPerNote, 0, perNote->count() - 1));
  ExchangeCheck(save, kIdcCauseOfDeath, items.causeOfDeath);
  ExchangeCheck(save, kIdcId, items.id);
  ExchangeCheck(save, kIdcSbn, items.sbn);
  ExchangeCheck(save, kIdcZel, items.zel);
  return true;
}

std::string CWallChartItemsDialog::PreviewText() const { return GetControlText(kIdcPreview); }

// Reads the boxes, not items, so the preview follows a click before anything is saved.
void CWallChartItemsDialog::OnYears() {
  SetControlText(kIdcPreview, rpt::NameLinePreview(GetCheck(kIdcBirthYear) == 1,
                                                   GetCheck(kIdcBirthYear + 1) == 1,
                                                   GetCheck(kIdcBirthYear + 2) == 1));
}

// The clicked box has already changed when this runs, so its state is the new one. CheckWallItem
// may adjust other items to fit, which is why the whole set is gathered first and then written
// back. Setting checks from code does not emit clicked, so the handler does not call itself again.
void CWallChartItemsDialog::OnItem(int item) {
  std::array<bool, rpt::kWallItemCount> state{};
  for (int i = 0; i < rpt::kWallItemCount; ++i)
    state[static_cast<std::size_t>(i)] = GetCheck(kIdcFirstItem + i) == 1;
  rpt::CheckWallItem(state, item, state[static_cast<std::size_t>(item)]);
  for (int i = 0; i < rpt::kWallItemCount; ++i)
    SetCheck(kIdcFirstItem + i, state[static_cast<std::size_t>(i)] ? 1 : 0);
}
