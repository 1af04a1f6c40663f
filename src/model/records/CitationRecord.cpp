/*
 * Copies and compares source citations and renders them as text. The footnote has a short and a
 * full form, built piece by piece from the source, its repository and the citation's own fields;
 * the export text is a run of fields parted by "; ". Both formatters overwrite the caller's
 * string, return a reference to it, and take a null source as an empty one.
 */
#include "CitationRecord.h"

#include <algorithm>
#include <iterator>

#include "RecordFields.h"

// The image is duplicated, so two records never share one. Assignment copies through this
// constructor too, so a new field has to be added here or it is lost in both.
CCitationRecord::CCitationRecord(const CCitationRecord& other)
    : pageText(other.pageText),
      detailText(other.detailText),
      entryDate(other.entryDate),
      comments(other.comments),
      actualText(other.actualText),
      image(other.image ? std::make_unique<CMultimediaItem>(*other.image) : nullptr),
      sourceRin(other.sourceRin),
      nextCitation(other.nextCitation),
      previousCitation(other.previousCitation),
      ownerLetter(other.ownerLetter),
      ownerNumber(other.ownerNumber),
      secondOwnerNumber(other.secondOwnerNumber),
      formatCode(other.formatCode),
      quality(other.quality) {
  std::copy(std::begin(other.numbers), std::end(other.numbers), numbers);
}

CCitationRecord& CCitationRecord::operator=(const CCitationRecord& other) {
  // The temporary selects the move assignment; without one this operator would call itself
  // endlessly. The copy is complete before this record changes, so a failed allocation leaves the
  // old content in place.
  if (this != &other) *this = CCitationRecord(other);
  return *this;
}

void CCitationRecord::Clear() { *this = CCitationRecord(); }

bool CCitationRecord::IsSame(const CCitationRecord& other) const {
  return records::SameContent(*this, other);
}

// Source 7 with page "12" and nothing else gives 7|12|||, writing | for the separator. The detail
// text, quality and image take no part, so citations that differ only in those share a key.
std::string CCitationRecord::FootnoteKey() const {
  // Unit separators keep the fields apart whatever they hold.
  std::string key = std::to_string(sourceRin);
  for (const std::string* text : {&pageText, &actualText, &comments}) {
    key += '\x1f';
    key += *text;
  }
  key += '\x1f';
  if (entryDate.IsSet()) key += entryDate.ToString();
  return key;
}

void CCitationRecord::AddCitationPiece(std::string& out) const {
  if (!pageText.empty()) footnote::Add(out, footnote::PagePiece(pageText));
  if (entryDate.IsSet()) footnote::Add(out, entryDate.ToString());
}

namespace {

// A blank, the text in double quotes, ended by "." inside the quotes.
void AppendQuoted(std::string& out, const std::string& text) {
  // Blanks go first so that a period before them is seen and not doubled: 'see above. ' becomes '
  // "see above."'.
  std::string trimmed = footnote::TrimTrailingBlanks(text);
  out += " \"";
  out += trimmed;
  if (!trimmed.ends_with('.')) out += '.';
  out += '"';
}

}  // namespace

