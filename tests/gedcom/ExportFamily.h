/*
 * Fills an open family file with a fixed set of people, marriages, sources and events, exports it
 * to GEDCOM bytes and can import such bytes into a fresh file, so that a test can compare the two
 * sides of a round trip. BuildFamily has to run first, because the record numbers the fixture
 * keeps are 0 until then. Export reads whichever file is open at the moment, and ImportIntoNewFile
 * changes which one that is. The free functions cut the text into lines for comparison and supply
 * two sets of options.
 */
#pragma once
// A family built through the database calls that uses every kind of data the
// exporter writes: all name parts, events with places and citations, notes
// with line breaks and "@", tagged and untagged user events, ordinances and
// sealings, each pedigree kind, a divorce, contact data, multimedia, a source
// with its repository, accented letters and a 300-character value.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CitationRecord.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "EventTypeRecord.h"
#include "FamilyLinkRecord.h"
#include "GedcomExporter.h"
#include "ImportFixture.h"
#include "IndividualRecord.h"
#include "MarriageRecord.h"
#include "MultimediaChain.h"
#include "RecordAccess.h"
#include "RepositoryRecord.h"
#include "SourceRecord.h"
#include "UserEventRecord.h"

// The lines of a GEDCOM text (CR LF ends), a last unended one included.
inline std::vector<std::string> GedcomLines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t at = 0;
  // Each pass resumes two characters after the CR it found: in "a\r\nb" the first end is 1 and the
  // next search starts at 3. Blank lines are kept as empty strings.
  for (std::size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
    out.push_back(text.substr(at, end - at));
  // A text that ends in CR LF leaves at equal to the size, so no empty line is added after the
  // last one.
  if (at < text.size()) out.push_back(text.substr(at));
  return out;
}

// The NAME lines and the PLAC lines of events of a GEDCOM text.
inline std::vector<std::string> NameAndPlaceLines(const std::string& text) {
  std::vector<std::string> out;
  // The level and the trailing blank belong to the match: a PLAC line at level 3, or a bare NAME
  // without a value, is left out.
  for (const std::string& line : GedcomLines(text))
    if (line.starts_with("1 NAME ") || line.starts_with("2 PLAC ")) out.push_back(line);
  return out;
}

// Standard 5.5 in ANSEL with every option but the submitter.
inline gedcom::ExportOptions AllButSubmitter() {
  // Options not set here keep the defaults of ExportOptions.
  gedcom::ExportOptions o;
  o.mode = gedcom::kExportStandard;
  o.zel = true;
  o.fullLiving = true;
  o.notesAndSources = 3;
  o.confidential = true;
  o.namesOnLiving = true;
  o.contact = true;
  o.multimedia = true;
  return o;
}

// Standard 5.5 with everyone in full and nothing else.
inline gedcom::ExportOptions StandardFullLiving() {
  gedcom::ExportOptions o;
  o.mode = gedcom::kExportStandard;
  o.fullLiving = true;
  return o;
}

// Stands in for the real disk: a fixed drive with 1 GiB free (1 << 30 bytes), so that the export
// does not depend on the machine that runs the test.
struct ExportDrive : gedcom::GedcomDrive {
  bool IsRemovable(const std::string&) override { return false; }
  std::uint64_t FreeBytes(const std::string&) override { return 1u << 30; }
};

// Every live individual of the open file.
struct WholeFileFilter : gedcom::ExportFilterSet {
  WholeFileFilter() {
    // The walk starts from 0, hands each number back to get the next, and ends at the first result
    // that is not positive. The set is filled once, so a person added after the filter was made is
    // not in it.
    for (std::int32_t r = DbGetRIN(0, db::kQueryIndividuals, db::kWalkNext); r > 0;
         r = DbGetRIN(r, db::kQueryIndividuals, db::kWalkNext))
      rins.insert(r);
  }
  bool Contains(std::int32_t rin) const override { return rins.count(rin) != 0; }
  std::set<std::int32_t> rins;
};

