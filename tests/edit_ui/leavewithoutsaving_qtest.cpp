// Every screen that edits records, besides Edit Individual and Edit
// Marriage, on a small family file in the running program with an edit
// password: one change of each kind the screen holds (a text, a date, a
// link, an order), then each way of leaving it without saving (Cancel
// answered No, Esc, the window's close button, Save with the password box
// cancelled) leaves every byte of the family file as it was (the Add
// screens, which reserve the new individual's record, the live family);
// Save with the password given, or Yes to the screen's question, puts the
// change in the file.
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "AddCommands.h"
#include "AddParentsDialog.h"
#include "AppCommandTest.h"
#include "CitationRecord.h"
#include "CommandIds.h"
#include "ContactFields.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "EditIndividualDialog.h"
#include "EventTypeDialogs.h"
#include "EventTypeRecord.h"
#include "FamilyGroupPreview.h"
#include "FamilyGroupRegistration.h"
#include "FamilyLines.h"
#include "FamilyLinkRecord.h"
#include "FieldListTyping.h"
#include "FindMultimediaDialog.h"
#include "FindRecordDialog.h"
#include "ImageObject.h"
#include "IndividualNode.h"
#include "IndividualRecord.h"
#include "KorApp.h"
#include "MainFrame.h"
#include "ModalDriving.h"
#include "MultimediaChain.h"
#include "MultimediaCollectionDialog.h"
#include "MultimediaItemDialog.h"
#include "NotesDialogs.h"
#include "NotesEditing.h"
#include "OrderDialogs.h"
#include "ParentLinks.h"
#include "ParentsOfDialog.h"
#include "PasswordDialog.h"
#include "PickerDialogs.h"
#include "RecordAccess.h"
#include "RepositoryRecord.h"
#include "SmallRecordDialogs.h"
#include "SourceDialogs.h"
#include "SourceRecord.h"
#include "StringIds.h"
#include "StringTable.h"
#include "TestHelpers.h"

namespace {

constexpr const char* kPassword = "Oak";

// The ways a screen is left. The first four leave it without saving.
enum Way { kCancelNo, kEscape, kWindowClose, kSaveRefused, kSaveGiven, kCancelYes };
const char* const kWayNames[] = {"Cancel, No",           "Esc",
                                 "close button",         "Save, password refused",
                                 "Save, password given", "Cancel, Yes"};
bool Writes(Way way) { return way == kSaveGiven || way == kCancelYes; }

// Message boxes: questions get the answer of the moment, others their
// default button; every text shown is kept.
class Answers : public plat::MessageBoxPort {
 public:
  int Show(const std::string& text, const std::string&, unsigned flags) override {
    texts.push_back(text);
    switch (flags & plat::kMbButtonMask) {
      case plat::kMbYesNo:
      case plat::kMbYesNoCancel:
        return question;
      case plat::kMbOkCancel:
        return question == plat::kIdYes ? plat::kIdOk : plat::kIdCancel;
      default:
        return plat::DefaultAnswer(flags);
    }
  }
  bool Shown(unsigned id) const {
    const std::string text = res::LoadString(id);
    for (const std::string& t : texts)
      if (t == text) return true;
    return false;
  }
  int question = plat::kIdYes;
  std::vector<std::string> texts;
};

// Answers every Enter Password box while it lives: the password typed and
// OK, or Cancel; the sex of a new individual is Male. Any other window
// still waiting after two seconds was not expected by the row: it is named
// in stray and cancelled, so that the row fails instead of waiting.
class PasswordAnswers : public QObject {
 public:
  PasswordAnswers() {
    connect(&poll_, &QTimer::timeout, this, [this] { Look(); });
    poll_.start(5);
  }
  bool give = true;
  int asked = 0;
  QStringList stray;

 private:
  void Look() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || modal->property("answered").toBool()) return;
    if (auto* sex = qobject_cast<CSexDialog*>(modal)) {
      sex->setProperty("answered", true);
      sex->Control<QRadioButton>(CSexDialog::kIdcMale)->click();
      sex->Control<QPushButton>(fw::kIdOk)->click();
      return;
    }
    auto* box = qobject_cast<CPasswordDialog*>(modal);
    if (box == nullptr) {
      if (modal != waiting_) {
        waiting_ = modal;
        since_.start();
      } else if (since_.elapsed() > 2000) {
        modal->setProperty("answered", true);
        stray << QString::fromLatin1(modal->metaObject()->className());
        if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->done(QDialog::Rejected);
      }
      return;
    }
    box->setProperty("answered", true);
    ++asked;
    if (give) {
      box->SetControlText(CPasswordDialog::kIdcPassword, kPassword);
      box->Control<QPushButton>(fw::kIdOk)->click();
    } else {
      box->Control<QPushButton>(fw::kIdCancel)->click();
    }
  }
  QTimer poll_;
  QPointer<QWidget> waiting_;
  QElapsedTimer since_;
};

// The records of the family file the screens work on.
struct Family {
  std::int32_t tom = 0, ann = 0, eva = 0, ola = 0, kim = 0, lisa = 0;
  std::int32_t annAndTom = 0, evaAndTom = 0;
  std::int32_t town = 0, church = 0, shipList = 0, census = 0;
  std::int32_t voyageType = 0;
  std::string photo1, photo2;
};

std::int32_t AddPerson(const char* surname, const char* given, char sex) {
  CIndividualRecord person;
  person.surname = surname;
  person.givenNames[0] = given;
  person.sex = sex;
  return Stored(static_cast<std::int32_t>(family::Add(person, 0)), "individual");
}

