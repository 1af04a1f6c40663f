// The write-out at the end of an import shows through the progress port, so
// that the import's window keeps painting while the family file is written:
// the port is begun with the pages to write, told "Writing file", reaches
// the end of its range and is ended once the file is done. A batch of
// another kind, whose end writes little, tells the port nothing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DbCalls.h"
#include "FakePorts.h"
#include "ImportFixture.h"
#include "StringIds.h"
#include "StringTable.h"

namespace {

std::string People(int count) {
  std::string text = "0 HEAD\n1 CHAR UTF-8\n";
  for (int i = 1; i <= count; ++i)
    text += "0 @I" + std::to_string(i) + "@ INDI\n1 NAME Åsa" + std::to_string(i) +
            " /Släkt" + std::to_string(i % 50) + "/\n1 SEX F\n1 BIRT\n2 DATE " +
            std::to_string(1700 + i % 200) + "\n2 PLAC Älvdalen " + std::to_string(i % 30) +
            "\n";
  return text + "0 TRLR\n";
}

class ImportWriteOutTest : public ImportFixture {};

TEST_F(ImportWriteOutTest, TheEndOfAnImportReportsItsWriteOutThroughTheProgressPort) {
  struct Case {
    const char* name;
    bool undoable;
  } cases[] = {{"import", true}, {"plain batch", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plat::FakeProgress progress;
    if (c.undoable)
      ASSERT_EQ(DbBeginUndoableBatch(), 1);
    else
      DbBeginBatch();
    ASSERT_EQ(ImportText(People(400)), 1);
    {
      const plat::ScopedProgress scoped(&progress);
      ASSERT_EQ(DbEndBatch(), 1);
    }
    if (!c.undoable) {
      EXPECT_TRUE(progress.titles.empty());
      EXPECT_TRUE(progress.texts.empty());
      EXPECT_EQ(progress.ends, 0);
      continue;
    }
    ASSERT_EQ(progress.titles.size(), 1u);
    EXPECT_EQ(progress.texts, std::vector<std::string>{res::LoadString(res::kIdsWritingFile)});
    EXPECT_GT(progress.range, 0);
    EXPECT_EQ(progress.position, progress.range);
    EXPECT_EQ(progress.ends, 1);
    EXPECT_EQ(progress.cancelTests, 0);  // the write-out runs to its end
  }
}

}  // namespace
