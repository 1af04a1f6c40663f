#pragma once
// The two-person family many Check/Repair tests start from: Ash and Birch
// added to the open family (numbers 1 and 2 in a new file) and married, Ash
// the husband.

#include <gtest/gtest.h>

#include <cstdint>

#include "DbCalls.h"
#include "DbCodes.h"
#include "IndividualRecord.h"

// The number of Ash and Birch's marriage; a failed call is a failure of the
// test (0 is then answered).
inline std::int32_t AddMarriedCouple() {
  for (const char* surname : {"Ash", "Birch"}) {
    CIndividualRecord p;
    p.surname = surname;
    const std::int32_t rin = DbAddRecord(db::kIndividual, 0, &p);
    EXPECT_GT(rin, 0) << surname;
    if (rin <= 0) return 0;
  }
  const std::int32_t marriage = DbSetRelation(1, 2, db::kRelHusband, 0);
  EXPECT_GT(marriage, 0);
  return marriage > 0 ? marriage : 0;
}
