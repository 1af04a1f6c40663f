// Reading a family as the Edit Individual screen reads it writes nothing:
// the file stays byte for byte as the open left it, with or without the
// edit password given, and an individual's extension (contact, user
// events, picture, nickname and married name) reads whole whether its
// stamp is intact, differs in one bit, or was never set (0 on both sides,
// which the open stamps in one change of its own).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DbCalls.h"
#include "DbCodes.h"
#include "EditFixture.h"
#include "EditSessions.h"
#include "FamilyDatabase.h"
#include "FileLayout.h"
#include "MultimediaChain.h"
#include "MultimediaItem.h"
#include "StringIds.h"
#include "StringTable.h"
#include "SourceRecord.h"
#include "UserEventBuilder.h"
#include "WriteGuard.h"

namespace {

using orv::RecordKind;

class ReadsWriteNothingTest : public EditFamilyFixture {
 protected:
  void SetUp() override {
    EditFamilyFixture::SetUp();
    loud_ = db::SetLoudWriteRefusals(false);
    CIndividualRecord person;
    person.nameExtensions[0] = "Bud";
    person.texts2[1] = "Lindqvist";
    person.contact[0] = "Erik Lund";
    person.contact[1] = "Storgatan 1";
    erik = Add(person, "Lund", "Erik", 'M');
    ann = Add("Lund", "Ann", 'F', 1902);
    ASSERT_GT(ann, 0);
    ASSERT_GT(AddUserEvent(erik, "Occupation", 0, true), 0);
    auto item = std::make_unique<CMultimediaItem>();
    item->kind = CMultimediaItem::kPhoto;
    item->fileName = "erik.png";
    ASSERT_EQ(DbSaveMultimediaChain(erik, item.get(), db::kIndividual), 1);
    ORV3& e = *CurrentDatabase->engine;
    stampAt = e.Records().LocateRecord(RecordKind::Individual, erik) +
              orv::IndividualRec::kCreatedOffset;
    extensionAt = e.Records().LocateRecord(RecordKind::IndividualExt, erik);
    ASSERT_GT(stampAt, 0);
    ASSERT_GT(extensionAt, 0);
    DbCloseCurrent();
    clean = ReadAll(family);
  }
  void TearDown() override {
    db::SetWriteGate({});
    db::SetLoudWriteRefusals(loud_);
    EditFamilyFixture::TearDown();
  }
  static std::int32_t I32(const std::string& bytes, std::int64_t at) {
    return orv::GetI32(reinterpret_cast<const std::uint8_t*>(bytes.data()) + at);
  }
  static void SetI32(std::string& bytes, std::int64_t at, std::int32_t v) {
    orv::PutI32(reinterpret_cast<std::uint8_t*>(bytes.data()) + at, v);
  }
  int Refusals() const {
    int n = 0;
    for (const auto& call : boxes.Calls())
      if (call.text == res::LoadString(res::kIdsNotAuthorized)) ++n;
    return n;
  }
  // Every live individual read as the Edit Individual screen reads it, then
  // left with Cancel.
  void ReadEveryoneForEditing() {
    for (std::int32_t rin = 1; rin <= DbGetRecordCount(db::kIndividual); ++rin) {
      if (DbIsRecordDeleted(db::kIndividual, rin) != 0) continue;
      CIndividualNode* node = Node(rin);
      {
        CIndividualEditSession session(node, nullptr, 0);
        (void)DbGetMultimediaHead(rin, db::kIndividual);
        (void)session.Cancel(EditSessionHooks{});
      }
      node->Release();
    }
  }
  // Erik's extension as read: every part of it that the test gave him.
  void ExpectErikWhole() {
    CIndividualRecord read;
    ASSERT_EQ(DbGetIndividualRecord(erik, read, 11), 1);
    EXPECT_EQ(read.Nickname(), "Bud");
    EXPECT_EQ(read.texts2[1], "Lindqvist");
    EXPECT_EQ(read.contact[0], "Erik Lund");
    EXPECT_EQ(read.contact[1], "Storgatan 1");
    std::vector<std::int32_t> events;
    DbGetRinList(events, db::kUserEvent, erik, db::kOwnerIndividual);
    EXPECT_EQ(events.size(), 1u);
    EXPECT_GT(DbGetMultimediaHead(erik, db::kIndividual), 0);
  }

  std::int32_t erik = 0, ann = 0;
  std::int64_t stampAt = 0, extensionAt = 0;
  std::string clean;

