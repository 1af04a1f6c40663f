#pragma once
// Check/Repair runs for tests, as the command runs them: on the family open
// as the current database, or on a closed family file opened for
// Check/Repair on its own.

#include <gtest/gtest.h>

#include <string>

#include "DatabaseChecker.h"
#include "DbCalls.h"
#include "FamilyDatabase.h"
#include "TestHelpers.h"

namespace checkruns {

// A check (repair 0) or repair of the current database, its report at
// report; the problems it found.
inline unsigned long OnCurrent(const std::string& family, const std::string& report, int repair) {
  CDatabaseChecker checker(family, report, *CurrentDatabase, repair);
  EXPECT_EQ(checker.Run(), 1);
  checker.Finish();
  return checker.ProblemCount();
}

// A check or repair of the current database that may stop short (damage
// that stops it is what some tests show): the problems it found, with the
// report's text in report.
inline unsigned long Reported(const std::string& family, const std::string& reportPath,
                              int repair, std::string& report) {
  CDatabaseChecker checker(family, reportPath, *CurrentDatabase, repair);
  checker.Run();
  checker.Finish();
  report = ReadAll(reportPath);
  return checker.ProblemCount();
}

// The closed family file opened for Check/Repair, checked or repaired with
// its report at reportPath and closed again; the problems found, with the
// report's text in report.
inline unsigned long OnClosedFile(const std::string& family, const std::string& reportPath,
                                  bool repair, std::string& report) {
  CFamilyDatabase check;
  if (check.OpenForCheck(family, repair) != 1) {
    ADD_FAILURE() << "does not open for Check/Repair";
    return 0;
  }
  CFamilyDatabase* const saved = CurrentDatabase;
  CurrentDatabase = &check;
  const unsigned long found = OnCurrent(family, reportPath, repair ? 1 : 0);
  CurrentDatabase = saved;
  check.Close();
  report = ReadAll(reportPath);
  return found;
}

}  // namespace checkruns
