/*
 * Turns GEDCOM text into logical lines in layers: ReadPhysical parses one line of bytes,
 * ReadAccepted drops bad lines and moves on to the next part of a split file, and Next joins CONC
 * and CONT lines to the line they continue. Open comes first and scans the whole part before any
 * line is read. Next and the level functions built on it return a pointer to the one shared
 * current_, so its content lasts only until the next read. Finish can make a pushed-back line
 * again from its raw text when the header changes the character set or quirks. Conversion losses
 * are summed per level-0 record.
 */
#include "GedcomLineReader.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>

#include "Ansel.h"
#include "CodePage.h"
#include "FileUtil.h"
#include "Ports.h"
#include "StringIds.h"
#include "StringTable.h"

namespace gedcom {
namespace {

constexpr const char* kBadLevel = "Bad level number.";
constexpr const char* kMissingDelimiter = "Missing delimiter.";
constexpr const char* kBadXref = "Bad XrefId pointer.";
constexpr const char* kBadTag = "Bad tag.";
constexpr const char* kValueTooLong = "Value too long, value truncated.";
constexpr const char* kNulInValue = "The value holds a NUL byte, which is left out.";
constexpr const char* kControlsInValue =
    "The value holds control characters, which are left out: %d.";
constexpr const char* kLevelJump =
    "Level number doesn't increment by one. Skipped lines %ld through %ld.";
constexpr const char* kUnassociated = "Skipped unassociated CONT/CONC lines.";
constexpr const char* kItemTooLong = "Item too long, truncated: %s";
constexpr const char* kTooManyPieces =
    "Too many CONC/CONT lines.  Truncating additional CONC/CONT lines.";
constexpr const char* kLevelMismatch =
    "Level number '%d' for %s is not the same as the preceding line.";
// Starts with a blank because it is appended to kLevelMismatch; kNoCharLine and kUnknownCharLine
// do the same for kNotAnsel.
constexpr const char* kLevelMismatchKept =
    " It is read as a continuation of the value, as are the CONC/CONT lines after it.";
constexpr const char* kIgnoringTag = "Ignoring unexpected tag '%s'.\n\n\t%s";
constexpr const char* kUnmappable =
    "Characters that the family file cannot hold were replaced by '?': %d.";
constexpr const char* kNotAnsel = "Bytes that are not ANSEL text were left out or read as '?': %d.";
constexpr const char* kNoCharLine = " The file has no CHAR line, so it was read as ANSEL.";
constexpr const char* kUnknownCharLine =
    " The file's CHAR line names the character set '%s', which is not known, so it was read as "
    "ANSEL.";
constexpr const char* kLooksUtf8 =
    "Lines that look like UTF-8 text were read as ANSEL, as the rest of the file is not UTF-8: "
    "%d.";
constexpr const char* kReadUtf8NoChar =
    "The file has no CHAR line, and its text is UTF-8, not ANSEL: it was read as UTF-8.";
constexpr const char* kReadUtf8Ansel =
    "The file's CHAR line says ANSEL, but its text is UTF-8: it was read as UTF-8.";
constexpr const char* kReadUtf8Unknown =
    "The file's CHAR line names the character set '%s', which is not known, and its text is "
    "UTF-8: it was read as UTF-8.";
constexpr const char* kNoFurtherPart =
    "The file ends without a TRLR line, and there is no further part %s.";
constexpr const char* kStrayPart =
    "%s begins with its own HEAD record and was not read as a further part.";

constexpr const char* kImportCaption = "GEDCOM Import";
// Uses numbered inserts, so it goes through res::FormatInserts and not through Format, which takes
// printf conversions.
constexpr const char* kInsertDisk = "Insert disk #%1!d!\n\nFile: %2";
constexpr const char* kNotComplete = "Import is not complete.\nAre you sure you want to quit?";
constexpr const char* kCantOpen = "Can't open %s: %s";
constexpr const char* kImportFailed = "IMPORT FAILED";

// Runs vsnprintf twice, first without a buffer to learn the length and then to fill the string.
// The first run uses a copy because a va_list cannot be used again once it has been read through.
// A failed or empty result gives an empty string.
std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string out(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
  if (n > 0) std::vsnprintf(out.data(), out.size() + 1, format, args);
  va_end(args);
  return out;
}

bool IsBlank(int c) { return c == ' ' || c == '\t'; }
// A negative value, the end of the source, counts as a line end, so loops that run to the end of a
// line also stop at the end of the file.
bool IsLineEnd(int c) { return c == '\r' || c == '\n' || c < 0; }
bool IsDigit(int c) { return c >= '0' && c <= '9'; }
bool IsTagChar(int c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || IsDigit(c) || c == '_';
}

// A string made up only of the given characters becomes empty.
void TrimTrailing(std::string& s, std::string_view chars) {
  std::size_t end = s.find_last_not_of(chars);
  s.erase(end == std::string::npos ? 0 : end + 1);
}

// Counts the characters of more than one byte that are well-formed UTF-8
// and the bytes above 127 that belong to none (overlong forms and
// surrogates included). A character cut by a line end belongs to none.
class Utf8Counter {
 public:
  // need_ is the number of bytes still due and taken_ the number read of the unfinished character.
  // For E2 82 AC, E2 sets need_ to 2 and taken_ to 1, and the next two bytes bring need_ to 0,
  // which adds one to sequences.
  void Put(unsigned char c) {
    if (need_ > 0) {
      if (c >= low_ && c <= high_) {
        // Only the second byte of a character can have a narrowed range, so the full range is
        // restored after it.
        low_ = 0x80;
        high_ = 0xBF;
        ++taken_;
        if (--need_ == 0) {
          ++sequences;
          taken_ = 0;
        }
        return;
      }
      // The byte does not fit the unfinished character: the bytes taken so far go to others, and
      // this byte is then judged afresh as a possible start.
      End();
    }
    if (c < 0x80) return;
    low_ = 0x80;
    high_ = 0xBF;
    // C0 and C1 could start only overlong forms, so they fall through to others.
    if (c >= 0xC2 && c <= 0xDF) {
      need_ = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      need_ = 2;
      // After E0 a second byte below A0 would be overlong, and after ED one above 9F would make a
      // surrogate.
      if (c == 0xE0) low_ = 0xA0;
      if (c == 0xED) high_ = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      need_ = 3;
      // After F0 a second byte below 90 would be overlong, and after F4 one above 8F would pass
      // U+10FFFF.
      if (c == 0xF0) low_ = 0x90;
      if (c == 0xF4) high_ = 0x8F;
    } else {
      ++others;
      return;
    }
    taken_ = 1;
  }
  // Adds nothing when no character is pending, so it can be called at each line end and again at
  // the end of the text.
  void End() {
    others += taken_;
    need_ = taken_ = 0;
  }