 private:
  bool loud_ = false;
};

TEST_F(ReadsWriteNothingTest, ReadingEveryoneLeavesTheFileAsTheOpenLeftIt) {
  const std::int32_t stamp = I32(clean, stampAt);
  ASSERT_NE(stamp, 0);
  ASSERT_EQ(I32(clean, extensionAt), stamp);
  struct Case {
    const char* name;
    std::int32_t personStamp, extensionStamp;
  };
  const Case cases[] = {
      {"stamps intact", stamp, stamp},
      {"creation stamp one bit off", stamp ^ 0x10, stamp},
      {"extension stamp one byte off", stamp, stamp ^ 0x7F00},
      {"extension stamp of another time, its user event his", stamp, stamp ^ 0x01010101},
      {"no stamps on either side", 0, 0},
  };
  for (const Case& c : cases)
    for (const bool shut : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (shut ? ", edit password not given" : ""));
      std::string damaged = clean;
      SetI32(damaged, stampAt, c.personStamp);
      SetI32(damaged, extensionAt, c.extensionStamp);
      WriteAll(family, damaged);
      db::SetWriteGate(shut ? std::function<bool()>([] { return false; })
                            : std::function<bool()>());
      boxes.Clear();
      ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
      const std::string opened = ReadAll(family);
      if (c.personStamp == 0) {
        // The open stamps the individual and its extension alike.
        EXPECT_NE(I32(opened, stampAt), 0);
        EXPECT_EQ(I32(opened, extensionAt), I32(opened, stampAt));
      } else {
        EXPECT_TRUE(opened == damaged) << "the open wrote to the file";
      }
      ReadEveryoneForEditing();
      ExpectErikWhole();
      ReadEveryoneForEditing();
      EXPECT_TRUE(ReadAll(family) == opened) << "a read wrote to the file";
      EXPECT_EQ(Refusals(), 0);
      DbCloseCurrent();
      db::SetWriteGate({});
      // What Check says of the file is the same after the reads.
      EXPECT_TRUE(ReadAll(family) == opened);
    }
}

// An individual's or a source's extension whose block the file does not
// hold (the DBMap counts no block of the kind): reading the person, the
// source and their pictures finds no extension and makes none; the block
// is made by a change alone.
TEST_F(ReadsWriteNothingTest, AnExtensionBlockNotThereIsNotMadeByAReadOfItsOwner) {
  ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  CSourceRecord source;
  source.title = "Parish book";
  const std::int32_t src = DbAddRecord(db::kSource, 0, &source);
  ASSERT_GT(src, 0);
  auto item = std::make_unique<CMultimediaItem>();
  item->kind = CMultimediaItem::kPhoto;
  item->fileName = "book.png";
  ASSERT_EQ(DbSaveMultimediaChain(src, item.get(), db::kSource), 1);
  const std::int64_t map =
      orv::BlockNumberOffset(CurrentDatabase->engine->Blocks().Head().I32(orv::kHeadDBMapBlock));
  DbCloseCurrent();
  const std::string withSource = ReadAll(family);
  for (const int kind : {int{orv::kBlockIndividualExt}, int{orv::kBlockSourceExt}}) {
    SCOPED_TRACE("no block of kind " + std::to_string(kind));
    std::string damaged = withSource;
    const std::int64_t count = map + orv::DBMap::CountOffset(0, kind);
    ASSERT_EQ(orv::GetI16(reinterpret_cast<const std::uint8_t*>(damaged.data()) + count), 1);
    orv::PutI16(reinterpret_cast<std::uint8_t*>(damaged.data()) + count, 0);
    WriteAll(family, damaged);
    boxes.Clear();
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    const std::string opened = ReadAll(family);
    ReadEveryoneForEditing();
    CSourceRecord read;
    EXPECT_EQ(DbGetRecord(src, db::kSource, &read), 1);
    EXPECT_EQ(read.title, "Parish book");
    const std::int32_t head = DbGetMultimediaHead(src, db::kSource);
    // The source's pictures are gone with its extension's block, not lost
    // by the read: it has no chain rather than one it cannot read.
    if (kind == orv::kBlockSourceExt) {
      EXPECT_EQ(head, 0);
    } else {
      EXPECT_EQ(DbGetMultimediaHead(erik, db::kIndividual), 0);
    }
    EXPECT_TRUE(ReadAll(family) == opened) << "a read wrote to the file";
    DbCloseCurrent();
  }
}

}  // namespace
