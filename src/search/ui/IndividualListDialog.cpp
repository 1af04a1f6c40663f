/*
 * Runs three list dialogs: the individual search with its filter side, the marriage search, and
 * the seal-to-spouse list of one individual. In the two searches a model's pager holds one page of
 * keys; CPagedList turns scroll bar, wheel and key input into pager moves and emits Moved, on
 * which the dialog redraws. The individual search works on its own copy of the document's filter
 * set, and OnOK moves that copy back. Handlers that change a set finish by refreshing counts,
 * buttons and list through ShowFilterSide, or through Rebuild after a deletion.
 */
#include "IndividualListDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <vector>

#include "AppOptions.h"
#include "AppScreens.h"
#include "BitSet.h"
#include "DbCalls.h"
#include "DetailPane.h"
#include "FamilyDatabase.h"
#include "FieldFilterDialogs.h"
#include "FilterSet.h"
#include "FilterSide.h"
#include "IndividualDelete.h"
#include "IndividualRecord.h"
#include "KinshipWidgets.h"
#include "KorDoc.h"
#include "MarriageRecord.h"
#include "ProgressWindow.h"
#include "NamedItemDialogs.h"
#include "Ports.h"
#include "QtPorts.h"
#include "SealToSpouseStatus.h"
#include "StringIds.h"
#include "StringTable.h"
#include "TextRoutines.h"
#include "ZelQualification.h"

namespace {

// Profile section of the two settings kept between runs: the results-only switch and the last
// chosen relation kind.
const char* const kSearchSection = "Search";
const char* const kFilterResults = "FilterResults";

// Plain text keeps a name with markup characters from being read as rich text. The small minimum
// width lets the layout squeeze a long value instead of widening the dialog.
QLabel* Text() {
  auto* label = new QLabel;
  label->setTextFormat(Qt::PlainText);
  label->setMinimumWidth(10);
  return label;
}

// The pattern may take no argument but one long, as in %ld, since that is what is passed. A result
// of more than 511 characters is cut to fit the buffer.
std::string Formatted(const std::string& pattern, long value) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, pattern.c_str(), value);
  return buffer;
}

// A list that shows one page of a paged list at a time: tab stops (in dialog
// units), no scroll bars of its own (the dialog's bar pages it), and room for
// a page of lines. The column between the first two stops is widened, and the
// later ones moved on, to hold firstColumnText and the blank after it. Returns
// the tab stops in pixels.
std::vector<int> SetUpPagedList(const fw::CDialogBase& dialog, QListWidget* list,
                                std::initializer_list<int> stopUnits, int widthUnits,
                                int pageLines, const QString& firstColumnText = QString()) {
  // Stops are worked out in pixels from dialog units, so they follow the dialog's font.
  std::vector<int> stops;
  for (int du : stopUnits) stops.push_back(dialog.DialogUnitsToPixels(du, 0).width());
  int widened = 0;
  if (stops.size() >= 2 && !firstColumnText.isEmpty()) {
    const int needed = list->fontMetrics().horizontalAdvance(firstColumnText + QLatin1Char(' '));
    // With stops at 10, 50 and 200 pixels and 56 needed for the text, 10 + 56 - 50 widens by 16,
    // giving 10, 66 and 216. A column that is wide enough gives a negative number, which becomes
    // 0.
    widened = std::max(0, stops[0] + needed - stops[1]);
    for (std::size_t i = 1; i < stops.size(); ++i) stops[i] += widened;
  }
  // A long name keeps to its column: the key events stay in line.
  auto* delegate = new kinui::TabStopDelegate(stops, list);
  delegate->SetFieldsInColumns(true);
  list->setItemDelegate(delegate);
  list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list->setUniformItemSizes(true);
  // This is a first size with one spare line. CPagedList::FitHeight later fixes the exact height
  // once there is a row to measure.
  list->setMinimumSize(dialog.DialogUnitsToPixels(widthUnits, 0).width() + widened,
                       list->fontMetrics().height() * (pageLines + 1));
  return stops;
}

// Walks forward from RIN 1, which itself counts if it is live. The deleting methods take 0 to mean
// that the file has no individuals left.
std::int32_t FirstLiveIndividual() {
  return DbGetRIN(1, db::kQueryIndividuals, db::kWalkNextOrSame);
}

}  // namespace

// ---- the search field and the paged list --------------------------------------

void CSearchEdit::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  // Arrow and page keys typed in the search field move the list, so the user need not leave the
  // field first. Home and End are not among them and keep moving the text cursor.
  if (list_ && (key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Up ||
                key == Qt::Key_Down)) {
    list_->setFocus();
    // The press that moves the focus must also move the selection, so it is sent on as a copy.
    // Sent this way it passes the list's event filter, where CPagedList handles it.
    QKeyEvent copy(event->type(), key, event->modifiers(), event->text(), event->isAutoRepeat(),
                   static_cast<ushort>(event->count()));
    QApplication::sendEvent(list_, &copy);
    return;
  }
  QLineEdit::keyPressEvent(event);
}

CPagedList::CPagedList(CListPager& pager, int pageStep, QListWidget* list, QScrollBar* bar,
                       QObject* parent)
    : QObject(parent), pager_(pager), list_(list), viewport_(list->viewport()), bar_(bar) {
  // OnAction reads this step back from the bar to know how far a page click scrolls.
  bar_->setPageStep(pageStep);
  // Two filters are needed because key presses reach the list itself while wheel events reach its
  // viewport.
  list_->installEventFilter(this);
  viewport_->installEventFilter(this);
  connect(bar_, &QScrollBar::actionTriggered, this, &CPagedList::OnAction);
  // Covers rows chosen with the mouse. Show also changes the current row while it refills the
  // list, and without the showing_ test that would select a wrong line and start another redraw.
  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (showing_ || row < 0) return;
    pager_.Select(row);
    emit Moved();
  });
}

// Rebuilds the visible lines from the pager's keys; lineText gets the position within the page,
// not a key. The flag showing_ must stay set until the scroll bar has been adjusted too, because
// both the list and the bar send signals on the way.
void CPagedList::Show(const std::function<std::string(int)>& lineText) {
  showing_ = true;
  list_->setUpdatesEnabled(false);
  list_->clear();
  for (int i = 0; i < static_cast<int>(pager_.Keys().size()); ++i)
    list_->addItem(fw::ToQString(lineText(i)));
  // The pager's selection may be -1 for no selected line. The current row is then none, and the
  // highlight is cleared as well.
  list_->setCurrentRow(pager_.Selected());
  if (pager_.Selected() < 0) list_->clearSelection();
  list_->setUpdatesEnabled(true);
  // Comes after the lines are added, since the height is measured from row 0.
  FitHeight();
  const CListPager::ScrollBar state = pager_.Scroll();
  // The range goes first, as Qt would clamp the new position to the old range.
  bar_->setRange(state.minimum, state.maximum);
  bar_->setSliderPosition(state.position);
  bar_->setValue(state.position);
  // The bar is usable as long as the pager can move in at least one direction.
  bar_->setEnabled(state.upEnabled || state.downEnabled);
  showing_ = false;
}

void CPagedList::OnAction(int action) {
  // Moving the slider from Show makes Qt report a SliderMove action, which would page the list a
  // second time if it were not dropped here.
  if (showing_) return;
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
      pager_.ScrollLines(1);
      break;
    case QAbstractSlider::SliderSingleStepSub:
      pager_.ScrollLines(-1);
      break;
    case QAbstractSlider::SliderPageStepAdd:
      pager_.ScrollLines(bar_->pageStep());
      break;
    case QAbstractSlider::SliderPageStepSub:
      pager_.ScrollLines(-bar_->pageStep());
      break;
    // The top of the list is a page filled forward from the first key, and the bottom one filled
    // backward from the last key.
    case QAbstractSlider::SliderToMinimum:
      pager_.FillForward(pager_.FirstKey());
      break;
    case QAbstractSlider::SliderToMaximum:
      pager_.FillBackward(pager_.LastKey());
      break;
    case QAbstractSlider::SliderMove:
      // Qt sends this signal before the bar's value is updated, so the new place has to be read
      // from sliderPosition.
      pager_.ThumbTo(bar_->sliderPosition());
      break;
    default:
      return;
  }
  // The page has moved but the current key has not, so the key is given to the pager again before
  // the listeners redraw from it.
  pager_.SetCurrentKey(pager_.CurrentKey());
  // The bar takes the position the page gives, not the one it moved to.
  bar_->setSliderPosition(pager_.Scroll().position);
  emit Moved();
}

// Makes the list exactly one page high: rows of 16 pixels, a page of 10 and a frame of 1 give 162.
// An empty list has no row to measure and keeps the height it had.
void CPagedList::FitHeight() {
  const int row = list_->count() > 0 ? list_->sizeHintForRow(0) : 0;
  if (row > 0) list_->setFixedHeight(row * pager_.PageSize() + 2 * list_->frameWidth());
}

