#include "Orv2Converter.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string_view>

#include "Ansel.h"
#include "CitationRecord.h"
#include "CodePage.h"
#include "DbCalls.h"
#include "FamilyDatabase.h"
#include "FamilyLinkRecord.h"
#include "FileCopy.h"
#include "FileSystem.h"
#include "FileUtil.h"
#include "IndividualRecord.h"
#include "MarriageRecord.h"
#include "MultimediaChain.h"
#include "MultimediaItem.h"
#include "Orv2Audit.h"
#include "OpenFamilyFiles.h"
#include "Orv2Reader.h"
#include "Ports.h"
#include "PreparerRecord.h"
#include "Records.h"
#include "ReplaceFile.h"
#include "RepositoryRecord.h"
#include "SourceRecord.h"
#include "StringIds.h"
#include "StringTable.h"
#include "WriteGuard.h"

namespace orv2 {

// ---- number tables ----

void CRecordNumberMap::Append(std::int32_t value) {
  if (chunks_.empty() || chunks_.back().size() == kChunk) {
    chunks_.emplace_back();
    chunks_.back().reserve(kChunk);
  }
  chunks_.back().push_back(value);
  ++count_;
}

std::int32_t CRecordNumberMap::Lookup(std::int64_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= count_) return 0;
  const auto i = static_cast<std::size_t>(index);
  return chunks_[i / kChunk][i % kChunk];
}

// ---- texts ----

namespace {

bool IsConsonant(char c) {
  return c >= 'A' && c <= 'Z' && c != 'A' && c != 'E' && c != 'I' && c != 'O' && c != 'U' &&
         c != 'Y';
}
bool DigitOrConsonant(char c) { return (c >= '0' && c <= '9') || IsConsonant(c); }

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string Trim(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    const std::size_t end = text.find("\r\n", pos);
    if (end == std::string::npos) {
      if (pos < text.size()) lines.push_back(text.substr(pos));
      break;
    }
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 2;
  }
  return lines;
}

// Line ends become blanks, outer blanks go.
std::string OneLine(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i] == '\r' || text[i] == '\n' ? ' ' : text[i];
  }
  return Trim(out);
}

bool IsEventTag(const std::string& tag) {
  return std::any_of(std::begin(kEventTags), std::end(kEventTags),
                     [&](const char* t) { return tag == t; });
}

}  // namespace

int LooksLikeStirpbankNumber(const std::string& text) {
  if (text.size() < 7) return 0;
  if (!((text[0] >= '1' && text[0] <= '9') || IsConsonant(text[0]))) return 0;
  for (int i = 1; i <= 3; ++i)
    if (!DigitOrConsonant(text[i])) return 0;
  if (text[4] != '-') return 0;
  return DigitOrConsonant(text[5]) && DigitOrConsonant(text[6]) ? 1 : 0;
}

std::string MakeRelativePath(const std::string& folder, const std::string& path) {
  auto isSep = [](char c) { return c == '/' || c == '\\'; };
  std::size_t f = 0, p = 0;
  while (f < folder.size()) {
    if (isSep(folder[f])) {
      if (p >= path.size() || !isSep(path[p])) return path;
      while (f < folder.size() && isSep(folder[f])) ++f;
      while (p < path.size() && isSep(path[p])) ++p;
      continue;
    }
    // Letters of two cases name two folders on this system.
    if (p >= path.size() || folder[f] != path[p]) return path;
    ++f;
    ++p;
  }
  // The folder must end at a component boundary of path.
  if (!folder.empty() && !isSep(folder.back())) {
    if (p < path.size() && !isSep(path[p])) return path;
  }
  while (p < path.size() && isSep(path[p])) ++p;
  return path.substr(p);
}

std::vector<std::string> NoteParagraphs(const std::string& notes) {
  std::vector<std::string> out;
  std::string current;
  for (const std::string& line : SplitLines(notes)) {
    if (line.empty()) {
      if (!current.empty()) out.push_back(current);
      current.clear();
      continue;
    }
    if (!current.empty()) current += "\r\n";
    current += line;
  }
  if (!current.empty()) out.push_back(current);
  return out;
}

std::string JoinParagraphs(const std::vector<std::string>& paragraphs) {
  std::string out;
  for (const std::string& p : paragraphs) {
    if (!out.empty()) out += "\r\n";
    out += p + "\r\n";
  }
  return out;
}

