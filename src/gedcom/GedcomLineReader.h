#pragma once
// The line reader of the GEDCOM import: the bytes of a GEDCOM file, or of a
// set of files written over several disks, become logical lines (level,
// identifier, tag with its code, value with its CONC and CONT lines joined),
// converted to the active code page. Every malformed line is reported to the
// job that owns the reader and skipped together with the lines under it, so
// that it never spoils its neighbours; the parsers get a one-line push-back.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "GedcomByteSource.h"
#include "GedcomCharset.h"
#include "GedcomTags.h"

namespace gedcom {

// The longest identifier, in definitions and pointers alike.
inline constexpr std::size_t kMaxXrefLength = 255;
inline constexpr std::size_t kMaxTagLength = 30;
inline constexpr int kMaxLevel = 99;
// The longest logical line: the longest text a family file keeps, so that
// an export's NOTE is read back whole: 32000 note blocks of 244 characters,
// each line end read back as CR LF, is less than 16 MiB.
inline constexpr std::size_t kMaxLogicalLineLength = 16 * 1024 * 1024;

// The source systems that cut CONC lines at a blank: one blank goes back
// before the text of each CONC line.
inline constexpr std::uint32_t kQuirkConcBlank = 0x20 | 0x40 | 0x80 | 0x100 | 0x200 | 0x400 | 0x800;

// Where a line was read: the part of a multi-disk set (0 the chosen file)
// and its line number there (from 1).
struct LinePosition {
  int part = 0;
  long line = 0;
};

// A LinePosition held in 8 bytes, where one is kept for each of many
// entries: the part in the high 16 bits, the line number below. A part past
// 65,535 or a line number past 2^48 is held as the highest of its field.
class PackedPosition {
 public:
  PackedPosition() = default;
  PackedPosition(const LinePosition& pos)  // NOLINT: held in its place
      : bits_(Clamp(pos.part, kPartMax) << kLineBits | Clamp(pos.line, kLineMax)) {}
  operator LinePosition() const {  // NOLINT: read where a position is
    return {static_cast<int>(bits_ >> kLineBits), static_cast<long>(bits_ & kLineMax)};
  }
  long line() const { return static_cast<long>(bits_ & kLineMax); }

 private:
  static constexpr int kLineBits = 48;
  static constexpr std::uint64_t kLineMax = (std::uint64_t{1} << kLineBits) - 1;
  static constexpr std::uint64_t kPartMax = 0xFFFF;
  static std::uint64_t Clamp(long value, std::uint64_t highest) {
    if (value <= 0) return 0;
    return static_cast<std::uint64_t>(value) > highest ? highest
                                                        : static_cast<std::uint64_t>(value);
  }
  std::uint64_t bits_ = 0;
};

struct CGedcomLine {
  int level = 0;
  std::string xref;  // without its "@"s
  std::string tag;
  TagCode tagCode = kTagUnknown;
  std::string value;
  bool pointer = false;  // the value was one identifier between two "@"
  LinePosition position;
  // Where the CONC and CONT lines joined into the value are.
  std::vector<LinePosition> continuations;
};

// What the reader reports to the job that owns it. The position is "" for a
// message that has none, else "x.GED, line n".
class GedcomReportSink {
 public:
  virtual ~GedcomReportSink() = default;
  virtual void ReportError(const std::string& position, const std::string& message) = 0;
  virtual void ReportWarning(const std::string& position, const std::string& message) = 0;
  // A further part was opened; name is its path as the progress window shows it.
  virtual void PartOpened(const std::string& name) { (void)name; }
};

class CGedcomLineReader {
 public:
  // The drive type (FileUtil's numbering) of the folder of a path; the real
  // one unless a test injects another.
  using DriveTypeQuery = std::function<int(const std::string& path)>;

  // A level-0 line with an identifier, as the first pass over a file meets it.
  using DefinitionSeen = std::function<void(const std::string& xref, TagCode tag)>;

  explicit CGedcomLineReader(GedcomReportSink& sink, DriveTypeQuery driveType = nullptr);
  CGedcomLineReader(const CGedcomLineReader&) = delete;
  CGedcomLineReader& operator=(const CGedcomLineReader&) = delete;

  // Opens the chosen file as part 0; false (errno set) when it does not open.
  // A first pass over its bytes tells whether text that would be read as
  // ANSEL is UTF-8 (below), and gives each level-0 line with an identifier
  // to definitionSeen.
  bool Open(const std::string& path, const DefinitionSeen& definitionSeen = nullptr);
  void Close();
  // Called after each megabyte of a first pass; false ends the pass there
  // (the job that owns the reader reads no more).
  void SetScanWatch(std::function<bool()> watch) { scanWatch_ = std::move(watch); }
  // The name of part 0 of a file set as PartFileName gives it.
  static std::string FileNameOf(const std::string& path);

