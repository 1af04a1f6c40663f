/*
 * Draws the pages of a paginated book on a device, or gathers the same pages as RTF elements.
 * DrawPage finds the page's entry, sets the page edges, draws the footer, then walks the laid-out
 * blocks through PageSink or draws an index page. For RTF, the pieces of a line collect in
 * prefixes_, body_ and tabs_ until EndBookLine makes one paragraph of them. rtfDown_ holds how far
 * down the page that flow has come, so SpaceDownTo adds only the missing space. CurrentBook() must
 * be filled beforehand, and RTF pages must be drawn in order from page 1.
 */
#include "BookReportGenerator.h"

#include <algorithm>
#include <cstdio>

#include "CodePage.h"
#include "AppOptions.h"
#include "BookKinds.h"
#include "CalendarMonth.h"
#include "ChartBox.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "IndividualRecord.h"
#include "MarriageRecord.h"
#include "MultimediaChain.h"
#include "MultimediaItem.h"
#include "ReportKinds.h"
#include "StringIds.h"
#include "StringTable.h"

using namespace rpt;

namespace {

std::string Format(const char* format, unsigned long value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

}  // namespace

// The first event with a year wins, in the order birth, christening, death, burial: a person
// without a birth year, christened in 1802 and dead in 1870, gives (c.1802). The result is empty
// for a number of zero or less, for a record that cannot be read, and when none of the four has a
// year.
std::string rpt::FormatLifeYearTag(std::int32_t rin) {
  CIndividualRecord person;
  if (rin <= 0 || DbGetRecord(rin, db::kIndividual, &person) != 1) return {};
  const std::pair<const CEventValue*, const char*> events[] = {{&person.birth, "b"},
                                                               {&person.christening, "c"},
                                                               {&person.death, "d"},
                                                               {&person.burial, "bu"}};
  for (const auto& [event, letter] : events)
    if (event->date.year != 0)
      return std::string("(") + letter + "." + std::to_string(event->date.year) + ")";
  return {};
}

// ---------------------------------------------------------------- RTF line

int CBookReportGenerator::Twips(ReportDevice* dc, int x) {
  // Tab stops and indents in RTF count from the left margin, so the margin is taken off the page
  // position.
  return PointToTwips(dc, {x, 0}, true).x - Margins().left;
}

// Brings the RTF flow down to logical height y with one empty paragraph of exact height; a
// negative sl value means exactly that many twips. With rtfDown_ at 300 and y 500 below top_, the
// missing 200 thousandths of an inch become 288 twips. A y the flow has already passed adds
// nothing, since the flow cannot go back up.
void CBookReportGenerator::SpaceDownTo(ReportDevice* dc, int y) {
  if (!IsRTFMode() || dc == nullptr) return;
  int down = top_ - y;
  // Never below the page's last line: the page break follows.
  if (const int lines = CurrentBook().options.pageHalfLines; lines > 0)
    down = std::min(down, lines * kBookHalfLine);
  if (down <= rtfDown_) return;
  const int twips = PointToTwips(dc, {0, down - rtfDown_}, false).y;
  rtfDown_ = down;
  if (twips > 0)
    GetDocument().AddElement(
        std::make_unique<CRTFCode>("\\pard\\sl-" + std::to_string(twips) + "\\slmult0\\par "));
}

// Must come just before AddPageBreak: it sets a line height of 20 twips, so that the empty
// paragraphs around the break take almost no room. The next page then starts with 20 * 1000 / 1440
// + 1 = 14 units already used.
void CBookReportGenerator::FlattenPageBreak(ReportDevice* dc) {
  if (!IsRTFMode() || dc == nullptr) return;
  constexpr int kTwips = 20;
  GetDocument().AddElement(
      std::make_unique<CRTFCode>("\\pard\\sl-" + std::to_string(kTwips) + "\\slmult0 "));
  // The break's second empty paragraph opens the next page.
  rtfDown_ = kTwips * 1000 / 1440 + 1;
}

// Takes the font from what is selected in dc at the moment of the call, so callers select it
// first. Text in the narrative's small font becomes superscript unless marks is false, as it is
// for the footer texts.
std::unique_ptr<CRTFText> CBookReportGenerator::MakeRtfText(ReportDevice* dc,
                                                            const std::string& text, int alignment,
                                                            bool marks) {
  FontAttributes a;
  GetRTFFontAttributes(dc, a);
  bool superscript = false;
  LogFont font;
  const auto& small = CurrentBook().fonts.narrative.small;
  if (marks && dc != nullptr && dc->GetFont(font) && small && font == *small) superscript = true;
  return std::make_unique<CRTFText>(text, a.font, a.halfPoints, a.bold, a.italic, false, alignment,
                                    superscript);
}

int CBookReportGenerator::TextOut(ReportDevice* dc, int x, int y, const char* text, int length) {
  // A negative length counts as zero and gives an empty string.
  return TextOutString(dc, x, y, std::string(text, static_cast<std::size_t>(std::max(length, 0))));
}

// On a device this draws at once. In RTF mode it only adds a run to the current line, and
// EndBookLine must follow to write it out. The first run fixes the line's indents; later runs just
// follow on, and their x is not used.
int CBookReportGenerator::TextOutString(ReportDevice* dc, int x, int y, const std::string& text) {
  if (!IsRTFMode()) return dc != nullptr ? dc->TextOut(x, y, text) : 0;
  if (dc == nullptr || text.empty()) return 0;
  const int tx = Twips(dc, x);
  std::string element = text;
  if (body_.empty()) {
    if (prefixes_.empty()) {
      lineY_ = y;
      leftIndent_ = tx;
      firstIndent_ = 0;
    } else {
      // The prefix hangs left of the body.
      firstIndent_ = lineStart_ - tx;
      // With the line starting at 0 and the body at 720 twips, the left indent is 720 and the
      // first indent -720. The tab added to the text carries it from the label to the stop at 720,
      // where wrapped lines begin too.
      leftIndent_ = tx;
      element = "\t" + element;
      if (tx > 0) tabs_ += std::to_string(tx) + "|l ";
    }
  }
  body_.push_back(MakeRtfText(dc, element, CRTFText::kLeft));
  return 0;
}

// Adds a label or an index cell to the line. In RTF mode the x given is the left edge of the text
// in either alignment, so a right-aligned piece gets its stop at x plus its width. The order of
// calls is the order of the tabs, so pieces must be added from left to right.
void CBookReportGenerator::AddLinePrefix(ReportDevice* dc, char align, int x, int y,
                                         const std::string& text) {
  if (!IsRTFMode()) {
    if (dc != nullptr) dc->TextOut(x, y, text);
    return;
  }
  if (dc == nullptr) return;
  const int width = PointToTwips(dc, {dc->GetTextExtent(text).cx, 0}, false).x;
  const int tx = Twips(dc, x);
  const int stop = align == 'r' ? tx + width : tx;
  if (stop > 0) tabs_ += std::to_string(stop) + "|" + align + " ";
  // A first left-aligned piece starts the line itself and needs no tab; a right-aligned one needs
  // a tab even when it comes first.
  const bool tab = !prefixes_.empty() || align == 'r';
  if (prefixes_.empty()) {
    lineY_ = y;
    leftIndent_ = tx;
    // A tab can only move forward, so the line must start far enough left for the widest label to
    // fit before the stop. With a stop at 300 and a label room of 400 the line starts at -100, in
    // the margin; with a stop at 500 it starts at 0. Using the widest label of the book gives
    // equal stops the same line start.
    lineStart_ = align != 'r' ? tx : std::min(0, stop - std::max(width, LabelRoom(dc)));
    firstIndent_ = lineStart_ - tx;
  }
  prefixes_.push_back(MakeRtfText(dc, tab ? "\t" + text : text, CRTFText::kLeft));
}

// Gives the width in twips of the widest right-aligned label in the whole book, plus one digit to
// spare. It is measured once and kept; BeginPrinting sets labelRoom_ back to -1, which means not
// yet measured. A null dc gives 0 without marking it as measured.
int CBookReportGenerator::LabelRoom(ReportDevice* dc) {
  if (labelRoom_ >= 0 || dc == nullptr) return std::max(labelRoom_, 0);
  labelRoom_ = 0;
  BookRun& run = CurrentBook();
  LogFont previous;
  const bool restore = dc->GetFont(previous);
  for (const BookBlock& block : run.blocks) {
    const auto& normal = run.fonts.SetFor(block.font).normal;
    if (block.prefixes.empty() || !normal) continue;
    // The label's font at the size the word processor sets it.
    LogFont font = *normal;
    // Half points are 1/144 inch and the height is in thousandths of an inch, rounded to the
    // nearest: 24 half points give (24000 + 72) / 144 = 167. The minus sign asks for character
    // height rather than cell height.
    font.height = -(RTFHalfPoints(dc, font) * 1000 + 72) / 144;
    dc->SelectFont(font);
    const int digit = dc->GetTextExtent("0").cx;
    for (const BookPrefix& prefix : block.prefixes) {
      if (prefix.align != 'r') continue;
      const int width = dc->GetTextExtent(prefix.text).cx + digit;
      labelRoom_ = std::max(labelRoom_, PointToTwips(dc, {width, 0}, false).x);
    }
  }
  // The caller is in the middle of a line and goes on with its own font, so the measuring font
  // must not stay selected.
  if (restore) dc->SelectFont(previous);
  return labelRoom_;
}

// Closes the line in RTF mode: the space down to the line comes first, then the tab stops, then
// the paragraph holding the prefixes and the body. A call with nothing collected still writes a
// tab set, but no paragraph. All line state is cleared afterwards, so the next line starts afresh.
void CBookReportGenerator::EndBookLine(ReportDevice* dc) {
  if (!IsRTFMode()) return;
  const bool line = !prefixes_.empty() || !body_.empty();
  if (line) SpaceDownTo(dc, lineY_);
  GetDocument().AddElement(std::make_unique<CRTFTabSet>(tabs_));
  if (line) {
    auto paragraph = std::make_unique<CRTFCustBullet>(leftIndent_, firstIndent_);
    const int printed = 2 * kBookHalfLine;
    if (dc != nullptr) {
      // A line with a picture is as high as the picture.
      const int height = pictureHeight_ > 0 ? 0 : PointToTwips(dc, {0, printed}, false).y;
      paragraph->SetLines(height, -PointToTwips(dc, {width_, 0}, false).x / 25);
    }
    // The flow moves down by two half lines or by the picture's height, whichever is more. The
    // picture height counts for this one line only, so it is cleared at once.
    rtfDown_ += std::max(printed, pictureHeight_);
    pictureHeight_ = 0;
    for (auto& text : prefixes_) paragraph->AddChild(std::move(text));
    for (auto& text : body_) paragraph->AddChild(std::move(text));
    GetDocument().AddElement(std::move(paragraph));
  }
  prefixes_.clear();
  body_.clear();
  tabs_.clear();
  leftIndent_ = firstIndent_ = lineStart_ = 0;
}

void CBookReportGenerator::AddParagraphBreak(ReportDevice* dc, int halfLines) {
  // The target is worked out from where the flow stands now, so SpaceDownTo adds the full gap, cut
  // short only at the page's last line.
  SpaceDownTo(dc, top_ - rtfDown_ - halfLines * kBookHalfLine);
}

void CBookReportGenerator::AddPageBreak(ReportDevice*) {
  if (!IsRTFMode()) return;
  GetDocument().AddElement(std::make_unique<CRTFCode>("\\par \\page \\par "));
}

// In RTF mode the paragraph's own alignment centres the text, so x is not used. The line is
// written straight to the document, without prefixes, body or EndBookLine, and therefore has to
// move rtfDown_ itself.
void CBookReportGenerator::DrawCentredLine(ReportDevice* dc, int x, int y,
                                           const std::string& text) {
  if (!IsRTFMode()) {
    TextOutPrintOnly(dc, x, y, text);
    return;
  }
  if (dc == nullptr) return;
  SpaceDownTo(dc, y);
  FontAttributes a;
  LogFont font;
  GetRTFFontAttributes(dc, a);
  // The line is as high as the word processor sets the font: the printed
  // line's height at the RTF's size.
  int height = dc->GetTextExtent(text).cy;
  // Scales the measured height from the device font to the RTF size, rounding up: a text 180 high
  // in a font of height -150, set at 20 half points, gives 3600000 / 21600 = 166.7, so 167. The
  // long long keeps the product from overflowing.
  if (dc->GetFont(font) && font.height < 0)
    height = static_cast<int>(
        (static_cast<long long>(height) * a.halfPoints * 1000 + 144LL * -font.height - 1) /
        (144LL * -font.height));
  rtfDown_ += height;
  GetDocument().AddElement(MakeRtfText(dc, text + "\r", CRTFText::kCentre));
}

// In RTF mode the footer texts are only held here; WriteRTFFooter puts the three together once all
// have been set.
int CBookReportGenerator::SetFooterText(ReportDevice* dc, int x, int y, const std::string& text) {
  if (!IsRTFMode()) return dc != nullptr ? dc->TextOut(x, y, text) : 0;
  footerText_ = MakeRtfText(dc, text, CRTFText::kNone, false);
  return 1;
}

void CBookReportGenerator::SetFooterCentreText(ReportDevice* dc, int x, int y,
                                               const std::string& text) {
  if (!IsRTFMode()) {
    if (dc != nullptr) dc->TextOut(x, y, text);
    return;
  }
  footerCentre_ = MakeRtfText(dc, "\t" + text, CRTFText::kNone, false);
}

void CBookReportGenerator::SetBookFooterPageNumber(ReportDevice* dc, int x, int y,
                                                   const std::string& text) {
  if (!IsRTFMode()) {
    if (dc != nullptr) dc->TextOut(x, y, text);
    return;
  }
  // The word processor numbers the pages.
  footerPage_ =
      MakeRtfText(dc, "\t" + rtf::QuoteBackslashes(res::LoadString(res::kIdsPage)) + " \\chpgn \r",
                  CRTFText::kNone, false);
  // Raw text keeps the page number control word working instead of being escaped. For the same
  // reason the label's own backslashes are quoted by hand above.
  footerPage_->SetRaw(true);
}

// An RTF footer repeats on each page by itself, so only the first page writes it, and the texts of
// later pages are dropped.
void CBookReportGenerator::WriteRTFFooter(const CPrintInfo* info) {
  if (!IsRTFMode() || info == nullptr) return;
  if (info->currentPage >= 2) {
    footerText_.reset();
    footerCentre_.reset();
    footerPage_.reset();
    return;
  }
  // These are twips from the left margin: a page 12240 wide with margins of 1440 has its centre
  // stop at 6120 - 1440 = 4680 and its right stop at 9360.
  const int w = GetDocument().PageWidth(), l = Margins().left, r = Margins().right;
  auto footer =
      std::make_unique<CRTFFooter>(std::make_unique<CRTFTabSet>(std::to_string(w / 2 - l) + "|c " +
                                                                std::to_string(w - r - l) + "|r"),
                                   std::make_unique<CRTFCode>(kFooterRuleCode));
  for (auto* text : {&footerText_, &footerCentre_, &footerPage_})
    if (*text != nullptr) footer->AddChild(std::move(*text));
  GetDocument().AddElement(std::move(footer));
}

// In RTF mode returns 0 when the picture was placed, 1 when there is no photo and 2 when it could
// not be fitted; a null rect or dc also gives 0. DrawBlockPhoto relies on a result other than 0 to
// draw an empty frame.
int CBookReportGenerator::DrawPicture(int owner, int ownerKind, ReportDevice* dc, Rect* rect,
                                      int option1, int option2, const CMultimediaItem* item) {
  if (!IsRTFMode())
    return CReportGenerator::DrawPicture(owner, ownerKind, dc, rect, option1, option2, item);
  if (rect == nullptr || dc == nullptr) return 0;
  // Declared outside the branch so that a picture looked up here lives until the photo element has
  // been made from it.
  CMultimediaList looked;
  if (item == nullptr) {
    looked = DbGetDefaultMultimedia(owner, ownerKind);
    item = looked.get();
  }
  if (item == nullptr || item->kind != CMultimediaItem::kPhoto) return 1;
  const Point a = dc->LPtoDP({rect->left, rect->top}), b = dc->LPtoDP({rect->right, rect->bottom});
  Rect device{a.x, a.y, b.x, b.y};
  if (dc->FitPhoto(*item, device, option2, true) == 0) return 2;
  const Point c = dc->DPtoLP({device.left, device.top});
  const Point d = dc->DPtoLP({device.right, device.bottom});
  const Rect t = RectToTwips(dc, {c.x, c.y, d.x, d.y}, false);
  SpaceDownTo(dc, rect->top);
  // Heights run upwards in logical units, so the difference can be negative. The next EndBookLine
  // uses this value to make its line as high as the picture.
  pictureHeight_ = std::abs(d.y - c.y);
  // In the flow (no page position), as wide and high as printed.
  GetDocument().AddElement(
      MakeRtfPhoto(dc, *item, device, -1, -1, t.right - t.left, t.bottom - t.top));
  return 0;
}

void CBookReportGenerator::DrawBlockPhoto(ReportDevice* dc, const BookBlock& block, int y) {
  const BookOptions& o = CurrentBook().options;
  // A photo on the right ends at the text's right edge: with a text width of 6500 and a photo
  // width of 1500 it starts 5000 from left_.
  const int x = left_ + (block.photoLeft ? block.photoX : o.textWidth - o.photoWidth);
  Rect rect{x, y, x + o.photoWidth, y - o.photoHeight};
  const int result = DrawPictureEx(block.rin, dc, &rect, 0, 0, nullptr, db::kIndividual);
  if (result != 0 && o.photoReserve) {
    // The frame is built anew from the options because rect was handed to DrawPictureEx by pointer
    // and need not still hold the reserved area.
    Rect frame{x, y, x + o.photoWidth, y - o.photoHeight};
    RectanglePrintOnly(dc, &frame);
  }
}

// Writes an index entry into the RTF flow at the current position, so it must be called while the
// person's page is being drawn. A person without a name gets no entry. With appendVal set, person
// 27 has -27 added to the name.
void CBookReportGenerator::AddIndexMark(ReportDevice*, std::int32_t rin) {
  if (!IsRTFMode() || rin <= 0) return;
  std::string name = BookPersonName(rin, true);
  if (name.empty()) return;
  if (CurrentBook().options.appendVal != 0) name += "-" + std::to_string(rin);
  GetDocument().AddElement(std::make_unique<CRTFIndexEntry>(
      std::make_unique<CRTFText>(name, 0, 20, false, false, false, CRTFText::kNone, false)));
}

void CBookReportGenerator::AddSpouseIndexMark(ReportDevice* dc, std::int32_t mrin,
                                              std::int32_t rin) {
  if (!IsRTFMode() || mrin <= 0 || rin <= 0) return;
  std::vector<std::int32_t> couple;
  DbGetRelation(mrin, db::kRelSpouses, 0, couple);
  // A marriage with one or no spouse is filled up with zeros, and AddIndexMark ignores a zero.
  couple.resize(2, 0);
  AddIndexMark(dc, DbGetSex(rin) == 'M' ? couple[1] : couple[0]);
}

// ---------------------------------------------------------------- pages

int CBookReportGenerator::DrawTaggedText(ReportDevice* dc, CStyleFontSet& set, int x, int y,
                                         std::string_view text, std::uint8_t style) {
  // A style the set has no font for leaves the current font selected.
  auto select = [&](int s) {
    if (const auto& font = set.FontFor(s)) dc->SelectFont(*font);
  };
  select(style);
  std::size_t runStart = 0;
  // Draws the text gathered since the last tag, in the font still selected, and moves x past it.
  // It must therefore run before the font changes.
  auto flush = [&](std::size_t end) {
    if (end > runStart) {
      const std::string run(text.substr(runStart, end - runStart));
      TextOutString(dc, x, y, run);
      x += dc->GetTextExtent(run).cx;
    }
  };
  for (std::size_t pos = 0; pos < text.size();) {
    const int tag = ScanStyleTag(text.substr(pos));
    const std::optional<LogFont>* font = nullptr;
    switch (tag < 0 ? -tag : tag) {
      case 1:
        font = &set.italic;
        break;
      case 2:
        font = &set.bold;
        break;
      case 4:
        font = &set.small;
        break;
      default:
        break;
    }
    // Text that is no style tag, or a tag whose font the set lacks, stays in the run and is drawn
    // as it stands.
    if (tag == 0 || font == nullptr || !font->has_value()) {
      ++pos;
      continue;
    }
    flush(pos);
    // Styles do not nest: a closing tag goes back to normal, whatever was in force before the
    // opening one.
    const int next = tag > 0 ? (tag == 1   ? kStyleItalic
                                : tag == 2 ? kStyleBold
                                           : kStyleSmall)
                             : kStyleNormal;
    select(next);
    // An opening tag is 3 characters long and a closing one 4. Neither is drawn, as the next run
    // starts behind it.
    pos += tag > 0 ? 3 : 4;
    runStart = pos;
  }
  flush(text.size());
  return x;
}

// Turns the layout's callbacks for one page into drawing calls. Heights arrive as half lines used
// from the top of the page and become y values by subtracting from top_, since y grows upwards.
class CBookReportGenerator::PageSink : public BookLayoutSink {
 public:
  PageSink(CBookReportGenerator& g, ReportDevice* dc) : g_(g), dc_(dc) {}
  bool NewPage(const BookPosition&) override { return false; }

