/*
 * Decides in two steps whether a menu command is enabled. FindCommandRule turns the command's id
 * into a rule by way of the table, and IsRuleMet tests that rule against a CommandContext
 * snapshot. Neither step changes any state, so the answer is only as fresh as the snapshot the
 * caller filled. Commands can share a rule, so editing one case in IsRuleMet affects each command
 * tied to it in the table.
 */
#include "CommandRules.h"

#include "CommandIds.h"

namespace shell {

const std::vector<CommandRuleEntry>& CommandRules() {
  using R = CommandRule;
  // Built once, on the first call, and then handed out by reference, so callers may keep the
  // reference for the rest of the run.
  static const std::vector<CommandRuleEntry> table = {
      {kIdFilePrintReports, R::kIndividuals},
      {kIdFileBackup, R::kIndividuals},
      {kIdFileExport, R::kIndividuals},
      {kIdFileImport, R::kImport},
      {kIdFileProperties, R::kFileOpen},
      {kIdEditIndividual, R::kEditIndividual},
      {kIdEditNotes, R::kFocusIndividual},
      {kIdEditMultimedia, R::kFocusWithIndividuals},
      {kIdEditPhoto, R::kFocusWithIndividuals},
      {kIdEditUnlinkIndividual, R::kUnlink},
      {kIdEditDeleteIndividual, R::kEditIndividual},
      {kIdEditMarriage, R::kEditMarriage},
      {kIdEditParents, R::kParentFamily},
      {kIdEditParentsMarriage, R::kFamilyParentFamily},
      {kIdEditOrderSpouses, R::kOrderSpouses},
      {kIdEditOrderChildren, R::kOrderChildren},
      {kIdEditSourceList, R::kAlways},
      {kIdEditRepositoryList, R::kAlways},
      {kIdAddIndividual, R::kWritableFile},
      {kIdAddUnlinkedIndividual, R::kWritableFile},
      {kIdAddFather, R::kAddFather},
      {kIdAddFatherBox, R::kAddFather},
      {kIdAddMother, R::kAddMother},
      {kIdAddMotherBox, R::kAddMother},
      {kIdAddSpouse, R::kAddSpouse},
      {kIdAddChild, R::kAddChild},
      {kIdAddParents, R::kAddParents},
      {kIdViewPedigree, R::kFileOpen},
      {kIdViewFamily, R::kFileOpen},
      {kIdViewSwitch, R::kAlways},
      {kIdViewOtherMarriages, R::kFamilyView},
      {kIdViewParents, R::kFamilyView},
      {kIdSearchIndividualList, R::kIndividuals},
      {kIdSearchMarriageList, R::kMarriages},
      {kIdSearchDescendancy, R::kFocusIndividual},
      {kIdSearchFindRecord, R::kIndividuals},
      {kIdSearchAdvancedFilter, R::kIndividuals},
      {kIdSearchHomePerson, R::kIndividuals},
      {kIdToolsMatchMerge, R::kMoreThanOneLive},
      {kIdToolsMergeSbns, R::kMergeSbns},
      {kIdToolsMergeSources, R::kMoreThanOneSource},
      {kIdToolsSearchReplace, R::kAlways},
      {kIdToolsWebPage, R::kIndividuals},
      {kIdToolsRelationshipCalculator, R::kIndividuals},
      {kIdToolsDateCalculator, R::kAlways},
      {kIdToolsSoundexCalculator, R::kAlways},
      {kIdToolsPreferences, R::kFileOpen},
      {kIdHelpKeyboard, R::kAlways},
      {kIdAppAbout, R::kAlways},
  };
  return table;
}

// Searches from the top and stops at the first match, so a second row for the same id would never
// be reached. When nothing matches, rule keeps the value the caller gave it; test the result
// before using it.
bool FindCommandRule(unsigned id, CommandRule& rule) {
  for (const CommandRuleEntry& entry : CommandRules())
    if (entry.id == id) {
      rule = entry.rule;
      return true;
    }
  return false;
}

bool IsRuleMet(CommandRule rule, const CommandContext& c) {
  const bool open = c.fileOpen;
  // Folding open into focus means a focus individual left in the snapshot counts for nothing once
  // no file is open.
  const bool focus = open && c.focusIndividual > 0;
  switch (rule) {
    case CommandRule::kAlways:
      return true;
    case CommandRule::kFileOpen:
      return open;
    case CommandRule::kWritableFile:
      return open && !c.readOnly;
    case CommandRule::kImport:
      // With no file open the readOnly flag is ignored; it blocks the command only for an open
      // file.
      return !open || !c.readOnly;
    case CommandRule::kIndividuals:
      return open && c.individuals > 0;
    case CommandRule::kMarriages:
      return open && c.marriages > 0;
    case CommandRule::kFocusIndividual:
      return focus;
    case CommandRule::kEditIndividual:
      // The marriage pane matters only while the family view is active: with familyView false, a
      // set focusInMarriagePane does not disable the command.
      return focus && !(c.familyView && c.focusInMarriagePane);
    case CommandRule::kFocusWithIndividuals:
      return focus && c.individuals > 0;
    case CommandRule::kEditMarriage:
      return open && c.editMarriage > 0;
    case CommandRule::kParentFamily:
      return focus && c.focusParentFamilies > 0;
    case CommandRule::kFamilyParentFamily:
      return focus && c.familyView && c.focusParentFamilies > 0;
    case CommandRule::kFamilyView:
      return open && c.familyView;
    // The family view adds parents to its primary individual, also from an
    // empty pane. Nothing is added to a file opened read-only.
    case CommandRule::kAddFather:
      // With familyView true and focusIndividual 0 the bracket still passes, and canAddFather then
      // decides.
      return (focus || (open && c.familyView)) && c.canAddFather && !c.readOnly;
    case CommandRule::kAddMother:
      return (focus || (open && c.familyView)) && c.canAddMother && !c.readOnly;
    case CommandRule::kAddSpouse:
      // Tests spouseTarget rather than focus, since the person who would get the spouse can differ
      // from the focus individual.
      return open && c.spouseTarget > 0 && !c.readOnly;
    case CommandRule::kAddChild:
      return open && c.childTarget && !c.readOnly;
    case CommandRule::kAddParents:
      // Needs a parent family that already exists; with focusParentFamilies 0 the command stays
      // off even on a writable file.
      return focus && c.focusParentFamilies > 0 && !c.readOnly;
    case CommandRule::kUnlink:
      return open && c.familyView && c.selectionOutsidePrimary;
    case CommandRule::kOrderSpouses:
      return open && c.familyView && c.primaryMarriages >= 2;
    case CommandRule::kOrderChildren:
      // Ordering needs two children at least: a count of 1 fails, 2 passes. The count alone is not
      // enough without a current marriage.
      return open && c.currentMarriage > 0 && c.currentMarriageChildren > 1;
    case CommandRule::kMoreThanOneLive:
      return open && c.individuals > 1;
    case CommandRule::kMergeSbns:
      return open && c.individuals > 1 && !c.readOnly;
    case CommandRule::kMoreThanOneSource:
      return open && c.sources > 1;
  }
  // Each enumerator returns from its own case, so this is reached only by a value outside the
  // enum. Leaving out a default lets compilers warn about a new rule that has no case.
  return false;
}

}  // namespace shell
