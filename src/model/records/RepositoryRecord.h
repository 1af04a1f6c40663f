#pragma once
// The repository record (record type 131): where sources are kept.

#include <cstdint>
#include <string>

#include "DbCodes.h"
#include "RecordFields.h"

class CRepositoryRecord {
 public:
  static constexpr int kRecordType = db::kRepository;

  // Empties the texts and the note and sets the two numbers to 0; the record
  // number is left as it is.
  void Clear();
  // The same repository for the merging of duplicates: every content field
  // equal (name, address lines, phone and note).
  bool IsSame(const CRepositoryRecord& other) const;

  // Every data member (RecordFields.h).
  template <class F>
  static void ForEachField(F&& f) {
    using enum records::FieldRole;
    f("name", &CRepositoryRecord::name, kContent);
    f("address", &CRepositoryRecord::address, kContent);
    f("phone", &CRepositoryRecord::phone, kContent);
    f("note", &CRepositoryRecord::note, kContent);
    f("recordNumber", &CRepositoryRecord::recordNumber, kBookkeeping);
    f("numbers", &CRepositoryRecord::numbers, kBookkeeping);
  }

  std::string name;
  std::string address[4];
  std::string phone;
  std::string note;  // empty = no note text
  std::int32_t recordNumber = 0;
  std::int32_t numbers[2] = {};
};
