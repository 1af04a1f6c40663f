/*
 * Registers four menu commands with the application as callbacks. Each callback keeps the
 * application pointer and reads the active view, options and main frame when the command runs, not
 * at registration, so the application must outlive its commands.
 */
#include "NotesCommands.h"

#include "CommandIds.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "KorApp.h"
#include "KorView.h"
#include "MainFrame.h"
#include "NotesDialogs.h"
#include "SourceDialogs.h"

void RegisterNotesCommands(CKorApp& app) {
  CKorApp* owner = &app;
  app.SetToolCommand(
      shell::kIdEditNotes,
      [owner] {
        const std::int32_t rin = owner->ActiveViewRin();
        if (rin <= 0) return;
        // The family view offers its primary individual to Ditto Primary and,
        // for the primary, the parents it shows.
        shell::famview::CommandFocus focus;
        std::int32_t primary = 0;
        std::int32_t shownParents = 0;
        if (owner->ActiveFamilyFocus(focus)) {
          primary = focus.primary;
          // The shown parents belong to the primary only; for another selected person 0 stays, and
          // the dialog reads the parents from the family file.
          if (rin == focus.primary) shownParents = focus.parents;
        } else if (CKorView* pedigree = owner->ActivePedigreeView()) {
          primary = pedigree->Tree().RinOf(0);
        }
        notesui::RunNotesDialog(owner->GetMainFrame(), notes::kIndividual, rin,
                                owner->m_options.noteTool != 0, primary, shownParents);
      },
      true);
  app.SetToolCommand(
      shell::kIdEditSourceList, [owner] { notesui::RunSourceList(owner->GetMainFrame()); }, true);
  app.SetToolCommand(
      shell::kIdEditRepositoryList, [owner] { notesui::RunRepositoryList(owner->GetMainFrame()); },
      true);
  app.SetToolCommand(
      shell::kIdToolsMergeSources,
      [owner] {
        // Merging takes two sources, so with 0 or 1 the password is not even asked for.
        if (DbGetRecordCount(db::kSource) > 1 && owner->CheckEditPassword())
          notesui::RunMergeDuplicateSources();
      },
      true);
}
