/*
 * Builds the names, links and folder of a generated web site. Page names come from a prefix, a
 * letter and a page number, and links to them are percent-encoded and quoted. The site folder's
 * name can be derived from a description, its base is the first folder that is set, and
 * MakeSitePath joins the two and refuses a result that is not directly inside "web". Paths are
 * only computed here; no folder is created.
 */
#include "WebFiles.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "AnselCompare.h"
#include "CodePage.h"
#include "HtmlTags.h"

namespace web {
namespace fs = std::filesystem;

std::string TwoDigits(int n) {
  // Nearly every page number: made by hand, not by a formatting call.
  if (n >= 0 && n < 100) return {static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
  char text[16];
  std::snprintf(text, sizeof text, "%2.2d", n);
  return text;
}

// optIndex changes only the names of the start, list and index pages; the numbered pages keep the
// prefix either way.
std::string SiteFileNames::Start() const { return optIndex ? "index.htm" : prefix + "x.htm"; }
std::string SiteFileNames::List() const { return optIndex ? "index2.htm" : prefix + "x2.htm"; }
std::string SiteFileNames::Index() const { return optIndex ? "index3.htm" : prefix + "x3.htm"; }
std::string SiteFileNames::Generation(int page) const {
  return prefix + "g" + TwoDigits(page) + ".htm";
}
std::string SiteFileNames::Notes(int page) const { return prefix + "n" + TwoDigits(page) + ".htm"; }
std::string SiteFileNames::Citations(int page) const {
  return prefix + "c" + TwoDigits(page) + ".htm";
}
std::string SiteFileNames::Scrapbook(std::int32_t rin) {
  char text[32];
  // The record number is written in hexadecimal, so RIN 255 gives "sbff.htm".
  std::snprintf(text, sizeof text, "sb%lx.htm", static_cast<unsigned long>(rin));
  return text;
}

std::string HtmlText(std::string_view text) {
  // Attributes may be quoted either way.
  return HtmlEscape(text, true);
}

namespace {

// Appends text with every byte but ASCII letters, digits and - . _ ~ /
// written as %XX.
void AppendUrlPart(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const char ch : text) {
    // Unsigned, because the shift below would give a negative index for bytes above 127 where char
    // is signed. Byte 0xE9 becomes "%E9".
    const auto c = static_cast<unsigned char>(ch);
    const bool plain = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                       c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
    if (plain) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
}

}  // namespace

std::string UrlPart(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendUrlPart(out, text);
  return out;
}

// Made once for every link of every page: in one string.
std::string Href(std::string_view file, std::string_view anchor) {
  std::string out;
  out.reserve(file.size() + anchor.size() + 9);
  out += "href=\"";
  AppendUrlPart(out, file);
  if (!anchor.empty()) {
    // The separator is written bare, while a # inside the file name becomes "%23", so the two
    // cannot be confused.
    out += '#';
    AppendUrlPart(out, anchor);
  }
  out += '"';
  return out;
}

std::string FolderNameFromDescription(std::string_view description) {
  static constexpr std::string_view kFileNameChars = "$%'-_@~`!{}()#&+,;=[]";
  std::string name;
  // Steps by whole characters, so a multi-byte one is not split, and stops at nine: "Smith & Sons
  // 2" gives "Smith&Son". Blanks and points are dropped, and the result may be empty, which
  // MakeSitePath answers with kEmpty.
  for (std::size_t at = 0; at < description.size() && name.size() < 9;) {
    const std::size_t end = plat::CharacterEnd(description, at);
    const std::string_view piece = description.substr(at, end - at);
    at = end;
    if (piece.size() > 1) {
      // A letter beyond the code page (L with stroke) as its plain letter.
      const std::string base = BaseLetters(piece);
      // Taken only when exactly one plain letter results; otherwise the character is left out.
      if (base.size() == 1 && std::isalpha(static_cast<unsigned char>(base[0]))) name += base;
      continue;
    }
    const char c = piece[0];
    const auto u = static_cast<unsigned char>(c);
    if (plat::IsAnsiAlpha(u) || std::isdigit(u) || kFileNameChars.find(c) != std::string_view::npos)
      name += c;
  }
  return name;
}

std::string ChooseWebBase(const std::string& webFolder, const std::string& documents,
                          const std::string& dataFolder, const std::string& familyFolder) {
  for (const std::string* s : {&webFolder, &documents, &dataFolder, &familyFolder})
    if (!s->empty()) return *s;
  return {};
}

SitePathCheck MakeSitePath(const std::string& base, const std::string& folderName,
                           std::string& sitePath) {
  // Cleared first, so that every refusal leaves an empty path.
  sitePath.clear();
  if (folderName.empty()) return SitePathCheck::kEmpty;
  if (folderName == "." || folderName == ".." ||
      folderName.find_first_of("/\\:") != std::string::npos)
    return SitePathCheck::kBadName;
  if (base.empty()) return SitePathCheck::kNoBase;
  std::error_code ec;
  // Resolves links and ".." in the part that exists and accepts a missing rest, so neither "web"
  // nor the site folder has to exist yet.
  const fs::path root = fs::weakly_canonical(fs::path(base) / "web", ec);
  if (ec) return SitePathCheck::kOutside;
  const fs::path site = fs::weakly_canonical(root / plat::AnsiToUtf8(folderName), ec);
  if (ec) return SitePathCheck::kOutside;
  // Strictly below: the site's parent is the web folder itself.
  if (site.parent_path() != root || site == root) return SitePathCheck::kOutside;
  sitePath = site.string();
  return SitePathCheck::kOk;
}

}  // namespace web
