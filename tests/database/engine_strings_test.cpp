// The string stores: texts stored once per kind, the store tree, block
// starts, the code-page conversion and in-place replacement.
#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "AlikeTexts.h"
#include "Ansel.h"
#include "CodePage.h"
#include "EngineFixture.h"
#include "MemoryFile.h"
#include "ScopedCodePage.h"
#include "StoreRoots.h"

using namespace orv;

namespace {

class StringStoreTest : public EngineTest {
 protected:
  ScopedCodePage page_{plat::kCodePageWestern};

  // A new family file, whose undoable batches keep their undo file beside it.
  void NewFamilyFile() {
    engine.reset();
    CreateFamilyFile();
    host->path = path;
  }

  // An entry by its place, kind and text; the number alone for none.
  std::string EntryName(std::int32_t at) {
    StringEntry e;
    if (at <= 0 || engine->Strings().ReadEntry(at, e, true) <= 0) return std::to_string(at);
    return std::to_string(at) + " " + std::to_string(e.kind) + ":" + e.text;
  }

  // Every entry of the store, stepping through its blocks by entry size
  // from the first entry, as Check/Repair walks them.
  std::vector<StringEntry> WalkStore(int kind) {
    const StoreFields& store = StoreOfKind(kind);
    std::vector<StringEntry> out;
    const std::int32_t count = engine->Blocks().Head().I32(store.countField);
    std::int32_t pos = engine->Blocks().Head().I32(store.rootField);
    std::int32_t blockStart = pos;
    while (static_cast<std::int32_t>(out.size()) < count) {
      if (blockStart + kBlockSize - pos < kEntryMaxSize) {
        // The next entry starts the store's next block.
        std::int32_t next = -1;
        for (std::int64_t b = blockStart + kBlockSize; b < blockStart + 64 * kBlockSize;
             b += kBlockSize) {
          const std::int32_t blockNumber =
              static_cast<std::int32_t>((b - kBlocksOffset) / kBlockSize + 1);
          if (FileBytes(TypeByteOffset(blockNumber), 1)[0] == store.blockType) {
            next = static_cast<std::int32_t>(b);
            break;
          }
        }
        if (next < 0) break;
        pos = blockStart = next;
      }
      StringEntry e;
      if (!engine->Strings().ReadEntry(pos, e, false)) break;
      out.push_back(e);
      pos += e.Size();
    }
    return out;
  }
};

}  // namespace

TEST_F(StringStoreTest, EqualTextsOfOneKindAreStoredOnce) {
  const std::int32_t smith = engine->Strings().FindOrAddString("Smith", 0);
  ASSERT_GT(smith, 0);
  EXPECT_EQ(engine->Strings().FindOrAddString("Smith", 0), smith);
  EXPECT_EQ(engine->Blocks().Head().I32(kHeadNameCount), 1);
  EXPECT_EQ(host->nameEntries, 1);

  // Another kind is another entry; the smaller kind is the lesser.
  const std::int32_t dateText = engine->Strings().FindOrAddString("Smith", 3);
  EXPECT_NE(dateText, smith);
  StringEntry root;
  ASSERT_GT(engine->Strings().ReadEntry(smith, root, false), 0);
  EXPECT_EQ(root.greater, dateText);
  EXPECT_EQ(engine->Strings().FindOrAddString("Smith", 0), smith);
  EXPECT_EQ(engine->Strings().FindOrAddString("Smith", 3), dateText);

  // Letter case makes different texts in the store.
  const std::int32_t lower = engine->Strings().FindOrAddString("smith", 0);
  EXPECT_NE(lower, smith);
  EXPECT_EQ(engine->Blocks().Head().I32(kHeadNameCount), 3);

  // Kinds 4 to 7 go to the other-name store and its own block type.
  const std::int32_t title = engine->Strings().FindOrAddString("Smith", 4);
  EXPECT_EQ(engine->Blocks().Head().I32(kHeadOtherNameRoot), title);
  EXPECT_EQ(engine->Blocks().Head().I32(kHeadOtherNameCount), 1);
  EXPECT_EQ(FileI32(kHeadOtherNameCount), 1);
  const std::int32_t blockNumber = (title - kBlocksOffset) / kBlockSize + 1;
  EXPECT_EQ(FileBytes(TypeByteOffset(blockNumber), 1)[0], kBlockOtherNames);
  EXPECT_EQ(engine->Strings().FindOrAddString("", 0), 0);
}

