// The GEDCOM import of FAM records: spouses, children with their
// relationships and sealings, family events and the spouse sealing.

#include "GedcomImporter.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "DbCalls.h"
#include "GedcomImportSupport.h"
#include "IndividualRecord.h"
#include "MarriageRecord.h"

namespace gedcom {

using namespace importing;

namespace {

bool IsFamilyEvent(TagCode tag) {
  switch (tag) {
    case kTagAnul:
    case kTagCens:
    case kTagDiv:
    case kTagDivf:
    case kTagEnga:
    case kTagEven:
    case kTagMarb:
    case kTagMarc:
    case kTagMarl:
    case kTagMars:
    case kTagMarr:
      return true;
    default:
      return false;
  }
}

// The value of a DIV line that only says whether the couple divorced.
bool IsStatusWord(const std::string& value) {
  const std::string word = Trim(value);
  return word.empty() || EqualNoCase(word, "Y") || EqualNoCase(word, "YES") ||
         EqualNoCase(word, "N");
}

// A marriage event says the couple married: the family is married unless
// the file says it divorced.
void MarkMarried(CMarriageRecord& record) {
  if (record.status != 'D') record.status = 'M';
}

}  // namespace

// The lines under a CHIL line: adoption, the relationships to father and
// mother, and the child's sealing to the family; true when any was given.
bool CGedcomImporter::ReadChildLinkDetails(FamcLink& link, Pending& pending) {
  bool relation = false;
  std::map<int, std::string> seen;
  while (const CGedcomLine* c = reader_.NextAtLevel(2, true)) {
    const CGedcomLine cl = *c;
    if ((cl.tagCode == kTagXFrel || cl.tagCode == kTagXMrel) &&
        !FirstOfItsTag(seen, cl, "relationship of a child")) {
      ReadUnder(cl, &pending, "Family Child Record");
      continue;
    }
    if (cl.tagCode == kTagAdop || cl.tagCode == kTagXFrel || cl.tagCode == kTagXMrel) {
      link.said = cl.position;
      link.given = true;
    }
    if (cl.tagCode == kTagAdop) {
      link.father = link.mother = 'a';
      relation = true;
      ReadUnder(cl, &pending, "Family Child Record");
    } else if (cl.tagCode == kTagXFrel || cl.tagCode == kTagXMrel) {
      const char letter = PedigreeLetter(cl.value);
      if (!letter)
        Error(cl.position,
              Format(cl.tagCode == kTagXFrel ? "Unknown child-to-father relationship '%s'."
                                             : "Unknown child-to-mother relationship '%s'.",
                     {cl.value}));
      else
        (cl.tagCode == kTagXFrel ? link.father : link.mother) = letter;
      relation = true;
      ReadUnder(cl, &pending, "Family Child Record");
    } else if (cl.tagCode == kTagSlgc) {
      link.sealed = relation = true;
      (void)SealingOf(link);
      if (!cl.value.empty()) ParseSealingDate(cl, SealingOf(link));
      while (const CGedcomLine* d = reader_.NextAtLevel(3, true)) {
        const CGedcomLine dl = *d;
        if ((dl.tagCode == kTagDate || dl.tagCode == kTagStat) && SealingOf(link).date.IsSet()) {
          Warning(dl.position, Format("The family file keeps one date of a sealing to parents: "
                                      "'%s' is kept, '%s' is not.",
                                      {SealingOf(link).date.ToString(), dl.value}));
          ReadUnder(dl, &pending, "Child-to-Family sealing with Family Record");
        } else if (dl.tagCode == kTagDate || dl.tagCode == kTagStat) {
          ParseSealingDate(dl, SealingOf(link));
          ReadUnder(dl, &pending, "Child-to-Family sealing with Family Record");
        } else if (dl.tagCode == kTagTemp) {
          KeepFirst(SealingOf(link).templeCode, dl, "temple of a sealing to parents");
          ReadUnder(dl, &pending, "Child-to-Family sealing with Family Record");
        } else {
          ReportUnexpected(dl, "Child-to-Family sealing with Family Record", &pending);
        }
      }
    } else {
      ReportUnexpected(cl, "Family Child Record", &pending);
    }
  }
  return relation;
}

// A CHIL line: the child joins the family, and what its lines say of the
// relationship and the sealing goes to the child's link to the family.
void CGedcomImporter::ReadFamilyChild(const CGedcomLine& sub, std::int32_t mrin, Xref& family,
                                      Pending& pending) {
  std::int32_t child = -1;
  if (sub.pointer) child = ResolveXref(db::kIndividual, sub.value, sub.position, false);
  if (child <= 0) {
    if (!sub.pointer) Error(sub.position, "'CHIL' line is missing its pointer.");
    ReadUnder(sub, &pending, "Family Child Record");
    return;
  }
  childLinks_.Append(family.children, {xrefs_.find(sub.value), sub.position});
  FamcLink link;
  link.family = mrin;
  if (!ReadChildLinkDetails(link, pending)) return;
  Xref& person = *Entry(sub.value);
  bool found = false;
  for (auto& p : parentLinks_.Items(person.parentFamilies))
    if (p.family == mrin) {
      const bool differs =
          link.given && p.given && (p.father != link.father || p.mother != link.mother);
      if (differs && !p.givenByFamc) {
        // Of two CHIL lines of one child the first stands.
        TellRelationshipNotKept(p, link, "CHIL", "CHIL");
      } else if (link.given && (link.father != 'b' || link.mother != 'b')) {
        if (differs) TellRelationshipNotKept(link, p, "CHIL", "FAMC");
        p.father = link.father;
        p.mother = link.mother;
        p.said = link.said;
        p.given = true;
        p.givenByFamc = false;
      } else if (differs) {
        // A birth said by the CHIL line gives way to what the FAMC line says.
        TellRelationshipNotKept(p, link, "FAMC", "CHIL");
      }
      if (link.sealed) {
        p.sealed = true;
        p.sealing = link.sealing;
      }
      found = true;
    }
  if (!found) parentLinks_.Append(person.parentFamilies, link);
}

// A family event other than the first marriage; a DIV line with lines
// under it is one too, and marks the marriage divorced.
void CGedcomImporter::ReadFamilyEvent(const CGedcomLine& sub, CMarriageRecord& record,
                                      Pending& pending) {
  const TagCode tag = sub.tagCode;
  if (tag == kTagDiv) {
    reader_.PushBack();  // the level-2 line the caller's test read
    record.status = 'D';
  }
  if (tag == kTagMarr) MarkMarried(record);
  EventRead event;
  event.tag = tag == kTagEven ? "EVEN" : sub.tag;
  event.description = sub.value;
  event.position = sub.position;
  ReadEventDetail(sub, db::kOwnerMarriage, tag == kTagMarr ? 4 : 0, event, pending);
  SetEventType(sub, db::kOwnerMarriage, event);
  pending.userEvents.push_back(std::move(event));
}

void CGedcomImporter::ReadFamily(const CGedcomLine& line) {
  std::string key;
  bool again = false;
  const std::int32_t mrin = DefineRecord(db::kMarriage, line, key, &again);
  if (mrin < 0) return;
  Xref& family = xrefs_[key];  // entries stay where they are while others are added
  CMarriageRecord record;
  if (!ReadBack(mrin, db::kMarriage, &record, line, "family")) return;
  Pending pending(db::kOwnerMarriage, mrin, line.xref);
  // A family defined again adds its notes to those it has.
  if (again) pending.notes = DbGetNotes(mrin, 0, db::kMarriage, 0, 1, 0);
  while (const CGedcomLine* l = reader_.NextAtLevel(1, true)) {
    const CGedcomLine sub = *l;
    const TagCode tag = sub.tagCode;
    if (IsVoidPointer(sub)) {
      TellVoidPointer(sub, &pending);
    } else if (tag == kTagHusb || tag == kTagWife) {
      const bool husband = tag == kTagHusb;
      std::int32_t rin = -1;
      if (sub.pointer)
        rin = ResolveXref(db::kIndividual, sub.value, sub.position, false);
      else
        Error(sub.position, Format("'%s' line is missing its pointer.", {sub.tag}));
      // One person cannot be both spouses of a marriage, and a marriage has
      // one husband and one wife: the first line of a role is kept, a later
      // one is refused before it sets a sex or a spouse link.
      const std::int32_t kept = husband ? family.husband : family.wife;
      if (rin > 0 && rin == (husband ? family.wife : family.husband)) {
        Error(sub.position,
              Format("'%s' is already the %s in this family; the %s line is not kept.",
                     {sub.value, husband ? "wife" : "husband", sub.tag}));
      } else if (rin > 0 && kept > 0 && rin != kept) {
        Error(sub.position,
              Format("This family already has a %s; the %s line for '%s' is not kept.",
                     {husband ? "husband" : "wife", sub.tag, sub.value}));
      } else if (rin > 0) {
        Xref& person = *Entry(sub.value);
        const char role = husband ? 'M' : 'F';
        if (person.sex == 0) {
          person.sex = role;
          person.sexFromRole = true;
          // The read without names tells whether the whole record changes.
          CIndividualRecord ind;
          if (DbGetIndividualRecord(rin, ind, 2) == 1 && ind.sex != role &&
              DbGetRecord(rin, db::kIndividual, &ind) == 1) {
            ind.sex = role;
            // A failed write makes the import incomplete (counted by the file).
            (void)DbUpdateRecord(rin, db::kIndividual, &ind);
          }
        } else if (person.sex != role) {
          RoleSexError(sub.position, person.sex, sub.value, husband);
        }
        Xref& fam = family;
        (husband ? fam.husband : fam.wife) = rin;
      }
      ReadUnder(sub, &pending, "Family Record");
    } else if (tag == kTagChil) {
      ReadFamilyChild(sub, mrin, family, pending);
    } else if (tag == kTagMarr && IsOpenSlot(record.marriage)) {
      MarkMarried(record);
      EventRead event;
      event.tag = sub.tag;
      ReadEventDetail(sub, db::kOwnerMarriage, 4, event, pending);
      CountSlotTexts(sub, event, pending);
      record.marriage = event.value;
      for (auto& c : event.citations) {
        c.record.ownerLetter = db::kOwnerMarriageEvent;
        pending.citations.push_back(std::move(c));
      }
    } else if (tag == kTagDiv && !reader_.NextAtLevel(2, false) && IsStatusWord(sub.value)) {
      record.status = EqualNoCase(Trim(sub.value), "N") ? 'M' : 'D';
    } else if (IsFamilyEvent(tag)) {
      // A DIV line with a text of its own ("1 DIV Legal separation", as our
      // own export writes a divorce whose type describes it) is an event too.
      ReadFamilyEvent(sub, record, pending);
    } else if (tag == kTagSlgs) {
      ReadOrdinance(sub, record.sealingToSpouse, db::kOwnerSealingToSpouse, 3, "ZEL Spouse Sealing",
                    pending, nullptr);
    } else if (tag == kTagNchi) {
      // The family file counts the children it links; a count of its own
      // has no place there.
      NotKept("NCHI of a family", &sub, &pending);
    } else if (tag == kTagXStat && EqualNoCase(sub.value, "Not_Married")) {
      // The family file tells a divorced couple from a married one only.
      NotKept("_STAT Not_Married of a family", &sub, &pending);
    } else if (tag == kTagXStat) {
      if (EqualNoCase(sub.value, "Married"))
        record.status = 'M';
      else
        Error(sub.position, Format("Unknown Marriage Status '%s'", {sub.value}));
      ReadUnder(sub, &pending, "Family Record");
    } else if (tag == kTagSour) {
      ReadCitation(sub, db::kOwnerMarriage, pending.citations, pending);
    } else if (tag == kTagNote) {
      ReadNoteStructure(sub, pending);
    } else if (tag == kTagObje) {
      pending.media.emplace_back();
      ReadMultimedia(sub, pending.media.back(), pending);
    } else if (tag == kTagResn) {
      // A privacy restriction: the family file has no place for it.
      NotKept("RESN of a family", &sub, &pending);
    } else {
      ReportUnexpected(sub, "Family Record", &pending);
    }
  }
  UpdateRecord(mrin, db::kMarriage, &record, line, "family");
  StorePending(pending);
}

void CGedcomImporter::ParseSealingDate(const CGedcomLine& line, COrdinanceValue& sealing) {
  CDateValue date;
  if (date.ParseText(line.value, false, true) != CDateValue::kParseStandard) {
    Warning(line.position, Format("Invalid SLGC date '%s'", {line.value}));
    return;
  }
  sealing.date = date;
}

void CGedcomImporter::RoleSexError(const LinePosition& pos, char sex, const std::string& xref,
                                   bool husband) {
  const char* role = husband ? "husband" : "wife";
  if (sex == 'U')
    Error(pos, Format("An individual of unknown sex (%s) has been defined as the %s in a family.",
                      {xref, role}));
  else
    Error(pos, Format("A %s individual (%s) has been defined as the %s in a family.",
                      {sex == 'M' ? "male" : "female", xref, role}));
}

}  // namespace gedcom
