/*
 * Sends each drawing call of a report to the device or, while rtf_ is set, turns it into RTF
 * objects placed in twips. In RTF mode, free-form text, shapes and pictures gather in separate
 * page lists, which FlushPage moves into the document. List reports instead collect headings and
 * cells by column id and write them as tabbed lines. SetPageMargins has to come first, since tab
 * stops are measured from margins_; then come headings, EndHeadingLine, WriteRTFListHeader, and a
 * WriteListRow for each row. FinishRTFDocument flushes the last page and writes the file. The
 * text-fitting helpers cut by measured width for both outputs.
 */
#include "ReportGenerator.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "CodePage.h"
#include "AppOptions.h"
#include "FileCopy.h"
#include "MultimediaChain.h"
#include "MultimediaItem.h"
#include "Ports.h"
#include "RTFFile.h"
#include "ReportKinds.h"
#include "StringIds.h"
#include "StringTable.h"

using rpt::Point;
using rpt::Rect;
using rpt::ReportDevice;

namespace {

// Thousandths of an inch to twips, truncated after the product.
int ToTwips(int v) { return static_cast<int>(static_cast<long long>(v) * 1440 / 1000); }

// A device length (x and y) as thousandths of an inch on dc.
Point LengthToHiEnglish(ReportDevice* dc, Point device) {
  // DPtoLP converts positions, so the logical position of device zero is subtracted to leave a
  // pure length. If 0 maps to 50 and 300 maps to 1050, the length is 1000. The device must already
  // be in MM_HIENGLISH mode.
  Point a = dc->DPtoLP(device), o = dc->DPtoLP({0, 0});
  return {a.x - o.x, a.y - o.y};
}

// The printer's unprintable offset and, when asked, p converted from the
// device's units to thousandths of an inch.
void ToHiEnglish(ReportDevice* dc, Point* p, Point& offset) {
  // The strips at the left and top of the sheet that the printer cannot reach, in device units.
  const Point physical{dc->GetDeviceCaps(rpt::PHYSICALOFFSETX),
                       dc->GetDeviceCaps(rpt::PHYSICALOFFSETY)};
  // In this mode p already is in thousandths and stays as it is; just the offset needs converting.
  if (dc->GetMapMode() == rpt::MM_HIENGLISH) {
    offset = LengthToHiEnglish(dc, physical);
    return;
  }
  // Logical units of another mode go to device units and back in thousandths.
  Point device = p != nullptr ? dc->LPtoDP(*p) : Point{};
  // The point was taken to device units before this switch, because LPtoDP works in the mode then
  // set. The old mode is put back below, so the caller's later coordinates keep their meaning.
  const int old = dc->SetMapMode(rpt::MM_HIENGLISH);
  offset = LengthToHiEnglish(dc, physical);
  if (p != nullptr) *p = dc->DPtoLP(device);
  dc->SetMapMode(old);
}

// True when the file was there and is now gone. A directory or a device at that path fails the
// S_ISREG test and is left alone.
bool RemoveRegularFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         std::remove(path.c_str()) == 0;
}

}  // namespace

CReportGenerator::CReportGenerator() = default;
CReportGenerator::~CReportGenerator() = default;

// ---------------------------------------------------------------- units

Point CReportGenerator::PointToTwips(ReportDevice* dc, Point p, bool addPrinterOffset) {
  // Stays zero without a device; p is then taken to be in thousandths of an inch already.
  Point offset;
  if (dc != nullptr) ToHiEnglish(dc, &p, offset);
  // In MM_HIENGLISH y falls down the page, while RTF counts down from the top, so the sign is
  // dropped, from the offset as well. The point (1000, -2000) with an offset of (250, -250)
  // becomes 1250 and 2250 thousandths, which is 1800 and 3240 twips.
  p.y = std::abs(p.y);
  if (addPrinterOffset) {
    p.x += offset.x;
    p.y += std::abs(offset.y);
  }
  return {ToTwips(p.x), ToTwips(p.y)};
}

// Converts the two corners separately and does not reorder them: because the signs of y are
// dropped, a top above the bottom in one mode can come out below it in another. A caller that
// needs them in order must see to it, as Arc does.
Rect CReportGenerator::RectToTwips(ReportDevice* dc, Rect r, bool addPrinterOffset) {
  Point a = PointToTwips(dc, {r.left, r.top}, addPrinterOffset);
  Point b = PointToTwips(dc, {r.right, r.bottom}, addPrinterOffset);
  return {a.x, a.y, b.x, b.y};
}

// Turns a font height in thousandths of an inch into half points, at 144 half points to the inch,
// whatever its sign. A height of -139 gives 20 with a remainder of 16, so 20 (10 points); 97 gives
// 13 with a remainder of 968, so 14. An exact half rounds down.
int CReportGenerator::HalfPointsOfHeight(int height) {
  const long long h = height;
  int half = static_cast<int>(std::llabs(h * 7200 / 50000));
  if (std::llabs(h * 7200 / 50) % 1000 > 500) ++half;
  return half;
}

// A negative height is a character height and goes straight to the conversion; a positive one is a
// cell height and is scaled down first.
int CReportGenerator::RTFHalfPoints(ReportDevice* dc, const rpt::LogFont& font) {
  int height = font.height;
  if (height > 0 && dc != nullptr) {
    // A cell height: the device fits ascent and descent into it, while a
    // word processor sizes the characters; measured as a character height
    // the font would come out larger than on paper.
    rpt::LogFont character = font;
    // The negated height asks the device for the same number as a character height, so that the
    // extent below shows how tall a cell that would need.
    character.height = -height;
    const rpt::LogFont previous = dc->SelectFont(character);
    const int cell = dc->GetTextExtent("X").cy;
    dc->SelectFont(previous);
    // Shrinks the height in the proportion by which the cell overshot. For a height of 100 and a
    // measured cell of 115 the result is 100 * 100 / 115 = 86. The product is taken in 64 bits so
    // it cannot overflow.
    if (cell > height) height = static_cast<int>(static_cast<long long>(height) * height / cell);
  }
  return HalfPointsOfHeight(height);
}