// The default event types that ImportFixture::SetUp loads are needed here, as BuildFamily looks
// one of them up by its tag. Person below hides the Person(xref) of ImportFixture, which a derived
// test can reach only by its qualified name.
class ExportFamilyFixture : public ImportFixture {
 protected:
  // Adds a person with one given name and answers the record number. A null born or died leaves
  // that date unset.
  static std::int32_t Person(const char* given, const char* surname, char sex, const char* born,
                             const char* died) {
    CIndividualRecord p;
    p.surname = surname;
    p.givenNames[0] = given;
    p.sex = sex;
    if (born) {
      // EXPECT and not ASSERT, since ASSERT returns without a value and so compiles only in a void
      // function.
      EXPECT_EQ(p.birth.date.Parse(born), 1);
    }
    if (died) {
      EXPECT_EQ(p.death.date.Parse(died), 1);
    }
    // The fixture also has a string member called family; a name before "::" is looked up only
    // among namespaces and types, so the two do not clash.
    return static_cast<std::int32_t>(family::Add(p, 0));
  }
  // Makes child a child of marriage mrin, then writes the relation letters to the two parents into
  // the link record. An ASSERT that fails here leaves only this helper, and BuildFamily goes on
  // with its next step.
  static void SetRelations(std::int32_t child, std::int32_t mrin, char father, char mother) {
    ASSERT_GT(DbSetRelation(child, 0, db::kRelParents, mrin), 0);
    std::vector<std::int32_t> links;
    DbGetRelationList(links, db::kRelFamilyLinks, db::kRelParents, child, 0);
    for (std::int32_t l : links) {
      CFamilyLinkRecord link;
      ASSERT_EQ(DbGetRecord(l, db::kFamilyLink, &link), 1);
      // A child may have several parent families, and the list holds a link for each; only the one
      // to this marriage is changed.
      if (link.mrin != mrin) continue;
      link.firstParentRelation = father;
      link.secondParentRelation = mother;
      ASSERT_EQ(DbUpdateRecord(l, db::kFamilyLink, &link), 1);
    }
  }
  static void Cite(std::int32_t source, std::int32_t owner, char kind, const char* page,
                   const char* text) {
    CCitationRecord c;
    c.sourceRin = source;
    c.pageText = page;
    c.actualText = text;
    c.ownerLetter = kind;
    c.ownerNumber = owner;
    // The record is added first because linking needs its number. The owner is thus given twice,
    // in the record's own fields and in the link, and both must name the same one.
    const std::int32_t n = DbAddRecord(db::kCitation, 0, &c);
    ASSERT_GT(n, 0);
    ASSERT_GT(DbLinkRecord(n, db::kCitation, owner, kind), 0);
  }
  // Adds an event of the given type and links it to its owner. The owner is a person or a marriage
  // depending on ownerKind, so owner has to be a number of that kind.
  static void UserEvent(std::int32_t owner, char ownerKind, std::int32_t type,
                        const char* description, char confidential, const char* date = nullptr,
                        const char* place = nullptr) {
    CUserEventRecord ev(owner, ownerKind, type, 0);
    ev.SetDescription(description);
    ev.yesNo = confidential;
    // GetEvent can answer null, and then date and place are passed over.
    if (CPlaceEventObject* event = ev.GetEvent()) {
      if (date) {
        EXPECT_EQ(event->date.Parse(date), 1);
      }
      if (place) event->place[0] = place;
    }
    const long n = family::Add(ev, 0);
    ASSERT_GT(n, 0);
    ASSERT_GT(DbLinkRecord(static_cast<std::int32_t>(n), db::kUserEvent, owner, ownerKind), 0);
  }

