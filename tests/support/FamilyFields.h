#pragma once
// Every field of every record of an open family, read through the record
// table (RecordDescriptions.h), as a logical picture that two families can
// be compared by: each individual, marriage, source, repository and event
// type with its marks, its texts, the records its links name (by their
// identity, not their number or place), the chains it owns read in their
// order (notes as their text, citations, user events, pictures, parent and
// child links, marriages), its extension and contact, and the bytes no
// field names. A record that names its owner is read there; a live note,
// citation, user event, picture, family link or contact that no chain
// reaches and that holds anything is listed by its content as a stray.
//
// Records are told apart by number only where an edit may not number them
// differently: give Read the roots of the family before the edit (Roots()),
// and a root that is not among them is named by its texts.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "FileLayout.h"
#include "ORV3.h"
#include "RecordDescriptions.h"

namespace familyfields {

using orv::RecordKind;

// What each root and stray is: identity, then its fields, one a line.
using Snapshot = std::map<std::string, std::string>;
// The live records of the kinds that are not owned (by kind and number).
using RootSet = std::set<std::pair<int, std::int32_t>>;

inline constexpr RecordKind kRootKinds[] = {RecordKind::Individual, RecordKind::Marriage,
                                            RecordKind::Source, RecordKind::Repository,
                                            RecordKind::EventType};
inline bool IsRoot(RecordKind kind) {
  return std::ranges::find(kRootKinds, kind) != std::end(kRootKinds);
}

class Reader {
 public:
  Reader(ORV3& e, const RootSet* known) : e_(e), known_(known) {}

  Snapshot Read() {
    Load();
    for (const RecordKind kind : kRootKinds) NameRoots(kind);
    Snapshot out;
    for (const RecordKind kind : kRootKinds)
      for (const auto& [key, bytes] : live_)
        if (key.first == static_cast<int>(kind)) out[ids_[key]] = Root(kind, key.second);
    // Owned records no chain reached, by their content.
    std::map<std::string, int> strays;
    for (const auto& [key, bytes] : live_) {
      const auto kind = static_cast<RecordKind>(key.first);
      if (IsRoot(kind) || kind == RecordKind::IndividualExt || kind == RecordKind::SourceExt ||
          reached_.count(key))
        continue;
      std::string text = Fields(kind, key.second, 0, "  ");
      // A record that holds nothing (a free note block among them) is room,
      // not data: a record an edit adds before a step it was refused may
      // take it.
      if (text.empty()) continue;
      const std::string name = "stray " + std::string(orv::LayoutOf(kind).name) + " #";
      out[name + std::to_string(++strays[name + text]) + "\n" + text] = "";
    }
    return out;
  }

 private:
  using Key = std::pair<int, std::int32_t>;
  static Key K(RecordKind kind, std::int32_t r) { return {static_cast<int>(kind), r}; }