// Reads the font now selected on dc. On failure it returns false and leaves out untouched, so the
// caller's initial values stand.
bool CReportGenerator::GetRTFFontAttributes(ReportDevice* dc, FontAttributes& out) {
  rpt::LogFont font;
  if (dc == nullptr || !dc->GetFont(font)) return false;
  out.halfPoints = RTFHalfPoints(dc, font);
  out.bold = font.weight >= 700;
  out.italic = font.italic;
  out.underline = font.underline;
  // A face not met before is added to the document's font table and looked up again for its index.
  int index = document_.FindFont(font.face);
  if (index < 0) {
    document_.AddFont(font.face);
    index = document_.FindFont(font.face);
  }
  // Should the face still not be found, the text uses the table's first font rather than a
  // negative index.
  out.font = std::max(index, 0);
  return true;
}

// Reads the pen width as thousandths of an inch: a pen of 10 gives 14 twips. Without a pen the
// width and the colour are 0.
int CReportGenerator::GetRTFPenWidth(ReportDevice* dc, rpt::ColorRef* color) {
  rpt::LogPen pen;
  if (dc == nullptr || !dc->GetPen(pen)) {
    if (color != nullptr) *color = 0;
    return 0;
  }
  if (color != nullptr) *color = pen.color;
  return ToTwips(pen.width);
}

// Leaves color as the caller set it when no brush can be read.
bool CReportGenerator::GetRTFBrushColor(ReportDevice* dc, rpt::ColorRef& color) {
  rpt::LogBrush brush;
  if (dc == nullptr || !dc->GetBrush(brush)) return false;
  color = brush.color;
  return true;
}

// Takes the font from dc at the time of the call, so the font must be selected before the text is
// sent. If it cannot be read, the defaults of FontAttributes are used.
std::unique_ptr<CRTFText> CReportGenerator::MakeText(ReportDevice* dc, const std::string& text,
                                                     int alignment) {
  FontAttributes a;
  GetRTFFontAttributes(dc, a);
  return std::make_unique<CRTFText>(text, a.font, a.halfPoints, a.bold, a.italic, a.underline,
                                    alignment, false);
}

// ---------------------------------------------------------------- text

int CReportGenerator::TextOut(ReportDevice* dc, int x, int y, const char* text, int length) {
  // A null text counts as empty, and a negative length as zero.
  return TextOutString(dc, x, y,
                       text != nullptr ? std::string(text, std::max(length, 0)) : std::string());
}

// In RTF mode this answers 0 even when the text was added, so the result does not tell success
// there.
int CReportGenerator::TextOutString(ReportDevice* dc, int x, int y, const std::string& text) {
  if (!rtf_) return dc != nullptr ? dc->TextOut(x, y, text) : 0;
  if (dc == nullptr || text.empty()) return 0;
  Point at = PointToTwips(dc, {x, std::abs(y)}, true);
  auto element = MakeText(dc, text, CRTFText::kNone);
  if (dc->GetTextAlign() == rpt::TA_BASELINE) {
    // Placed by the baseline: raise by the font's height and half the
    // extent's leading.
    rpt::LogFont font;
    if (dc->GetFont(font)) {
      const int h = std::abs(font.height);
      const int cy = dc->GetTextExtent(text).cy;
      // The text's top is what RTF needs. With a font height of 139 and an extent of 159 the rise
      // is 10 + 139 = 149 thousandths, or 214 twips. It is a distance, so the printer offset is
      // left out; at already holds it.
      at.y -= PointToTwips(dc, {0, (cy - h) / 2 + h}, false).y;
    }
  } else {
    // 20 twips are one point: text not placed by its baseline moves up that much.
    at.y -= 20;
  }
  element->SetPosition(at.x, at.y);
  pageTexts_.AddElement(std::move(element));
  return 0;
}

// For text that must not reach the RTF output; in that mode it is dropped and 0 comes back.
int CReportGenerator::TextOutPrintOnly(ReportDevice* dc, int x, int y, const std::string& text) {
  if (rtf_ || dc == nullptr) return 0;
  return dc->TextOut(x, y, text);
}

int CReportGenerator::TextOutPrintOnlyChars(ReportDevice* dc, int x, int y, const char* text,
                                            int length) {
  if (text == nullptr) return 0;
  return TextOutPrintOnly(dc, x, y, std::string(text, std::max(length, 0)));
}

int CReportGenerator::DrawTextAligned(ReportDevice* dc, const std::string& whole, Rect rect,
                                      unsigned format) {
  // A line set in a rectangle keeps to it: what is wider is cut with a mark.
  const std::string text = (format & rpt::DT_WORDBREAK) != 0 || dc == nullptr
                               ? whole
                               : FitTextWithEllipsis(dc, rect.right - rect.left, whole);
  if (!rtf_) return dc != nullptr ? dc->DrawText(text, rect, format) : 0;
  // A rectangle with no width, or with its sides reversed, yields no RTF text.
  if (dc == nullptr || rect.right - rect.left <= 0) return 0;
  const int cx = dc->GetTextExtent(text).cx;
  int x = rect.left;
  const int y = std::abs(rect.top);
  // The alignment bits decide, whatever other flags come with them.
  if ((format & rpt::DT_CENTER) != 0) {
    // The element itself is made without alignment, so its left edge is worked out here. A text
    // 600 wide between 1000 and 3000 starts at 3000 - 1000 - 300 = 1700.
    x = rect.right - (rect.right - rect.left) / 2 - cx / 2;
  } else if ((format & rpt::DT_RIGHT) != 0) {
    x = rect.right - cx;
  }
  if (text.empty()) return 0;
  const Point at = PointToTwips(dc, {x, y}, true);
  auto element = MakeText(dc, text, CRTFText::kNone);
  element->SetPosition(at.x, at.y);
  pageTexts_.AddElement(std::move(element));
  return 0;
}

std::string CReportGenerator::FitTextToWidth(ReportDevice* dc, const Rect& rect,
                                             const std::string& text) {
  if (dc == nullptr) return {};
  const int width = rect.right - rect.left;
  // Holds the longest prefix known to fit. The loop ends as soon as CharacterEnd brings nothing
  // beyond it.
  std::string fitted;
  // Character by character: a letter held as a private pair is kept whole.
  for (std::size_t n = plat::CharacterEnd(text, 0); n > fitted.size();
       n = plat::CharacterEnd(text, n)) {
    // A prefix exactly as wide as the rectangle is refused. ClippedText adds 1 to its room for
    // this reason.
    if (dc->GetTextExtent(std::string_view(text).substr(0, n)).cx >= width) break;
    fitted.assign(text, 0, n);
  }
  return fitted;
}