bool TakeNoteTag(const std::string& paragraph, CIndividualRecord& record) {
  const std::size_t colon = paragraph.find(':');
  if (colon == std::string::npos) return false;
  const std::string tag = Upper(paragraph.substr(0, colon));
  const auto known = std::find_if(std::begin(kNoteTags), std::end(kNoteTags),
                                  [&](const char* t) { return tag == t; });
  if (known == std::end(kNoteTags)) return false;
  std::string text = paragraph.substr(colon + 1);
  while (!text.empty() && text.front() == ' ') text.erase(0, 1);
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
  using R = CIndividualRecord;
  if (tag == "MAILADDRESS") {
    std::vector<std::string> lines = SplitLines(text);
    while (!lines.empty() && Trim(lines.front()).empty()) lines.erase(lines.begin());
    if (lines.empty()) return true;
    record.contact[R::kContactAddress1] = Trim(lines[0]);
    std::size_t commaLine = 0;
    for (std::size_t i = 1; i < lines.size(); ++i)
      if (lines[i].find(',') != std::string::npos) commaLine = i;
    const std::size_t address2End = commaLine ? commaLine : lines.size();
    std::string address2;
    for (std::size_t i = 1; i < address2End; ++i) {
      if (!address2.empty()) address2 += ' ';
      address2 += Trim(lines[i]);
    }
    record.contact[R::kContactAddress2] = address2;
    if (commaLine) {
      const std::string& line = lines[commaLine];
      const std::size_t comma = line.find(',');
      record.contact[R::kContactCity] = Trim(line.substr(0, comma));
      const std::string rest = Trim(line.substr(comma + 1));
      const std::size_t blank = rest.find(' ');
      record.contact[R::kContactState] = rest.substr(0, blank);
      record.contact[R::kContactPostalCode] =
          blank == std::string::npos ? std::string() : Trim(rest.substr(blank + 1));
    }
  } else if (tag == "TELEPHONE") {
    record.contact[R::kContactPhone] = text;
  } else if (tag == "EMAIL") {
    record.contact[R::kContactEmail] = text;
  } else if (tag == "CONTACT_NAME") {
    record.contact[R::kContactName] = text;
  } else {
    record.texts2[0] = text;  // the cause of death
  }
  return true;
}

bool ParseSourceNote(const std::string& paragraph, SourceNote& out) {
  out = SourceNote{};
  out.original = paragraph;
  if (paragraph.empty() || paragraph[0] != '!') return false;
  const std::size_t colon = paragraph.find(':');
  if (colon == std::string::npos) return false;
  const std::string tags = paragraph.substr(1, colon - 1);
  std::size_t pos = 0;
  while (pos <= tags.size()) {
    const std::size_t dash = std::min(tags.find('-', pos), tags.size());
    const std::string tag = Trim(tags.substr(pos, dash - pos));
    if (!tag.empty()) (IsEventTag(tag) ? out.cited : out.notCited).push_back(tag);
    pos = dash + 1;
  }
  out.rest = paragraph.substr(colon + 1);
  std::vector<std::string> parts;
  pos = 0;
  while (true) {
    const std::size_t semi = out.rest.find(';', pos);
    parts.push_back(OneLine(out.rest.substr(pos, semi == std::string::npos ? semi : semi - pos)));
    if (semi == std::string::npos) break;
    pos = semi + 1;
  }
  parts.resize(std::max<std::size_t>(parts.size(), 6));
  const std::size_t comma = parts[0].find(',');
  if (comma == std::string::npos) {
    out.title = parts[0];
  } else {
    out.author = Trim(parts[0].substr(0, comma));
    out.title = Trim(parts[0].substr(comma + 1));
  }
  out.comments = parts[1];
  // Parts past the sixth are further comments too, so that no word is lost.
  for (std::size_t i = 5; i < parts.size(); ++i)
    if (!parts[i].empty()) out.comments += (out.comments.empty() ? "" : "; ") + parts[i];
  out.publication = parts[2];
  out.page = parts[3];
  out.repository = parts[4];
  return true;
}

// The temporary name a conversion builds the new family file under.
constexpr std::string_view kConversionPrefix = "~conv-";

int RemoveDeadConversions(const std::string& folder) {
  std::error_code error;
  std::filesystem::directory_iterator it(folder.empty() ? "." : folder, error);
  std::vector<std::string> dead;
  for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    const std::string name = it->path().filename().string();
    std::string extension = it->path().extension().string();
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The family file only: its companions go with it, and a running
    // conversion holds its family file, not them.
    if (extension == ".orv" && name.size() > kConversionPrefix.size() &&
        name.compare(0, kConversionPrefix.size(), kConversionPrefix) == 0)
      dead.push_back(it->path().string());
  }
  int deleted = 0;
  for (const std::string& path : dead)
    if (plat::DeleteIfUnheld(path)) {
      DeleteCompanionFiles(path, CFamilyDatabase::kCurrentFormat);
      ++deleted;
    }
  return deleted;
}

// ---- the run ----

namespace {

// Makes a database object the current one for a scope.
class UseDatabase {
 public:
  explicit UseDatabase(CFamilyDatabase& db) : saved_(CurrentDatabase) { CurrentDatabase = &db; }
  ~UseDatabase() { CurrentDatabase = saved_; }
  UseDatabase(const UseDatabase&) = delete;
  UseDatabase& operator=(const UseDatabase&) = delete;

