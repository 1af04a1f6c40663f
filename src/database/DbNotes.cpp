// The database calls of notes: reading with the hidden and marked paragraph
// filter, writing, and the paragraphs of one note tag.
#include <algorithm>

#include "DbCalls.h"
#include "DbDispatch.h"
#include "Orv2Reader.h"

using dbcall::Engine;
using dbcall::OldFormat;

namespace {

// Paragraphs steps over this by a literal 4, so its length and that number change together.
constexpr char kParagraphEnd[] = "\r\n\r\n";

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// One paragraph: the line ends before it from start, its text from body, up
// to and including the empty line that closes it (end).
struct Paragraph {
  std::size_t start, body, end;
};

// Splits t without gaps or overlaps: a paragraph starts where the one before it ended, so joining
// the spans gives t back. In "A\r\n\r\n\r\nB" the first has start 0, body 0, end 5 and the second
// start 5, body 7, end 8. An empty text gives an empty list.
std::vector<Paragraph> Paragraphs(const std::string& t) {
  std::vector<Paragraph> out;
  std::size_t pos = 0;
  while (pos < t.size()) {
    Paragraph p{pos, pos, t.size()};
    while (p.body < t.size() && IsLineEnd(t[p.body])) ++p.body;
    if (p.body < t.size()) {
      const std::size_t found = t.find(kParagraphEnd, p.body);
      if (found != std::string::npos) p.end = found + 4;
    } else {
      // Only line ends were left. Body equals end here, which the callers test to recognise a
      // paragraph without text.
      p.end = p.body;
    }
    out.push_back(p);
    pos = p.end;
  }
  return out;
}

// Each paragraph of text after an empty line gets prefix in front.
std::string PrefixParagraphs(const std::string& text, const std::string& prefix) {
  // The first paragraph gets its prefix here, and line ends that open the text are dropped.
  // "a\r\n\r\nb" with the prefix "T: " becomes "T: a\r\n\r\nT: b".
  std::string out = prefix;
  for (const Paragraph& p : Paragraphs(text)) {
    if (p.start != 0) {
      out.append(text, p.start, p.body - p.start);
      if (p.body < p.end) out += prefix;
      out.append(text, p.body, p.end - p.body);
    } else {
      out.append(text, p.body, p.end - p.body);
    }
  }
  return out;
}

// The first note block of a record, or the block itself.
std::int32_t FirstBlockOf(ORV3& e, std::int32_t rinOrBlock, int isBlock, int type) {
  return isBlock ? rinOrBlock : e.Notes().GetFirstNoteBlock(rinOrBlock, type);
}

// The notes as stored; "" without notes.
std::string StoredNotes(ORV3& e, std::int32_t rinOrBlock, int isBlock, int type) {
  std::string text;
  if (e.Notes().GetNotesText(rinOrBlock, isBlock != 0, type, text) != 1) text.clear();
  return text;
}

}  // namespace

// ---- the rules on a text ----

std::string FilterNotesText(const std::string& text, bool onlyBang, bool withTilde,
                            bool stripMarks) {
  // The one combination that neither drops nor strips anything. The tag calls below pass it (0, 1,
  // 0) to get the whole text.
  if (!onlyBang && withTilde && !stripMarks) return text;
  std::string out;
  // Settles what happens to line ends that open the text, which have no paragraph before them to
  // follow.
  bool copy = !onlyBang;
  for (const Paragraph& p : Paragraphs(text)) {
    // Extra line ends before a paragraph go with the one before it.
    if (copy) out.append(text, p.start, p.body - p.start);
    if (p.body >= p.end) continue;
    const char first = text[p.body];
    std::size_t from = p.body;
    // Under onlyBang a '~' paragraph is dropped like an unmarked one, whatever withTilde says.
    if (onlyBang) {
      copy = first == '!';
    } else if (first == '~') {
      copy = withTilde;
    } else {
      copy = true;
    }
    // Only the first character is taken off, and the closing empty line stays. Without '~'
    // paragraphs and with marks stripped, "!a\r\n\r\n~b" gives "a\r\n\r\n".
    if (copy && stripMarks && (first == '!' || first == '~')) ++from;
    if (copy) out.append(text, from, p.end - from);
  }
  return out;
}