std::string CReportGenerator::FitTextWithEllipsis(ReportDevice* dc, int width,
                                                  const std::string& text) {
  if (dc == nullptr || width <= 0) return {};
  // Unlike FitTextToWidth, a text exactly as wide as the room is returned whole.
  if (dc->GetTextExtent(text).cx <= width) return text;
  static constexpr std::string_view kMark = "...";
  const int markWidth = dc->GetTextExtent(kMark).cx;
  // When not even the mark fits, the result is empty. When the mark fits but no character does,
  // the result is the mark alone.
  if (markWidth > width) return {};
  // The characters that fit beside the mark, then back while the whole is
  // too wide (a font may kern the pair).
  std::string cut;
  for (std::size_t n = plat::CharacterEnd(text, 0); n > cut.size() && n <= text.size();
       n = plat::CharacterEnd(text, n)) {
    if (dc->GetTextExtent(std::string_view(text).substr(0, n)).cx + markWidth > width) break;
    cut.assign(text, 0, n);
  }
  while (!cut.empty() && cut.back() == ' ') cut.pop_back();
  // The two widths were measured apart, so the joined text is measured again and loses characters
  // from its end until it fits.
  while (!cut.empty() && dc->GetTextExtent(cut + std::string(kMark)).cx > width)
    plat::DropLastCharacter(cut);
  return cut + std::string(kMark);
}

namespace {

// Whether a fitted name ends in a word cut short: its last word is the start
// of a longer word of the whole name and no word of it by itself.
bool EndsInCutWord(const std::string& fitted, const std::string& whole) {
  // For the whole name "JOHN SMITH", "JOHN SMI" ends in a cut word. "JOHN SMITH" and "JOHN S" do
  // not.
  std::string last = fitted;
  while (!last.empty() && last.back() == ' ') last.pop_back();
  last = last.substr(last.find_last_of(' ') == std::string::npos ? 0 : last.find_last_of(' ') + 1);
  // A single letter passes as an initial, not as a cut word.
  if (plat::CharacterCount(last) < 2) return false;
  bool prefixOfWord = false;
  std::size_t start = 0;
  while (start < whole.size()) {
    std::size_t end = whole.find(' ', start);
    if (end == std::string::npos) end = whole.size();
    const std::string_view word(whole.data() + start, end - start);
    // An equal word anywhere in the name settles it, even after a longer word has matched: "ANN"
    // is not a cut word of "ANNETTE ANN".
    if (word == last) return false;
    if (word.size() > last.size() && word.substr(0, last.size()) == last) prefixOfWord = true;
    // Steps over the blank. Two blanks in a row give an empty word, which matches nothing, as last
    // has at least two characters.
    start = end + 1;
  }
  return prefixOfWord;
}

}  // namespace

// Puts a mark on a fitted name whose last word was cut, and returns other names unchanged. With
// words "John Smith" and tail ", Jr", the fitted "John Smi, Jr" becomes "John Smi..., Jr", losing
// more letters if that is wider than width.
std::string CReportGenerator::MarkCutName(ReportDevice* dc, int width, const std::string& fitted,
                                          const std::string& words, const std::string& tail) {
  // The tail is set aside so that the test looks at the end of the name proper. A tail that makes
  // up the whole of fitted is not split off.
  const bool tailed = !tail.empty() && fitted.size() > tail.size() && fitted.ends_with(tail);
  std::string cut = tailed ? fitted.substr(0, fitted.size() - tail.size()) : fitted;
  // Both sides are compared in capitals, so a name shown in other letter case than words still
  // matches.
  if (dc == nullptr || !EndsInCutWord(plat::AnsiUpper(cut), plat::AnsiUpper(words))) return fitted;
  static constexpr std::string_view kMark = "...";
  const std::string after = std::string(kMark) + (tailed ? tail : std::string());
  while (!cut.empty() && cut.back() == ' ') cut.pop_back();
  while (!cut.empty() && dc->GetTextExtent(cut + after).cx > width) plat::DropLastCharacter(cut);
  while (!cut.empty() && cut.back() == ' ') cut.pop_back();
  // If no letter of the name has room beside the mark and the tail, the fitted text is cut as a
  // plain string instead.
  return cut.empty() ? FitTextWithEllipsis(dc, width, fitted) : cut + after;
}