// Tom Hale married to Ann Ross (children Kim, Ola) and to Eva Berg (child
// Ola); Lisa Dahl alone. A source with its repository cited for Tom's
// birth, a second source and repository, the custom event type Voyage and
// Tom's two photos, the first his default one, in the slide show and the
// scrapbook.
void BuildFamily(Family& f, const QString& folder) {
  f.tom = AddPerson("Hale", "Tom", 'M');
  f.ann = AddPerson("Ross", "Ann", 'F');
  f.eva = AddPerson("Berg", "Eva", 'F');
  f.ola = AddPerson("Hale", "Ola", 'M');
  f.kim = AddPerson("Hale", "Kim", 'F');
  f.lisa = AddPerson("Dahl", "Lisa", 'F');
  f.annAndTom = Stored(DbSetRelation(f.tom, f.ann, db::kRelHusband, 0), "marriage");
  f.evaAndTom = Stored(DbSetRelation(f.tom, f.eva, db::kRelHusband, 0), "marriage");
  Stored(DbSetRelation(f.ola, 0, db::kRelParents, f.annAndTom), "child link");
  Stored(DbSetRelation(f.kim, 0, db::kRelParents, f.annAndTom), "child link");
  Stored(DbSetRelation(f.ola, 0, db::kRelParents, f.evaAndTom), "child link");
  for (auto [rin, name] :
       {std::pair{&f.town, "Town Archive"}, std::pair{&f.church, "Church Archive"}}) {
    CRepositoryRecord repository;
    repository.name = name;
    repository.address[0] = "1 Kirkegata";
    repository.phone = "555 0101";
    *rin = Stored(DbAddRecord(db::kRepository, 1, &repository), "repository");
  }
  for (auto [rin, title] :
       {std::pair{&f.shipList, "Ship list"}, std::pair{&f.census, "Census 1900"}}) {
    CSourceRecord source;
    source.title = title;
    source.author = "Parish office";
    source.repositoryRin = f.town;
    *rin = Stored(DbAddRecord(db::kSource, 1, &source), "source");
  }
  CCitationRecord citation;
  citation.sourceRin = f.shipList;
  citation.ownerLetter = 'B';
  citation.ownerNumber = f.tom;
  citation.pageText = "p. 4";
  Stored(DbAddRecord(db::kCitation, 1, &citation), "citation");
  CEventTypeRecord type;
  type.title = "Voyage";
  type.shortTitle = "Voyage";
  type.abbreviation = "Voy";
  type.verbPhrase = "sailed";
  type.placePreposition = "from";
  type.ownerKind = db::kOwnerIndividual;
  type.dateKind = 1;
  f.voyageType = Stored(DbAddRecord(db::kEventType, 0, &type), "event type");
  f.photo1 = folder.toStdString() + "/harbour.png";
  f.photo2 = folder.toStdString() + "/farm.png";
  CMultimediaList head;
  for (const std::string* file : {&f.photo2, &f.photo1}) {
    QImage picture(60, 40, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    picture.save(QString::fromStdString(*file));
    auto item = std::make_unique<CMultimediaItem>();
    item->kind = CMultimediaItem::kPhoto;
    item->fileName = *file;
    item->caption = file == &f.photo1 ? "Harbour" : "Farm";
    if (file == &f.photo1)
      item->flags |= CMultimediaItem::kFlagDefault | CMultimediaItem::kFlagSlideShow |
                     CMultimediaItem::kFlagScrapbook;
    item->next = std::move(head);
    head = std::move(item);
  }
  Stored(DbSaveMultimediaChain(f.tom, head.get(), db::kIndividual), "photos");
}

// Tom's photos as stored: file name and caption, in order.
std::vector<std::pair<std::string, std::string>> StoredPhotos(std::int32_t owner) {
  std::vector<std::pair<std::string, std::string>> out;
  const std::int32_t head = DbGetMultimediaHead(owner, db::kIndividual);
  if (head <= 0) return out;
  CMultimediaList list = CurrentDatabase->LoadMultimediaList(DbGetFirstMultimediaItem(head), -1);
  for (const CMultimediaItem* i = list.get(); i; i = i->next.get())
    out.emplace_back(i->fileName, i->caption);
  return out;
}

// The live individual of the given name, 0 for none.
std::int32_t FindGiven(const char* given) {
  const std::int32_t count = DbGetRecordCount(db::kIndividual);
  for (std::int32_t rin = 1; rin <= count + 1; ++rin) {
    CIndividualRecord person;
    if (family::Read(person, rin) == 1 && person.givenNames[0] == given) return rin;
  }
  return 0;
}

std::vector<std::int32_t> Relations(int relation, int subKind, std::int32_t rin) {
  std::vector<std::int32_t> list;
  DbGetRelationList(list, relation, subKind, rin, 0);
  return list;
}

// The live individuals with their names and links, and the live counts.
std::string LiveFamily() {
  std::string out = std::to_string(DbGetActiveRecordCount(db::kIndividual)) + " individuals, " +
                    std::to_string(DbGetActiveRecordCount(db::kMarriage)) + " marriages;";
  const std::int32_t count = DbGetRecordCount(db::kIndividual);
  for (std::int32_t rin = 1; rin <= count + 1; ++rin) {
    CIndividualRecord person;
    if (family::Read(person, rin) != 1) continue;
    out += " " + std::to_string(rin) + " " + person.givenNames[0] + " " + person.surname;
    for (const std::int32_t mrin : Relations(db::kRelSpouses, 0, rin))
      out += " m" + std::to_string(mrin);
    for (const std::int32_t link : Relations(db::kRelFamilyLinks, db::kRelParents, rin))
      out += " p" + std::to_string(link);
  }
  return out;
}

CIndividualNode* NodeOf(std::int32_t rin) {
  CIndividualRecord record;
  family::Read(record, rin);
  CIndividualNode* node = CIndividualNode::New(record, 3, 0, 0, nullptr);
  node->AddRef();
  return node;
}

std::string StoredCity(std::int32_t rin) {
  CIndividualNode* node = NodeOf(rin);
  const std::string city = CContactFields(*node).values[CContactFields::kCity];
  node->Release();
  return city;
}

bool ShowActive(QWidget* dialog) {
  dialog->show();
  dialog->activateWindow();
  return QTest::qWaitForWindowActive(dialog);
}

// One run of a screen: what it works on and how the user answers.
struct Row {
  Family& family;
  Answers& boxes;
  PasswordAnswers& password;
  AppCommandHarness& harness;
  Way way;
};

// Leaves dialog the row's way; with Save refused, what stays open is then
// cancelled, No to its question.
void Leave(fw::CDialogBase* dialog, Row& row) {
  const QPointer<fw::CDialogBase> window(dialog);
  row.boxes.question = row.way == kCancelYes ? plat::kIdYes : plat::kIdNo;
  const auto press = [&window](int id, Closing otherwise) {
    if (auto* button = window->Control<QPushButton>(id))
      button->click();
    else
      CloseAs(window, otherwise);
  };
  switch (row.way) {
    case kCancelNo:
    case kCancelYes:
      press(fw::kIdCancel, Closing::kCancelButton);
      break;
    case kEscape:
      CloseAs(window, Closing::kEscape);
      // The first Esc may only end the edit of a cell.
      if (window && window->isVisible()) QTest::keyClick(window, Qt::Key_Escape);
      break;
    case kWindowClose:
      CloseAs(window, Closing::kWindowClose);
      break;
    case kSaveRefused:
    case kSaveGiven:
      row.boxes.question = plat::kIdYes;
      press(fw::kIdOk, Closing::kOkButton);
      if (row.way == kSaveRefused && window && window->isVisible()) {
        row.boxes.question = plat::kIdNo;
        press(fw::kIdCancel, Closing::kCancelButton);
      }
      break;
  }
  QCoreApplication::processEvents();
  if (window && window->isVisible()) {
    // Ended here, so that a modal run does not wait for ever.
    window->reject();
    const std::string last = row.boxes.texts.empty() ? "" : row.boxes.texts.back();
    QFAIL(qPrintable(QStringLiteral("still open after %1; last message: %2")
                         .arg(QLatin1String(kWayNames[row.way]), QString::fromStdString(last))));
  }
}

// Moves Tom's first photo away and runs road, which reaches it: Find
// Multimedia Object gets the new folder and is left the row's way; a second
// one, and any other modal window the road opens, is closed. road answers
// found, the number of Find Multimedia Object boxes so far.
void WithMissingPicture(Row& row, const std::function<void(const int& found)>& road) {
  const std::string moved = row.harness.dir.filePath(QStringLiteral("moved")).toStdString();
  std::filesystem::create_directories(moved);
  std::filesystem::rename(row.family.photo1, moved + "/harbour.png");
  CFindMultimediaHost host;
  fw::PictureHostPort* const was = fw::SetPictureHostPort(&host);
  int found = 0;
  QTimer others;
  QObject::connect(&others, &QTimer::timeout, [&row, &found, &moved] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || modal->property("answered").toBool() ||
        qobject_cast<CPasswordDialog*>(modal) || qobject_cast<CMultimediaCollectionDialog*>(modal))
      return;
    modal->setProperty("answered", true);
    auto* find = qobject_cast<CFindMultimediaDialog*>(modal);
    if (find != nullptr && found++ == 0) {
      find->SetControlText(CFindMultimediaDialog::kIdcEntry, moved);
      Leave(find, row);
    } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
      dialog->reject();
    } else {
      modal->close();
    }
  });
  others.start(10);
  road(found);
  others.stop();
  fw::SetPictureHostPort(was);
}

