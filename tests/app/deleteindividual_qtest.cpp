// Edit > Delete Individual from the family view: the view reloads the
// family it shows (an individual's, or a marriage without partners) without
// the deleted individual; only a deleted primary individual is replaced.
#include <QAction>
#include <QtTest>
#include <vector>

#include "AppCommandTest.h"
#include "CommandIds.h"
#include "FamilyViewLayout.h"
#include "IndividualNode.h"
#include "KorView2.h"
#include "MainFrame.h"
#include "MarriageNode.h"
#include "MarriageRecord.h"
#include "TestHelpers.h"

using namespace shell::famview;

namespace {

// Erik, son of Johan and Maria, married to Anna, with their children Elsa,
// Karl and Nils; and a marriage without partners, of Ola and Per.
struct ErikFamily {
  std::int32_t johan = 0, maria = 0, erik = 0, anna = 0;
  std::vector<std::int32_t> children;
  std::int32_t lone = 0;
  std::vector<std::int32_t> loneChildren;
};

ErikFamily AddErikFamily() {
  ErikFamily f;
  f.johan = AddLind("Johan", 'M');
  f.maria = AddLind("Maria", 'F');
  f.erik = AddLind("Erik", 'M');
  f.anna = AddLind("Anna", 'F');
  const std::int32_t parents = DbSetRelation(f.johan, f.maria, db::kRelHusband, 0);
  Stored(DbSetRelation(f.erik, 0, db::kRelParents, parents), "Erik's parents");
  const std::int32_t marriage = DbSetRelation(f.erik, f.anna, db::kRelHusband, 0);
  for (const char* given : {"Elsa", "Karl", "Nils"}) {
    f.children.push_back(AddLind(given, given[0] == 'E' ? 'F' : 'M'));
    Stored(DbSetRelation(f.children.back(), 0, db::kRelParents, marriage), given);
  }
  CMarriageRecord none;
  f.lone = Stored(DbAddRecord(db::kMarriage, 0, &none), "the marriage without partners");
  for (const char* given : {"Ola", "Per"}) {
    f.loneChildren.push_back(AddLind(given, 'M'));
    Stored(DbSetRelation(f.loneChildren.back(), 0, db::kRelParents, f.lone), given);
  }
  return f;
}

std::int32_t RinIn(const CKorView2& view, int pane, int child = -1) {
  const CIndividualNode* node = view.GetPaneContent(pane, child);
  return node ? node->GetRin() : 0;
}

std::vector<std::int32_t> ChildrenShown(const CKorView2& view) {
  std::vector<std::int32_t> shown;
  for (int i = 0; i < view.Model()->Children().Count(); ++i)
    shown.push_back(RinIn(view, kPaneChildren, i));
  return shown;
}

}  // namespace

class DeleteIndividualTest : public QObject {
  Q_OBJECT

 private slots:
  void theFamilyViewKeepsItsPrimaryUnlessHeWasDeleted() {
    struct Case {
      const char* name;
      bool lone;  // the marriage without partners shown, else Erik
      int pane;
      int row;  // in the children pane
    };
    const Case cases[] = {
        {"the second child", false, kPaneChildren, 1},
        {"the spouse", false, kPaneSpouse, -1},
        {"the primary individual", false, kPanePrimary, -1},
        {"the first child of a marriage without partners", true, kPaneChildren, 0},
    };
    for (const Case& c : cases) {
      AppCommandHarness harness;
      ErikFamily f;
      QVERIFY(harness.Start([&] { f = AddErikFamily(); }, [](CKorApp&) {}));
      harness.app->ShowFamilyView();
      CKorView2* view = harness.app->ActiveFamilyView();
      QVERIFY(view);
      if (c.lone) {
        view->ShowMarriage(f.lone);
        QCOMPARE(ChildrenShown(*view), f.loneChildren);
      } else {
        harness.app->ShowInActiveView(f.erik);
        QTRY_COMPARE(RinIn(*view, kPanePrimary), f.erik);
        QCOMPARE(ChildrenShown(*view), f.children);
      }
      view->Model()->Click(c.pane, c.row);
      const std::int32_t chosen = harness.app->ActiveViewRin();
      QVERIFY2(chosen > 0, c.name);

      harness.boxes.Clear();
      harness.boxes.QueueAnswer(plat::kIdOk);
      harness.app->UpdateCommandStates();
      QAction* remove = harness.app->GetMainFrame()->CommandAction(shell::kIdEditDeleteIndividual);
      QVERIFY2(remove->isEnabled(), c.name);
      remove->trigger();
      QVERIFY2(harness.boxes.Calls().size() == 1, c.name);  // the question only
      QVERIFY2(DbIsRecordDeleted(db::kIndividual, chosen) == 1, c.name);

      if (c.lone) {
        // The same marriage again, without him.
        QVERIFY2(view->Model()->LoneMarriage(), c.name);
        QCOMPARE(view->Model()->LoneMarriage()->GetMrin(), f.lone);
        QCOMPARE(ChildrenShown(*view), std::vector<std::int32_t>{f.loneChildren[1]});
      } else if (chosen == f.erik) {
        // His place goes to his father, as the view does for a deleted
        // primary individual.
        QCOMPARE(RinIn(*view, kPanePrimary), f.johan);
      } else {
        // Erik's family again, without the one deleted.
        QCOMPARE(RinIn(*view, kPanePrimary), f.erik);
        QCOMPARE(RinIn(*view, kPaneFather), f.johan);
        std::vector<std::int32_t> left = f.children;
        std::erase(left, chosen);
        QCOMPARE(ChildrenShown(*view), left);
        QCOMPARE(RinIn(*view, kPaneSpouse), chosen == f.anna ? 0 : f.anna);
      }
      harness.Stop();
    }
  }
};

QTEST_MAIN(DeleteIndividualTest)
#include "deleteindividual_qtest.moc"
