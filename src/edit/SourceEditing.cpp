#include "SourceEditing.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "CitationOwnerLabel.h"
#include "CodePage.h"
#include "DbCalls.h"
#include "DbWholeChange.h"
#include "DbCodes.h"
#include "DbReplaceCalls.h"
#include "Footnotes.h"
#include "IndividualRecord.h"
#include "MarriageRecord.h"
#include "Ports.h"
#include "RecordAccess.h"
#include "StringIds.h"
#include "StringTable.h"

namespace sources {

namespace {

constexpr int kStep = 30;

const char kCrLf[] = "\r\n";

void AppendOwner(std::vector<CitedItem>& out, std::int32_t owner, char letter) {
  std::vector<std::int32_t> list;
  DbGetRinList(list, db::kCitation, owner, letter);
  for (std::int32_t c : list) out.push_back({c, letter, owner});
}

void AppendUserEvents(std::vector<CitedItem>& out, std::int32_t rin, char ownerKind, char letter) {
  std::vector<std::int32_t> events;
  DbGetRinList(events, db::kUserEvent, rin, ownerKind);
  for (std::int32_t e : events) AppendOwner(out, e, letter);
}

void Exclaim(unsigned id) {
  plat::MessageBox(res::LoadString(id), "", plat::kMbOk | plat::kMbIconExclamation);
}

// Moves the progress bar, lets messages through and asks for Cancel.
bool StepCancelled(int position) {
  plat::Progress().SetPosition(position);
  plat::PumpWaitingMessages();
  return plat::Progress().CancelRequested();
}

std::optional<CSourceRecord> ReadSource(std::int32_t rin) {
  CSourceRecord s;
  if (DbGetRecord(rin, db::kSource, &s) != 1) return std::nullopt;
  return s;
}

// Deletes the later duplicates among the citations of one owner letter.
unsigned long MergeOwnerCitations(std::int32_t owner, char letter) {
  std::vector<std::int32_t> list;
  DbGetRinList(list, db::kCitation, owner, letter);
  if (list.size() < 2) return 0;
  std::vector<CCitationRecord> read(list.size());
  std::vector<bool> ok(list.size());
  for (std::size_t i = 0; i < list.size(); ++i)
    ok[i] = DbGetRecord(list[i], db::kCitation, &read[i]) == 1;
  unsigned long merged = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (!ok[i]) continue;
    for (std::size_t j = i + 1; j < list.size();) {
      if (ok[j] && read[i].IsSame(read[j]) && DbDeleteRecord(list[j], db::kCitation) == 1) {
        ++merged;
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(j));
        read.erase(read.begin() + static_cast<std::ptrdiff_t>(j));
        ok.erase(ok.begin() + static_cast<std::ptrdiff_t>(j));
      } else {
        ++j;
      }
    }
  }
  return merged;
}

// The list with each record at its first place only: a damaged tree can
// lead to a record twice, and a record met again would be merged into
// itself, or back into the one merged into it, and both deleted.
template <class Entry, class RinOf>
std::vector<Entry> FirstPlaces(std::vector<Entry> list, RinOf rinOf) {
  std::unordered_set<std::int32_t> met;
  std::erase_if(list, [&](const Entry& e) { return !met.insert(rinOf(e)).second; });
  return list;
}

using Merges = std::vector<std::pair<std::int32_t, std::int32_t>>;  // earlier record, survivor

// Where each earlier record's links go: to its survivor, or where a survivor
// merged on in turn passes them on.
std::unordered_map<std::int32_t, std::int32_t> MovesOf(const Merges& merges) {
  std::unordered_map<std::int32_t, std::int32_t> moves;
  for (auto merge = merges.rbegin(); merge != merges.rend(); ++merge) {
    const auto onward = moves.find(merge->second);
    moves[merge->first] = onward == moves.end() ? merge->second : onward->second;
  }
  return moves;
}

// Re-points every link to an earlier record of merges by replace (one walk),
// then deletes the earlier records by remove (one change); none is deleted
// unless every link was re-pointed. The number of records deleted.
template <class Replace, class Remove>
unsigned long MergeRecords(const Merges& merges, Replace replace, Remove remove) {
  const auto moves = MovesOf(merges);
  if (moves.empty() || replace(moves) != 1) return 0;
  std::vector<std::int32_t> earlier;
  for (const auto& merge : merges) earlier.push_back(merge.first);
  return remove(earlier).size();
}

