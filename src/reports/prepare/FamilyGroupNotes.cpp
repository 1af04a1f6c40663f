/*
 * Continues a laid-out record with entries for its notes and then its source citations. The pager
 * counts down the lines left on the current page, starting from the height used on the last
 * laid-out page, and appends an entry whenever a section or a line needs a new page. Both loops
 * advance through the text with the same two line-stepping functions, so a page's start and offset
 * depend on the supplied line fit.
 */
#include "FamilyGroupNotes.h"

#include <algorithm>

namespace rpt {

namespace {

// Keeps references to its arguments, so it must not outlive the call that supplies them.
class NotesPager {
 public:
  NotesPager(FamilyGroupRecordPages& pages, const FamilyGroupNotesSetup& setup,
             const FamilyGroupLineFit& fit)
      : pages_(pages), s_(setup), fit_(fit), lineHeight_(std::max(1, setup.lineHeight)) {}

  // With a body of 9000, headings of 240 and lines of 150, this gives 8520 / 150 = 56 lines.
  int FreshPageLines() const { return (s_.bodyHeight - 2 * s_.heading) / lineHeight_; }
  // Holds only until the first Add, because usedHeight is not updated for appended pages.
  int LinesBelowUsed() const {
    return std::max(0, (s_.bodyHeight - pages_.usedHeight) / lineHeight_);
  }

  // A section begins on a new page with too few lines left, or on the
  // record's first page unless notes may start there.
  bool NeedsNewPage(int linesLeft) const {
    // Four lines hold an owner's heading, gap and two text lines, or the sources heading and
    // three.
    return linesLeft < 4 || (!s_.firstPage && pages_.entries.size() <= 1);
  }

  void Add(int kind, int start, int directChild, int lineOffset) {
    FamilyGroupPageEntry entry;
    // The reference is read before push_back, which may reallocate the vector and invalidate it.
    const FamilyGroupPageEntry& last = pages_.entries.back();
    entry.key = last.key;
    entry.page = last.page + 1;
    entry.pageInRecord = last.pageInRecord + 1;
    entry.kind = kind;
    entry.start = start;
    entry.directChild = directChild;
    entry.lineOffset = lineOffset;
    pages_.entries.push_back(entry);
  }

  static std::size_t SkipLineBreak(std::string_view text, std::size_t pos) {
    return FamilyGroupSkipLineBreak(text, pos);
  }
  std::size_t NextLine(std::string_view text, std::size_t pos) const {
    return FamilyGroupNextLine(text, pos, fit_);
  }

  // Returns the lines left so the next owner can follow on the same page. With 4 left and 56 per
  // page, a five-line text puts two lines here and three on a new page, leaving 56 - 2 - 3 = 51.
  int Owner(const FamilyGroupNotesOwner& owner, int linesLeft) {
    const std::string_view text = owner.text;
    if (text.empty()) return linesLeft;
    const int capacity = FreshPageLines();
    linesLeft -= 2;  // heading and gap
    std::size_t pos = 0;
    while (pos < text.size()) {
      if (linesLeft <= 0) {
        // Drops breaks at the page turn so the new page does not open with blank lines; if only
        // breaks remain, no page is added.
        std::size_t at = pos;
        while (SkipLineBreak(text, at) != at) at = SkipLineBreak(text, at);
        pos = at;
        if (pos >= text.size()) break;
        Add(kNotesPage, owner.owner, 1, static_cast<int>(pos));
        linesLeft = capacity - 2;
      }
      pos = NextLine(text, pos);
      --linesLeft;
      pos = SkipLineBreak(text, pos);
    }
    return linesLeft;
  }

  void Run(const std::vector<FamilyGroupNotesOwner>& owners,
           const std::vector<std::string>& citations) {
    int linesLeft = LinesBelowUsed();
    for (const FamilyGroupNotesOwner& owner : owners) {
      if (owner.text.empty()) continue;
      if (NeedsNewPage(linesLeft)) {
        Add(kNotesPage, owner.owner, 1, 0);
        linesLeft = FreshPageLines();
      }
      linesLeft = Owner(owner, linesLeft);
    }
    if (citations.empty()) return;
    if (owners.empty()) linesLeft = LinesBelowUsed();
    if (NeedsNewPage(linesLeft)) {
      Add(kSourcesPage, 0, 0, 0);
      linesLeft = FreshPageLines();
    }
    --linesLeft;  // the heading
    for (std::size_t index = 0; index < citations.size(); ++index) {
      const std::string_view text = citations[index];
      int placed = 0;
      std::size_t pos = 0;
      while (pos < text.size()) {
        if (linesLeft < 1) {
          // Unlike notes, which resume at a byte offset, a citation resumes at a count of its
          // lines already placed.
          Add(kSourcesPage, static_cast<int>(index), 0, placed);
          linesLeft = FreshPageLines() - 1;
        }
        pos = SkipLineBreak(text, NextLine(text, pos));
        --linesLeft;
        ++placed;
      }
    }
  }

 private:
  FamilyGroupRecordPages& pages_;
  const FamilyGroupNotesSetup& s_;
  const FamilyGroupLineFit& fit_;
  const int lineHeight_;
};

}  // namespace

// Needs pos inside the text; the one-character minimum keeps the callers' loops advancing when
// nothing fits.
std::size_t FamilyGroupNextLine(std::string_view text, std::size_t pos,
                                const FamilyGroupLineFit& fit) {
  const std::size_t length = fit(text.substr(pos));
  // An empty line (a paragraph break) ends at its CR LF, which the caller
  // steps over; any other line takes at least one character.
  if (length == 0 && FamilyGroupSkipLineBreak(text, pos) != pos) return pos;
  return pos + std::max<std::size_t>(length, 1);
}

// Returns pos unchanged when no CR LF pair starts there; a lone CR or LF does not count.
std::size_t FamilyGroupSkipLineBreak(std::string_view text, std::size_t pos) {
  if (pos + 1 < text.size() && text[pos] == '\r' && text[pos + 1] == '\n') return pos + 2;
  return pos;
}

void PaginateFamilyGroupNotes(FamilyGroupRecordPages& pages,
                              const std::vector<FamilyGroupNotesOwner>& owners,
                              const std::vector<std::string>& citations,
                              const FamilyGroupNotesSetup& setup, const FamilyGroupLineFit& fit) {
  if (pages.entries.empty()) return;
  NotesPager(pages, setup, fit).Run(owners, citations);
}

// Compares footnote texts, not citation ids, so citations with equal text share the first one's
// number: for texts A, B, A the third gets 1. Returns 0 when none matches.
int RecordCitationNumber(const std::vector<std::int32_t>& recordCitations, std::int32_t citation,
                         const std::function<std::string(std::int32_t)>& footnoteOf) {
  const std::string footnote = footnoteOf(citation);
  for (std::size_t i = 0; i < recordCitations.size(); ++i)
    if (footnoteOf(recordCitations[i]) == footnote) return static_cast<int>(i) + 1;
  return 0;
}

}  // namespace rpt