bool CPagedList::OnWheel(QWheelEvent* event) {
  // A notch of the wheel (120 eighths of a degree) scrolls the system's
  // wheel lines; finer wheels add up to a notch first.
  wheelRest_ += event->angleDelta().y();
  // Three turns of 50 add up to 50, 100 and 150; the third gives one notch and leaves 30 for the
  // next. Division towards zero makes this work the same for negative turns.
  const int notches = wheelRest_ / 120;
  // The event counts as handled even without a full notch; otherwise the list would scroll its own
  // view.
  if (notches == 0) return true;
  wheelRest_ -= notches * 120;
  // A positive turn is away from the user and must go to earlier lines, hence the minus. When the
  // pager could not move, nothing is redrawn.
  if (pager_.ScrollLines(-notches * QApplication::wheelScrollLines()) != 0) {
    pager_.SetCurrentKey(pager_.CurrentKey());
    emit Moved();
  }
  return true;
}

// Takes the moving keys and the wheel away from the list widget, which knows just the lines of the
// page. Home and End therefore go to the pager, which works on the whole paged list.
bool CPagedList::eventFilter(QObject* watched, QEvent* event) {
  if (watched == viewport_ && event->type() == QEvent::Wheel)
    return OnWheel(static_cast<QWheelEvent*>(event));
  if (watched == list_ && event->type() == QEvent::KeyPress) {
    CListPager::Key key;
    switch (static_cast<QKeyEvent*>(event)->key()) {
      case Qt::Key_PageUp:
        key = CListPager::Key::PageUp;
        break;
      case Qt::Key_PageDown:
        key = CListPager::Key::PageDown;
        break;
      case Qt::Key_Home:
        key = CListPager::Key::Home;
        break;
      case Qt::Key_End:
        key = CListPager::Key::End;
        break;
      case Qt::Key_Up:
        key = CListPager::Key::Up;
        break;
      case Qt::Key_Down:
        key = CListPager::Key::Down;
        break;
      default:
        return QObject::eventFilter(watched, event);
    }
    // The key is swallowed even when the pager did not move; passed on, it would let the widget
    // move its own row apart from the pager's.
    if (pager_.HandleKey(key)) emit Moved();
    return true;
  }
  return QObject::eventFilter(watched, event);
}

// ---- the Individual List ----------------------------------------------------

CIndividualListDialog::CIndividualListDialog(CKorDoc* document, QWidget* parent)
    : fw::CDialogBase(parent),
      titleWord(res::LoadString(res::kIdsIndividual)),
      document_(document) {
  if (document_ && document_->m_filterSet)
    filter_ = std::make_unique<CFilterSet>(*document_->m_filterSet);

  search_ = AddControl(kIdcSearch, new CSearchEdit);
  list_ = AddControl(kIdcList, new QListWidget);
  bar_ = AddControl(kIdcScroll, new QScrollBar(Qt::Vertical));
  search_->SetList(list_);
  // Measures with the list's font, so the list must exist first. A font set on the list later
  // would need a new measure.
  measure_ = std::make_unique<fw::QtTextMeasure>(list_->font());
  // The RIN column holds the largest RIN the file can show, seven digits at least.
  const int rinDigits = std::max<int>(
      7, static_cast<int>(std::to_string(std::max(1, DbGetMaxRecordCount(db::kIndividual))).size()));
  // A row of zeros stands for the widest number: a count of 500 still gives seven, and 12345678
  // gives eight. The later columns move right by what the RIN column gains.
  SetUpPagedList(*this, list_, {7, 34, 139}, 250, CIndividualListModel::kPageLines,
                 QString(rinDigits, QLatin1Char('0')));
  auto* sortRin = AddControl(kIdcSortRin, new QRadioButton(QStringLiteral("&RIN")));
  auto* sortName = AddControl(kIdcSortName, new QRadioButton(QStringLiteral("&Alphabetical")));

  auto* ok = AddControl(fw::kIdOk, new QPushButton(QStringLiteral("&OK")));
  auto* cancel = AddControl(fw::kIdCancel, new QPushButton(QStringLiteral("Cancel")));
  auto* edit = AddControl(kIdcEdit, new QPushButton(QStringLiteral("&Edit")));
  auto* remove = AddControl(kIdcDelete, new QPushButton(QStringLiteral("De&lete...")));
  auto* advanced =
      AddControl(kIdcAdvanced, new QPushButton(fw::ToQString(res::LoadString(res::kIdsAdvanced))));
  auto* help = AddControl(fw::kIdHelp, new QPushButton(QStringLiteral("&Help")));
  ok->setDefault(true);
  // Without this Qt would make whichever of these buttons has the focus the default one, and Enter
  // would no longer mean OK.
  for (QPushButton* b : {cancel, edit, remove, advanced, help}) b->setAutoDefault(false);
  auto* bitmap = AddControl(kIdcBitmap, new QLabel);
  bitmap->setPixmap(style()->standardIcon(QStyle::SP_FileDialogContentsView).pixmap(32, 32));

  // The detail pane.
  auto* pane = new QGridLayout;
  pane->setHorizontalSpacing(6);
  pane->setVerticalSpacing(1);
  int row = 0;
  // Captures the row counter by reference, so rows made here and rows added by hand below share
  // one count.
  auto addRow = [&](const char* label, int dateId, int placeId) {
    pane->addWidget(new QLabel(QString::fromLatin1(label)), row, 0);
    pane->addWidget(AddControl(dateId, Text()), row, 1);
    if (placeId) pane->addWidget(AddControl(placeId, Text()), row, 2, 1, 2);
    ++row;
  };
  pane->addWidget(AddControl(kIdcName, Text()), row++, 0, 1, 4);
  pane->addWidget(new QLabel(QStringLiteral("Sex:")), row, 0);
  auto* ids = new QHBoxLayout;
  ids->setSpacing(6);
  ids->addWidget(AddControl(kIdcSex, Text()));
  ids->addSpacing(DialogUnitsToPixels(20, 0).width());
  ids->addWidget(new QLabel(QStringLiteral("SBN:")));
  ids->addWidget(AddControl(kIdcSbn, Text()), 1);
  ids->addWidget(new QLabel(QStringLiteral("ID No:")));
  ids->addWidget(AddControl(kIdcIdNumber, Text()), 1);
  pane->addLayout(ids, row++, 1, 1, 3);
  const char* events[] = {"Birth:", "Chr:", "Death:", "Burial:"};
  // The ids run on from the first date and the first place. ShowCurrent fills them with the same
  // offsets, so the order of the names must match the order of pane.eventDate and pane.eventPlace.
  for (int i = 0; i < 4; ++i) addRow(events[i], kIdcBirthDate + i, kIdcBirthPlace + i);
  const char* ordinances[] = {"Baptism:", "Endow:", "Seal Par:"};
  for (int i = 0; i < 3; ++i) {
    // Six value controls run on from kIdcZelFirst: offsets 0 to 2 are the dates and 3 to 5 the
    // temples. The labels begin one id after kIdcZelLabel.
    auto* label = AddControl(kIdcZelLabel + 1 + i, new QLabel(QString::fromLatin1(ordinances[i])));
    pane->addWidget(label, row, 0);
    pane->addWidget(AddControl(kIdcZelFirst + i, Text()), row, 1);
    pane->addWidget(AddControl(kIdcZelFirst + 3 + i, Text()), row, 2, 1, 2);
    ++row;
  }
  const struct {
    const char* label;
    int name, dateLabel, date;
  } relatives[] = {{"Father:", kIdcFather, kIdcFatherLabel, kIdcFatherDate},
                   {"Mother:", kIdcMother, kIdcMotherLabel, kIdcMotherDate},
                   {"Spouse:", kIdcSpouse1, 0, kIdcMarriage1},
                   {"Spouse:", kIdcSpouse2, 0, kIdcMarriage2}};
  for (const auto& r : relatives) {
    pane->addWidget(new QLabel(QString::fromLatin1(r.label)), row, 0);
    pane->addWidget(AddControl(r.name, Text()), row, 1);
    // The parents' date label is a control because ShowCurrent writes its text anew for each
    // individual. A spouse row has the fixed label and needs no id, which the 0 in the table says.
    QLabel* dateLabel = r.dateLabel ? AddControl(r.dateLabel, Text()) : new QLabel("M:");
    pane->addWidget(dateLabel, row, 2);
    pane->addWidget(AddControl(r.date, Text()), row, 3);
    ++row;
  }
  pane->setColumnStretch(1, 3);
  pane->setColumnStretch(3, 2);

  auto* sort = new QHBoxLayout;
  sort->addWidget(new QLabel(QStringLiteral("Sort:")));
  sort->addWidget(sortRin);
  sort->addWidget(sortName);
  sort->addStretch();
  auto* listRow = new QHBoxLayout;
  listRow->setSpacing(0);
  listRow->addWidget(list_, 1);
  listRow->addWidget(bar_);
  auto* left = new QVBoxLayout;
  left->addWidget(search_);
  left->addLayout(listRow);
  left->addLayout(sort);
  left->addStretch(1);  // the list is as high as its page
  auto* buttons = new QVBoxLayout;
  for (QPushButton* b : {ok, cancel, edit, remove, advanced, help}) buttons->addWidget(b);
  buttons->addStretch();
  buttons->addWidget(bitmap, 0, Qt::AlignHCenter);
  auto* top = new QHBoxLayout;
  top->addLayout(left, 3);
  top->addLayout(buttons);
  auto* details = new QGroupBox;
  details->setLayout(pane);
  auto* whole = new QVBoxLayout(this);
  whole->addLayout(top, 1);
  whole->addWidget(details);
  // The filter controls sit in one widget, so hiding that widget hides them together and leaves
  // the rest of the layout alone.
  filterSide_ = BuildFilterSide();
  whole->addWidget(filterSide_);
  // A set that already has relation members or criteria opens the dialog with its filter side
  // showing.
  if (filter_ && (filter_->GetCount(CFilterSet::kRelationSet) > 0 || !filter_->criteria.empty()))
    showFilterSide = true;
  relationHooks = RelationshipFilterScreens(this);
  runFieldFilter = [](CFieldFilterDialog& dialog) { return dialog.exec(); };
  // Gives back a path, a name and whether the item is new. False means cancelled, and OnSaveFilter
  // then changes nothing.
  chooseSaveFile = [this](std::string& path, std::string& name, bool& isNew) {
    CNamedItemSaveDialog dialog('t', this);
    dialog.caption = res::LoadString(res::kIdsSaveFilter);
    dialog.prompt = res::LoadString(res::kIdsFilterName);
    dialog.proposedName = filter_ ? filter_->name : std::string();
    if (dialog.SaveOrPrompt(false) != fw::kIdOk) return false;
    path = dialog.chosenPath;
    name = dialog.chosenName;
    isNew = dialog.isNew;
    return true;
  };
  chooseOpenFile = [this](std::string& path) {
    COpenNamedFileDialog dialog('t', this);
    dialog.caption = res::LoadString(res::kIdsOpenFilter);
    dialog.prompt = res::LoadString(res::kIdsFilterName);
    if (dialog.exec() != fw::kIdOk) return false;
    path = dialog.chosenPath;
    return true;
  };

  paged_ = new CPagedList(model_.Pager(), CIndividualListModel::kPageLines, list_, bar_, this);
  // Runs after each move reported by the pager. The search text is rewritten here, unlike after
  // typing, because the user has just chosen another line.
  connect(paged_, &CPagedList::Moved, this, [this] {
    ShowPage();
    ShowCurrent();
    WriteSearchText();
  });
  connect(search_, &QLineEdit::textEdited, this, &CIndividualListDialog::OnSearchEdited);
  // Made once and owned by the search field; LimitSearch puts it on in RIN order and takes it off
  // in name order. The empty text matches as well, so the field can be cleared.
  rinOnly_ = new QRegularExpressionValidator(
      QRegularExpression(
          QStringLiteral("[0-9]{0,%1}").arg(CIndividualListModel::kRinSearchChars)),
      search_);
  connect(search_, &QLineEdit::inputRejected, this, &CIndividualListDialog::OnSearchRejected);
  // The clicked signal comes from the user and not from a checked state set in code, so CheckRadio
  // can correct the buttons without starting OnSort.
  connect(sortRin, &QRadioButton::clicked, this,
          [this] { OnSort(CIndividualListModel::kRinOrder); });
  connect(sortName, &QRadioButton::clicked, this,
          [this] { OnSort(CIndividualListModel::kNameOrder); });
  connect(list_, &QListWidget::itemDoubleClicked, this, &CIndividualListDialog::OnDoubleClick);
  connect(remove, &QPushButton::clicked, this, &CIndividualListDialog::OnDelete);
  connect(edit, &QPushButton::clicked, this, &CIndividualListDialog::OnEdit);
  connect(ok, &QPushButton::clicked, this, &CIndividualListDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &CIndividualListDialog::reject);
}

