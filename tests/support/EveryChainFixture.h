#pragma once
// A test on the family of every chain (EveryLinkFamily.h), open and checked
// clean, with its stored fields read and set as their bytes stand.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "CheckRuns.h"
#include "EveryLinkFamily.h"
#include "FileLayout.h"
#include "OpenFamilyFixture.h"
#include "RawFields.h"
#include "TestHelpers.h"

class EveryChainFixture : public OpenFamilyFixture {
 protected:
  void SetUp() override {
    OpenFamilyFixture::SetUp();
    ASSERT_TRUE(BuildEveryChain(Engine()));
    ASSERT_EQ(Check(0), 0u) << ReadAll(report);
  }
  ORV3& Engine() { return *CurrentDatabase->engine; }
  unsigned long Check(int repair) { return checkruns::OnCurrent(family, report, repair); }
  std::int32_t I32(orv::RecordKind kind, std::int32_t r, int at) {
    return rawfields::Get(Engine(), kind, r, at);
  }
  void Set(orv::RecordKind kind, std::int32_t r, int at, std::int32_t value) {
    rawfields::Set(Engine(), kind, r, at, value);
  }
  std::string report = dir.File("family.rpt");
};
