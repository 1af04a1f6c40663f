/*
 * Reads persons and marriages from the open family file for the report sheet, and serves as the
 * Family Group page's source of couples. Numbers of zero or below are turned away before the
 * database is asked, and a record counts as read only when the call returns 1.
 */
#include "SheetFamilyReads.h"

#include "DbCalls.h"
#include "DbCodes.h"
#include "IndividualRecord.h"
#include "MarriageRecord.h"
#include "Ports.h"
#include "RecordAccess.h"

namespace rpt {

bool ReadIndividualName(std::int32_t rin, int identifierDisplay, std::string& name) {
  CIndividualRecord record;
  if (rin <= 0 || family::Read(record, rin) != 1) return false;
  name = record.GetName(identifierDisplay == 1 ? 1 : 0, false, 1, false);
  return true;
}

std::vector<std::int32_t> MarriagesOf(std::int32_t rin) {
  std::vector<std::int32_t> marriages;
  // The count is asked first because DbGetRelation needs to know how many entries to fetch.
  const int count = rin > 0 ? DbGetRelationCount(rin, db::kRelMarriages, 0, 1) : 0;
  if (count <= 0 || DbGetRelation(rin, db::kRelMarriages, count, marriages) <= 0) return {};
  // The list is filled up to the count asked; only real marriages count.
  std::erase(marriages, 0);
  return marriages;
}

void LiveNumberRange(bool marriages, std::int32_t& low, std::int32_t& high) {
  const int query = marriages ? db::kQueryMarriages : db::kQueryIndividuals;
  low = high = 0;
  // With no active records the range stays 0 and 0, and no walk is started.
  if (DbGetActiveRecordCount(marriages ? db::kMarriage : db::kIndividual) == 0) return;
  low = DbGetRIN(1, query, db::kWalkNextOrSame);
  // Walks down from the largest 32-bit number as the line above walks up from 1: with live numbers
  // 3 and 7, low is 3 and high is 7.
  high = DbGetRIN(0x7FFFFFFF, query, db::kWalkPreviousOrSame);
}

bool DbCoupleSource::ReadPerson(std::int32_t rin, Person& out) {
  CIndividualRecord record;
  if (rin <= 0 || family::Read(record, rin) != 1) return false;
  out.name = record.GetName(display_ == 1 ? 1 : 0, false, 1, false);
  out.sex = record.sex;
  out.marriages = MarriagesOf(rin);
  std::vector<std::int32_t> parents;
  // Asks for one parent family only, the first; 0 stands for none.
  out.parentFamily =
      DbGetRelation(rin, db::kRelParents, 1, parents) > 0 && !parents.empty() ? parents.front() : 0;
  return true;
}

bool DbCoupleSource::ReadMarriage(std::int32_t mrin, std::int32_t& husband, std::int32_t& wife) {
  CMarriageRecord marriage;
  if (mrin <= 0 || family::Read(marriage, mrin) != 1) return false;
  husband = marriage.husband;
  wife = marriage.wife;
  return true;
}

std::string DbCoupleSource::SpouseName(std::int32_t rin) {
  std::string name;
  return ReadIndividualName(rin, display_, name) ? name : std::string();
}

std::int32_t DbCoupleSource::PickMarriage(std::int32_t rin,
                                          const std::vector<std::int32_t>& marriages) {
  // Without a dialog attached, 0 is returned: no marriage picked.
  return pick ? pick(rin, marriages) : 0;
}

void DbCoupleSource::Warn(const std::string& text) {
  plat::MessageBox(text, "", plat::kMbOk | plat::kMbIconExclamation);
}

}  // namespace rpt
