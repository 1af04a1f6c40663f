/*
 * Holds a settings file as a list of text lines and answers every lookup by scanning them again.
 * No parsed index is kept, so inserting a line cannot leave a stored position stale. Lookups go in
 * two steps, first the section's header line, then the name between it and the next header.
 * Changes stay in memory until one of the two save calls writes the joined lines out.
 */
#include "PrivateProfile.h"

#include <cctype>
#include <fstream>
#include <sstream>

#include "ReplaceFile.h"

namespace orv2 {
namespace {

// The casts matter because isspace is undefined for a negative char, which a byte above 127 can
// be. A string of blanks only gives "".
std::string Trim(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

bool SameNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The section name of a "[name]" line; false for any other line.
bool SectionOf(const std::string& line, std::string& name) {
  const std::string t = Trim(line);
  if (t.size() < 2 || t.front() != '[') return false;
  const std::size_t close = t.find(']');
  if (close == std::string::npos) return false;
  // The bracket at 0 is skipped, so the length is close - 1: in "[StartUp]" close is 8 and 7
  // characters are taken. Text after the bracket is ignored.
  name = Trim(t.substr(1, close - 1));
  return true;
}

}  // namespace

bool CPrivateProfile::Load(const std::string& path) {
  // Clearing comes before the open, so a failed load leaves no lines from an earlier file.
  lines_.clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    // getline removes only the LF. The CR is dropped here because Text adds CR LF to each line; a
    // file with bare LF ends is therefore saved with CR LF.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines_.push_back(line);
  }
  return true;
}

std::string CPrivateProfile::Text() const {
  std::string text;
  for (const std::string& line : lines_) text += line + "\r\n";
  return text;
}

bool CPrivateProfile::Save(const std::string& path) const {
  const std::string text = Text();
  return ReplaceFileContents(path, [&text](plat::FileHandle& file) {
           return text.empty() || file.WriteAt(0, text.data(), text.size());
         }) == plat::kFileOk;
}

bool CPrivateProfile::SaveForFamily(const std::string& path, const std::string& family) const {
  const std::string text = Text();
  CWholeFileWriter writer;
  // The && order carries the sequence: nothing is written unless the open succeeded, and nothing
  // is committed unless the write did.
  return writer.OpenCompanion(path, family) == plat::kFileOk &&
         (text.empty() || writer.Write(text)) && writer.Commit() == plat::kFileOk;
}

int CPrivateProfile::FindSection(const std::string& section) const {
  std::string name;
  // With a repeated section the first one wins, for reading and for writing alike.
  for (std::size_t i = 0; i < lines_.size(); ++i)
    if (SectionOf(lines_[i], name) && SameNoCase(name, section)) return static_cast<int>(i);
  return -1;
}

int CPrivateProfile::SectionEnd(int header) const {
  std::string name;
  std::size_t i = static_cast<std::size_t>(header) + 1;
  while (i < lines_.size() && !SectionOf(lines_[i], name)) ++i;
  return static_cast<int>(i);
}

int CPrivateProfile::FindValue(int header, const std::string& name) const {
  const int end = SectionEnd(header);
  for (int i = header + 1; i < end; ++i) {
    const std::string& line = lines_[static_cast<std::size_t>(i)];
    // Only the first '=' splits the line, so a value may itself contain '='.
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string t = Trim(line);
    if (!t.empty() && t.front() == ';') continue;
    if (SameNoCase(Trim(line.substr(0, eq)), name)) return i;
  }
  return -1;
}

bool CPrivateProfile::HasSection(const std::string& section) const {
  return FindSection(section) >= 0;
}

std::string CPrivateProfile::GetString(const std::string& section, const std::string& name,
                                       const std::string& def) const {
  const int header = FindSection(section);
  if (header < 0) return def;
  const int at = FindValue(header, name);
  if (at < 0) return def;
  const std::string& line = lines_[static_cast<std::size_t>(at)];
  // FindValue returns only lines that hold '=', so find cannot fail here.
  return Trim(line.substr(line.find('=') + 1));
}

int CPrivateProfile::GetInt(const std::string& section, const std::string& name, int def) const {
  const std::string v = GetString(section, name, "");
  std::size_t i = 0;
  bool negative = false;
  if (i < v.size() && (v[i] == '-' || v[i] == '+')) negative = v[i++] == '-';
  // A missing name and a value such as "-" or "abc" all end here with def, while "12x" goes on and
  // gives 12.
  if (i >= v.size() || !std::isdigit(static_cast<unsigned char>(v[i]))) return def;
  long long n = 0;
  while (i < v.size() && std::isdigit(static_cast<unsigned char>(v[i])) && n < 1'000'000'000)
    n = n * 10 + (v[i++] - '0');
  return static_cast<int>(negative ? -n : n);
}

void CPrivateProfile::SetString(const std::string& section, const std::string& name,
                                const std::string& value) {
  int header = FindSection(section);
  if (header < 0) {
    lines_.push_back("[" + section + "]");
    header = static_cast<int>(lines_.size()) - 1;
  }
  const int at = FindValue(header, name);
  if (at >= 0) {
    // The whole line is rebuilt, so the name takes the caller's spelling and blanks around it are
    // lost.
    lines_[static_cast<std::size_t>(at)] = name + "=" + value;
    return;
  }
  // After the section's last non-empty line.
  int end = SectionEnd(header);
  while (end > header + 1 && Trim(lines_[static_cast<std::size_t>(end - 1)]).empty()) --end;
  // Blank lines that separate sections stay below the new entry: with the header at 0, an entry at
  // 1, a blank at 2 and the next header at 3, end drops from 3 to 2.
  lines_.insert(lines_.begin() + end, name + "=" + value);
}

void CPrivateProfile::SetInt(const std::string& section, const std::string& name, int value) {
  SetString(section, name, std::to_string(value));
}

}  // namespace orv2
