/*
 * Checks which commands are enabled in a given state of the program, and that the rule table fits
 * the menu. A sample context describes an open file; a table of cases changes a copy of it, looks
 * up the rule of one command and compares the verdict with the expected one. The second test walks
 * the rule table itself and holds it against the document menu and the accelerator keys. The tests
 * share no state, because a fresh sample is built for each case.
 */
#include "CommandRules.h"

#include <gtest/gtest.h>

#include <set>

#include "CommandIds.h"
#include "FrameTables.h"

using namespace shell;

namespace {

// A writable file with a few people, the pedigree view on a child of one
// parent family whose marriage has a wife only.
CommandContext Sample() {
  // Fields not set below keep their defaults. That matters for familyView, readOnly and
  // canAddMother: the sample is a writable file in the pedigree view whose mother slot counts as
  // taken.
  CommandContext c;
  c.fileOpen = true;
  c.individuals = 5;
  c.marriages = 2;
  c.sources = 2;
  c.focusIndividual = 3;
  // The same person as the focus. In the family view with an empty pane the focus drops to 0 while
  // this target stays, which keeps Add Spouse enabled.
  c.spouseTarget = 3;
  c.childTarget = true;
  c.focusParentFamilies = 1;
  c.canAddFather = true;
  c.currentMarriage = 1;
  // Kept apart from currentMarriage: the edit command follows this field, so a case can clear
  // currentMarriage and still expect the command to be enabled.
  c.editMarriage = 1;
  c.currentMarriageChildren = 1;
  return c;
}

// A command without a rule fails the test with its number, but the default rule is still judged
// after that. A wrong verdict on the same command is then only a consequence.
bool Enabled(unsigned id, const CommandContext& c) {
  CommandRule rule;
  EXPECT_TRUE(FindCommandRule(id, rule)) << id;
  return IsRuleMet(rule, c);
}

struct Case {
  const char* what;
  // A plain function pointer, so the lambdas in the table capture nothing and can work only on the
  // context handed to them.
  void (*change)(CommandContext&);
  unsigned id;
  bool enabled;
};

TEST(CommandRules, EnablingFollowsTheContext) {
  // Each row stands by itself: its change is applied to a new sample and one command is judged.
  // Read-only disables commands that write, such as Add Individual, but leaves Edit Parents and
  // Match/Merge enabled. A context reset to its defaults stands for no file, where import, the
  // date calculator and the view switch stay enabled. Limits lie between neighbouring values: one
  // child cannot be ordered, two can; one individual is too few for Match/Merge, the sample's five
  // are enough.
  const Case cases[] = {
      {"sample", [](CommandContext&) {}, kIdAddParents, true},
      {"no parent family", [](CommandContext& c) { c.focusParentFamilies = 0; }, kIdAddParents,
       false},
      {"no parent family", [](CommandContext& c) { c.focusParentFamilies = 0; }, kIdEditParents,
       false},
      {"father slot free", [](CommandContext&) {}, kIdAddFather, true},
      {"mother slot taken", [](CommandContext&) {}, kIdAddMother, false},
      {"no focus", [](CommandContext& c) { c.focusIndividual = 0; }, kIdAddFather, false},
      {"family view, empty father pane: the primary gets the father",
       [](CommandContext& c) { c.familyView = true, c.focusIndividual = 0; }, kIdAddFather, true},
      {"family view, empty pane, the primary's father there",
       [](CommandContext& c) {
         // With no focus the family view falls back on the primary, so canAddFather decides. The
         // row before leaves it true and expects the command enabled; here the father is there
         // already and it is disabled.
         c.familyView = true, c.focusIndividual = 0, c.canAddFather = false;
       },
       kIdAddFather, false},
      {"family view, empty pane, no file",
       [](CommandContext& c) { c.familyView = true, c.focusIndividual = 0, c.fileOpen = false; },
       kIdAddFather, false},
      {"no one for a spouse", [](CommandContext& c) { c.spouseTarget = 0; }, kIdAddSpouse, false},
      {"family view, empty pane: the primary gets the spouse",
       [](CommandContext& c) { c.familyView = true, c.focusIndividual = 0; }, kIdAddSpouse, true},
      {"family view, empty pane: the marriage gets the child",
       [](CommandContext& c) { c.familyView = true, c.focusIndividual = 0; }, kIdAddChild, true},
      {"nowhere for a child", [](CommandContext& c) { c.childTarget = false; }, kIdAddChild, false},
      {"no file", [](CommandContext& c) { c.fileOpen = false; }, kIdAddChild, false},
      {"no focus", [](CommandContext& c) { c.focusIndividual = 0; }, kIdEditIndividual, false},
      {"marriage pane", [](CommandContext& c) { c.familyView = c.focusInMarriagePane = true; },
       kIdEditIndividual, false},
      {"marriage pane", [](CommandContext& c) { c.familyView = c.focusInMarriagePane = true; },
       kIdEditNotes, true},
      {"read-only", [](CommandContext& c) { c.readOnly = true; }, kIdAddIndividual, false},
      {"read-only", [](CommandContext& c) { c.readOnly = true; }, kIdAddSpouse, false},
      {"read-only", [](CommandContext& c) { c.readOnly = true; }, kIdAddChild, false},
      {"read-only", [](CommandContext& c) { c.readOnly = true; }, kIdAddParents, false},
      {"read-only", [](CommandContext& c) { c.readOnly = true; }, kIdAddFather, false},
      {"read-only", [](CommandContext& c) { c.readOnly = true; }, kIdAddFatherBox, false},
      {"read-only", [](CommandContext& c) { c.readOnly = true; }, kIdEditParents, true},
      {"read-only", [](CommandContext& c) { c.readOnly = true; }, kIdFileImport, false},
      {"read-only", [](CommandContext& c) { c.readOnly = true; }, kIdToolsMergeSbns, false},
      {"read-only", [](CommandContext& c) { c.readOnly = true; }, kIdToolsMatchMerge, true},
      {"no file", [](CommandContext& c) { c = CommandContext{}; }, kIdFileImport, true},
      {"no file", [](CommandContext& c) { c = CommandContext{}; }, kIdFileExport, false},
      {"no file", [](CommandContext& c) { c = CommandContext{}; }, kIdToolsDateCalculator, true},
      {"no file", [](CommandContext& c) { c = CommandContext{}; }, kIdToolsPreferences, false},
      {"one individual", [](CommandContext& c) { c.individuals = 1; }, kIdToolsMatchMerge, false},
      {"empty file", [](CommandContext& c) { c.individuals = c.marriages = 0; },
       kIdSearchIndividualList, false},
      {"empty file", [](CommandContext& c) { c.individuals = c.marriages = 0; },
       kIdSearchMarriageList, false},
      {"one source", [](CommandContext& c) { c.sources = 1; }, kIdToolsMergeSources, false},
      {"one child", [](CommandContext&) {}, kIdEditOrderChildren, false},
      {"two children", [](CommandContext& c) { c.currentMarriageChildren = 2; },
       kIdEditOrderChildren, true},
      {"pedigree view", [](CommandContext& c) { c.primaryMarriages = 3; }, kIdEditOrderSpouses,
       false},
      {"family view", [](CommandContext& c) { c.familyView = true, c.primaryMarriages = 2; },
       kIdEditOrderSpouses, true},
      {"pedigree view", [](CommandContext& c) { c.selectionOutsidePrimary = true; },
       kIdEditUnlinkIndividual, false},
      {"family view relative",
       [](CommandContext& c) { c.familyView = c.selectionOutsidePrimary = true; },
       kIdEditUnlinkIndividual, true},
      {"no marriage", [](CommandContext& c) { c.editMarriage = 0; }, kIdEditMarriage, false},
      // A relative's marriage in the family view, whatever the primary's.
      {"a relative's marriage", [](CommandContext& c) { c.currentMarriage = 0; }, kIdEditMarriage,
       true},
      {"marriage pane", [](CommandContext& c) { c.familyView = c.focusInMarriagePane = true; },
       kIdEditDeleteIndividual, false},
      {"pedigree view", [](CommandContext&) {}, kIdEditDeleteIndividual, true},
      {"pedigree view", [](CommandContext&) {}, kIdEditParentsMarriage, false},
      {"family view", [](CommandContext& c) { c.familyView = true; }, kIdEditParentsMarriage, true},
      {"family view, no parent family",
       [](CommandContext& c) { c.familyView = true, c.focusParentFamilies = 0; },
       kIdEditParentsMarriage, false},
      {"pedigree view", [](CommandContext&) {}, kIdViewOtherMarriages, false},
      {"family view", [](CommandContext& c) { c.familyView = true; }, kIdViewParents, true},
      {"no file", [](CommandContext& c) { c = CommandContext{}; }, kIdViewSwitch, true},
  };
  for (const Case& k : cases) {
    // Several rows share a label, so the command number is needed to tell which row failed.
    SCOPED_TRACE(std::string(k.what) + " id " + std::to_string(k.id));
    // Built anew for every row, since the changes are never undone.
    CommandContext c = Sample();
    k.change(c);
    EXPECT_EQ(Enabled(k.id, c), k.enabled);
  }
}

// Every rule names a command of the document menu (or a key of the main
// frame, or the views' add boxes), once.
TEST(CommandRules, EveryRuleIsAMenuCommandNamedOnce) {
  // The menu's command numbers go into a set, because each rule is looked up there.
  const std::vector<unsigned> menu = MenuCommandIds(FrameMenu(kMenuDocument));
  const std::set<unsigned> onMenu(menu.begin(), menu.end());
  std::set<unsigned> seen;
  for (const CommandRuleEntry& entry : CommandRules()) {
    // The insertion reports false for a number met before, which is how a second rule for the same
    // command shows.
    EXPECT_TRUE(seen.insert(entry.id).second) << entry.id;
    const bool boxCommand = entry.id == kIdAddUnlinkedIndividual || entry.id == kIdAddFatherBox ||
                            entry.id == kIdAddMotherBox;
    // Being on the menu, having an accelerator key or being one of the three box commands is
    // enough. A new rule for a command reached in some other way fails here until it is given one
    // of these.
    EXPECT_TRUE(boxCommand || onMenu.count(entry.id) || !AcceleratorKeys(entry.id).empty())
        << entry.id;
  }
}

}  // namespace
