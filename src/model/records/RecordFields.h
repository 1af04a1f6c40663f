#pragma once
// The fields of the record classes, walked one by one: Fields<Class>::ForEach(f)
// calls f(name, &Class::member, role) for each data member of the class, once.
// The merges of duplicates compare two records through it, so that two
// records are taken for one only when everything the user typed or linked is
// equal; the record tests check that each list names every byte of its class,
// so that a member added to a class and not to its list fails them.

#include <cstddef>
#include <memory>

#include "CitationRecord.h"
#include "DateValue.h"
#include "MultimediaItem.h"
#include "RepositoryRecord.h"
#include "SourceRecord.h"

namespace records {

enum class FieldRole {
  kContent,      // typed or chosen by the user, or a link the user made
  kLink,         // a link to another record the user chose, compared by the class itself
  kBookkeeping,  // the record's own number, chain places, owner numbers set by the file
};

template <class Record>
struct Fields;

// What the picture shows and how is content; owner, chain and number are not.
template <>
struct Fields<CMultimediaItem> {
  template <class F>
  static void ForEach(F&& f) {
    using enum FieldRole;
    f("fileName", &CMultimediaItem::fileName, kContent);
    f("caption", &CMultimediaItem::caption, kContent);
    f("description", &CMultimediaItem::description, kContent);
    f("soundFile", &CMultimediaItem::soundFile, kContent);
    f("cropTop", &CMultimediaItem::cropTop, kContent);
    f("cropBottom", &CMultimediaItem::cropBottom, kContent);
    f("cropLeft", &CMultimediaItem::cropLeft, kContent);
    f("cropRight", &CMultimediaItem::cropRight, kContent);
    f("slideTime", &CMultimediaItem::slideTime, kContent);
    f("width", &CMultimediaItem::width, kContent);
    f("height", &CMultimediaItem::height, kContent);
    f("ownerNumber", &CMultimediaItem::ownerNumber, kBookkeeping);
    f("recordNumber", &CMultimediaItem::recordNumber, kBookkeeping);
    f("nextRecordNumber", &CMultimediaItem::nextRecordNumber, kBookkeeping);
    f("extraNumber", &CMultimediaItem::extraNumber, kBookkeeping);
    f("next", &CMultimediaItem::next, kBookkeeping);
    f("flags", &CMultimediaItem::flags, kContent);
    f("kind", &CMultimediaItem::kind, kContent);
    f("ownerType", &CMultimediaItem::ownerType, kBookkeeping);
    f("keepStoredChain", &CMultimediaItem::keepStoredChain, kBookkeeping);
  }
};

template <>
struct Fields<CRepositoryRecord> {
  template <class F>
  static void ForEach(F&& f) {
    using enum FieldRole;
    f("name", &CRepositoryRecord::name, kContent);
    f("address", &CRepositoryRecord::address, kContent);
    f("phone", &CRepositoryRecord::phone, kContent);
    f("note", &CRepositoryRecord::note, kContent);
    f("recordNumber", &CRepositoryRecord::recordNumber, kBookkeeping);
    f("numbers", &CRepositoryRecord::numbers, kBookkeeping);
  }
};

template <>
struct Fields<CSourceRecord> {
  template <class F>
  static void ForEach(F&& f) {
    using enum FieldRole;
    f("recordNumber", &CSourceRecord::recordNumber, kBookkeeping);
    f("bytes", &CSourceRecord::bytes, kContent);
    f("formatBytes", &CSourceRecord::formatBytes, kContent);
    f("italicTitle", &CSourceRecord::italicTitle, kContent);
    f("parenthesizeFacts", &CSourceRecord::parenthesizeFacts, kContent);
    f("abbreviatedTitle", &CSourceRecord::abbreviatedTitle, kContent);
    f("title", &CSourceRecord::title, kContent);
    f("callNumber", &CSourceRecord::callNumber, kContent);
    f("author", &CSourceRecord::author, kContent);
    f("abbreviatedAuthor", &CSourceRecord::abbreviatedAuthor, kContent);
    f("publication", &CSourceRecord::publication, kContent);
    f("titleSupplement", &CSourceRecord::titleSupplement, kContent);
    f("comments", &CSourceRecord::comments, kContent);
    f("actualText", &CSourceRecord::actualText, kContent);
    f("image", &CSourceRecord::image, kContent);
    f("repositoryRin", &CSourceRecord::repositoryRin, kLink);
    f("numbers", &CSourceRecord::numbers, kBookkeeping);
  }
};

template <>
struct Fields<CCitationRecord> {
  template <class F>
  static void ForEach(F&& f) {
    using enum FieldRole;
    f("pageText", &CCitationRecord::pageText, kContent);
    f("detailText", &CCitationRecord::detailText, kContent);
    f("entryDate", &CCitationRecord::entryDate, kContent);
    f("comments", &CCitationRecord::comments, kContent);
    f("actualText", &CCitationRecord::actualText, kContent);
    f("image", &CCitationRecord::image, kContent);
    f("sourceRin", &CCitationRecord::sourceRin, kContent);
    f("nextCitation", &CCitationRecord::nextCitation, kBookkeeping);
    f("previousCitation", &CCitationRecord::previousCitation, kBookkeeping);
    f("numbers", &CCitationRecord::numbers, kBookkeeping);
    f("ownerLetter", &CCitationRecord::ownerLetter, kContent);
    f("ownerNumber", &CCitationRecord::ownerNumber, kContent);
    f("secondOwnerNumber", &CCitationRecord::secondOwnerNumber, kBookkeeping);
    f("formatCode", &CCitationRecord::formatCode, kContent);
    f("quality", &CCitationRecord::quality, kContent);
  }
};

template <class T>
bool SameValue(const T& a, const T& b) {
  return a == b;
}

template <class T, std::size_t N>
bool SameValue(const T (&a)[N], const T (&b)[N]) {
  for (std::size_t i = 0; i < N; ++i)
    if (!SameValue(a[i], b[i])) return false;
  return true;
}

inline bool SameValue(const CDateValue& a, const CDateValue& b) { return a.Equals(b); }

template <class Record>
bool SameContent(const Record& a, const Record& b);

// An owned record (an image): both missing, or both there with the same content.
template <class T>
bool SameValue(const std::unique_ptr<T>& a, const std::unique_ptr<T>& b) {
  if (!a || !b) return !a && !b;
  return SameContent(*a, *b);
}

// Every content field of a and b equal; links and bookkeeping are not looked at.
template <class Record>
bool SameContent(const Record& a, const Record& b) {
  bool same = true;
  Fields<Record>::ForEach([&](const char*, auto member, FieldRole role) {
    if (same && role == FieldRole::kContent) same = SameValue(a.*member, b.*member);
  });
  return same;
}

}  // namespace records
