#include "NoteTextStore.h"

#include <utility>

#include "GedcomImportSupport.h"

namespace gedcom {

NoteTextStore::NoteTextStore() : file_(std::tmpfile()) {}

NoteTextStore::~NoteTextStore() {
  if (file_) std::fclose(file_);
}

void NoteTextStore::AddParagraph(const std::string& key, std::string_view paragraph) {
  if (const auto held = inMemory_.find(key); held != inMemory_.end() || !file_) {
    importing::AddParagraph(inMemory_[key], paragraph);
    return;
  }
  // A second paragraph is rare: the whole text is written again at the end.
  std::string text;
  if (!Text(key, text)) {
    // What cannot be read back is not written over: the paragraph is kept.
    inMemory_[key] = std::string(paragraph);
    return;
  }
  importing::AddParagraph(text, paragraph);
  if (fseeko(file_, end_, SEEK_SET) == 0 &&
      std::fwrite(text.data(), 1, text.size(), file_) == text.size()) {
    places_[key] = {end_, text.size()};
    end_ += static_cast<std::int64_t>(text.size());
    return;
  }
  places_.erase(key);
  inMemory_[key] = std::move(text);
}

bool NoteTextStore::Text(const std::string& key, std::string& text) const {
  text.clear();
  if (const auto held = inMemory_.find(key); held != inMemory_.end()) {
    text = held->second;
    return true;
  }
  const auto place = places_.find(key);
  if (place == places_.end()) return true;
  text.resize(place->second.length);
  return fseeko(file_, place->second.offset, SEEK_SET) == 0 &&
         std::fread(text.data(), 1, text.size(), file_) == text.size();
}

}  // namespace gedcom