  void BlockStart(std::size_t, const BookBlock& block, int used) override {
    const int y = g_.top_ - used * kBookHalfLine;
    // The photo comes before the block's first line, so in RTF mode that line is the one that
    // takes on the picture's height.
    if (block.photoLines > 0) g_.DrawBlockPhoto(dc_, block, y);
    if (block.kind == BookBlockKind::kSourcesHeading) {
      // A rule across above a chapter's sources.
      g_.MoveToPrintOnly(dc_, g_.left_, y + kBookHalfLine);
      g_.LineToPrintOnly(dc_, g_.left_ + CurrentBook().options.textWidth, y + kBookHalfLine);
    }
    // Every listing of a person is an entry of the word processor's index.
    if (block.kind == BookBlockKind::kPerson || block.kind == BookBlockKind::kChild ||
        block.kind == BookBlockKind::kSpouse || block.kind == BookBlockKind::kReference)
      g_.AddIndexMark(dc_, block.rin);
  }

  void Line(std::size_t, const BookBlock& block, bool first, int x, int used, std::string_view text,
            std::uint8_t style) override {
    BookRun& run = CurrentBook();
    const int y = g_.top_ - used * kBookHalfLine;
    // Centred lines carry no prefixes and are not scanned for tags. Any role other than title or
    // heading uses the notes' bold font, which must exist.
    if (block.centred) {
      dc_->SelectFont(block.font == BookFontRole::kTitle     ? run.fonts.title
                      : block.font == BookFontRole::kHeading ? run.fonts.heading
                                                             : *run.fonts.notes.bold);
      const int width = dc_->GetTextExtent(text).cx;
      g_.DrawCentredLine(dc_, g_.left_ + (run.options.textWidth - width) / 2, y, std::string(text));
      return;
    }
    CStyleFontSet& set = run.fonts.SetFor(block.font);
    if (first)
      for (const BookPrefix& prefix : block.prefixes) {
        dc_->SelectFont(*set.normal);
        const int width = dc_->GetTextExtent(prefix.text).cx;
        // The x of a right-aligned prefix is its right edge: at 600 with a width of 220 it is
        // drawn from 380.
        g_.AddLinePrefix(dc_, prefix.align, g_.left_ + prefix.x - (prefix.align == 'r' ? width : 0),
                         y, prefix.text);
      }
    std::string drawn(text);
    // The text passed in is replaced here, since the number and page referred to are looked up in
    // the paginated book at drawing time.
    if (block.kind == BookBlockKind::kReference) drawn = ReferenceText(block);
    // A line's end of line characters are not drawn.
    while (!drawn.empty() && (drawn.back() == '\r' || drawn.back() == '\n')) drawn.pop_back();
    g_.DrawTaggedText(dc_, set, g_.left_ + x, y, drawn, style);
    g_.EndBookLine(dc_);
  }