TEST_F(StringStoreTest, SearchAnswersWhereAMissingTextBelongs) {
  std::int32_t parent = -7;
  EXPECT_EQ(engine->Strings().FindString("Smith", 0, parent), 0);  // empty store
  const std::int32_t m = engine->Strings().FindOrAddString("Miller", 0);
  const std::int32_t s = engine->Strings().FindOrAddString("Smith", 0);
  EXPECT_EQ(engine->Strings().FindString("Adams", 0, parent), -2);
  EXPECT_EQ(parent, m);
  EXPECT_EQ(engine->Strings().FindString("Young", 0, parent), -1);
  EXPECT_EQ(parent, s);
  EXPECT_EQ(engine->Strings().FindString("Smith", 0, parent), s);
  EXPECT_EQ(parent, m);
  std::string out;
  EXPECT_EQ(engine->Strings().FindText("Smith", 0, out), 1);
  EXPECT_EQ(out, "Smith");
  EXPECT_EQ(engine->Strings().FindText("Smith", 1, out), 0);
  EXPECT_EQ(engine->Strings().FindText("", 0, out), 0);
}

TEST_F(StringStoreTest, TextsAreStoredInAnselAndReadBackInTheCodePage) {
  const std::string name = "M\xFCller \xC9mile";  // Müller Émile in 1252
  const std::int32_t ref = engine->Strings().FindOrAddString(name, 0);
  StringEntry raw;
  const int size = engine->Strings().ReadEntry(ref, raw, false);
  EXPECT_EQ(size, 14 + static_cast<int>(raw.text.size()));
  EXPECT_EQ(raw.text,
            "M\xE8uller \xE2"
            "Emile");
  EXPECT_EQ(engine->Strings().GetText(ref), name);
  EXPECT_EQ(engine->Strings().GetText(0), "");
  std::string out = "x";
  EXPECT_EQ(engine->Strings().GetText(-5, out), 0);
  EXPECT_EQ(out, "");
  // The stored form survives a reopen.
  ASSERT_EQ(Reopen(), 1);
  EXPECT_EQ(engine->Strings().FindOrAddString(name, 0), ref);
}

TEST_F(StringStoreTest, ANewBlockStartsWhenFewerThan269BytesRemain) {
  // 29 entries of 269 bytes and one of 122 leave exactly 269 bytes: the
  // next 269-byte entry still fits; after it the block is full.
  std::vector<std::int32_t> refs;
  auto text = [](int i, int length) {
    std::string t(static_cast<std::size_t>(length), 'a');
    t[0] = static_cast<char>('A' + i / 26);
    t[1] = static_cast<char>('a' + i % 26);
    return t;
  };
  for (int i = 0; i < 29; ++i) refs.push_back(engine->Strings().FindOrAddString(text(i, 255), 0));
  refs.push_back(engine->Strings().FindOrAddString(text(29, 108), 0));
  refs.push_back(engine->Strings().FindOrAddString(text(30, 255), 0));
  const std::int32_t first = refs[0];
  EXPECT_EQ(refs[29], first + 29 * 269);
  EXPECT_EQ(refs[30], first + kBlockSize - 269);
  EXPECT_EQ(engine->Blocks().Head().I32(kHeadNameBlocks), 1);
  // Even a one-character text now opens a new block.
  const std::int32_t next = engine->Strings().FindOrAddString("Zz", 0);
  EXPECT_EQ(engine->Blocks().Head().I32(kHeadNameBlocks), 2);
  EXPECT_EQ((next - kBlocksOffset) % kBlockSize, 0);
  EXPECT_EQ(engine->Blocks().Head().I32(kHeadNameNext), next + 16);
  EXPECT_EQ(engine->Blocks().Head().I32(kHeadNameBlockEnd), next + kBlockSize);
  EXPECT_EQ(WalkStore(0).size(), 32u);
  ExpectCountsAgreeWithTypeMaps();
}

TEST_F(StringStoreTest, SettingAFieldToItsTextWritesNothing) {
  std::int32_t field = 0;
  EXPECT_EQ(engine->Strings().SetTextReference("", 0, field), 0);
  EXPECT_EQ(engine->Strings().SetTextReference("Paris", 2, field), 1);
  const std::int32_t paris = field;
  EXPECT_GT(paris, 0);
  EXPECT_EQ(engine->Strings().SetTextReference("Paris", 2, field), 0);
  EXPECT_EQ(field, paris);
  EXPECT_EQ(engine->Blocks().Head().I32(kHeadNameCount), 1);
  EXPECT_EQ(engine->Strings().SetTextReference("Lyon", 2, field), 1);
  EXPECT_NE(field, paris);
  EXPECT_EQ(engine->Strings().SetTextReference("", 2, field), 1);
  EXPECT_EQ(field, 0);
}