  void Load() {
    for (const RecordKind kind : orv::kEveryRecordKind) {
      if (kind == RecordKind::IndividualExt || kind == RecordKind::SourceExt) continue;
      for (std::int32_t r = 1; r <= e_.Records().Highest(kind); ++r) {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(orv::LayoutOf(kind).size));
        if (e_.Records().IsLive(kind, r, bytes.data()) == 1) live_[K(kind, r)] = std::move(bytes);
      }
    }
    // An extension is numbered as its record.
    for (const auto& [base, ext] : {std::pair{RecordKind::Individual, RecordKind::IndividualExt},
                                    std::pair{RecordKind::Source, RecordKind::SourceExt}})
      for (std::int32_t r = 1; r <= e_.Records().Highest(ext); ++r) {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(orv::LayoutOf(ext).size));
        if (live_.count(K(base, r)) && e_.Records().LocateRecord(ext, r) >= 0 &&
            e_.Records().ReadRaw(ext, r, bytes.data()) == 1)
          live_[K(ext, r)] = std::move(bytes);
      }
  }

  const std::vector<std::uint8_t>* Bytes(RecordKind kind, std::int32_t r) const {
    const auto found = live_.find(K(kind, r));
    return found == live_.end() ? nullptr : &found->second;
  }
  static std::int32_t I32(const std::vector<std::uint8_t>& b, int at) {
    return orv::GetI32(b.data() + at);
  }

  std::string Text(std::int32_t ref) {
    if (ref == 0) return "";
    std::string text;
    if (e_.Strings().GetText(ref, text) != 1) return "<unreadable text " + std::to_string(ref) + ">";
    return "\"" + text + "\"";
  }

  // A root's identity: its number where the family before the edit held
  // it, else its texts (and the count of roots of the same texts before it).
  void NameRoots(RecordKind kind) {
    std::map<std::string, int> seen;
    const std::string kindName = orv::LayoutOf(kind).name;
    for (const auto& [key, bytes] : live_) {
      if (key.first != static_cast<int>(kind)) continue;
      if (!known_ || known_->count(key)) {
        ids_[key] = kindName + " " + std::to_string(key.second);
        continue;
      }
      std::string texts;
      for (const orv::TextFields& t : orv::DescriptionOf(kind).texts)
        for (int i = 0; i < t.count; ++i) texts += Text(I32(bytes, t.offset + 4 * i)) + " ";
      if (kind == RecordKind::Marriage)
        for (const int at : {5, 9}) texts += RootName(RecordKind::Individual, I32(bytes, at)) + " ";
      const std::string name = kindName + " new " + texts;
      ids_[key] = name + "#" + std::to_string(++seen[name]);
    }
  }
  std::string RootName(RecordKind kind, std::int32_t r) {
    if (r == 0) return "none";
    const auto found = ids_.find(K(kind, r));
    if (found != ids_.end()) return found->second;
    return "no live " + std::string(orv::LayoutOf(kind).name) + " " + std::to_string(r);
  }

  // Follows a chain from first by the link at next; calls each member.
  template <class Each>
  void Chain(RecordKind kind, std::int32_t first, int next, std::ostringstream& out,
             const Each& each) {
    std::set<std::int32_t> visited;
    int place = 0;
    for (std::int32_t r = first; r != 0;) {
      const auto* bytes = Bytes(kind, r);
      if (!bytes) {
        out << " -> no live " << orv::LayoutOf(kind).name << " " << r;
        return;
      }
      if (!visited.insert(r).second) {
        // A ring (a family's children, a child's parents) ends where it
        // began, as a chain ends at 0.
        if (r != first) out << " -> loop";
        return;
      }
      reached_.insert(K(kind, r));
      each(r, *bytes, place++);
      r = I32(*bytes, next);
    }
  }

  // A note chain as its text; each block names its owner.
  std::string NoteText(std::int32_t first, std::int32_t owner) {
    std::ostringstream out;
    std::string text;
    Chain(RecordKind::NoteBlock, first, 0, out, [&](std::int32_t, const auto& b, int) {
      const auto* start = reinterpret_cast<const char*>(b.data() + 12);
      text.append(start, strnlen(start, orv::NoteBlockRec::kTextSize));
      if (I32(b, 8) != owner) out << " [block names owner " << I32(b, 8) << "]";
    });
    return "\"" + text + "\"" + out.str();
  }

  // Where a kind keeps a note, citation, user event or picture chain, and
  // the link that leads on from each member.
  static int NextOf(RecordKind kind) {
    switch (kind) {
      case RecordKind::NoteBlock:
      case RecordKind::UserEvent:
        return 0;
      case RecordKind::Citation:
        return 115;
      case RecordKind::Multimedia:
        return 4;
      default:
        return -1;
    }
  }

  // The fields of record r of a kind; owner is the number its owned
  // records name as theirs (r itself but for an extension's).
  std::string Fields(RecordKind kind, std::int32_t r, std::int32_t owner, const std::string& indent) {
    const auto* found = Bytes(kind, r);
    if (!found) return indent + "no live record\n";
    const std::vector<std::uint8_t> b = *found;
    const orv::RecordDescription& d = orv::DescriptionOf(kind);
    std::vector<bool> named(b.size(), false);
    const auto mark = [&named](int at, int width) {
      for (int i = at; i < at + width && i < static_cast<int>(named.size()); ++i) named[i] = true;
    };
    std::ostringstream out;
    for (const orv::MarkField& m : d.marks) {
      out << indent << m.name << " " << int{b[m.offset]} << "\n";
      mark(m.offset, 1);
    }
    if (d.blankMark.Kept()) mark(d.blankMark.offset, 1);
    if (kind == RecordKind::UserEvent) mark(8, 4);  // its owner: checked by the chain
    // When an individual was last changed tells the time of an edit, not
    // what it holds.
    if (kind == RecordKind::Individual) mark(258, 4);
    for (const orv::TextFields& t : d.texts)
      for (int i = 0; i < t.count; ++i) {
        if (I32(b, t.offset + 4 * i) != 0)
          out << indent << "text " << t.offset + 4 * i << " " << Text(I32(b, t.offset + 4 * i)) << "\n";
        mark(t.offset + 4 * i, 4);
      }
    // Event places and ordinance temples are texts too.
    for (const orv::CitationHead& head : orv::CitationHeadsOf(kind)) {
      const int event = head.event >= 0 ? head.event : kind == RecordKind::UserEvent ? 21 : -1;
      if (event < 0) continue;
      const bool ordinance = head.ordinance;
      for (int i = 0; i < (ordinance ? 1 : 4); ++i) {
        if (I32(b, event + 6 + 4 * i) != 0)
          out << indent << head.name << " place " << i << " " << Text(I32(b, event + 6 + 4 * i))
              << "\n";
        mark(event + 6 + 4 * i, 4);
      }
    }
    for (const orv::CitationHead& head : orv::CitationHeadsOf(kind)) {
      mark(head.offset, 4);
      out << indent << head.name << ":";
      const std::int32_t own = owner;
      std::ostringstream chain;
      Chain(RecordKind::Citation, I32(b, head.offset), 115, chain,
            [&](std::int32_t c, const auto& cb, int place) {
              out << "\n" << indent << "  citation " << place << "\n";
              if (I32(cb, 123) != own) out << indent << "    names owner " << I32(cb, 123) << "\n";
              out << Fields(RecordKind::Citation, c, c, indent + "    ");
            });
      out << chain.str() << "\n";
    }
    for (const orv::LinkField& link : d.links) {
      mark(link.offset, 4);
      const std::int32_t v = I32(b, link.offset);
      const std::string name = link.name;
      // Tree links, chain links of the record's own chain and its owner are
      // read where its owner's chain reads it.
      if (name == "lesser" || name == "greater" || name == "parent" || name == "next" ||
          name == "previous" || name == "next child link" || name == "next parent link" ||
          name == "husband's next marriage" || name == "wife's next marriage" || link.anyKind)
        continue;
      if (link.target == RecordKind::Citation) continue;  // read with the citation heads
      out << indent << name << ": ";
      if (IsRoot(link.target)) {
        out << RootName(link.target, v) << "\n";
      } else if (link.target == RecordKind::NoteBlock) {
        out << NoteText(v, owner) << "\n";
      } else if (link.target == RecordKind::FamilyLink && kind == RecordKind::Individual) {
        // The family links of the individual's parents, each whole.
        std::ostringstream chain;
        Chain(RecordKind::FamilyLink, v, 9, chain, [&](std::int32_t l, const auto& lb, int) {
          out << "\n" << indent << "  link";
          if (I32(lb, 13) != r) out << " of child " << RootName(RecordKind::Individual, I32(lb, 13));
          out << "\n" << Fields(RecordKind::FamilyLink, l, l, indent + "    ");
        });
        out << chain.str() << "\n";
      } else if (link.target == RecordKind::FamilyLink) {
        // A marriage's children, in their order.
        std::ostringstream chain;
        Chain(RecordKind::FamilyLink, v, 5, chain, [&](std::int32_t, const auto& lb, int) {
          out << " " << RootName(RecordKind::Individual, I32(lb, 13));
          if (I32(lb, 1) != r) out << " [link names marriage " << I32(lb, 1) << "]";
        });
        out << chain.str() << "\n";
      } else if (NextOf(link.target) >= 0) {
        std::ostringstream chain;
        const int ownerAt = link.target == RecordKind::UserEvent ? 8 : 0;
        Chain(link.target, v, NextOf(link.target), chain,
              [&](std::int32_t x, const auto& xb, int place) {
                out << "\n" << indent << "  " << place << "\n";
                if (I32(xb, ownerAt) != owner)
                  out << indent << "    names owner " << I32(xb, ownerAt) << "\n";
                out << Fields(link.target, x, x, indent + "    ");
              });
        out << chain.str() << "\n";
      } else if (link.target == RecordKind::Contact) {
        const auto* cb = Bytes(RecordKind::Contact, v);
        if (v != 0 && cb) {
          reached_.insert(K(RecordKind::Contact, v));
          out << "\n" << Fields(RecordKind::Contact, v, owner, indent + "  ");
          if (I32(*cb, 0) != owner) out << indent << "  names owner " << I32(*cb, 0) << "\n";
        } else {
          out << (v == 0 ? "none" : "no live contact " + std::to_string(v)) << "\n";
        }
      } else {
        out << v << "\n";
      }
    }
    // Every byte no field names, as it is.
    std::ostringstream rest;
    for (std::size_t i = 0; i < b.size(); ++i)
      if (!named[i] && b[i] != 0) rest << " +" << i << "=" << int{b[i]};
    if (!rest.str().empty()) out << indent << "bytes" << rest.str() << "\n";
    return out.str();
  }

  std::string Root(RecordKind kind, std::int32_t r) {
    std::string out = Fields(kind, r, r, "");
    // The individual's marriages, in their order.
    if (kind == RecordKind::Individual) {
      const auto& b = *Bytes(kind, r);
      std::ostringstream chain;
      out += "marriages:";
      for (std::int32_t m = I32(b, 218), steps = 0; m != 0; ++steps) {
        const auto* mb = Bytes(RecordKind::Marriage, m);
        if (!mb || steps > 1000) {
          out += " -> no live marriage " + std::to_string(m);
          break;
        }
        out += " " + RootName(RecordKind::Marriage, m);
        m = I32(*mb, 5) == r ? I32(*mb, 77) : I32(*mb, 9) == r ? I32(*mb, 81) : 0;
      }
      out += "\n";
    }
    for (const auto& [base, ext] : {std::pair{RecordKind::Individual, RecordKind::IndividualExt},
                                    std::pair{RecordKind::Source, RecordKind::SourceExt}})
      if (kind == base && Bytes(ext, r)) out += "extension\n" + Fields(ext, r, r, "  ");
    return out;
  }

  ORV3& e_;
  const RootSet* known_;
  std::map<Key, std::vector<std::uint8_t>> live_;
  std::map<Key, std::string> ids_;
  std::set<Key> reached_;
};

