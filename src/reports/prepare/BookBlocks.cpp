/*
 * Turns the parts of a book into BookBlock entries appended to run_.blocks in the order the
 * callers ask for them. Person, notes and citation text goes through Paragraph, which sets the
 * text columns, while titles and headings are built directly as single centred lines. Photo works
 * on a block already appended and may raise the room asked for by the chapter heading above it.
 * EndChapter records how many citations exist when a chapter closes; ChapterSources lists one
 * chapter's range and SourcesAppendix the whole list. The gaps, keepRoom and page break flags set
 * here take effect in BookLayout::Walk.
 */
#include "BookBlocks.h"

#include <algorithm>
#include <cstdlib>
#include <cstdio>

#include "CitationRecord.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "Footnotes.h"
#include "MultimediaChain.h"
#include "NumberWords.h"
#include "Ports.h"
#include "ReportGenerator.h"
#include "ReportTitle.h"
#include "StringIds.h"
#include "StringTable.h"
#include "SummaryText.h"

namespace rpt {

std::string BookNotes(const BookOptions& options, std::int32_t rin) {
  return DbGetNotes(rin, 0, db::kIndividual, options.markedOnly ? 1 : 0,
                    options.confidential ? 1 : 0, 1);
}

bool BookOverLimit(std::uint64_t entries, unsigned captionId) {
  // A count equal to kBookEntryLimit is already refused. The clean-up runs before the message
  // appears, so after a true answer the caller has to give up the book rather than go on adding to
  // it.
  if (entries < kBookEntryLimit) return false;
  CleanupBookPages();
  plat::MessageBox(res::LoadString(res::kIdsInsufficientMemory), res::LoadString(captionId),
                   plat::kMbOk | plat::kMbIconExclamation);
  return true;
}

std::string BookBlockMaker::NumberLabel(std::uint32_t number) {
  char buffer[24];
  // The longest label, for 4294967295, takes 13 characters and the closing null, which fits the 24
  // bytes.
  std::snprintf(buffer, sizeof buffer, "%lu.  ", static_cast<unsigned long>(number));
  return buffer;
}

// Measures in the normal narrative font and puts the device's earlier font back. A label 460 wide
// pushes the first line by 60, one 380 wide not at all.
int BookBlockMaker::LabelIndent(const std::string& label) {
  if (dc_ == nullptr) return 0;
  const LogFont previous = dc_->SelectFont(*run_.fonts.narrative.normal);
  const int width = dc_->GetTextExtent(label).cx;
  dc_->SelectFont(previous);
  return std::max(width - 400, 0);
}

void BookBlockMaker::Title(unsigned defaultPrefixId) {
  const BookOptions& o = run_.options;
  std::string prefix = o.titlePrefix.empty() ? res::LoadString(defaultPrefixId) : o.titlePrefix;
  if (!prefix.empty() && prefix.back() != ' ') prefix += ' ';
  std::string suffix;
  if (!o.titleSuffix.empty())
    suffix = o.titleSuffix.front() != ' ' ? " " + o.titleSuffix : o.titleSuffix;
  // Keeps a blank between the parts. With prefix "Ancestors of", no name and suffix "Draft", the
  // title so far ends in the blank added to the prefix, so the suffix goes on as typed: "Ancestors
  // of Draft". After a name the form with the leading blank is used.
  const auto join = [&](const std::string& name) {
    std::string title = prefix + name;
    if (!suffix.empty()) title += !title.empty() && title.back() != ' ' ? suffix : o.titleSuffix;
    return title;
  };
  std::string title;
  if (dc_ != nullptr) {
    // The title is one line within the margins, its name condensed to the
    // room the prefix and suffix leave; in RTF too, where the font is set in
    // whole half-points, so the line is taken at that size, and a blank is
    // kept free for the word processor's own measures.
    const LogFont previous = dc_->SelectFont(run_.fonts.title);
    int width = o.textWidth - dc_->GetTextExtent(" ").cx;
    const int height = std::abs(run_.fonts.title.height);
    const int halfPoints = CReportGenerator::HalfPointsOfHeight(height);
    // A half-point is 1/144 inch and height is in thousandths, so this asks whether the rounded
    // RTF size is larger than the real one. For height 220, 32 half-points give 32000 against
    // 31680, and a width of 6500 shrinks to 6435. A smaller rounded size leaves the width alone.
    if (halfPoints * 1000 > 144 * height)
      width = static_cast<int>(static_cast<long long>(width) * 144 * height / (halfPoints * 1000LL));
    const DeviceTextMeasure measure(dc_);
    const auto name = [&](int room) {
      return o.titleUseName ? TitlePersonName(o.startRin, o.appendVal, room, &measure)
                            : std::string();
    };
    // FitTitle works on dc_, so the title font stays selected until it returns.
    title = CReportGenerator::FitTitle(dc_, width, name, join);
    dc_->SelectFont(previous);
  } else {
    title = join(o.titleUseName ? TitlePersonName(o.startRin, o.appendVal) : std::string());
  }
  BookBlock block;
  block.kind = BookBlockKind::kTitle;
  block.font = BookFontRole::kTitle;
  block.centred = true;
  block.text = title;
  block.firstX = 0;
  block.firstWidth = o.textWidth;
  block.gapAfter = 5;
  block.person = 0;
  run_.blocks.push_back(std::move(block));
}

void BookBlockMaker::ChapterHeading(int generation, int person) {
  const BookOptions& o = run_.options;
  BookBlock block;
  block.kind = BookBlockKind::kChapterHeading;
  block.font = BookFontRole::kHeading;
  block.centred = true;
  block.generation = generation;
  block.text = OrdinalWord(generation) + " " + res::LoadString(res::kIdsGeneration);
  block.firstX = 0;
  block.firstWidth = o.textWidth;
  block.gapBefore = 5;
  block.gapAfter = 3;
  block.keepRoom = 9;  // with the 5 above it: 14 half-lines for the heading and a first person
  // The first chapter can thus follow the title on page 1.
  block.pageBreakBefore = generation > 1 && (o.newPagePerGeneration || o.endChapter);
  block.person = person;
  run_.blocks.push_back(std::move(block));
}

// Appends the block and returns it so that the caller can set the remaining fields, which should
// happen before another append could move the blocks. With text width 6500, x 400 and a label 460
// wide, the first line starts at 460 and is 6040 wide, later lines start at 400 and are 6100 wide,
// and the label ends at 440.
BookBlock& BookBlockMaker::Paragraph(BookBlockKind kind, int person, std::int32_t rin,
                                     std::uint32_t number, int generation, std::string text,
                                     bool numbered, int x) {
  const int width = run_.options.textWidth;
  BookBlock block;
  block.kind = kind;
  block.person = person;
  block.rin = rin;
  block.number = number;
  block.generation = generation;
  block.text = std::move(text);
  block.firstX = block.laterX = x;
  block.firstWidth = block.laterWidth = width - x;
  if (numbered) {
    const std::string label = NumberLabel(number);
    const int indent = LabelIndent(label);
    block.firstX = x + indent;
    block.firstWidth = width - x - indent;
    block.prefixes.push_back({block.firstX - 20, 'r', label});
  }
  run_.blocks.push_back(std::move(block));
  return run_.blocks.back();
}

// Needs a block whose rin and firstX are already set, since the photo is looked up by the one and
// placed at the other. A block without a photo keeps photoLines 0.
void BookBlockMaker::Photo(BookBlock& block) {
  const BookOptions& o = run_.options;
  if (!o.photos || block.rin <= 0 || o.photoWidth <= 0 || o.photoHeight <= 0) return;
  if (!o.photoReserve && DbHasDefaultPhoto(block.rin, db::kIndividual) == 0) return;
  // Rounds to the nearest half-line: with 83 thousandths each, a height of 1000 gives 1041 / 83 =
  // 12.
  block.photoLines = (o.photoHeight + kBookHalfLine / 2) / kBookHalfLine;
  block.photoAllowance = o.photoWidth + 50;
  block.photoX = block.firstX;
  block.photoLeft = o.photoLeft;
  // A chapter heading keeps room for the photo of the person below it.
  const std::size_t n = run_.blocks.size();
  // Applies only while the block is the last one and directly follows the heading. The 5 added are
  // the heading's own line (2) and its gapAfter (3), so a photo of 12 half-lines raises keepRoom
  // from 9 to 17.
  if (n >= 2 && &block == &run_.blocks.back() &&
      run_.blocks[n - 2].kind == BookBlockKind::kChapterHeading)
    run_.blocks[n - 2].keepRoom = std::max(run_.blocks[n - 2].keepRoom, block.photoLines + 5);
}

bool BookBlockMaker::Notes(int person, std::int32_t rin, bool appendix, int part) {
  std::string notes = BookNotes(run_.options, rin);
  // Leaves before anything is appended, so a false answer means the block list is unchanged.
  if (notes.empty()) return false;
  const int x = appendix ? 400 : 650;
  BookBlock& block =
      Paragraph(BookBlockKind::kNotes, person, rin, 0, 0, std::move(notes), false, x);
  block.font = BookFontRole::kNotes;
  block.gapBefore = appendix ? 0 : 1;
  block.section = appendix ? 1 : 0;
  block.part = part;
  // A person outside the list, such as -1, leaves the generation at 0.
  if (person >= 0 && static_cast<std::size_t>(person) < run_.persons.size())
    block.generation = run_.persons[static_cast<std::size_t>(person)].generation;
  return true;
}

void BookBlockMaker::NotesAppendixHeading() {
  BookBlock block;
  block.kind = BookBlockKind::kNotesAppendixHeading;
  block.font = BookFontRole::kTitle;
  block.centred = true;
  block.text = res::LoadString(res::kIdsNotesAppendix);
  block.firstX = 0;
  block.firstWidth = run_.options.textWidth;
  block.gapAfter = 5;
  block.pageBreakBefore = true;
  block.section = 1;
  block.part = 1;
  run_.blocks.push_back(std::move(block));
}

void BookBlockMaker::NotesHeading(int person, std::uint32_t number, std::int32_t rin,
                                  const std::string& suffix) {
  std::string label = NumberLabel(number);
  // The suffix goes before the point: number 12 with suffix "a" becomes "12a.  ". This is why
  // Paragraph is called unnumbered and the label added below, as its own label would lack the
  // suffix.
  if (!suffix.empty()) label.insert(label.find('.'), suffix);
  BookBlock& block = Paragraph(BookBlockKind::kNotesHeading, person, rin, number, 0,
                               "<B>" + BookPersonName(rin) + "</B>", false);
  block.font = BookFontRole::kNotes;
  block.prefixes.push_back({block.firstX - 20, 'r', label});
  block.keepRoom = 4;
  block.section = 1;
  block.part = 1;
}

void BookBlockMaker::EndChapter() {
  // Call this once the chapter's citations are in the list. The boundary has 16 bits, so 70000
  // citations are stored as 65535 instead of wrapping round to 4464.
  run_.boundaries.push_back(
      static_cast<std::uint16_t>(std::min<std::size_t>(run_.citations.size(), 0xFFFF)));
}

// Appends the citations from first up to but not including last. Numbers restart at 1 on each
// call, so a chapter holding indexes 7 to 9 shows 1 to 3, while part keeps the index in the whole
// run.
void BookBlockMaker::Citations(std::size_t first, std::size_t last, int generation) {
  const BookOptions& o = run_.options;
  for (std::size_t i = first; i < last; ++i) {
    CCitationRecord citation;
    std::string text;
    if (DbGetRecord(run_.citations[i], db::kCitation, &citation) == 1)
      family::FormatFootnote(citation, text, true, run_.seenFlags[i] != 0, o.titleOnly,
                             o.actualText, o.comments);
    // A citation that cannot be read or formats to nothing still needs its numbered line; Walk
    // would give no line for an empty text.
    if (text.empty()) text = " ";
    char label[24];
    std::snprintf(label, sizeof label, "  %d. ", static_cast<int>(i - first + 1));
    BookBlock& block =
        Paragraph(BookBlockKind::kCitation, -1, 0, 0, generation, std::move(text), false, 450);
    block.font = BookFontRole::kNotes;
    block.prefixes.push_back({400, 'r', label});
    block.section = 3;
    block.part = static_cast<int>(i);
  }
}

void BookBlockMaker::ChapterSources(int generation) {
  const auto [first, last] = ChapterCitations(run_, generation);
  // A chapter without citations gets no heading either.
  if (first >= last) return;
  BookBlock block;
  block.kind = BookBlockKind::kSourcesHeading;
  block.font = BookFontRole::kSubHeading;
  block.centred = true;
  block.text = res::LoadString(res::kIdsSources);
  block.firstX = 0;
  block.firstWidth = run_.options.textWidth;
  block.gapBefore = 2;
  block.gapAfter = 2;
  block.keepRoom = 4;
  block.generation = generation;
  block.section = 3;
  run_.blocks.push_back(std::move(block));
  Citations(first, last, generation);
}

void BookBlockMaker::SourcesAppendix() {
  if (run_.citations.empty()) return;
  BookBlock block;
  block.kind = BookBlockKind::kSourcesAppendixHeading;
  block.font = BookFontRole::kTitle;
  block.centred = true;
  block.text = res::LoadString(res::kIdsSourcesAppendix);
  block.firstX = 0;
  block.firstWidth = run_.options.textWidth;
  block.gapAfter = 5;
  block.pageBreakBefore = true;
  block.section = 3;
  run_.blocks.push_back(std::move(block));
  // Starting from 0 numbers the citations through the whole book; generation 0 ties them to no
  // chapter.
  Citations(0, run_.citations.size(), 0);
}

}  // namespace rpt
