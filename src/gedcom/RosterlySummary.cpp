/*
 * Writes a text summary of the exported individuals and marriages with the ordinances each
 * qualifies for, and on request dates the qualifying ones in the database as submitted today.
 * RunRosterlySummary builds one block of text per record and hands it to Report, which converts
 * and writes it; the first failed write ends the run. Individuals come first and marriages second,
 * since the spouse sealings are judged and counted per marriage. The file takes its name only at
 * the final Close, after the last total. Without a wanted report the same passes still run, for
 * the marks alone.
 */
#include "RosterlySummary.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "Clock.h"
#include "CodePage.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "EventValue.h"
#include "FamilyLinkRecord.h"
#include "FileSystem.h"
#include "FileUtil.h"
#include "GedcomExporter.h"
#include "IndividualRecord.h"
#include "MarriageRecord.h"
#include "OrdinanceObject.h"
#include "Ports.h"
#include "RecordAccess.h"
#include "ReplaceFile.h"
#include "ZelQualification.h"

namespace gedcom {

namespace {

constexpr const char* kSeparator =
    "-------------------------------------------------------------------\r\n";
constexpr const char* kRecordEnd = "---\r\n";
// The ordinance codes start after this many letters of name.
constexpr std::size_t kNameColumn = 56;
// Fixed English names, so the date in the heading does not depend on the locale.
constexpr const char* kEnglishMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* kInstructions =
    "Instructions: Review the information on the report for accuracy. Then take the labeled "
    "disk to your local Arvendel Center, run the file through the Rosterly program there, and "
    "submit the file that Rosterly creates.\r\n";
constexpr const char* kFacilitateParents =
    "This record added to facilitate sealing a child to parent.\r\n";
constexpr const char* kFacilitateSpouse =
    "This record added to facilitate a sealing to spouse.\r\n";

// Reasons of the qualification rules, then the summary's own two.
constexpr int kParentsNotSelected = 100;
// Both numbers lie above the indexes of the text table in ReasonText, so they cannot collide with
// a reason of the qualification rules.
constexpr int kSpouseNotSelected = 101;
// Index of "No spouse" in the table of ReasonText; the two must move together.
constexpr int kNoSpouse = 8;

// The position in the table is the reason number, so a text may be added at the end but not
// inserted. Reason 16, for example, reads "Living/no death date info".
std::string ReasonText(int reason) {
  static const char* const texts[] = {"",
                                      "Missing event date/place",
                                      "Not deceased for 1 year",
                                      "No father",
                                      "No mother",
                                      "Father not dec. for 1 year",
                                      "Mother not dec. for 1 year",
                                      "Spouse not dec. for 1 year",
                                      "No spouse",
                                      "Insufficient place info",
                                      "No sex code",
                                      "Father's name is missing",
                                      "Insufficient info on mother",
                                      "Missing spouse's name",
                                      "Insufficient marriage data",
                                      "Missing name",
                                      "Living/no death date info",
                                      "No death info on father",
                                      "No death info on mother",
                                      "No death info on spouse"};
  if (reason == kParentsNotSelected) return "Parents Not Selected";
  if (reason == kSpouseNotSelected) return "Spouse Not Selected";
  // Zero, negative and unknown numbers give an empty text instead of an index outside the table.
  if (reason > 0 && reason < static_cast<int>(std::size(texts))) return texts[reason];
  return "";
}

// Filled to the column by letters, a letter held as a private pair counted once.
std::string Padded(std::string name) {
  // Counts letters, not bytes, so that names with paired letters line up too. A name of 20 letters
  // gets 36 blanks; one of 56 or more is left uncut and unpadded.
  const std::size_t letters = plat::CharacterCount(name);
  if (letters < kNameColumn) name.append(kNameColumn - letters, ' ');
  return name;
}

// The status lines of one ordinance: nothing when it qualifies.
std::string StatusLine(const char* prefix, int status, int reason) {
  // The prefix carries its own colon and blank: "B: " with status kZelNotQualified and reason 15
  // gives "B: (Not qualified) Missing name".
  if (status == kZelNotNeeded) return std::string(prefix) + "(Not needed)\r\n";
  if (status == kZelNotQualified)
    return std::string(prefix) + "(Not qualified) " + ReasonText(reason) + "\r\n";
  return "";
}

// The first recorded of birth, christening, death and burial.
std::string KeyEventLine(const CIndividualRecord& p) {
  // The order of this array is the order of preference.
  const std::pair<const char*, const CEventValue*> events[] = {{"Birth:", &p.birth},
                                                               {"Christen:", &p.christening},
                                                               {"Death:", &p.death},
                                                               {"Burial:", &p.burial}};
  for (const auto& [label, e] : events) {
    // An event counts as recorded with either a date or a place; it is passed over only when both
    // are missing.
    if (!e->date.IsSet() && CEventValue::IsPlaceEmpty(e)) continue;
    return std::string("  ") + label + " " + e->date.ToString() + "   " +
           JoinPlaceParts(e->place[0], e->place[1], e->place[2], e->place[3], ", ") + "\r\n";
  }
  return "";
}

CDateValue SubmittedToday() {
  CDateValue date;
  date.SetToday();
  // Set after SetToday, so that the qualifier stands whatever that call does to the other fields.
  date.qualifier = CDateValue::kQualSub;
  return date;
}

// Marks the sealing to the parents of family mrin as submitted today. The
// sealing lives in the child's link to that family; an existing sealing keeps
// its temple and citations. A mark that cannot be written leaves it unmarked,
// as for the other ordinances.
void MarkSealingToParents(std::int32_t rin, std::int32_t mrin) {
  std::vector<std::int32_t> links;
  DbGetRelationList(links, db::kRelFamilyLinks, db::kRelParents, rin, 0);
  for (const std::int32_t number : links) {
    CFamilyLinkRecord link;
    // A link that cannot be read, or that leads to another family of the child, is passed over.
    if (DbGetRecord(number, db::kFamilyLink, &link) != 1 || link.mrin != mrin) continue;
    // Only a missing event is created; replacing an existing one would lose the details it holds.
    if (link.GetSealingEvent() == nullptr)
      link.SetSealingEvent(std::make_unique<COrdinanceObject>(nullptr, 'S'));
    link.GetSealingEvent()->date = SubmittedToday();
    (void)DbUpdateRecord(number, db::kFamilyLink, &link, 0);
    // One link per family is marked. When none matches, nothing is written.
    return;
  }
}

// The summary file, written beside its name and put in its place once whole;
// a summary that fails or stops leaves an older one as it was.
class Report {
 public:
  explicit Report(const RosterlySummaryInput& in) : in_(in) {}
  bool Open() {
    // Leaves the file closed, which Write and Close take as success while failed_ is false.
    if (!in_.writeReport) return true;
    // Its place is the family file's companion of the repository index's
    // name, which no other writer may replace while the family is open.
    const bool companion =
        !in_.familyPath.empty() && in_.reportPath == RosterlyReportPath(in_.familyPath);
    if ((companion ? file_.OpenCompanion(in_.reportPath, in_.familyPath)
                   : file_.Open(in_.reportPath)) != 0) {
      plat::MessageBox(kCannotCreateReport, kExportCaption, plat::kMbOk | plat::kMbIconExclamation);
      // failed_ is not set here, so the caller must stop on false: a later Write would find no
      // open file and report success.
      return false;
    }
    return true;
  }
  // Writes a block of code page text as UTF-8, the desktop's text files'
  // form; false (reported once) when it does not go whole.
  bool Write(const std::string& text) {
    // No open file means either that no report is wanted (true) or that an earlier write failed
    // (false).
    if (!file_.IsOpen()) return !failed_;
    if (!file_.Write(plat::AnsiToUtf8(text))) return Failed();
    return true;
  }
  bool Close() {
    if (!file_.IsOpen()) return !failed_;
    // Commit puts the finished file under its name, so this belongs after the last Write only.
    return file_.Commit() == 0 ? true : Failed();
  }