  // Builds the family in the open file.
  void BuildFamily() {
    using R = CIndividualRecord;
    // All people of the first group are added before anything else, because marriages, notes and
    // citations refer to them by record number.
    ola = Person("Ola", "Lund", 'M', "4 May 1850", "1920");
    kari = Person("Kari", "Berg\xE9", 'F', "ABT 1852", "1901");
    per = Person("Per", "Lund", 'M', "1990", nullptr);  // living
    anne = Person("Anne Marie", "Holm", 'F', "1800", nullptr);
    nils = Person("Nils", "Lund", 'M', "1878", "1950");
    siri = Person("Siri", "Lund", 'F', "1880", "1960");

    CIndividualRecord p;
    // Person has already stored the name, sex and dates, so the record is read back, extended and
    // updated as a whole. The same p serves for the later people, each time after a new Read.
    ASSERT_EQ(family::Read(p, ola), 1);
    p.givenNames[1] = "Johan";
    p.title = "Capt.";
    p.suffix = "Sr.";
    p.nameExtensions[0] = "Ola @ home";      // nickname
    p.nameExtensions[1] = "Ole the Sailor";  // also known as
    p.texts2[1] = "Lundberg";                // married name
    p.texts1[0] = "Ref 7";  // custom ID (the import takes one shaped like an SBN for an SBN)
    p.texts1[1] = "SB-1";   // SBN
    p.birth.place[0] = "Bergen";
    p.birth.place[1] = "Hordaland";
    p.death.place[0] = "S\xF8rfjord";
    ASSERT_EQ(p.christening.date.Parse("11 May 1850"), 1);
    p.christening.place[0] = "Bergen";
    ASSERT_EQ(p.burial.date.Parse("3 Mar 1920"), 1);
    p.burial.place[0] = "Voss";
    ASSERT_EQ(p.baptism.date.Parse("1 Jan 1900"), 1);
    p.baptism.templeCode = "SLAKE";
    p.endowment.date.Set(0, CDateValue::kStatusCompleted);  // a status alone
    p.contact[R::kContactName] = "Ola Lund";
    p.contact[R::kContactAddress1] = "Kaien 2";
    p.contact[R::kContactCity] = "Bergen";
    p.contact[R::kContactPostalCode] = "5003";
    p.contact[R::kContactPhone] = "555 1234";
    p.contact[R::kContactEmail] = "ola@lund.no";
    ASSERT_EQ(family::Update(p, 0), 1);

    // Nils qualifies for his own ordinances in a Rosterly submission.
    ASSERT_EQ(family::Read(p, nils), 1);
    p.birth.place[0] = "Voss";
    p.death.place[0] = "Oslo";
    ASSERT_EQ(family::Update(p, 0), 1);

    ASSERT_EQ(family::Read(p, anne), 1);
    p.texts2[0] = "Fever";                // cause of death
    // With 255 characters stored, the last 45 are lost, so a comparison after the round trip must
    // expect the shorter value.
    p.texts2[2] = std::string(300, 'd');  // physical description: 255 are stored
    ASSERT_EQ(family::Update(p, 0), 1);

    // The CR LF makes this a note of two lines, and the "@" is a character that GEDCOM writes
    // doubled inside a value.
    ASSERT_GT(DbSetNotes(ola, "Sailor at sea.\r\nMail: ola@lund.no", 0, 0, db::kIndividual), 0);
    // The three literals join into one string of 167 characters without a line break, so wherever
    // it is split, the cause is its length and not a new line in the note.
    ASSERT_GT(DbSetNotes(kari,
                         "A long note that runs on past the width of one line so that the "
                         "writer has to continue it on the next line with a CONC line, and "
                         "then some more words to be sure of it.",
                         0, 0, db::kIndividual),
              0);

    // The call answers the number of the new marriage, which the children, the notes and the
    // citations below need.
    mrin = DbSetRelation(ola, kari, db::kRelHusband, 0);
    ASSERT_GT(mrin, 0);
    CMarriageRecord m;
    ASSERT_EQ(family::Read(m, mrin), 1);
    ASSERT_EQ(m.marriage.date.Parse("12 Jun 1875"), 1);
    m.marriage.place[0] = "Voss";
    m.status = 'D';
    ASSERT_EQ(m.sealingToSpouse.date.Parse("2 Feb 1910"), 1);
    m.sealingToSpouse.templeCode = "LOGAN";
    ASSERT_EQ(family::Update(m, 0), 1);
    ASSERT_GT(DbSetNotes(mrin, "Wed at home.", 0, 0, db::kMarriage), 0);

    // Each child of this marriage gets a letter of its own: b, a, s, g, c and d. Together with the
    // t used for Anne further down, seven letters are covered.
    SetRelations(nils, mrin, 'b', 'b');
    SetRelations(siri, mrin, 'a', 'a');
    SetRelations(per, mrin, 's', 's');
    eva = Person("Eva", "Lund", 'F', "1882", "1970");
    SetRelations(eva, mrin, 'g', 'g');
    olav = Person("Olav", "Lund", 'M', "1884", "1971");
    SetRelations(olav, mrin, 'c', 'c');
    // Olav's custom ID looks like an SBN.
    ASSERT_EQ(family::Read(p, olav), 1);
    p.texts1[0] = "A123";
    ASSERT_EQ(family::Update(p, 0), 1);
    dag = Person("Dag", "Lund", 'M', "1886", "1972");
    SetRelations(dag, mrin, 'd', 'd');
    // Nils is sealed to his parents.
    std::vector<std::int32_t> links;
    DbGetRelationList(links, db::kRelFamilyLinks, db::kRelParents, nils, 0);
    // Nils has been given one parent family so far, so links[0] must be the link to it; the check
    // also guards the index.
    ASSERT_EQ(links.size(), 1u);
    CFamilyLinkRecord link;
    // The link is read after SetRelations wrote its letters, so the update below keeps them beside
    // the sealing.
    ASSERT_EQ(DbGetRecord(links[0], db::kFamilyLink, &link), 1);
    COrdinanceValue sealing;
    ASSERT_EQ(sealing.date.Parse("5 Apr 1911"), 1);
    // Lower case on purpose of coverage: the other temple codes, SLAKE and LOGAN, are in capitals.
    sealing.templeCode = "manti";
    link.SetSealingEvent(std::make_unique<COrdinanceObject>(&sealing, 'S'));
    ASSERT_EQ(DbUpdateRecord(links[0], db::kFamilyLink, &link), 1);
    // Anne is Kari's child by a second marriage to nobody, and Ola's step
    // child there.
    const std::int32_t second = DbSetRelation(kari, 0, db::kRelWife, 0);
    ASSERT_GT(second, 0);
    // The first parent place of this marriage is empty and Kari is the second, so the b is her
    // letter.
    SetRelations(anne, second, 't', 'b');

    CRepositoryRecord archive;
    archive.name = "State Archive";
    archive.address[0] = "Box 1";
    // address[1] stays empty, which leaves a gap between the first and the third address line.
    archive.address[2] = "Bergen";
    // A repository goes in before its source, and a source before its citations, as each later
    // record stores the number of the earlier one.
    const std::int32_t repo = DbAddRecord(db::kRepository, 0, &archive);
    ASSERT_GT(repo, 0);
    CSourceRecord book;
    book.title = "Parish book of Voss";
    book.author = "Vicar @ Voss";
    book.repositoryRin = repo;
    source = DbAddRecord(db::kSource, 0, &book);
    ASSERT_GT(source, 0);
    Cite(source, ola, db::kOwnerBirth, "p. 12", "Ola, son of Gorm");
    CRepositoryRecord library;
    library.name = "City Library";
    library.address[0] = "Main Street 3";
    library.address[1] = "Voss";
    library.phone = "555 9000";
    // Fills the abbreviations, publication, call number, comments and flags that the parish book
    // leaves at their defaults, so that both a sparse and a full source are exported.
    CSourceRecord census;
    census.title = "Census of 1900";
    census.abbreviatedTitle = "Census";
    census.author = "Statistics Office";
    census.abbreviatedAuthor = "SO";
    census.publication = "Oslo, 1901";
    census.titleSupplement = "vol. 2";
    census.callNumber = "C-1900";
    census.comments = "Microfilm.";
    census.actualText = "Household list.";
    census.italicTitle = 1;
    census.parenthesizeFacts = 1;
    census.repositoryRin = DbAddRecord(db::kRepository, 0, &library);
    ASSERT_GT(census.repositoryRin, 0);
    const std::int32_t censusSource = DbAddRecord(db::kSource, 0, &census);
    ASSERT_GT(censusSource, 0);
    // The page is given but the quoted text is empty, unlike the birth citation of Ola.
    Cite(censusSource, siri, db::kOwnerBirth, "sheet 4", "");
    Cite(censusSource, mrin, db::kOwnerMarriage, "sheet 9", "");
    Cite(censusSource, mrin, db::kOwnerSealingToSpouse, "sheet 10", "");
    Cite(censusSource, ola, db::kOwnerBaptism, "sheet 11", "");
    Cite(censusSource, ola, db::kOwnerBurial, "sheet 12", "");
    // The owner number is the same mrin as for sheet 9 and sheet 10; only the letter tells the
    // marriage record, its sealing and its event apart.
    Cite(source, mrin, db::kOwnerMarriageEvent, "p. 40", "");
    {
      // A citation with every part, on Kari's death.
      CCitationRecord c;
      // Written out by hand because Cite has no parameters for the comments and the entry date.
      c.sourceRin = source;
      c.pageText = "p. 77";
      c.comments = "Hard to read.";
      ASSERT_EQ(c.entryDate.Parse("9 Sep 1901"), 1);
      c.actualText = "Kari died.";
      c.ownerLetter = db::kOwnerDeath;
      c.ownerNumber = kari;
      const std::int32_t n = DbAddRecord(db::kCitation, 0, &c);
      ASSERT_GT(n, 0);
      ASSERT_GT(DbLinkRecord(n, db::kCitation, kari, db::kOwnerDeath), 0);
    }
    Cite(source, ola, db::kOwnerIndividual, "p. 3", "");

    CEventTypeRecord apprenticeship;
    apprenticeship.title = "Apprenticeship";
    apprenticeship.shortTitle = "Apprent";
    apprenticeship.verbPhrase = "apprenticed";
    const std::int32_t untagged = DbAddRecord(db::kEventType, 0, &apprenticeship);
    ASSERT_GT(untagged, 0);
    CEventTypeRecord emigration;
    emigration.title = "Emigration";
    emigration.tag = "EMIG";
    // The tag text and its flag are set together here, while the apprenticeship above has neither.
    emigration.hasTag = 1;
    const std::int32_t tagged = DbAddRecord(db::kEventType, 0, &emigration);
    ASSERT_GT(tagged, 0);
    UserEvent(ola, db::kOwnerIndividual, untagged, "as a miller", 'N');
    UserEvent(nils, db::kOwnerIndividual, tagged, "to Dakota", 'Y', "1905", "New York");
    CEventTypeRecord banns;
    banns.title = "Banns";
    // Makes this a type for marriages, in line with the owner kind passed to UserEvent below.
    banns.ownerKind = db::kOwnerMarriage;
    banns.hasDescription = 1;
    const std::int32_t marriageType = DbAddRecord(db::kEventType, 0, &banns);
    ASSERT_GT(marriageType, 0);
    UserEvent(mrin, db::kOwnerMarriage, marriageType, "read twice", 'N', "1 May 1875", "Voss");

    // Siri's christening slot holds her baptism, an alternate birth.
    std::vector<CEventTypeRecord> types;
    // Record number 0 with this kind reads the whole list. The baptism type is then found by its
    // tag, since its number is not known beforehand.
    DbGetRecord(0, db::kEventTypeList, &types);
    const auto baptism = std::find_if(types.begin(), types.end(),
                                      [](const CEventTypeRecord& t) { return t.tag == "BAPM"; });
    // Has to stop here when nothing was found, because baptism is dereferenced further down.
    ASSERT_NE(baptism, types.end());
    {
      CIndividualRecord s;
      ASSERT_EQ(family::Read(s, siri), 1);
      ASSERT_EQ(s.christening.date.Parse("2 Feb 1880"), 1);
      s.christening.place[0] = "Voss";
      s.numbers[CIndividualRecord::kChristeningType] = baptism->recordNumber;
      ASSERT_EQ(family::Update(s, 0), 1);
    }

    CMultimediaItem photo;
    photo.fileName = "/pictures/ola.jpg";
    photo.caption = "Ola at sea";
    photo.kind = CMultimediaItem::kPhoto;
    photo.flags = CMultimediaItem::kFlagDefault;
    auto sound = std::make_unique<CMultimediaItem>();
    sound->fileName = "/sounds/song.wav";
    sound->kind = CMultimediaItem::kSound;
    sound->flags = CMultimediaItem::kFlagScrapbook;
    // The photo owns the sound through next, so one save call with the head of the chain stores
    // both.
    photo.next = std::move(sound);
    // Here 0 also counts as success, whereas the calls that add a record must answer a number
    // above 0.
    ASSERT_GE(DbSaveMultimediaChain(ola, &photo, db::kIndividual), 0);
  }