// The citation pass over every live record of type (query: its walk by
// number); false when cancelled. Only the record's mark is read for it, not
// the whole record: what else it names (names, contact, events) is none of
// the merge's business.
bool MergeCitationPass(int type, int query, unsigned statusId, const char* letters,
                       unsigned long& counter) {
  const std::int32_t count = DbGetMaxRecordCount(type);
  plat::Progress().Begin("Korvane", count > 0 ? count : 1);
  plat::Progress().SetText(res::LoadString(statusId));
  for (std::int32_t rin = 1; rin <= count; ++rin) {
    if (DbGetRIN(rin, query, db::kWalkExact) == rin)
      for (const char* l = letters; *l; ++l) counter += MergeOwnerCitations(rin, *l);
    if (rin % kStep == 0 && StepCancelled(rin)) return false;
  }
  return true;
}

}  // namespace

// ---- View Sources ----

std::vector<CitedItem> CollectCitations(std::int32_t rin, char kind, bool showZel) {
  std::vector<CitedItem> out;
  if (kind == 'M') {
    CMarriageRecord marriage;
    if (DbGetRecord(rin, db::kMarriage, &marriage) != 1) return out;
    AppendOwner(out, rin, db::kOwnerMarriage);
    AppendOwner(out, rin, db::kOwnerMarriageEvent);
    if (showZel) AppendOwner(out, rin, db::kOwnerSealingToSpouse);
    AppendUserEvents(out, rin, db::kOwnerMarriage, db::kOwnerMarriageUserEvent);
    return out;
  }
  CIndividualRecord person;
  if (DbGetRecord(rin, db::kIndividual, &person) != 1) return out;
  AppendOwner(out, rin, db::kOwnerIndividual);
  AppendOwner(out, rin, db::kOwnerBirth);
  AppendOwner(out, rin, db::kOwnerChristening);
  AppendUserEvents(out, rin, db::kOwnerIndividual, db::kOwnerIndividualUserEvent);
  AppendOwner(out, rin, db::kOwnerDeath);
  AppendOwner(out, rin, db::kOwnerBurial);
  if (showZel) {
    AppendOwner(out, rin, db::kOwnerBaptism);
    AppendOwner(out, rin, db::kOwnerEndowment);
    std::vector<std::int32_t> links;
    DbGetRelationList(links, db::kRelFamilyLinks, db::kRelParents, rin, 0);
    for (std::int32_t link : links) AppendOwner(out, link, db::kOwnerFamilyLink);
  }
  return out;
}

namespace {

void AppendHeading(std::string& text, const std::string& label) {
  text += plat::AnsiUpper(label) + ":" + kCrLf + kCrLf;
}

// The next numbered footnote; a citation that cannot be read shows its number.
void AppendFootnote(std::string& text, const CCitationRecord* citation, int& number) {
  std::string footnote;
  if (citation != nullptr)
    family::FormatFootnote(*citation, footnote, false, false, false, true, true);
  text += std::to_string(++number) + ". " + footnote + kCrLf + kCrLf;
}

}  // namespace

std::string ViewSourcesText(const std::vector<CitedItem>& items) {
  std::string text;
  char lastLetter = 0;
  std::int32_t lastOwner = -1;
  int number = 0;
  for (const CitedItem& item : items) {
    if (item.ownerLetter != lastLetter || item.owner != lastOwner) {
      std::string label;
      GetCitationOwnerLabel(item.ownerLetter, label, item.owner);
      AppendHeading(text, label);
      lastLetter = item.ownerLetter;
      lastOwner = item.owner;
    }
    CCitationRecord citation;
    const bool read = DbGetRecord(item.citation, db::kCitation, &citation) == 1;
    AppendFootnote(text, read ? &citation : nullptr, number);
  }
  return text;
}

std::string ViewSourcesText(const std::vector<HeldCitedItem>& items) {
  std::string text;
  const HeldCitedItem* last = nullptr;
  int number = 0;
  for (const HeldCitedItem& item : items) {
    if (last == nullptr || item.owner != last->owner || item.label != last->label)
      AppendHeading(text, item.label);
    last = &item;
    AppendFootnote(text, item.citation, number);
  }
  return text;
}

// ---- the source list cache ----

CSourceListCache& CSourceListCache::Instance() {
  static CSourceListCache cache;
  return cache;
}

std::array<std::uint8_t, 3> CacheFlags(const CSourceRecord& source) {
  return {source.bytes[0], source.bytes[1], source.bytes[2]};
}

bool CSourceListCache::Fill(bool report) {
  entries_.clear();
  std::vector<CSourceRecord> list;
  if (DbGetRecord(1, db::kSourceList, &list) != 1) {
    if (report) Exclaim(res::kIdsNoSourceList);
    return false;
  }
  entries_.reserve(list.size());
  for (const CSourceRecord& s : list) entries_.push_back({s.recordNumber, CacheFlags(s)});
  return true;
}