  long sequences = 0, others = 0;

 private:
  int need_ = 0, taken_ = 0;
  unsigned char low_ = 0x80, high_ = 0xBF;
};

// Whether text holds UTF-8 characters of more than one byte and no other
// bytes above 127.
bool LooksLikeUtf8(std::string_view text) {
  Utf8Counter counter;
  for (unsigned char c : text) counter.Put(c);
  counter.End();
  return counter.sequences > 0 && counter.others == 0;
}

// The only "@" signs must be the first and the last character: "@I1@" passes, "@I1@ x@" does not.
// The size test keeps a lone "@" from serving as both ends.
bool IsPointerForm(std::string_view v) {
  return v.size() > 1 && v.front() == '@' && v.back() == '@' && v.find('@', 1) == v.size() - 1;
}

}  // namespace

CGedcomLineReader::CGedcomLineReader(GedcomReportSink& sink, DriveTypeQuery driveType)
    : sink_(sink), driveType_(std::move(driveType)) {
  // OpenNextPart calls driveType_ without testing it, so an empty query is replaced here.
  if (!driveType_) driveType_ = [](const std::string& path) { return GetPathDriveType(path); };
}

// Sets every per-file state anew, so one reader can open several files in turn. If the file does
// not open, the reader stays closed and gives no lines.
bool CGedcomLineReader::Open(const std::string& path, const DefinitionSeen& definitionSeen) {
  Close();
  if (!source_.Open(path)) return false;
  // The scan reads through a source of its own, so source_ still stands at the first byte
  // afterwards.
  ScanPart(path, definitionSeen);
  std::string file;
  std::string folder = GetPathDirectory(path, &file);
  std::size_t dot = file.rfind('.');
  name_ = dot == std::string::npos ? file : file.substr(0, dot);
  basePath_ = folder + name_;
  part_ = 0;
  lineNumber_ = 1;
  // ANSEL holds for text that is not Unicode until SetCharacterSet is called with what the header
  // says.
  charset_ = source_.IsUnicode() ? kCharsetUnicode : kCharsetAnsel;
  quirks_ = 0;
  haveCurrent_ = haveLookAhead_ = pushBack_ = false;
  ended_ = false;
  trailerSeen_ = false;
  // With lastLevel_ at -1 only a level-0 line can be accepted first, since ReadAccepted allows at
  // most lastLevel_ + 1. A rejectedLevel_ of -1 means that no rejected line is in force.
  lastLevel_ = rejectedLevel_ = -1;
  jumpFirst_ = jumpLast_ = 0;
  lostInRecord_ = notAnselInRecord_ = 0;
  charsetGiven_ = false;
  unknownCharset_.clear();
  ethTold_ = false;
  utf8Told_ = false;
  utf8At_ = {};
  utf8LooksInRecord_ = 0;
  return true;
}

// The first pass over a part: whether its text is UTF-8, and its level-0
// lines with an identifier.
void CGedcomLineReader::ScanPart(const std::string& path, const DefinitionSeen& definitionSeen) {
  partUtf8_ = false;
  GedcomByteSource probe;
  if (!probe.Open(path)) return;
  // A Unicode source is not counted, so partUtf8_ stays false for it.
  const bool count = !probe.IsUnicode();
  Utf8Counter counter;
  std::string head;        // the start of a level-0 line
  bool atStart = true;     // no byte but blanks read of the line yet
  bool keep = false;       // the line is a level-0 line
  int lastEnd = 0;         // the line end just read, to take CR LF and LF CR as one
  // Runs at each line end and once more after the last byte, as the last line may have no line
  // end.
  auto endLine = [&] {
    if (keep && definitionSeen) {
      // "0 @xref@ TAG"
      std::size_t at = 1;
      while (at < head.size() && IsBlank(head[at])) ++at;
      // A position above 1 means that at least one blank stood between the level and the "@".
      if (at > 1 && at < head.size() && head[at] == '@') {
        const std::size_t close = head.find('@', at + 1);
        std::size_t tag = close == std::string::npos ? close : close + 1;
        if (tag != std::string::npos && tag < head.size() && IsBlank(head[tag])) {
          while (tag < head.size() && IsBlank(head[tag])) ++tag;
          std::size_t end = tag;
          while (end < head.size() && IsTagChar(head[end])) ++end;
          // The identifier and the tag must not be empty, and the tag must end at a blank or at
          // the end of the text. "0 @I1@ INDI" gives at 2, close 5, tag 7 and end 11, so "I1" is
          // passed on with the code of INDI.
          if (close > at + 1 && end > tag && (end == head.size() || IsBlank(head[end])))
            definitionSeen(head.substr(at + 1, close - at - 1),
                           LookupTag(std::string_view(head).substr(tag, end - tag)));
        }
      }
    }
    head.clear();
    atStart = true;
    keep = false;
  };
  // scanWatch_ is asked once for every 1,048,576 bytes read.
  constexpr long kWatchBytes = 1L << 20;
  long untilWatch = kWatchBytes;
  for (int c = probe.Get(); c >= 0; c = probe.Get()) {
    if (--untilWatch == 0) {
      // Returning false stops the scan early, and partUtf8_ then stays false whatever was counted.
      if (scanWatch_ && !scanWatch_()) return;
      untilWatch = kWatchBytes;
    }
    if (c == '\r' || c == '\n') {
      if (count) counter.End();
      // A line end that differs from the one just before it completes a pair. Clearing lastEnd
      // lets CR LF CR LF count as two lines, while LF LF is two lines because the bytes are equal.
      if (lastEnd != 0 && lastEnd != c) {
        lastEnd = 0;  // the second half of CR LF or LF CR
        continue;
      }
      lastEnd = c;
      endLine();
      continue;
    }
    lastEnd = 0;
    if (count) counter.Put(static_cast<unsigned char>(c));
    if (atStart) {
      if (IsBlank(c)) continue;
      // The first byte that is not blank decides whether the line is gathered at all.
      atStart = false;
      keep = c == '0';
    }
    // The cap bounds the memory used for a long line while leaving room for an identifier, a tag
    // and a few delimiters.
    if (keep && head.size() < kMaxXrefLength + kMaxTagLength + 8) head += static_cast<char>(c);
  }
  endLine();
  counter.End();
  partUtf8_ = count && counter.sequences > 0 && counter.others == 0;
}

// With ended_ set, ReadAccepted returns false without touching the source.
void CGedcomLineReader::Close() {
  source_.Close();
  ended_ = true;
  haveCurrent_ = haveLookAhead_ = pushBack_ = false;
}

std::string CGedcomLineReader::FileNameOf(const std::string& path) {
  std::string file;
  (void)GetPathDirectory(path, &file);
  const std::size_t dot = file.rfind('.');
  return (dot == std::string::npos ? file : file.substr(0, dot)) + ".GED";
}

// The numbering of the extensions lags by one: for "smith", part 0 is smith.GED, part 1 is
// smith.G00 and part 2 is smith.G01.
std::string CGedcomLineReader::PartFileName(int part) const {
  return part == 0 ? name_ + ".GED" : name_ + Format(".G%02d", part - 1);
}

std::string CGedcomLineReader::PartPath(int part) const {
  return part == 0 ? basePath_ + ".GED" : basePath_ + Format(".G%02d", part - 1);
}

std::string CGedcomLineReader::PositionText(const LinePosition& pos) const {
  return PartFileName(pos.part) + Format(", line %ld", pos.line);
}

// Refuses any other set for a Unicode source, but charsetGiven_ is set even then, so later
// messages do not claim that the CHAR line was absent.
bool CGedcomLineReader::SetCharacterSet(CharacterSet set) {
  charsetGiven_ = true;
  if (source_.IsUnicode() && set != kCharsetUnicode) return false;
  charset_ = set;
  // A pushed-back line was converted under the old set and is made again. The look-ahead line
  // needs nothing, as it is still raw. Passing false keeps its losses from being counted twice.
  if (pushBack_ && haveCurrent_) Finish(false);
  return true;
}

std::string CGedcomLineReader::Convert(std::string_view raw, int& unmappable) const {
  return ToCodePage(raw, ReadCharacterSet(), plat::ActiveCodePage(), unmappable);
}

bool CGedcomLineReader::IsContinuation(const CGedcomLine& line) {
  return line.tagCode == kTagConc || line.tagCode == kTagCont;
}

// --- Physical lines ---

// Line ends are CR, LF, CR LF or LF CR, each one line.
void CGedcomLineReader::EndLine(int c) {
  if (c == '\r') {
    // The second byte is taken only when it completes a pair, so two equal line ends remain two
    // lines.
    if (source_.Peek() == '\n') source_.Get();
  } else if (c == '\n') {
    if (source_.Peek() == '\r') source_.Get();
  } else {
    return;  // the end of the file
  }
  ++lineNumber_;
}

// Reads to the end of the bad line so that the next read starts on a fresh one. c is the byte
// already read and may itself be the line end. A level of -1 says that the level could not be
// read.
CGedcomLineReader::Physical CGedcomLineReader::Fail(int c, const char* message, int level,
                                                    const char*& error, int& errorLevel) {
  while (!IsLineEnd(c)) c = source_.Get();
  EndLine(c);
  error = message;
  errorLevel = level;
  return Physical::kError;
}

// Parses "level [@xref@] tag [value]" and leaves the value in the file's own character set, as
// Finish converts it later. Empty lines are passed over but still counted. The flags for cut, NUL
// and control characters describe this line only; ReadAccepted reports them if it keeps the line.
CGedcomLineReader::Physical CGedcomLineReader::ReadPhysical(CGedcomLine& out, const char*& error,
                                                            int& errorLevel) {
  error = nullptr;
  truncated_ = false;
  nulInValue_ = false;
  controlsInValue_ = 0;
  int c;
  for (;;) {
    c = source_.Get();
    while (IsBlank(c)) c = source_.Get();
    if (c < 0) return Physical::kEnd;
    if (!IsLineEnd(c)) break;
    EndLine(c);  // an empty line
  }
  // The line's texts keep their room from line to line.
  out.level = 0;
  out.xref.clear();
  out.tag.clear();
  out.tagCode = kTagUnknown;
  out.value.clear();
  out.pointer = false;
  // Taken before EndLine raises lineNumber_, so it names the line itself even when an error is
  // reported after the line was read.
  out.position = {part_, lineNumber_};

  if (!IsDigit(c)) return Fail(c, kBadLevel, -1, error, errorLevel);
  int level = 0;
  // All digits are consumed, but the number stops growing once it is past kMaxLevel, so a long run
  // of digits cannot overflow it.
  for (; IsDigit(c); c = source_.Get())
    if (level <= kMaxLevel) level = level * 10 + (c - '0');
  if (level > kMaxLevel) return Fail(c, kBadLevel, -1, error, errorLevel);
  out.level = level;
  if (!IsBlank(c)) return Fail(c, kMissingDelimiter, level, error, errorLevel);
  while (IsBlank(c)) c = source_.Get();

  if (c == '@') {
    for (c = source_.Get(); c != '@'; c = source_.Get()) {
      // Stops at a line end, at the end of the file, or when a character would go past the length
      // limit.
      if (IsLineEnd(c) || out.xref.size() == kMaxXrefLength)
        return Fail(c, kBadXref, level, error, errorLevel);
      out.xref += static_cast<char>(c);
    }
    if (out.xref.empty()) return Fail(source_.Get(), kBadXref, level, error, errorLevel);
    c = source_.Get();
    if (!IsBlank(c)) return Fail(c, kMissingDelimiter, level, error, errorLevel);
    while (IsBlank(c)) c = source_.Get();
  }

  // The text may grow one character past the limit, which is enough for the size test below to
  // reject it while the rest of the tag is read away.
  for (; IsTagChar(c); c = source_.Get())
    if (out.tag.size() <= kMaxTagLength) out.tag += static_cast<char>(c);
  if (out.tag.empty() || out.tag.size() > kMaxTagLength)
    return Fail(c, kBadTag, level, error, errorLevel);
  if (!IsBlank(c) && !IsLineEnd(c)) {
    // A vertical tab or form feed is white space but no valid delimiter, so it gets the message
    // about the delimiter and not the one about the tag.
    bool space = c == '\v' || c == '\f';
    return Fail(c, space ? kMissingDelimiter : kBadTag, level, error, errorLevel);
  }
  out.tagCode = LookupTag(out.tag);

  std::string& raw = raw_;
  raw.clear();
  if (IsBlank(c)) {
    // Text tags keep the leading blanks of their text: one delimiter only.
    bool oneDelimiter =
        out.tagCode == kTagCont || out.tagCode == kTagNote || out.tagCode == kTagText;
    c = source_.Get();
    // For the other tags up to 255 blanks in all count as the delimiter: the one already seen and
    // at most 254 here. Any after that belong to the value.
    for (int n = 1; !oneDelimiter && IsBlank(c) && n < 255; ++n) c = source_.Get();
    // Set while the last byte kept was "@", so that "a@@b" is stored as "a@b".
    bool afterAt = false;
    // The value's bytes are gathered in runs, not appended one at a time.
    char run[256];
    std::size_t runLength = 0;
    for (; !IsLineEnd(c); c = source_.Get()) {
      if (c == '@' && afterAt) continue;  // a run of "@" is one "@"
      if (c == 0) {
        // Stored, a NUL would end the text there: it is left out instead.
        nulInValue_ = true;
        continue;
      }
      // No text field shows or keeps other control characters either.
      if ((c < 0x20 && c != '\t') || c == 0x7F) {
        ++controlsInValue_;
        continue;
      }
      afterAt = c == '@';
      run[runLength++] = static_cast<char>(c);
      if (runLength == sizeof run) {
        raw.append(run, runLength);
        runLength = 0;
      }
    }
    raw.append(run, runLength);
  }
  EndLine(c);

  // Only the pointer test sees the trimmed view; raw still has its blanks.
  std::string_view trimmed = raw;
  trimmed = trimmed.substr(0, trimmed.find_last_not_of(" \t") + 1);  // npos + 1 is 0
  if (IsPointerForm(trimmed)) {
    if (trimmed.size() - 2 > kMaxXrefLength) {
      error = kBadXref;
      errorLevel = level;
      return Physical::kError;
    }
    // The value is stored without its "@" signs and pointer is set; code that needs the text form
    // puts them back.
    out.value = trimmed.substr(1, trimmed.size() - 2);
    out.pointer = true;
    return Physical::kLine;
  }
  // The limit counts the characters of the file's own character set: an
  // accented letter is one, however many bytes it takes.
  const CharacterSet set = source_.IsUnicode() ? kCharsetUnicode : ReadCharacterSet();
  if (const std::size_t cut = CharacterCut(raw, set, kMaxValueLength);
      cut != std::string::npos) {
    // A name cut in its given names keeps its "/surname/" part.
    const std::size_t slash = out.tagCode == kTagName ? raw.find('/') : std::string::npos;
    std::string surname;
    // A slash before the cut needs no help, as the cut keeps it. One after the cut means the
    // surname would be lost, so it is added again behind a blank, held to the same limit. Such a
    // name can end up longer than kMaxValueLength.
    if (slash != std::string::npos && slash > cut) {
      surname = raw.substr(slash);
      if (const std::size_t end = CharacterCut(surname, set, kMaxValueLength);
          end != std::string::npos)
        surname.resize(end);
      surname.insert(0, " ");
    }
    raw.resize(cut);
    raw += surname;
    truncated_ = true;  // reported once the line is known to be used
  }
  TrimTrailing(raw, " \t");
  out.value.assign(raw);
  return Physical::kLine;
}

// --- Level discipline and file sets ---

void CGedcomLineReader::FlushJumpRun() {
  // Line numbers start at 1, so 0 can stand for no run. Callers flush before they report anything
  // else, which keeps the log in file order.
  if (jumpFirst_ == 0) return;
  sink_.ReportError("", Format(kLevelJump, jumpFirst_, jumpLast_));
  jumpFirst_ = jumpLast_ = 0;
}

// converted tells whether the value has been through Finish. Lines straight from ReadAccepted have
// not, and are converted here for the log.
void CGedcomLineReader::ReportUnexpected(const CGedcomLine& line, bool converted) {
  std::string value = line.pointer ? "@" + line.value + "@" : line.value;
  if (!converted) {
    int unused = 0;
    value = Convert(value, unused);
  }
  std::string text = line.xref.empty()
                         ? Format("%d %s ", line.level, line.tag.c_str())
                         : Format("%d @%s@ %s ", line.level, line.xref.c_str(), line.tag.c_str());
  text += value;
  if (text.size() > 255) text.resize(255);
  sink_.ReportError(PositionText(line.position),
                    Format(kIgnoringTag, line.tag.c_str(), text.c_str()));
}

// Returns the next line that fits the level rules, crossing from part to part as needed. It
// returns false only once ended_ is set; rejected and skipped lines are reported and passed over.
bool CGedcomLineReader::ReadAccepted(CGedcomLine& out) {
  while (!ended_) {
    const char* error = nullptr;
    int errorLevel = -1;
    Physical r = ReadPhysical(out, error, errorLevel);
    if (r == Physical::kEnd) {
      // A run of skipped lines is closed with its part, because line numbers start again in the
      // next one.
      FlushJumpRun();
      if (!OpenNextPart()) {
        ended_ = true;
        source_.Close();
      }
      continue;
    }
    if (r == Physical::kError) {
      FlushJumpRun();
      sink_.ReportError(PositionText(out.position), error);
      // The lines under a rejected line belong to it, not to the line before.
      if (errorLevel >= 0 && (rejectedLevel_ < 0 || errorLevel < rejectedLevel_))
        rejectedLevel_ = errorLevel;
      continue;
    }
    if (rejectedLevel_ >= 0) {
      if (out.level > rejectedLevel_) {
        FlushJumpRun();
        ReportUnexpected(out, false);
        continue;
      }
      rejectedLevel_ = -1;
    }
    // lastLevel_ is not moved by a skipped line. After level 1, a line at level 3 is skipped, as
    // are all that follow until one at level 2 or less; the whole run gives one message.
    if (out.level > lastLevel_ + 1) {
      if (jumpFirst_ == 0) jumpFirst_ = out.position.line;
      jumpLast_ = out.position.line;
      continue;
    }
    FlushJumpRun();
    if (truncated_) sink_.ReportError(PositionText(out.position), kValueTooLong);
    if (nulInValue_) sink_.ReportError(PositionText(out.position), kNulInValue);
    if (controlsInValue_ > 0)
      sink_.ReportWarning(PositionText(out.position), Format(kControlsInValue, controlsInValue_));
    lastLevel_ = out.level;
    // Tells OpenNextPart that the file set is complete.
    if (out.level == 0 && out.tagCode == kTagTrlr) trailerSeen_ = true;
    return true;
  }
  return false;
}

// Looks at the first line that is not blank, through a source of its own, so the reading position
// of source_ is not disturbed.
bool CGedcomLineReader::PartBeginsWithHead(const std::string& path) {
  GedcomByteSource probe;
  if (!probe.Open(path)) return false;
  std::string first;
  for (int c = probe.Get(); c >= 0; c = probe.Get()) {
    if (IsLineEnd(c)) {
      if (first.find_first_not_of(" \t") != std::string::npos) break;
      first.clear();
      continue;
    }
    first += static_cast<char>(c);
    // The level and tag stand at the front, so a long first line need not be read to its end.
    if (first.size() > 64) break;
  }
  std::size_t p = first.find_first_not_of(" \t");
  if (p == std::string::npos || first[p] != '0') return false;
  std::size_t t = first.find_first_not_of(" \t", p + 1);
  // A t of p + 1 means that no blank follows the 0. For "  0 HEAD", p is 2, t is 4 and e is 8.
  if (t == p + 1 || t == std::string::npos) return false;
  std::size_t e = t;
  while (e < first.size() && IsTagChar(first[e])) ++e;
  return LookupTag(std::string_view(first).substr(t, e - t)) == kTagHead &&
         (e == first.size() || IsBlank(first[e]));
}

// Returning false makes the caller end the input. On a removable drive the user is asked for the
// next disk until the part opens or they confirm quitting; elsewhere an absent part gives only a
// warning.
bool CGedcomLineReader::OpenNextPart() {
  if (trailerSeen_) return false;
  int next = part_ + 1;
  std::string path = PartPath(next);
  if (driveType_(GetPathDirectory(basePath_)) == kDriveRemovable) {
    for (;;) {
      // Parts count from 0 and disks from 1, so part 1 asks for disk #2.
      std::string prompt = res::FormatInserts(kInsertDisk, {std::to_string(next + 1), path});
      // Quitting takes Cancel and then Yes. Cancel followed by No goes on to try the file.
      if (plat::MessageBox(prompt, kImportCaption, plat::kMbOkCancel | plat::kMbIconInformation) ==
              plat::kIdCancel &&
          plat::MessageBox(kNotComplete, kImportCaption,
                           plat::kMbYesNo | plat::kMbIconExclamation) == plat::kIdYes)
        return false;
      if (source_.Open(path)) break;
      std::string text = res::LoadString(res::kIdsCouldNotOpenFile);
      std::size_t at = text.find("%s");
      if (at != std::string::npos) text.replace(at, 2, path);
      plat::MessageBox(text, kImportCaption, plat::kMbOk | plat::kMbIconExclamation);
    }
  } else {
    std::error_code ec;
    // The form with an error code does not throw; a failed query counts as no further part.
    if (!std::filesystem::exists(path, ec)) {
      sink_.ReportWarning("", Format(kNoFurtherPart, plat::Utf8ToAnsi(PartFileName(next)).c_str()));
      return false;
    }
    if (!source_.Open(path)) {
      plat::MessageBox(Format(kCantOpen, path.c_str(), std::strerror(errno)), kImportFailed,
                       plat::kMbOk | plat::kMbIconExclamation);
      return false;
    }
  }
  // A file of the expected name may be a separate GEDCOM file, which its own HEAD record gives
  // away.
  if (PartBeginsWithHead(path)) {
    sink_.ReportWarning("", Format(kStrayPart, plat::Utf8ToAnsi(PartFileName(next)).c_str()));
    return false;
  }
  // Changed only once the part is accepted. The level state is left alone, so a record may run on
  // from one part into the next.
  part_ = next;
  lineNumber_ = 1;
  // Finds out anew whether this part is UTF-8. With no callback, its identifiers are not
  // announced.
  ScanPart(path, nullptr);
  sink_.PartOpened(path);
  return true;
}

// Counts the lines left in the open part that hold more than blanks, including a waiting
// look-ahead line, and then ends the input without opening a further part.
long CGedcomLineReader::SkipRest() {
  long lines = haveLookAhead_ ? 1 : 0;
  haveLookAhead_ = pushBack_ = false;
  bool text = false;
  // The loop has no condition of its own, so that a last line without a line end is counted before
  // the break.
  for (int c = source_.Get();; c = source_.Get()) {
    if (IsLineEnd(c)) {
      if (text) ++lines;
      text = false;
      if (c < 0) break;
      continue;
    }
    // The end-of-file mark of old DOS files is no text.
    if (!IsBlank(c) && c != 0x1A) text = true;
  }
  source_.Close();
  ended_ = true;
  return lines;
}

// --- Logical lines ---

bool CGedcomLineReader::TakeLine(CGedcomLine& out) {
  if (haveLookAhead_) {
    haveLookAhead_ = false;
    out = std::move(lookAhead_);
    return true;
  }
  return ReadAccepted(out);
}

// Returns null at the end of the input and while held_ is set. After a push-back it returns the
// same line again without reading. To know that a value is complete it must read one accepted line
// further, which waits in lookAhead_ for the next call.
const CGedcomLine* CGedcomLineReader::Next() {
  if (held_) return nullptr;
  if (pushBack_) {
    pushBack_ = false;
    return haveCurrent_ ? &current_ : nullptr;
  }
  haveCurrent_ = false;
  for (;;) {
    if (!TakeLine(current_)) {
      // No level-0 line follows the last record, so its counts are logged here.
      FlushLostCharacters(true);
      return nullptr;
    }
    if (!IsContinuation(current_)) break;
    // Continuation lines that continue nothing: each one is named.
    sink_.ReportError(PositionText(current_.position), kUnassociated);
    // Stops with the first other line in lookAhead_, which the outer loop then takes as the
    // current one.
    while ((haveLookAhead_ = ReadAccepted(lookAhead_)) && IsContinuation(lookAhead_))
      sink_.ReportError(PositionText(lookAhead_.position), kUnassociated);
  }
  haveCurrent_ = true;
  // The counts belong to the record that has just ended, so they are logged before Finish adds
  // those of this line. At the HEAD line the header's own lines are still to come.
  if (current_.level == 0) FlushLostCharacters(current_.tagCode != kTagHead);
  concAt_.clear();
  current_.continuations.clear();

  if (!haveLookAhead_) haveLookAhead_ = ReadAccepted(lookAhead_);
  const int pieceLevel = current_.level + 1;
  if (haveLookAhead_ && IsContinuation(lookAhead_) && lookAhead_.level == pieceLevel) {
    // A pointer that is continued turns out to be the start of a text, so its "@" signs return.
    std::string text = current_.pointer ? "@" + current_.value + "@" : current_.value;
    bool dropped = false, levelTold = false;
    LinePosition firstDropped;
    const std::size_t blank = (quirks_ & kQuirkConcBlank) != 0 ? 1 : 0;
    do {
      const bool conc = lookAhead_.tagCode == kTagConc;
      current_.continuations.push_back(lookAhead_.position);
      std::string piece = conc ? "" : "\r\n";
      piece += lookAhead_.pointer ? "@" + lookAhead_.value + "@" : lookAhead_.value;
      // Finish will put one blank before each CONC piece under the quirk, so those blanks count
      // towards the limit now. With two CONC pieces joined, a third brings the count to 3.
      std::size_t blanks = conc ? (concAt_.size() + 1) * blank : concAt_.size() * blank;
      if (text.size() + blanks + piece.size() > kMaxLogicalLineLength) {
        int unused = 0;
        const std::string shown = Convert((conc && blank ? " " : "") + piece, unused);
        sink_.ReportError(PositionText(lookAhead_.position), Format(kItemTooLong, shown.c_str()));
        if (!dropped) firstDropped = lookAhead_.position;
        dropped = true;
      } else {
        // Noted before the piece is added, so it marks the place where the blank will go.
        if (conc) concAt_.push_back(text.size());
        text += piece;
      }
      haveLookAhead_ = ReadAccepted(lookAhead_);
      // A continuation line of another level after the run still continues
      // the value: it is said once, and the run goes on.
      if (haveLookAhead_ && IsContinuation(lookAhead_) && lookAhead_.level != pieceLevel &&
          !levelTold) {
        levelTold = true;
        sink_.ReportError(PositionText(lookAhead_.position),
                          Format(kLevelMismatch, lookAhead_.level, lookAhead_.tag.c_str()) +
                              kLevelMismatchKept);
      }
    } while (haveLookAhead_ && IsContinuation(lookAhead_));
    if (dropped) sink_.ReportError(PositionText(firstDropped), kTooManyPieces);
    current_.value = std::move(text);
    current_.pointer = false;
  }
  // The joined raw text is kept so that Finish can run again from the start after a change of
  // character set or quirks.
  currentRaw_ = current_.value;
  Finish(true);
  return &current_;
}

// The value of the current line from its raw text: the blanks of the CONC
// quirk, the conversion of the character set and the trailing white space.
void CGedcomLineReader::Finish(bool warn) {
  std::string withBlanks;
  if ((quirks_ & kQuirkConcBlank) != 0 && !concAt_.empty()) {
    // With concAt_ at 2 and 4, "abcdef" becomes "ab cd ef". currentRaw_ is not changed, so a
    // second run does not double the blanks.
    std::size_t from = 0;
    for (std::size_t at : concAt_) {
      withBlanks.append(currentRaw_, from, at - from);
      withBlanks += ' ';
      from = at;
    }
    withBlanks.append(currentRaw_, from);
  }
  const std::string& text = withBlanks.empty() ? currentRaw_ : withBlanks;
  // Plain ASCII (most values) is the same in every character set and holds
  // nothing to count: it is taken as it is.
  if (std::all_of(text.begin(), text.end(), [](char c) {
        return c != 0 && static_cast<unsigned char>(c) < 0x80;
      })) {
    current_.value.assign(text);
    TrimTrailing(current_.value, " \t\r\n\v\f");
    return;
  }
  int unmappable = 0;
  current_.value = Convert(text, unmappable);
  TrimTrailing(current_.value, " \t\r\n\v\f");
  // Characters the family file cannot hold, and bytes that are no ANSEL,
  // are counted for the record, and the counts are logged when it ends.
  const int lost = unmappable + AnselLossCount(current_.value);
  const CharacterSet set = ReadCharacterSet();
  const int notAnsel = set == kCharsetAnsel
                           ? AnselUnreadableCount(text, plat::ActiveCodePage(), !charsetGiven_)
                           : 0;
  if (warn && set != charset_ && utf8At_.line == 0) utf8At_ = current_.position;
  if (warn && set == kCharsetAnsel && !source_.IsUnicode() && LooksLikeUtf8(text)) {
    if (utf8LooksInRecord_ == 0) utf8LooksAt_ = current_.position;
    ++utf8LooksInRecord_;
  }
  if (warn && lost > 0) {
    if (lostInRecord_ == 0) lostAt_ = current_.position;
    lostInRecord_ += lost;
  }
  if (warn && notAnsel > 0) {
    if (notAnselInRecord_ == 0) notAnselAt_ = current_.position;
    notAnselInRecord_ += notAnsel;
  }
  // ANSEL has one letter for the capital eth and the D with stroke, which
  // look alike: the family file keeps a capital eth as the D with stroke.
  // The log says so once, at the first line that has one.
  if (warn && !ethTold_ && HasCapitalEth(text, current_.value)) {
    ethTold_ = true;
    sink_.ReportWarning(PositionText(current_.position),
                        res::LoadString(res::kIdsGedcomCapitalEth));
  }
}

// Whether a value read in the file's character set had a capital eth: in
// UTF-8 its own code, in code page text (1252 has the letter) its byte.
bool CGedcomLineReader::HasCapitalEth(std::string_view raw, std::string_view value) const {
  if (ReadCharacterSet() == kCharsetUnicode)
    return raw.find("\xC3\x90") != std::string_view::npos;
  // In other code pages the byte D0 stands for another character, so it proves nothing there.
  return plat::ActiveCodePage() == plat::kCodePageWestern &&
         value.find('\xD0') != std::string_view::npos;
}

void CGedcomLineReader::FlushLostCharacters(bool headerRead) {
  // What the header says of the character set is known once it was read.
  if (headerRead && !utf8Told_ && utf8At_.line != 0) {
    utf8Told_ = true;
    const std::string what = !unknownCharset_.empty()
                                 ? Format(kReadUtf8Unknown, unknownCharset_.c_str())
                                 : std::string(charsetGiven_ ? kReadUtf8Ansel : kReadUtf8NoChar);
    sink_.ReportWarning(PositionText(utf8At_), what);
  }
  if (utf8LooksInRecord_ > 0)
    sink_.ReportWarning(PositionText(utf8LooksAt_), Format(kLooksUtf8, utf8LooksInRecord_));
  utf8LooksInRecord_ = 0;
  if (lostInRecord_ > 0)
    sink_.ReportWarning(PositionText(lostAt_), Format(kUnmappable, lostInRecord_));
  if (notAnselInRecord_ > 0) {
    const std::string unstated = unknownCharset_.empty()
                                     ? std::string(kNoCharLine)
                                     : Format(kUnknownCharLine, unknownCharset_.c_str());
    // The reason for reading as ANSEL is added only when no known character set was given.
    sink_.ReportWarning(PositionText(notAnselAt_),
                        Format(kNotAnsel, notAnselInRecord_) + (charsetGiven_ ? "" : unstated));
  }
  // The positions need no reset, since Finish sets them again whenever a count starts from zero.
  lostInRecord_ = notAnselInRecord_ = 0;
}

// A line waiting in the push-back was made before the header changed how
// lines are made: it is made again.
void CGedcomLineReader::SetQuirkFlags(std::uint32_t flags) {
  quirks_ = flags;
  // The blanks of the CONC quirk are put in by Finish, so running it again applies the new flags
  // to the waiting line.
  if (pushBack_ && haveCurrent_) Finish(false);
}

// Returns the next line at exactly this level. A shallower line ends the search and is pushed
// back, so that the caller working at that level reads it next. Deeper lines are passed over, and
// reported if report is set.
const CGedcomLine* CGedcomLineReader::NextAtLevel(int level, bool report) {
  for (;;) {
    const CGedcomLine* line = Next();
    if (!line) return nullptr;
    if (line->level == level) return line;
    if (line->level < level) {
      PushBack();
      return nullptr;
    }
    if (report) ReportUnexpected(*line, true);
  }
}

// Lines at this level with another tag are passed over without a message, while deeper ones are
// reported. Null means that a shallower line or the end of the input came first.
const CGedcomLine* CGedcomLineReader::FindNextAtLevel(int level, TagCode tag) {
  for (;;) {
    const CGedcomLine* line = NextAtLevel(level, true);
    if (!line || line->tagCode == tag) return line;
  }
}

}  // namespace gedcom
