#pragma once
// The fields of a record class, walked one by one. A class lists each of its
// data members once in a static ForEachField(f), which calls
// f(name, &Class::member, role). The merges of duplicates compare the content
// of two records through it, so that two records are taken for one only when
// everything the user typed or linked is equal; the record tests check that
// the list names every byte of the class.

#include <cstddef>
#include <memory>

#include "DateValue.h"

namespace records {

enum class FieldRole {
  kContent,      // typed or chosen by the user, or a link the user made
  kLink,         // a link to another record the user chose, compared by the class itself
  kBookkeeping,  // the record's own number, chain places, owner numbers set by the file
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
  Record::ForEachField([&](const char*, auto member, FieldRole role) {
    if (same && role == FieldRole::kContent) same = SameValue(a.*member, b.*member);
  });
  return same;
}

}  // namespace records