// Tom's first photo linked to its new folder.
std::string MovedPhotoLinked(const Family& f) {
  const auto photos = StoredPhotos(f.tom);
  return !photos.empty() && photos[0].first.ends_with("moved/harbour.png") ? "" : "new link";
}

// The road from the Multimedia Collection (the preview when open is null).
void RunMissingPicture(Row& row, const std::function<void(CMultimediaCollectionDialog&)>& open) {
  row.harness.profile.SetInt("Multimedia", "MMPrevState1", open ? 0 : 1);
  WithMissingPicture(row, [&row, &open](const int& found) {
    CMultimediaCollectionDialog dialog(row.family.tom, "Tom Hale");
    const QWidgetList before = QApplication::topLevelWidgets();
    QVERIFY(ShowActive(&dialog));
    dialog.Control<QListWidget>(CMultimediaCollectionDialog::kIdcList)->setCurrentRow(0);
    if (open) open(dialog);
    QTRY_VERIFY(found > 0);
    // Windows of the road that are not modal (the photo, the slide show).
    QList<QPointer<QWidget>> opened;
    for (QWidget* window : QApplication::topLevelWidgets())
      if (window != &dialog && !before.contains(window) && !qobject_cast<QMenu*>(window))
        opened << window;
    for (const QPointer<QWidget>& window : opened)
      if (window && window->isVisible()) window->close();
    QCoreApplication::processEvents();
    row.boxes.question = plat::kIdNo;
    dialog.Control<QPushButton>(fw::kIdCancel)->click();
  });
}

// The road of a report: the Family Group Record of Tom and Ann with photos
// in its print preview, which loads Tom's photo to draw it.
void RunReportPreview(Row& row) {
  row.harness.profile.SetInt("FgrRpt", "PhotoOpt", 1);
  rpt::RegisterFamilyGroupRecord();
  WithMissingPicture(row, [&row](const int& found) {
    QWidget window;
    CReportPrinting printing(&window);
    const QPointer<CPreviewViewKor> preview =
        OpenFamilyGroupPreview(printing, row.family.tom, row.family.annAndTom);
    QVERIFY(preview);
    preview->show();
    QTRY_VERIFY(preview->Preview()->pageCount() > 0);
    QTRY_VERIFY(found > 0);
    preview->close();
    QCoreApplication::processEvents();
  });
}

