/*
 * Decides whether one existing individual may be linked to another, running its tests in a fixed
 * order and returning the string id of the first that fails. The sex, self and ancestor tests come
 * first, then the individual's own marriages with their children, and last the parent families.
 * The one question to the user arises inside the marriage loop.
 */
#include "RelativeLink.h"

#include <algorithm>
#include <string>
#include <vector>

#include "DbCalls.h"
#include "DbCodes.h"
#include "IndividualNode.h"
#include "IndividualRecord.h"
#include "OwnAncestor.h"
#include "Ports.h"
#include "RecordAccess.h"
#include "StringIds.h"
#include "StringTable.h"

namespace {

std::string NameOf(std::int32_t rin) {
  CIndividualRecord record;
  if (DbGetRecord(rin, db::kIndividual, &record) != 1) return std::string();
  CIndividualNode node(record, 0, 0, 0, nullptr);
  return node.FormatName(0, CIndividualNode::kMaxNameChars, 0, nullptr);
}

bool Contains(const std::vector<std::int32_t>& list, std::int32_t rin) {
  return std::find(list.begin(), list.end(), rin) != list.end();
}

}  // namespace

int CheckRelativeLink(std::int32_t rin, std::int32_t chosen, char requiredSex, bool& answered,
                      LinkAs as) {
  if (requiredSex != 0) {
    // Any other nonzero value is refused before the chosen individual's sex is read.
    if (requiredSex != 'M' && requiredSex != 'F') return res::kIdsMustBeMaleOrFemale;
    if (DbGetSex(chosen) != requiredSex)
      return requiredSex == 'M' ? res::kIdsMustBeMale : res::kIdsMustBeFemale;
  }
  // Without an individual to compare with, only the sex test applies.
  if (rin == 0) return 0;
  if (chosen == rin) return res::kIdsLinkedToItself;
  // The would-be parent is passed first and the child second, hence the swapped arguments;
  // kRelative skips this test.
  if ((as == LinkAs::kParent && family::ParentOfChildMakesOwnAncestor(chosen, rin)) ||
      (as == LinkAs::kChild && family::ParentOfChildMakesOwnAncestor(rin, chosen)))
    return res::kIdsOwnAncestorLink;

  std::vector<std::int32_t> marriages;
  DbGetRelationList(marriages, db::kRelSpouses, 0, rin, 0);
  for (const std::int32_t mrin : marriages) {
    std::int32_t husband = 0, wife = 0;
    family::SpousesOf(mrin, husband, wife);
    if (chosen == husband || chosen == wife) {
      const std::string question =
          res::FormatString(res::kIdsAskAnotherMarriage, {NameOf(rin), NameOf(chosen)});
      // Yes goes on to a second marriage of the same couple: Return answers No.
      const int answer =
          plat::MessageBox(question, res::LoadString(res::kIdsAppName),
                           plat::kMbYesNo | plat::kMbIconQuestion | plat::kMbDefButton2);
      // Yes does not end the test: the children and the remaining marriages are still checked, so
      // a couple with two marriages is asked twice.
      if (answer != plat::kIdYes) {
        answered = true;
        return res::kIdsAlreadySpouse;
      }
    }
    std::vector<std::int32_t> children;
    DbGetRelationList(children, db::kRelChildren, 0, mrin, 0);
    if (Contains(children, chosen)) return res::kIdsAlreadyChild;
  }

  std::vector<std::int32_t> families;
  DbGetRelationList(families, db::kRelParents, 4, rin, 0);
  for (const std::int32_t mrin : families) {
    // An entry without a marriage number has no spouses to compare.
    if (mrin <= 0) continue;
    std::int32_t father = 0, mother = 0;
    family::SpousesOf(mrin, father, mother);
    if (chosen == father) return res::kIdsAlreadyFather;
    if (chosen == mother) return res::kIdsAlreadyMother;
  }
  return 0;
}
