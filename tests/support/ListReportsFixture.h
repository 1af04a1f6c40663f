#pragma once
// The fixture of tests that run the list reports over a family of
// ReportFamiliesFixture: the list kinds' paginators registered, and the
// list work files and the report request cleared after each test.

#include "ListPages.h"
#include "ListPagination.h"
#include "ReportFamilies.h"
#include "ReportKinds.h"

class ListReportsFixture : public ReportFamiliesFixture {
 protected:
  void SetUp() override {
    ReportFamiliesFixture::SetUp();
    rpt::RegisterMoreListReports();
  }
  void TearDown() override {
    rpt::CleanupListPages();
    rpt::CurrentReportRequest() = {};
    ReportFamiliesFixture::TearDown();
  }
};