// The live roots of the family, for a later Read to tell them by number.
inline RootSet Roots(ORV3& e) {
  RootSet out;
  for (const RecordKind kind : kRootKinds)
    for (std::int32_t r = 1; r <= e.Records().Highest(kind); ++r)
      if (e.Records().IsLive(kind, r) == 1) out.insert({static_cast<int>(kind), r});
  return out;
}

// Every field of every record of the family; known: see above (null: every
// root by number).
inline Snapshot Read(ORV3& e, const RootSet* known = nullptr) { return Reader(e, known).Read(); }

// What differs, readably: each record only one side holds, and the lines
// of a record both hold as a line diff ("- " the expected, "+ " the other).
// Empty when they are the same. newRootsAllowed: roots the expected side
// lacks that were made after it (named by their texts) are no difference.
inline std::string Difference(const Snapshot& expected, const Snapshot& got,
                              bool newRootsAllowed = false) {
  const auto lines = [](const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  };
  std::ostringstream out;
  for (const auto& [id, fields] : expected) {
    const auto found = got.find(id);
    if (found == got.end()) {
      out << "missing: " << id << "\n";
      continue;
    }
    if (found->second == fields) continue;
    out << "in " << id << ":\n";
    // The longest common run of lines, then what each side holds besides.
    const auto a = lines(fields), b = lines(found->second);
    std::vector<std::vector<int>> common(a.size() + 1, std::vector<int>(b.size() + 1, 0));
    for (std::size_t i = a.size(); i-- > 0;)
      for (std::size_t j = b.size(); j-- > 0;)
        common[i][j] = a[i] == b[j] ? common[i + 1][j + 1] + 1
                                    : std::max(common[i + 1][j], common[i][j + 1]);
    std::size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
      if (i < a.size() && j < b.size() && a[i] == b[j]) {
        ++i, ++j;
      } else if (j == b.size() || (i < a.size() && common[i + 1][j] >= common[i][j + 1])) {
        out << "- " << a[i++] << "\n";
      } else {
        out << "+ " << b[j++] << "\n";
      }
    }
  }
  for (const auto& [id, fields] : got)
    if (!expected.count(id) && !(newRootsAllowed && id.find(" new ") != std::string::npos))
      out << "unexpected: " << id << "\n";
  return out.str();
}

}  // namespace familyfields