 private:
  CFamilyDatabase* saved_;
};

// Whether the new family file holds a text whole in a fixed field: it is
// stored as ANSEL, in which a letter with a diacritic takes two bytes, and
// the field keeps one byte for its terminator.
template <std::size_t N>
bool FitsField(const std::array<std::uint8_t, N>& /*field*/, const std::string& text) {
  return AnsiToAnsel(text).size() <= N - 1;
}

// Whether every text a source note gives fits its field whole: the source's
// title, author, publication facts and call number, the citation's page or
// film number, and the repository's name.
bool FitsSource(const SourceNote& note) {
  const orv::SourceRec source;
  return FitsField(source.title, note.title) && FitsField(source.author, note.author) &&
         FitsField(source.publication, note.publication) &&
         FitsField(source.callNumber, note.callNumber) &&
         FitsField(orv::CitationRec().detail, note.page) &&
         FitsField(orv::RepositoryRec().name, note.repository);
}

// Whether the new family file may take the destination's place (replaced:
// the file its links lead to, "" when they run in a circle); a destination
// that may not is told.
bool DestinationTakesNewFile(const std::string& destination, const std::string& replaced) {
  const auto tell = [&destination](unsigned id) {
    plat::MessageBox(res::FormatString(id, {plat::PathText(destination)}),
                     res::LoadString(res::kIdsAppName), plat::kMbOk | plat::kMbIconExclamation);
    return false;
  };
  if (replaced.empty()) return tell(res::kIdsDestinationLinkLoop);
  // A family file open in the program, or one of its companions, or a file
  // another program holds open.
  if (plat::RefuseOpenFamilyFile(replaced) || plat::RefuseHeldFile(replaced)) return false;
  // A file this user may not write is not replaced by one that can be.
  if (plat::FileExists(replaced) && ::faccessat(AT_FDCWD, replaced.c_str(), W_OK, AT_EACCESS) != 0)
    return tell(res::kIdsDestinationReadOnly);
  return true;
}

// Why no new file could be made in folder: the system's words for what
// stops it (a folder missing, not writable, on a read-only disk), else for
// the last failure.
std::string WhyNotMade(const std::string& folder) {
  const int failed = errno;
  const std::string f = folder.empty() ? std::string(".") : folder;
  if (::faccessat(AT_FDCWD, f.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
    return plat::Utf8ToAnsi(std::strerror(errno));
  return plat::Utf8ToAnsi(std::strerror(failed != 0 ? failed : EIO));
}

}  // namespace

struct COrv2Converter::Impl {
  COrv2Converter& c;
  CFamilyDatabase& src;
  CFamilyDatabase dest;
  std::string newPath;
  // Sealing-to-parents citations waiting for the child's family link:
  // (new individual, citation) pairs made while the links did not exist.
  struct PendingCitation {
    std::int32_t individual;
    CCitationRecord citation;
  };
  std::vector<PendingCitation> pending;
  // The old family's links as the conversion takes them.
  LinkAudit audit;

  explicit Impl(COrv2Converter& owner) : c(owner), src(owner.source_) {}

  // One step of a pass: the counter every 31 steps; false when cancelled.
  bool Step() {
    ++c.step_;
    if (c.step_ % kCounterStep != 0) return true;
    c.view_.ShowCounter(std::to_string(c.step_) + " / " + std::to_string(c.total_));
    if (!c.view_.Pump()) c.cancelled_ = true;
    return !c.cancelled_;
  }
  void BeginPass(unsigned label, long total) {
    c.view_.ShowPass(res::LoadString(label));
    c.step_ = 0;
    c.total_ = total;
  }

  // A new record of type, numbered as old when asked; 0 on a failure.
  std::int32_t AddNumbered(int type, std::int32_t old, RecordRef record) {
    if (!c.options_.preserveNumbers) return DbAddRecord(type, 1, record);
    std::int32_t n = DbAddRecord(type, 0, record);
    while (n > 0 && n < old) {
      if (DbDeleteRecord(n, type) != 1) return 0;
      const std::int32_t next = DbAddRecord(type, 0, record);
      if (next <= n) {
        plat::MessageBox("Can't add new record", "Yo", plat::kMbOk);
        return 0;
      }
      n = next;
    }
    return n;
  }

  bool PreparedBy() {
    CPreparerRecord prep;
    {
      UseDatabase use(src);
      if (DbGetRecord(1, db::kPreparer, &prep) != 1) return true;
    }
    // The preparer lives in the header, which the batch writes at its end
    // (whose answer counts); until then the update answers 0.
    (void)DbUpdateRecord(1, db::kPreparer, &prep);
    return true;
  }

  bool MarriagesPass1() {
    std::int32_t total;
    {
      UseDatabase use(src);
      total = DbGetRecordCount(db::kMarriage);
    }
    BeginPass(res::kIdsMarriagesPass1, total);
    c.marriages_.Append(0);
    for (std::int32_t old = 1; old <= total; ++old) {
      if (!Step()) return false;
      CMarriageRecord in;
      bool deleted, live;
      {
        UseDatabase use(src);
        deleted = DbIsRecordDeleted(db::kMarriage, old) != 0;
        live = !deleted && DbGetRecord(old, db::kMarriage, &in, 0, db::kWalkExact) == 1;
      }
      if (!live) {
        if (!deleted) ++c.tally_.marriagesLost;
        c.marriages_.Append(0);
        continue;
      }
      CMarriageRecord out;
      out.marriage = in.marriage;
      out.sealingToSpouse = in.sealingToSpouse;
      out.status = in.status == 'D' || in.status == 'M' ? in.status : 0;
      const std::int32_t n = AddNumbered(db::kMarriage, old, &out);
      if (n <= 0 || DbUpdateRecord(n, db::kMarriage, &out) != 1) return false;
      c.marriages_.Append(n);
      ++c.tally_.marriagesRead;
    }
    return true;
  }

  // A citation of a new source for one tag of a source note.
  bool Cite(std::int32_t individual, std::int32_t marriage, std::int32_t source,
            const SourceNote& note, const std::string& tag) {
    CCitationRecord cit;
    cit.sourceRin = source;
    cit.pageText = note.page;
    cit.comments = note.comments;
    struct Owner {
      const char* tag;
      char letter;
    };
    static constexpr Owner kOwners[] = {
        {"BIRTH", db::kOwnerBirth},
        {"CHRISTENING", db::kOwnerChristening},
        {"DEATH", db::kOwnerDeath},
        {"BURIAL", db::kOwnerBurial},
        {"BAPTISM", db::kOwnerBaptism},
        {"ENDOWMENT", db::kOwnerEndowment},
        {"MARRIAGE", db::kOwnerMarriage},
        {"SEALING_SPOUSE", db::kOwnerSealingToSpouse},
        {"SEALING_PARENTS", db::kOwnerSealingToParents},
    };
    const auto owner = std::find_if(std::begin(kOwners), std::end(kOwners),
                                    [&](const Owner& o) { return tag == o.tag; });
    if (owner == std::end(kOwners)) {
      plat::MessageBox("Failed to recognize a previously recognizeable tag", "Yo", plat::kMbOk);
      return true;
    }
    cit.ownerLetter = owner->letter;
    cit.ownerNumber = individual;
    if (owner->letter == db::kOwnerMarriage || owner->letter == db::kOwnerSealingToSpouse) {
      if (marriage > 0) {
        cit.ownerNumber = marriage;
      } else {
        cit.ownerLetter = db::kOwnerIndividual;
      }
    } else if (owner->letter == db::kOwnerSealingToParents) {
      // The family link is made in the second passes.
      pending.push_back({individual, cit});
      return true;
    }
    return DbAddRecord(db::kCitation, 1, &cit) > 0;
  }

  // Converts one source note; the text that stays in the notes ("" none).
  bool SourceNoteParagraph(const std::string& paragraph, const std::string& name,
                           std::int32_t individual, std::int32_t marriage, std::string& kept) {
    kept = paragraph;
    if (c.convertNone_) return true;
    SourceNote note;
    if (!ParseSourceNote(paragraph, note) || note.cited.empty()) return true;
    bool retain = false;
    if (!c.convertAll_) {
      const SourceNoteAnswer answer = c.view_.AskSourceNote(name, note);
      switch (answer.choice) {
        case SourceNoteChoice::kDontConvertAny:
          c.convertNone_ = true;
          return true;
        case SourceNoteChoice::kDontConvert:
          return true;
        case SourceNoteChoice::kConvertAll:
          c.convertAll_ = true;
          break;
        case SourceNoteChoice::kConvert:
          break;
      }
      retain = answer.retain;
      const auto tags = note.cited;
      note = answer.note;
      note.cited = tags;
    }
    // Without a title no source is made, and a source cut to its fields'
    // lengths would lose words: the paragraph stays whole in the notes.
    if (note.title.empty() || !FitsSource(note)) return true;
    std::int32_t repository = 0;
    if (!note.repository.empty()) {
      CRepositoryRecord repo;
      repo.name = note.repository;
      repository = DbAddRecord(db::kRepository, 1, &repo);
      if (repository <= 0) return false;
    }
    CSourceRecord source;
    source.title = note.title;
    source.author = note.author;
    source.publication = note.publication;
    source.callNumber = note.callNumber;
    source.repositoryRin = repository;
    const std::int32_t s = DbAddRecord(db::kSource, 1, &source);
    if (s <= 0) return false;
    for (const std::string& tag : note.cited)
      if (!Cite(individual, marriage, s, note, tag)) return false;
    // Tags that were not cited are kept with the text, as Retain keeps it.
    if (!retain && note.notCited.empty()) {
      kept.clear();
    } else {
      std::string tags;
      for (const std::string& t : note.notCited) tags += (tags.empty() ? "" : "-") + t;
      kept = "!" + tags + ":" + note.rest;
    }
    return true;
  }

  // The items of the entries at offsets, in their order; an entry that
  // cannot be read is told in the summary.
  CMultimediaList ItemsAt(const std::vector<std::uint32_t>& offsets, std::int32_t owner) {
    const std::size_t before = c.disagreements_.size();
    CMultimediaList items = AuditedItems(src, audit, offsets, owner, c.disagreements_);
    c.tally_.disagreements += static_cast<long>(c.disagreements_.size() - before);
    return items;
  }

  // The items the audit gives old individual rin, in chain order.
  CMultimediaList MediaOf(std::int32_t rin) { return ItemsAt(audit.Media(rin), rin); }

  // Stores items as owner's (of ownerType), their file names (a photo's
  // sound too) made to work from the new file's folder.
  bool SaveItems(CMultimediaList& media, std::int32_t owner, int ownerType) {
    if (!media) return true;
    for (CMultimediaItem* item = media.get(); item; item = item->next.get()) {
      item->ownerNumber = owner;
      item->fileName = c.LinkFromNewFolder(item->fileName);
      item->soundFile = c.LinkFromNewFolder(item->soundFile);
    }
    return DbSaveMultimediaChain(owner, media.get(), ownerType) == 1;
  }

  // The note blocks and items of the old family that no individual is
  // given go into one source of their own, which the summary names: its
  // text holds the notes, run after run, and the items are its own.
  bool KeepStray() {
    if (audit.strayNotes.empty() && audit.strayMedia.empty()) return true;
    std::vector<std::string> texts;
    CMultimediaList media;
    {
      UseDatabase use(src);
      for (const std::vector<std::int32_t>& run : audit.strayNotes) {
        std::string text = NotesOfBlocks(src, run);
        while (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0)
          text.resize(text.size() - 2);
        if (!text.empty()) texts.push_back(std::move(text));
      }
      media = ItemsAt(audit.strayMedia, 0);
    }
    CSourceRecord source;
    source.title = res::LoadString(res::kIdsOldStrayTitle);
    source.actualText = JoinParagraphs(texts);
    const std::int32_t s = DbAddRecord(db::kSource, 1, &source);
    return s > 0 && SaveItems(media, s, db::kSource);
  }

  // The sex of one kept although marked deleted (the mark took the place of
  // his sex letter): a husband's or a wife's by the marriages he is taken
  // in, else unknown.
  char SexByRole(std::int32_t rin) const {
    for (std::size_t m = 1; m < audit.husband.size(); ++m) {
      if (audit.husband[m] == rin) return 'M';
      if (audit.wife[m] == rin) return 'F';
    }
    return 'U';
  }

  bool IndividualsPass1() {
    std::int32_t total;
    {
      UseDatabase use(src);
      total = DbGetRecordCount(db::kIndividual);
    }
    BeginPass(res::kIdsIndividualsPass1, total);
    c.individuals_.Append(0);
    for (std::int32_t old = 1; old <= total; ++old) {
      if (!Step()) return false;
      CIndividualRecord in;
      std::string notes;
      std::vector<std::int32_t> marriages;
      CMultimediaList media;
      bool deleted, live;
      {
        UseDatabase use(src);
        deleted = DbIsRecordDeleted(db::kIndividual, old) != 0;
        live = !deleted && DbGetRecord(old, db::kIndividual, &in, 9, db::kWalkExact) == 1;
        if (live) {
          notes = NotesOfBlocks(src, audit.Notes(old));
          marriages = DbGetRelationChain(old, db::kRelMarriages);
          media = MediaOf(old);
        }
      }
      if (!live) {
        if (!deleted) ++c.tally_.individualsLost;
        c.individuals_.Append(0);
        continue;
      }
      CIndividualRecord out;
      out.surname = in.surname;
      for (int i = 0; i < 3; ++i) out.givenNames[i] = in.givenNames[i];
      out.title = in.title;
      out.sex = audit.Sex(old) != 0          ? audit.Sex(old)
                : in.sex == 'M' || in.sex == 'F' ? in.sex
                : in.sex == 'D'                ? SexByRole(old)
                                               : 'U';
      out.birth = in.birth;
      out.christening = in.christening;
      out.death = in.death;
      out.burial = in.burial;
      out.baptism = in.baptism;
      out.endowment = in.endowment;
      out.texts1[0] = in.texts1[0];
      if (out.surname.empty() && out.givenNames[0].empty() && out.givenNames[1].empty() &&
          out.givenNames[2].empty())
        out.givenNames[0] = res::LoadString(res::kIdsUnknown);
      // A Stirpbank number kept in the identifier field moves to its own.
      if (LooksLikeStirpbankNumber(out.texts1[0])) std::swap(out.texts1[0], out.texts1[1]);
      std::vector<std::string> paragraphs;
      std::vector<std::string> sourceNotes;
      for (const std::string& p : NoteParagraphs(notes)) {
        if (TakeNoteTag(p, out)) continue;
        paragraphs.push_back(p);
      }

      const std::int32_t n = AddNumbered(db::kIndividual, old, &out);
      if (n <= 0 || DbUpdateRecord(n, db::kIndividual, &out) != 1) return false;
      c.individuals_.Append(n);
      ++c.tally_.individualsRead;

      // Source notes, now that the individual has its number.
      const auto own = std::find_if(marriages.begin(), marriages.end(), [&](std::int32_t m) {
        return audit.Husband(m) == old || audit.Wife(m) == old;
      });
      const std::int32_t firstMarriage = own == marriages.end() ? 0 : c.marriages_.Lookup(*own);
      std::vector<std::string> kept;
      const std::string name = out.GetName(0, false, 0, false);
      for (const std::string& p : paragraphs) {
        if (p[0] != '!') {
          kept.push_back(p);
          continue;
        }
        std::string stays;
        if (!SourceNoteParagraph(p, name, n, firstMarriage, stays)) return false;
        if (!stays.empty()) kept.push_back(stays);
      }
      const std::string remaining = JoinParagraphs(kept);
      if (!remaining.empty() && DbSetNotes(n, remaining, 0, 0, db::kIndividual) == 0) return false;

      if (!SaveItems(media, n, db::kIndividual)) return false;
    }
    return KeepStray();
  }

  // Spouses: each individual joins its marriages in its old chain's order,
  // as far as the marriage takes him (the audit); then the spouses whose
  // chains miss their marriage.
  bool IndividualsPass2() {
    const std::int32_t total = static_cast<std::int32_t>(c.individuals_.Count()) - 1;
    BeginPass(res::kIdsIndividualsPass2, total);
    std::vector<bool> husbandSet(c.marriages_.Count()), wifeSet(c.marriages_.Count());
    auto join = [&](std::int32_t oldRin, std::int32_t oldMrin, bool husband) {
      const std::int32_t n = c.individuals_.Lookup(oldRin);
      const std::int32_t m = c.marriages_.Lookup(oldMrin);
      if (n <= 0 || m <= 0) return true;
      auto& set = husband ? husbandSet : wifeSet;
      if (set[static_cast<std::size_t>(oldMrin)]) return true;
      set[static_cast<std::size_t>(oldMrin)] = true;
      return DbSetRelation(n, 0, husband ? db::kRelHusband : db::kRelWife, m) > 0;
    };
    for (std::int32_t old = 1; old <= total; ++old) {
      if (!Step()) return false;
      if (c.individuals_.Lookup(old) <= 0) continue;
      std::vector<std::int32_t> marriages;
      {
        UseDatabase use(src);
        marriages = DbGetRelationChain(old, db::kRelMarriages);
      }
      for (const std::int32_t m : marriages) {
        if (audit.Husband(m) == old && !join(old, m, true)) return false;
        if (audit.Wife(m) == old && !join(old, m, false)) return false;
      }
    }
    for (std::int32_t old = 1; static_cast<std::size_t>(old) < c.marriages_.Count(); ++old) {
      if (c.marriages_.Lookup(old) <= 0) continue;
      if (audit.Husband(old) && !join(audit.Husband(old), old, true)) return false;
      if (audit.Wife(old) && !join(audit.Wife(old), old, false)) return false;
    }
    return true;
  }

  // Children: each marriage gets its old children, oldest first, as far as
  // the child takes the marriage (the audit); then the children that the
  // chains miss.
  bool MarriagesPass2() {
    const std::int32_t total = static_cast<std::int32_t>(c.marriages_.Count()) - 1;
    BeginPass(res::kIdsMarriagesPass2, total);
    std::vector<bool> linked(c.individuals_.Count());
    for (std::int32_t old = 1; old <= total; ++old) {
      if (!Step()) return false;
      const std::int32_t m = c.marriages_.Lookup(old);
      if (m <= 0) continue;
      std::vector<std::int32_t> children;
      {
        UseDatabase use(src);
        children = DbGetRelationChain(old, db::kRelChildren);
      }
      for (auto child = children.rbegin(); child != children.rend(); ++child) {
        const std::int32_t n = c.individuals_.Lookup(*child);
        if (n <= 0 || linked[static_cast<std::size_t>(*child)] || audit.Parents(*child) != old)
          continue;
        if (DbSetRelation(n, 0, db::kRelParents, m) <= 0) return false;
        linked[static_cast<std::size_t>(*child)] = true;
      }
    }
    for (std::size_t old = 1; old < linked.size(); ++old) {
      const std::int32_t n = c.individuals_.Lookup(static_cast<std::int64_t>(old));
      if (n <= 0 || linked[old]) continue;
      const std::int32_t m = c.marriages_.Lookup(audit.Parents(static_cast<std::int32_t>(old)));
      if (m > 0 && DbSetRelation(n, 0, db::kRelParents, m) <= 0) return false;
    }
    return true;
  }

  // The sealing to parents of every individual goes to its family link (a
  // link without parents holds the sealing of one who has none), then the
  // sealing citations that waited for the links.
  bool FamilyLinksPass2() {
    const std::int32_t total = static_cast<std::int32_t>(c.individuals_.Count()) - 1;
    BeginPass(res::kIdsFamilyLinksPass2, total);
    for (std::int32_t old = 1; old <= total; ++old) {
      if (!Step()) return false;
      const std::int32_t n = c.individuals_.Lookup(old);
      if (n <= 0) continue;
      CFamilyLinkRecord oldLink;
      {
        UseDatabase use(src);
        if (DbGetRecord(old, db::kFamilyLink, &oldLink) != 1) continue;
      }
      const COrdinanceObject* sealing = oldLink.GetSealingEvent();
      if (!sealing || (!sealing->date.IsSet() && sealing->templeCode.empty())) continue;
      std::int32_t link = FirstParentLink(n);
      if (link <= 0) link = DbSetRelation(n, 0, db::kRelParents, -1);
      if (link <= 0) return false;
      CFamilyLinkRecord newLink;
      if (DbGetRecord(link, db::kFamilyLink, &newLink) != 1) return false;
      newLink.SetSealingEvent(std::make_unique<COrdinanceObject>(*sealing));
      if (DbUpdateRecord(link, db::kFamilyLink, &newLink) != 1) return false;
    }
    for (PendingCitation& p : pending) {
      std::int32_t link = FirstParentLink(p.individual);
      if (link <= 0) link = DbSetRelation(p.individual, 0, db::kRelParents, -1);
      if (link <= 0) return false;
      p.citation.ownerNumber = link;
      if (DbAddRecord(db::kCitation, 1, &p.citation) <= 0) return false;
    }
    return true;
  }

  static std::int32_t FirstParentLink(std::int32_t individual) {
    std::vector<std::int32_t> links;
    DbGetRelationList(links, db::kRelFamilyLinks, db::kRelParents, individual, 0);
    return links.empty() ? 0 : links.front();
  }

  bool Passes() {
    {
      UseDatabase use(src);
      audit = AuditLinks(src);
    }
    c.disagreements_ = audit.notices;
    c.tally_.disagreements = static_cast<long>(audit.notices.size());
    return PreparedBy() && MarriagesPass1() && IndividualsPass1() && IndividualsPass2() &&
           MarriagesPass2() && FamilyLinksPass2();
  }
};

COrv2Converter::COrv2Converter(CFamilyDatabase& source, const ConversionOptions& options,
                               ConverterView& view)
    : source_(source), options_(options), view_(view) {}

int COrv2Converter::Run(const std::string& destination) {
  cancelled_ = false;
  step_ = 0;
  individuals_.Clear();
  marriages_.Clear();
  tally_ = {};
  disagreements_.clear();
  unlinked_.clear();
  if (source_.type != CFamilyDatabase::kOldFormat) return 0;
  convertAll_ = false;
  convertNone_ = !options_.convertSourceNotes;
  source_.oldNotesWrap = options_.wrap;

  std::string destFolder;
  SplitPathDirFile(destination, &destFolder, nullptr);
  // Folders whose names differ only in the case of a letter are two folders
  // here: the same folder is the same name, or one folder reached by both.
  std::error_code sameError;
  sameFolder_ = destFolder == source_.folder ||
                std::filesystem::equivalent(destFolder, source_.folder, sameError);
  relativeSourceFolder_ =
      sameFolder_ ? std::string() : MakeRelativePath(destFolder, source_.folder);
  if (!relativeSourceFolder_.empty() && relativeSourceFolder_.back() != '/' &&
      relativeSourceFolder_.back() != '\\')
    relativeSourceFolder_ += '/';
  destinationFolder_ = destFolder.empty() ? std::string(".") : destFolder;
  {
    const std::filesystem::path from = std::filesystem::absolute(destinationFolder_, sameError);
    const std::filesystem::path to = std::filesystem::absolute(source_.folder, sameError);
    upToSourceFolder_ = to.lexically_normal().lexically_relative(from.lexically_normal()).string();
    if (!upToSourceFolder_.empty() && upToSourceFolder_.back() != '/') upToSourceFolder_ += '/';
  }

  // The new file is made under a temporary name in the destination's folder;
  // through a symbolic link, in the folder of the file it names, which the
  // new file replaces while the link stays.
  const std::string replaced = WholeFileTarget(destination);
  // The old family's own files are no writer's target while it is read,
  // this run's new file included.
  struct SourceFilesNamed {
    int key;
    ~SourceFilesNamed() { plat::RemoveOpenFilesSource(key); }
  } sourceFilesNamed{plat::AddOpenFilesSource([this] {
    return FamilyFileNames(source_.GetFilePath(), CFamilyDatabase::kOldFormat);
  })};
  if (!DestinationTakesNewFile(destination, replaced)) return 0;
  std::string tempFolder, tempName;
  SplitPathDirFile(replaced, &tempFolder, &tempName);
  RemoveDeadConversions(tempFolder);
  const std::string temp = tempFolder + std::string(kConversionPrefix) + tempName;
  // A new family file: the edit password guards none of its writes.
  db::ProgramWriteScope newFile(db::ProgramWrite::kNewFile);
  auto impl = std::make_unique<Impl>(*this);
  bool ok = false, passesDone = false;
  // The new file's object is current while it is built; the folder of the
  // temporary files stays the open family's.
  const std::string sharedFolder = GetOpenFamilyFileFolder();
  {
    UseDatabase use(impl->dest);
    NewFileOptions created;
    created.titleFrom = destination;  // not the temporary name
    if (DbCreate(temp, CFamilyDatabase::kCurrentFormat, created) != 1) {
      plat::MessageBox(FormatInsertsAndArgs(res::LoadString(res::kIdsConversionCreateProblem),
                                            {plat::PathText(destination), WhyNotMade(tempFolder)},
                                            {}),
                       "", plat::kMbOk | plat::kMbIconExclamation);
      plat::DeleteFile(temp);
      SetOpenFamilyFileFolder(sharedFolder);
      return 0;
    }
    if (DbOpen(temp, CFamilyDatabase::kCurrentFormat) != 1) {
      plat::MessageBox("Problem opening dest database", "", plat::kMbOk | plat::kMbIconExclamation);
      DeleteCompanionFiles(temp, CFamilyDatabase::kCurrentFormat);
      plat::DeleteFile(temp);
      SetOpenFamilyFileFolder(sharedFolder);
      return 0;
    }
    impl->dest.host.logChanges = false;
    DbBeginBatch();
    // The damage the reader meets is told once, in the summary at the end.
    const bool wasQuiet = source_.oldFormatQuiet;
    const std::size_t reportedBefore = source_.oldFormatReported.size();
    source_.oldFormatQuiet = true;
    ok = impl->Passes();
    source_.oldFormatQuiet = wasQuiet;
    tally_.damaged = static_cast<long>(source_.oldFormatReported.size() - reportedBefore);
    // Records the headers count that the files end before, and records the
    // files hold past what their headers count: both are in the old family
    // and were not read, so that the tally adds up to what its files hold.
    tally_.individualsLost +=
        std::max<long>(0, StatedCount(source_, db::kIndividual) -
                              source_.host.highestIndividual) +
        RecordsPastHighest(source_, db::kIndividual);
    tally_.marriagesLost +=
        std::max<long>(0, StatedCount(source_, db::kMarriage) - source_.host.highestMarriage) +
        RecordsPastHighest(source_, db::kMarriage);
    // A family of which no individual could be read is not converted.
    passesDone = ok;
    ok = ok && tally_.individualsRead > 0;
    // A file whose header did not reach the disk at the batch's end is not
    // put in the destination's place.
    ok = DbEndBatch() == 1 && ok;
    DbClose();
  }
  SetOpenFamilyFileFolder(sharedFolder);
  DeleteCompanionFiles(temp, CFamilyDatabase::kCurrentFormat);
  if (ok) {
    DeleteCompanionFiles(destination, CFamilyDatabase::kCurrentFormat);
    ok = std::rename(temp.c_str(), replaced.c_str()) == 0;
  }
  if (!ok) plat::DeleteFile(temp);
  if (passesDone) ShowSummary();
  return ok ? 1 : 0;
}

std::string COrv2Converter::FromNewFolder(const std::string& name) const {
  if (name.empty() || name.find(':') != std::string::npos || name[0] == '\\' || name[0] == '/')
    return name;
  // Old families written on Windows separate folders with backslashes.
  std::string relative = name;
  std::replace(relative.begin(), relative.end(), '\\', '/');
  if (sameFolder_) return relative;
  // The folder is the file system's bytes and the name code page text: the
  // folder goes in front as code page text when the code page holds it,
  // else the way up and down from the new folder when that does.
  const int page = plat::ActiveCodePage();
  if (plat::Utf8LossCount(relativeSourceFolder_, page) == 0)
    return plat::Utf8ToAnsi(relativeSourceFolder_) + relative;
  if (!upToSourceFolder_.empty() && plat::Utf8LossCount(upToSourceFolder_, page) == 0)
    return plat::Utf8ToAnsi(upToSourceFolder_) + relative;
  // No code page text leads there: the name as the old family knew it,
  // which works again beside the old family's files (the summary names it).
  return relative;
}

std::string COrv2Converter::LinkFromNewFolder(const std::string& name) {
  const std::string stored = FromNewFolder(name);
  if (!stored.empty() && !plat::FileExists(MultimediaPath(stored, destinationFolder_))) {
    unlinked_.push_back(name);
    ++tally_.unlinked;
  }
  return stored;
}

void COrv2Converter::ShowSummary() const {
  const ConversionTally& t = tally_;
  const bool nobody = t.individualsRead == 0;
  const bool lost = t.individualsLost != 0 || t.marriagesLost != 0 || t.damaged != 0;
  if (!nobody && !lost && disagreements_.empty() && unlinked_.empty()) return;
  const std::string a = std::to_string(t.individualsRead), b = std::to_string(t.individualsLost),
                    c = std::to_string(t.marriagesRead), d = std::to_string(t.marriagesLost),
                    e = std::to_string(t.damaged);
  std::string text =
      nobody || lost ? FormatInsertsAndArgs(res::LoadString(nobody ? res::kIdsConversionFailedNobody
                                                                   : res::kIdsConversionLosses),
                                            {a, b, c, d, e}, {})
                     : res::LoadString(res::kIdsConversionRemarks);
  // Each list names its first lines and counts the rest.
  constexpr std::size_t kShown = 12;
  const auto list = [&](unsigned heading, const std::vector<std::string>& lines) {
    if (lines.empty()) return;
    text +=
        "\n\n" + FormatInsertsAndArgs(res::LoadString(heading), {std::to_string(lines.size())}, {});
    for (std::size_t i = 0; i < lines.size() && i < kShown; ++i) text += "\n" + lines[i];
    if (lines.size() > kShown)
      text += "\n" + FormatInsertsAndArgs(res::LoadString(res::kIdsConversionMore),
                                          {std::to_string(lines.size() - kShown)}, {});
  };
  list(res::kIdsConversionDisagree, disagreements_);
  list(res::kIdsConversionUnlinked, unlinked_);
  plat::MessageBox(text, res::LoadString(res::kIdsAppName), plat::kMbOk | plat::kMbIconExclamation);
}

}  // namespace orv2
