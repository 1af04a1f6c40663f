// One damaged link of the picture chains and the contacts of a small
// family, for every link and every value a damage could leave there:
// another member of the family, the record itself, 0 or a deleted record.
// Each is found by Check, one repair leaves nothing for a second check to
// find, and every owner keeps what it had, unless the report tells the
// repair's pick as a choice.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CheckRuns.h"
#include "DatabaseChecker.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "FileLayout.h"
#include "IndividualRecord.h"
#include "MarriedCouple.h"
#include "MultimediaChain.h"
#include "MultimediaItem.h"
#include "NewPictures.h"
#include "ORV3.h"
#include "OpenFamilyFixture.h"
#include "RawFields.h"
#include "RecordStore.h"
#include "Records.h"
#include "StringIds.h"
#include "StringTable.h"
#include "TestHelpers.h"

using orv::RecordKind;

namespace {

struct Owner {
  std::int32_t number;
  int type;
};

// A place a damage can write: a field of a record (four bytes, or one),
// and the values tried there.
struct Place {
  std::string name;
  RecordKind kind;
  std::int32_t record;
  int offset;
  std::vector<std::int32_t> values;
  bool oneByte = false;
};

class OneLinkDamageTest : public OpenFamilyFixture {
 protected:
  unsigned long Check(int repair) {
    const std::string reportPath = dir.File("checkfix.rpt");
    const unsigned long found = checkruns::OnCurrent(family, reportPath, repair);
    report = ReadAll(reportPath);
    return found;
  }

  // What each owner holds, as the program's calls read it.
  virtual std::vector<std::string> Held() = 0;

  // Closes the family built by SetUp; each case starts from its bytes.
  void Keep() {
    whole = Held();
    ASSERT_EQ(DbClose(), 1);
    clean = ReadAll(family);
  }

  void DamageEach(const std::vector<Place>& places) {
    int runs = 0;
    for (const Place& place : places) {
      for (const std::int32_t value : place.values) {
        WriteAll(family, clean);
        ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
        RecordStore& records = CurrentDatabase->engine->Records();
        std::uint8_t rec[orv::kBlockSize];
        ASSERT_EQ(records.ReadRaw(place.kind, place.record, rec), 1);
        const std::int32_t was =
            place.oneByte ? rec[place.offset] : orv::GetI32(rec + place.offset);
        if (was == value) {
          ASSERT_EQ(DbClose(), 1);
          continue;
        }
        SCOPED_TRACE(place.name + " set to " + std::to_string(value));
        if (place.oneByte)
          rec[place.offset] = static_cast<std::uint8_t>(value);
        else
          orv::PutI32(rec + place.offset, value);
        ASSERT_EQ(records.WriteRaw(place.kind, place.record, rec), 1);
        ++runs;
        EXPECT_GT(Check(0), 0u);
        Check(1);
        const std::string repair = report;
        EXPECT_EQ(Check(0), 0u) << "after the repair:\n"
                                << repair << "\nthe second check:\n"
                                << report;
        if (repair.find("This was a choice") == std::string::npos) {
          EXPECT_EQ(Held(), whole) << repair;
        }
        ASSERT_EQ(DbClose(), 1);
      }
    }
    EXPECT_GT(runs, 0);
  }

  // Two fields damaged together, and what the choice they leave names.
  struct TwoBytes {
    std::string name;
    Place first, second;  // each with the one value it is set to
    std::vector<std::string> candidates;
  };

  // Each pair written into the clean family: Check finds the damage, one
  // Repair tells a choice on a line that names every candidate, Check is
  // clean after it, and every owner holds what he held.
  void ExpectEachToldAsAChoice(const std::vector<TwoBytes>& cases) {
    for (const TwoBytes& c : cases) {
      SCOPED_TRACE(c.name);
      WriteAll(family, clean);
      ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
      for (const Place* place : {&c.first, &c.second})
        rawfields::Set(*CurrentDatabase->engine, place->kind, place->record, place->offset,
                       place->values.at(0));
      EXPECT_GT(Check(0), 0u);
      Check(1);
      const std::string repair = report;
      const auto at = repair.find("This was a choice");
      ASSERT_NE(at, std::string::npos) << repair;
      const std::string line = repair.substr(repair.rfind('\n', at) + 1,
                                             repair.find('\n', at) - repair.rfind('\n', at));
      for (const std::string& candidate : c.candidates)
        EXPECT_NE(line.find(candidate), std::string::npos) << candidate << " in " << line;
      EXPECT_EQ(Check(0), 0u) << "after the repair:\n" << repair << "\nthe second check:\n"
                              << report;
      EXPECT_EQ(Held(), whole) << repair;
      ASSERT_EQ(DbClose(), 1);
    }
  }

