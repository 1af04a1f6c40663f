#include "GedcomImportSupport.h"

#include <algorithm>
#include <cctype>

#include "Ansel.h"
#include "CodePage.h"
#include "EventValue.h"

namespace gedcom::importing {

std::string Format(const char* pattern, std::initializer_list<std::string> args) {
  std::string out;
  auto it = args.begin();
  for (const char* p = pattern; *p; ++p) {
    if (p[0] == '%' && p[1] == 's' && it != args.end()) {
      out += *it++;
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

std::string CutAtCharacter(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return std::string(text);
  std::size_t end = limit;
  while (end > 0 && !plat::IsCharacterBoundary(text, end)) --end;
  return std::string(text.substr(0, end));
}

std::size_t CharacterCount(std::string_view text) {
  // Only the lead byte of a private pair starts a character of two bytes or
  // joins an accent to the one before: without one, each byte is one.
  if (std::none_of(text.begin(), text.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b == plat::kPrivateLead || b == plat::kPrivateLead2;
      }))
    return text.size();
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size(); ++pos)
    if (plat::IsCharacterBoundary(text, pos)) ++count;
  return count;
}

std::string FirstCharacters(std::string_view text, std::size_t count) {
  std::size_t pos = 0;
  for (std::size_t seen = 0; pos < text.size(); ++pos)
    if (plat::IsCharacterBoundary(text, pos) && seen++ == count) break;
  return std::string(text.substr(0, pos));
}

bool FitToField(std::string& text, int anselBytes) {
  // A byte of the code page, or a private pair, is at most two of ANSEL.
  if (text.size() * 2 <= static_cast<std::size_t>(anselBytes)) return false;
  // Plain ASCII is as long in ANSEL.
  if (text.size() <= static_cast<std::size_t>(anselBytes) &&
      std::all_of(text.begin(), text.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return false;
  if (AnsiToAnsel(text).size() <= static_cast<std::size_t>(anselBytes)) return false;
  text = AnselToAnsi(AnsiToAnsel(text, anselBytes));
  return true;
}

std::string Upper(std::string_view text) { return plat::AnsiUpper(text); }

bool EqualNoCase(std::string_view a, std::string_view b) {
  // Tags and keywords are ASCII: compared in place, without two copies.
  const auto ascii = [](std::string_view s) {
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  };
  if (ascii(a) && ascii(b)) {
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [&upper](char x, char y) { return upper(x) == upper(y); });
  }
  return Upper(a) == Upper(b);
}

// A Y/N flag's value: yes when it starts with Y or y.
bool IsYes(std::string_view value) {
  return !value.empty() && (value[0] == 'Y' || value[0] == 'y');
}

std::string Trim(std::string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
  return std::string(text.substr(b, e - b));
}

// A note text with CR LF line ends; a paragraph goes after a blank line.
void AddParagraph(std::string& notes, std::string_view text) {
  if (Trim(text).empty()) return;
  if (!notes.empty()) notes += "\r\n\r\n";
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) notes += '\r';
    notes += text[i];
  }
}

// The relationship letter of a pedigree word; 0 for an unknown word.
std::string OneLine(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i] == '\r' || text[i] == '\n' ? ' ' : text[i];
  }
  return out;
}

char PedigreeLetter(std::string_view word) {
  const std::string w = Upper(Trim(word));
  if (w == "ADOPTED") return 'a';
  if (w == "FOSTER" || w == "STEP") return 'g';
  if (w == "SEALING") return 's';
  if (w == "CHALLENGED") return 'c';
  if (w == "DISPROVED") return 'd';
  if (w == "BIRTH" || w == "NATURAL") return 'b';
  return 0;
}

bool IsEmptyEvent(const CEventValue& v) {
  return v.date.ToString().empty() && CEventValue::IsPlaceEmpty(&v) && v.firstCitation == 0 &&
         !v.HappenedWithoutDetails();
}

bool IsOpenSlot(const CEventValue& v) {
  if (IsEmptyEvent(v)) return true;
  const CDateValue& d = v.date;
  const bool deceased = !d.textOnly && d.month == CDateValue::kStatusDeceased && d.year == 0 &&
                        d.day == 0;
  return (deceased || !d.IsSet()) && CEventValue::IsPlaceEmpty(&v) && v.firstCitation == 0;
}

std::vector<int> StrongComponents(int nodes, const std::vector<std::pair<int, int>>& edges) {
  const auto n = static_cast<std::size_t>(nodes);
  // The edges of each node, in one array.
  std::vector<std::size_t> first(n + 1, 0);
  for (const auto& [from, to] : edges) ++first[static_cast<std::size_t>(from) + 1];
  for (std::size_t v = 0; v < n; ++v) first[v + 1] += first[v];
  std::vector<int> targets(edges.size());
  {
    std::vector<std::size_t> next(first.begin(), first.end() - 1);
    for (const auto& [from, to] : edges) targets[next[static_cast<std::size_t>(from)]++] = to;
  }
  // Tarjan's walk: each node's order of discovery, the lowest order it
  // reaches while on the stack, and the path of nodes with their next edge.
  constexpr int kUnseen = -1;
  std::vector<int> order(n, kUnseen), low(n, 0), component(n, kUnseen);
  std::vector<char> onStack(n, 0);
  std::vector<int> stack;
  std::vector<std::pair<int, std::size_t>> path;
  int seen = 0, components = 0;
  for (int start = 0; start < nodes; ++start) {
    if (order[static_cast<std::size_t>(start)] != kUnseen) continue;
    path.emplace_back(start, first[static_cast<std::size_t>(start)]);
    order[static_cast<std::size_t>(start)] = low[static_cast<std::size_t>(start)] = seen++;
    stack.push_back(start);
    onStack[static_cast<std::size_t>(start)] = 1;
    while (!path.empty()) {
      auto& [v, edge] = path.back();
      const auto at = static_cast<std::size_t>(v);
      if (edge < first[at + 1]) {
        const int w = targets[edge++];
        const auto to = static_cast<std::size_t>(w);
        if (order[to] == kUnseen) {
          order[to] = low[to] = seen++;
          stack.push_back(w);
          onStack[to] = 1;
          path.emplace_back(w, first[to]);
        } else if (onStack[to]) {
          low[at] = std::min(low[at], order[to]);
        }
        continue;
      }
      if (low[at] == order[at]) {
        int w;
        do {
          w = stack.back();
          stack.pop_back();
          onStack[static_cast<std::size_t>(w)] = 0;
          component[static_cast<std::size_t>(w)] = components;
        } while (w != v);
        ++components;
      }
      const int done = v;
      path.pop_back();
      if (!path.empty()) {
        const auto parent = static_cast<std::size_t>(path.back().first);
        low[parent] = std::min(low[parent], low[static_cast<std::size_t>(done)]);
      }
    }
  }
  return component;
}

}  // namespace gedcom::importing
