// A question a field-list cell raises (Enter as Tab, "Is this name
// correct?", the non-standard date, the name and place warnings) stays up
// while the window is resized, maximized or closed under it: the editor
// that asked lives on, and what was typed reaches the family file. Every
// question on every field-list screen that can raise it.
#include <QApplication>
#include <QPushButton>
#include <QtTest>
#include <functional>
#include <string>
#include <vector>

#include "CharacterMapPopup.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "EditEnvironment.h"
#include "EditIndividualDialog.h"
#include "FamilyDatabase.h"
#include "FieldListWidget.h"
#include "IndividualNode.h"
#include "IndividualRecord.h"
#include "MarriageDialog.h"
#include "MarriageNode.h"
#include "MarriageRecord.h"
#include "Ports.h"
#include "RecordAccess.h"
#include "StartupLogic.h"
#include "StringIds.h"
#include "StringTable.h"
#include "TempDir.h"
#include "TempleTable.h"
#include "FakePorts.h"

namespace {

// The two Enter-as-Tab values raise the same box and differ only in the answer it gets. Those two
// leave the cell with Return; the other five leave it with Tab.
enum class Question { kReturnAsTabYes, kReturnAsTabNo, kNameCorrect, kNameWarning, kDate,
                      kPlaceWarning, kPlaceCorrect };
// An act runs inside the message box call, so the editor that asked is still on the call stack
// while the window changes. A close that destroyed the editor there would make that call return
// into a dead object.
enum class Act { kResize, kMaximize, kClose };
enum class Screen { kIndividual, kMarriage };

// The twelve pairs are crossed with the three acts, giving 36 rows. The two name questions are
// paired with Edit Individual only.
struct Case {
  Question question;
  Screen screen;
};

// The message boxes: the first one whose text holds expected has act run on
// the window while it is up; every box is answered Yes or OK.
class ActingBoxes : public plat::MessageBoxPort {
 public:
  // Records each text before anything else, so texts.back() is the latest question when a later
  // check fails. An empty expected is ruled out because find would match it in any text.
  int Show(const std::string& text, const std::string&, unsigned flags) override {
    texts.push_back(text);
    if (!acted && !expected.empty() && text.find(expected) != std::string::npos) {
      // Set before act runs: act spins the event loop and may close the window, which can bring a
      // further box back into Show. The flag keeps act from starting a second time.
      acted = true;
      act();
    }
    if (text == res::LoadString(res::kIdsReturnAsTabQuestion)) return returnAsTabAnswer;
    // Yes also answers the three-button form, so a save question met on closing leads to a save
    // and the screen ends with the OK result.
    switch (flags & plat::kMbButtonMask) {
      case plat::kMbYesNo:
      case plat::kMbYesNoCancel:
        return plat::kIdYes;
      default:
        return plat::kIdOk;
    }
  }
  std::string expected;
  std::function<void()> act;
  bool acted = false;
  int returnAsTabAnswer = plat::kIdYes;
  std::vector<std::string> texts;
};

// Counts the resizes a window gets.
class ResizeCounter : public QObject {
 public:
  // Returning false passes the event on, so the watched window still handles its own resize and
  // the count is only a side effect.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize) ++resizes;
    return false;
  }
  int resizes = 0;
};

const char* Name(Question q) {
  switch (q) {
    case Question::kReturnAsTabYes: return "Enter as Tab, Yes";
    case Question::kReturnAsTabNo: return "Enter as Tab, No";
    case Question::kNameCorrect: return "Is this name correct";
    case Question::kNameWarning: return "name warning";
    case Question::kDate: return "date not standard";
    case Question::kPlaceWarning: return "place warning";
    case Question::kPlaceCorrect: return "place correct";
  }
  return "";
}

const char* Name(Act a) {
  return a == Act::kResize ? "resize" : a == Act::kMaximize ? "maximize" : "close";
}

}  // namespace

// The macro specializes a template in the global namespace, so it stands outside the unnamed one.
// QTest columns and QFETCH need these types registered before they can carry them.
Q_DECLARE_METATYPE(Question)
Q_DECLARE_METATYPE(Act)
Q_DECLARE_METATYPE(Screen)

class CellQuestionsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    dir = std::make_unique<TempDir>();
    QCOMPARE(DbCreate(dir->File("family.orv"), CFamilyDatabase::kCurrentFormat), 1);
    QCOMPARE(DbOpen(dir->File("family.orv"), CFamilyDatabase::kCurrentFormat), 1);
    LoadTempleTable();
    EditEnvironment().options = EditOptions{};
  }
  // Also runs after a failed check has left the test early. The returnAsTab callback refers to
  // locals of the test function, so it is dropped here, and the database is closed before its
  // directory goes.
  void cleanup() {
    EditEnvironment().returnAsTab = nullptr;
    EditEnvironment().options = EditOptions{};
    DbCloseCurrent();
    dir.reset();
  }

  void windowChangesUnderACellQuestion_data() {
    QTest::addColumn<Question>("question");
    QTest::addColumn<Screen>("screen");
    QTest::addColumn<Act>("act");
    const Case cases[] = {
        {Question::kReturnAsTabYes, Screen::kIndividual}, {Question::kReturnAsTabNo, Screen::kIndividual},
        {Question::kNameCorrect, Screen::kIndividual},    {Question::kNameWarning, Screen::kIndividual},
        {Question::kDate, Screen::kIndividual},           {Question::kPlaceWarning, Screen::kIndividual},
        {Question::kPlaceCorrect, Screen::kIndividual},   {Question::kReturnAsTabYes, Screen::kMarriage},
        {Question::kReturnAsTabNo, Screen::kMarriage},    {Question::kDate, Screen::kMarriage},
        {Question::kPlaceWarning, Screen::kMarriage},     {Question::kPlaceCorrect, Screen::kMarriage},
    };
    for (const Case& c : cases)
      for (const Act a : {Act::kResize, Act::kMaximize, Act::kClose})
        QTest::addRow("%s, %s, %s", c.screen == Screen::kIndividual ? "Edit Individual" : "Marriage",
                      Name(c.question), Name(a))
            << c.question << c.screen << a;
  }

  // The question is answered after the window changed; then the screen is
  // saved (by OK, or by Yes to the save question of the close): the typed
  // text is in the family file.
  void windowChangesUnderACellQuestion() {
    QFETCH(Question, question);
    QFETCH(Screen, screen);
    QFETCH(Act, act);
    ActingBoxes boxes;
    plat::ScopedMessageBox scopedBoxes{&boxes};
    plat::FakeProfile profile;
    plat::ScopedProfile scopedProfile{&profile};
    // The real Enter-as-Tab setting, asked once while unset.
    shell::ReturnAsTab returnAsTab;
    returnAsTab.Load(profile);
    EditEnvironment().returnAsTab = [&] { return returnAsTab.IsReturnAsTab(profile); };
    // With this on, other new words typed here, such as Lindqvist, could raise the "correct?"
    // question as well, so it is on only for the two cases that wait for it.
    EditEnvironment().options.verifyNew =
        question == Question::kNameCorrect || question == Question::kPlaceCorrect;

    const bool individual = screen == Screen::kIndividual;
    std::int32_t rin = 0, mrin = 0;
    CMarriageNode* couple = nullptr;
    std::unique_ptr<fw::CResizableDialog> window;
    CFieldListWidget* list = nullptr;
    if (individual) {
      auto dialog = std::make_unique<CEditIndividualDialog>(nullptr, nullptr, nullptr, 1);
      // A name of her own, so that Save takes the person whatever the cell.
      dialog->presetSex = 'F';
      dialog->presetSurname = "Lund";
      rin = dialog->Session().GetShownRin();
      list = dialog->List();
      // Only the owning pointer moves; the dialog stays where it is, so list remains valid.
      window = std::move(dialog);
    } else {
      mrin = DbSetRelation(AddPerson("Hale", "Tom", 'M'), AddPerson("Ross", "Ann", 'F'),
                           db::kRelHusband, 0);
      QVERIFY(mrin > 0);
      CMarriageRecord record;
      QCOMPARE(family::Read(record, mrin), 1);
      SetMarriageRef(couple, CMarriageNode::New(record));
      auto dialog = std::make_unique<CMarriageDialog>(nullptr, couple);
      list = dialog->List();
      window = std::move(dialog);
    }
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));

    // The cell, the text typed and the question it raises.
    const int event = individual ? res::kIdsBirth : 7159;
    // The event's label finds its date row and offset 1 the place row below it. The date case
    // keeps offset 0, the place cases use 1, and the surname cases change the label instead.
    int label = event, offset = 0;
    std::string typed, expected;
    switch (question) {
      case Question::kReturnAsTabYes:
      case Question::kReturnAsTabNo:
        label = individual ? res::kIdsSurname : event;
        offset = individual ? 0 : 1;
        typed = individual ? "Lindqvist" : "Leeds";
        expected = res::LoadString(res::kIdsReturnAsTabQuestion);
        break;
      case Question::kNameCorrect:
        label = res::kIdsSurname;
        typed = "Quarnby";
        expected = res::LoadString(res::kIdsIsNameCorrect);
        break;
      case Question::kNameWarning:
        label = res::kIdsSurname;
        typed = "Hale2";
        expected = res::LoadString(res::kIdsPunctuationInName);
        break;
      case Question::kDate:
        typed = "in the spring";
        expected = res::LoadString(res::kIdsDateNotStandard);
        break;
      case Question::kPlaceWarning:
        offset = 1;
        typed = "Kirk 12";
        expected = res::LoadString(res::kIdsNumbersInPlace);
        break;
      case Question::kPlaceCorrect:
        offset = 1;
        typed = "Oxlund";
        expected = res::LoadString(res::kIdsIsNameCorrect);
        break;
    }
    const bool returnKey =
        question == Question::kReturnAsTabYes || question == Question::kReturnAsTabNo;
    boxes.returnAsTabAnswer = question == Question::kReturnAsTabNo ? plat::kIdNo : plat::kIdYes;

    ResizeCounter resizes;
    window->installEventFilter(&resizes);
    const QSize sizeBefore = window->size();
    bool shownAfterClose = false;
    int resizesUnderQuestion = 0;
    fw::CResizableDialog* const shown = window.get();
    boxes.expected = expected;
    // The counter is read first, so that only resizes arriving while the question is up are
    // counted, not those from showing the window.
    boxes.act = [&] {
      const int before = resizes.resizes;
      switch (act) {
        case Act::kResize:
          shown->resize(shown->width() + 160, shown->height() + 120);
          break;
        case Act::kMaximize:
          shown->showMaximized();
          break;
        case Act::kClose:
          shown->close();
          break;
      }
      // Runs the event loop with the box still unanswered, so that a resize, or anything the close
      // has queued, takes effect under the question and not after it.
      QTest::qWait(30);
      resizesUnderQuestion = resizes.resizes - before;
      shownAfterClose = shown->isVisible();
    };

    const int line = list->List().FindRowIndexById(label) + offset;
    QVERIFY(line >= offset);
    QCOMPARE(list->List().BeginEdit(1, line, true), 1);
    QWidget* editor = dynamic_cast<QWidget*>(list->List().GetCurrentCell()->GetEditor());
    QVERIFY(editor != nullptr);
    QTest::keyClicks(editor, QString::fromLatin1(typed.c_str()));
    QTest::keyClick(editor, returnKey ? Qt::Key_Return : Qt::Key_Tab);
    QTest::qWait(30);
    QVERIFY2(boxes.acted, expected.c_str());
    // A close must have left the screen visible under the question. The other two acts need both a
    // resize event during the question and a size that still differs afterwards.
    if (act == Act::kClose)
      QVERIFY2(shownAfterClose, "the screen closed while its cell asked");
    else
      QVERIFY2(resizesUnderQuestion > 0 && window->size() != sizeBefore,
               "the window was not resized under the question");

    // Whatever the window did, the screen is saved now.
    if (window->isVisible()) {
      // A busy editor would hold up the save. After a close the window is expected to go by
      // itself; otherwise OK is pressed, its button found by the object name built from the
      // control id.
      QVERIFY2(!list->List().IsEditorBusy(), "the editor stays busy");
      if (act == Act::kClose)
        QTRY_VERIFY(!window->isVisible());
      else
        window->findChild<QPushButton*>(QStringLiteral("ctl%1").arg(fw::kIdOk))->click();
    }
    QTRY_VERIFY2_WITH_TIMEOUT(!window->isVisible(), boxes.texts.back().c_str(), 2000);
    QCOMPARE(window->result(), int(fw::kIdOk));
    // The dialog was given couple, so it is destroyed before the test lets go of its reference.
    window.reset();
    if (couple != nullptr) ReleaseMarriageRef(couple);

    std::string stored;
    if (individual) {
      CIndividualRecord back;
      QCOMPARE(family::Read(back, rin), 1);
      // Picks the field that was typed into: the surname by its label, otherwise date or place by
      // offset. For the place warning, label is the birth and offset is 1, so place[0] is compared
      // with "Kirk 12".
      stored = label == res::kIdsSurname ? back.surname
               : offset == 0             ? back.birth.date.Format()
                                         : back.birth.place[0];
    } else {
      CMarriageRecord back;
      QCOMPARE(family::Read(back, mrin), 1);
      stored = offset == 0 ? back.marriage.date.Format() : back.marriage.place[0];
    }
    // A text date is shown as stored, perhaps with its marks around it.
    QVERIFY2(stored.find(typed) != std::string::npos, (stored + " for " + typed).c_str());
  }

 private:
  static std::int32_t AddPerson(const char* surname, const char* given, char sex) {
    CIndividualRecord person;
    person.surname = surname;
    person.givenNames[0] = given;
    person.sex = sex;
    return static_cast<std::int32_t>(family::Add(person, 0));
  }

  std::unique_ptr<TempDir> dir;
};

QTEST_MAIN(CellQuestionsTest)
#include "cellquestions_qtest.moc"
