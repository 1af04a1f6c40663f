#pragma once
// A family file at the end of the room its texts can be named in: a small
// family made through the database calls (people with names and places, a
// picture, a note), the current blocks of both string stores filled with
// texts, and then, by hand, the groups up to the one that ends past
// kLastNamedByte (2 GiB) opened and the allocation point raised to that
// group's last position, as long notes would raise it. The file is sparse:
// it reads as 2 GiB and takes a few pages of the disk. Any change that needs a new
// text takes a new string-store block, and the next block lies past what a
// text can be named by. Left closed.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DbCalls.h"
#include "DbCodes.h"
#include "FamilyDatabase.h"
#include "FileLayout.h"
#include "IndividualRecord.h"
#include "MultimediaChain.h"
#include "ORV3.h"
#include "RecordMaps.h"
#include "StringStore.h"
#include "CodePage.h"

namespace full_family {

// The last group; its last position is the next block's.
inline constexpr int kLastGroup = 31;
inline constexpr int kNextPosition = orv::kGroupPositions - 1;
static_assert(orv::BlockOffset(kLastGroup, kNextPosition) + orv::kBlockSize > orv::kLastNamedByte &&
              orv::BlockOffset(kLastGroup, kNextPosition) <= orv::kLastNamedByte);

// Text of the code page, as the program holds it in memory.
inline std::string Cp(const char* utf8) { return plat::Utf8ToAnsi(utf8); }

// The people of the family: their names and places are in the file.
inline CIndividualRecord Person(int i) {
  static const char* const kGiven[] = {"Åsa", "Örjan", "Märta"};
  CIndividualRecord person;
  person.surname = Cp("Släkt");
  person.givenNames[0] = Cp(kGiven[i % 3]);
  person.sex = i % 3 == 1 ? 'M' : 'F';
  person.birth.date.year = static_cast<std::uint16_t>(1850 + i);
  person.birth.place[0] = Cp("Älvdalens socken");
  return person;
}

// len bytes of the file at path from pos (a sparse file is never read whole).
inline std::string ReadRange(const std::string& path, std::int64_t pos, std::int64_t len) {
  std::string out(static_cast<std::size_t>(len), '\0');
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return {};
  const ssize_t got = ::pread(fd, out.data(), out.size(), pos);
  ::close(fd);
  out.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return out;
}

// Writes bytes into the file at path at pos.
inline bool WriteRange(const std::string& path, std::int64_t pos, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY);
  if (fd < 0) return false;
  const bool ok = ::pwrite(fd, bytes.data(), bytes.size(), pos) ==
                  static_cast<ssize_t>(bytes.size());
  return ::close(fd) == 0 && ok;
}

// Adds texts of kind until the current block of its store has less room
// than the largest entry needs: the next new text takes a new block.
inline bool FillStoreBlock(int kind, const std::string& stem) {
  const orv::FileHead& head = CurrentDatabase->engine->Blocks().Head();
  const orv::StoreFields& store = orv::StoreOfKind(kind);
  std::string out;
  if (DbFindOrAddString(stem, kind, out) <= 0) return false;
  for (int i = 0; i < 64; ++i) {
    const std::int64_t room =
        std::int64_t{head.I32(store.endField)} - head.I32(store.nextField);
    if (room < orv::kEntryMaxSize) return true;
    // Each text leaves at least 100 bytes behind it, so the last one leaves
    // the block without room for another entry.
    const auto length = static_cast<std::size_t>(
        std::min<std::int64_t>(orv::kEntryMaxText, room - orv::kEntryText - 1 - 100));
    std::string text = stem + " " + std::to_string(i) + " ";
    while (text.size() < length) text += "fyllnad ";
    text.resize(length);
    if (DbFindOrAddString(text, kind, out) <= 0) return false;
  }
  return false;
}

// Opens the groups up to kLastGroup with no blocks in them and raises the
// allocation point of the closed family file at path to the last position
// of kLastGroup; the file's length ends where the next block begins. (The
// positions skipped hold no blocks: Check counts fewer blocks than the
// header's allocation point, one problem, and the open reads nothing of
// them.)
inline bool RaiseAllocationPoint(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR);
  if (fd < 0) return false;
  bool ok = true;
  std::vector<std::uint8_t> first(orv::kBlockSize, 0);
  first[0] = orv::kBlockFirst;
  for (int g = 1; ok && g <= kLastGroup; ++g)
    ok = ::pwrite(fd, first.data(), first.size(), orv::FirstBlockOffset(g)) ==
         static_cast<ssize_t>(first.size());
  orv::FileHead head;
  ok = ok && ::pread(fd, head.Data(), orv::kHeaderSize, 0) == orv::kHeaderSize;
  head.SetI32(orv::kHeadGroups, kLastGroup + 1);
  head.SetI32(orv::kHeadUsedPositions, kNextPosition);
  ok = ok && ::pwrite(fd, head.Data(), orv::kHeaderSize, 0) == orv::kHeaderSize;
  ok = ok && ::ftruncate(fd, orv::BlockOffset(kLastGroup, kNextPosition)) == 0;
  return ::close(fd) == 0 && ok;
}

// Makes the family at path; more, when given, adds to it while its string
// stores still have room (before their blocks are filled).
inline bool Build(const std::string& path, const std::function<bool()>& more = {}) {
  if (DbCreate(path, CFamilyDatabase::kCurrentFormat) != 1 ||
      DbOpen(path, CFamilyDatabase::kCurrentFormat) != 1)
    return false;
  bool ok = true;
  for (int i = 0; i < 3 && ok; ++i) {
    CIndividualRecord person = Person(i);
    ok = DbAddRecord(db::kIndividual, 0, &person) == i + 1;
  }
  auto picture = std::make_unique<CMultimediaItem>();
  picture->fileName = Cp("Bilder/Åsa vid sjön.jpg");
  picture->kind = CMultimediaItem::kPhoto;
  ok = ok && DbSaveMultimediaChain(1, picture.get(), db::kIndividual) == 1;
  ok = ok && DbSetNotes(1, Cp("Åsa kom till gården 1871."), 0, 0, db::kIndividual) > 0;
  ok = ok && (!more || more());
  ok = ok && FillStoreBlock(orv::maps::kKindName, "Namn") &&
       FillStoreBlock(orv::maps::kKindOther, "Text");
  ok = DbCloseCurrent() == 1 && ok;
  return ok && RaiseAllocationPoint(path);
}

}  // namespace full_family