  void ParagraphBreak(const BookBlock&) override { g_.AddParagraphBreak(dc_, 1); }
  // In the word processor's flow the space between blocks is an empty
  // paragraph of its height.
  void Gap(int halfLines) override { g_.AddParagraphBreak(dc_, halfLines); }

 private:
  // "<B>name</B> is printed as #n on page p."
  static std::string ReferenceText(const BookBlock& block) {
    const BookRun& run = CurrentBook();
    std::uint32_t number = 0;
    int page = 0;
    // The register finds the target by node and code and takes the page from the block it starts
    // in. The other book takes both values from the person's own entry. A target that is not found
    // leaves number and page at 0.
    if (run.modifiedRegister) {
      const auto it = run.listings.find({block.refNode, block.refCode});
      if (it != run.listings.end()) {
        number = it->second.number;
        if (it->second.block < run.blockPage.size()) page = run.blockPage[it->second.block];
      }
    } else if (const BookPerson* first = GetBookPerson(block.refNode)) {
      number = first->number;
      page = first->page;
    }
    return "<B>" + BookPersonName(block.rin) + "</B> " + res::LoadString(res::kIdsPrintedAs) +
           " #" + std::to_string(number) + " " + res::LoadString(res::kIdsOnPage) + " " +
           std::to_string(page) + ".";
  }

