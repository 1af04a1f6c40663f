// The Individual List and the Marriages Search List on a real family file,
// driven through their controls: opening on a start individual, switching
// order, paging by keys, searching, OK, deleting with the marriage
// questions and the set delete, select-set mode, the detail pane. With
// KORVANE_SHOTS set, each saves its picture there.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>
#include <QtTest>

#include "AppOptions.h"
#include "AppScreens.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "FakePorts.h"
#include "FamilyDatabase.h"
#include "FilterSet.h"
#include "IndividualListDialog.h"
#include "IndividualRecord.h"
#include "KinshipWidgets.h"
#include "KorDoc.h"
#include "ProgressWindow.h"
#include "QtPorts.h"
#include "RecordAccess.h"
#include "ZelQualification.h"

namespace {

using D = CIndividualListDialog;

// Stores a minimal individual in the open family file and returns the RIN that family::Add gives.
// A born of 0 leaves the birth date unset, which the detail pane test needs; any other year
// becomes 12 March of it, as Set takes year, month and day.
std::int32_t AddPerson(const char* given, const char* surname, char sex, int born) {
  CIndividualRecord person;
  person.surname = surname;
  person.givenNames[0] = given;
  person.sex = sex;
  if (born) person.birth.date.Set(born, 3, 12);
  return static_cast<std::int32_t>(family::Add(person, 0));
}

// Does nothing unless KORVANE_SHOTS is set. Pending layout requests are delivered first, since a
// picture taken straight after a resize or a text change would otherwise show the old geometry.
// The folder has to exist already, as saving creates none.
void Shot(QWidget& w, const char* name) {
  if (!qEnvironmentVariableIsSet("KORVANE_SHOTS")) return;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  w.grab().save(qEnvironmentVariable("KORVANE_SHOTS") + QLatin1Char('/') +
                QString::fromLatin1(name) + QStringLiteral(".png"));
}

// The row must exist: item() returns null outside the list. The text is the raw line with its tab
// characters, so callers can match a RIN together with the tab that ends its column.
QString Row(const QListWidget* list, int row) { return list->item(row)->text(); }

// The order is deliberately not alphabetical, so RIN order and name order differ and a test can
// tell them apart. Populate indexes this with i % 8, so the array and that divisor must keep the
// same size.
const char* const kSurnames[] = {"Holm", "Berg", "Dahl", "Aune", "Lund", "Moe", "Eng", "Vik"};

// 60 individuals with surnames cycling through kSurnames.
void Populate(int count = 60) {
  // In a fresh family file person i gets RIN i + 1, and the tests count on it. For i = 10 that is
  // RIN 11, "Per11", surname kSurnames[2] = "Dahl", male, born 12 March 1810.
  for (int i = 0; i < count; ++i) {
    char given[16];
    // The number is padded to two digits so that, up to 99 people, given names under one surname
    // sort in the same order as their RINs.
    std::snprintf(given, sizeof given, "Per%02d", i + 1);
    AddPerson(given, kSurnames[i % 8], i % 2 ? 'F' : 'M', 1800 + i);
  }
}

// Watches the progress windows that come up: their captions, whether they
// were modal, and the status each showed when events were let through while
// it was on the screen. With cancel, Cancel is clicked in each as soon as it
// shows (the click waits for the next pump, as the user's would).
class ProgressWatch : public QObject, public plat::MessagePumpPort {
 public:
  // Takes over the message pump port for its lifetime and keeps the previous one for the
  // destructor. The filter sits on the application object, so it sees the events of widgets that
  // do not exist yet, which is how a progress window created later is caught.
  explicit ProgressWatch(bool cancel) : cancel_(cancel), previous_(plat::SetMessagePumpPort(this)) {
    qApp->installEventFilter(this);
  }
  // Undoes both registrations. Without this the application and the port would go on calling an
  // object that has left its scope.
  ~ProgressWatch() override {
    qApp->removeEventFilter(this);
    plat::SetMessagePumpPort(previous_);
  }
  // Records the status of each visible progress window before the real pump runs. The order
  // matters: a Cancel click queued by eventFilter is delivered inside pump_, so the status is read
  // before that click can close the window.
  bool PumpWaitingMessages() override {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<CProgressDialog*>(w); d && d->isVisible())
        statusAtPumps.push_back(d->GetControlText(CProgressDialog::kIdcStatus));
    return pump_.PumpWaitingMessages();
  }
  // Notes caption and modality at the Show event, when both are already set. It returns false on
  // every path, so the watched widgets still get their events.
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* dialog = qobject_cast<CProgressDialog*>(watched);
    if (dialog && event->type() == QEvent::Show) {
      captions.push_back(dialog->windowTitle().toStdString());
      modal.push_back(dialog->windowModality() == Qt::ApplicationModal);
      // A queued call returns at once and the click runs when events are next processed. A direct
      // click would arrive while the window is still handling its own Show event.
      if (cancel_)
        QMetaObject::invokeMethod(dialog->GetControl(fw::kIdCancel), "click",
                                  Qt::QueuedConnection);
    }
    return false;
  }
  // One entry per Show event in captions and modal; statusAtPumps gets one entry per visible
  // window at each pump, so its length tells how often the build let events through.
  std::vector<std::string> captions;
  std::vector<bool> modal;
  std::vector<std::string> statusAtPumps;

 private:
  bool cancel_;
  plat::MessagePumpPort* previous_;
  fw::QtMessagePump pump_;
};

}  // namespace

