/*
 * Registers three Tools commands, each a closure that opens a dialog on the main frame and
 * afterwards brings the active view up to date. The two merge commands use the same dialog: by
 * hand it runs modally, and on SBNs it is only shown while AutoMerge works through the pairs.
 * After a merge both ask KeptPerson where the viewed person has gone.
 */
#include "MergeCommands.h"

#include "CommandIds.h"
#include "GlobalReplace.h"
#include "GlobalReplaceDialog.h"
#include "KorApp.h"
#include "MainFrame.h"
#include "MergeIndividualsDialog.h"
#include "Ports.h"
#include "StringIds.h"
#include "StringTable.h"

void RegisterMergeCommands(CKorApp& app) {
  // The closures run long after this function has returned, so the application must outlive its
  // commands.
  CKorApp* owner = &app;
  app.SetToolCommand(
      shell::kIdToolsMatchMerge,
      [owner] {
        CMergeIndividualsDialog dialog(owner->m_options, CMergeWorkFile::kNameMode,
                                       owner->GetMainFrame());
        dialog.editAllowed = [owner] { return owner->CheckEditPassword() != 0; };
        // Setting backup is what makes the dialog offer a backup when it opens.
        dialog.backup = [owner] { owner->BackupFamilyFile(); };
        dialog.suggestedPrimary = owner->ActiveViewRin();
        dialog.CenterWindow();
        dialog.exec();
        // The view moves off a person merged away to the one kept.
        const std::int32_t rin = dialog.KeptPerson(owner->ActiveViewRin());
        if (dialog.merged && rin > 0) owner->ShowInActiveView(rin);
      },
      true);
  app.SetToolCommand(
      shell::kIdToolsMergeSbns,
      [owner] {
        // Asked here because the dialog does not offer a backup in SBN mode.
        if (plat::MessageBox(res::LoadString(res::kIdsBackupFirst),
                             res::LoadString(res::kIdsWarning), plat::kMbYesNo) == plat::kIdYes)
          owner->BackupFamilyFile();
        CMergeIndividualsDialog dialog(owner->m_options, CMergeWorkFile::kSbnMode,
                                       owner->GetMainFrame());
        dialog.editAllowed = [owner] { return owner->CheckEditPassword() != 0; };
        dialog.CenterWindow();
        // The dialog is shown without its own modal loop, so that AutoMerge can run at once and
        // display each pair in it.
        dialog.show();
        dialog.AutoMerge([&dialog] {
          CConfirmMergeDialog confirm(&dialog);
          // Closing the question without a button counts as a cancel in AnswerOf.
          return CConfirmMergeDialog::AnswerOf(confirm.exec());
        });
        dialog.close();
        const std::int32_t rin = dialog.KeptPerson(owner->ActiveViewRin());
        if (dialog.merged && rin > 0) owner->ShowInActiveView(rin);
      },
      true);
  app.SetToolCommand(
      shell::kIdToolsSearchReplace,
      [owner] {
        if (!owner->CheckEditPassword()) return;
        if (RefuseReadOnlyReplace(res::LoadString(res::kIdsAppName))) return;
        CGlobalReplaceDialog dialog(owner->GetMainFrame());
        dialog.CenterWindow();
        if (dialog.exec() != fw::kIdOk) return;
        dialog.job.Run(plat::Progress(), res::LoadString(res::kIdsAppName));
        // The same person is shown again, since the replacement may have changed the text on view.
        const std::int32_t rin = owner->ActiveViewRin();
        if (rin > 0) owner->ShowInActiveView(rin);
      },
      true);
}