// Edit Individual with the ordinances shown, on Lisa, who has no parents:
// the citation button of her Sealing to Parents (the password given) cites
// the Census on page 7 in Sources for, whose OK closes it; then the screen
// is left the row's way. Save refused is refused after the password was
// given for the button and then forgotten.
void RunSealingCitation(Row& row) {
  CKorApp& app = *row.harness.app;
  const int zelBefore = app.m_options.showZel;
  const NodeOptions nodesBefore = GetNodeOptions();
  app.m_options.showZel = 1;
  app.ApplyEditOptions();
  NodeOptions nodes = nodesBefore;
  nodes.showZel = true;
  SetNodeOptions(nodes);
  notesui::CSelectSourceDialog::ClearCache();
  row.password.give = true;
  bool cited = false;
  QTimer sources;
  QObject::connect(&sources, &QTimer::timeout, [&cited] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* pick = qobject_cast<notesui::CSelectSourceDialog*>(modal)) {
      auto* list = pick->Control<QListWidget>(notesui::CSelectSourceDialog::kIdcList);
      const auto found = list->findItems(QStringLiteral("Census 1900"), Qt::MatchStartsWith);
      if (found.isEmpty()) return;
      list->setCurrentItem(found.front());
      pick->Control<QPushButton>(fw::kIdOk)->click();
    } else if (auto* dialog = qobject_cast<notesui::CSourcesForDialog*>(modal)) {
      dialog->SetControlText(notesui::CSourcesForDialog::kIdcPage, "p. 7");
      dialog->Control<QPushButton>(fw::kIdOk)->click();
      cited = true;
    }
  });
  sources.start(10);
  CIndividualNode* lisa = NodeOf(row.family.lisa);
  {
    CEditIndividualDialog screen(nullptr, lisa, nullptr, 0);
    QVERIFY(ShowActive(&screen));
    const int line = screen.List()->List().FindRowIndexById(res::kIdsSealingToParents);
    QVERIFY(line >= 0);
    QVERIFY(screen.OnRowCitations(line + 1, 0) != 0);
    QVERIFY(cited);
    sources.stop();
    if (row.way == kSaveRefused) {
      app.m_editGate = {};
      row.password.give = false;
    }
    Leave(&screen, row);
  }
  lisa->Release();
  notesui::CSelectSourceDialog::ClearCache();
  app.m_options.showZel = zelBefore;
  app.ApplyEditOptions();
  SetNodeOptions(nodesBefore);
}

// Lisa's one parent family link, her record naming it, the link's sealing
// heading a chain of the one citation with its page, source and owner.
std::string SealingCitationWritten(const Family& f) {
  const std::vector<std::int32_t> links = Relations(db::kRelFamilyLinks, db::kRelParents, f.lisa);
  if (links.size() != 1) return "family link";
  CIndividualRecord lisa;
  if (family::Read(lisa, f.lisa) != 1 || lisa.numbers[CIndividualRecord::kParentLink] != links[0])
    return "the individual's link";
  std::vector<std::int32_t> chain;
  DbGetRinList(chain, db::kCitation, links[0], db::kOwnerFamilyLink);
  CCitationRecord citation;
  if (chain.size() != 1 || DbGetRecord(chain[0], db::kCitation, &citation) != 1) return "citation";
  if (citation.pageText != "p. 7") return "page";
  if (citation.sourceRin != f.census) return "source";
  if (citation.ownerNumber != links[0]) return "owner";
  CFamilyLinkRecord link;
  if (family::Read(link, links[0]) != 1 || link.GetSealingEvent() == nullptr ||
      link.GetSealingEvent()->firstCitation != chain[0])
    return "the sealing's first citation";
  return "";
}

// A screen of the table: run opens it, makes its changes and leaves it the
// row's way; written tells what of the change the file lacks after a
// confirmed save ("" when all is there).
struct Screen {
  const char* name;
  std::vector<Way> ways;
  std::function<void(Row&)> run;
  std::function<std::string(const Family&)> written;
  // The save question its Cancel asks when something changed (0: none).
  unsigned question = 0;
  // The screen reserves the new individual's record as it opens (its RIN is
  // in the caption, and its notes and citations are stored on it) and
  // deletes it when left without saving: the live family is as before, not
  // every byte.
  bool reservesRecord = false;
};

const std::vector<Way> kSaveOnly = {kCancelNo, kEscape, kWindowClose, kSaveRefused, kSaveGiven};
const std::vector<Way> kAsking = {kCancelNo,    kEscape,    kWindowClose,
                                  kSaveRefused, kSaveGiven, kCancelYes};

// The Add commands: the chooser takes Add New, the Add Individual screen
// gets a given name and a birth date. The command asks the password before
// any window opens, so a refusal opens none.
void RunAdd(Row& row, unsigned command, std::int32_t shown) {
  CKorApp& app = *row.harness.app;
  app.m_options.editMarr = 0;
  app.ShowInActiveView(shown);
  QTRY_COMPARE(app.ActiveViewRin(), shown);
  app.UpdateCommandStates();
  bool screenShown = false;
  if (row.way != kSaveRefused) {
    WhenModal<CAddOrSelectIndividualDialog>(
        [&row, &screenShown](CAddOrSelectIndividualDialog* chooser) {
          WhenModal<CEditIndividualDialog>([&row, &screenShown](CEditIndividualDialog* screen) {
            screenShown = true;
            row.boxes.question = plat::kIdYes;
            TypeInto(screen->List(), res::kIdsGivenName, "Karl");
            TypeInto(screen->List(), 3710, "12 Mar 1901");
            Leave(screen, row);
            // No further child after this one.
            row.boxes.question = plat::kIdNo;
          });
          chooser->Control<QPushButton>(CAddOrSelectIndividualDialog::kIdcAddNew)->click();
        });
  }
  app.GetMainFrame()->CommandAction(command)->trigger();
  QCoreApplication::processEvents();
  QVERIFY(screenShown == (row.way != kSaveRefused));
}

