#pragma once
// The texts of the NOTE records of a GEDCOM file, kept in a temporary file
// from the reading until the closing pass copies each into the records that
// point to it, so that the notes of a large file do not fill the memory.
// Without a temporary file, or after a failed write, texts are kept in
// memory.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>

namespace gedcom {

class NoteTextStore {
 public:
  NoteTextStore();
  ~NoteTextStore();
  NoteTextStore(const NoteTextStore&) = delete;
  NoteTextStore& operator=(const NoteTextStore&) = delete;

  // Adds a paragraph to the note's text (a note defined twice keeps both).
  void AddParagraph(const std::string& key, std::string_view paragraph);
  // The note's text (empty for a note never added); false when it cannot
  // be read back.
  bool Text(const std::string& key, std::string& text) const;

 private:
  struct Place {
    std::int64_t offset = 0;
    std::size_t length = 0;
  };

  std::FILE* file_ = nullptr;
  std::int64_t end_ = 0;
  std::unordered_map<std::string, Place> places_;
  std::unordered_map<std::string, std::string> inMemory_;
};

}  // namespace gedcom