  std::vector<std::string> whole;
  std::string clean, report;
  plat::FakeShell shell;
  plat::ScopedShell scopedShell{&shell};
};

class PictureLinkDamageTest : public OneLinkDamageTest {
 protected:
  void SetUp() override {
    OpenFamilyFixture::SetUp();
    const std::int32_t marriage = AddMarriedCouple();
    ASSERT_GT(marriage, 0);
    owners = {{1, db::kIndividual}, {2, db::kIndividual}, {marriage, db::kMarriage}};
    // Birch's first chain is replaced by a shorter one: an item is left
    // deleted.
    ASSERT_NO_FATAL_FAILURE(Save(owners[1], {"b1.jpg", "b2.jpg", "b3.jpg"}));
    ASSERT_NO_FATAL_FAILURE(Save(owners[0], {"a1.jpg", "a2.jpg", "a3.jpg"}));
    ASSERT_NO_FATAL_FAILURE(Save(owners[2], {"wedding.jpg"}));
    ASSERT_NO_FATAL_FAILURE(Save(owners[1], {"b1.jpg", "b2.jpg"}));
    RecordStore& records = CurrentDatabase->engine->Records();
    for (std::int32_t x = 1; x <= records.Highest(RecordKind::Multimedia); ++x)
      (records.IsLive(RecordKind::Multimedia, x) == 1 ? items : deleted).push_back(x);
    ASSERT_EQ(items.size(), 6u);
    ASSERT_FALSE(deleted.empty());
    Keep();
  }

  std::vector<std::string> Held() override {
    std::vector<std::string> held;
    for (const Owner& o : owners) {
      held.emplace_back();
      CMultimediaList list = DbGetOwnerMultimedia(o.number, o.type);
      for (const CMultimediaItem* i = list.get(); i; i = i->next.get())
        held.back() += i->fileName + ";";
    }
    return held;
  }

  void Save(const Owner& o, const std::vector<std::string>& files) {
    const CMultimediaList list = NewPictureList({files.begin(), files.end()});
    ASSERT_EQ(DbSaveMultimediaChain(o.number, list.get(), o.type), 1);
  }

  std::vector<Owner> owners;
  std::vector<std::int32_t> items, deleted;
};

TEST_F(PictureLinkDamageTest, EveryOneLinkDamageIsFoundAndOneRepairConverges) {
  // Links name an item, another item, 0 or a deleted one; an owner field
  // names an owner's number, 0 or a number no owner has.
  std::vector<std::int32_t> links = items;
  links.push_back(0);
  links.push_back(deleted.front());
  const std::vector<std::int32_t> ownerKinds = {db::kIndividual, db::kMarriage, db::kSource,
                                                db::kCitation, 0, 0xFF};
  // A photo's letter set to another kind's is a legal item: no witness
  // tells it from what the user chose.
  const std::vector<std::int32_t> kindLetters = {0, 'X'};
  std::vector<Place> places;
  for (const std::int32_t x : items) {
    const std::string item = "item " + std::to_string(x);
    std::vector<std::int32_t> numbers = {0, 1, 2, 3, x};
    places.push_back({item + " owner", RecordKind::Multimedia, x, 0, numbers});
    places.push_back({item + " next", RecordKind::Multimedia, x, 4, links});
    places.push_back({item + " previous", RecordKind::Multimedia, x, 8, links});
    places.push_back({item + " owner kind", RecordKind::Multimedia, x, 28, ownerKinds, true});
    places.push_back({item + " kind letter", RecordKind::Multimedia, x, 29, kindLetters, true});
  }
  places.push_back({"Ash's picture link", RecordKind::IndividualExt, 1, 12, links});
  places.push_back({"Birch's picture link", RecordKind::IndividualExt, 2, 12, links});
  places.push_back(
      {"the marriage's picture link", RecordKind::Marriage, owners[2].number, 106, links});

  DamageEach(places);
}

// Two damaged bytes that leave the owner of a chain of pictures a tie: the
// owner's link lost while one of his two items names another owner; two
// owners' links naming one chain whose first item names the other one.
TEST_F(PictureLinkDamageTest, ATieOfTwoDamagedBytesIsToldAsAChoice) {
  ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  ORV3& engine = *CurrentDatabase->engine;
  const std::int32_t birchFirst = rawfields::Get(engine, RecordKind::IndividualExt, 2, 12);
  const std::int32_t birchSecond = rawfields::Get(engine, RecordKind::Multimedia, birchFirst, 4);
  ASSERT_EQ(DbClose(), 1);
  ASSERT_GT(birchSecond, 0);
  const std::vector<std::string> both{"individual 1", "individual 2"};
  ExpectEachToldAsAChoice({
      {"Birch's picture link lost, his second item naming Ash",
       {"", RecordKind::IndividualExt, 2, 12, {0}},
       {"", RecordKind::Multimedia, birchSecond, 0, {1}},
       both},
      {"Ash's picture link onto Birch's first item, which names Ash",
       {"", RecordKind::IndividualExt, 1, 12, {birchFirst}},
       {"", RecordKind::Multimedia, birchFirst, 0, {1}},
       both},
  });
}

// Three individuals with a contact each, and a fourth whose contact was
// emptied again (its record left deleted).
class ContactLinkDamageTest : public OneLinkDamageTest {
 protected:
  void SetUp() override {
    OneLinkDamageTest::SetUp();
    for (const char* surname : {"Ash", "Birch", "Cedar", "Dale"}) {
      CIndividualRecord p;
      p.surname = surname;
      p.contact[CIndividualRecord::kContactPhone] = std::string("555-") + surname;
      const std::int32_t rin = DbAddRecord(db::kIndividual, 0, &p);
      ASSERT_GT(rin, 0);
      people.push_back(rin);
    }
    RecordStore& records = CurrentDatabase->engine->Records();
    for (const std::int32_t rin : people) {
      orv::IndividualExtRec ext;
      ASSERT_EQ(records.Read(rin, ext), 1);
      ASSERT_GT(ext.contact, 0);
      contacts.push_back(ext.contact);
    }
    CIndividualRecord dale;
    ASSERT_EQ(DbGetRecord(people.back(), db::kIndividual, &dale), 1);
    for (std::string& field : dale.contact) field.clear();
    ASSERT_EQ(DbUpdateRecord(people.back(), db::kIndividual, &dale), 1);
    ASSERT_EQ(records.IsLiveContact(contacts.back()), -1);
    Keep();
  }

