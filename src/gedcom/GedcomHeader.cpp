/*
 * Reads the HEAD and SUBM records line by line into a CGedcomHeaderInfo. ReadHeader also steers
 * the reader as it goes: a CHAR line changes its character set, and a SOUR line is turned into
 * quirk flags through the table and handed on. Both act only once their line has been reached, so
 * what the reader returned earlier was read under the previous settings.
 */
#include "GedcomHeader.h"

#include <array>

#include "GedcomLineReader.h"

namespace gedcom {
namespace {

constexpr const char* kUnknownCharset = "Unknown character set: %s";
constexpr const char* kMarkWins =
    "The file begins with a Unicode byte-order mark, so it is read as Unicode, not as %s.";

// The first match wins, so a row with an empty version must come after any row with the same
// identifier and a specific version, or it would hide it.
constexpr std::array<QuirkRow, 15> kQuirkRows = {{
    {"Kormund", "3.0", 0x1},
    {"Kormund", "2.2", 0x2},
    {"ORV 2.1", "", 0x4},
    {"ORV 2.2", "", 0x4},
    {"ORV 2.3", "", 0x4},
    {"ORV 2.31", "", 0x4},
    {"ORV", "3.0", 0x8},
    {"ORV", "4.0", kQuirkOrv40},
    {"ORV 4.0", "", 0x4},
    {"KVT", "5.00", 0x20},
    {"KVT", "6.00", 0x40},
    {"Marlok", "2.0", 0x100},
    {"Thistlegrange", "8.0", 0x800},
    {"Thistlegrange", "7.0", 0x400},
    {"Thistlegrange", "6.0", 0x200},
}};

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Folds ASCII letters only; other bytes must match exactly.
    auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    if (up(a[i]) != up(b[i])) return false;
  }
  return true;
}

std::string WithInsert(const char* format, const std::string& insert) {
  std::string text = format;
  // The format must contain "%s": without it find gives npos and replace throws. Only the first
  // one is replaced, so a "%s" inside the inserted file text stays as it is.
  text.replace(text.find("%s"), 2, insert);
  return text;
}

}  // namespace

std::span<const QuirkRow> SourceSystemQuirkTable() { return kQuirkRows; }

std::uint32_t SourceSystemQuirks(std::string_view id, std::string_view version) {
  // Catches longer versions such as "4.0.1", which the exact comparison below would miss; plain
  // "4.0" has three characters and is left to its row, with the same flag.
  if (SameIgnoringCase(id, "ORV") && version.size() > 3 && version.substr(0, 3) == "4.0")
    return kQuirkOrv40;
  for (const QuirkRow& row : kQuirkRows) {
    if (SameIgnoringCase(row.id, id) &&
        (row.version.empty() || SameIgnoringCase(row.version, version)))
      return row.flags;
  }
  return 0;
}

void CGedcomHeaderInfo::SetSourceSystem(std::string_view id, std::string_view name,
                                        std::string_view vers) {
  sourceSystem = id;
  productName = name;
  version = vers;
  // The product name plays no part: "ORV" with "3.0" gives 0x8 under any name.
  quirkFlags = SourceSystemQuirks(id, vers);
}

void ReadHeader(CGedcomLineReader& reader, CGedcomHeaderInfo& info) {
  while (const CGedcomLine* line = reader.NextAtLevel(1, false)) {
    switch (line->tagCode) {
      case kTagChar: {
        // A CHAR line without a usable value leaves the reader's character set alone.
        if (line->value.empty() || line->pointer) break;
        std::string position = reader.PositionText(line->position);
        CharacterSet set;
        if (!ParseCharacterSet(line->value, set)) {
          reader.Sink().ReportError(position, WithInsert(kUnknownCharset, line->value));
          reader.SetUnknownCharacterSet(line->value);
        } else if (!reader.SetCharacterSet(set))
          reader.Sink().ReportWarning(position, WithInsert(kMarkWins, line->value));
        break;
      }
      case kTagDate:
        info.headerDate = line->value;
        break;
      case kTagGedc:
        while (const CGedcomLine* sub = reader.NextAtLevel(2, false)) {
          if (sub->tagCode == kTagVers) info.gedcomVersion = sub->value;
          if (sub->tagCode == kTagForm) info.gedcomForm = sub->value;
        }
        break;
      case kTagSour: {
        // Stays empty without a VERS line, and then only rows for any version can match.
        std::string id = line->value, name, vers;
        while (const CGedcomLine* sub = reader.NextAtLevel(2, false)) {
          if (sub->tagCode == kTagName) name = sub->value;
          if (sub->tagCode == kTagVers) vers = sub->value;
        }
        info.SetSourceSystem(id, name, vers);
        reader.SetQuirkFlags(info.quirkFlags);
        break;
      }
      default:
        break;
    }
  }
}

void ReadSubmitter(CGedcomLineReader& reader, CGedcomHeaderInfo& info) {
  while (const CGedcomLine* line = reader.NextAtLevel(1, false))
    if (line->tagCode == kTagName) info.submitterName = line->value;
}

}  // namespace gedcom