 private:
  // Returns false so that callers can tell the user, give up the file and pass on the failure in
  // one step.
  bool Failed() {
    plat::MessageBox(kCannotWriteReport, kExportCaption, plat::kMbOk | plat::kMbIconExclamation);
    file_.Abandon();
    failed_ = true;
    return false;
  }

  // Held by reference: the input must outlive the report.
  const RosterlySummaryInput& in_;
  CWholeFileWriter file_;
  bool failed_ = false;
};

}  // namespace

// Report::Open compares the wanted path with this one to choose OpenCompanion, so a report meant
// as the family file's companion must be named through here.
std::string RosterlyReportPath(const std::string& familyPath) {
  return SetExtensionLastCharStr(familyPath, 'r');
}

bool RunRosterlySummary(const RosterlySummaryInput& in) {
  Report report(in);
  if (!report.Open()) return false;
  // Number 0 stands for nobody, so a missing father or spouse never counts as selected; without a
  // selection nobody does.
  auto selected = [&](std::int32_t rin) {
    return rin != 0 && in.selected != nullptr && in.selected->Contains(rin);
  };
  const plat::LocalTime today = plat::ToLocalTime(plat::Now());
  char date[32];
  // Month 1 gives 12 % 12 = 0, "Jan", and month 12 gives 23 % 12 = 11, "Dec". The remainder also
  // keeps a month of 0 inside the array.
  std::snprintf(date, sizeof date, "%2d %s %04d", today.day,
                kEnglishMonths[(today.month + 11) % 12], today.year);

  std::string block = in.productName + "\r\nTemple Names Preparation Summary\r\nFile: " +
                      plat::PathText(in.gedcomPath) + "\r\nDate: " + date + "\r\n" + kSeparator +
                      kInstructions + kSeparator;
  if (!in.preparerName.empty()) block += in.preparerName + "\r\n\r\n";
  block += std::string("Codes:\r\n    B-Baptism\r\n    E-Endowment\r\n    SP-Seal to Parents\r\n") +
           "    SS-Seal to Spouse\r\n" + kSeparator;
  block += "Records selected from: " + plat::PathText(in.familyPath) + "\r\n" + kSeparator +
           "Individuals                                   Qualified Ordinances\r\n" + kSeparator;
  // Writing block by block keeps only one record's text in memory.
  if (!report.Write(block)) return false;

  long baptisms = 0, endowments = 0, sealingsToParents = 0, sealingsToSpouse = 0;
  for (std::int32_t rin = 1; rin <= in.maxRin; ++rin) {
    if (!in.individualExported(rin)) continue;
    CIndividualRecord p;
    // A number whose record cannot be read is left out of both the list and the totals.
    if (family::Read(p, rin) != 1) continue;
    block = Padded(p.GetName(0, false, 0, false));
    std::string statusLines;
    if (selected(rin)) {
      const std::int32_t parents = p.numbers[CIndividualRecord::kParentsMrin];
      CMarriageRecord family;
      // Stays 0 without parents or when their marriage cannot be read, which the test of
      // submitAllSelected below treats as not selected.
      std::int32_t father = 0;
      if (parents != 0 && DbGetRecord(parents, db::kMarriage, &family) == 1)
        father = family.husband;
      int bReason = 0, eReason = 0, sReason = 0;
      const int b = GetZelStatusForRecord(p, 0, kZelBaptism, bReason);
      const int e = GetZelStatusForRecord(p, 0, kZelEndowment, eReason);
      int s = GetZelStatusForRecord(p, parents, kZelSealingToParents, sReason);
      // Done before the counting, the codes and the marking, so that a sealing turned down here is
      // left out of all three and explained by its own reason.
      if (s == kZelQualified && in.submitAllSelected && !selected(father)) {
        s = kZelNotQualified;
        sReason = kParentsNotSelected;
      }
      baptisms += b == kZelQualified;
      endowments += e == kZelQualified;
      sealingsToParents += s == kZelQualified;
      // Blanks of equal width stand in for missing codes, so B, E and SP keep their columns: "B  E
      // SP" in full, "B" and seven blanks for a baptism alone.
      block += std::string(b == kZelQualified ? "B" : " ") + "  " +
               (e == kZelQualified ? "E" : " ") + "  " + (s == kZelQualified ? "SP" : "  ") +
               "\r\n";
      statusLines = StatusLine("B: ", b, bReason) + StatusLine("E: ", e, eReason) +
                    StatusLine("SP: ", s, sReason);
      // Baptism and endowment lie in the individual's own record, so one update stores both. The
      // statuses were worked out beforehand and are not affected by the new dates.
      if (in.markSubmitted && (b == kZelQualified || e == kZelQualified)) {
        if (b == kZelQualified) p.baptism.date = SubmittedToday();
        if (e == kZelQualified) p.endowment.date = SubmittedToday();
        // A mark that cannot be written (told by the engine) leaves the
        // ordinance unmarked; the report says what qualified all the same.
        (void)family::Update(p, 0);
      }
      // Apart from the update above, because this date belongs to the child's link to the family,
      // not to the individual.
      if (in.markSubmitted && s == kZelQualified) MarkSealingToParents(rin, parents);
      if (b != kZelQualified && e != kZelQualified && s != kZelQualified)
        statusLines += kFacilitateSpouse;
    } else {
      block += "        \r\n";  // blank codes
      statusLines = kFacilitateParents;
    }
    block += KeyEventLine(p) + statusLines + kRecordEnd;
    if (!report.Write(block)) return false;
  }
  char totals[160];
  // Three longs of up to 20 characters and the labels come to about 75, well within the buffer. SS
  // is missing here because the marriages have not been gone through yet.
  std::snprintf(totals, sizeof totals, "B: %ld  E: %ld  SP: %ld", baptisms, endowments,
                sealingsToParents);
  block = std::string(kSeparator) + "Total Individual Ordinances -- " + totals + "\r\n\r\n" +
          kSeparator + "Marriages                                     Qualified Ordinances\r\n" +
          kSeparator;
  if (!report.Write(block)) return false;

  for (std::int32_t mrin = 1; mrin <= in.maxMrin; ++mrin) {
    if (!in.marriageExported(mrin)) continue;
    CMarriageRecord m;
    if (DbGetRecord(mrin, db::kMarriage, &m) != 1) continue;
    CIndividualRecord husband, wife;
    // False both for an absent husband and for one whose record cannot be read; the marriage is
    // listed either way.
    const bool hasHusband = m.husband != 0 && family::Read(husband, m.husband) == 1;
    const bool hasWife = m.wife != 0 && family::Read(wife, m.wife) == 1;
    // A missing husband still fills the name column with blanks, so that the code stays in its
    // place.
    block = Padded(hasHusband ? husband.GetName(0, false, 0, false) : "");
    const bool anySelected = selected(m.husband) || selected(m.wife);
    // These values stand when a partner is selected but neither record can be read: the marriage
    // then shows "SS: (Not qualified) No spouse".
    int status = kZelNotQualified, reason = kNoSpouse;
    if (anySelected) {
      if (hasHusband || hasWife)
        status =
            GetZelStatusForRecord(hasHusband ? husband : wife, mrin, kZelSealingToSpouse, reason);
      // Both partners must be selected, whatever submitAllSelected says. With only one, a
      // qualifying sealing becomes kSpouseNotSelected and is neither counted nor marked.
      if (status == kZelQualified && selected(m.husband) && selected(m.wife)) {
        block += "SS";
        ++sealingsToSpouse;
      } else if (status == kZelQualified) {
        status = kZelNotQualified;
        reason = kSpouseNotSelected;
      }
    }
    // The code had to be added before this line end: it stands on the husband's line, and the
    // wife's name follows on the next, empty if there is none.
    block += "\r\n" + (hasWife ? wife.GetName(0, false, 0, false) : std::string()) + "\r\n";
    block += "   Marriage: " + m.marriage.date.ToString() + "-MRIN " + std::to_string(mrin) +
             " - " + "   " +
             JoinPlaceParts(m.marriage.place[0], m.marriage.place[1], m.marriage.place[2],
                            m.marriage.place[3], ",") +
             "\r\n";
    if (anySelected) {
      // The status is still kZelQualified here only when both partners are selected, so one
      // partner's selection alone never dates the sealing.
      if (in.markSubmitted && status == kZelQualified) {
        m.sealingToSpouse.date = SubmittedToday();
        (void)family::Update(m, 0);  // as for the individuals above
      }
      block += StatusLine("SS: ", status, reason);
    } else {
      block += kFacilitateParents;
    }
    block += kRecordEnd;
    if (!report.Write(block)) return false;
  }
  block = std::string(kSeparator) +
          "Total Marriage Ordinances -- SS: " + std::to_string(sealingsToSpouse) + "\r\n\r\n";
  if (!report.Write(block)) return false;
  // The only way to a finished file: each earlier return leaves without Commit.
  return report.Close();
}

}  // namespace gedcom