// Texts that differ only in characters the collation weighs as nothing
// (quotes, dashes, ellipsis, no-break space, trade mark) are different texts:
// each keeps an entry of its own and reads back in its own spelling.
TEST_F(StringStoreTest, TextsEqualInCollationKeepTheirOwnSpelling) {
  const std::vector<std::string> texts = {"Sur",
                                          "Sur\x92",
                                          "\x92Sur",
                                          "S\x82ur",
                                          "Sur\x96",
                                          "Sur\x97",
                                          "Sur\x85",
                                          "\x93Sur\x94",
                                          "Sur\xA0",
                                          "Sur\x99",
                                          "Ab\x92",
                                          "\x92"
                                          "Ab",
                                          "O\x92"
                                          "Brien\x92",
                                          "\x92OBrien",
                                          "OBrien",
                                          "O\x92"
                                          "Brien"};
  std::vector<std::int32_t> refs;
  for (const std::string& t : texts) refs.push_back(engine->Strings().FindOrAddString(t, 0));
  for (std::size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_GT(refs[i], 0);
    EXPECT_EQ(engine->Strings().GetText(refs[i]), texts[i]);
    // Found again by its own bytes, in either order of adding.
    EXPECT_EQ(engine->Strings().FindOrAddString(texts[i], 0), refs[i]);
    std::string stored;
    EXPECT_EQ(engine->Strings().FindText(texts[i], 0, stored), 1);
    EXPECT_EQ(stored, texts[i]);
  }
  EXPECT_EQ(engine->Blocks().Head().I32(kHeadNameCount), static_cast<int>(texts.size()));

  // A field moved between two such spellings points at the new one.
  std::int32_t field = refs[1];
  EXPECT_EQ(engine->Strings().SetTextReference("Sur", 0, field), 1);
  EXPECT_EQ(field, refs[0]);
  EXPECT_EQ(engine->Strings().SetTextReference("Sur", 0, field), 0);
}

// A text the collation cannot tell from the stored one (byte 0x81 weighs
// nothing) but of another length must not shorten the stored entry: the
// store's blocks are walked entry by entry by their stored lengths.
TEST_F(StringStoreTest, ReplacingInPlaceOnlyAtEqualLength) {
  const std::int32_t a = engine->Strings().FindOrAddString("Ab\x81", 0);
  const std::int32_t b = engine->Strings().FindOrAddString("Zed", 0);

  // Equal length: rewritten in place.
  EXPECT_EQ(engine->Strings().FindOrAddString("A\x81"
                                              "b",
                                              0, true),
            a);
  EXPECT_EQ(engine->Strings().GetText(a),
            "A\x81"
            "b");

  // Shorter: a new entry; the old one keeps its text and size.
  const std::int32_t shorter = engine->Strings().FindOrAddString("Ab", 0, true);
  EXPECT_GT(shorter, b);
  EXPECT_EQ(engine->Strings().GetText(a),
            "A\x81"
            "b");
  EXPECT_EQ(engine->Strings().GetText(shorter), "Ab");
  // Longer: likewise.
  const std::int32_t longer = engine->Strings().FindOrAddString(
      "A\x81\x81"
      "b",
      0, true);
  EXPECT_GT(longer, shorter);

  std::vector<std::string> texts;
  for (const StringEntry& e : WalkStore(0)) texts.push_back(e.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"A\x81"
                                             "b",
                                             "Zed", "Ab",
                                             "A\x81\x81"
                                             "b"}));

  // Every entry stays reachable in the tree, in order.
  std::vector<std::int32_t> seen;
  std::vector<std::int32_t> stack{engine->Blocks().Head().I32(kHeadNameRoot)};
  while (!stack.empty()) {
    const std::int32_t at = stack.back();
    stack.pop_back();
    if (at == 0) continue;
    seen.push_back(at);
    StringEntry e;
    ASSERT_GT(engine->Strings().ReadEntry(at, e, false), 0);
    stack.push_back(e.lesser);
    stack.push_back(e.greater);
  }
  EXPECT_EQ(seen.size(), 4u);

  // ReplaceEntryText itself refuses another length.
  EXPECT_EQ(engine->Strings().ReplaceEntryText(b, "Zeds", true), 0);
  EXPECT_EQ(engine->Strings().ReplaceEntryText(b, "Zap", true), 1);
  EXPECT_EQ(engine->Strings().GetText(b), "Zap");
  EXPECT_EQ(engine->Strings().ReplaceEntryText(0, "Zap", true), 0);
}

TEST_F(StringStoreTest, WriteEntryFieldSetsOneTreeField) {
  const std::int32_t a = engine->Strings().FindOrAddString("Alpha", 0);
  EXPECT_EQ(engine->Strings().WriteEntryField(a, kEntryParent, 1234), 1);
  StringEntry e;
  engine->Strings().ReadEntry(a, e, false);
  EXPECT_EQ(e.parent, 1234);
  EXPECT_EQ(engine->Strings().WriteEntryField(0, kEntryParent, 1), 0);
}