void CSourceListCache::Append(std::int32_t rin, std::array<std::uint8_t, 3> flags) {
  entries_.push_back({rin, flags});
}

void CSourceListCache::Erase(std::size_t index) {
  if (index < entries_.size())
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
}

void CSourceListCache::Retire(std::size_t index) {
  if (index + 1 == entries_.size())
    entries_.pop_back();
  else if (index < entries_.size())
    entries_[index] = {};
}

// ---- Edit Source ----

SourceFields FieldsOf(const CSourceRecord& s) {
  return {s.title,         s.author,           s.publication,
          s.callNumber,    s.actualText,       s.comments,
          s.repositoryRin, s.italicTitle != 0, s.parenthesizeFacts != 0};
}

void ApplyFields(const SourceFields& f, CSourceRecord& r) {
  // No screen edits the short title: one that only repeated the title (as
  // an import leaves it without ABBR) is renamed with it.
  if (r.abbreviatedTitle == r.title) r.abbreviatedTitle = f.title;
  r.title = f.title;
  r.author = f.author;
  r.publication = f.publication;
  r.callNumber = f.callNumber;
  r.actualText = f.actualText;
  r.comments = f.comments;
  r.repositoryRin = f.repositoryRin;
  r.italicTitle = f.italics ? 1 : 0;
  r.parenthesizeFacts = f.parentheses ? 1 : 0;
}

std::string SampleFootnote(const CSourceRecord& record) {
  std::string out;
  family::FormatFootnote(record, out, true, true);
  return out;
}

bool DropLostRepository(CSourceRecord& record) {
  if (record.repositoryRin == 0) return false;
  CRepositoryRecord repository;
  if (DbGetRecord(record.repositoryRin, db::kRepository, &repository) == 1) return false;
  record.repositoryRin = 0;
  return true;
}

// A new record is added and written as one change: a failure leaves no
// record without its data, and the record keeps number 0 for the next try.
template <class Record>
std::int32_t AddOrUpdate(Record& record, int type, unsigned cannotCreate) {
  const bool adding = record.recordNumber == 0;
  const DbChangeTelling telling;
  DbWholeChange change;
  if (adding) {
    const std::int32_t rin = DbAddRecord(type, 1, std::monostate{});
    if (rin <= 0) {
      change.GiveUp();
      telling.TellFailed(res::LoadString(cannotCreate));
      return 0;
    }
    record.recordNumber = rin;
  }
  if (DbUpdateRecord(record.recordNumber, type, &record) != 1) {
    change.GiveUp();
  } else if (change.End()) {
    return record.recordNumber;
  }
  if (adding) record.recordNumber = 0;
  telling.TellFailed({});
  return 0;
}

std::int32_t StoreSource(CSourceRecord& record) {
  return AddOrUpdate(record, db::kSource, res::kIdsCannotCreateSource);
}

std::int32_t CopySource(std::int32_t rin) {
  CSourceRecord source;
  std::int32_t copy = 0;
  const DbChangeTelling telling;
  if (DbGetRecord(rin, db::kSource, &source) == 1) copy = DbAddRecord(db::kSource, 1, &source);
  if (copy <= 0) {
    telling.TellFailed(res::LoadString(res::kIdsCannotCopy));
    return 0;
  }
  return copy;
}

// ---- Repository ----

std::string JoinAddress(const std::string (&lines)[4]) {
  std::string text = lines[0];
  int pending = 0;
  for (int i = 1; i < 4; ++i) {
    ++pending;
    if (lines[i].empty()) continue;
    for (; pending > 0; --pending) text += kCrLf;
    text += lines[i];
  }
  return text;
}

std::array<std::string, 4> SplitAddress(const std::string& text) {
  std::array<std::string, 4> lines;
  std::size_t from = 0;
  for (int i = 0; i < 3; ++i) {
    const std::size_t lf = text.find('\n', from);
    if (lf == std::string::npos) {
      lines[i] = text.substr(from);
      return lines;
    }
    std::size_t end = lf;
    if (end > from && text[end - 1] == '\r') --end;
    lines[i] = text.substr(from, end - from);
    from = lf + 1;
  }
  lines[3] = text.substr(from);
  return lines;
}

std::int32_t StoreRepository(CRepositoryRecord& record, const std::string& name,
                             const std::string& address, const std::string& phone) {
  record.name = name;
  const std::array<std::string, 4> lines = SplitAddress(address);
  for (int i = 0; i < 4; ++i) record.address[i] = lines[i];
  record.phone = phone;
  return AddOrUpdate(record, db::kRepository, res::kIdsCannotCreateRepository);
}