std::string KarlWritten(int relation, int subKind) {
  const std::int32_t karl = FindGiven("Karl");
  if (karl == 0) return "no Karl";
  CIndividualRecord person;
  family::Read(person, karl);
  if (person.birth.date.year != 1901) return "no birth year";
  if (relation != 0 && Relations(relation, subKind, karl).empty()) return "not linked";
  return "";
}

// Shows Select Event with the Voyage type chosen in its list: the list, or
// null when either failed.
QListWidget* ShowWithVoyageChosen(CSelectEventDialog& select) {
  if (!ShowActive(&select)) return nullptr;
  auto* list = select.Control<QListWidget>(CSelectEventDialog::kIdcList);
  const auto found = list->findItems(QStringLiteral("Voyage"), Qt::MatchExactly);
  if (found.isEmpty()) return nullptr;
  list->setCurrentItem(found.front());
  return list;
}

std::vector<Screen> Screens() {
  std::vector<Screen> screens;
  // Notes stores at Save only; its Cancel asks nothing.
  screens.push_back({"Notes", kSaveOnly,
                     [](Row& row) {
                       notesui::CNotesDialog dialog('I', row.family.tom, "", "");
                       QVERIFY(ShowActive(&dialog));
                       dialog.Control<QPlainTextEdit>(notesui::CNotesDialog::kIdcText)
                           ->setPlainText(QStringLiteral("Sailor, later a farmer at Lund."));
                       Leave(&dialog, row);
                     },
                     [](const Family& f) {
                       notes::CNotesSession notes('I', f.tom, "");
                       return notes.Load().find("farmer at Lund") != std::string::npos ? ""
                                                                                       : "notes";
                     }});
  // Sources for (the citations of Tom's birth): the page, the date and the
  // cited source. OK stores; Cancel asks nothing.
  screens.push_back({"Citation", kSaveOnly,
                     [](Row& row) {
                       notesui::CSourcesForDialog dialog(0, row.family.tom, 'B', 0,
                                                         "Birth of Tom Hale");
                       const std::int32_t census = row.family.census;
                       dialog.chooseSource = [census](std::int32_t& source, bool& memorized) {
                         source = census;
                         memorized = false;
                         return true;
                       };
                       QVERIFY(dialog.Start());
                       QVERIFY(ShowActive(&dialog));
                       row.boxes.question = plat::kIdYes;
                       dialog.SetControlText(notesui::CSourcesForDialog::kIdcPage, "p. 9");
                       dialog.SetControlText(notesui::CSourcesForDialog::kIdcDate, "3 May 1901");
                       dialog.Control<QPushButton>(notesui::CSourcesForDialog::kIdcSelect)->click();
                       QCOMPARE(dialog.GetControlText(notesui::CSourcesForDialog::kIdcTitle),
                                std::string("Census 1900"));
                       Leave(&dialog, row);
                     },
                     [](const Family& f) {
                       std::vector<std::int32_t> chain;
                       DbGetRinList(chain, db::kCitation, f.tom, 'B');
                       CCitationRecord c;
                       if (chain.size() != 1 || DbGetRecord(chain[0], db::kCitation, &c) != 1)
                         return "citation";
                       if (c.pageText != "p. 9") return "page";
                       if (c.entryDate.year != 1901) return "date";
                       return c.sourceRin == f.census ? "" : "source";
                     }});
  // Edit Source: the title and the repository link.
  screens.push_back(
      {"Source", kSaveOnly,
       [](Row& row) {
         notesui::CEditSourceDialog dialog(row.family.shipList);
         const std::int32_t church = row.family.church;
         dialog.runNested = [church](QDialog& nested) {
           static_cast<notesui::CSelectRepositoryDialog&>(nested).chosen = church;
           return int(fw::kIdOk);
         };
         QVERIFY(ShowActive(&dialog));
         dialog.SetControlText(notesui::CEditSourceDialog::kIdcTitle, "Ship list, 1901");
         dialog.Control<QPushButton>(notesui::CEditSourceDialog::kIdcRepository)->click();
         QCOMPARE(dialog.GetControlText(notesui::CEditSourceDialog::kIdcRepositoryName),
                  std::string("Church Archive"));
         Leave(&dialog, row);
       },
       [](const Family& f) {
         CSourceRecord s;
         if (DbGetRecord(f.shipList, db::kSource, &s) != 1) return "source";
         if (s.title != "Ship list, 1901") return "title";
         return s.repositoryRin == f.church ? "" : "repository";
       }});
  // Repository: the name, the address and the telephone.
  screens.push_back({"Repository", kSaveOnly,
                     [](Row& row) {
                       notesui::CRepositoryDialog dialog(row.family.town);
                       QVERIFY(ShowActive(&dialog));
                       dialog.SetControlText(notesui::CRepositoryDialog::kIdcName,
                                             "Town Archive North");
                       dialog.Control<QPlainTextEdit>(notesui::CRepositoryDialog::kIdcAddress)
                           ->setPlainText(QStringLiteral("2 Kirkegata\nLund"));
                       dialog.SetControlText(notesui::CRepositoryDialog::kIdcPhone, "555 0199");
                       Leave(&dialog, row);
                     },
                     [](const Family& f) {
                       CRepositoryRecord r;
                       if (DbGetRecord(f.town, db::kRepository, &r) != 1) return "repository";
                       if (r.name != "Town Archive North") return "name";
                       if (r.address[0] != "2 Kirkegata") return "address";
                       return r.phone == "555 0199" ? "" : "phone";
                     }});
  // Child Order and Spouse Order: one entry moved.
  for (const bool children : {true, false})
    screens.push_back({children ? "Order Children" : "Order Spouses", kSaveOnly,
                       [children](Row& row) {
                         editui::CSpouseChildOrderDialog dialog(
                             nullptr, children ? row.family.annAndTom : row.family.tom,
                             children ? COrderList::kChildren : COrderList::kSpouses, 0);
                         QVERIFY(ShowActive(&dialog));
                         dialog.Spin(1);
                         QCOMPARE(dialog.Order().Current(), 1);
                         Leave(&dialog, row);
                       },
                       [children](const Family& f) {
                         COrderList order;
                         order.Load(children ? f.annAndTom : f.tom,
                                    children ? COrderList::kChildren : COrderList::kSpouses, 0);
                         const std::vector<std::int32_t> want =
                             children ? std::vector{f.kim, f.ola}
                                      : std::vector{f.evaAndTom, f.annAndTom};
                         return order.Numbers() == want ? "" : "order";
                       }});
  // Parents of: Ola's relationship to his first parents and the order of
  // his two parent families. The order asks the password at once.
  screens.push_back({"Parents of", kSaveOnly,
                     [](Row& row) {
                       editui::CParentsOfDialog dialog(row.family.ola, false);
                       QVERIFY(ShowActive(&dialog));
                       auto* relation =
                           dialog.Control<QComboBox>(editui::CParentsOfDialog::kIdcRelation);
                       relation->setCurrentIndex(relation->findData(int{'a'}));
                       QVERIFY(relation->currentIndex() >= 0);
                       dialog.Spin(1);
                       Leave(&dialog, row);
                     },
                     [](const Family& f) {
                       CParentLinkList links;
                       if (!links.Load(f.ola) || links.Count() != 2) return "links";
                       if (links.Link(0).mrin != f.evaAndTom) return "order";
                       return links.Link(1).firstParentRelation == 'a' ? "" : "relationship";
                     }});
  // Add Parents (from Parents of's Add): Lisa's parents' marriage found
  // through Search, the link to it made at OK.
  screens.push_back({"Add Parents", kSaveOnly,
                     [](Row& row) {
                       editui::CAddParentsDialog dialog(row.family.lisa, 0);
                       QVERIFY(ShowActive(&dialog));
                       const std::int32_t mrin = row.family.evaAndTom;
                       WhenModal<CFindRecordDialog>([mrin](CFindRecordDialog* find) {
                         find->SetControlText(CFindRecordDialog::kIdcNumber, std::to_string(mrin));
                         find->accept();
                       });
                       dialog.Search();
                       QCOMPARE(dialog.Model().ChosenMrin(), mrin);
                       Leave(&dialog, row);
                     },
                     [](const Family& f) {
                       CParentLinkList links;
                       if (!links.Load(f.lisa) || links.Count() != 1) return "link";
                       return links.Link(0).mrin == f.evaAndTom ? "" : "marriage";
                     }});
  // Multimedia: a caption changed and the order; Cancel asks whether to
  // save.
  screens.push_back(
      {"Multimedia", kAsking,
       [](Row& row) {
         CMultimediaCollectionDialog dialog(row.family.tom, "Tom Hale");
         dialog.runItemDialog = [](CMultimediaItemDialog& item) {
           item.show();
           item.Control<QLineEdit>(CMultimediaItemDialog::kIdcCaption)
               ->setText(QStringLiteral("Harbour at Lund"));
           item.Control<QPushButton>(fw::kIdOk)->click();
           return item.result();
         };
         QVERIFY(ShowActive(&dialog));
         dialog.Control<QListWidget>(CMultimediaCollectionDialog::kIdcList)->setCurrentRow(0);
         dialog.OnModify();
         dialog.OnOrder(1);
         QCOMPARE(dialog.Selection(), 1);
         Leave(&dialog, row);
       },
       [](const Family& f) {
         const auto photos = StoredPhotos(f.tom);
         if (photos.size() != 2 || photos[0].first != f.photo2) return "order";
         return photos[1].second == "Harbour at Lund" ? "" : "caption";
       },
       res::kIdsSaveChanges});
  // Event types: Select Event's Edit opens Define Custom Event on the
  // Voyage type, whose OK stores the type at once; Select Event itself
  // holds no change.
  screens.push_back(
      {"Event Types", kSaveOnly,
       [](Row& row) {
         CSelectEventDialog select("Tom Hale", 'I', nullptr, row.family.voyageType);
         QListWidget* list = ShowWithVoyageChosen(select);
         QVERIFY(list != nullptr);
         bool defined = false;
         WhenModal<CDefineCustomEventDialog>([&row, &defined](CDefineCustomEventDialog* define) {
           defined = true;
           define->SetControlText(CDefineCustomEventDialog::kIdcTitle, "Voyage abroad");
           define->Control<QRadioButton>(CDefineCustomEventDialog::kIdcDateRange)->setChecked(true);
           Leave(define, row);
         });
         select.Control<QPushButton>(CSelectEventDialog::kIdcEdit)->click();
         QVERIFY(defined);
         select.Control<QPushButton>(fw::kIdCancel)->click();
       },
       [](const Family& f) {
         CEventTypeRecord type;
         if (DbGetRecord(f.voyageType, db::kEventType, &type) != 1) return "type";
         if (type.title != "Voyage abroad") return "title";
         return type.dateKind == 2 ? "" : "date kind";
       }});
  // Deleting a source in the Source List, or a type in Select Event, is
  // done at once after its own question and the password; neither screen
  // has a Save. Here Cancel, No is No to the question, Save is Yes to it
  // with the password refused or given.
  const std::vector<Way> kActionWays = {kCancelNo, kSaveRefused, kSaveGiven};
  screens.push_back(
      {"Source List, Delete", kActionWays,
       [](Row& row) {
         notesui::CSelectSourceDialog::ClearCache();
         {
           notesui::CSelectSourceDialog list(true, "", "");
           QVERIFY(ShowActive(&list));
           auto* rows = list.Control<QListWidget>(notesui::CSelectSourceDialog::kIdcList);
           const auto found = rows->findItems(QStringLiteral("Census 1900"), Qt::MatchStartsWith);
           QVERIFY(!found.isEmpty());
           rows->setCurrentItem(found.front());
           row.boxes.question = row.way == kCancelNo ? plat::kIdNo : plat::kIdYes;
           list.DeleteSource();
           QVERIFY(row.boxes.Shown(res::kIdsNotAuthorized) == (row.way == kSaveRefused));
           list.Control<QPushButton>(fw::kIdCancel)->click();
         }
         notesui::CSelectSourceDialog::ClearCache();
       },
       [](const Family& f) {
         CSourceRecord s;
         return DbGetRecord(f.census, db::kSource, &s) == 1 ? "still there" : "";
       }});
  screens.push_back(
      {"Event Types, Delete", kActionWays,
       [](Row& row) {
         CSelectEventDialog select("Tom Hale", 'I', nullptr, row.family.voyageType);
         QListWidget* list = ShowWithVoyageChosen(select);
         QVERIFY(list != nullptr);
         row.boxes.question = row.way == kCancelNo ? plat::kIdNo : plat::kIdYes;
         select.Control<QPushButton>(CSelectEventDialog::kIdcDelete)->click();
         QCOMPARE(list->findItems(QStringLiteral("Voyage"), Qt::MatchExactly).isEmpty(),
                  row.way == kSaveGiven);
         select.Control<QPushButton>(fw::kIdCancel)->click();
       },
       [](const Family& f) {
         CEventTypeRecord type;
         return DbGetRecord(f.voyageType, db::kEventType, &type) == 1 ? "still there" : "";
       }});
  // Address (Contact Information) is opened from Edit Individual and sets
  // the fields of the individual that screen holds; they reach the file
  // with Edit Individual's Save, which follows a confirmed Address, while
  // Edit Individual is cancelled (No) after the other ways.
  screens.push_back({"Address", kSaveOnly,
                     [](Row& row) {
                       CIndividualNode* tom = NodeOf(row.family.tom);
                       {
                         CEditIndividualDialog screen(nullptr, tom, nullptr, 0);
                         QVERIFY(ShowActive(&screen));
                         bool shown = false;
                         WhenModal<editui::CContactInfoDialog>(
                             [&row, &shown](editui::CContactInfoDialog* address) {
                               shown = true;
                               const int* ids = editui::CContactInfoDialog::kIdcFields;
                               address->Control<QPlainTextEdit>(ids[CContactFields::kStreet])
                                   ->setPlainText(QStringLiteral("2 Kirkegata"));
                               address->SetControlText(ids[CContactFields::kCity], "Lund");
                               Leave(address, row);
                             });
                         screen.OnAddress();
                         QVERIFY(shown);
                         const bool taken =
                             CContactFields(*tom).values[CContactFields::kCity] == "Lund";
                         QVERIFY2(taken == Writes(row.way), "the individual the screen holds");
                         Row outer = row;
                         if (!Writes(row.way)) outer.way = kCancelNo;
                         Leave(&screen, outer);
                       }
                       tom->Release();
                     },
                     [](const Family& f) { return StoredCity(f.tom) == "Lund" ? "" : "city"; }});
  // Add Individual on its own: a new individual with a name and a birth
  // date, saved at Save. Every road to the screen asks the password first
  // (it reserves the new record as it opens), as the Add commands do.
  screens.push_back({"Add Individual", kSaveOnly,
                     [](Row& row) {
                       if (!row.harness.app->CheckEditPassword()) return;
                       CEditIndividualDialog screen(nullptr, nullptr, nullptr, 1);
                       screen.presetSex = 'M';
                       QVERIFY(ShowActive(&screen));
                       row.boxes.question = plat::kIdYes;
                       TypeInto(screen.List(), res::kIdsGivenName, "Karl");
                       TypeInto(screen.List(), 3710, "12 Mar 1901");
                       Leave(&screen, row);
                     },
                     [](const Family&) { return KarlWritten(0, 0); }, 0, true});
  // Add Spouse, Add Child and Add Father through their commands.
  screens.push_back({"Add Spouse", kSaveOnly,
                     [](Row& row) { RunAdd(row, shell::kIdAddSpouse, row.family.ann); },
                     [](const Family&) { return KarlWritten(db::kRelSpouses, 0); }, 0, true});
  screens.push_back(
      {"Add Child", kSaveOnly, [](Row& row) { RunAdd(row, shell::kIdAddChild, row.family.eva); },
       [](const Family&) { return KarlWritten(db::kRelFamilyLinks, db::kRelParents); }, 0, true});
  screens.push_back(
      {"Add Father", kSaveOnly, [](Row& row) { RunAdd(row, shell::kIdAddFather, row.family.lisa); },
       [](const Family& f) {
         std::string missing = KarlWritten(db::kRelSpouses, 0);
         if (missing.empty() && Relations(db::kRelFamilyLinks, db::kRelParents, f.lisa).empty())
           missing = "Lisa's parents";
         return missing;
       },
       0, true});
  // A missing picture: Tom's first photo is moved away, and each road that
  // loads it from the Multimedia Collection and asks where it went (the
  // slide show and the scrapbook show a missing picture without asking)
  // raises Find Multimedia Object,
  // where the new place is typed and the dialog left the row's way (Save:
  // OK, Yes to each question). Only the password given relinks it.
  const std::pair<const char*, std::function<void(CMultimediaCollectionDialog&)>> roads[] = {
      {"preview", nullptr},
      {"Edit Photo", [](CMultimediaCollectionDialog& d) { d.OnEditPhoto(); }},
      {"Photo", [](CMultimediaCollectionDialog& d) { d.OnShow(); }},
  };
  static std::vector<std::string> names;  // the rows' names, made once
  if (names.empty())
    for (const auto& road : roads)
      names.push_back(std::string("Find Multimedia Object from ") + road.first);
  for (std::size_t r = 0; r < std::size(roads); ++r)
    screens.push_back({names[r].c_str(), kSaveOnly,
                       [open = roads[r].second](Row& row) { RunMissingPicture(row, open); },
                       MovedPhotoLinked});
  // Tom's first photo, moved away, reached from the Scrapbook and from a
  // report's print preview: Find Multimedia Object as above.
  const std::pair<const char*, std::function<void(Row&)>> moreRoads[] = {
      {"Find Multimedia Object from Scrapbook",
       [](Row& row) {
         RunMissingPicture(row, [](CMultimediaCollectionDialog& d) { d.OnScrapbook(); });
       }},
      {"Find Multimedia Object from a report preview", RunReportPreview},
  };
  for (const auto& [name, run] : moreRoads)
    screens.push_back({name, kSaveOnly, run, MovedPhotoLinked});
  // The Sealing to Parents citation button of a person without parents.
  screens.push_back({"Sealing to Parents citation", kAsking, RunSealingCitation,
                     SealingCitationWritten, res::kIdsAskSave});
  return screens;
}

}  // namespace

class LeaveWithoutSavingTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() {
    if (harness_) harness_->Stop();
    harness_.reset();
  }

  void onlyAConfirmedSaveWrites_data() {
    QTest::addColumn<int>("screen");
    QTest::addColumn<int>("way");
    const std::vector<Screen> screens = Screens();
    for (std::size_t s = 0; s < screens.size(); ++s)
      for (const Way way : screens[s].ways)
        QTest::addRow("%s, %s", screens[s].name, kWayNames[way]) << int(s) << int(way);
  }
  void onlyAConfirmedSaveWrites() {
    QFETCH(int, screen);
    QFETCH(int, way);
    const Screen shown = Screens()[static_cast<std::size_t>(screen)];
    Family family;
    QVERIFY(StartProgram(family));
    AppCommandHarness& harness = *harness_;
    Answers boxes;
    plat::ScopedMessageBox scopedBoxes{&boxes};
    PasswordAnswers password;
    password.give = way != kSaveRefused;
    Row row{family, boxes, password, harness, static_cast<Way>(way)};
    DbFlush();
    const std::string before = ReadAll(harness.path);
    const std::string liveBefore = LiveFamily();
    QVERIFY(!before.empty());
    shown.run(row);
    QVERIFY2(password.stray.isEmpty(), qPrintable("not expected: " + password.stray.join(", ")));
    if (QTest::currentTestFailed()) return;
    DbFlush();
    if (Writes(row.way)) {
      const std::string missing = shown.written(family);
      QVERIFY2(missing.empty(), missing.c_str());
      QVERIFY(ReadAll(harness.path) != before);
    } else if (shown.reservesRecord) {
      QCOMPARE(LiveFamily(), liveBefore);
    } else {
      QVERIFY2(ReadAll(harness.path) == before, "the family file changed");
    }
    if (row.way == kSaveRefused) {
      QVERIFY(password.asked > 0);
      QVERIFY(boxes.Shown(res::kIdsNotAuthorized));
    }
    if (shown.question != 0 && (row.way == kCancelNo || row.way == kCancelYes))
      QVERIFY(boxes.Shown(shown.question));
  }

  // The slide show tells of a missing picture without Find Multimedia
  // Object and goes on; with the password given or refused, the family
  // file's bytes stay as they were.
  void slideShowOfAMissingPictureWritesNothing_data() {
    QTest::addColumn<bool>("given");
    QTest::newRow("password given") << true;
    QTest::newRow("password refused") << false;
  }
  void slideShowOfAMissingPictureWritesNothing() {
    QFETCH(bool, given);
    Family family;
    QVERIFY(StartProgram(family));
    Answers boxes;
    plat::ScopedMessageBox scopedBoxes{&boxes};
    PasswordAnswers password;
    password.give = given;
    Row row{family, boxes, password, *harness_, given ? kSaveGiven : kSaveRefused};
    DbFlush();
    const std::string before = ReadAll(harness_->path);
    // The collection's own preview, another road, is off.
    harness_->profile.SetInt("Multimedia", "MMPrevState1", 0);
    WithMissingPicture(row, [&row](const int& found) {
      CMultimediaCollectionDialog dialog(row.family.tom, "Tom Hale");
      QVERIFY(ShowActive(&dialog));
      dialog.OnSlideShow();
      QPointer<QWidget> show;
      for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String("SlideShowWindow")) show = window;
      QVERIFY(show);
      const std::string cannotFind = res::LoadString(res::kIdsCannotFind);
      QTRY_VERIFY(std::any_of(
          row.boxes.texts.begin(), row.boxes.texts.end(), [&cannotFind](const std::string& text) {
            return text.starts_with(cannotFind) && text.find("harbour.png") != std::string::npos;
          }));
      QCOMPARE(found, 0);
      show->close();
      QCoreApplication::processEvents();
      row.boxes.question = plat::kIdNo;
      dialog.Control<QPushButton>(fw::kIdCancel)->click();
    });
    QVERIFY2(password.stray.isEmpty(), qPrintable("not expected: " + password.stray.join(", ")));
    DbFlush();
    QVERIFY2(ReadAll(harness_->path) == before, "the family file changed");
  }

 private:
  // The running program on the family, with an edit password that each row
  // gives or refuses.
  bool StartProgram(Family& family) {
    harness_ = std::make_unique<AppCommandHarness>();
    AppCommandHarness& harness = *harness_;
    if (!harness.Start([&harness, &family] { BuildFamily(family, harness.dir.path()); },
                       [](CKorApp& app) { RegisterAddCommands(app); }))
      return false;
    harness.app->m_options.password = kPassword;
    harness.app->m_editGate = {};
    return true;
  }

  std::unique_ptr<AppCommandHarness> harness_;
};

QTEST_MAIN(LeaveWithoutSavingTest)
#include "leavewithoutsaving_qtest.moc"