namespace {

// The family file, counting the reads that reach it.
class ReadCounter : public PassThroughFile {
 public:
  using PassThroughFile::PassThroughFile;
  long reads = 0;
  long long ReadSomeAt(std::uint64_t pos, void* data, std::size_t len) override {
    ++reads;
    return inner_.ReadSomeAt(pos, data, len);
  }
};

}  // namespace

// A text found once (a surname met again and again) is found again by one
// read of its entry, not by a walk down the store's tree; an entry rewritten
// since is not taken for the text it held.
TEST_F(StringStoreTest, ATextFoundBeforeIsFoundAgainByOneRead) {
  std::vector<std::int32_t> entries;
  for (int i = 0; i < 40; ++i)
    entries.push_back(engine->Strings().FindOrAddString("Name" + std::to_string(i * 17 % 40), 0));
  ReadCounter counter(host->file);
  host->io = &counter;
  const struct {
    int name;  // "Name" + this, the 1st .. 40th text added is (17 i mod 40)
    std::size_t added;
  } cases[] = {{0, 0}, {17, 1}, {5, 5}, {39, 7}, {23, 39}};
  for (const auto& c : cases) {
    const std::string text = "Name" + std::to_string(c.name);
    std::int32_t parent = 0;
    ASSERT_EQ(engine->Strings().FindString(text, 0, parent), entries[c.added]) << text;
    const long before = counter.reads;
    std::int32_t again = 0;
    EXPECT_EQ(engine->Strings().FindString(text, 0, again), entries[c.added]) << text;
    EXPECT_EQ(again, parent) << text;
    EXPECT_LE(counter.reads - before, 1) << text;
  }
  // Rewritten in place: the old text is no longer found there.
  ASSERT_EQ(engine->Strings().ReplaceEntryText(entries[5], "Nxme5", true), 1);
  std::int32_t parent = 0;
  EXPECT_NE(engine->Strings().FindString("Name5", 0, parent), entries[5]);
  EXPECT_NE(engine->Strings().FindOrAddString("Name5", 0), entries[5]);
  // Another kind is not the found entry of the text.
  EXPECT_NE(engine->Strings().FindOrAddString("Name17", 4), entries[1]);
  host->io = nullptr;
}

// GetText keeps the texts it read while the file and the code page stay as
// they were: a text read again costs no read, and a rewrite or another code
// page is seen at once.
TEST_F(StringStoreTest, TextsReadAreKeptUntilTheFileOrTheCodePageChanges) {
  const std::string lodz = "\xA3\xF3"
                           "d\x9F";  // Łódź in 1250
  std::int32_t city = 0;
  {
    ScopedCodePage centralEuropean(plat::kCodePageCentralEuropean);
    city = engine->Strings().FindOrAddString(lodz, 0);
  }
  const std::int32_t zed = engine->Strings().FindOrAddString("Zed", 0);
  ReadCounter counter(host->file);
  host->io = &counter;

  EXPECT_EQ(engine->Strings().GetText(zed), "Zed");
  const long before = counter.reads;
  EXPECT_EQ(engine->Strings().GetText(zed), "Zed");
  EXPECT_EQ(counter.reads, before);

  ASSERT_EQ(engine->Strings().ReplaceEntryText(zed, "Zap", true), 1);
  EXPECT_EQ(engine->Strings().GetText(zed), "Zap");

  StringEntry raw;
  ASSERT_GT(engine->Strings().ReadEntry(city, raw, false), 0);
  const std::string western = engine->Strings().GetText(city);
  EXPECT_EQ(western, AnselToAnsi(raw.text, plat::kCodePageWestern));
  ASSERT_NE(western, lodz);
  {
    ScopedCodePage centralEuropean(plat::kCodePageCentralEuropean);
    EXPECT_EQ(engine->Strings().GetText(city), lodz);
  }
  EXPECT_EQ(engine->Strings().GetText(city), western);
  host->io = nullptr;
}