  CBookReportGenerator& g_;
  ReportDevice* dc_;
};

void CBookReportGenerator::BeginPrinting(ReportDevice* dc, CPrintInfo*) {
  labelRoom_ = -1;
  // One unit is a thousandth of an inch and y grows upwards, so positions below the top of the
  // page are negative. The other sizes in this code are in these units.
  if (dc != nullptr) dc->SetMapMode(MM_HIENGLISH);
}

void CBookReportGenerator::EndPrinting(ReportDevice* dc, CPrintInfo* info) {
  if (IsRTFMode() && !GetOutputFileName().empty()) FinishRTFDocument(dc, info);
  // In print state 4 the paginated book is kept; in other states it is given up here, after the
  // RTF document has been finished.
  if (CurrentReportRunState().printState != 4) CleanupBookPages();
}

void CBookReportGenerator::DrawFooter(ReportDevice* dc, const CPrintInfo* info) {
  BookRun& run = CurrentBook();
  const int width = run.options.textWidth;
  dc->SelectFont(run.fonts.footer);
  LogPen pen;
  pen.width = 10;
  const LogPen previous = dc->SelectPen(pen);
  MoveToPrintOnly(dc, left_, bottom_ + 150);
  LineToPrintOnly(dc, left_ + width, bottom_ + 150);
  dc->SelectPen(previous);
  const int y = bottom_ + 130;
  std::string today;
  FormatToday(today);
  SetFooterText(dc, left_, y, today);
  const std::string page = res::LoadString(res::kIdsPage) + " " +
                           std::to_string(info != nullptr ? info->currentPage : 0);
  const int pageWidth = dc->GetTextExtent(page).cx;
  SetBookFooterPageNumber(dc, left_ + width - pageWidth, y, page);
  // register_ picks the wording, while references and the index go by run.modifiedRegister, so
  // both must describe the same book.
  const std::string lead =
      res::LoadString(register_ ? res::kIdsDescendantsOfBook : res::kIdsAncestorsOf) + " ";
  // The centred text needs equal room on both sides, so the wider of date and page number is taken
  // off twice: a width of 6500 and a wider side of 700 leave 6500 - 1400 - 1000 = 4100. The name
  // is then shortened from its end until it fits with the lead.
  const int room = width - 2 * std::max(pageWidth, dc->GetTextExtent(today).cx) - 1000;
  std::string name = BookPersonName(run.options.startRin);
  while (!name.empty() && dc->GetTextExtent(lead + name).cx > room) plat::DropLastCharacter(name);
  const std::string centre = lead + name;
  SetFooterCentreText(dc, left_ + (width - dc->GetTextExtent(centre).cx) / 2, y, centre);
  WriteRTFFooter(info);
}

int CBookReportGenerator::DrawPage(ReportDevice* dc, CPrintInfo* info) {
  if (dc == nullptr || info == nullptr) return 0;
  BookRun& run = CurrentBook();
  const BookPageEntry* entry = FindBookPage(info->currentPage);
  if (entry == nullptr) {
    TextOutPrintOnly(
        dc, 0, 0,
        res::LoadString(res::kIdsSystemError) + ":  " + res::LoadString(res::kIdsUnableToPrint));
    return 1;
  }
  const Rect margins{CAppOptions::GetBkRptPageLM(), CAppOptions::GetBkRptPageTM(),
                     CAppOptions::GetBkRptPageRM(), CAppOptions::GetBkRptPageBM()};
  SetPageMargins(dc, {margins.left, -margins.top, margins.right, -margins.bottom});
  PrintableArea area;
  GetPrintableMargins(*dc, margins.left, margins.top, margins.right, margins.bottom, area, false);
  left_ = area.left;
  // With an area top of 1000 and a height of 9000, top_ is -1000 and bottom_ is -10000.
  top_ = -area.top;
  bottom_ = top_ - area.height;
  width_ = run.options.textWidth;
  // Only page 1 starts the flow at zero. Later pages keep the value FlattenPageBreak left for the
  // paragraph behind the break.
  if (info->currentPage == 1) rtfDown_ = 0;
  DrawFooter(dc, info);

  if (entry->section == BookPageEntry::kIndex) {
    DrawIndexPage(dc, *entry);
  } else {
    BookLayout layout(run.blocks, run.fonts, *dc, run.options.pageHalfLines);
    PageSink sink(*this, dc);
    layout.Walk(entry->position, sink);
  }
  if (info->currentPage < static_cast<int>(Paginator().pageEntries.size())) {
    FlattenPageBreak(dc);
    AddPageBreak(dc);
  }
  return 1;
}

// Draws one page of the index, whose entries run down each column before going on to the next.
// Heights are counted in half lines through used. Each row is built across all columns and closed
// once, so in RTF mode it is a single paragraph with tab stops.
void CBookReportGenerator::DrawIndexPage(ReportDevice* dc, const BookPageEntry& entry) {
  BookRun& run = CurrentBook();
  const BookOptions& o = run.options;
  const int lines = o.pageHalfLines;
  int used = 0;
  auto yAt = [&](int u) { return top_ - u * kBookHalfLine; };
  if (entry.indexFirst) {
    dc->SelectFont(run.fonts.title);
    const std::string title = res::LoadString(res::kIdsIndex);
    DrawCentredLine(dc, left_ + (width_ - dc->GetTextExtent(title).cx) / 2, yAt(0), title);
    used = 7;
  }
  // The columns.
  const bool notesColumn = o.generalNotes && !o.embedNotes;
  const int base = notesColumn ? 3150 : 2900;
  const int columns = std::max(o.indexColumns, 1);
  int gap = 0, columnWidth = width_;
  if (columns > 1) {
    // A text width of 6500 with two columns and no notes column leaves 6500 - 5800 = 700, capped
    // at a gap of 500, and the columns are 3000 wide.
    gap = std::min((width_ - base * columns) / (columns - 1), 500);
    columnWidth = (width_ - gap * (columns - 1)) / columns;
  }
  int pageRight = notesColumn ? columnWidth - 500 : columnWidth;
  int numberRight = notesColumn ? columnWidth - 980 : columnWidth - 480;
  // The generation column appears only where there is room: a single column of 6500 has it, with
  // its right edge at 6150 and the number's at 6020 - 350 = 5670, while one of 3000 goes without.
  const bool genColumn = columnWidth >= base + 350;
  const int genRight = pageRight - 350;
  if (genColumn) numberRight -= 350;

  CStyleFontSet& set = run.fonts.notes;
  auto right = [&](int x, int y, const std::string& text) {
    AddLinePrefix(dc, 'r', x - dc->GetTextExtent(text).cx, y, text);
  };
  // Headings and their two rules.
  dc->SelectFont(*set.bold);
  for (int c = 0; c < columns; ++c) {
    const int x0 = left_ + c * (columnWidth + gap);
    const int y = yAt(used);
    AddLinePrefix(dc, 'l', x0, y, res::LoadString(res::kIdsName));
    right(x0 + numberRight, y, res::LoadString(res::kIdsNumberAbbreviation));
    if (genColumn) right(x0 + genRight, y, res::LoadString(res::kIdsGen));
    right(x0 + pageRight, y, res::LoadString(res::kIdsPage));
    if (notesColumn) right(x0 + columnWidth, y, res::LoadString(res::kIdsNotes));
    for (int rule : {10, 35}) {
      MoveToPrintOnly(dc, x0, yAt(used + 2) + rule);
      LineToPrintOnly(dc, x0 + columnWidth, yAt(used + 2) + rule);
    }
  }
  EndBookLine(dc);
  used += 3;

  // A row takes two half lines: with 100 on the page, the first index page has used 10 and holds
  // 45 rows, a later one has used 3 and holds 48. The paginator must count the same way, or
  // indexStart of the next page would skip or repeat entries.
  const int rows = (lines - used) / 2;
  dc->SelectFont(*set.normal);
  auto rinOf = [](std::uint32_t n) {
    BookIndexEntry e;
    return GetBookIndexEntry(n, e) ? e.payload1 : 0;
  };
  for (int r = 0; r < rows; ++r) {
    bool any = false;
    const int y = yAt(used + 2 * r);
    for (int c = 0; c < columns; ++c) {
      // With a start of 0 and 45 rows, the second column begins at entry 45. Entries past the end
      // leave their cell empty.
      const std::uint32_t n = entry.indexStart + static_cast<std::uint32_t>(c * rows + r);
      BookIndexEntry e;
      if (!GetBookIndexEntry(n, e)) continue;
      any = true;
      const int x0 = left_ + c * (columnWidth + gap);
      std::uint32_t number = 0;
      int generation = 0, page = 0, notesPage = 0;
      bool spouse = false;
      if (run.modifiedRegister) {
        const auto it = run.listings.find({e.payload3, e.payload2});
        if (it != run.listings.end()) {
          number = it->second.number;
          generation = it->second.generation;
          spouse = it->second.spouse;
          page = it->second.block < run.blockPage.size() ? run.blockPage[it->second.block] : 0;
          // A notes block of 0 stands for no notes, and the notes cell then stays blank.
          notesPage = it->second.notesBlock != 0 && it->second.notesBlock < run.blockPage.size()
                          ? run.blockPage[it->second.notesBlock]
                          : 0;
        }
      } else if (const BookPerson* person = GetBookPerson(e.payload3)) {
        number = person->number;
        generation = person->generation;
        page = person->page;
        // Where a person occurs more than once, the notes page is taken from the first occurrence.
        const BookPerson* first = GetBookPerson(person->firstOccurrence);
        notesPage = (first != nullptr ? first : person)->notesPage;
      }
      const std::string numberText = Format("%lu", number) + (spouse ? "S" : "");
      const int numberX = x0 + numberRight - dc->GetTextExtent(numberText).cx;
      int leaderStart = x0;
      // A person with several entries in a row is named only at the first, even when the next
      // falls in a new column or page. The test for 0 comes first because n is unsigned and n - 1
      // would wrap round.
      if (n == 0 || rinOf(n - 1) != e.payload1) {
        const std::string tag = FormatLifeYearTag(e.payload1);
        // Only the name is shortened to fit; the year tag keeps its full width.
        const int room = numberX - x0 - dc->GetTextExtent(tag).cx - 100;
        std::string name = BookPersonName(e.payload1, true);
        while (!name.empty() && dc->GetTextExtent(name).cx > room) plat::DropLastCharacter(name);
        const std::string shown = tag.empty() ? name : name + " " + tag;
        AddLinePrefix(dc, 'l', x0, y, shown);
        leaderStart = x0 + dc->GetTextExtent(shown).cx;
      }
      // A leader of short rules from the name to the number.
      for (int x = (leaderStart - x0 + 200 + 99) / 100 * 100 + x0; x + 40 < numberX - 100;
           x += 100) {
        MoveToPrintOnly(dc, x, y - 132);
        LineToPrintOnly(dc, x + 40, y - 132);
      }
      AddLinePrefix(dc, 'r', numberX, y, numberText);
      if (genColumn) right(x0 + genRight, y, std::to_string(generation));
      right(x0 + pageRight, y, std::to_string(page));
      if (notesColumn && notesPage != 0) right(x0 + columnWidth, y, std::to_string(notesPage));
    }
    // The first column fills before the others, so a row without entries means the index has
    // ended.
    if (!any) break;
    EndBookLine(dc);
  }
}

std::unique_ptr<CReportPageGenerator> rpt::MakeBookGenerator(bool modifiedRegister) {
  return std::make_unique<CBookReportGenerator>(modifiedRegister);
}