std::string CReportGenerator::FitTitle(ReportDevice* dc, int width, const TitleName& name,
                                       const std::function<std::string(const std::string&)>& join) {
  // name(-1) yields the name in full; a positive argument asks for a form to suit that many units
  // of width.
  const std::string full = name(-1);
  const std::string whole = join(full);
  if (dc == nullptr || dc->GetTextExtent(whole).cx <= width) return whole;
  // What join sets before and after the name.
  static constexpr std::string_view kSlot = "\x01";
  // Running join on a one-character marker shows what it sets around a name without knowing its
  // wording.
  const std::string slotted = join(std::string(kSlot));
  const std::size_t at = slotted.find(kSlot);
  // If join does not pass the marker through, prefix and suffix cannot be told apart, and the
  // finished title is cut at its end.
  if (at == std::string::npos) return FitTextWithEllipsis(dc, width, whole);
  const std::string head = slotted.substr(0, at), tail = slotted.substr(at + kSlot.size());
  const auto fits = [&](const std::string& text, int room) {
    return dc->GetTextExtent(text).cx <= room;
  };
  // Refuses an empty form and one whose last word is cut short, so a broken surname does not pass
  // as a condensed name.
  const auto wholeWords = [&](const std::string& shown) {
    return !shown.empty() && !EndsInCutWord(shown, full);
  };
  // The name condensed (its initials first) to the room the prefix and the
  // suffix leave.
  const int room = std::max(width - dc->GetTextExtent(head + tail).cx, 1);
  // The room was held at 1 or more above, so that a wide prefix and suffix cannot turn it into the
  // -1 that asks for the full name.
  const std::string condensed = name(room);
  if (wholeWords(condensed) && fits(head + condensed + tail, width))
    return head + condensed + tail;
  // The shortest form that keeps the name's words whole (initials and
  // surname); the prefix and the suffix give way to it, each cut with a mark,
  // the prefix first.
  std::string shortest;
  // A binary search for the smallest room in which the name still keeps whole words. Each success
  // is stored and the search goes on below it; each failure moves above it. It relies on a larger
  // room not spoiling a form that was good in a smaller one.
  for (int low = 1, high = width; low <= high;) {
    const int mid = low + (high - low) / 2;
    const std::string shown = name(mid);
    if (wholeWords(shown) && fits(shown, mid)) {
      shortest = shown;
      high = mid - 1;
    } else {
      low = mid + 1;
    }
  }
  // With no usable short form, the prefix and suffix are given up and the full name is cut; an
  // empty name leaves the joined title to be cut.
  if (full.empty() || shortest.empty() || !fits(shortest, width))
    return FitTextWithEllipsis(dc, width, full.empty() ? whole : full);
  const int left = width - dc->GetTextExtent(shortest).cx;
  // Cutting the prefix strips its closing blank, so the blank is kept apart and put back between
  // the mark and the name.
  const std::string blank = !head.empty() && head.back() == ' ' ? " " : "";
  const int blankWidth = dc->GetTextExtent(blank).cx;
  const int markWidth = dc->GetTextExtent("...").cx;
  std::string front = head, back = tail;
  const int headWidth = dc->GetTextExtent(head).cx, tailWidth = dc->GetTextExtent(tail).cx;
  // Say 500 units are left, the mark takes 30 and the blank 10. A prefix of 400 and a suffix of
  // 300 are too wide together; 500 - 300 = 200 holds at least a mark and a blank, so the prefix is
  // cut to 190. With a suffix of 480 only 20 would remain, so the prefix stays whole and the
  // suffix is cut to 100.
  if (headWidth + tailWidth > left) {
    if (!head.empty() && left - tailWidth >= markWidth + blankWidth) {
      // The suffix stays whole; the prefix is cut.
      front = FitTextWithEllipsis(dc, left - tailWidth - blankWidth, head) + blank;
    } else if (headWidth + markWidth <= left) {
      // The prefix stays whole; the suffix is cut.
      back = FitTextWithEllipsis(dc, left - headWidth, tail);
    } else {
      // Neither side can stay whole: the prefix gets up to half of the room, and the suffix what
      // the cut prefix actually leaves, which may be more than half.
      front = FitTextWithEllipsis(dc, std::max(0, left / 2 - blankWidth), head);
      if (!front.empty()) front += blank;
      back = FitTextWithEllipsis(dc, left - dc->GetTextExtent(front).cx, tail);
    }
  }
  const std::string title = front + shortest + back;
  // The parts were measured separately, so the joined title gets a last check of its own.
  return fits(title, width) ? title : FitTextWithEllipsis(dc, width, title);
}

namespace {

// The room a clipped text has: from where it starts (its alignment point for
// left-aligned text) to the clip's right edge.
int ClipRoom(const ReportDevice* dc, int x, const Rect& clip) {
  const unsigned align = dc->GetTextAlign();
  const bool leftAligned = (align & rpt::TA_CENTER) != rpt::TA_CENTER && (align & rpt::TA_RIGHT) == 0;
  // In a clip from 100 to 500, left-aligned text at 200 has 300 units and at 50 has 400, since the
  // start is not counted from before the clip. Other alignments get the full 400.
  return leftAligned ? clip.right - std::max(x, clip.left) : clip.right - clip.left;
}

}  // namespace

std::string CReportGenerator::ClippedText(ReportDevice* dc, int x, unsigned options,
                                          const Rect* clip, const std::string& text) {
  // Text is cut only when a clip is given and the options ask for clipping; otherwise it passes
  // unchanged.
  if (dc == nullptr || clip == nullptr || (options & rpt::ETO_CLIPPED) == 0) return text;
  // The clip's right edge is exclusive: a text that ends on it shows whole.
  return FitTextToWidth(dc, {0, 0, ClipRoom(dc, x, *clip) + 1, 0}, text);
}

int CReportGenerator::ExtTextOutString(ReportDevice* dc, int x, int y, unsigned options,
                                       const Rect* clip, const std::string& text,
                                       const int* widths) {
  // What the clip would hide is left out of the text too, so that a copy of
  // the page's text (a PDF's) holds what the reader sees; RTF, which has no
  // clip, holds the same.
  if (!rtf_)
    return dc != nullptr
               ? dc->ExtTextOut(x, y, options, clip, ClippedText(dc, x, options, clip, text), widths)
               : 0;
  // Passes ETO_CLIPPED whatever the options were, so in RTF mode a given clip does cut the text.
  // The widths have no use there.
  return TextOutString(dc, x, y, ClippedText(dc, x, rpt::ETO_CLIPPED, clip, text));
}

int CReportGenerator::ExtTextOut(ReportDevice* dc, int x, int y, unsigned options, const Rect* clip,
                                 const char* text, int length, const int* widths) {
  return ExtTextOutString(dc, x, y, options, clip,
                          text != nullptr ? std::string(text, std::max(length, 0)) : "", widths);
}

rpt::Size CReportGenerator::TabbedTextOut(ReportDevice* dc, int x, int y, const char* text,
                                          int length, int tabCount, const int* tabStops,
                                          int tabOrigin) {
  return TabbedTextOutString(dc, x, y,
                             text != nullptr ? std::string(text, std::max(length, 0)) : "",
                             tabCount, tabStops, tabOrigin);
}

rpt::Size CReportGenerator::TabbedTextOutString(ReportDevice* dc, int x, int y,
                                                const std::string& text, int tabCount,
                                                const int* tabStops, int tabOrigin) {
  if (!rtf_) {
    return dc != nullptr ? dc->TabbedTextOut(x, y, text, tabCount, tabStops, tabOrigin)
                         : rpt::Size{};
  }
  // The tab stops are not used and the size returned is zero, so a caller cannot advance by the
  // result in RTF mode.
  TextOutString(dc, x, y, text);
  return {};
}

// ---------------------------------------------------------------- shapes

Point CReportGenerator::MoveTo(ReportDevice* dc, int x, int y) {
  if (!rtf_) return dc != nullptr ? dc->MoveTo(x, y) : Point{};
  if (dc == nullptr) return {};
  // Keeps the pen position in twips, printer offset included, as the start of the next LineTo.
  current_ = PointToTwips(dc, {x, std::abs(y)}, true);
  return current_;
}