// Qt Test runs the private slots in order and calls init before and cleanup after each one, and
// also around each row of a data-driven test. Each run therefore starts with an empty family file
// whose RINs and MRINs can be predicted. The ports and the temporary folder are members shared by
// the whole run.
class ListDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    // Tests count the recorded boxes and index them from 0, so calls left by an earlier test must
    // go. The profile is not cleared here; only its language is set again.
    boxes.Clear();
    plat::SetMessageBoxPort(&boxes);
    plat::SetProfilePort(&profile);
    plat::SetProgressPort(&progress);
    // The tests compare captions and messages word for word, and those texts are the English ones.
    profile.SetString("Options", "LanguageUI", "EN");
    // The counter gives each run its own file name in the shared folder, so no run meets records
    // or index files written by another.
    const std::string path =
        dir.filePath(QStringLiteral("family%1.orv").arg(++files)).toStdString();
    QCOMPARE(DbCreate(path, CFamilyDatabase::kCurrentFormat), 1);
    QCOMPARE(DbOpen(path, CFamilyDatabase::kCurrentFormat), 1);
  }
  void cleanup() {
    // The file is closed while the fake ports are still installed, so anything the close reports
    // goes to them. Only then are the ports taken away.
    DbCloseCurrent();
    plat::SetMessageBoxPort(nullptr);
    plat::SetProfilePort(nullptr);
    plat::SetProgressPort(nullptr);
  }

  // A family of a million has seven-digit RINs: the RIN column holds them and
  // the blank after them, and the name column moves on to make room.
  void rinColumnHoldsSevenDigits() {
    Populate(3);
    CAppOptions options;
    D dialog(nullptr);
    dialog.options = &options;
    dialog.open();
    auto* list = dialog.Control<QListWidget>(D::kIdcList);
    // The tab stops belong to the delegate that draws the lines, so the column positions are read
    // there and not from the list.
    auto* delegate = dynamic_cast<kinui::TabStopDelegate*>(list->itemDelegate());
    QVERIFY(delegate);
    const std::vector<int>& stops = delegate->Stops();
    QCOMPARE(stops.size(), std::size_t{3});
    // The blank is part of the measured text, so a seven-digit RIN must leave a gap before the
    // name.
    const int needed = list->fontMetrics().horizontalAdvance(QStringLiteral("1000000 "));
    QVERIFY2(stops[1] - stops[0] >= needed, "the RIN column cuts a seven-digit RIN");
    // The name column must keep at least the width between 34 and 139 dialog units, converted to
    // pixels for this dialog's font. A wider RIN column may push it to the right but not narrow
    // it.
    QVERIFY(stops[2] - stops[1] >= dialog.DialogUnitsToPixels(139, 0).width() -
                                       dialog.DialogUnitsToPixels(34, 0).width());
  }

  void opensOnTheStartRinAndPagesByKeys() {
    Populate();
    CAppOptions options;
    D dialog(nullptr);
    dialog.options = &options;
    dialog.startRin = 30;
    dialog.open();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Find Individual"));
    auto* list = dialog.Control<QListWidget>(D::kIdcList);
    // A page has 16 lines. The start RIN 30 lands in row 8, so the top line is 30 - 8 = 22.
    QCOMPARE(list->count(), 16);
    QVERIFY(Row(list, 0).contains(QStringLiteral("    22\t")));
    QCOMPARE(list->currentRow(), 8);
    QCOMPARE(dialog.GetControlText(D::kIdcSearch), std::string("30"));
    // RIN 30 comes from i = 29: 29 % 8 = 5 gives "Moe", and 1800 + 29 gives 1829.
    QCOMPARE(dialog.GetControlText(D::kIdcName), std::string("Per30 Moe"));
    QCOMPARE(dialog.GetControlText(D::kIdcBirthDate), std::string("12 Mar 1829"));
    Shot(dialog, "indlist_rin");

    list->setFocus();
    QTest::keyClick(list, Qt::Key_PageDown);
    // Page Down moves the top by a full page, 22 + 16 = 38, and keeps the selection in its row: 38
    // + 8 = 46.
    QVERIFY(Row(list, 0).contains(QStringLiteral("    38\t")));
    QCOMPARE(dialog.GetControlText(D::kIdcSearch), std::string("46"));
    QTest::keyClick(list, Qt::Key_End);
    // End shows the last full page, RINs 45 to 60, so the last individual is in row 15 and not at
    // the top.
    QCOMPARE(list->currentRow(), 15);
    QCOMPARE(dialog.GetControlText(D::kIdcSearch), std::string("60"));
    auto* bar = dialog.Control<QScrollBar>(D::kIdcScroll);
    QCOMPARE(bar->value(), bar->maximum());
    QTest::keyClick(list, Qt::Key_Home);
    QCOMPARE(dialog.GetControlText(D::kIdcSearch), std::string("1"));
    QCOMPARE(bar->value(), bar->minimum());
    // The search field hands Down to the list.
    auto* search = dialog.Control<QLineEdit>(D::kIdcSearch);
    search->setFocus();
    QTest::keyClick(search, Qt::Key_Down);
    QCOMPARE(dialog.GetControlText(D::kIdcSearch), std::string("2"));
    // Typing a RIN above the highest selects the highest.
    search->selectAll();
    QTest::keyClicks(search, QStringLiteral("999"));
    QCOMPARE(dialog.Model().SelectedRin(), 60);
    QTest::mouseClick(dialog.GetControl(fw::kIdOk), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(fw::kIdOk));
    QCOMPARE(dialog.chosenRin, 60);
  }

  // In RIN order the search field takes a RIN: a name typed there is not
  // taken, and the field says so; digits still search.
  void rinOrderSearchTakesANumberAndSaysSo() {
    Populate();
    CAppOptions options;
    D dialog(nullptr);
    dialog.options = &options;
    dialog.startRin = 5;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* search = dialog.Control<QLineEdit>(D::kIdcSearch);
    search->setFocus();
    // Selecting the text first makes the typed characters replace it. Without this "Dahl" would be
    // added to the "5" already there.
    search->selectAll();
    QTest::keyClicks(search, QStringLiteral("Dahl"));
    // The refused letters leave both the field's text and the selected line as they were.
    QCOMPARE(dialog.GetControlText(D::kIdcSearch), std::string("5"));
    QCOMPARE(dialog.Model().SelectedRin(), 5);
    // The hint may come up a moment later than the key, so the test waits for it. This is also why
    // the dialog is shown and exposed before anything is typed.
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QString::fromLatin1(CIndividualListModel::kRinSearchHint));
    Shot(dialog, "indlist_rin_hint");
    search->selectAll();
    QTest::keyClicks(search, QStringLiteral("12"));
    QCOMPARE(dialog.Model().SelectedRin(), 12);
    // In alphabetical order the same field takes the name.
    QTest::mouseClick(dialog.GetControl(D::kIdcSortName), Qt::LeftButton);
    search->selectAll();
    QTest::keyClicks(search, QStringLiteral("Dahl, Per11"));
    QCOMPARE(dialog.Model().SelectedRin(), 11);
  }

  // The list is as high as its page, however large the dialog, and the
  // mouse wheel pages it.
  void theWholePageShowsAndTheWheelScrolls() {
    Populate();
    D dialog(nullptr);
    dialog.startRin = 1;
    dialog.open();
    // The added 400 pixels would hold many more lines. The list must still hold 16 and stay as
    // high as they need, since the page size does not follow the window.
    dialog.resize(dialog.width(), dialog.height() + 400);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    auto* list = dialog.Control<QListWidget>(D::kIdcList);
    QCOMPARE(list->count(), 16);
    const int row = list->sizeHintForRow(0);
    QVERIFY(row > 0);
    // The two checks enclose the height: the sixteenth line is fully inside the viewport, and
    // there is less room than 17 lines would take, so no empty strip follows the page.
    QVERIFY(list->visualItemRect(list->item(15)).bottom() < list->viewport()->height());
    QVERIFY(list->viewport()->height() < row * 17);
    Shot(dialog, "indlist_tall");

    // Sends a wheel event straight to the viewport, with the angle in eighths of a degree as Qt
    // counts it. One notch is 120, and a negative value scrolls down.
    const auto wheel = [list](int delta) {
      const QPointF at(10, 10);
      QWheelEvent event(at, list->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta),
                        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(list->viewport(), &event);
    };
    // The step follows the desktop setting, so it is read and not fixed. With 3 lines a notch the
    // top goes from 1 to 4, stays at 4 after the half notch, reaches 7 with the second half, and
    // two notches up bring it back to 1.
    const int lines = QApplication::wheelScrollLines();
    const auto top = [&dialog] { return dialog.Model().Pager().Keys().front(); };
    wheel(-120);
    QCOMPARE(top(), 1 + lines);
    QVERIFY(Row(list, 0).contains(QString::number(1 + lines) + QStringLiteral("\t")));
    wheel(-60);  // half a notch waits for the other half
    QCOMPARE(top(), 1 + lines);
    wheel(-60);
    QCOMPARE(top(), 1 + 2 * lines);
    wheel(240);
    QCOMPARE(top(), 1);
    dialog.reject();
  }

  // Opened low on the screen, the dialog grown by the filter side is moved
  // back so that its bottom stays on the screen (its top when it is the
  // taller of the two).
  void expandingKeepsTheDialogOnTheScreen() {
    Populate();
    D dialog(nullptr);
    dialog.startRin = 1;
    dialog.open();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QRect area = dialog.screen()->availableGeometry();
    // QRect::bottom() is top + height - 1, hence the + 1. On a screen area from 0 to 799 a frame
    // 500 high is moved to 300 and ends exactly on 799.
    dialog.move(dialog.x(), area.bottom() + 1 - dialog.frameGeometry().height());
    // A window system may carry out the move later, so the test waits before it takes the
    // collapsed height and clicks.
    QTRY_COMPARE(dialog.frameGeometry().bottom(), area.bottom());
    const int collapsed = dialog.frameGeometry().height();
    QTest::mouseClick(dialog.GetControl(D::kIdcAdvanced), Qt::LeftButton);
    QVERIFY(dialog.GetControl(D::kIdcSelect)->isVisible());
    const QRect expanded = dialog.frameGeometry();
    QVERIFY(expanded.height() > collapsed);
    // In the area from 0 to 799 a frame grown to 650 must start at 150. One grown to 900 would
    // start at -100, so the maximum puts it at 0 and the top stays reachable.
    QCOMPARE(expanded.top(), std::max(area.top(), area.bottom() + 1 - expanded.height()));
    Shot(dialog, "indlist_expanded_low");
  }

  void switchingOrderWritesSortDefAndSearchesByName() {
    Populate();
    CAppOptions options;
    D dialog(nullptr);
    dialog.options = &options;
    dialog.startRin = 5;
    dialog.open();
    QTest::mouseClick(dialog.GetControl(D::kIdcSortName), Qt::LeftButton);
    // The order is written to the options and to the profile alike. The default of -1 in the next
    // check makes a missing entry fail and not pass as some valid order.
    QCOMPARE(options.sortDef, 1);
    QCOMPARE(profile.GetInt("Options", "SortDef", -1), 1);
    // The switch changes the sorting but not the individual: RIN 5 stays selected, and the search
    // field now shows its name in place of its number.
    QCOMPARE(dialog.Model().SelectedRin(), 5);
    QCOMPARE(dialog.GetControlText(D::kIdcSearch), std::string("Lund, Per05"));
    auto* search = dialog.Control<QLineEdit>(D::kIdcSearch);
    search->selectAll();
    // The bar works as a separator between surname and given name just as the comma does. RIN 11
    // is the Dahl made from i = 10.
    QTest::keyClicks(search, QStringLiteral("Dahl | Per11"));
    QCOMPARE(dialog.Model().SelectedRin(), 11);
    Shot(dialog, "indlist_name");
    QTest::mouseClick(dialog.GetControl(D::kIdcSortRin), Qt::LeftButton);
    QCOMPARE(options.sortDef, 0);
    QCOMPARE(dialog.GetControlText(D::kIdcSearch), std::string("11"));

    // A new list opens in the order saved.
    D again(nullptr);
    options.sortDef = 1;
    again.options = &options;
    again.startRin = 9;
    again.open();
    QVERIFY(again.Control<QRadioButton>(D::kIdcSortName)->isChecked());
    QCOMPARE(again.Model().SelectedRin(), 9);

    // Without a start RIN the name positions the list and gives the RIN.
    D byName(nullptr);
    byName.options = &options;
    byName.startName = "Dahl, Per19";
    byName.open();
    QCOMPARE(byName.Model().SelectedRin(), 19);
    // The RIN found by name is written back to startRin, so the caller can read it there. Per19
    // comes from i = 18, and 18 % 8 = 2 gives "Dahl".
    QCOMPARE(byName.startRin, 19);
  }

  // The first switch to name order on a family whose alphabetic index is
  // not written builds it behind the progress window, which is up from the
  // start of the build and painted as it goes; Cancel leaves the RIN order.
  void firstNameOrderBuildsTheIndexBehindTheProgressWindow_data() {
    // Each row gets its own new family file from init, so the index is missing in both and the
    // first row cannot spare the second its build.
    QTest::addColumn<bool>("cancel");
    QTest::newRow("built") << false;
    QTest::newRow("cancelled") << true;
  }
  void firstNameOrderBuildsTheIndexBehindTheProgressWindow() {
    QFETCH(bool, cancel);
    // Enough people for the build to report its steps several times.
    Populate(300);
    CAppOptions options;
    D dialog(nullptr);
    dialog.options = &options;
    dialog.startRin = 5;
    dialog.open();
    // Created after the list is open, so only the windows caused by the switch are recorded. It
    // leaves with the test and gives the pump port back.
    ProgressWatch watch(cancel);
    QTest::mouseClick(dialog.GetControl(D::kIdcSortName), Qt::LeftButton);
    // Comparing with a list of one entry also proves that the window came up exactly once.
    QCOMPARE(watch.captions, std::vector<std::string>{"Korvane"});
    QCOMPARE(watch.modal, std::vector<bool>{true});
    // Holds for the cancelled row too: the Cancel click is processed inside a pump, and the
    // statuses seen up to the end still have to number three or more.
    QVERIFY2(watch.statusAtPumps.size() >= 3, "the window is not painted during the build");
    QCOMPARE(watch.statusAtPumps.back(),
             std::string("Creating the alphabetic index file. Please wait..."));
    for (QWidget* w : QApplication::topLevelWidgets())
      QVERIFY2(!qobject_cast<CProgressDialog*>(w) || !w->isVisible(), "left on the screen");
    // After Cancel the radio buttons have to go back as well, or they would show name order over a
    // list still sorted by RIN.
    QCOMPARE(dialog.Control<QRadioButton>(D::kIdcSortName)->isChecked(), !cancel);
    QCOMPARE(dialog.Control<QRadioButton>(D::kIdcSortRin)->isChecked(), cancel);
    QCOMPARE(dialog.Model().SelectedRin(), 5);
    QCOMPARE(options.sortDef, cancel ? 0 : 1);
  }

  void scrollBarThumbMovesThePage() {
    Populate(200);
    D dialog(nullptr);
    dialog.open();
    auto* bar = dialog.Control<QScrollBar>(D::kIdcScroll);
    QVERIFY(bar->isEnabled());
    // In RIN order the bar's value is the RIN in the top line, so a single step moves the top from
    // 1 to 2 and the value reads 2.
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(dialog.Model().Pager().Keys().front(), 2);
    QCOMPARE(bar->value(), 2);
    // The position is set first because SliderMove takes the slider's current position as its
    // target.
    bar->setSliderPosition(100);
    bar->triggerAction(QAbstractSlider::SliderMove);
    QCOMPARE(dialog.Model().Pager().Keys().front(), 100);
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    // The bottom of the bar means the last full page, so RIN 200 is the last key on it and not the
    // first.
    QCOMPARE(dialog.Model().Pager().Keys().back(), 200);
    QCOMPARE(bar->value(), bar->maximum());
  }

  void smallFileHasTheBarOff() {
    Populate(10);
    D dialog(nullptr);
    dialog.open();
    // Ten people fit in the page of 16, so there is nothing to scroll and the bar is disabled.
    QCOMPARE(dialog.Control<QListWidget>(D::kIdcList)->count(), 10);
    QVERIFY(!dialog.Control<QScrollBar>(D::kIdcScroll)->isEnabled());
  }

  void deletingOneAsksAboutItsEmptyMarriage() {
    const std::int32_t dad = AddPerson("Odd", "Berg", 'M', 1900);
    const std::int32_t child = AddPerson("Siv", "Berg", 'F', 1930);
    AddPerson("Tor", "Aune", 'M', 1931);
    // With no marriage given, the call creates one with dad as husband and returns its MRIN. The
    // next call uses that MRIN to link the child to its parents.
    const std::int32_t mrin = DbSetRelation(dad, 0, db::kRelHusband, 0);
    QVERIFY(DbSetRelation(child, 0, db::kRelParents, mrin) > 0);
    // The father goes, so the family holds the child alone.
    QVERIFY(DbUnlinkRIN(dad, db::kIndividual) != 0);
    QCOMPARE(DbDeleteRecord(dad, db::kIndividual), 1);
    CKorDoc document;
    // RIN 3 is Tor, the third person added. Two visited entries are needed to show that only the
    // deleted one is taken out.
    document.m_visitedRins = {static_cast<std::uint32_t>(child), 3};
    D dialog(&document);
    dialog.startRin = child;
    dialog.open();
    // The answers are used in the order queued: OK for the delete itself, then Yes for removing
    // the marriage that has become empty.
    boxes.QueueAnswer(plat::kIdOk);
    boxes.QueueAnswer(plat::kIdYes);
    QTest::mouseClick(dialog.GetControl(D::kIdcDelete), Qt::LeftButton);
    QCOMPARE(boxes.Calls().size(), std::size_t{2});
    // A find result of 0 means the message begins with this text, so the name heads the question.
    QVERIFY(boxes.Calls()[0].text.find("Siv Berg\n\nThis individual will be removed") == 0);
    QVERIFY(boxes.Calls()[0].text.find("The individual is linked as a child.") !=
            std::string::npos);
    QVERIFY(boxes.Calls()[1].text.find("This marriage is not linked") != std::string::npos);
    QCOMPARE(DbIsRecordDeleted(db::kIndividual, child), 1);
    QCOMPARE(DbIsRecordDeleted(db::kMarriage, mrin), 1);
    QVERIFY(dialog.recordsChanged);
    QCOMPARE(document.m_visitedRins, std::vector<std::uint32_t>{3});
    // The selection moves on to the next individual left, RIN 3, and the dialog stays open for
    // further work.
    QCOMPARE(dialog.Model().SelectedRin(), 3);
    QVERIFY(dialog.isVisible());
  }

  void deletingOneAsksTheQuestionOfEditDelete() {
    // Siv is the only one left in her parents' family and is married.
    const std::int32_t dad = AddPerson("Odd", "Berg", 'M', 1900);
    const std::int32_t child = AddPerson("Siv", "Berg", 'F', 1930);
    const std::int32_t husband = AddPerson("Tor", "Aune", 'M', 1931);
    const std::int32_t parents = DbSetRelation(dad, 0, db::kRelHusband, 0);
    QVERIFY(DbSetRelation(child, 0, db::kRelParents, parents) > 0);
    const std::int32_t own = DbSetRelation(husband, 0, db::kRelHusband, 0);
    // Passing an existing MRIN joins that marriage as wife and creates no new one, so the same
    // number comes back.
    QCOMPARE(DbSetRelation(child, 0, db::kRelWife, own), own);
    QVERIFY(DbUnlinkRIN(dad, db::kIndividual) != 0);
    QCOMPARE(DbDeleteRecord(dad, db::kIndividual), 1);
    CKorDoc document;
    D dialog(&document);
    dialog.startRin = child;
    dialog.open();
    boxes.QueueAnswer(plat::kIdOk);
    boxes.QueueAnswer(plat::kIdNo);  // keep the empty family
    QTest::mouseClick(dialog.GetControl(D::kIdcDelete), Qt::LeftButton);
    // Two boxes and no third: the child's own marriage still has a husband, so only the parents'
    // family is empty and asked about.
    QCOMPARE(boxes.Calls().size(), std::size_t{2});
    QCOMPARE(boxes.Calls()[0].text,
             std::string("Siv Berg\n\nThis individual will be removed from the disk and unlinked "
                         "from all families where he or she appears.\nThe individual is linked "
                         "as a child.\nThe individual is linked to 1 marriage(s)."));
    QVERIFY(boxes.Calls()[1].text.find("This marriage is not linked") != std::string::npos);
    QCOMPARE(DbIsRecordDeleted(db::kIndividual, child), 1);
    // The No keeps the empty family, while the individual is deleted all the same. The two answers
    // are independent.
    QCOMPARE(DbIsRecordDeleted(db::kMarriage, parents), 0);
    QCOMPARE(DbIsRecordDeleted(db::kMarriage, own), 0);
  }

  void deletingTheLastNameSelectsTheOneBefore() {
    Populate(12);
    CAppOptions options;
    options.sortDef = 1;
    D dialog(nullptr);
    dialog.options = &options;
    dialog.startRin = 8;  // "Vik, Per08": the last name
    dialog.open();
    QVERIFY(dialog.Control<QRadioButton>(D::kIdcSortName)->isChecked());
    // Sorted by name the twelve are Aune 04 and 12, Berg 02 and 10, Dahl 03 and 11, Eng 07, Holm
    // 01 and 09, Lund 05, Moe 06, Vik 08. RIN 8 is therefore in row 11, the last.
    QCOMPARE(dialog.Model().Pager().Selected(), 11);
    boxes.QueueAnswer(plat::kIdOk);
    QTest::mouseClick(dialog.GetControl(D::kIdcDelete), Qt::LeftButton);
    QCOMPARE(DbIsRecordDeleted(db::kIndividual, 8), 1);
    QCOMPARE(dialog.Control<QListWidget>(D::kIdcList)->count(), 11);
    // No line follows the deleted one, so the selection falls back to the new last line, "Moe,
    // Per06".
    QCOMPARE(dialog.GetControlText(D::kIdcSearch), std::string("Moe, Per06"));
  }

  void editOpensEditIndividualOnTheSelectedLine() {
    AddPerson("Una", "Vik", 'F', 1900);
    const std::int32_t second = AddPerson("Ola", "Vik", 'M', 1902);
    {
      // Without the editing screen Edit stays off.
      D dialog(nullptr);
      dialog.startRin = second;
      dialog.open();
      QVERIFY(!dialog.IsControlEnabled(D::kIdcEdit));
    }
    std::vector<std::int32_t> edited;
    // Stands in for the editing screen: it notes the RIN it was given, saves a changed name and
    // returns true only when the record was read and written.
    AppScreens().editIndividual = [&](QWidget*, std::int32_t rin) {
      edited.push_back(rin);
      CIndividualRecord person;
      if (family::Read(person, rin) != 1) return false;
      person.givenNames[0] = "Olaf";  // what the user saved
      return family::Update(person, 0) == 1;
    };
    D dialog(nullptr);
    dialog.startRin = second;
    dialog.open();
    QVERIFY(dialog.IsControlEnabled(D::kIdcEdit));
    QTest::mouseClick(dialog.GetControl(D::kIdcEdit), Qt::LeftButton);
    // The hook is shared by the whole program and refers to this test's local vector, so it is
    // taken out before the checks. A failing check returns at once and would otherwise leave it
    // behind.
    AppScreens().editIndividual = nullptr;
    QCOMPARE(edited, std::vector<std::int32_t>{second});
    QVERIFY(dialog.recordsChanged);
    // The new name is in the detail pane, which shows that the dialog read the record again after
    // the edit.
    QVERIFY(dialog.GetControlText(D::kIdcName).find("Olaf") != std::string::npos);
    QVERIFY(dialog.isVisible());
  }

  void deletingTheOnlyIndividualEndsWithOkAndRinZero() {
    AddPerson("Una", "Vik", 'F', 1900);
    D dialog(nullptr);
    dialog.open();
    boxes.QueueAnswer(plat::kIdOk);
    QTest::mouseClick(dialog.GetControl(D::kIdcDelete), Qt::LeftButton);
    // With no individual left to choose, the dialog closes itself. It ends with OK, so callers
    // must be ready for a chosen RIN of 0.
    QCOMPARE(dialog.result(), int(fw::kIdOk));
    QCOMPARE(dialog.chosenRin, 0);
    QVERIFY(!dialog.isVisible());
  }

  void cancellingTheDeleteChangesNothing() {
    Populate(3);
    D dialog(nullptr);
    dialog.startRin = 2;
    // The password check comes before any question, so a refusal leaves the list of boxes empty.
    // With no check set, the delete goes straight to its question.
    dialog.checkEditPassword = [] { return false; };
    dialog.open();
    QTest::mouseClick(dialog.GetControl(D::kIdcDelete), Qt::LeftButton);
    QVERIFY(boxes.Calls().empty());  // refused by the password
    dialog.checkEditPassword = nullptr;
    boxes.QueueAnswer(plat::kIdCancel);
    QTest::mouseClick(dialog.GetControl(D::kIdcDelete), Qt::LeftButton);
    QCOMPARE(DbIsRecordDeleted(db::kIndividual, 2), 0);
    QVERIFY(!dialog.recordsChanged);
  }

  void setDeleteRemovesTheSelection() {
    Populate(20);
    CKorDoc document;
    document.m_filterSet = std::make_unique<CFilterSet>();
    CFilterSet& set = *document.m_filterSet;
    set.relationFilterPresent = 1;
    // The set is created for 20 records, as many as the file holds, before single RINs are marked
    // in it.
    set.CreateSet(CFilterSet::kRelationSet, 20);
    for (int rin : {4, 5, 17}) set.SetInSet(CFilterSet::kRelationSet, rin, 1);
    D dialog(&document);
    dialog.startRin = 10;
    dialog.open();
    // RIN 10 opens in row 8, so the page begins at RIN 2 and row 3 is RIN 5, a member of the set.
    // Members are marked by a » at the start of the line.
    QVERIFY(Row(dialog.Control<QListWidget>(D::kIdcList), 3).startsWith(QChar(0xBB)));
    // The set delete asks twice, first about the set as a whole and then with the number of
    // individuals. Both need a Yes.
    boxes.QueueAnswer(plat::kIdYes);
    boxes.QueueAnswer(plat::kIdYes);
    QTest::mouseClick(dialog.GetControl(D::kIdcDelete), Qt::LeftButton);
    QCOMPARE(boxes.Calls().size(), std::size_t{2});
    QCOMPARE(boxes.Calls()[0].text,
             std::string("Delete all individuals in the current filter set?"));
    QVERIFY(boxes.Calls()[1].text.find("remove 3 individuals") != std::string::npos);
    for (int rin : {4, 5, 17}) QCOMPARE(DbIsRecordDeleted(db::kIndividual, rin), 1);
    QCOMPARE(DbIsRecordDeleted(db::kIndividual, 6), 0);
    // The set named only deleted individuals, so the dialog drops it from its own filter. RIN 10
    // was not in it and stays selected.
    QCOMPARE(dialog.Filter()->HasSet(CFilterSet::kRelationSet), 0);
    QCOMPARE(dialog.Model().SelectedRin(), 10);
    // The document's own set is untouched until OK.
    QCOMPARE(document.m_filterSet->GetCount(CFilterSet::kRelationSet), 3);
  }

  void selectSetModeTogglesAndHandsTheSetOver() {
    Populate(20);
    CKorDoc document;
    D dialog(&document);
    dialog.selectSetMode = true;
    dialog.startRin = 7;
    dialog.open();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Select Set of Individuals"));
    QVERIFY(!dialog.GetControl(D::kIdcAdvanced)->isVisible());
    auto* list = dialog.Control<QListWidget>(D::kIdcList);
    // The click has to hit the line of the start RIN, so its place is taken from the list and not
    // assumed.
    const QRect rect = list->visualItemRect(list->item(list->currentRow()));
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    QVERIFY(Row(list, list->currentRow()).startsWith(QChar(0xBB)));
    QCOMPARE(dialog.Filter()->IsInSet(CFilterSet::kCombinedSet, 7), 1);
    Shot(dialog, "indlist_selectset");
    QTest::mouseClick(dialog.GetControl(fw::kIdOk), Qt::LeftButton);
    // One marked individual is enough for OK to close without the question about an empty
    // selection.
    QVERIFY(boxes.Calls().empty());
    QCOMPARE(dialog.result(), int(fw::kIdOk));
    // The document had no filter set before; OK gives it the one made in the dialog.
    QVERIFY(document.m_filterSet);
    QCOMPARE(document.m_filterSet->GetCount(CFilterSet::kCombinedSet), 1);
  }

  void selectSetOkWithNothingAsks() {
    Populate(5);
    CKorDoc document;
    document.m_filterSet = std::make_unique<CFilterSet>();
    document.m_filterSet->name = "old";
    const CFilterSet* before = document.m_filterSet.get();
    {
      D dialog(&document);
      dialog.selectSetMode = true;
      dialog.open();
      // No returns to the dialog with nothing changed, so the same dialog can be tried again
      // below.
      boxes.QueueAnswer(plat::kIdNo);
      QTest::mouseClick(dialog.GetControl(fw::kIdOk), Qt::LeftButton);
      QVERIFY(dialog.isVisible());
      QCOMPARE(boxes.Calls()[0].text,
               std::string("You have not selected any records. Do you really want to exit?"));
      // Yes with no line selected: the set is handed over, the end is Cancel.
      dialog.Model().Pager().Select(-1);
      boxes.QueueAnswer(plat::kIdYes);
      QTest::mouseClick(dialog.GetControl(fw::kIdOk), Qt::LeftButton);
      QCOMPARE(dialog.result(), int(fw::kIdCancel));
    }
    // The dialog's copy took the place of the document's set.
    QVERIFY(document.m_filterSet);
    // The old pointer is only compared, never followed, since its set may be gone by now. The name
    // shows that the new set began as a copy of the old one.
    QVERIFY(document.m_filterSet.get() != before);
    QCOMPARE(document.m_filterSet->name, std::string("old"));
  }

  void detailPaneShowsParentsAndTwoSpouses() {
    const std::int32_t dad = AddPerson("Odd", "Berg", 'M', 0);
    const std::int32_t mom = AddPerson("Kari", "Dahl", 'F', 1902);
    CIndividualRecord record;
    QCOMPARE(DbGetIndividualRecord(dad, record, 7), 1);
    // Dad was added without a birth year, so the pane has to fall back on the christening and show
    // "C:" with that date. Mom has a birth date and gets "B:".
    record.christening.date.Set(1899, 4, 2);
    QCOMPARE(DbUpdateRecord(dad, db::kIndividual, &record), 1);
    const std::int32_t mrin = DbSetRelation(dad, mom, db::kRelHusband, 0);
    const std::int32_t son = AddPerson("Siv", "Berg", 'M', 1930);
    QVERIFY(DbSetRelation(son, 0, db::kRelParents, mrin) > 0);
    // Three marriages for two places: the pane shows the first two in the order they were made,
    // and Cia does not appear.
    for (const char* wife : {"Ada", "Bea", "Cia"})
      QVERIFY(DbSetRelation(son, AddPerson(wife, "Moe", 'F', 1932), db::kRelHusband, 0) > 0);
    D dialog(nullptr);
    dialog.startRin = son;
    dialog.open();
    QCOMPARE(dialog.GetControlText(D::kIdcFather), std::string("Odd Berg"));
    QCOMPARE(dialog.GetControlText(D::kIdcFatherLabel), std::string("C:"));
    QCOMPARE(dialog.GetControlText(D::kIdcFatherDate), std::string("2 Apr 1899"));
    QCOMPARE(dialog.GetControlText(D::kIdcMotherLabel), std::string("B:"));
    QCOMPARE(dialog.GetControlText(D::kIdcSpouse1), std::string("Ada Moe"));
    QCOMPARE(dialog.GetControlText(D::kIdcSpouse2), std::string("Bea Moe"));
    QCOMPARE(dialog.GetControlText(D::kIdcSex), std::string("M"));
    Shot(dialog, "indlist_detail");
  }

  void templeNamesModeJudgesAndOpensSealToSpouseStatus() {
    const std::int32_t man = AddPerson("Odd", "Berg", 'M', 1800);
    const std::int32_t wife = AddPerson("Kari", "Dahl", 'F', 1802);
    QVERIFY(DbSetRelation(man, wife, db::kRelHusband, 0) > 0);
    const std::int32_t single = AddPerson("Una", "Vik", 'F', 1990);
    CAppOptions options;
    options.showZel = 1;
    D dialog(nullptr);
    dialog.options = &options;
    dialog.templeNamesMode = true;
    dialog.startRin = man;
    dialog.open();
    QCOMPARE(dialog.windowTitle(),
             QStringLiteral("Select Set of Individuals - Temple Names Preparation"));
    // In this mode the button that otherwise opens the filter side carries the marriages instead,
    // under the same control id.
    auto* marriages = dialog.Control<QPushButton>(D::kIdcAdvanced);
    QCOMPARE(marriages->text(), QStringLiteral("&Marriages"));
    QVERIFY(marriages->isEnabled());
    QVERIFY(dialog.GetControl(D::kIdcZelFirst)->isVisible());
    int reason = 0;
    const int state = GetZelStatus(man, 0, kZelBaptism, reason);
    // The expected headline is worked out with the same functions and not written down, so the
    // test checks that the pane shows the judgement, whatever its wording.
    QCOMPARE(dialog.GetControlText(D::kIdcZelFirst), GetZelHeadline(state));
    Shot(dialog, "indlist_temple");
    bool seen = false;
    // The click below does not return while the modal dialog is open, so the checks are queued
    // beforehand and run inside that dialog's own event loop. Its accept() is what lets the click
    // return.
    QTimer::singleShot(0, [&] {
      auto* seal = qobject_cast<CSealToSpouseStatusDialog*>(QApplication::activeModalWidget());
      // If no such dialog is up, seen stays false and the check after the click fails.
      if (!seal) return;
      seen = true;
      QCOMPARE(seal->Mrins().size(), std::size_t{1});
      QCOMPARE(seal->GetControlText(CSealToSpouseStatusDialog::kIdcName), std::string("Odd Berg"));
      // "Marriages of Odd Berg": the name one blank after the words.
      QLabel* words = nullptr;
      for (QLabel* label : seal->findChildren<QLabel*>())
        if (label->text() == QStringLiteral("Marriages of")) words = label;
      QVERIFY(words);
      auto* name = seal->Control<QLabel>(CSealToSpouseStatusDialog::kIdcName);
      // The gap is measured from the right edge of the words to the left edge of the name and must
      // be one blank in the name's own font.
      QCOMPARE(name->x() - (words->x() + words->width()),
               name->fontMetrics().horizontalAdvance(QLatin1Char(' ')));
      QVERIFY(!seal->GetControl(CSealToSpouseStatusDialog::kIdcEdit)->isEnabled());
      Shot(*seal, "sealtospouse");
      seal->accept();
    });
    QTest::mouseClick(marriages, Qt::LeftButton);
    QVERIFY(seen);
    // Without marriages the button is off; the dialog itself says so and closes.
    auto* search = dialog.Control<QLineEdit>(D::kIdcSearch);
    search->selectAll();
    QTest::keyClicks(search, QString::number(single));
    QCOMPARE(dialog.Model().SelectedRin(), single);
    QVERIFY(!marriages->isEnabled());
    // Opened directly, as the disabled button gives no way in. It reports that there is nothing to
    // show and closes by itself, possibly after open() has returned, hence the wait.
    CSealToSpouseStatusDialog none(single, nullptr, false);
    none.open();
    QTRY_VERIFY(!none.isVisible());
    QCOMPARE(boxes.Calls().back().text, std::string("No Spouses in Filtered Set"));
  }

  void marriageListPagesAndReturnsTheMrin() {
    // Makes MRINs 1 to 30. C++ does not fix which of the two AddPerson arguments is evaluated
    // first, so the RINs of husband and wife may swap and the checks below use MRINs alone.
    for (int i = 0; i < 30; ++i)
      QVERIFY(DbSetRelation(AddPerson("Al", kSurnames[i % 8], 'M', 0),
                            AddPerson("Bea", "Vik", 'F', 0), db::kRelHusband, 0) > 0);
    CMarriageSearchListDialog dialog;
    dialog.startMrin = 15;
    dialog.open();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Find Marriage"));
    auto* list = dialog.Control<QListWidget>(CMarriageSearchListDialog::kIdcList);
    // This page has 21 lines. The start MRIN 15 is in the middle, row 10, so the top line is 15 -
    // 10 = 5.
    QCOMPARE(list->count(), 21);
    // The number is padded to six places, so "5" has five blanks before it and "15" has four.
    QVERIFY(Row(list, 0).startsWith(QStringLiteral("     5\tAl ")));
    QVERIFY(Row(list, list->currentRow()).startsWith(QStringLiteral("    15\t")));
    Shot(dialog, "marriagelist");
    list->setFocus();
    QTest::keyClick(list, Qt::Key_End);
    QVERIFY(Row(list, list->currentRow()).startsWith(QStringLiteral("    30\t")));
    auto* search = dialog.Control<QLineEdit>(CMarriageSearchListDialog::kIdcSearch);
    QCOMPARE(search->text(), QStringLiteral("30"));
    search->selectAll();
    QTest::keyClicks(search, QStringLiteral("3"));
    QVERIFY(Row(list, list->currentRow()).startsWith(QStringLiteral("     3\t")));
    QTest::mouseClick(dialog.GetControl(fw::kIdOk), Qt::LeftButton);
    QCOMPARE(dialog.chosenMrin, 3);
  }

 private:
  // Lives as long as the test object and deletes the folder with all the family files when it
  // goes.
  QTemporaryDir dir;
  int files = 0;
  plat::FakeMessageBox boxes;
  plat::FakeProfile profile;
  plat::FakeProgress progress;
};

// Supplies main() with a QApplication, which the widgets need. The .moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(ListDialogsTest)
#include "listdialogs_qtest.moc"