  // Imports text into a new family file, which becomes the open one.
  void ImportIntoNewFile(const std::string& text, const std::string& name) {
    // The old file is closed before family is changed to the new path, which Export later passes
    // on. The numbers kept in ola, kari and the others still belong to the old file.
    DbCloseCurrent();
    family = dir.File(name + ".orv");
    ASSERT_EQ(DbCreate(family, CFamilyDatabase::kCurrentFormat), 1);
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    // ImportText reads the log before it returns, so a failed import shows it in the message.
    ASSERT_EQ(ImportText(text), 1) << importLog_;
  }

  // Exports the open file to out.ged with options and answers its bytes.
  std::string Export(const gedcom::ExportOptions& options) {
    // Declared before the exporter that is built on it, so it is destroyed after it.
    ExportDrive drive;
    gedcom::CGedcomExporter exporter(drive);
    exporter.options = options;
    EXPECT_TRUE(exporter.Open(dir.File("out.ged")));
    exporter.SetFamilyPath(family);
    // Made anew for each export, so it holds the people of the file that is open now.
    WholeFileFilter all;
    EXPECT_TRUE(exporter.Export(nullptr, &all));
    // Closed before the file is read back, so that the answer holds everything written. The next
    // Export uses the same file name, so a test compares the returned strings and not the files.
    EXPECT_TRUE(exporter.Close());
    exportSummary_ = exporter.Summary();
    return ReadAll(dir.File("out.ged"));
  }

  std::string exportSummary_;  // of the last Export

  std::int32_t ola = 0, kari = 0, per = 0, anne = 0, nils = 0, siri = 0, eva = 0, olav = 0, dag = 0,
               mrin = 0, source = 0;
};