// The tag is the first word at pos, after any line ends, when that word ends in a colon; the colon
// is part of the answer. "BIRTH: in May" gives "BIRTH:", while "BIRTH in May" gives "".
std::string NoteTagAt(const std::string& text, std::size_t pos) {
  while (pos < text.size() && IsLineEnd(text[pos])) ++pos;
  std::size_t e = pos;
  while (e < text.size() && text[e] != ' ' && !IsLineEnd(text[e])) ++e;
  if (e == pos || text[e - 1] != ':') return {};
  return text.substr(pos, e - pos);
}

// Tags come in text order, and one used by several paragraphs is listed once for each of them.
std::vector<std::string> NoteTagsOf(const std::string& text) {
  std::vector<std::string> tags;
  for (const Paragraph& p : Paragraphs(text)) {
    std::string tag = NoteTagAt(text, p.body);
    if (!tag.empty()) tags.push_back(std::move(tag));
  }
  return tags;
}

// Joins the paragraphs that open with tag, with or without the tag itself. For "A: x\r\n\r\nB:
// y\r\n\r\nA: z" and the tag "A:", dropping the tag gives "x\r\n\r\nz".
std::string TaggedParagraphs(const std::string& text, const std::string& tag, bool keepTag) {
  std::string out;
  if (tag.empty()) return out;
  for (const Paragraph& p : Paragraphs(text)) {
    const std::size_t after = p.body + tag.size();
    if (after > p.end || text.compare(p.body, tag.size(), tag) != 0) continue;
    // The tag must be a whole word: "A:" does not match a paragraph that begins "A:x".
    if (after < text.size() && text[after] != ' ' && text[after] != '\r') continue;
    std::size_t from = p.body;
    // One space or one line end goes with the tag, so that the text does not begin with the
    // separator.
    if (!keepTag) {
      from = after;
      if (from < text.size() && text[from] == ' ') {
        ++from;
      } else if (text.compare(from, 2, "\r\n") == 0) {
        from += 2;
      }
    }
    if (from < p.end) out.append(text, from, p.end - from);
  }
  // At most two line ends go, which is the empty line that closed the last paragraph taken; those
  // between paragraphs stay.
  for (int i = 0; i < 2 && out.size() >= 2 && out.compare(out.size() - 2, 2, "\r\n") == 0; ++i)
    out.resize(out.size() - 2);
  return out;
}

// Puts newText, each paragraph tagged, where the first paragraph of that tag stood and removes the
// others; an empty newText only removes. The tag needs its colon, since it is compared with what
// NoteTagAt gives. "A: 1\r\n\r\nB: 2\r\n\r\nA: 3" with "x" for "A:" becomes "A: x\r\n\r\nB: 2".
std::string ReplaceTaggedParagraphs(const std::string& notes, const std::string& newText,
                                    const std::string& tag) {
  const std::string added = newText.empty() ? std::string() : PrefixParagraphs(newText, tag + " ");
  std::string remaining;
  std::size_t place = std::string::npos;
  for (const Paragraph& p : Paragraphs(notes)) {
    if (p.body < p.end && NoteTagAt(notes, p.body) == tag) {
      // An offset into remaining, not into notes, because the removed paragraphs are not in it.
      if (place == std::string::npos) place = remaining.size();
      continue;
    }
    remaining.append(notes, p.start, p.end - p.start);
  }
  if (place == std::string::npos) {
    if (added.empty()) return remaining;
    return remaining.empty() ? added : remaining + kParagraphEnd + added;
  }
  std::string out = remaining.substr(0, place) + added;
  const std::string rest = remaining.substr(place);
  // A separator is needed only behind the new text; what stands before place still ends with its
  // own empty line.
  if (!added.empty() && !rest.empty()) out += kParagraphEnd;
  out += rest;
  // The empty line that closed the paragraph before a removed last one is
  // not left dangling at the end.
  if (notes.empty() || !IsLineEnd(notes.back()))
    while (!out.empty() && IsLineEnd(out.back())) out.pop_back();
  return out;
}

// ---- the calls ----

std::string DbGetNotes(std::int32_t rinOrBlock, int isBlock, int type, int onlyBang, int withTilde,
                       int stripMarks) {
  if (CFamilyDatabase* old = OldFormat()) {
    // Only individuals carry notes in an old family.
    if (!isBlock && type != db::kIndividual) return {};
    return FilterNotesText(orv2::NotesText(*old, rinOrBlock, isBlock != 0), onlyBang != 0,
                           withTilde != 0, stripMarks != 0);
  }
  ORV3* e = Engine(30);
  if (!e) return {};
  return FilterNotesText(StoredNotes(*e, rinOrBlock, isBlock, type), onlyBang != 0, withTilde != 0,
                         stripMarks != 0);
}