CIndividualListDialog::~CIndividualListDialog() = default;

// Ends the dialog through the event loop. OnInitDialog is still running when it finds that it
// cannot go on, so the end is put off until it has returned.
void CIndividualListDialog::Finish(int result) {
  QMetaObject::invokeMethod(
      this, [this, result] { EndDialog(result); }, Qt::QueuedConnection);
}

void CIndividualListDialog::OnInitDialog() {
  fw::CDialogBase::OnInitDialog();
  CenterWindow();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Restores the cursor on each way out of the method, the early returns included.
  struct Restore {
    ~Restore() { QApplication::restoreOverrideCursor(); }
  } restore;
  // Without a usable range there is nothing to list; the dialog closes as cancelled.
  if (!model_.SetRinRange(lowestRin, highestRin)) {
    Finish(fw::kIdCancel);
    return;
  }
  // Must come before SetCaption and the branches below, since they read selectSetMode.
  if (templeNamesMode) selectSetMode = true;
  SetCaption();
  // One button has three roles: it opens the marriages in temple names mode, is hidden in plain
  // select-set mode, and otherwise shows or hides the filter side. That is why it is connected
  // here and not in the constructor.
  if (templeNamesMode) {
    SetControlText(kIdcAdvanced, res::LoadString(res::kIdsMarriagesButton));
    connect(Control<QPushButton>(kIdcAdvanced), &QPushButton::clicked, this,
            &CIndividualListDialog::OnMarriages);
  } else if (selectSetMode) {
    ShowControl(kIdcAdvanced, false);
  } else {
    connect(Control<QPushButton>(kIdcAdvanced), &QPushButton::clicked, this,
            &CIndividualListDialog::OnAdvanced);
  }
  auto* combine = Control<QComboBox>(kIdcCombine);
  {
    // Filling the combo changes its index, which would call OnCombine before the stored operator
    // is selected.
    const QSignalBlocker block(combine);
    for (const std::string& item : SplitComboItems(res::LoadString(res::kIdsCombineOperators)))
      combine->addItem(fw::ToQString(item));
    combine->setCurrentIndex(filter_ ? filter_->combineOp : 0);
  }
  auto* kinds = Control<QComboBox>(kIdcRelationKind);
  {
    // Adding the first item moves the index from -1 to 0. Unblocked, the connected handler would
    // write that 0 to the profile before the stored kind is read below.
    const QSignalBlocker block(kinds);
    // Kinds are read until an id has no string, and at the latest before 4999. Their order
    // matters, since OnSelect passes the combo index to the walk as the kind.
    for (unsigned id = res::kIdsFirstRelationKind; id < 4999 && res::HasString(id); ++id)
      kinds->addItem(fw::ToQString(res::LoadString(id)));
    kinds->setCurrentIndex(plat::Profile().GetInt(kSearchSection, "FilterRelType", 0));
  }
  if (showFilterSide || selectSetMode) {
    if (!templeNamesMode) SetControlText(kIdcAdvanced, res::LoadString(res::kIdsAdvancedOpen));
  } else {
    filterSide_->hide();
  }

  showZel_ = options ? options->showZel != 0 : false;
  // The range begins with an id for which the constructor makes no control, so the pointer is
  // tested. The six value controls of the next loop do exist.
  for (int id = kIdcZelLabel; id <= kIdcZelLabel + 3; ++id)
    if (QWidget* w = GetControl(id)) w->setVisible(showZel_);
  for (int id = kIdcZelFirst; id < kIdcZelFirst + 6; ++id) {
    // ShowCurrent leaves these fields alone while they are hidden, so they are emptied once here.
    SetControlText(id, "");
    GetControl(id)->setVisible(showZel_);
  }

  int order = options ? options->sortDef : 0;
  // RIN is checked first and name order only after the model has accepted it, so the buttons show
  // the order really in use.
  CheckRadio({kIdcSortRin, kIdcSortName}, 0);
  if (order == CIndividualListModel::kNameOrder) {
    // The first name order of a family may build its alphabetic index.
    CProgressWindowScope building;
    if (model_.SetOrder(order)) {
      CheckRadio({kIdcSortRin, kIdcSortName}, 1);
    } else if (options) {
      // Name order could not be set up, so the saved order is reset too and the next opening does
      // not try it again.
      options->sortDef = 0;
      options->Save();
    }
  }
  // "Show results only" stays on from the last run while the copy has a
  // selection to show.
  if (plat::Profile().GetInt(kSearchSection, kFilterResults, 0) && filter_ &&
      filter_->GetCount(CFilterSet::kCombinedSet) > 0) {
    // When the model refuses the results-only view, the setting goes off with it. A set that
    // exists but has an empty combination leaves the stored setting as it was.
    if (!model_.SetResultsOnly(filter_->GetBitSet(CFilterSet::kCombinedSet)))
      plat::Profile().SetInt(kSearchSection, kFilterResults, 0);
  } else if (!filter_) {
    plat::Profile().SetInt(kSearchSection, kFilterResults, 0);
  }
  // Order and results-only come before this call, so that the first page is built with both in
  // force.
  if (!model_.Start(startRin, startName)) {
    Finish(fw::kIdCancel);
    return;
  }
  // In name order startRin may have been missing, or the text may have led to somebody else. A RIN
  // the caller gave is kept unless takeFoundRin asks for the one found.
  if (model_.GetOrder() == CIndividualListModel::kNameOrder && (takeFoundRin || startRin <= 0))
    startRin = model_.SelectedRin();
  EnableControl(kIdcDelete,
                allowEditing && CurrentDatabase->ReadOnly() != CFamilyDatabase::kReadOnly);
  EnableControl(kIdcEdit, allowEditing && AppScreens().editIndividual != nullptr);
  ShowPage();
  ShowCurrent();
  WriteSearchText();
  SetCheck(kIdcResultsOnly, model_.Pager().Filtered() ? 1 : 0);
  ShowFilterSide(false);
  // Done after the controls have been shown or hidden, since their number decides the height. The
  // dialog is centred once more because that height may have changed.
  FitHeight();
  CenterWindow();
  search_->setFocus();
}

