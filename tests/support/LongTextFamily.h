/*
 * Stores one family spanning three generations, with two marriages, two user events and a note,
 * and hands back the record numbers so that tests can run reports on them. Build calls Store,
 * which works from the people outwards: a person must have a number before a marriage, parent
 * link, event or note can refer to it. The first step found to have failed ends the work and
 * leaves whole false, with the records stored so far still in the file. SetLongFamilyLayout
 * touches no records; it only fills a report layout that suits these people.
 */
#pragma once
// A family whose texts are longer than the cells of the reports: long names,
// long places of four parts, long text dates and user events of long titles.
// Built through the database calls in the open family file; for the tests
// of how report cells fit their texts.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CustomFieldCatalog.h"
#include "CustomReportLayout.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "EventTypeRecord.h"
#include "IndividualRecord.h"
#include "MarriageRecord.h"
#include "RecordAccess.h"
#include "UserEventRecord.h"

struct LongTextFamily {
  // The 73 characters here go past the 50 a date holds, while kLongMarriageDate has 48 and stays
  // within them.
  static constexpr const char* kLongTextDate =
      "(in the year of the great flood that took the old mill at the river bend)";
  // Serves as both the title and the short title of its event type, so a report that picks the
  // short one gets no shorter text.
  static constexpr const char* kEmigration =
      "Emigration to the United States of America by way of Hamburg";
  static constexpr const char* kBaptism = "Baptism in the old parish church of Saint Nicholas";
  // A text marriage date near the 50 characters a date holds.
  static constexpr const char* kLongMarriageDate =
      "(in the spring after the harvest feast at Dalby)";
  static constexpr const char* kDescription =
      "with his brother and two cousins from Dalby on the steamer Thingvalla";
  // An address line that holds a line break, as an import may leave it.
  static constexpr const char* kAddressFirst = "17 Kungsgatan";
  static constexpr const char* kAddressSecond = "22350 Lund";

  // Record numbers as the database gave them, 0 for a step not reached. The father and mother are
  // the husband's parents; their own marriage number is not kept here.
  std::int32_t husband = 0, wife = 0, marriage = 0, father = 0, mother = 0;
  // His second wife, of a long name, married on a long text date.
  std::int32_t secondWife = 0, secondMarriage = 0;
  // In the order they are stored: Wilhelmina first, then Friedrich.
  std::vector<std::int32_t> children;
  // Everyone, husband first.
  std::vector<std::int32_t> people;
  bool whole = false;  // every record was stored

  // Builds the family; whole tells whether every record was stored.
  static LongTextFamily Build() {
    LongTextFamily f;
    f.whole = f.Store();
    return f;
  }

 private:
  // The four parts run from the smallest area to the largest. A place without a state passes ""
  // for it, so the country stays in the fourth part.
  static void SetPlace(CEventValue& event, const char* town, const char* county,
                       const char* state, const char* country) {
    event.place[0] = town;
    event.place[1] = county;
    event.place[2] = state;
    event.place[3] = country;
  }
  // The answer is the new record's number; callers take 0 or less as a failure.
  static std::int32_t Add(CIndividualRecord& person) {
    return static_cast<std::int32_t>(family::Add(person, 0));
  }
  // Only the years vary between people made here: born 1820 and died 1890 gives 14 May 1820 and 2
  // November 1890, with the birth always in Lund.
  static std::int32_t Person(const char* given, const char* surname, char sex, int born,
                             int died) {
    CIndividualRecord person;
    person.surname = surname;
    person.givenNames[0] = given;
    person.sex = sex;
    person.birth.date.Set(born, 5, 14);
    SetPlace(person.birth, "Lund", "Malmohus County", "Scania Province", "Kingdom of Sweden");
    person.death.date.Set(died, 11, 2);
    return Add(person);
  }
  // Stores in three steps, each needing the number from the one before: the event type, the event
  // of that type, then the link that ties the event to its owner. Every call adds a new type, even
  // for a title used before.
  static bool UserEvent(std::int32_t owner, const char* title, const CDateValue& date,
                        const char* town, const char* description) {
    CEventTypeRecord type;
    type.title = title;
    type.shortTitle = title;
    type.dateKind = 1;
    // An empty description makes a type without one, as for the baptism; the emigration's type has
    // one.
    type.hasDescription = *description != 0 ? 1 : 0;
    const std::int32_t typeNumber = DbAddRecord(db::kEventType, 0, &type);
    if (typeNumber <= 0) return false;
    CUserEventRecord event(owner, db::kOwnerIndividual, typeNumber, 0);
    event.GetEvent()->date = date;
    event.GetEvent()->place[0] = town;
    event.description = description;
    const auto number = static_cast<std::int32_t>(family::Add(event, 0));
    // The link is tried only when the event got a number, and a failed link counts as a failure of
    // the whole event.
    return number > 0 && DbLinkRecord(number, db::kUserEvent, owner, db::kOwnerIndividual) > 0;
  }