// Answers the first note block after the write, or 0 when there is no engine, the change is
// refused or the write fails.
std::int32_t DbSetNotes(std::int32_t rinOrBlock, const std::string& text, int mode, int isBlock,
                        int type) {
  ORV3* e = dbcall::ForChange(Engine(31));
  if (!e) return 0;
  if (e->Notes().SetNotes(rinOrBlock, text, mode, isBlock != 0, type) != 1) return 0;
  // A block emptied in mode 0 answers 0, so the caller does not keep its number.
  if (isBlock) return mode == 0 && text.empty() ? 0 : rinOrBlock;
  return e->Notes().GetFirstNoteBlock(rinOrBlock, type);
}

// The limit has two names; the build stops if one is changed without the other.
static_assert(NoteChains::kMaxChainText == static_cast<std::size_t>(kNoteMaxCharacters));

bool DbNotesTooLong() {
  ORV3* e = dbcall::EngineQuiet();
  return e != nullptr && e->Notes().NotesCut();
}

// Depends on the text alone and needs no open family, unlike the calls around it.
bool DbNotesFit(const std::string& text) { return NoteChains::Fits(text); }

long DbNoteCutCount() {
  ORV3* e = dbcall::EngineQuiet();
  return e != nullptr ? e->Notes().CutCount() : 0;
}

std::string DbLastNoteCut() {
  ORV3* e = dbcall::EngineQuiet();
  return e != nullptr ? e->Notes().LastCut() : std::string();
}

std::int32_t DbGetNoteBlock(std::int32_t rin, int type) {
  if (CFamilyDatabase* old = OldFormat())
    return type == db::kIndividual ? orv2::FirstNoteBlock(*old, rin) : 0;
  ORV3* e = Engine(32);
  return e ? e->Notes().GetFirstNoteBlock(rin, type) : 0;
}

// An old family has no branch of its own here: Engine shows the unknown-type box and the answer is
// 0.
int DbDeleteNotes(std::int32_t rin, int type) {
  ORV3* e = dbcall::ForChange(Engine(33));
  return e ? e->Notes().DeleteNotes(rin, type) : 0;
}

std::vector<std::string> DbGetNoteTagList(std::int32_t rinOrBlock, int isBlock, int type) {
  // Hidden and marked paragraphs are searched too, as in the current format below.
  if (OldFormat()) return NoteTagsOf(DbGetNotes(rinOrBlock, isBlock, type, 0, 1, 0));
  ORV3* e = Engine(30);
  if (!e) return {};
  return NoteTagsOf(StoredNotes(*e, rinOrBlock, isBlock, type));
}

std::int32_t DbReplaceTaggedNote(std::int32_t rinOrBlock, const std::string& newText,
                                 const std::string& tag, int isBlock, int type) {
  ORV3* e = dbcall::ForChange(Engine(31));
  if (!e) return 0;
  // Read unfiltered, because the whole text is written back and a paragraph left out here would be
  // lost.
  const std::string notes = StoredNotes(*e, rinOrBlock, isBlock, type);
  const std::string result = ReplaceTaggedParagraphs(notes, newText, tag);
  // Nothing remains to store. Notes that were empty already are not written, and a record's notes
  // are deleted; a single block goes on to DbSetNotes with the empty text.
  if (result.empty()) {
    if (notes.empty()) return FirstBlockOf(*e, rinOrBlock, isBlock, type);
    if (!isBlock) {
      e->Notes().DeleteNotes(rinOrBlock, type);
      // Asked again after the delete, so the answer reflects what the file now holds.
      return e->Notes().GetFirstNoteBlock(rinOrBlock, type);
    }
  }
  return DbSetNotes(rinOrBlock, result, 0, isBlock, type);
}

std::string DbGetTaggedNote(std::int32_t rinOrBlock, const std::string& tag, int keepTag,
                            int isBlock, int type) {
  const std::string notes = DbGetNotes(rinOrBlock, isBlock, type, 0, 1, 0);
  return TaggedParagraphs(notes, tag, keepTag != 0);
}