// The lines are built with the filter as well, so a change to one of its sets needs a new call
// even when the page stays where it is.
void CIndividualListDialog::ShowPage() {
  paged_->Show([this](int line) { return model_.LineText(line, filter_.get(), measure_.get()); });
}

// Fills the detail pane from the record of the selected line. The ids are consecutive within a
// group, so the loops must run in the same order as the constructor's.
void CIndividualListDialog::ShowCurrent() {
  const std::int32_t rin = model_.SelectedRin();
  const CDetailPaneTexts pane = ReadDetailPane(rin, measure_.get(), templeNamesMode && showZel_);
  if (templeNamesMode)
    EnableControl(kIdcAdvanced, rin > 0 && DbGetRelationCount(rin, db::kRelMarriages, 0, 1) != 0);
  SetControlText(kIdcName, pane.name);
  SetControlText(kIdcSex, pane.sex);
  SetControlText(kIdcSbn, pane.sbn);
  SetControlText(kIdcIdNumber, pane.id);
  for (int i = 0; i < 4; ++i) {
    SetControlText(kIdcBirthDate + i, pane.eventDate[i]);
    SetControlText(kIdcBirthPlace + i, pane.eventPlace[i]);
  }
  // The condition on showZel_ ends the loop at once when the ordinance rows are hidden.
  for (int i = 0; i < 3 && showZel_; ++i) {
    SetControlText(kIdcZelFirst + i, pane.ordinanceDate[i]);
    SetControlText(kIdcZelFirst + 3 + i, pane.ordinanceTemple[i]);
    // Qualified and not qualified stand out; not needed does not.
    const bool bold =
        pane.ordinanceState[i] == kZelQualified || pane.ordinanceState[i] == kZelNotQualified;
    // Date and temple of one ordinance change together: for i = 1 these are offsets 1 and 4. The
    // weight is set both ways, as the font stays on the label when the next individual is shown.
    for (int id : {kIdcZelFirst + i, kIdcZelFirst + 3 + i}) {
      QFont font = GetControl(id)->font();
      font.setBold(bold);
      GetControl(id)->setFont(font);
    }
  }
  SetControlText(kIdcFather, pane.parentName[0]);
  SetControlText(kIdcMother, pane.parentName[1]);
  SetControlText(kIdcFatherLabel, pane.parentLabel[0]);
  SetControlText(kIdcMotherLabel, pane.parentLabel[1]);
  SetControlText(kIdcFatherDate, pane.parentDate[0]);
  SetControlText(kIdcMotherDate, pane.parentDate[1]);
  SetControlText(kIdcSpouse1, pane.spouseName[0]);
  SetControlText(kIdcSpouse2, pane.spouseName[1]);
  SetControlText(kIdcMarriage1, pane.marriageDate[0]);
  SetControlText(kIdcMarriage2, pane.marriageDate[1]);
}

// Puts the text of the selected individual into the search field. The limits come first, because a
// maximum length left from the other sort order would cut the new text.
void CIndividualListDialog::WriteSearchText() {
  LimitSearch();
  const std::int32_t rin = model_.SelectedRin();
  // With nobody selected the field keeps what it holds.
  if (rin <= 0) return;
  // setText does not count as an edit, so no search follows.
  search_->setText(fw::ToQString(model_.SearchTextFor(rin, measure_.get())));
  // Selecting the text lets the next typed character replace it and start a new search.
  search_->selectAll();
}

// Must follow each change of the sort order: names take any characters up to the model's limit,
// RINs digits alone. A null validator takes the check away.
void CIndividualListDialog::LimitSearch() {
  const bool byName = model_.GetOrder() == CIndividualListModel::kNameOrder;
  search_->setMaxLength(model_.SearchLimit());
  search_->setValidator(byName ? nullptr : rinOnly_);
}

void CIndividualListDialog::OnSearchRejected() {
  // A name typed in RIN order is not cut silently: the field says what it
  // takes.
  if (model_.GetOrder() != CIndividualListModel::kRinOrder) return;
  const QString hint = QString::fromLatin1(CIndividualListModel::kRinSearchHint);
  QToolTip::showText(search_->mapToGlobal(QPoint(0, search_->height())), hint, search_);
}

// Searches on each edit, with at most the first 80 characters. WriteSearchText is not called
// afterwards, since it would overwrite the text being typed.
void CIndividualListDialog::OnSearchEdited(const QString& text) {
  const std::string typed = fw::FromQString(text.left(80));
  if (model_.GetOrder() == CIndividualListModel::kRinOrder) {
    model_.SearchRin(typed);
  } else if (!model_.SearchName(typed)) {
    // A name search that fails cannot be carried on, so the dialog ends as cancelled. The event
    // loop is running by now, and no queued call is needed.
    EndDialog(fw::kIdCancel);
    return;
  }
  ShowPage();
  ShowCurrent();
}

void CIndividualListDialog::OnSort(int order) {
  // A click on the button that is already checked sends the signal again; it must not rebuild
  // anything.
  if (order == model_.GetOrder()) return;
  bool switched;
  {
    // The first name order of a family may build its alphabetic index.
    CProgressWindowScope building;
    switched = model_.SwitchOrder(order);
  }
  if (!switched) {
    // The order did not change, so the button goes back to RIN and the saved order is not touched.
    CheckRadio({kIdcSortRin, kIdcSortName}, 0);
  } else if (options) {
    options->sortDef = order;
    options->Save();
  }
  ShowPage();
  ShowCurrent();
  WriteSearchText();
  search_->setFocus();
}

// In the normal mode a double click is OK. In select-set mode it puts the individual into the
// relation set or takes him out, and the dialog stays open.
void CIndividualListDialog::OnDoubleClick() {
  if (!selectSetMode) {
    accept();
    return;
  }
  const std::int32_t rin = model_.SelectedRin();
  if (rin <= 0) return;
  if (!filter_) filter_ = std::make_unique<CFilterSet>();
  // The set is created on first use and sized to the highest RIN of the list, so that each listed
  // individual has a place in it.
  if (!filter_->HasSet(CFilterSet::kRelationSet))
    filter_->CreateSet(CFilterSet::kRelationSet, model_.HighestRin());
  filter_->relationFilterPresent = 1;
  const bool member = filter_->IsInSet(CFilterSet::kRelationSet, rin) == 1;
  filter_->SetInSet(CFilterSet::kRelationSet, rin, member ? 0 : 1);
  // The flag follows the members: it was set above for the one being added, and goes off again
  // when the last one has left.
  if (filter_->GetCount(CFilterSet::kRelationSet) == 0) filter_->relationFilterPresent = 0;
  ShowPage();
}

void CIndividualListDialog::OnMarriages() {
  const std::int32_t rin = model_.SelectedRin();
  if (rin <= 0) return;
  // The dialog gets a plain pointer to the filter. That holds because exec does not return before
  // the dialog has ended.
  CSealToSpouseStatusDialog dialog(rin, filter_.get(), model_.Pager().Filtered(), this);
  dialog.exec();
}

void CIndividualListDialog::OnOK() {
  // An empty combination in select-set mode is allowed, but after a question; any answer but Yes
  // goes back to the dialog.
  if (selectSetMode && (!filter_ || filter_->GetCount(CFilterSet::kCombinedSet) <= 0) &&
      plat::MessageBox(res::LoadString(res::kIdsNothingSelected), res::LoadString(res::kIdsAppName),
                       plat::kMbYesNo | plat::kMbIconQuestion) != plat::kIdYes)
    return;
  // From here on filter_ is empty when there is a document, so nothing below may use it. The move
  // comes before the RIN test: the document takes the filter even if no line is selected. Without
  // a filter here, the document's set is removed.
  if (document_) document_->m_filterSet = std::move(filter_);
  const std::int32_t rin = model_.SelectedRin();
  if (rin <= 0) {
    EndDialog(fw::kIdCancel);
    return;
  }
  chosenRin = rin;
  EndDialog(fw::kIdOk);
}

// ---- deleting ---------------------------------------------------------------

void CIndividualListDialog::DeleteIndividual(std::int32_t rin,
                                             std::vector<std::int32_t>& marriages) {
  // Set before the attempt. The vector marriages gathers families over several calls, and the
  // caller looks at them after the last deletion, when it is settled which ones are empty.
  recordsChanged = true;
  // Each family once, also when several deleted individuals shared it.
  for (std::int32_t mrin : shell::DeleteIndividualRecord(rin))
    if (std::find(marriages.begin(), marriages.end(), mrin) == marriages.end())
      marriages.push_back(mrin);
  // A failed write (told by the engine) leaves the individual live and in the sets.
  if (DbIsRecordDeleted(db::kIndividual, rin) != 1) return;
  if (filter_) {
    // The individual may be in either set or in both, so each is tested by itself.
    for (int set : {CFilterSet::kRelationSet, CFilterSet::kFieldSet})
      if (filter_->IsInSet(set, rin) == 1) filter_->SetInSet(set, rin, 0);
  }
}

void CIndividualListDialog::OnEdit() {
  const std::int32_t rin = model_.SelectedRin();
  if (rin <= 0 || !AppScreens().editIndividual) return;
  // False means that nothing was saved, so there is nothing to show again.
  if (!AppScreens().editIndividual(this, rin)) return;
  // The line and the details show the saved individual.
  recordsChanged = true;
  ShowPage();
  ShowCurrent();
}