// Texts added in sorted order, as files written by other programs often hold
// them, leave a store tree of logarithmic depth wherever the change is written
// all or nothing (an edit, an undoable batch such as an import): a tree that
// turned into a list would make every add a walk of the whole store. The tree
// stays a search tree whose parent links agree with its child links, and it
// is whole and searchable after the file is opened again.
TEST_F(StringStoreTest, SortedTextsLeaveAShallowTree) {
  const struct {
    int kind;
    bool batch;       // an undoable batch, else one edit scope per text
    bool descending;  // the texts in falling order
  } cases[] = {{0, false, false}, {4, false, true}, {0, true, true}, {5, true, false}};
  constexpr int kTexts = 3000;
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "kind " << c.kind << (c.batch ? " batch" : " edits")
                                      << (c.descending ? " descending" : " ascending"));
    engine.reset();
    CreateFamilyFile();
    host->path = path;  // the undo file goes beside it
    const auto text = [&](int i) {
      char b[16];
      std::snprintf(b, sizeof b, "Text%05d", c.descending ? kTexts - i : i);
      return std::string(b);
    };
    std::vector<std::int32_t> entries;
    if (c.batch) {
      ASSERT_TRUE(engine->Blocks().BeginUndoableBatch());
    }
    for (int i = 0; i < kTexts; ++i) {
      std::optional<BlockStore::EditScope> edit;
      if (!c.batch) edit.emplace(engine->Blocks());
      entries.push_back(engine->Strings().FindOrAddString(text(i), c.kind));
      ASSERT_GT(entries.back(), 0) << text(i);
      if (edit) {
        ASSERT_TRUE(edit->End());
      }
    }
    if (c.batch) {
      ASSERT_TRUE(engine->Blocks().EndBatch());
    }
    ASSERT_EQ(Reopen(), 1);

    // Every entry reached once from the root, each naming the one above it.
    const StoreFields& store = StoreOfKind(c.kind);
    struct Step {
      std::int32_t at, from;
      int depth;
    };
    std::vector<Step> todo{{engine->Blocks().Head().I32(store.rootField), 0, 1}};
    int reached = 0, deepest = 0;
    while (!todo.empty()) {
      const Step s = todo.back();
      todo.pop_back();
      StringEntry e;
      ASSERT_GT(engine->Strings().ReadEntry(s.at, e, false), 0);
      ASSERT_EQ(e.parent, s.from) << s.at;
      ASSERT_LE(++reached, kTexts);
      deepest = std::max(deepest, s.depth);
      for (const std::int32_t child : {e.lesser, e.greater})
        if (child != 0) todo.push_back({child, s.at, s.depth + 1});
    }
    EXPECT_EQ(reached, kTexts);
    // A random search tree of 3,000 keys is about 30 deep; a list is 3,000.
    EXPECT_LE(deepest, 4 * 12);
    // The balancing works below the root: the store's first entry stays it.
    const StoreTreeWalk walk = WalkStoreTree(*engine, c.kind);
    EXPECT_TRUE(walk.RootIsFirstAndReachesAll()) << walk;
    // Each text is found through the tree (not by the entry it was last
    // found at), and a new one goes in beside them.
    for (int i = 0; i < kTexts; i += 7) {
      std::int32_t parent = 0;
      EXPECT_EQ(engine->Strings().FindString(text(i), c.kind, parent, false), entries[i]);
    }
    std::int32_t parent = 0;
    EXPECT_EQ(engine->Strings().FindString("Text", c.kind, parent, false), -2);
    EXPECT_GT(engine->Strings().FindOrAddString("Text", c.kind), 0);
    EXPECT_TRUE(boxes.Calls().empty());
  }
}