int CReportGenerator::LineTo(ReportDevice* dc, int x, int y) {
  if (!rtf_ || dc == nullptr) return dc != nullptr ? dc->LineTo(x, y) : 0;
  const Point end = PointToTwips(dc, {x, std::abs(y)}, true);
  const Point start = current_;
  rpt::ColorRef color = 0;
  const int width = GetRTFPenWidth(dc, &color);
  // A line that rises to the right runs from the box's bottom-left to its
  // top-right corner: the shape over the normalised box is flipped.
  const bool rising = (end.x - start.x) * (end.y - start.y) < 0;
  auto line =
      std::make_unique<CRTFLine>(std::min(start.x, end.x), std::min(start.y, end.y),
                                 std::max(start.x, end.x), std::max(start.y, end.y), width, color);
  line->SetFlipV(rising);
  AddShape(std::move(line));
  // The end becomes the next start, so that successive calls draw a connected line.
  current_ = end;
  return 1;
}

int CReportGenerator::Rectangle(ReportDevice* dc, const Rect& rect) {
  if (!rtf_ || dc == nullptr) return dc != nullptr ? dc->Rectangle(rect) : 0;
  const Rect r = RectToTwips(dc, rect, true);
  rpt::ColorRef line = 0, fill = 0;
  const int width = GetRTFPenWidth(dc, &line);
  GetRTFBrushColor(dc, fill);
  AddShape(std::make_unique<CRTFRectangle>(r.left, r.top, r.right, r.bottom, width, true, line,
                                           true, fill));
  return 1;
}

int CReportGenerator::FillRect(ReportDevice* dc, const Rect& rect, const rpt::LogBrush* brush) {
  if (!rtf_ || dc == nullptr) return dc != nullptr ? dc->FillRect(rect, brush) : 0;
  const Rect r = RectToTwips(dc, rect, true);
  // A missing or hollow brush paints nothing, so no shape is added.
  if (brush == nullptr || brush->hollow) return 0;
  AddShape(std::make_unique<CRTFRectangle>(r.left, r.top, r.right, r.bottom, 0, false, 0, true,
                                           brush->color));
  return 1;
}

int CReportGenerator::FillRgn(ReportDevice* dc, const rpt::Region& region,
                              const rpt::LogBrush& brush) {
  if (!rtf_ || dc == nullptr) return dc != nullptr ? dc->FillRgn(region, brush) : 0;
  // A region that is not a plain list of rectangles is left out of the RTF page, and 0 tells the
  // caller so.
  if (!region.rectangleList) return 0;
  for (const Rect& r : region.rects) FillRect(dc, r, &brush);
  return 1;
}