// The password gate comes first; when it is unset, deleting goes on. With a combined selection the
// user is asked about the whole set, and any answer but Yes goes on to the selected individual
// alone.
void CIndividualListDialog::OnDelete() {
  if (checkEditPassword && !checkEditPassword()) return;
  if (filter_ && filter_->GetCount(CFilterSet::kCombinedSet) > 0 &&
      plat::MessageBox(
          res::LoadString(res::kIdsDeleteSetQuestion), res::LoadString(res::kIdsAppName),
          plat::kMbYesNo | plat::kMbIconExclamation | plat::kMbDefButton2) == plat::kIdYes) {
    DeleteSet();
    return;
  }
  const std::int32_t rin = model_.SelectedRin();
  if (rin > 0) DeleteOne(rin);
}

// Deletes the individuals of the combined set. Needs a filter, which OnDelete has checked. Returns
// false when the user declines or the list cannot be rebuilt.
bool CIndividualListDialog::DeleteSet() {
  const int count = filter_->GetCount(CFilterSet::kCombinedSet);
  if (plat::MessageBox(Formatted(res::LoadString(res::kIdsDeleteSetWarning), count),
                       res::LoadString(res::kIdsAppName),
                       plat::kMbYesNo | plat::kMbIconExclamation | plat::kMbDefButton2) !=
      plat::kIdYes)
    return false;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  std::vector<std::int32_t> marriages;
  // The upper end is read before the loop, because the deletions change the sets while it runs.
  const int highest = filter_->GetMaxIndex(CFilterSet::kCombinedSet);
  for (std::int32_t rin = 1; rin <= highest; ++rin)
    if (filter_->IsInSet(CFilterSet::kCombinedSet, rin) == 1) DeleteIndividual(rin, marriages);
  // Families are tested after the loop: the first deletion may leave one spouse in a family that a
  // later deletion empties.
  for (std::int32_t mrin : marriages)
    if (document_) document_->DeleteMarriageIfEmpty(mrin, false);
  QApplication::restoreOverrideCursor();
  // Nobody is left to list. The filter goes from both the dialog and the document, and the dialog
  // ends with OK and chosenRin 0, which the caller must expect.
  if (FirstLiveIndividual() == 0) {
    filter_.reset();
    if (document_) document_->m_filterSet.reset();
    chosenRin = 0;
    EndDialog(fw::kIdOk);
    return true;
  }
  // The model was given the combined set's bits for the results-only view, so that view ends
  // before the set can be deleted below.
  model_.ResultsOff();
  plat::Profile().SetInt(kSearchSection, kFilterResults, 0);
  if (filter_->GetCount(CFilterSet::kRelationSet) == 0) {
    filter_->relationFilterPresent = 0;
    filter_->DeleteSet(CFilterSet::kRelationSet);
  }
  // An empty field set and its criteria are dropped when the relation set is gone too. Beside a
  // relation set that still has members they stay, and the combination is worked out from both.
  if (filter_->GetCount(CFilterSet::kFieldSet) == 0 && !filter_->HasSet(CFilterSet::kRelationSet)) {
    filter_->fieldFilterPresent = 0;
    filter_->criteria.clear();
    filter_->DeleteSet(CFilterSet::kFieldSet);
  }
  if (!filter_->HasSet(CFilterSet::kRelationSet) && !filter_->HasSet(CFilterSet::kFieldSet))
    filter_->DeleteSet(CFilterSet::kCombinedSet);
  else
    filter_->RecomputeCombined();
  // The current RIN may be one of those just deleted; Rebuild then goes to a live neighbour.
  return Rebuild(model_.CurrentRin());
}

void CIndividualListDialog::DeleteOne(std::int32_t rin) {
  CIndividualRecord person;
  std::string name;
  // If the record cannot be read the name stays empty, and the question is asked without it.
  if (DbGetIndividualRecord(rin, person, 3) == 1) name = person.GetName(0, false, rin, false);
  const std::string text = shell::DeleteIndividualQuestion(
      name.substr(0, 125), DbHasParents(rin) > 0, DbGetRelationCount(rin, db::kRelMarriages, 0, 1));
  if (plat::MessageBox(text, res::LoadString(res::kIdsAppName),
                       plat::kMbOkCancel | plat::kMbIconExclamation | plat::kMbDefButton2) !=
      plat::kIdOk)
    return;
  // The key is taken before the deletion. In name order it is a position in the index, and after
  // the deletion the individual that followed stands at that position.
  const std::int32_t key = model_.Pager().CurrentKey();
  std::vector<std::int32_t> marriages;
  DeleteIndividual(rin, marriages);
  for (std::int32_t mrin : marriages)
    if (document_) document_->DeleteMarriageIfEmpty(mrin, true);
  // Ends with OK and chosenRin 0, as DeleteSet does for an emptied file.
  if (FirstLiveIndividual() == 0) {
    chosenRin = 0;
    EndDialog(fw::kIdOk);
    return;
  }
  if (document_) document_->RemoveFromHistory(static_cast<std::uint32_t>(rin));
  // The individual that followed takes the place: the same name-index
  // position (the one before at the end of the index), or the next RIN.
  if (model_.GetOrder() == CIndividualListModel::kNameOrder) {
    // After deleting position 8 of 20, the former ninth is found at 8. After deleting position 20
    // nothing is there, RinOfKey gives 0, and position 19 is taken.
    std::int32_t next = model_.RinOfKey(key);
    if (next == 0) next = model_.RinOfKey(key - 1);
    Rebuild(next);
  } else {
    // The RIN just deleted is passed on purpose as a starting point; Rebuild steps from it to the
    // next live one.
    Rebuild(rin);
  }
}

// Sets the list up again after deletions and selects the live individual nearest to rinNear. False
// means that no range could be set, and the page is then left as it was.
bool CIndividualListDialog::Rebuild(std::int32_t rinNear) {
  if (!model_.SetRinRange(0, 0)) return false;
  const int order = model_.GetOrder();
  // The list goes to RIN order while the name positions are reset, and returns to the remembered
  // order afterwards.
  model_.SetOrder(CIndividualListModel::kRinOrder);
  // Looks forward first, then back: with 40 deleted and 38 and 43 live the result is 43, or 38 if
  // nothing follows. The lower limit of 1 covers a start value of 0.
  std::int32_t rin = DbGetRIN(std::max(rinNear, 1), db::kQueryIndividuals, db::kWalkNextOrSame);
  if (rin == 0) rin = DbGetRIN(rinNear, db::kQueryIndividuals, db::kWalkPreviousOrSame);
  if (order == CIndividualListModel::kNameOrder) model_.ResetNamePositions();
  if (order != CIndividualListModel::kRinOrder) model_.SetOrder(order);
  model_.Start(rin, "");
  ShowPage();
  ShowCurrent();
  WriteSearchText();
  return true;
}

// ---- the filter side --------------------------------------------------------

