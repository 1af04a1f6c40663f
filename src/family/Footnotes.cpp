/*
 * Supplies the database side of footnotes: citations and sources format and compare themselves,
 * but have to be handed the cited source and its repository. Both are read here by number and
 * passed on as pointers, null for what is not named or cannot be read. The free functions read
 * afresh at each call, while FootnoteWriter keeps what it read under the source's number until
 * Clear.
 */
#include "Footnotes.h"

#include <optional>

#include "CitationRecord.h"
#include "DbCalls.h"
#include "RepositoryRecord.h"
#include "SourceRecord.h"

namespace {

// The repository a source names, when it names one that can be read.
std::optional<CRepositoryRecord> ReadRepository(const CSourceRecord& source) {
  if (source.repositoryRin == 0) return std::nullopt;
  CRepositoryRecord repository;
  if (DbGetRecord(source.repositoryRin, CRepositoryRecord::kRecordType, &repository) != 1)
    return std::nullopt;
  return repository;
}

// A citation's source and that source's repository, as far as they read.
struct CitedSource {
  std::optional<CSourceRecord> source;
  std::optional<CRepositoryRecord> repository;

  // Each read depends on the one before it: number 0 or an unreadable source leaves both parts
  // empty, while an unreadable repository still leaves the source usable.
  explicit CitedSource(std::int32_t sourceRin) {
    if (sourceRin == 0) return;
    CSourceRecord read;
    if (DbGetRecord(sourceRin, CSourceRecord::kRecordType, &read) != 1) return;
    source = std::move(read);
    // Goes through the stored source, because read has just been moved from.
    repository = ReadRepository(*source);
  }
  const CSourceRecord* Source() const { return source ? &*source : nullptr; }
  const CRepositoryRecord* Repository() const { return repository ? &*repository : nullptr; }
};

const CRepositoryRecord* Pointer(const std::optional<CRepositoryRecord>& r) {
  return r ? &*r : nullptr;
}

}  // namespace

namespace family {

const std::string& FormatFootnote(const CCitationRecord& citation, std::string& out, bool italics,
                                  bool shortForm, bool noSourceText, bool withActualText,
                                  bool withComments) {
  const CitedSource cited(citation.sourceRin);
  return citation.FormatFootnote(out, italics, shortForm, noSourceText, withActualText,
                                 withComments, cited.Source(), cited.Repository());
}

const std::string& FormatExportText(const CCitationRecord& citation, std::string& out) {
  const CitedSource cited(citation.sourceRin);
  return citation.FormatExportText(out, cited.Source(), cited.Repository());
}

const std::string& FormatFootnote(const CSourceRecord& source, std::string& out, bool abbreviated,
                                  bool italics) {
  // Kept in a local so that the pointer passed on stays valid for the whole call.
  const std::optional<CRepositoryRecord> repository = ReadRepository(source);
  return source.FormatFootnote(out, abbreviated, italics, Pointer(repository));
}

// Completes the type the header only declares; the constructor and destructor are defined after it
// because the map's unique_ptr needs the whole type to delete.
struct FootnoteWriter::Cited : CitedSource {
  using CitedSource::CitedSource;
};

FootnoteWriter::FootnoteWriter() = default;
FootnoteWriter::~FootnoteWriter() = default;

const std::string& FootnoteWriter::Format(const CCitationRecord& citation, std::string& out,
                                          bool italics, bool shortForm, bool noSourceText,
                                          bool withActualText, bool withComments) {
  // A new number first gets an empty slot, filled on the next line. A source that could not be
  // read keeps its entry too, so it is not tried again before Clear.
  auto [at, added] = sources_.try_emplace(citation.sourceRin);
  if (added) at->second = std::make_unique<Cited>(citation.sourceRin);
  const Cited& cited = *at->second;
  return citation.FormatFootnote(out, italics, shortForm, noSourceText, withActualText,
                                 withComments, cited.Source(), cited.Repository());
}

void FootnoteWriter::Clear() { sources_.clear(); }

bool IsSameSource(const CSourceRecord& a, const CSourceRecord& b) {
  const std::optional<CRepositoryRecord> first = ReadRepository(a);
  const std::optional<CRepositoryRecord> second = ReadRepository(b);
  return a.IsSame(b, Pointer(first), Pointer(second));
}

}  // namespace family