  // Answers false at the first check that fails, with nothing undone. The people list is filled
  // only at the very end, so it stays empty after a failure even though single numbers may be set.
  bool Store() {
    CIndividualRecord him;
    him.surname = "Featherstonehaugh-Cholmondeley";
    him.givenNames[0] = "Maximilian Alexander Bartholomew";
    him.sex = 'M';
    him.birth.date.Set(1850, 3, 12);
    SetPlace(him.birth, "Lund", "Malmohus County", "Scania Province", "Kingdom of Sweden");
    him.christening.date.Set(1850, 4, 3);
    SetPlace(him.christening, "Lund Cathedral Parish", "Malmohus County", "", "Sweden");
    him.death.date.SetText(kLongTextDate);
    SetPlace(him.death, "Lower Middlewick-upon-Severn", "Worcestershire", "West Midlands Region",
             "United Kingdom of Great Britain");
    him.burial.date.Set(1931, 2, 20);
    SetPlace(him.burial, "Saint Nicholas Churchyard", "Worcestershire", "", "England");
    him.contact[CIndividualRecord::kContactName] = "Maximilian Featherstonehaugh-Cholmondeley";
    // The stored line reads "17 Kungsgatan", a carriage return and line feed, then "22350 Lund",
    // all in one address field.
    him.contact[CIndividualRecord::kContactAddress1] =
        std::string(kAddressFirst) + "\r\n" + kAddressSecond;
    him.contact[CIndividualRecord::kContactCity] = "Lower Middlewick-upon-Severn";
    husband = Add(him);

    CIndividualRecord her;
    her.surname = "Wolfeschlegelsteinhausenbergerdorff";
    her.givenNames[0] = "Anna Charlotte Wilhelmina Augusta";
    her.sex = 'F';
    her.birth.date.SetText("(about the time the second railway bridge was opened)");
    SetPlace(her.birth, "Hamburg-Altona", "Free and Hanseatic City of Hamburg", "",
             "German Confederation");
    her.death.date.Set(1935, 8, 9);
    SetPlace(her.death, "Kidderminster", "Worcestershire", "", "England");
    wife = Add(her);
    if (husband <= 0 || wife <= 0) return false;
    // Relating the two creates the marriage and answers its number. The date and place are not
    // part of that call, so the record is read back, filled in and updated.
    marriage = DbSetRelation(husband, wife, db::kRelHusband, 0);
    CMarriageRecord m;
    if (marriage <= 0 || family::Read(m, marriage) != 1) return false;
    m.marriage.date.Set(1879, 9, 27);
    SetPlace(m.marriage, "Hamburg Sankt Michaelis", "Free and Hanseatic City of Hamburg", "",
             "German Confederation");
    if (family::Update(m, 0) != 1) return false;

    CIndividualRecord second;
    second.surname = "Oxenstierna af Korsholm och Wasa";
    second.givenNames[0] = "Margareta Eleonora Christina";
    second.sex = 'F';
    second.birth.date.Set(1861, 7, 30);
    SetPlace(second.birth, "Uppsala", "Uppsala County", "", "Kingdom of Sweden");
    secondWife = Add(second);
    if (secondWife <= 0) return false;
    // The husband is the same person as in the first marriage, which gives him two marriages for
    // reports to show.
    secondMarriage = DbSetRelation(husband, secondWife, db::kRelHusband, 0);
    CMarriageRecord m2;
    if (secondMarriage <= 0 || family::Read(m2, secondMarriage) != 1) return false;
    m2.marriage.date.SetText(kLongMarriageDate);
    SetPlace(m2.marriage, "Uppsala Cathedral Parish", "Uppsala County", "", "Kingdom of Sweden");
    if (family::Update(m2, 0) != 1) return false;

    father = Person("Johan Fredrik Gustaf Adolf", "Featherstonehaugh-Cholmondeley", 'M', 1820,
                    1890);
    mother = Person("Ingeborg Kristina Margareta", "Lindqvist-Oxenstierna", 'F', 1824, 1899);
    if (father <= 0 || mother <= 0) return false;
    const std::int32_t parents = DbSetRelation(father, mother, db::kRelHusband, 0);
    // Here the last argument is the number of the parents' marriage, not of a person, so that
    // marriage has to be made first.
    if (parents <= 0 || DbSetRelation(husband, 0, db::kRelParents, parents) <= 0) return false;

    for (const char* given : {"Wilhelmina Theodora Augusta Louise", "Friedrich Wilhelm Ludwig"}) {
      CIndividualRecord child;
      child.surname = him.surname;
      child.givenNames[0] = given;
      // The first letter of the given name decides: Friedrich starts with F and becomes 'M',
      // Wilhelmina does not and becomes 'F'. Another name added to the list needs this test looked
      // at again.
      child.sex = given[0] == 'F' ? 'M' : 'F';
      child.birth.date.Set(1882, 1, 15);
      SetPlace(child.birth, "Lower Middlewick-upon-Severn", "Worcestershire",
               "West Midlands Region", "United Kingdom of Great Britain");
      child.death.date.SetText("(lost at sea somewhere between Liverpool and New York)");
      const std::int32_t rin = Add(child);
      // Both children belong to the first marriage; the second has none.
      if (rin <= 0 || DbSetRelation(rin, 0, db::kRelParents, marriage) <= 0) return false;
      children.push_back(rin);
    }

    CDateValue emigrated, baptised;
    emigrated.Set(1880, 5, 12);
    baptised.Set(1850, 6, 1);
    if (!UserEvent(husband, kEmigration, emigrated, "Lund", kDescription) ||
        !UserEvent(husband, kBaptism, baptised, "Malmo", ""))
      return false;
    if (DbSetNotes(husband,
                   "Maximilian kept the accounts of the Featherstonehaugh-Cholmondeley estates "
                   "at Lower Middlewick-upon-Severn for thirty years.",
                   0, 0, db::kIndividual) <= 0)
      return false;
    // The second wife comes last, although she was stored before the parents and children, so this
    // is not the order of storing. Both children exist by now, since the loop above returns when
    // one fails.
    people = {husband, wife, father, mother, children[0], children[1], secondWife};
    return true;
  }
};

// A custom report layout of the birth and death dates and places, in
// columns narrower than the family's long dates and places.
inline void SetLongFamilyLayout(CCustomReportLayout& layout) {
  // Clears what the caller's layout held, so that columns from earlier use don't stay in front of
  // these four.
  layout = {};
  layout.title = "Long Family";
  struct Column {
    std::int32_t field;
    int width;
    const char* heading;
  };
  for (const Column& c : {Column{rpt::kFieldBirthDate, 12, "Born"},
                          Column{rpt::kFieldBirthPlace, 20, "Birthplace"},
                          Column{rpt::kFieldDeathDate, 12, "Died"},
                          Column{rpt::kFieldDeathPlace, 20, "Place of death"}}) {
    // Each column is an object of its own, and the layout takes ownership of it when it is moved
    // into the list.
    auto column = std::make_unique<CCustomReportColumn>();
    column->fieldId = c.field;
    column->width = c.width;
    column->heading = c.heading;
    layout.columns.push_back(std::move(column));
  }
}