QWidget* CIndividualListDialog::BuildFilterSide() {
  // Builds the filter controls and connects them. The combo boxes are filled later, by
  // OnInitDialog, so a caller must not count on their items before that.
  auto* side = new QWidget;
  auto button = [this](int id, const char* text) {
    auto* b = AddControl(id, new QPushButton(QString::fromLatin1(text)));
    b->setAutoDefault(false);
    return b;
  };
  // A labelled count: its label and value side by side.
  auto count = [this](const char* label, int id) {
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QString::fromLatin1(label)), 0, 0);
    auto* value = AddControl(id, new QLabel(QStringLiteral("0")));
    // The fixed minimum keeps the layout from shifting as a count gains digits.
    value->setMinimumWidth(DialogUnitsToPixels(28, 0).width());
    grid->addWidget(value, 0, 1);
    return grid;
  };

  auto* relation =
      AddControl(kIdcRelationGroup, new QGroupBox(QStringLiteral("Relationship Fil&ter")));
  auto* rel = new QGridLayout(relation);
  auto* kinds = AddControl(kIdcRelationKind, new QComboBox);
  rel->addWidget(kinds, 0, 0, 1, 3);
  rel->addWidget(button(kIdcSelect, "&Select"), 1, 0);
  rel->addWidget(button(kIdcDeselect, "&Deselect"), 1, 1);
  rel->addWidget(button(kIdcRelationClear, "&Clear"), 1, 2);
  rel->addLayout(count("Selected:", kIdcSelectedCount), 2, 0, 1, 2);
  rel->addWidget(button(kIdcReplace, "Replace <<"), 2, 2);

  auto* combineBox = new QVBoxLayout;
  combineBox->addStretch();
  auto* combineLabel = new QLabel(QStringLiteral("Com&bine\nfilters\nusing:"));
  auto* combine = AddControl(kIdcCombine, new QComboBox);
  combineLabel->setBuddy(combine);
  combineBox->addWidget(combineLabel);
  combineBox->addWidget(combine);
  combineBox->addStretch();

  auto* field = AddControl(kIdcFieldGroup, new QGroupBox(QStringLiteral("Field Filter")));
  auto* fld = new QGridLayout(field);
  fld->addWidget(button(kIdcDefine, "De&fine"), 0, 0);
  fld->addWidget(button(kIdcFieldClear, "Clear"), 0, 1);
  fld->addLayout(count("Matches:", kIdcMatchesCount), 1, 0, 1, 2);

  auto* listBox = AddControl(kIdcListGroup, new QGroupBox(QStringLiteral("Filtered List")));
  auto* lst = new QGridLayout(listBox);
  lst->addWidget(AddControl(kIdcResultsOnly, new QCheckBox(QStringLiteral("Sho&w results only"))),
                 0, 0, 1, 2);
  lst->addWidget(button(kIdcPrev, "<< &Prev"), 1, 0);
  lst->addWidget(button(kIdcNext, "Ne&xt >>"), 1, 1);
  lst->addWidget(button(kIdcSave, "Sa&ve..."), 2, 0);
  lst->addWidget(button(kIdcRetrieve, "Retr&ieve..."), 2, 1);
  lst->addLayout(count("Total:", kIdcTotalCount), 3, 0, 1, 2);

  auto* row = new QHBoxLayout(side);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(relation, 3);
  row->addLayout(combineBox);
  row->addWidget(field, 2);
  row->addWidget(listBox, 2);

  // Stores each change of the kind at once, whether or not the dialog ends with OK.
  connect(kinds, &QComboBox::currentIndexChanged, this,
          [](int index) { plat::Profile().SetInt(kSearchSection, "FilterRelType", index); });
  connect(Control<QPushButton>(kIdcSelect), &QPushButton::clicked, this,
          [this] { OnSelect(true); });
  connect(Control<QPushButton>(kIdcDeselect), &QPushButton::clicked, this,
          [this] { OnSelect(false); });
  connect(Control<QPushButton>(kIdcRelationClear), &QPushButton::clicked, this,
          &CIndividualListDialog::OnClearRelation);
  connect(Control<QPushButton>(kIdcReplace), &QPushButton::clicked, this,
          &CIndividualListDialog::OnReplace);
  connect(Control<QPushButton>(kIdcDefine), &QPushButton::clicked, this,
          &CIndividualListDialog::OnDefine);
  connect(Control<QPushButton>(kIdcFieldClear), &QPushButton::clicked, this,
          &CIndividualListDialog::OnClearField);
  // This signal also comes when code changes the index, so OnCombine compares the new operator
  // with the stored one.
  connect(Control<QComboBox>(kIdcCombine), &QComboBox::currentIndexChanged, this,
          &CIndividualListDialog::OnCombine);
  connect(Control<QCheckBox>(kIdcResultsOnly), &QCheckBox::clicked, this,
          &CIndividualListDialog::OnResultsOnly);
  connect(Control<QPushButton>(kIdcPrev), &QPushButton::clicked, this, [this] { OnStep(false); });
  connect(Control<QPushButton>(kIdcNext), &QPushButton::clicked, this, [this] { OnStep(true); });
  connect(Control<QPushButton>(kIdcSave), &QPushButton::clicked, this,
          &CIndividualListDialog::OnSaveFilter);
  connect(Control<QPushButton>(kIdcRetrieve), &QPushButton::clicked, this,
          &CIndividualListDialog::OnRetrieveFilter);
  return side;
}

// The filter's name is shown while its combination has members, so the caption has to be set again
// after changes to the sets.
void CIndividualListDialog::SetCaption() {
  std::string caption = selectSetMode ? res::LoadString(res::kIdsSelectSet)
                                      : res::LoadString(res::kIdsFindCaption) + " " + titleWord;
  if (templeNamesMode) caption += " - " + res::LoadString(res::kIdsTempleNames);
  if (filter_ && !filter_->name.empty() && filter_->GetCount(CFilterSet::kCombinedSet) > 0)
    caption += " - " + filter_->name;
  setWindowTitle(fw::ToQString(caption));
}

// Brings the filter side in line with the filter after a change. With rebuild the list starts anew
// at the same individual; without it the lines alone are redrawn. SetCaption is called here too,
// so callers need not do it.
void CIndividualListDialog::ShowFilterSide(bool rebuild) {
  const bool readOnly =
      CurrentDatabase && CurrentDatabase->ReadOnly() == CFamilyDatabase::kReadOnly;
  // Show results only goes off with an empty combination.
  if (model_.Pager().Filtered() && (!filter_ || filter_->GetCount(CFilterSet::kCombinedSet) <= 0)) {
    model_.ResultsOff();
    plat::Profile().SetInt(kSearchSection, kFilterResults, 0);
    // Leaving the results-only view brings the full list back, which needs a rebuild even if the
    // caller did not ask for one.
    rebuild = true;
  }
  const bool resultsOnly = model_.Pager().Filtered();
  SetCheck(kIdcResultsOnly, resultsOnly ? 1 : 0);
  // The states are worked out in one place from the filter, the view and the read-only state. Two
  // of them serve two buttons each: deselect also rules the relation Clear, and replace the field
  // Clear.
  const FilterSideStates s = GetFilterSideStates(filter_.get(), resultsOnly, readOnly);
  EnableControl(kIdcDeselect, s.deselect);
  EnableControl(kIdcRelationClear, s.deselect);
  EnableControl(kIdcReplace, s.replace);
  EnableControl(kIdcFieldClear, s.replace);
  EnableControl(kIdcResultsOnly, s.filteredList);
  EnableControl(kIdcPrev, s.prevNext);
  EnableControl(kIdcNext, s.prevNext);
  EnableControl(kIdcSave, s.save);
  SetControlText(kIdcSelectedCount, s.counts[0]);
  SetControlText(kIdcMatchesCount, s.counts[1]);
  SetControlText(kIdcTotalCount, s.counts[2]);
  SetCaption();
  if (rebuild) {
    // Read before the model is given new bits, since the list is to start again at this
    // individual.
    const std::int32_t rin = model_.CurrentRin();
    if (model_.Pager().Filtered())
      model_.SetResultsOnly(filter_->GetBitSet(CFilterSet::kCombinedSet));
    model_.Start(rin, "");
    ShowPage();
    ShowCurrent();
    WriteSearchText();
  } else {
    ShowPage();
  }
}

void CIndividualListDialog::OnAdvanced() {
  // isHidden tells the widget's own state; isVisible would also be false whenever the dialog
  // itself is not on the screen.
  const bool show = filterSide_->isHidden();
  filterSide_->setVisible(show);
  SetControlText(kIdcAdvanced, res::LoadString(show ? res::kIdsAdvancedOpen : res::kIdsAdvanced));
  FitHeight();
}

void CIndividualListDialog::FitHeight() {
  // adjustSize would hold a window to two thirds of the screen and leave a
  // band below the list once the filter side hides: the height is exactly
  // what the shown controls need.
  layout()->activate();
  resize(width(), sizeHint().height());
  // Grown by the filter side, it stays on the screen.
  if (isVisible()) KeepOnScreen();
}

// Runs the chosen relationship from the current individual and adds those found to the relation
// set, or takes them out. The counts from before the walk decide afterwards what has to be worked
// out again.
void CIndividualListDialog::OnSelect(bool select) {
  const std::int32_t rin = model_.CurrentRin();
  if (rin <= 0) return;
  if (!select && !filter_) return;
  if (!filter_) {
    filter_ = std::make_unique<CFilterSet>();
    // A combo without a current item gives -1, which becomes 0, the first operator. The same guard
    // is used wherever these combo indexes are read.
    filter_->combineOp = std::max(0, Control<QComboBox>(kIdcCombine)->currentIndex());
  }
  const int relationBefore = filter_->GetCount(CFilterSet::kRelationSet);
  const int combinedBefore = filter_->GetCount(CFilterSet::kCombinedSet);
  const int kind = std::max(0, Control<QComboBox>(kIdcRelationKind)->currentIndex());
  QApplication::setOverrideCursor(Qt::WaitCursor);
  CRelationshipFilter walk(*filter_, relationHooks);
  walk.Run(kind, rin, select ? 1 : 0);
  QApplication::restoreOverrideCursor();
  const int relationAfter = filter_->GetCount(CFilterSet::kRelationSet);
  // The relation set has just gone from empty to filled beside existing criteria. The combination
  // so far came from the criteria alone and is now worked out from both.
  if (select && relationBefore == 0 && relationAfter > 0 && !filter_->criteria.empty())
    filter_->RecomputeCombined();
  if (relationAfter == 0) {
    filter_->relationFilterPresent = 0;
    // The opposite case: the last relation member has left, so the combination falls back to what
    // the criteria give.
    if (!select && !filter_->criteria.empty()) filter_->RecomputeCombined();
  }
  RunEmptySetChecks(filter_.get(), true);
  // The list is rebuilt when the size of the combination changed; otherwise redrawing the lines
  // and counts is enough.
  ShowFilterSide(filter_->GetCount(CFilterSet::kCombinedSet) != combinedBefore);
}

void CIndividualListDialog::OnClearRelation() {
  if (!filter_) return;
  const int combinedBefore = filter_->GetCount(CFilterSet::kCombinedSet);
  // The set is initialised again at its own size instead of being deleted, so it keeps room for
  // the same RINs.
  if (CBitSet* bits = filter_->GetBitSet(CFilterSet::kRelationSet)) bits->Init(bits->BitCount());
  filter_->relationFilterPresent = 0;
  // Every cleared RIN leaves the combination too.
  filter_->RecomputeCombined();
  RunEmptySetChecks(filter_.get(), true);
  ShowFilterSide(filter_->GetCount(CFilterSet::kCombinedSet) != combinedBefore);
}