  // The next logical line, or nullptr at the end of the file set.
  const CGedcomLine* Next();
  // The next logical line if its level is level. A line of a lower level is
  // pushed back and nullptr returned; a deeper one is skipped, and reported
  // as an unexpected tag when report is set.
  const CGedcomLine* NextAtLevel(int level, bool report);
  // NextAtLevel with reporting until a line of the tag comes.
  const CGedcomLine* FindNextAtLevel(int level, TagCode tag);
  // The last line returned comes again.
  void PushBack() { pushBack_ = true; }
  // While held, Next gives no line and takes none: a job that stops part
  // way reads nothing more, however deep in a record it stopped.
  void Hold(bool held) { held_ = held; }

  // Sets the conversion of the logical lines returned from now on. A file
  // with a byte-order mark (or found to be UTF-16) stays Unicode: false when
  // set was refused for that reason.
  bool SetCharacterSet(CharacterSet set);
  CharacterSet GetCharacterSet() const { return charset_; }
  // The set the values of the part being read are converted from: a part
  // to be read as ANSEL whose bytes above 127 all form well-formed UTF-8
  // characters is read as UTF-8, and the log says so.
  CharacterSet ReadCharacterSet() const {
    return charset_ == kCharsetAnsel && partUtf8_ ? kCharsetUnicode : charset_;
  }
  // The header's CHAR line names a set that is not known: the lines stay
  // ANSEL, and what is said of bytes that are no ANSEL names the line's set.
  void SetUnknownCharacterSet(std::string name) { unknownCharset_ = std::move(name); }
  // The quirk flags of the source system (the CONC blank).
  void SetQuirkFlags(std::uint32_t flags);

  GedcomReportSink& Sink() { return sink_; }
  // "x.GED, line n" (the part's file name without folder).
  std::string PositionText(const LinePosition& pos) const;
  // The file name of a part without folder: the chosen name with ".GED" for
  // part 0, ".G00" for part 1 and so on.
  std::string PartFileName(int part) const;
  // The same with the chosen file's folder.
  std::string PartPath(int part) const;
  int CurrentPart() const { return part_; }
  bool TrailerSeen() const { return trailerSeen_; }
  // Ends the reading after a TRLR line: the lines that hold text and were
  // not read (the one read ahead included).
  long SkipRest();

 private:
  enum class Physical { kLine, kEnd, kError };

  Physical ReadPhysical(CGedcomLine& out, const char*& error, int& errorLevel);
  Physical Fail(int c, const char* message, int level, const char*& error, int& errorLevel);
  void EndLine(int c);
  bool ReadAccepted(CGedcomLine& out);
  bool TakeLine(CGedcomLine& out);
  bool OpenNextPart();
  bool PartBeginsWithHead(const std::string& path);
  void ScanPart(const std::string& path, const DefinitionSeen& definitionSeen);
  void FlushJumpRun();
  void ReportUnexpected(const CGedcomLine& line, bool converted);
  std::string Convert(std::string_view raw, int& unmappable) const;
  void FlushLostCharacters(bool headerRead);
  void Finish(bool warn);
  bool HasCapitalEth(std::string_view raw, std::string_view value) const;
  static bool IsContinuation(const CGedcomLine& line);

  GedcomReportSink& sink_;
  DriveTypeQuery driveType_;
  std::function<bool()> scanWatch_;
  GedcomByteSource source_;
  std::string basePath_;  // folder and name without extension
  std::string name_;      // name without folder and extension
  int part_ = 0;
  long lineNumber_ = 1;

  CharacterSet charset_ = kCharsetAnsel;
  std::uint32_t quirks_ = 0;

  CGedcomLine current_, lookAhead_;
  std::string raw_;                  // the physical value being read
  std::string currentRaw_;           // the current value before Finish
  std::vector<std::size_t> concAt_;  // where its CONC pieces begin in currentRaw_
  bool haveCurrent_ = false, haveLookAhead_ = false;
  bool pushBack_ = false;
  bool held_ = false;
  bool ended_ = true;
  bool trailerSeen_ = false;
  int lastLevel_ = -1;
  int rejectedLevel_ = -1;             // lines deeper than a rejected line are skipped
  long jumpFirst_ = 0, jumpLast_ = 0;  // the run of lines skipped for a level jump
  int lostInRecord_ = 0;               // characters stored as '?' in the current record
  LinePosition lostAt_;                // the record's first line that lost one
  int notAnselInRecord_ = 0;           // bytes of an ANSEL value that are no ANSEL
  LinePosition notAnselAt_;
  bool charsetGiven_ = false;          // the header's CHAR line was read
  bool partUtf8_ = false;              // the part's bytes are UTF-8 (ScanPart)
  bool utf8Told_ = false;              // the log said a part was read as UTF-8
  LinePosition utf8At_;                // the first value read so, line 0 for none yet
  int utf8LooksInRecord_ = 0;          // values of an ANSEL part that look like UTF-8
  LinePosition utf8LooksAt_;
  std::string unknownCharset_;         // the set a CHAR line named that is not known
  bool ethTold_ = false;               // a capital eth was logged in this import
  bool truncated_ = false;             // the last physical value was cut
  bool nulInValue_ = false;            // a NUL byte was left out of the last physical value
  int controlsInValue_ = 0;            // control characters left out of it
};

}  // namespace gedcom
