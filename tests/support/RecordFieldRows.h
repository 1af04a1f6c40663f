#pragma once
// Rows of record changes made from a record class's own field list
// (records::Fields, RecordFields.h): one row per field of a role, per element of
// an array field, and for an owned record (an image) one row that takes it
// away and one per field of its own of the same role. A field added to the list is a row at
// once, so tables made from these cover it without being touched.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "DateValue.h"
#include "MultimediaItem.h"
#include "RecordFields.h"

namespace fieldrows {

template <class Record>
struct Row {
  std::string name;
  std::function<void(Record&)> change;
  // True when a and b differ in the row's field (an owned record missing on
  // one side counts as a difference).
  std::function<bool(const Record&, const Record&)> differs;
};

// One step away from the value: 0 and 1 trade places (flags), larger numbers
// and letters grow by one, texts get a letter, dates move to another day.
template <class T>
  requires std::is_integral_v<T>
void Change(T& value) {
  value = value == 0 ? T{1} : value == 1 ? T{0} : static_cast<T>(value + 1);
}
inline void Change(std::string& text) { text += "x"; }
inline void Change(CDateValue& date) {
  const CDateValue first = CDateValue::DateValueFromParts(1900, 6, 15, 0);
  date = date.Equals(first) ? CDateValue::DateValueFromParts(1901, 6, 15, 0) : first;
}

template <class T>
struct IsOwned : std::false_type {};
template <class T>
struct IsOwned<std::unique_ptr<T>> : std::true_type {};

template <class Record>
std::vector<Row<Record>> RowsOf(records::FieldRole wanted) {
  std::vector<Row<Record>> rows;
  records::Fields<Record>::ForEach([&](const char* name, auto member, records::FieldRole role) {
    using T = std::remove_cvref_t<decltype(std::declval<Record&>().*member)>;
    if constexpr (IsOwned<T>::value) {
      using Owned = typename T::element_type;
      const auto presence = [member](const Record& a, const Record& b) {
        return !(a.*member) != !(b.*member);
      };
      if (role != records::FieldRole::kContent) {
        // An owned record of the record's bookkeeping (a chain's next item):
        // there or not.
        if (role == wanted)
          rows.push_back({std::string(name) + " there or not",
                          [member](Record& r) {
                            if (r.*member)
                              (r.*member).reset();
                            else
                              r.*member = std::make_unique<Owned>();
                          },
                          presence});
        return;
      }
      // An owned record of the content (an image): missing, and each of its
      // own fields of the role asked for.
      if (wanted == records::FieldRole::kContent)
        rows.push_back({std::string(name) + " missing",
                        [member](Record& r) { (r.*member).reset(); }, presence});
      for (Row<Owned>& inner : RowsOf<Owned>(wanted)) {
        rows.push_back({std::string(name) + "." + inner.name,
                        [member, change = inner.change](Record& r) {
                          if (r.*member) change(*(r.*member));
                        },
                        [member, differs = inner.differs](const Record& a, const Record& b) {
                          if (!(a.*member) || !(b.*member)) return !(a.*member) != !(b.*member);
                          return differs(*(a.*member), *(b.*member));
                        }});
      }
    } else if constexpr (std::is_array_v<T>) {
      if (role != wanted) return;
      for (std::size_t i = 0; i < std::extent_v<T>; ++i) {
        rows.push_back({std::string(name) + "[" + std::to_string(i) + "]",
                        [member, i](Record& r) { Change((r.*member)[i]); },
                        [member, i](const Record& a, const Record& b) {
                          return !records::SameValue((a.*member)[i], (b.*member)[i]);
                        }});
      }
    } else {
      if (role != wanted) return;
      rows.push_back({name, [member](Record& r) { Change(r.*member); },
                      [member](const Record& a, const Record& b) {
                        return !records::SameValue(a.*member, b.*member);
                      }});
    }
  });
  return rows;
}

// An image with every field a user sets filled in.
inline std::unique_ptr<CMultimediaItem> FullImage() {
  auto image = std::make_unique<CMultimediaItem>();
  image->fileName = "scan.jpg";
  image->caption = "Page 4";
  image->description = "the entry";
  image->soundFile = "read.wav";
  image->cropTop = 2;
  image->cropLeft = 3;
  image->width = 640;
  image->height = 480;
  image->slideTime = 20;
  image->flags = CMultimediaItem::kFlagSlideShow;
  image->kind = CMultimediaItem::kPhoto;
  return image;
}

// Where each listed member lies in the class: offset, size, alignment, name.
struct Span {
  std::size_t at, size, align;
  std::string name;
};

// The listed members in the order they lie in the class.
template <class Record>
std::vector<Span> SpansOf() {
  std::vector<Span> spans;
  const Record record{};
  const auto* base = reinterpret_cast<const unsigned char*>(&record);
  records::Fields<Record>::ForEach([&](const char* name, auto member, records::FieldRole) {
    using T = std::remove_cvref_t<decltype(record.*member)>;
    const auto* at = reinterpret_cast<const unsigned char*>(&(record.*member));
    spans.push_back({static_cast<std::size_t>(at - base), sizeof(T), alignof(T), name});
  });
  std::sort(spans.begin(), spans.end(),
            [](const Span& a, const Span& b) { return a.at < b.at; });
  return spans;
}

}  // namespace fieldrows
