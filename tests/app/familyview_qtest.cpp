// The family view as a user sees it: each view is painted through a device
// that records where every text lands and into an image, and the names are
// looked for in the panes they belong to; keys, the interface language's
// navigation letters, clicks on panes, rows and buttons move through the
// family, with the Back history and the status panes.
#include <QImage>
#include <QPaintEngine>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QToolButton>
#include <QtTest>
#include <fstream>
#include <memory>

#include "AppScreens.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "FakePorts.h"
#include "FamilyDatabase.h"
#include "IndividualNode.h"
#include "IndividualRecord.h"
#include "KorDoc.h"
#include "KorView2.h"
#include "MarriageNode.h"
#include "MarriageRecord.h"
#include "MultimediaChain.h"
#include "MultimediaItem.h"
#include "RecordAccess.h"
#include "StartupTables.h"
#include "StatusPanes.h"
#include "StringTable.h"

using namespace shell::famview;

namespace {

// A paint device that keeps every text drawn on it with its place.
class TextRecorder : public QPaintDevice {
 public:
  // One record for each text item the painter hands over. All positions are already in device
  // pixels, so they compare directly with the rects that DeviceRect() gives, whatever mapping the
  // view painted with.
  struct Text {
    QPointF at;  // left end of the baseline, device pixels
    QString text;
    QRectF ink;   // the glyphs' own outline, device pixels
    QRectF clip;  // the clip it was drawn under (empty: none)
  };

  // The engine is built while the recorder is still under construction. That works because its
  // constructor only stores the pointer, and texts_ is first touched when something is drawn.
  explicit TextRecorder(QSize size) : size_(size), engine_(this) {}
  QPaintEngine* paintEngine() const override { return &engine_; }
  const std::vector<Text>& Texts() const { return texts_; }

  // The texts whose baseline starts inside rect, in drawing order.
  QStringList TextsIn(const QRect& rect) const {
    // Only the start of the baseline decides, rounded to whole pixels. A text that begins in rect
    // and runs out of it counts, while one that begins to the left and runs in does not.
    QStringList found;
    for (const Text& t : texts_)
      if (rect.contains(t.at.toPoint())) found << t.text;
    return found;
  }

 protected:
  // QPainter asks these values to set up its coordinates and to size fonts. The fixed 96 dpi keeps
  // point sizes at the same pixel height on every screen, and a device pixel ratio of 1 makes one
  // unit one pixel. The scaled ratio must return Qt's own scale factor, because Qt divides by it
  // to get the fractional ratio, here 1.0.
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
      case PdmWidth:
        return size_.width();
      case PdmHeight:
        return size_.height();
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY:
        return 96;
      case PdmDepth:
        return 32;
      case PdmNumColors:
        return 1 << 24;
      case PdmDevicePixelRatio:
        return 1;
      case PdmDevicePixelRatioScaled:
        return static_cast<int>(devicePixelRatioFScale());
      default:
        return 0;
    }
  }

 private:
  // Takes part in painting but keeps only the text. Pixmaps, polygons and paths are dropped, so a
  // test on texts does not depend on how the frames and pictures around them are drawn.
  class Engine : public QPaintEngine {
   public:
    explicit Engine(TextRecorder* owner) : QPaintEngine(AllFeatures), owner_(owner) {}
    // QPainter stays inactive and draws nothing when begin() returns false.
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    // Nothing needs to be tracked here, as drawTextItem() reads the transform and the clip from
    // the painter at the moment of drawing.
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath&) override {}
    // The point arrives in the painter's logical coordinates, since an engine that claims all
    // features gets the transform left to itself. The glyph box is measured relative to the
    // baseline origin, so it is first moved to that point, and then point, box and clip all go
    // through the same transform. Without a clip an empty rect is stored, which callers take as
    // unclipped.
    void drawTextItem(const QPointF& at, const QTextItem& item) override {
      const QTransform& transform = painter()->transform();
      const QRectF ink = QFontMetricsF(item.font()).tightBoundingRect(item.text()).translated(at);
      owner_->texts_.push_back(
          {transform.map(at), item.text(), transform.mapRect(ink),
           painter()->hasClipping() ? transform.mapRect(painter()->clipBoundingRect()) : QRectF()});
    }
    Type type() const override { return User; }

   private:
    TextRecorder* owner_;
  };

  QSize size_;
  // Mutable because paintEngine() is const in QPaintDevice and yet has to return a pointer to a
  // changeable engine.
  mutable Engine engine_;
  std::vector<Text> texts_;
};

// The right and bottom of the mapped rect lie one past the last pixel, while QRect built from two
// points includes both corners, hence the -1. Left 10 and right 20 become pixels 10 to 19, a width
// of 10. Without it neighbouring panes would share an edge and a text could be found in both.
QRect DeviceRect(const Mapping& map, const LRect& logical) {
  const LRect r = map.ToDevice(logical);
  return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

// The pixel in the middle of a logical rect, used both to aim mouse clicks and to sample colours.
QPoint CentreOf(const Mapping& map, const LRect& logical) {
  return DeviceRect(map, logical).center();
}

}  // namespace