int CReportGenerator::Arc(ReportDevice* dc, const Rect& bounds, int x1, int y1, int x2, int y2) {
  if (!rtf_ || dc == nullptr) return dc != nullptr ? dc->Arc(bounds, {x1, y1}, {x2, y2}) : 0;
  bool flipH = false, flipV = false;
  // The sides of bounds that the two end points touch tell which quarter this is: top to left is
  // the upper left, left to bottom the lower left, bottom to right the lower right, right to top
  // the upper right, which is the unflipped shape. The tests run in order and a later match
  // overrides an earlier one.
  if (y1 == bounds.top && x2 == bounds.left) flipH = true;
  if (x1 == bounds.left && y2 == bounds.bottom) flipH = flipV = true;
  if (y1 == bounds.bottom && x2 == bounds.right) {
    flipH = false;
    flipV = true;
  }
  if (x1 == bounds.right && y2 == bounds.top) flipH = flipV = false;
  // The RTF shape is boxed by its quarter alone, not by the whole ellipse. In bounds of 0 to 200
  // both ways, an arc from (100, 0) to (0, 100) gets the box 0 to 100 both ways.
  Rect quarter{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
  Rect r = RectToTwips(dc, quarter, true);
  // Made absolute, y-up units turn over: keep the top above the bottom.
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  rpt::ColorRef color = 0;
  const int width = GetRTFPenWidth(dc, &color);
  AddShape(std::make_unique<CRTFArc>(r.left, r.top, r.right, r.bottom, flipH, flipV, width, color));
  return 1;
}

// In RTF mode this leaves current_ alone. Pair it with LineToPrintOnly: a plain LineTo after it
// would draw from an earlier position in the RTF page.
Point CReportGenerator::MoveToPrintOnly(ReportDevice* dc, int x, int y) {
  if (rtf_ || dc == nullptr) return {};
  return dc->MoveTo(x, y);
}

int CReportGenerator::LineToPrintOnly(ReportDevice* dc, int x, int y) {
  if (rtf_ || dc == nullptr) return 0;
  return dc->LineTo(x, y);
}

int CReportGenerator::FillRectPrintOnly(ReportDevice* dc, const Rect* rect,
                                        const rpt::LogBrush* brush) {
  if (rtf_ || dc == nullptr || rect == nullptr) return 0;
  return dc->FillRect(*rect, brush);
}

// Answers 0 whether or not it drew, unlike Rectangle.
int CReportGenerator::RectanglePrintOnly(ReportDevice* dc, const Rect* rect) {
  if (!rtf_ && dc != nullptr && rect != nullptr) dc->Rectangle(*rect);
  return 0;
}

// ---------------------------------------------------------------- pictures

namespace {

constexpr rpt::ColorRef kLightGrey = 0xC0C0C0;

// The font of the words in a photo's place: Arial, 7 points.
rpt::LogFont PhotoCaptionFont() { return {-(7 * 1000 / 72), 500, false, false, "Arial"}; }

// rect (logical) shrunk to the aspect width:height and placed by fitMode.
Rect FitLogicalRect(ReportDevice& dc, const Rect& rect, int width, int height, int fitMode) {
  // The aspect is fitted in device units. The corners are put in order first, because with y
  // pointing up the logical top is the larger number.
  const Point a = dc.LPtoDP({rect.left, rect.top}), b = dc.LPtoDP({rect.right, rect.bottom});
  Rect device{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  rpt::FitRectToAspect(device, width, height, fitMode);
  const Point c = dc.DPtoLP({device.left, device.top});
  const Point d = dc.DPtoLP({device.right, device.bottom});
  return {c.x, c.y, d.x, d.y};
}

// A light grey box with text in it, in the caption font.
void GreyBox(ReportDevice& dc, const Rect& box, const Rect& textRect, const std::string& text,
             unsigned format) {
  const rpt::LogBrush grey{kLightGrey, false};
  dc.FillRect(box, &grey);
  // The caption font is selected for this text alone and the caller's font put back, since later
  // calls read the font from dc.
  const rpt::LogFont previous = dc.SelectFont(PhotoCaptionFont());
  dc.DrawText(text, textRect, format);
  dc.SelectFont(previous);
}

}  // namespace

// Answers 0 when the photo or its placeholder was drawn, 1 when there is no photo to draw, and 2
// when drawing failed; a null rect or dc also gives 0. On success rect is changed to the area
// really used, so a caller can lay out text around it.
int CReportGenerator::DrawPicture(int owner, int ownerKind, ReportDevice* dc, Rect* rect,
                                  int /*option1*/, int option2, const CMultimediaItem* item) {
  if (rect == nullptr || dc == nullptr) return 0;
  // Owns the looked-up item and must stay in scope to the end of the method, because item then
  // points into it.
  CMultimediaList looked;
  if (item == nullptr) {
    looked = DbGetDefaultMultimedia(owner, ownerKind);
    item = looked.get();
  }
  if (item == nullptr || item->kind != CMultimediaItem::kPhoto) return 1;
  // A failure is reported once for an owner; later ones of the same owner stay silent. An owner of
  // 0 or less is neither reported nor remembered.
  const bool report = owner > 0 && photoFailures_.count(owner) == 0;
  auto failed = [&] {
    if (report) photoFailures_.insert(owner);
    return 2;
  };
  if (!rtf_) {
    int width = 0, height = 0;
    // Placeholders appear in the preview alone. When the cropped size cannot be had, the photo
    // itself is drawn instead.
    if (rpt::ReportPreviewShown() && GetPreviewPhotoPlaceholder() != 0 &&
        item->GetCroppedSize(width, height)) {
      // "Use photo placeholders": the preview shows where each photo goes.
      *rect = FitLogicalRect(*dc, *rect, width, height, option2);
      GreyBox(*dc, *rect, *rect, res::LoadString(res::kIdsPhoto),
              rpt::DT_CENTER | rpt::DT_VCENTER | rpt::DT_SINGLELINE);
      return 0;
    }
    // Drawing works on a copy, so that after a failure rect still holds the full area for the grey
    // box.
    Rect drawn = *rect;
    if (dc->DrawPhoto(*item, drawn, option2, report) == 0) {
      // The photo's area says that it could not be printed.
      Rect text = *rect;
      // Moves the words down by half the width less 150 units, with y pointing up. A box 1000 wide
      // with its top at -1000 starts them at -1350. Below a width of 300 the sum would lie above
      // the box, and the minimum keeps them at its top.
      text.top = std::min(rect->top, rect->top - std::abs(rect->Width()) / 2 + 150);
      GreyBox(*dc, *rect, text, res::LoadString(res::kIdsUnableToPrintPhoto),
              rpt::DT_CENTER | rpt::DT_WORDBREAK);
      return failed();
    }
    *rect = drawn;
    return 0;
  }
  const Point a = dc->LPtoDP({rect->left, rect->top}), b = dc->LPtoDP({rect->right, rect->bottom});
  Rect device{a.x, a.y, b.x, b.y};
  // On failure the RTF page gets neither a picture nor a grey box, and rect stays as it was.
  if (dc->FitPhoto(*item, device, option2, report) == 0) return failed();
  const Point c = dc->DPtoLP({device.left, device.top});
  const Point d = dc->DPtoLP({device.right, device.bottom});
  *rect = {c.x, c.y, d.x, d.y};
  // Taken from the fitted rect, after conversion back to logical units, so that the picture's
  // frame has the photo's own proportions.
  const Rect t = RectToTwips(dc, *rect, true);
  pagePictures_.AddElement(
      MakeRtfPhoto(dc, *item, device, t.left, t.top, t.right - t.left, t.bottom - t.top));
  return 0;
}

std::unique_ptr<CRTFObject> CReportGenerator::MakeRtfPhoto(ReportDevice* dc,
                                                           const CMultimediaItem& item,
                                                           const Rect& deviceRect, int x, int y,
                                                           int width, int height) {
  // The picture is embedded as a PNG made for its device size. Without one, the RTF refers to the
  // photo by its path instead.
  std::string png = dc != nullptr ? dc->PhotoPng(item, deviceRect) : std::string();
  if (png.empty()) {
    // A negative y selects the image without a position; x is then ignored too.
    if (y < 0) return std::make_unique<CRTFImage>(item.GetFullPath(), width, height);
    return std::make_unique<CRTFImage>(item.GetFullPath(), x, y, width, height);
  }
  auto picture = std::make_unique<CRTFEmbeddedImage>();
  picture->SetFramedPng(std::move(png), x, y, width, height);
  return picture;
}

// ---------------------------------------------------------------- page cycle

Rect CReportGenerator::SetPageMargins(ReportDevice* dc, const Rect& margins) {
  // The first call in RTF mode fixes paper and margins for the whole document; later calls just
  // return the stored margins, whatever they pass in.
  if (rtf_ && !pageSetUp_) {
    if (!paperSet_ && dc != nullptr && dc->GetDeviceCaps(rpt::LOGPIXELSX) > 0 &&
        dc->GetDeviceCaps(rpt::LOGPIXELSY) > 0 && dc->GetDeviceCaps(rpt::PHYSICALWIDTH) > 0 &&
        dc->GetDeviceCaps(rpt::PHYSICALHEIGHT) > 0) {
      // Device dots to twips: 5100 dots at 600 to the inch are 5100 * 1440 / 600 = 12240. The test
      // above keeps a zero resolution out of the division.
      paperWidth_ =
          dc->GetDeviceCaps(rpt::PHYSICALWIDTH) * 1440 / dc->GetDeviceCaps(rpt::LOGPIXELSX);
      paperHeight_ =
          dc->GetDeviceCaps(rpt::PHYSICALHEIGHT) * 1440 / dc->GetDeviceCaps(rpt::LOGPIXELSY);
    }
    document_.SetPaperSize(paperWidth_, paperHeight_);
    // No printer offset here: RTF margins are measured from the edge of the paper.
    margins_ = RectToTwips(dc, margins, false);
    document_.SetMargins(margins_.left, margins_.top, margins_.right, margins_.bottom);
    pageSetUp_ = true;
  }
  return margins_;
}

int CReportGenerator::FlushPage(bool pageBreak) {
  if (!rtf_) return 0;
  // Shapes go into the document first, then texts, then pictures, whatever order they were drawn
  // in.
  for (CRTFDocument* page : {&pageShapes_, &pageTexts_, &pagePictures_}) {
    // Each element is handed over to the document; Clear then readies the list for the next page.
    for (auto e = page->FirstElement(); e != nullptr; e = page->NextElement()) {
      document_.AddElement(std::move(e));
    }
    page->Clear();
  }
  if (pageBreak) document_.AddElement(std::make_unique<CRTFCode>(kPageBreakCode));
  return 1;
}

void CReportGenerator::FinishRTFDocument(ReportDevice* dc, const CPrintInfo* info) {
  // A print job that was stopped writes no file.
  if (!rtf_ || info == nullptr || !info->continuePrinting) return;
  // The last page may still be waiting in the page lists, so it must be moved before the document
  // is written, without a break that would add an empty page.
  FlushPage(false);
  SaveAndOpenRTF(dc, info);
}

void CReportGenerator::SaveAndOpenRTF(ReportDevice*, const CPrintInfo* info) {
  if (!rtf_ || info == nullptr || !info->continuePrinting) return;
  CRTFFile file;
  if (!file.Open(outputPath_)) {
    ShowFileError(file.ErrorCause());
    return;
  }
  int result = document_.Write(file);
  // Buffered data can still fail to reach the disk on closing, so a failed Close counts as a
  // failed write.
  if (!file.Close()) result = 0;
  if (result != 0) {
    OpenFile(outputPath_);
  } else {
    // An incomplete file is removed rather than left for the user to open.
    RemoveRegularFile(outputPath_);
  }
}

void CReportGenerator::ShowFileError(int cause) {
  plat::MessageBox(GetFileErrorText(cause), {}, plat::kMbOk | plat::kMbIconStop);
}

void CReportGenerator::OpenFile(const std::string& path) { plat::Shell().Open(path); }

// ---------------------------------------------------------------- list pages

int CReportGenerator::SetHeaderTitle(ReportDevice* dc, int x, int y, const std::string& title) {
  if (!rtf_) return dc != nullptr ? dc->TextOut(x, y, title) : 0;
  // Kept until WriteRTFListHeader places it; x and y are not used, as the header centres it. The
  // font is read now, so it must be selected already.
  headerTitle_ = MakeText(dc, title + "\r\r", CRTFText::kCentre);
  return 1;
}

int CReportGenerator::SetFooterText(ReportDevice* dc, int x, int y, const std::string& text) {
  if (!rtf_) return dc != nullptr ? dc->TextOut(x, y, text) : 0;
  // The left text is taken and emptied, so it serves one footer and has to be set before this
  // call. The tab carries text to the first stop set by WriteRTFFooter.
  footerText_ = MakeText(dc, std::exchange(footerLeft_, std::string()) + "\t" + text,
                         CRTFText::kNone);
  return 1;
}

void CReportGenerator::SetFooterLeftText(const std::string& text) {
  if (rtf_) footerLeft_ = text;
}

int CReportGenerator::SetFooterPageNumber(ReportDevice* dc, int x, int y, const std::string& text) {
  if (!rtf_) return dc != nullptr ? dc->TextOut(x, y, text) : 0;
  // The word processor numbers the pages.
  footerPageNumber_ =
      MakeText(dc, "\t" + rtf::QuoteBackslashes(res::LoadString(res::kIdsPage)) + " \\chpgn \r",
               CRTFText::kNone);
  // Raw text goes out unescaped, which the page-number control word needs. For the same reason the
  // word before it had its own backslashes quoted.
  footerPageNumber_->SetRaw(true);
  return 1;
}

// Null for an index outside the finished layouts; the callers test for it.
const CRTFColumnLayout* CReportGenerator::FinishedLayout(int index) const {
  if (index < 0 || index >= static_cast<int>(layouts_.size())) return nullptr;
  return layouts_[static_cast<std::size_t>(index)].get();
}

void CReportGenerator::WriteRTFListHeader(ReportDevice* dc, const CPrintInfo* info,
                                          bool keepLayout) {
  if (!rtf_ || info == nullptr) return;
  if (info->currentPage >= 2) {
    // Page 1 made the one header of the whole list.
    headingLines_.clear();
    headerTitle_.reset();
    layout_.reset();
    return;
  }
  // A layout still open is closed here so that the heading lines below can find it, unless the
  // caller wants it kept open.
  if (!keepLayout && layout_ != nullptr) layouts_.push_back(std::move(layout_));
  auto header = std::make_unique<CRTFHeader>(std::move(headerTitle_), nullptr);
  const CRTFColumnLayout* layout = nullptr;
  for (std::size_t i = 0; i < headingLines_.size(); ++i) {
    // Line i uses layout i when there is one, otherwise the last one before it. With two layouts
    // and three lines, the third line uses the second layout.
    if (const CRTFColumnLayout* own = FinishedLayout(static_cast<int>(i))) layout = own;
    if (layout == nullptr) continue;
    header->AddChild(std::make_unique<CRTFTabSet>(layout->BuildTabStops(margins_.left)));
    // The rule goes with the last heading line, just above the list.
    if (i + 1 == headingLines_.size()) {
      header->AddChild(std::make_unique<CRTFCode>(kHeaderRuleCode));
    }
    WriteColumnRow(dc, *header, layout, *headingLines_[i]);
  }
  headingLines_.clear();
  document_.SetMargins(margins_.left, margins_.top, margins_.right, margins_.bottom);
  document_.AddElement(std::move(header));
}

void CReportGenerator::WriteRTFFooter(const CPrintInfo* info) {
  if (!rtf_ || info == nullptr) return;
  // The footer made on page 1 serves the whole document; what later pages collected is dropped so
  // that it does not pile up.
  if (info->currentPage >= 2) {
    footerLeft_.clear();
    footerText_.reset();
    footerPageNumber_.reset();
    layout_.reset();
    return;
  }
  // The stops are measured from the left margin. On paper 12240 wide with margins of 1440, the
  // right stop is 12240 - 1440 - 1440 = 9360, the right edge of the text.
  const int w = document_.PageWidth(), l = margins_.left, r = margins_.right;
  auto footer = std::make_unique<CRTFFooter>(
      std::make_unique<CRTFTabSet>(rtf::Format("%d|c %d|r", (w - l) / 2, w - r - l)),
      std::make_unique<CRTFCode>(kFooterRuleCode));
  if (footerText_ != nullptr) footer->AddChild(std::move(footerText_));
  if (footerPageNumber_ != nullptr) footer->AddChild(std::move(footerPageNumber_));
  document_.AddElement(std::move(footer));
}

int CReportGenerator::AddColumnHeading(int id, char alignment, int left, int right,
                                       ReportDevice* dc, int x, int y, const std::string& heading) {
  if (!rtf_) return dc != nullptr ? dc->TextOut(x, y, heading) : 0;
  const Rect r = RectToTwips(dc, {left, 0, right, 0}, true);
  if (layout_ == nullptr) layout_ = std::make_unique<CRTFColumnLayout>();
  CRTFColumnSpan span(id, r.left, r.right, alignment);
  // The first heading to use an id sets its column's bounds and alignment; a later one with that
  // id adds just its text.
  if (layout_->FindById(span) < 0) layout_->InsertSorted(std::make_unique<CRTFColumnSpan>(span));
  if (headingLine_ == nullptr) headingLine_ = std::make_unique<CPersistentArray>();
  headingLine_->InsertSorted(std::make_unique<CRTFReportColumnHeaderEntry>(id, heading));
  return 1;
}

int CReportGenerator::AddColumnHeadingExt(int id, char alignment, int left, int right,
                                          ReportDevice* dc, int x, int y, unsigned options,
                                          const Rect* clip, const std::string& heading,
                                          const int* widths) {
  if (!rtf_)
    return dc != nullptr ? dc->ExtTextOut(x, y, options, clip,
                                          ClippedText(dc, x, options, clip, heading), widths)
                         : 0;
  return AddColumnHeading(id, alignment, left, right, dc, x, y,
                          ClippedText(dc, x, rpt::ETO_CLIPPED, clip, heading));
}

int CReportGenerator::AddColumnHeadingExtChars(int id, char alignment, int left, int right,
                                               ReportDevice* dc, int x, int y, unsigned options,
                                               const Rect* clip, const char* heading, int length,
                                               const int* widths) {
  return AddColumnHeadingExt(id, alignment, left, right, dc, x, y, options, clip,
                             heading != nullptr ? std::string(heading, std::max(length, 0)) : "",
                             widths);
}

void CReportGenerator::EndHeadingLine(int, bool endOfLayout) {
  // Without an open heading line nothing happens, even when endOfLayout is set.
  if (!rtf_ || headingLine_ == nullptr) return;
  headingLines_.push_back(std::move(headingLine_));
  // The layout's place in layouts_ is the index that WriteListRow later asks for.
  if (endOfLayout && layout_ != nullptr) layouts_.push_back(std::move(layout_));
}

int CReportGenerator::AddColumnText(int id, ReportDevice* dc, int x, int y,
                                    const std::string& text) {
  if (!rtf_) return dc != nullptr ? dc->TextOut(x, y, text) : 0;
  // The id decides the column, so x and y are not used in RTF mode. The cell waits in row_ until
  // WriteListRow.
  row_.InsertSorted(std::make_unique<CRTFReportColumnEntry>(id, text));
  return 1;
}

int CReportGenerator::AddColumnTextExt(int id, ReportDevice* dc, int x, int y, unsigned options,
                                       const Rect* clip, const std::string& text,
                                       const int* widths) {
  if (!rtf_)
    return dc != nullptr
               ? dc->ExtTextOut(x, y, options, clip, ClippedText(dc, x, options, clip, text), widths)
               : 0;
  return AddColumnText(id, dc, x, y, ClippedText(dc, x, rpt::ETO_CLIPPED, clip, text));
}

int CReportGenerator::AddColumnTextExtChars(int id, ReportDevice* dc, int x, int y,
                                            unsigned options, const Rect* clip, const char* text,
                                            int length, const int* widths) {
  return AddColumnTextExt(id, dc, x, y, options, clip,
                          text != nullptr ? std::string(text, std::max(length, 0)) : "", widths);
}

void CReportGenerator::WriteListRow(ReportDevice* dc, int layoutIndex) {
  if (!rtf_) return;
  const CRTFColumnLayout* layout = FinishedLayout(layoutIndex);
  // Tab stops stay in force for the rows that follow, so they are written again just when the
  // layout changes.
  if (layoutIndex != lastLayoutWritten_ && layout != nullptr) {
    document_.AddElement(std::make_unique<CRTFTabSet>(layout->BuildTabStops(margins_.left)));
    lastLayoutWritten_ = layoutIndex;
  }
  WriteColumnRow(dc, document_, layout, row_);
}

void CReportGenerator::WriteColumnRow(ReportDevice* dc, CRTFObject& container,
                                      const CRTFColumnLayout* layout, CPersistentArray& row) {
  // Without a layout there are no columns to place, and the row keeps its cells.
  if (layout == nullptr) return;
  FontAttributes a;
  GetRTFFontAttributes(dc, a);
  std::string line;
  int previous = -1;
  const int origin = layout->GetTabOrigin(margins_.left);
  for (int i = 0; i < row.GetSize(); ++i) {
    const auto* entry = dynamic_cast<const CRTFReportObject*>(row.GetAt(i));
    if (entry == nullptr) continue;
    const int index = entry->GetColumnIndex(layout, origin);
    const CRTFColumnSpan* span = index >= 0 ? layout->Span(index) : nullptr;
    if (span == nullptr) continue;
    // Tabs are added on moving to a column further right; a second entry for the same column joins
    // the first directly.
    if (index > previous) {
      // A line begins at the tab origin, so a left-aligned column there needs no tab. Otherwise
      // the count is the step in columns: from the start (-1) to column 0 is one tab, and from 0
      // to 2 is two, passing the empty column 1.
      const bool atOrigin = span->Alignment() == 'l' && span->Left() == origin;
      if (!atOrigin) line.append(static_cast<std::size_t>(index - previous), '\t');
      previous = index;
    }
    line += entry->GetText();
  }
  if (!line.empty()) {
    container.AddChild(std::make_unique<CRTFText>(line + "\r", a.font, a.halfPoints, a.bold,
                                                  a.italic, a.underline, CRTFText::kNone, false));
  }
  // Empties the row for the next line, even when nothing was written.
  row.RemoveAll();
}

// Answers -1 both for an unknown layout and, by FindById, for a column that is not in it.
int CReportGenerator::FindColumnById(const CRTFColumnSpan& span, int layoutIndex) const {
  const CRTFColumnLayout* layout = FinishedLayout(layoutIndex);
  return layout != nullptr ? layout->FindById(span) : -1;
}

int CReportGenerator::FindColumnContaining(const CRTFColumnSpan& span, int layoutIndex) const {
  const CRTFColumnLayout* layout = FinishedLayout(layoutIndex);
  return layout != nullptr ? layout->FindContaining(span) : -1;
}