void CIndividualListDialog::OnReplace() {
  if (!filter_) return;
  // Asked first because the criteria are lost; No is the default button.
  if (plat::MessageBox(res::LoadString(res::kIdsReplaceQuestion),
                       res::LoadString(res::kIdsReplaceCaption),
                       plat::kMbYesNo | plat::kMbIconQuestion | plat::kMbDefButton2) != plat::kIdYes)
    return;
  // Must come first: the combination is the source here, and clearing the criteria and recomputing
  // would change it.
  filter_->ReplaceWithCombined();
  filter_->fieldFilterPresent = 0;
  filter_->criteria.clear();
  filter_->RecomputeCombined();
  RunEmptySetChecks(filter_.get(), false);
  ShowFilterSide(true);
}

// Lets the user edit the criteria. An existing filter is handed to the screen and edited there;
// without one the screen's editor may make a set, which is taken over after OK.
void CIndividualListDialog::OnDefine() {
  // Noted before the screen runs, because the screen works on this same filter and may empty its
  // criteria.
  const bool hadCriteria = filter_ && !filter_->criteria.empty();
  const int combinedBefore = filter_ ? filter_->GetCount(CFilterSet::kCombinedSet) : 0;
  const bool readOnly =
      CurrentDatabase && CurrentDatabase->ReadOnly() == CFamilyDatabase::kReadOnly;
  CFieldFilterDialog dialog(filter_.get(),
                            std::max(0, Control<QComboBox>(kIdcCombine)->currentIndex()), showZel_,
                            readOnly, this);
  dialog.checkEditPassword = checkEditPassword;
  if (runFieldFilter(dialog) != fw::kIdOk) return;
  if (!filter_) filter_ = dialog.Editor().TakeCreatedSet();
  if (!filter_) return;
  if (filter_->criteria.empty()) {
    filter_->fieldFilterPresent = 0;
    // The last criterion was removed while relation members remain, so the combination must be
    // worked out from them alone.
    if (hadCriteria && filter_->GetCount(CFilterSet::kRelationSet) > 0)
      filter_->RecomputeCombined();
  }
  RunEmptySetChecks(filter_.get(), false);
  ShowFilterSide(true);
  (void)combinedBefore;
}

void CIndividualListDialog::OnClearField() {
  if (!filter_) return;
  const int combinedBefore = filter_->GetCount(CFilterSet::kCombinedSet);
  // As in OnClearRelation the bits go while the set keeps its size. The criteria are cleared
  // before the combination is recomputed, so that they no longer count in it.
  if (CBitSet* bits = filter_->GetBitSet(CFilterSet::kFieldSet)) bits->Init(bits->BitCount());
  filter_->criteria.clear();
  filter_->fieldFilterPresent = 0;
  filter_->RecomputeCombined();
  RunEmptySetChecks(filter_.get(), false);
  ShowFilterSide(filter_->GetCount(CFilterSet::kCombinedSet) != combinedBefore);
}

void CIndividualListDialog::OnCombine(int op) {
  // The index is -1 when the combo has no current item, and the same operator needs no work.
  if (!filter_ || op < 0 || op == filter_->combineOp) return;
  filter_->combineOp = op;
  // The operator makes a difference when both filters have something to combine. Otherwise it is
  // just remembered for later.
  if (filter_->GetCount(CFilterSet::kRelationSet) > 0 && !filter_->criteria.empty()) {
    filter_->RecomputeCombined();
    ShowFilterSide(true);
  }
}

void CIndividualListDialog::OnResultsOnly(bool on) {
  // The setting is stored first and taken back if the model refuses the set. ShowFilterSide then
  // sets the check box from the model, so a refused click does not stay checked.
  plat::Profile().SetInt(kSearchSection, kFilterResults, on ? 1 : 0);
  if (on && filter_) {
    if (!model_.SetResultsOnly(filter_->GetBitSet(CFilterSet::kCombinedSet)))
      plat::Profile().SetInt(kSearchSection, kFilterResults, 0);
  } else {
    model_.ResultsOff();
  }
  ShowFilterSide(true);
}

// Goes to the next or previous member of the combined set without changing which lines are listed.
// With members 3 and 9 and the current RIN 4, Next passes 5 to 8 and stops at 9; a further Next
// finds none and leaves the selection.
void CIndividualListDialog::OnStep(bool next) {
  if (!filter_) return;
  // In name order the keys are positions in the name index, so the walk follows the alphabet;
  // KeyOfRin and RinOfKey turn them into RINs and back.
  const int kind = model_.GetOrder() == CIndividualListModel::kNameOrder ? db::kQueryNamePositions
                                                                         : db::kQueryIndividuals;
  std::int32_t key = model_.KeyOfRin(model_.CurrentRin());
  for (;;) {
    key = DbGetRIN(key, kind, next ? db::kWalkNext : db::kWalkPrevious);
    if (key <= 0) return;
    const std::int32_t rin = model_.RinOfKey(key);
    // The walk goes one way, so the first RIN beyond the list's range ends it.
    if (model_.GetOrder() == CIndividualListModel::kRinOrder &&
        (rin < model_.LowestRin() || rin > model_.HighestRin()))
      return;
    if (filter_->IsInSet(CFilterSet::kCombinedSet, rin) == 1) {
      model_.Start(rin, "");
      ShowPage();
      ShowCurrent();
      WriteSearchText();
      return;
    }
  }
}

void CIndividualListDialog::OnSaveFilter() {
  if (!filter_) return;
  if (checkEditPassword && !checkEditPassword()) return;
  std::string path, name;
  bool isNew = false;
  if (!chooseSaveFile(path, name, isNew)) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The owner the item names (the open family file for a new one).
  std::string owner;
  {
    // The extra block ends the life of this handle before Save writes to the same path.
    plat::FileHandle existing;
    if (existing.Open(path, plat::FileHandle::Access::ReadOnly) == plat::kFileOk) {
      CNamedFileHeader header;
      // An item that already exists keeps the owner named in its header; a header that cannot be
      // read counts as having none.
      if (header.Read(existing) != 0) owner = header.owner;
    }
  }
  if (owner.empty()) owner = OpenFamilyFileName();
  const std::string oldName = filter_->name;
  // The new name must be in the set before Save runs. The old one is put back if saving fails.
  filter_->name = name;
  const bool ok = filter_->Save(path, owner) == 0;
  QApplication::restoreOverrideCursor();
  if (!ok) {
    // What a failed save left of a new file is removed; an item that existed before is not
    // deleted.
    if (isNew) std::remove(path.c_str());
    filter_->name = oldName;
    plat::MessageBox(res::LoadString(res::kIdsCouldNotSaveFilter), "", plat::kMbOk);
  }
  SetCaption();
}

void CIndividualListDialog::OnRetrieveFilter() {
  std::string path;
  if (!chooseOpenFile(path)) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Loading goes into a copy, so a file that cannot be read leaves the present filter as it was.
  auto fresh = filter_ ? std::make_unique<CFilterSet>(*filter_) : std::make_unique<CFilterSet>();
  if (!filter_) fresh->combineOp = std::max(0, Control<QComboBox>(kIdcCombine)->currentIndex());
  const int result = fresh->Load(path);
  QApplication::restoreOverrideCursor();
  if (result != 0) {
    plat::MessageBox(res::LoadString(res::kIdsCouldNotOpenFilter), "", plat::kMbOk);
    return;
  }
  filter_ = std::move(fresh);
  // The old set is gone after the move. The rebuild gives a results-only list the bits of the new
  // one, or ends that view if the new combination is empty.
  ShowFilterSide(true);
}

// ---- the Marriages Search List ------------------------------------------------