const std::string& CCitationRecord::FormatFootnote(std::string& out, bool italics, bool shortForm,
                                                   bool noSourceText, bool withActualText,
                                                   bool withComments, const CSourceRecord* source,
                                                   const CRepositoryRecord* repository) const {
  // An unreadable source prints as an empty one.
  static const CSourceRecord kNoSource;
  const CSourceRecord& src = source ? *source : kNoSource;
  const bool italicTitle = italics && src.italicTitle != 0;
  out.clear();

  // The short form leaves out publication, repository, call number and the source's own quoted
  // text and comments, whatever the flags say.
  if (shortForm) {
    if (!noSourceText) out = src.ShortAuthor();
    const std::string& title = src.PreferredTitle(true);
    if (!title.empty()) footnote::Add(out, footnote::Italic(title, italicTitle));
    AddCitationPiece(out);
  } else {
    if (!noSourceText) out = src.author;
    if (!src.title.empty()) footnote::Add(out, footnote::Italic(src.title, italicTitle));
    if (!noSourceText) {
      if (!src.titleSupplement.empty()) footnote::Add(out, src.titleSupplement);
      footnote::AddPublication(out, src);
    }
    AddCitationPiece(out);
    if (!noSourceText) {
      footnote::AddRepository(out, src.NamedRepository(repository));
      if (!src.callNumber.empty()) footnote::Add(out, src.callNumber);
    }
    // The source's text and comments follow as sentences of their own, so the reference has to be
    // closed before them.
    footnote::EndSentence(out);
    if (!noSourceText) {
      if (withActualText && !src.actualText.empty()) AppendQuoted(out, src.actualText);
      if (withComments && !src.comments.empty()) {
        out += ' ';
        out += footnote::TrimTrailingBlanks(src.comments);
      }
    }
  }

  footnote::EndSentence(out);
  // Despite its name, the flag also suppresses the citation's own text and comments; title, page
  // and date still print.
  if (!noSourceText) {
    if (withActualText && !actualText.empty()) AppendQuoted(out, actualText);
    if (withComments && !comments.empty()) {
      out += ' ';
      out += footnote::TrimTrailingBlanks(comments);
      if (!footnote::EndsWithPeriod(out)) out += '.';
    }
  }
  return out;
}

const std::string& CCitationRecord::FormatExportText(std::string& out, const CSourceRecord* source,
                                                     const CRepositoryRecord* repository) const {
  static const CSourceRecord kNoSource;
  const CSourceRecord& src = source ? *source : kNoSource;

  // Appends piece after ", " when the field that began at fieldStart already
  // holds something.
  auto addInField = [&out](std::size_t fieldStart, std::string_view piece) {
    if (out.size() > fieldStart) out += ", ";
    out += piece;
  };

  // Author "Anon", title "History", publication "Boston" and call number "R 12" alone give "Anon,
  // History; ; Boston; R 12". The second field is always empty but keeps its separator, so later
  // fields hold their positions.
  out = src.author;
  if (!src.title.empty()) addInField(0, src.title);
  out += "; ; ";
  out += src.publication;
  out += "; ";

  std::size_t field = out.size();
  out += src.callNumber;
  if (!detailText.empty()) addInField(field, detailText);
  if (!pageText.empty()) addInField(field, footnote::PagePiece(pageText));
  out += "; ";

  // The repository as a field of its own: name and address lines.
  if (const CRepositoryRecord* named = src.NamedRepository(repository)) {
    // The start moves to the new field, otherwise its first piece would get a comma after the
    // separator.
    field = out.size();
    if (!named->name.empty()) addInField(field, named->name);
    for (const std::string& line : named->address) {
      if (!line.empty()) addInField(field, line);
    }
  }
  out += "; ";

  // The last field runs the remaining pieces together as sentences.
  const std::size_t run = out.size();
  auto addSentence = [&out, run](std::string_view piece) {
    // Both "2nd ed" and "2nd ed." followed by "Torn" give "2nd ed. Torn"; the first piece of the
    // run gets no joiner.
    if (out.size() > run) out += footnote::EndsWithPeriod(out) ? " " : ". ";
    out += piece;
  };
  if (!src.titleSupplement.empty()) out += src.titleSupplement;
  if (entryDate.IsSet()) addSentence(entryDate.ToString());
  for (const std::string* text : {&src.actualText, &src.comments, &actualText, &comments}) {
    if (!text->empty()) addSentence(*text);
  }

  // Empty trailing fields leave no separators behind.
  std::size_t end = out.find_last_not_of("; ");
  // The search takes "; " as a set of characters, so blanks and semicolons ending the last text go
  // too. When nothing else is left, the result is empty.
  out.erase(end == std::string::npos ? 0 : end + 1);
  return out;
}