// An undoable batch (an import) holds what its descents need of each entry
// in memory rather than reading it from the file. Texts of two stores in
// shuffled order, some met again, and a store's root rewritten in place
// while the batch runs, leave the very tree that one edit of the same
// changes leaves, whose descents read every entry from the file, and every
// search answers alike; the batch held entries while it ran and lets them
// go at its end.
TEST_F(StringStoreTest, ABatchLeavesTheTreeAnEditLeaves) {
  constexpr int kTexts = 2400;
  std::vector<std::string> texts;
  for (int i = 0; i < kTexts; ++i) {
    char b[24];
    // Long texts that begin alike are told apart past their first bytes.
    std::snprintf(b, sizeof b, "Townsborough%05d", i);
    texts.emplace_back(b);
  }
  std::shuffle(texts.begin(), texts.end(), std::mt19937(7));
  const auto kindOf = [](int i) { return i % 3 == 0 ? 5 : i % 3; };
  struct Outcome {
    // Each entry by place, kind and text, with its tree neighbours named the
    // same way.
    std::map<std::string, std::array<std::string, 3>> shape;
    std::vector<std::string> answers;  // what each search found, named so
  };
  const auto run = [&, shuffled = texts](bool batch, Outcome& out) {
    std::vector<std::string> texts = shuffled;
    NewFamilyFile();
    // Both runs store the same texts in the same order, at the same places.
    const auto name = [&](std::int32_t at) { return EntryName(at); };
    std::optional<BlockStore::EditScope> edit;
    if (batch) {
      ASSERT_TRUE(engine->Blocks().BeginUndoableBatch());
    } else {
      edit.emplace(engine->Blocks());
    }
    std::vector<std::int32_t> entries;
    bool rewritten = false;
    for (int i = 0; i < kTexts; ++i) {
      entries.push_back(engine->Strings().FindOrAddString(texts[i], kindOf(i)));
      ASSERT_GT(entries.back(), 0) << texts[i];
      if (i % 4 == 3) {
        // A text met again is found at its entry until a rewrite in place
        // leaves texts out of the tree's order.
        const std::int32_t again = engine->Strings().FindOrAddString(texts[i / 2], kindOf(i / 2));
        if (!rewritten) {
          ASSERT_EQ(again, entries[i / 2]);
        }
        out.answers.push_back(name(again));
      }
      if (i == kTexts / 2) {
        // A text rewritten in place stays where it was in the tree and is
        // weighed by what it says now: the root of a store, which every
        // later descent of the store meets, is rewritten to sort first. A
        // search by collation weighs the whole tree, so what waits for the
        // tree is in it when its root is taken.
        std::int32_t above = 0;
        EXPECT_GT(engine->Strings().FindString(texts[0], kindOf(0), above, false), 0);
        const std::int32_t root = engine->Blocks().Head().I32(StoreOfKind(5).rootField);
        const auto at = static_cast<std::size_t>(
            std::find(entries.begin(), entries.end(), root) - entries.begin());
        ASSERT_LT(at, entries.size());
        std::string now = texts[at];
        now[0] = 'A';
        ASSERT_EQ(engine->Strings().ReplaceEntryText(root, now, true), 1);
        texts[at] = now;
        rewritten = true;
      }
    }
    if (batch) {
      EXPECT_GT(engine->Strings().HeldNodes(), static_cast<std::size_t>(kTexts / 2));
      ASSERT_TRUE(engine->Blocks().EndBatch());
      engine->Strings().EndOfBatch();
      EXPECT_EQ(engine->Strings().HeldNodes(), 0u);
    } else {
      ASSERT_TRUE(edit->End());
    }
    ASSERT_EQ(Reopen(), 1);
    for (const int kind : {0, 5}) {
      std::vector<std::int32_t> todo{engine->Blocks().Head().I32(StoreOfKind(kind).rootField)};
      while (!todo.empty()) {
        const std::int32_t at = todo.back();
        todo.pop_back();
        StringEntry e;
        ASSERT_GT(engine->Strings().ReadEntry(at, e, true), 0);
        ASSERT_TRUE(out.shape.emplace(name(at), std::array{name(e.lesser), name(e.greater),
                                                           name(e.parent)})
                        .second);
        ASSERT_LE(out.shape.size(), static_cast<std::size_t>(2 * kTexts));
        for (const std::int32_t child : {e.lesser, e.greater})
          if (child != 0) todo.push_back(child);
      }
    }
    for (int i = 0; i < kTexts; i += 7) {
      std::int32_t parent = 0;
      out.answers.push_back(name(engine->Strings().FindString(texts[i], kindOf(i), parent)));
    }
  };
  Outcome byBatch, byEdit;
  run(true, byBatch);
  run(false, byEdit);
  EXPECT_GE(byEdit.shape.size(), static_cast<std::size_t>(kTexts));
  // The entries whose place differs, each with its neighbours in both.
  std::vector<std::string> differ;
  for (const auto& [text, links] : byBatch.shape)
    if (const auto other = byEdit.shape.find(text);
        other == byEdit.shape.end() || other->second != links)
      differ.push_back(text + " [" + links[0] + " " + links[1] + " " + links[2] + "] [" +
                       (other == byEdit.shape.end()
                            ? std::string("missing")
                            : other->second[0] + " " + other->second[1] + " " + other->second[2]) +
                       "]");
  EXPECT_EQ(byBatch.shape.size(), byEdit.shape.size());
  EXPECT_EQ(differ, std::vector<std::string>{});
  EXPECT_EQ(byBatch.answers, byEdit.answers);
  EXPECT_TRUE(boxes.Calls().empty());
}

// Texts that agree over their first letters and differ, or end, at any
// letter after them: a batch's descents, which weigh the keys they hold,
// order them as the file's own comparison does, so that the tree walks in
// order and a descent that reads the file finds each of them.
TEST_F(StringStoreTest, ABatchOrdersTextsThatBeginAlike) {
  std::vector<std::string> texts = alike::TextsThatBeginAlike("Vanderbroekhuizenstraat", {'a', 'm', 'z'});
  std::sort(texts.begin(), texts.end());
  texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
  std::vector<std::string> inOrder = texts;
  std::sort(inOrder.begin(), inOrder.end(), [](const std::string& a, const std::string& b) {
    return StoreCompare(a, b) == kAlphaBefore;
  });
  for (const unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    std::shuffle(texts.begin(), texts.end(), std::mt19937(seed));
    engine.reset();
    CreateFamilyFile();
    host->path = path;  // the undo file goes beside it
    ASSERT_TRUE(engine->Blocks().BeginUndoableBatch());
    for (const std::string& text : texts) ASSERT_GT(engine->Strings().FindOrAddString(text, 5), 0);
    EXPECT_GT(engine->Strings().HeldNodes(), texts.size() / 2);
    ASSERT_TRUE(engine->Blocks().EndBatch());
    engine->Strings().EndOfBatch();
    ASSERT_EQ(Reopen(), 1);
    // The tree in order, from the root.
    std::vector<std::string> walked;
    std::vector<std::int32_t> path;
    std::int32_t at = engine->Blocks().Head().I32(StoreOfKind(5).rootField);
    while ((at != 0 || !path.empty()) && walked.size() <= texts.size()) {
      StringEntry e;
      if (at != 0) {
        ASSERT_GT(engine->Strings().ReadEntry(at, e, true), 0);
        path.push_back(at);
        at = e.lesser;
        continue;
      }
      at = path.back();
      path.pop_back();
      ASSERT_GT(engine->Strings().ReadEntry(at, e, true), 0);
      walked.push_back(e.text);
      at = e.greater;
    }
    EXPECT_EQ(walked, inOrder);
    for (const std::string& text : texts) {
      std::int32_t parent = 0;
      EXPECT_GT(engine->Strings().FindString(text, 5, parent, false), 0) << text;
    }
  }
}