// ---- merge ----

std::string MergeSummary(const MergeCounts& c) {
  return res::FormatString(
      res::kIdsMergeSummary,
      {std::to_string(c.repositories), std::to_string(c.sources), std::to_string(c.citations)});
}

MergeCounts MergeDuplicateSources(bool showSummary) {
  MergeCounts counts;
  // The duplicates are found by reading every repository, source, citation,
  // individual and family: where the open distrusts the blocks of a kind
  // the merge reads or writes, those reads may lead through the wrong
  // blocks, and the merge is refused before it begins.
  if (DbTellSourceMergeRefusal() == 1) return counts;
  // Its passes reach the file as one change: one refused or failed step
  // leaves the file as it was.
  const DbChangeTelling telling;
  DbWholeChange change;
  plat::ProgressPort& progress = plat::Progress();

  // Repositories: each with its neighbour in name order.
  std::vector<CRepositoryRecord> repositories;
  if (DbGetRecord(1, db::kRepositoryList, &repositories) != 1) {
    Exclaim(res::kIdsNoRepositoryList);
  } else {
    repositories = FirstPlaces(std::move(repositories),
                               [](const CRepositoryRecord& r) { return r.recordNumber; });
    const int n = static_cast<int>(repositories.size());
    progress.Begin("Korvane", n > 0 ? n : 1);
    progress.SetText(res::LoadString(res::kIdsMergingRepositories));
    // The merges are gathered first, so that the sources are read once for
    // all of them.
    Merges merges;
    for (int i = 0; i + 1 < n; ++i) {
      const CRepositoryRecord& first = repositories[i];
      const CRepositoryRecord& second = repositories[i + 1];
      if (first.IsSame(second)) merges.emplace_back(first.recordNumber, second.recordNumber);
      if ((i + 1) % kStep == 0 && StepCancelled(i + 1)) counts.cancelled = true;
    }
    // A repository (or source) is deleted only once nothing names it.
    counts.repositories = MergeRecords(merges, DbReplaceSourceRepositories, DbDeleteRepositories);
  }

  CSourceListCache& cache = CSourceListCache::Instance();
  cache.Clear();

  // Sources: each with the following ones of the same title. The merges are
  // gathered first, so that the citations are read once for all of them.
  if (!counts.cancelled && cache.Fill()) {
    const std::vector<SourceCacheEntry> entries =
        FirstPlaces(cache.Entries(), [](const SourceCacheEntry& e) { return e.rin; });
    const int n = static_cast<int>(entries.size());
    progress.Begin("Korvane", n > 0 ? n : 1);
    progress.SetText(res::LoadString(res::kIdsMergingSources));
    Merges merges;
    std::optional<CSourceRecord> next = n > 0 ? ReadSource(entries[0].rin) : std::nullopt;
    for (int p = 1; p < n && !counts.cancelled; ++p) {
      const std::optional<CSourceRecord> earlier = std::move(next);
      next = ReadSource(entries[p].rin);
      if (earlier) {
        std::int32_t survivor = 0;
        if (next && family::IsSameSource(*earlier, *next)) {
          survivor = next->recordNumber;
        } else {
          for (int q = p + 1; q < n; ++q) {
            const std::optional<CSourceRecord> later = ReadSource(entries[q].rin);
            if (!later) continue;
            if (later->title != earlier->title) break;
            if (family::IsSameSource(*earlier, *later)) {
              survivor = later->recordNumber;
              break;
            }
          }
        }
        if (survivor != 0) merges.emplace_back(earlier->recordNumber, survivor);
      }
      if ((p + 1) % kStep == 0 && StepCancelled(p + 1)) counts.cancelled = true;
    }
    counts.sources = MergeRecords(merges, DbReplaceCitationSources, DbDeleteSources);
    if (counts.sources > 0) cache.Clear();
  }

  if (!counts.cancelled)
    counts.cancelled =
        !MergeCitationPass(db::kIndividual, db::kQueryIndividuals,
                           res::kIdsMergingIndividualCitations, "IBCDRAEP", counts.citations);
  if (!counts.cancelled)
    counts.cancelled = !MergeCitationPass(db::kMarriage, db::kQueryMarriages,
                                          res::kIdsMergingMarriageCitations, "MGS", counts.citations);
  progress.End();
  if (!change.End()) {
    cache.Clear();
    telling.TellFailed({});
    return {};
  }
  if (showSummary)
    plat::MessageBox(MergeSummary(counts), "Korvane", plat::kMbOk | plat::kMbIconInformation);
  return counts;
}

}  // namespace sources