// Each test gets a new database with the same small family from init(), opens a view on a person
// with Show(), and then checks painted texts, pixels, the view's model or the values sent to the
// status panes. QtTest uses one object for all the tests, so fields keep their values between them
// unless init() or cleanup() resets them.
class FamilyViewTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<plat::FakeMessageBox> boxes_;
  std::unique_ptr<plat::ScopedMessageBox> scopedBoxes_;
  std::unique_ptr<CKorDoc> document_;
  std::unique_ptr<CKorView2> view_;
  // Every value the view sent to its status sink, in order, as pane kind and value. The view still
  // writes here while it is destroyed, so it has to go before this list does; cleanup() sees to
  // that.
  std::vector<std::pair<std::uintptr_t, std::intptr_t>> status_;

  // Record numbers of the people that init() adds. John stands in the middle: Gustav and Hanna are
  // his parents, Dana and Ruth his wives. Alma and her son Tim form a family of their own.
  std::int32_t grandfather_ = 0, grandmother_ = 0, john_ = 0, dana_ = 0, ruth_ = 0, alma_ = 0,
               tim_ = 0;
  // Marriage record numbers: John's parents, John with Dana, John with Ruth, and Alma without a
  // husband.
  std::int32_t parents_ = 0, first_ = 0, second_ = 0, single_ = 0;
  std::vector<std::int32_t> firstChildren_, secondChildren_;

  // Stores one person and returns the record number. With born left at 0 the birth date and place
  // stay empty, so the person's pane shows no birth line. Otherwise the date is 4 May of that
  // year, since Set() takes year, month, day.
  static std::int32_t Add(const char* surname, const char* given, char sex, int born = 0) {
    CIndividualRecord person;
    person.surname = surname;
    person.givenNames[0] = given;
    person.sex = sex;
    if (born) {
      person.birth.date.Set(born, 5, 4);
      person.birth.place[0] = "Hallstad";
    }
    return static_cast<std::int32_t>(family::Add(person, 0));
  }
  // A failed QVERIFY returns from this helper only: the test is marked as failed, but the caller
  // carries on with its next line.
  static void AddChild(std::int32_t mrin, std::int32_t child) {
    QVERIFY(DbSetRelation(child, 0, db::kRelParents, mrin) > 0);
  }

  // A view of 808 x 500 pixels on the document, starting on rin (-1: on
  // what the document hands over).
  CKorView2* Show(std::int32_t rin, QSize size = QSize(808, 500)) {
    // The old view has to go first. Its destructor writes its selected person into m_handOverRin,
    // and would overwrite the number set on the next line if it were destroyed later.
    view_.reset();
    if (rin >= 0) document_->m_handOverRin = static_cast<std::uint32_t>(rin);
    view_ = std::make_unique<CKorView2>();
    // Set before the document and the first update, so that the values sent while the view starts
    // up are recorded as well.
    view_->SetStatusSink(
        [this](std::uintptr_t kind, std::intptr_t value) { status_.emplace_back(kind, value); });
    view_->SetDocument(document_.get());
    view_->resize(size);
    view_->OnInitialUpdate();
    view_->show();
    return view_.get();
  }

  // Renders the view into a new recorder. The painter refers to the recorder on the heap, which
  // outlives it because ownership passes to the caller before the painter is destroyed.
  std::unique_ptr<TextRecorder> Record() {
    auto recorder = std::make_unique<TextRecorder>(view_->size());
    QPainter painter(recorder.get());
    view_->Render(painter, view_->size());
    return recorder;
  }

  // The texts of one pane joined with '|', so section('|', 0, 0) is the first one drawn, the name
  // in a person's pane. The mapping is made from the view's present size, so the recording must
  // have been made at that same size.
  QString PaneText(const TextRecorder& recorder, int pane) const {
    return recorder.TextsIn(DeviceRect(Mapping(view_->width(), view_->height()), kPaneRects[pane]))
        .join(QLatin1Char('|'));
  }

  // Finds the button by its object name, the word "button" followed by the id. The result is null
  // when the view has no such child.
  QAbstractButton* Button(int id) const {
    return view_->findChild<QAbstractButton*>(QStringLiteral("button%1").arg(id));
  }
  QScrollBar* ScrollBar() const {
    return view_->findChild<QScrollBar*>(QStringLiteral("scrollBar%1").arg(kIdChildScrollBar));
  }
  // The record number of the person in the primary pane, or 0 when the pane holds nobody.
  std::int32_t Primary() const {
    CIndividualNode* node = view_->GetPaneContent(kPanePrimary);
    return node ? node->GetRin() : 0;
  }
  // Searches from the newest entry back, so earlier values for the same pane do not matter. The
  // result -2 means nothing was sent for that pane, which keeps it apart from the -1 that the view
  // itself sends when it has no number to show.
  std::intptr_t LastStatus(std::uintptr_t kind) const {
    for (auto it = status_.rbegin(); it != status_.rend(); ++it)
      if (it->first == kind) return it->second;
    return -2;
  }

 private slots:
  // Builds the family anew for each test. The numbers of children are chosen for the view's eight
  // rows: eight in John's first marriage fill them exactly, nine in the second are one too many
  // and need the scroll bar.
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    boxes_ = std::make_unique<plat::FakeMessageBox>();
    scopedBoxes_ = std::make_unique<plat::ScopedMessageBox>(boxes_.get());
    const std::string path = dir_->filePath(QStringLiteral("family.orv")).toStdString();
    QCOMPARE(DbCreate(path, CFamilyDatabase::kCurrentFormat), 1);
    QCOMPARE(DbOpen(path, CFamilyDatabase::kCurrentFormat), 1);

    grandfather_ = Add("Ahl", "Gustav", 'M', 1820);
    grandmother_ = Add("Berg", "Hanna", 'F');
    john_ = Add("Ahl", "John", 'M', 1850);
    dana_ = Add("Cole", "Dana", 'U');  // a wife of unknown sex
    ruth_ = Add("Dahl", "Ruth", 'F');
    alma_ = Add("Eck", "Alma", 'F');
    tim_ = Add("Eck", "Tim", 'M');
    // The first person is entered as the husband and the second as the wife, and the return value
    // is the number of the new marriage.
    parents_ = DbSetRelation(grandfather_, grandmother_, db::kRelHusband, 0);
    AddChild(parents_, john_);
    first_ = DbSetRelation(john_, dana_, db::kRelHusband, 0);
    second_ = DbSetRelation(john_, ruth_, db::kRelHusband, 0);
    const char* names[] = {"Anna", "Bo", "Cecil", "Dora", "Emil", "Frida", "Gerd", "Hugo", "Ida"};
    // The lists still hold the numbers from the previous test's database at this point.
    firstChildren_.clear();
    secondChildren_.clear();
    // Each child is born one year after the one before, so a painted birth date tells which child
    // a row shows: index 2 of the first list gives 1882.
    for (int i = 0; i < 8; ++i) firstChildren_.push_back(Add("Ahl", names[i], 'M', 1880 + i));
    for (int i = 0; i < 9; ++i) secondChildren_.push_back(Add("Dahl", names[i], 'F', 1890 + i));
    // Children are linked in list order, and the tests rely on it when they take row 3 to be
    // firstChildren_[3].
    for (std::int32_t c : firstChildren_) AddChild(first_, c);
    for (std::int32_t c : secondChildren_) AddChild(second_, c);
    single_ = DbSetRelation(alma_, 0, db::kRelWife, 0);  // a marriage with husband 0
    AddChild(single_, tim_);

    document_ = std::make_unique<CKorDoc>();
    // The document belongs to document_ and is used by several views one after another in the same
    // test, so it must not delete itself when a view goes.
    document_->m_bAutoDelete = false;
    status_.clear();
  }
  // The view goes first because its destructor still writes to the document and the status list.
  // The database is closed before the directory is removed, so that its file is no longer open
  // then.
  void cleanup() {
    view_.reset();
    document_.reset();
    DbCloseCurrent();
    scopedBoxes_.reset();
    dir_.reset();
  }

  void namesStandInTheirPanes() {
    Show(john_);
    const auto texts = Record();
    // Gustav and John have a birth line below the name, so only the first text is compared. Dana
    // was added without dates, and her whole pane must be the name.
    QCOMPARE(PaneText(*texts, kPanePrimary).section('|', 0, 0), QStringLiteral("John Ahl"));
    QVERIFY(PaneText(*texts, kPanePrimary).contains(QStringLiteral("Hallstad")));
    QCOMPARE(PaneText(*texts, kPaneSpouse), QStringLiteral("Dana Cole"));
    QCOMPARE(PaneText(*texts, kPaneFather).section('|', 0, 0), QStringLiteral("Gustav Ahl"));
    QCOMPARE(PaneText(*texts, kPaneMother).section('|', 0, 0), QStringLiteral("Hanna Berg"));
    QVERIFY(PaneText(*texts, kPaneMarriage).startsWith(QStringLiteral("Marriage: ")));
    // The captions above the panes.
    for (const char* caption : {"Spouse", "Parents", "Children", "Born", "Parent Link"}) {
      // Captions stand outside the pane rects, so they are looked for among all the recorded
      // texts.
      bool found = false;
      for (const auto& t : texts->Texts()) found = found || t.text == QLatin1String(caption);
      QVERIFY2(found, caption);
    }
    // Eight children, each in its own row with its number.
    const Mapping map(808, 500);
    // Every row must give number, name and birth date in that drawing order. Row 2, for example,
    // reads "3", "Cecil Ahl" and "4 May 1882".
    for (int row = 0; row < kChildRows; ++row) {
      const QStringList inRow = texts->TextsIn(DeviceRect(map, ChildRowRect(row)));
      QVERIFY2(inRow.size() >= 3, qPrintable(inRow.join('|')));
      QCOMPARE(inRow[0], QString::number(row + 1));
      QVERIFY(inRow[1].endsWith(QStringLiteral(" Ahl")));
      QCOMPARE(inRow[2], QStringLiteral("4 May %1").arg(1880 + row));
    }
    // Eight children fit the eight rows, so there is nothing to scroll and the last row still has
    // its button.
    QVERIFY(ScrollBar()->isHidden());
    QVERIFY(!Button(kIdFirstChildButton + 7)->isHidden());
    // Two marriages: the Other Marriages button shows (disabled without its
    // screen); one parent family: Other Parents stays hidden.
    QVERIFY(!Button(kIdOtherMarriages)->isHidden());
    QVERIFY(!Button(kIdOtherMarriages)->isEnabled());
    QVERIFY(Button(kIdOtherParents)->isHidden());
    {
      // With the screen (Spouse Order), the marriage current when the order
      // was stored becomes the one shown.
      std::int32_t asked = 0;
      int shownIndex = -1;
      // Kept so that the marriage shown can be put back at the end of this block.
      const int before = view_->Model()->CurrentMarriageIndex();
      CIndividualNode* primary = view_->GetPaneContent(0);
      QVERIFY(primary != nullptr);
      const std::int32_t primaryRin = primary->GetRin();
      view_->Model()->ShowOtherMarriage(0);
      view_->OnShow(0);
      primary = view_->GetPaneContent(0);
      QVERIFY(primary != nullptr && primary->GetLoadedMarriageCount() > 1);
      const std::int32_t second = primary->GetMarriage(1)->GetMrin();
      // The hook captures local variables by reference, so it has to be taken out again before the
      // block ends. It returns a marriage record number, and the view is expected to turn that
      // into an index: the second marriage becomes index 1.
      AppScreens().spouseOrder = [&](QWidget*, std::int32_t rin, int index) {
        asked = rin;
        shownIndex = index;
        return second;
      };
      // The button's state was worked out while no hook was installed. Showing again lets the view
      // see the hook; the 0 keeps the same person, as the check of asked confirms.
      view_->OnShow(0);
      QVERIFY(Button(kIdOtherMarriages)->isEnabled());
      Button(kIdOtherMarriages)->click();
      QCOMPARE(asked, primaryRin);
      QCOMPARE(shownIndex, 0);
      QCOMPARE(view_->Model()->CurrentMarriageIndex(), 1);
      QCOMPARE(view_->Model()->GetCurrentMarriage()->GetMrin(), second);
      view_->Model()->ShowOtherMarriage(before);
      AppScreens().spouseOrder = nullptr;
    }
    // Gustav has no parents on record, and the button that leads to him shows this by its picture.
    QCOMPARE(Button(kIdFatherButton)->property("bitmapId").toInt(), kBitmapParentNoParents);

    // The picture: the selected primary pane in the selected colours, the
    // spouse pane in the others.
    const QImage image = view_->grab().toImage();
    // The rects are in the view's logical units, as left, top, right, bottom, and are mapped to
    // pixels first. Only the difference between the colours is checked, not their values, so the
    // test holds under any colour scheme that tells them apart.
    const QColor selected = image.pixelColor(CentreOf(map, {300, 80, 360, 90}));
    const QColor normal = image.pixelColor(CentreOf(map, {300, 206, 360, 216}));
    QVERIFY(selected != normal);
    QCOMPARE(image.pixelColor(CentreOf(map, {300, 430, 360, 440})), normal);
  }

  void nineChildrenScrollAndEightDoNot() {
    Show(john_);
    QTest::keyClick(view_.get(), Qt::Key_PageDown);  // the second marriage
    QCOMPARE(view_->GetCurrentMarriage()->GetMrin(), second_);
    QVERIFY(!ScrollBar()->isHidden());
    // Nine children less eight visible rows leave one step of scrolling.
    QCOMPARE(ScrollBar()->maximum(), 1);
    QCOMPARE(ScrollBar()->pageStep(), 8);
    const Mapping map(808, 500);
    // Reads the first text of each row, which is the child's number. A row without text gives an
    // empty string through value(0) instead of an index out of range.
    auto rowNumbers = [&] {
      const auto texts = Record();
      QStringList numbers;
      for (int row = 0; row < kChildRows; ++row)
        numbers << texts->TextsIn(DeviceRect(map, ChildRowRect(row))).value(0);
      return numbers.join(' ');
    };
    QCOMPARE(rowNumbers(), QStringLiteral("1 2 3 4 5 6 7 8"));
    // End selects the last child, index 8 counted from 0, and the rows must move by one to bring
    // it into sight.
    QTest::keyClick(view_.get(), Qt::Key_End);
    QCOMPARE(view_->Model()->SelectedPane(), int(kPaneChildren));
    QCOMPARE(rowNumbers(), QStringLiteral("2 3 4 5 6 7 8 9"));
    QCOMPARE(ScrollBar()->value(), 1);
    // The scroll bar moves the rows back without moving the current child.
    ScrollBar()->setValue(0);
    QCOMPARE(rowNumbers(), QStringLiteral("1 2 3 4 5 6 7 8"));
    QCOMPARE(view_->Model()->Children().Current(), 8);
    QCOMPARE(LastStatus(shell::kPaneChildren), 9);
  }

  void aMissingSpouseOrParentReadsUnknown() {
    // The two kinds of empty pane differ. Alma has a marriage without a husband, so the spouse
    // pane says "Unknown"; she has no parents' family at all, so the father pane stays blank. Tim
    // is the reverse case, with a parents' family that lacks a father and no marriage.
    Show(alma_);
    auto texts = Record();
    QCOMPARE(PaneText(*texts, kPaneSpouse), QStringLiteral("Unknown"));
    QCOMPARE(PaneText(*texts, kPaneFather), QString());  // no parents' family
    Show(tim_);
    texts = Record();
    QCOMPARE(PaneText(*texts, kPaneFather), QStringLiteral("Unknown"));
    QCOMPARE(PaneText(*texts, kPaneMother).section('|', 0, 0), QStringLiteral("Alma Eck"));
    QCOMPARE(PaneText(*texts, kPaneSpouse), QString());
    // There is nobody to go to on the father's side, so that button is hidden while the mother's
    // remains.
    QVERIFY(Button(kIdFatherButton)->isHidden());
    QVERIFY(!Button(kIdMotherButton)->isHidden());
  }

  void aWifeOfUnknownSexIsShownAsTheWife() {
    // Dana's place follows from her role in the marriage record, not from her sex. It is checked
    // from both ends, as the mother in a child's view and as the primary person with John as her
    // spouse.
    Show(firstChildren_[0]);
    auto texts = Record();
    QCOMPARE(PaneText(*texts, kPaneFather).section('|', 0, 0), QStringLiteral("John Ahl"));
    QCOMPARE(PaneText(*texts, kPaneMother).section('|', 0, 0), QStringLiteral("Dana Cole"));
    Show(dana_);
    texts = Record();
    QCOMPARE(PaneText(*texts, kPanePrimary).section('|', 0, 0), QStringLiteral("Dana Cole"));
    QCOMPARE(PaneText(*texts, kPaneSpouse).section('|', 0, 0), QStringLiteral("John Ahl"));
  }

  void keysMoveThroughTheFamilyWithTheBackHistory() {
    Show(firstChildren_[1]);
    // The first Right only selects the father's pane; the second, with the father selected, makes
    // him primary.
    QTest::keyClick(view_.get(), Qt::Key_Right);
    QCOMPARE(view_->Model()->SelectedPane(), int(kPaneFather));
    QTest::keyClick(view_.get(), Qt::Key_Right);
    QCOMPARE(Primary(), john_);
    QTest::keyClick(view_.get(), Qt::Key_F);
    QCOMPARE(Primary(), grandfather_);
    QCOMPARE(document_->m_visitedRins,
             (std::vector<std::uint32_t>{std::uint32_t(firstChildren_[1]), std::uint32_t(john_)}));
    // Going to the spouse adds nothing to the history. It still ends with John, so C leads from
    // Hanna back to him and leaves just the first child in the list.
    QTest::keyClick(view_.get(), Qt::Key_S);
    QCOMPARE(Primary(), grandmother_);
    QTest::keyClick(view_.get(), Qt::Key_C);
    QCOMPARE(Primary(), john_);
    QCOMPARE(document_->m_visitedRins.size(), std::size_t{1});
    // The numeric keypad: 2 moves down.
    QTest::keyClick(view_.get(), Qt::Key_2, Qt::KeypadModifier);
    QCOMPARE(view_->Model()->SelectedPane(), int(kPaneMarriage));
    // A marriage pane has no person of its own, so the person number is sent as -1, while the
    // marriage number and John's count of two are filled in.
    QCOMPARE(LastStatus(shell::kPaneRin), -1);
    QCOMPARE(LastStatus(shell::kPaneMrin), first_);
    QCOMPARE(LastStatus(shell::kPaneMarriages), 2);
    QTest::keyClick(view_.get(), Qt::Key_C);
    QCOMPARE(Primary(), firstChildren_[1]);
    QVERIFY(document_->m_visitedRins.empty());
    QCOMPARE(LastStatus(shell::kPaneRin), firstChildren_[1]);
    QCOMPARE(LastStatus(shell::kPaneMrin), -1);  // no marriage of her own
  }

  void descendWithoutHistoryOpensTheDescendancyList() {
    // Stands in for the stored program settings, so the test neither depends on nor changes the
    // real ones.
    plat::FakeProfile profile;
    plat::ScopedProfile scopedProfile{&profile};
    std::vector<std::int32_t> opened;
    std::int32_t answer = secondChildren_[3];
    AppScreens().descendancyList = [&](QWidget*, std::int32_t rin) {
      opened.push_back(rin);
      return answer;
    };
    Show(john_);
    QTest::keyClick(view_.get(), Qt::Key_C);
    QCOMPARE(opened, std::vector<std::int32_t>{john_});
    QCOMPARE(Primary(), secondChildren_[3]);
    // Cancel in the list leaves the view as it was.
    Show(john_);
    // The hook reads answer by reference, so the hook already installed now returns 0, meaning no
    // one was chosen. It is called a second time only because the history is still empty;
    // otherwise C would go back.
    answer = 0;
    QTest::keyClick(view_.get(), Qt::Key_C);
    QCOMPARE(opened.size(), 2u);
    QCOMPARE(Primary(), john_);
    AppScreens().descendancyList = nullptr;
  }

  void navigationLettersFollowTheInterfaceLanguage() {
    const QString catalog = dir_->filePath(QStringLiteral("korvaneXX.res"));
    {
      std::ofstream out(catalog.toStdString(), std::ios::binary);
      // Each line is a string number, a tab and the text. The four entries replace the letters for
      // father, mother, down and spouse with V, W, K and E, as the key presses below show.
      out << "3520\tV\n3521\tW\n3522\tK\n3523\tE\n";
    }
    QVERIFY(res::LoadCatalogFile(catalog.toStdString()));
    // The letters are read from the string table when this is called, so it has to follow each
    // change of the catalog.
    LoadNavigationKeys();
    Show(firstChildren_[0]);
    QTest::keyClick(view_.get(), Qt::Key_W);  // the mother
    QCOMPARE(Primary(), dana_);
    QTest::keyClick(view_.get(), Qt::Key_E);  // the spouse
    QCOMPARE(Primary(), john_);
    QTest::keyClick(view_.get(), Qt::Key_V);  // the father
    QCOMPARE(Primary(), grandfather_);
    QTest::keyClick(view_.get(), Qt::Key_K);  // back down
    QCOMPARE(Primary(), john_);
    // The letters outlast the test, so the catalog is unloaded and they are read once more. Later
    // tests count on F, S and C, and F is tried here at once.
    res::UnloadCatalog();
    LoadNavigationKeys();
    QTest::keyClick(view_.get(), Qt::Key_F);
    QCOMPARE(Primary(), grandfather_);
  }

  void mouseSelectsPanesRowsAndMovesWithTheButtons() {
    Show(john_);
    const Mapping map(808, 500);
    QTest::mouseClick(view_.get(), Qt::LeftButton, {}, CentreOf(map, kPaneRects[kPaneSpouse]));
    QCOMPARE(view_->Model()->SelectedPane(), int(kPaneSpouse));
    QCOMPARE(LastStatus(shell::kPaneRin), dana_);
    // The right button selects as the left one does. Rows count from 0, so this is the fourth
    // child.
    QTest::mouseClick(view_.get(), Qt::RightButton, {}, CentreOf(map, ChildRowRect(3)));
    QCOMPARE(view_->Model()->SelectedPane(), int(kPaneChildren));
    QCOMPARE(view_->Model()->Children().Current(), 3);
    QCOMPARE(LastStatus(shell::kPaneRin), firstChildren_[3]);
    // The current child's row is painted in the selected colours.
    const QImage image = view_->grab().toImage();
    // The same column is sampled in two neighbouring rows, so the two points differ only in which
    // row they belong to.
    const LRect rowText = ChildRowColumns(3).parentLink;
    const LRect otherRow = ChildRowColumns(4).parentLink;
    QVERIFY(image.pixelColor(CentreOf(map, rowText)) != image.pixelColor(CentreOf(map, otherRow)));

    // A row's button makes that child primary; the father's button goes up.
    Button(kIdFirstChildButton + 5)->click();
    QCOMPARE(Primary(), firstChildren_[5]);
    Button(kIdFatherButton)->click();
    QCOMPARE(Primary(), john_);
    QCOMPARE(document_->m_visitedRins.back(), std::uint32_t(firstChildren_[5]));
    // Ctrl and a double-click on the mother's pane: she becomes primary.
    QTest::mouseDClick(view_.get(), Qt::LeftButton, Qt::ControlModifier,
                       CentreOf(map, kPaneRects[kPaneMother]));
    // Two moves are in the history now: from the child to John, and from John to his mother.
    QCOMPARE(Primary(), grandmother_);
    QCOMPARE(document_->m_visitedRins.size(), std::size_t{2});
  }

  void destroyingTheViewHandsOverTheSelectedIndividual() {
    Show(john_);
    QTest::keyClick(view_.get(), Qt::Key_Right);
    QTest::keyClick(view_.get(), Qt::Key_Down);  // the mother
    // Emptied so that the four entries counted below can only come from the view's destruction.
    status_.clear();
    view_.reset();
    // The person handed over is the selected one, Hanna, although John was still primary.
    QCOMPARE(document_->m_handOverRin, std::uint32_t(grandmother_));
    // The status panes are emptied as the view goes.
    QCOMPARE(status_.size(), std::size_t{4});
    for (const auto& pane : status_) QCOMPARE(pane.second, shell::kClearPane);
    // The next view starts on her.
    Show(-1);
    QCOMPARE(Primary(), grandmother_);
  }

  void messagesAnswerTheFocus() {
    Show(firstChildren_[0]);
    QCOMPARE(view_->OnGetFocusIndividual(0), firstChildren_[0]);
    QTest::keyClick(view_.get(), Qt::Key_Right);
    QCOMPARE(view_->OnGetFocusIndividual(0), john_);
    // With the father's pane selected, argument 0 follows the selection and gives the marriage of
    // John and Dana. Argument 2 gives the primary person's own marriage, or 0 when there is none,
    // as for Anna and Tim.
    QCOMPARE(view_->OnGetFocusMarriage(0), first_);  // the parents' marriage
    QCOMPARE(view_->OnGetFocusMarriage(2), std::intptr_t{0});
    view_->OnShow(tim_);
    QCOMPARE(Primary(), tim_);
    QCOMPARE(view_->OnGetFocusMarriage(2), std::intptr_t{0});
    view_->OnShow(alma_);
    QCOMPARE(view_->OnGetFocusMarriage(2), single_);
    // Alma's marriage was the last one created, so there is no next one and the view stays. Minus
    // then goes to the one before it, John with Ruth, and John becomes primary.
    QTest::keyClick(view_.get(), Qt::Key_Plus);  // the next marriage in record order
    QCOMPARE(Primary(), alma_);
    QTest::keyClick(view_.get(), Qt::Key_Minus);
    QCOMPARE(view_->GetCurrentMarriage()->GetMrin(), second_);
    QCOMPARE(Primary(), john_);
  }

  void theDefaultPhotoStandsInThePrimaryPane() {
    // A tall photo, red above and blue below, stored as John's default.
    QImage picture(40, 80, QImage::Format_RGB32);
    // The two colours make the orientation and the fit visible: red must end up above blue, and
    // the 1 to 2 shape must leave part of the area free.
    picture.fill(Qt::red);
    for (int y = 40; y < 80; ++y)
      for (int x = 0; x < 40; ++x) picture.setPixel(x, y, qRgb(0, 0, 255));
    const QString file = dir_->filePath(QStringLiteral("john.png"));
    QVERIFY(picture.save(file));
    CMultimediaItem item;
    item.kind = CMultimediaItem::kPhoto;
    item.fileName = file.toStdString();
    item.flags = CMultimediaItem::kFlagDefault;
    QCOMPARE(DbSaveMultimediaChain(john_, &item, db::kIndividual), 1);
    QVERIFY(DbGetMultimediaHead(john_, db::kIndividual) > 0);

    Show(john_);
    const Mapping map(view_->width(), view_->height());
    const LRect pane = kPaneRects[kPanePrimary];
    // The photo's area is the right-hand sixth of the primary pane, drawn in by a few logical
    // units from the pane's border.
    const int sixth = pane.Width() / 6;
    const QRect area =
        DeviceRect(map, {pane.right - sixth, pane.top + 3, pane.right - 4, pane.bottom - 3});
    const QImage image = view_->grab().toImage();
    // Saves the picture for a person to look at when the variable names a directory. No check
    // depends on it.
    if (qEnvironmentVariableIsSet("KORVANE_SHOTS"))
      image.save(qEnvironmentVariable("KORVANE_SHOTS") + QStringLiteral("/familyview-photo.png"));
    // Fitted with its aspect against the area's right edge, centred upright.
    const int x = area.right() - 3;
    // A quarter and three quarters of the way down fall in the middle of the red and blue halves
    // when the photo fills the height. An area 100 pixels high would take a photo 50 wide, so the
    // left edge keeps the pane's own colour. A stretched photo would cover that point too.
    QCOMPARE(image.pixelColor(x, area.top() + area.height() / 4), QColor(Qt::red));
    QCOMPARE(image.pixelColor(x, area.top() + area.height() * 3 / 4), QColor(Qt::blue));
    const QColor left = image.pixelColor(area.left() + 2, area.center().y());
    QVERIFY(left != QColor(Qt::red) && left != QColor(Qt::blue));
    QVERIFY(boxes_->Calls().empty());
  }

  // Capitals with marks (Å, Ö) in names, places and child rows stand inside
  // the rects that clip them, at the full size and tiled beside or above
  // another window; the Other Parents and Other Marriages captions fit their
  // buttons whole.
  void capitalsAndCaptionsStayWholeAtEverySize_data() {
    // QtTest runs the test of the same name once for each row, with init() and cleanup() around
    // every run, so each size starts from a new database.
    QTest::addColumn<QSize>("size");
    QTest::newRow("full") << QSize(808, 500);
    QTest::newRow("tiled side by side") << QSize(636, 800);
    QTest::newRow("tiled side by side, small") << QSize(400, 560);
    QTest::newRow("tiled one above the other") << QSize(1270, 400);
  }
  void capitalsAndCaptionsStayWholeAtEverySize() {
    QFETCH(QSize, size);
    CIndividualRecord asa;
    // The marked capitals are written as single bytes. A hex escape takes in every hex digit that
    // follows, so these strings work only because the next letter is none, such as h or s. A name
    // going on with a to f would need the literal split after the escape.
    asa.surname = "\xD6hringen";
    asa.givenNames[0] = "\xC5sa";
    asa.sex = 'F';
    asa.birth.date.Set(1852, 1, 3);
    asa.birth.place[0] = "\xD6hringen, \xC5land";
    asa.death.date.Set(1930, 9, 9);
    asa.death.place[0] = "\xC4ngelholm";
    const auto asaRin = static_cast<std::int32_t>(family::Add(asa, 0));
    const std::int32_t orjan = Add("\xC5ngstr\xF6m", "\xD6rjan", 'M', 1850);
    const std::int32_t marriage = DbSetRelation(orjan, asaRin, db::kRelHusband, 0);
    AddChild(marriage, Add("\xC5ngstr\xF6m", "\xC5ke", 'M', 1875));
    AddChild(marriage, Add("\xC5ngstr\xF6m", "\xD6sten", 'M', 1877));
    // The second marriage and the second parent family are what make the two buttons appear; the
    // caption checks at the end need both to be visible.
    QVERIFY(DbSetRelation(Add("Ek", "Per", 'M'), asaRin, db::kRelHusband, 0) > 0);  // a second
    AddChild(parents_, asaRin);                        // and two parent families
    AddChild(DbSetRelation(tim_, ruth_, db::kRelHusband, 0), asaRin);

    Show(asaRin, size);
    const auto texts = Record();
    // Counts the texts that were really compared, so the test cannot pass by finding nothing with
    // a clip.
    int clipped = 0;
    for (const auto& t : texts->Texts()) {
      if (t.clip.isEmpty() || t.text.trimmed().isEmpty()) continue;
      ++clipped;
      // Only top and bottom are compared, as marks on capitals are cut off there. Half a pixel is
      // allowed for rounding in the mapping.
      QVERIFY2(t.ink.top() >= t.clip.top() - 0.5 && t.ink.bottom() <= t.clip.bottom() + 0.5,
               qPrintable(QStringLiteral("%1: ink %2..%3, clip %4..%5")
                              .arg(t.text)
                              .arg(t.ink.top())
                              .arg(t.ink.bottom())
                              .arg(t.clip.top())
                              .arg(t.clip.bottom())));
    }
    QVERIFY(clipped >= 8);  // the panes' lines and the children's rows
    QVERIFY(PaneText(*texts, kPanePrimary).startsWith(QStringLiteral("Åsa Öhringen")));

    for (int id : {kIdOtherParents, kIdOtherMarriages}) {
      auto* button = qobject_cast<QPushButton*>(Button(id));
      QVERIFY(button != nullptr && !button->isHidden());
      // Asks the style how much room is left for the caption inside the button's frame, which
      // differs between styles and is less than the button's own size.
      QStyleOptionButton option;
      option.initFrom(button);
      option.text = button->text();
      const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option,
                                                         button);
      // The '&' marks the shortcut letter and is not painted, so it must not count towards the
      // width.
      const QString caption = QString(button->text()).remove(QLatin1Char('&'));
      QVERIFY2(QFontMetrics(button->font()).horizontalAdvance(caption) <= room.width(),
               qPrintable(caption));
      QVERIFY2(QFontMetrics(button->font()).height() <= room.height(), qPrintable(caption));
    }
  }

  void anEmptyClientAreaDrawsNothing() {
    // With no width or height there is no pane to draw in or to hit, so painting must give no text
    // and the click must leave the selection where it started.
    Show(john_, QSize(0, 0));
    const auto texts = Record();
    QVERIFY(texts->Texts().empty());
    QTest::mouseClick(view_.get(), Qt::LeftButton, {}, QPoint(0, 0));
    QCOMPARE(view_->Model()->SelectedPane(), int(kPanePrimary));
  }
};

// The class with Q_OBJECT is declared in this .cpp file and not in a header, so the moc output has
// to be included below, after the class is complete.
QTEST_MAIN(FamilyViewTest)
#include "familyview_qtest.moc"