// In an undoable batch, new texts of a store whose every entry the batch
// knows are written at once and hung in their tree later, in key order.
// Texts that begin alike, of kinds of both stores, sorted, falling or
// shuffled, some already stored before the batch and some met again in it,
// with a search by collation that needs the tree while entries wait, leave
// each entry at the place and in the tree that the same texts stored one by
// one leave, and every text is found at the entry it got.
TEST_F(StringStoreTest, TextsThatWaitForTheTreeLeaveTheTreeOfOneByOneInserts) {
  std::vector<std::string> stems;
  for (const char* stem : {"Vanderbroekhuizenstraat", "Oosterhoutsebaan", "Kind of event"})
    for (std::string& text : alike::TextsThatBeginAlike(stem, {'a', 'm', 'z', ' '}))
      stems.push_back(std::move(text));
  for (int i = 0; i < 600; ++i) {
    char b[32];
    std::snprintf(b, sizeof b, "Place%05d, County, Land", (i * 7919) % 1000);
    stems.emplace_back(b);
  }
  std::sort(stems.begin(), stems.end());
  stems.erase(std::unique(stems.begin(), stems.end()), stems.end());
  // Kinds of both stores; a text stored under two kinds is two entries.
  struct Text {
    std::string text;
    int kind;
  };
  std::vector<Text> texts;
  const int kinds[] = {0, 2, 3, 4, 5};
  for (std::size_t i = 0; i < stems.size(); ++i) {
    texts.push_back({stems[i], kinds[i % 5]});
    if (i % 9 == 0) texts.push_back({stems[i], kinds[(i + 2) % 5]});
  }
  const auto before = [](const Text& a, const Text& b) {
    const int c = StoreCompare(a.text, b.text);
    if (c != kAlphaEqual) return c == kAlphaBefore;
    return EntryTieOrder(a.kind, a.text, b.kind, b.text) == kAlphaBefore;
  };
  enum class Order { Sorted, Falling, Shuffled };
  struct Outcome {
    std::map<std::string, std::array<std::string, 3>> shape;  // each entry and its links
    std::vector<std::string> answers;  // what each search found
    std::size_t mostWaiting = 0;
  };
  const auto run = [&](Order order, bool batch, Outcome& out) {
    std::vector<Text> in = texts;
    std::sort(in.begin(), in.end(), before);
    if (order == Order::Falling) std::reverse(in.begin(), in.end());
    if (order == Order::Shuffled) std::shuffle(in.begin(), in.end(), std::mt19937(11));
    NewFamilyFile();
    const auto name = [&](std::int32_t at) { return EntryName(at); };
    // Every fourth text is stored before the batch, in an edit of its own.
    std::map<std::pair<std::string, int>, std::int32_t> entries;
    for (std::size_t i = 0; i < in.size(); i += 4) {
      BlockStore::EditScope edit(engine->Blocks());
      entries[{in[i].text, in[i].kind}] = engine->Strings().FindOrAddString(in[i].text, in[i].kind);
      ASSERT_TRUE(edit.End());
    }
    std::optional<BlockStore::EditScope> edit;
    if (batch) {
      ASSERT_TRUE(engine->Blocks().BeginUndoableBatch());
    } else {
      edit.emplace(engine->Blocks());
    }
    for (std::size_t i = 0; i < in.size(); ++i) {
      const std::int32_t at = engine->Strings().FindOrAddString(in[i].text, in[i].kind);
      ASSERT_GT(at, 0) << in[i].text;
      // A text stored before is found at its entry, and so is one met again.
      const auto [kept, added] = entries.try_emplace({in[i].text, in[i].kind}, at);
      ASSERT_EQ(at, kept->second) << in[i].text;
      if (i % 5 == 4) {
        const Text& again = in[i / 2];
        EXPECT_EQ(engine->Strings().FindOrAddString(again.text, again.kind),
                  (entries[{again.text, again.kind}]));
      }
      out.mostWaiting = std::max(out.mostWaiting, engine->Strings().WaitingEntries());
      if (i == in.size() / 2) {
        // A search by collation weighs the tree: what waits is hung first.
        for (const int kind : {2, 5}) {
          std::int32_t parent = 0;
          out.answers.push_back(
              name(engine->Strings().FindString(in[i / 3].text, kind, parent, false)));
          out.answers.push_back(name(parent));
        }
        EXPECT_EQ(engine->Strings().WaitingEntries(), 0u);
      }
    }
    if (batch) {
      // The batch's end hangs what still waits.
      ASSERT_TRUE(engine->Blocks().EndBatch());
      EXPECT_EQ(engine->Strings().WaitingEntries(), 0u);
      engine->Strings().EndOfBatch();
    } else {
      ASSERT_TRUE(edit->End());
    }
    ASSERT_EQ(Reopen(), 1);
    for (const int kind : {0, 4}) {
      const std::int32_t count = engine->Blocks().Head().I32(StoreOfKind(kind).countField);
      std::vector<std::int32_t> todo{engine->Blocks().Head().I32(StoreOfKind(kind).rootField)};
      std::size_t reached = 0;
      while (!todo.empty()) {
        const std::int32_t at = todo.back();
        todo.pop_back();
        StringEntry e;
        ASSERT_GT(engine->Strings().ReadEntry(at, e, true), 0);
        ASSERT_LE(++reached, static_cast<std::size_t>(count));
        out.shape[name(at)] = {name(e.lesser), name(e.greater), name(e.parent)};
        for (const std::int32_t child : {e.lesser, e.greater})
          if (child != 0) todo.push_back(child);
      }
      EXPECT_EQ(reached, static_cast<std::size_t>(count));
    }
    // Each text is found through the tree at the entry it got.
    for (const auto& [text, at] : entries) {
      std::int32_t parent = 0;
      EXPECT_EQ(engine->Strings().FindString(text.first, text.second, parent, false), at)
          << text.first;
    }
    EXPECT_TRUE(boxes.Calls().empty());
  };
  for (const Order order : {Order::Sorted, Order::Falling, Order::Shuffled}) {
    SCOPED_TRACE(::testing::Message() << "order " << static_cast<int>(order));
    Outcome byBatch, byEdit;
    run(order, true, byBatch);
    run(order, false, byEdit);
    EXPECT_GT(byBatch.mostWaiting, texts.size() / 4);
    EXPECT_EQ(byEdit.mostWaiting, 0u);
    ASSERT_EQ(byEdit.shape.size(), texts.size());
    EXPECT_EQ(byBatch.shape, byEdit.shape);
    EXPECT_EQ(byBatch.answers, byEdit.answers);
  }
}

