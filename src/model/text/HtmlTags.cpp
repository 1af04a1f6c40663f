/*
 * Builds the text of single tags from a table of tag words and makes plain text fit to stand
 * between or inside them. The two halves share no state: a caller who completes an attribute
 * escapes its value separately, since the tag builder copies its words unchanged.
 */
#include "HtmlTags.h"

#include <array>

namespace {

// The position is the tag kind callers pass, so a word inserted or moved changes the meaning of
// the numbers after it.
constexpr std::array<const char*, 23> kTagWords = {
    "html", "head",      "title",      "body",  "h1", "h2",        "h3", "h4",
    "h5",   "h6",        "blockquote", "p",     "hr", "a name=\"", "a",  "ul",
    "li",   "a href=\"", "img",        "table", "tr", "td",        "br"};

}  // namespace

const char* HtmlTagWord(int kind) {
  if (kind < 0 || kind >= static_cast<int>(kTagWords.size())) return "";
  return kTagWords[static_cast<std::size_t>(kind)];
}

std::string MakeHtmlTag(int kind, bool closing, bool closeBracket, int alignment) {
  std::string out = "<";
  if (closing) out += '/';
  out += HtmlTagWord(kind);
  switch (alignment) {
    case kHtmlAlignCenter:
      out += " align=center";
      break;
    case kHtmlAlignMiddle:
      out += " align=middle";
      break;
    case kHtmlValignTop:
      out += " valign=top";
      break;
    default:
      break;
  }
  if (closeBracket) {
    out += '>';
    if (closing) out += "\r\n";
  }
  return out;
}

namespace {

// Which bytes markup gives a meaning to: 1 always, 2 the apostrophe (in an
// attribute quoted with it).
constexpr std::array<unsigned char, 256> MarkupBytes() {
  std::array<unsigned char, 256> bytes{};
  for (const unsigned char c : {'&', '<', '>', '"'}) bytes[c] = 1;
  bytes[static_cast<unsigned char>('\'')] = 2;
  return bytes;
}
constexpr std::array<unsigned char, 256> kMarkupBytes = MarkupBytes();

}  // namespace

std::string HtmlEscape(std::string_view text, bool apostrophe) {
  // The text between the escaped characters is copied in runs.
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  // A mask over the table's bits: 3 takes in the apostrophe's bit 2, while 1 lets it through as
  // ordinary text.
  const unsigned char escaped = apostrophe ? 3 : 1;
  std::size_t from = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if ((kMarkupBytes[static_cast<unsigned char>(text[at])] & escaped) == 0) continue;
    const char* entity;
    switch (text[at]) {
      case '&':
        entity = "&amp;";
        break;
      case '<':
        entity = "&lt;";
        break;
      case '>':
        entity = "&gt;";
        break;
      case '"':
        entity = "&quot;";
        break;
      default:
        entity = "&#39;";
        break;
    }
    out.append(text, from, at - from);
    out += entity;
    // For "a&b" the run "a" and the entity are written, from becomes 2, and the last append adds
    // "b". Written entities are not scanned again, so their own ampersands stay.
    from = at + 1;
  }
  out.append(text, from);
  return out;
}