  std::vector<std::string> Held() override {
    std::vector<std::string> held;
    for (const std::int32_t rin : people) {
      CIndividualRecord p;
      held.push_back(DbGetRecord(rin, db::kIndividual, &p) == 1
                         ? p.contact[CIndividualRecord::kContactPhone]
                         : "unread");
    }
    return held;
  }

  std::vector<std::int32_t> people, contacts;  // the last contact deleted
};

TEST_F(ContactLinkDamageTest, EveryOneLinkDamageIsFoundAndOneRepairConverges) {
  std::vector<std::int32_t> links = contacts;
  links.push_back(0);
  std::vector<std::int32_t> owners = people;
  owners.push_back(0);
  owners.push_back(people.back() + 1);  // no one's number
  std::vector<Place> places;
  for (std::size_t i = 0; i + 1 < people.size(); ++i) {
    places.push_back({"contact " + std::to_string(contacts[i]) + " owner", RecordKind::Contact,
                      contacts[i], 0, owners});
    places.push_back({"individual " + std::to_string(people[i]) + " contact link",
                      RecordKind::IndividualExt, people[i], 16, links});
  }
  DamageEach(places);
}

// One individual's contact link set onto another's contact and that
// contact's owner onto him: his link and the contact name each other, the
// other's link names it too, and his own contact names him with no link
// naming it. He is given his own back, told as a choice naming both contacts
// and the other individual; either of the two may come first in the file.
TEST_F(ContactLinkDamageTest, ATieOfTwoDamagedBytesIsToldAsAChoice) {
  std::vector<TwoBytes> cases;
  for (const auto& [damaged, other] : {std::pair{0, 1}, std::pair{1, 0}})
    cases.push_back(
        {"individual " + std::to_string(people[damaged]) + "'s contact link onto contact " +
             std::to_string(contacts[other]) + ", which names him",
         {"", RecordKind::IndividualExt, people[damaged], 16, {contacts[other]}},
         {"", RecordKind::Contact, contacts[other], 0, {people[damaged]}},
         {res::FormatString(res::kIdsCheckContactChosen,
                            {std::to_string(contacts[damaged]), std::to_string(contacts[other]),
                             std::to_string(people[other])})}});
  ExpectEachToldAsAChoice(cases);
}

// An individual's contact link lost (set to 0) or moved onto a deleted
// contact, then Delete Individual: his contact still names him and no link
// places it, so the delete would leave it naming no one. It is refused with
// the damage box and writes nothing; Check/Repair then gives him his
// contact back.
TEST_F(ContactLinkDamageTest, ADeleteOverAContactNoLinkPlacesIsRefusedAndTheRepairGivesItBack) {
  struct Row {
    std::string name;
    std::size_t person;
    std::int32_t link;
  };
  const std::vector<Row> rows = {
      {"Ash's link set to 0", 0, 0},
      {"Birch's link set to 0", 1, 0},
      {"Ash's link onto Dale's deleted contact", 0, contacts.back()},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    WriteAll(family, clean);
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    rawfields::Set(*CurrentDatabase->engine, RecordKind::IndividualExt, people[row.person], 16,
                   row.link);
    ASSERT_EQ(DbClose(), 1);
    const std::string damaged = ReadAll(family);
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    boxes.Clear();
    EXPECT_NE(DbDeleteRecord(people[row.person], db::kIndividual), 1);
    bool told = false;
    for (const auto& call : boxes.Calls())
      told = told || call.text == res::LoadString(res::kIdsChangeNotMadeDamagedChain);
    EXPECT_TRUE(told) << "refused without the damage box";
    ASSERT_EQ(DbClose(), 1);
    EXPECT_TRUE(ReadAll(family) == damaged) << "the refused delete wrote into the file";
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    Check(1);
    const std::string repair = report;
    EXPECT_EQ(Check(0), 0u) << "after the repair:\n" << repair << "\nthe second check:\n"
                            << report;
    EXPECT_EQ(Held(), whole) << repair;
    ASSERT_EQ(DbClose(), 1);
  }
}

// A contact that names a deleted individual while no link names it (Ash's
// link lost and his contact's owner set onto one deleted since): the Repair
// clears it whole and puts it on the delete chain, and a second Check finds
// nothing; the others keep theirs.
TEST_F(ContactLinkDamageTest, AContactOfADeletedIndividualIsDeletedWholeByOneRepair) {
  WriteAll(family, clean);
  ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  CIndividualRecord gone;
  gone.surname = "Elm";
  const std::int32_t elm = DbAddRecord(db::kIndividual, 0, &gone);
  ASSERT_GT(elm, 0);
  ASSERT_EQ(DbDeleteRecord(elm, db::kIndividual), 1);
  ORV3& engine = *CurrentDatabase->engine;
  rawfields::Set(engine, RecordKind::IndividualExt, people[0], 16, 0);
  rawfields::Set(engine, RecordKind::Contact, contacts[0], 0, elm);
  EXPECT_GT(Check(0), 0u);
  Check(1);
  const std::string repair = report;
  EXPECT_EQ(Check(0), 0u) << "after the repair:\n" << repair << "\nthe second check:\n"
                          << report;
  std::vector<std::string> expected = whole;
  expected[0].clear();
  EXPECT_EQ(Held(), expected) << repair;
  EXPECT_EQ(CurrentDatabase->engine->Records().IsLiveContact(contacts[0]), -1);
  ASSERT_EQ(DbClose(), 1);
}

// Dale, whose contact was emptied, is given a first contact while a live
// contact names him. Where another individual's link still names that
// contact (Ash's, its owner byte set onto Dale), it is Ash's and the Save
// goes on; the Repair gives it back to Ash and Dale keeps his new one.
// Where no link names it (Ash's link lost as well), it was Dale's: the Save
// is refused with the damage box and writes nothing.
TEST_F(ContactLinkDamageTest, AFirstContactIsRefusedOnlyWhereNoLinkPlacesAContactNamingHim) {
  struct Row {
    std::string name;
    bool ashsLinkLost;
  };
  for (const Row& row : {Row{"Ash's contact named onto Dale, Ash's link whole", false},
                         Row{"Ash's contact named onto Dale, Ash's link lost", true}}) {
    SCOPED_TRACE(row.name);
    WriteAll(family, clean);
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    ORV3& engine = *CurrentDatabase->engine;
    rawfields::Set(engine, RecordKind::Contact, contacts[0], 0, people.back());
    if (row.ashsLinkLost) rawfields::Set(engine, RecordKind::IndividualExt, people[0], 16, 0);
    ASSERT_EQ(DbClose(), 1);
    const std::string damaged = ReadAll(family);
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    CIndividualRecord dale;
    ASSERT_EQ(DbGetRecord(people.back(), db::kIndividual, &dale), 1);
    dale.contact[CIndividualRecord::kContactPhone] = "555-Dale";
    boxes.Clear();
    const long saved = DbUpdateRecord(people.back(), db::kIndividual, &dale);
    bool told = false;
    for (const auto& call : boxes.Calls())
      told = told || call.text == res::LoadString(res::kIdsChangeNotMadeDamagedChain);
    if (row.ashsLinkLost) {
      EXPECT_NE(saved, 1);
      EXPECT_TRUE(told) << "refused without the damage box";
      ASSERT_EQ(DbClose(), 1);
      EXPECT_TRUE(ReadAll(family) == damaged) << "the refused Save wrote into the file";
      continue;
    }
    EXPECT_EQ(saved, 1);
    EXPECT_FALSE(told);
    Check(1);
    const std::string repair = report;
    EXPECT_EQ(Check(0), 0u) << "after the repair:\n" << repair << "\nthe second check:\n"
                            << report;
    std::vector<std::string> expected = whole;
    expected.back() = "555-Dale";
    EXPECT_EQ(Held(), expected) << repair;
    ASSERT_EQ(DbClose(), 1);
  }
}

}  // namespace