// Texts that wait for the tree when the code page changes in the batch are
// hung before the keys they are held with go: every entry is reached from
// the store's root after the batch, and each text is found through the tree.
TEST_F(StringStoreTest, TextsThatWaitAreHungWhenTheCodePageChanges) {
  NewFamilyFile();
  std::vector<std::string> texts;
  for (int i = 0; i < 400; ++i) {
    char b[24];
    std::snprintf(b, sizeof b, "Dorp%04d", (i * 7919) % 400);
    texts.emplace_back(b);
  }
  ASSERT_TRUE(engine->Blocks().BeginUndoableBatch());
  std::vector<std::int32_t> entries;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    std::optional<ScopedCodePage> other;
    if (i >= texts.size() / 2) other.emplace(plat::kCodePageCentralEuropean);
    if (i == texts.size() / 2) {
      EXPECT_GT(engine->Strings().WaitingEntries(), texts.size() / 4);
    }
    entries.push_back(engine->Strings().FindOrAddString(texts[i], 2));
    ASSERT_GT(entries.back(), 0);
  }
  ASSERT_TRUE(engine->Blocks().EndBatch());
  engine->Strings().EndOfBatch();
  ASSERT_EQ(Reopen(), 1);
  std::vector<std::int32_t> todo{engine->Blocks().Head().I32(StoreOfKind(2).rootField)};
  std::size_t reached = 0;
  while (!todo.empty() && reached <= texts.size()) {
    StringEntry e;
    ASSERT_GT(engine->Strings().ReadEntry(todo.back(), e, false), 0);
    todo.pop_back();
    ++reached;
    for (const std::int32_t child : {e.lesser, e.greater})
      if (child != 0) todo.push_back(child);
  }
  EXPECT_EQ(reached, texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    std::int32_t parent = 0;
    EXPECT_EQ(engine->Strings().FindString(texts[i], 2, parent, false), entries[i]) << texts[i];
  }
}