CMarriageSearchListDialog::CMarriageSearchListDialog(QWidget* parent)
    : fw::CDialogBase(parent), titleWord(res::LoadString(res::kIdsMarriage)) {
  search_ = AddControl(kIdcSearch, new CSearchEdit);
  list_ = AddControl(kIdcList, new QListWidget);
  bar_ = AddControl(kIdcScroll, new QScrollBar(Qt::Vertical));
  search_->SetList(list_);
  measure_ = std::make_unique<fw::QtTextMeasure>(list_->font());
  // The stops come back in pixels and are used again below, so the column heads stand over the
  // columns.
  const std::vector<int> stops =
      SetUpPagedList(*this, list_, {28, 154, 280}, 390, CMarriageListModel::kPageLines);
  auto* ok = AddControl(fw::kIdOk, new QPushButton(QStringLiteral("OK")));
  auto* cancel = AddControl(fw::kIdCancel, new QPushButton(QStringLiteral("Cancel")));
  auto* help = AddControl(fw::kIdHelp, new QPushButton(QStringLiteral("&Help")));
  ok->setDefault(true);
  cancel->setAutoDefault(false);
  help->setAutoDefault(false);

  // Column heads over the tab stops.
  auto* heads = new QHBoxLayout;
  heads->setSpacing(0);
  heads->setContentsMargins(list_->frameWidth() + 2, 0, 0, 0);
  const char* const titles[] = {"MRIN", "Husband", "Wife", "Date"};
  int left = 0;
  for (int i = 0; i < 4; ++i) {
    auto* head = new QLabel(QString::fromLatin1(titles[i]));
    if (i < 3) {
      // Each head is as wide as the distance to the next stop: in dialog units 28, then 154 - 28 =
      // 126, then 280 - 154 = 126. The last head takes the rest.
      head->setFixedWidth(stops[static_cast<std::size_t>(i)] - left);
      left = stops[static_cast<std::size_t>(i)];
    }
    heads->addWidget(head, i == 3 ? 1 : 0);
  }
  auto* listRow = new QHBoxLayout;
  listRow->setSpacing(0);
  listRow->addWidget(list_, 1);
  listRow->addWidget(bar_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (QPushButton* b : {ok, cancel, help}) buttons->addWidget(b);
  auto* whole = new QVBoxLayout(this);
  whole->addWidget(search_);
  whole->addLayout(heads);
  whole->addLayout(listRow);
  whole->addStretch(1);  // the list is as high as its page
  whole->addLayout(buttons);

  // The page step is one line less than the page, so one line stays in view when paging.
  paged_ = new CPagedList(model_.Pager(), CMarriageListModel::kPageLines - 1, list_, bar_, this);
  connect(paged_, &CPagedList::Moved, this, [this] {
    ShowPage();
    const int line = model_.Pager().Selected();
    // setText does not send textEdited, so writing the MRIN here does not start the search below.
    if (line >= 0) search_->setText(QString::number(model_.Pager().Keys()[line]));
  });
  connect(search_, &QLineEdit::textEdited, this, [this](const QString& text) {
    model_.Search(fw::FromQString(text.left(6)));
    ShowPage();
  });
  connect(list_, &QListWidget::itemDoubleClicked, this, &CMarriageSearchListDialog::accept);
  connect(ok, &QPushButton::clicked, this, &CMarriageSearchListDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &CMarriageSearchListDialog::reject);
}

CMarriageSearchListDialog::~CMarriageSearchListDialog() = default;

void CMarriageSearchListDialog::OnInitDialog() {
  fw::CDialogBase::OnInitDialog();
  CenterWindow();
  setWindowTitle(fw::ToQString(res::LoadString(res::kIdsFindCaption) + " " + titleWord));
  if (!model_.SetRange(lowestMrin, highestMrin) || !model_.Start(startMrin)) {
    // Queued for the same reason as in CIndividualListDialog::Finish: the dialog is still being
    // set up.
    QMetaObject::invokeMethod(
        this, [this] { EndDialog(fw::kIdCancel); }, Qt::QueuedConnection);
    return;
  }
  ShowPage();
  search_->setMaxLength(6);
  search_->setText(QString::number(model_.Pager().CurrentKey()));
  search_->selectAll();
  search_->setFocus();
}

void CMarriageSearchListDialog::ShowPage() {
  paged_->Show([this](int line) { return model_.LineText(line, measure_.get()); });
}

void CMarriageSearchListDialog::OnOK() {
  const int line = model_.Pager().Selected();
  // Without a selected line OK counts as Cancel, and chosenMrin keeps its value.
  if (line < 0) {
    EndDialog(fw::kIdCancel);
    return;
  }
  chosenMrin = model_.Pager().Keys()[static_cast<std::size_t>(line)];
  EndDialog(fw::kIdOk);
}

// ---- Seal to Spouse Status ----------------------------------------------------

CSealToSpouseStatusDialog::CSealToSpouseStatusDialog(std::int32_t rin, const CFilterSet* filter,
                                                     bool resultsOnly, QWidget* parent)
    : fw::CDialogBase(parent), rin_(rin), filter_(filter), resultsOnly_(resultsOnly) {
  setWindowTitle(QStringLiteral("Temple Names Preparation - Seal to Spouse Status"));
  auto* name = AddControl(kIdcName, Text());
  list_ = AddControl(kIdcList, new QListWidget);
  measure_ = std::make_unique<fw::QtTextMeasure>(list_->font());
  std::vector<int> stops;
  for (int du : {7, 34, 110, 156, 224, 270}) stops.push_back(DialogUnitsToPixels(du, 0).width());
  // Kept for FitListWidth, which adds the width of the last column to it.
  lastStop_ = stops.back();
  auto* delegate = new kinui::TabStopDelegate(stops, list_);
  delegate->SetFieldsInColumns(true);
  list_->setItemDelegate(delegate);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setMinimumSize(DialogUnitsToPixels(380, 90));
  auto* ok = AddControl(fw::kIdOk, new QPushButton(QStringLiteral("OK")));
  auto* edit = AddControl(kIdcEdit, new QPushButton(QStringLiteral("&Edit")));
  auto* help = AddControl(fw::kIdHelp, new QPushButton(QStringLiteral("&Help")));
  ok->setDefault(true);
  edit->setAutoDefault(false);
  edit->setEnabled(AppScreens().editMarriage != nullptr);
  connect(edit, &QPushButton::clicked, this, &CSealToSpouseStatusDialog::OnEdit);

  auto* who = new QHBoxLayout;
  // The name follows the words as in a sentence, one blank apart.
  who->setSpacing(name->fontMetrics().horizontalAdvance(QLatin1Char(' ')));
  who->addWidget(new QLabel(QStringLiteral("Marriages of")));
  who->addWidget(name, 1);
  auto* heads = new QHBoxLayout;
  heads->setSpacing(0);
  // The lines begin with a tab, so the heads start at the first stop, not at the edge of the list.
  // Their widths are the distances between stops: 27, 76, 46, 68 and 46 dialog units, and the last
  // takes the rest.
  heads->setContentsMargins(list_->frameWidth() + 2 + stops[0], 0, 0, 0);
  const char* const titles[] = {"MRIN",           "Spouse",     "Mar. Date",
                                "Marriage Place", "Sealing Dt", "Sealing Temple/Status"};
  for (std::size_t i = 0; i < 6; ++i) {
    auto* head = new QLabel(QString::fromLatin1(titles[i]));
    if (i < 5) head->setFixedWidth(stops[i + 1] - stops[i]);
    heads->addWidget(head, i == 5 ? 1 : 0);
  }
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (QPushButton* b : {ok, edit, help}) buttons->addWidget(b);
  auto* whole = new QVBoxLayout(this);
  whole->addLayout(who);
  whole->addLayout(heads);
  whole->addWidget(list_, 1);
  whole->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &CSealToSpouseStatusDialog::accept);
}

CSealToSpouseStatusDialog::~CSealToSpouseStatusDialog() = default;

// Whatever the Marriage screen ended with, the line is built again from the
// file in its place.
void CSealToSpouseStatusDialog::OnEdit() {
  const int row = list_->currentRow();
  // The rows and mrins_ run side by side, so the row number finds the marriage. An entry added to
  // one must be added to the other.
  if (row < 0 || row >= static_cast<int>(mrins_.size()) || !AppScreens().editMarriage) return;
  if (!AppScreens().editMarriage(this, mrins_[row])) return;
  SealToSpouseLine line;
  // If the line cannot be built, the row keeps its old text.
  if (BuildSealToSpouseLine(rin_, mrins_[row], filter_, resultsOnly_, measure_.get(), line))
    list_->item(row)->setText(fw::ToQString(line.text));
  list_->setCurrentRow(row);
  FitListWidth();
}

// Widens the list until the longest last column fits, because the list has no horizontal scroll
// bar to reach hidden text.
void CSealToSpouseStatusDialog::FitListWidth() {
  const QFontMetrics metrics = list_->fontMetrics();
  int widest = 0;
  for (int i = 0; i < list_->count(); ++i) {
    // Field 0 is the empty text before the first tab, and six tabs lead to the last stop, so the
    // last column begins at field 6.
    const QStringList fields = list_->item(i)->text().split(QLatin1Char('\t'));
    // The fields from the last stop on share the last column.
    const QString last = fields.mid(6).join(QStringLiteral("  "));
    widest = std::max(widest, metrics.horizontalAdvance(last));
  }
  const int chrome = 2 * list_->frameWidth() + 6 + metrics.averageCharWidth() * 2;
  // A last stop at 540, a widest text of 130 and 24 for the frame and margin give 694. A screen
  // 1024 wide would limit it to 944.
  int width = lastStop_ + widest + chrome;
  if (const QScreen* screen = this->screen())
    width = std::min(width, screen->availableGeometry().width() - 80);
  // The width can grow but not shrink, so an edit that shortens a line leaves the dialog as it is.
  if (width > list_->minimumWidth()) {
    list_->setMinimumWidth(width);
    adjustSize();
  }
}

void CSealToSpouseStatusDialog::OnInitDialog() {
  fw::CDialogBase::OnInitDialog();
  CenterWindow();
  const CDetailPaneTexts pane = ReadDetailPane(rin_, measure_.get());
  SetControlText(kIdcName, pane.name);
  for (const SealToSpouseLine& line :
       BuildSealToSpouseLines(rin_, filter_, resultsOnly_, measure_.get())) {
    mrins_.push_back(line.mrin);
    list_->addItem(fw::ToQString(line.text));
  }
  if (!mrins_.empty()) {
    list_->setCurrentRow(0);
    FitListWidth();
    return;
  }
  // With no line to show the user gets a message, and the dialog then closes with OK by a queued
  // call, since it is still being set up.
  plat::MessageBox(res::LoadString(res::kIdsNoSpousesInFilter), res::LoadString(res::kIdsAppName));
  QMetaObject::invokeMethod(
      this, [this] { EndDialog(fw::kIdOk); }, Qt::QueuedConnection);
}
