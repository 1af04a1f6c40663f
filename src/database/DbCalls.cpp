// The database calls of batch mode, counts, records, string stores and the
// record-change log.
#include "DbCalls.h"
#include "NumberIndex.h"

#include <algorithm>

#include "Ansel.h"
#include "AnselCompare.h"
#include "ChangeLog.h"
#include "CodePage.h"
#include "DbCodes.h"
#include "DbDispatch.h"
#include "DbReplaceCalls.h"
#include "EventTypeRecord.h"
#include "IndividualRecord.h"
#include "Orv2Reader.h"
#include "Ports.h"
#include "RecordDeletes.h"
#include "ReplaceReferences.h"
#include "RepositoryRecord.h"
#include "SourceDeletes.h"
#include "SourceRecord.h"
#include "StringIds.h"
#include "StringTable.h"
#include "UserEventRecord.h"

using dbcall::Engine;
using dbcall::EngineQuiet;
using dbcall::OldFormat;

namespace {

// Counted in bytes of the std::string. Trimmed and DbGetString both cut to it.
constexpr std::size_t kMaxStringEntry = 255;

// Offsets of the individual's time fields.
constexpr int kLastUpdateField = 258;
// This offset and the next each lie four bytes past the one before, the size of the std::int32_t
// value that the setters pass with them.
constexpr int kStirpbankField = 262;
constexpr int kLinerollField = 266;

// Only the caption tells the user which call was given the type. Nothing is returned, so the
// caller picks its own failure value; both callers here answer -1.
void BadType(const char* caption) { plat::MessageBox("Bad Type", caption, plat::kMbOk); }

// The text a source or repository record gives its log line.
const std::string* LogTextOf(int type, const RecordRef& record) {
  // get_if gives null when the variant holds a pointer of another type, and the second test covers
  // a held pointer that is itself null. The result points into the caller's record, so it is good
  // only while that record lives.
  if (type == db::kSource)
    if (auto* const* s = std::get_if<CSourceRecord*>(&record); s && *s) return &(*s)->title;
  if (type == db::kRepository)
    if (auto* const* r = std::get_if<CRepositoryRecord*>(&record); r && *r) return &(*r)->name;
  // Individuals, marriages and the other types have no text, and LogRecordChange passes the null
  // on as it is.
  return nullptr;
}

// Leading and trailing blanks and control characters removed, at most 255
// characters kept.
std::string Trimmed(const std::string& text) {
  // b and e bound a half-open range that shrinks from both ends. The casts to unsigned char
  // matter: where char is signed, an accented letter from 128 up would be negative and be stripped
  // as if it were a blank.
  std::size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
  // For " Ann " b is 1 and e is 4, so three characters are copied. For a text of blanks alone b
  // meets e at the end, and substr with a count of 0 gives an empty string. The limit is applied
  // after the leading blanks are gone, so they use up none of the 255.
  return text.substr(b, std::min(e - b, kMaxStringEntry));
}

}  // namespace

// ---- the change log of record changes ----

void LogRecordChange(char action, std::int32_t number, int type, std::int32_t second,
                     const std::string* text) {
  // Number 0 stands for no record, so a caller may pass on a result of 0 without testing it first.
  if (!CurrentDatabase->host.logChanges || number == 0) return;
  char kind = 0;
  switch (type) {
    case db::kIndividual:
      kind = db::kLogIndividual;
      break;
    case db::kMarriage:
      kind = db::kLogMarriage;
      break;
    case db::kSource:
      kind = db::kLogSource;
      break;
    case db::kRepository:
      kind = db::kLogRepository;
      break;
    default:
      // Other types, such as citations and user events, have no kind letter here and leave no
      // line, so callers can log without checking the type.
      return;
  }
  DbLogChange(kind, action, number, second, text ? text->c_str() : nullptr);
}

// ---- batch mode, flush, counts ----

void DbFlush() {
  // The format is tested before the engine. The message about the file type appears only when an
  // engine exists in a database of another format; with no engine the call does nothing and says
  // nothing.
  CFamilyDatabase& db = *CurrentDatabase;
  if (db.type != CFamilyDatabase::kCurrentFormat) {
    if (db.engine) ShowUnknownFileType(res::kIdsUnknownFileType, 4);
    return;
  }
  if (db.engine) db.engine->Blocks().Flush();
}

// A 0 also stands for no engine or a read-only file, so it does not prove that the engine looked
// for missing types.
int DbAddMissingEventTypes() {
  ORV3* e = EngineQuiet();
  if (e == nullptr || CurrentDatabase->host.readOnly) return 0;
  return e->AddMissingEventTypes();
}

// No result comes back, so a caller is not told here when there was no engine to begin the batch
// on. DbEndBatch closes it.
void DbBeginBatch() {
  if (ORV3* e = Engine(4)) e->Blocks().BeginBatch();
}

int DbBeginUndoableBatch() {
  ORV3* e = Engine(4);
  if (e == nullptr) return 0;
  // An import writes only records it creates: what named their numbers
  // before it is what their judgement needs, read whole once and held
  // (a family it is refused on whole, or a read-only one, needs none).
  // The judgement of the trees an open left owed comes first: the stamps it
  // may write change what the index holds.
  e->JudgeOwedTrees(-1);
  // Taken after the owed trees are judged, so the tests below see the block store as that
  // judgement left it.
  const BlockStore& blocks = e->Blocks();
  if (!CurrentDatabase->host.readOnly && blocks.JudgesEmptyHeads() && !blocks.DistrustsAKind())
    e->Numbers().HoldForBatch();
  // The batch begins last, after the tree judgement and the reading of the number index.
  // DbEndBatch gives the held index back through EndBatchHold.
  return e->Blocks().BeginUndoableBatch() ? 1 : 0;
}

// The number index, string stores and name trees are told first, whatever the outcome, and the
// block store ends the batch after them. The answer is 1 only when the block store ended it well;
// a batch put back on the file answers 0 even if the reload succeeds.
int DbEndBatch() {
  ORV3* e = Engine(4);
  if (e == nullptr) return 0;
  e->Numbers().EndBatchHold();
  e->Strings().EndOfBatch();
  e->Trees().EndOfBatch();
  if (e->Blocks().EndBatch()) return 1;
  // A batch a write of which failed was put back on the file: the engine
  // reads the file again.
  if (e->Blocks().PutBackAtEnd()) (void)CurrentDatabase->ReloadEngine();
  return 0;
}

// The condition groups as (engine present and batch broken), so with no engine the answer is 0,
// the same as for a batch in good order.
int DbBatchBroken() {
  ORV3* e = EngineQuiet();
  return e != nullptr && e->Blocks().BatchBroken() ? 1 : 0;
}

int DbReadAhead(int budgetMicroseconds) {
  ORV3* e = EngineQuiet();
  // Nor inside a change: a box it shows waits on the user.
  if (e == nullptr || CurrentDatabase->host.readOnly || !e->Blocks().JudgesEmptyHeads() ||
      e->Blocks().InEdit())
    return 0;
  // The budget goes to the engine unchanged. A 0 from here looks the same to the caller as the 0
  // of the refusals above.
  return e->ReadAhead(budgetMicroseconds) ? 1 : 0;
}

// The third parameter is unnamed and has no effect. With no engine the answer is -1, which keeps
// that case apart from a true count of 0.
int DbGetRelationCount(std::int32_t rin, int relation, int, int isIndividual) {
  if (CFamilyDatabase* old = OldFormat())
    return orv2::RelationCount(*old, rin, relation, isIndividual);
  ORV3* e = EngineQuiet();
  if (!e) return -1;
  return e->Families().GetRelationCount(rin, relation, isIndividual != 0);
}

// The old format is answered by its own reader before an engine is asked for. The overload below,
// which takes a text, has no such reader and answers 0 for the old format.
std::int32_t DbGetRIN(std::int32_t rin, int kind, int mode) {
  if (CFamilyDatabase* old = OldFormat()) return orv2::GetRIN(*old, rin, kind, mode);
  ORV3* e = Engine(5);
  if (!e) return 0;
  return e->Calls().GetRIN(rin, kind, mode);
}

std::int32_t DbGetRIN(const std::string& text, int kind, int mode) {
  if (OldFormat()) return 0;
  ORV3* e = Engine(5);
  if (!e) return 0;
  return e->Calls().GetRIN(text, kind, mode);
}

// Both links are set to 0 before the engine is fetched, so a caller that ignores the result still
// reads defined values when there is no engine.
int DbGetNameTreeLinks(std::int32_t rin, std::int32_t& lesser, std::int32_t& greater) {
  lesser = greater = 0;
  ORV3* e = Engine(50);
  if (!e) return 0;
  return e->Trees().GetTreeChildren(rin, lesser, greater);
}

// In the current format this is the same as DbGetRecordCount. The old format answers four types
// from the host's fields and shows a box and gives -1 for others, while a file of neither format
// gives 0 after its message.
std::int32_t DbGetMaxRecordCount(int type) {
  CFamilyDatabase& db = *CurrentDatabase;
  if (db.type == CFamilyDatabase::kCurrentFormat) return DbGetRecordCount(type);
  if (db.type == CFamilyDatabase::kOldFormat) {
    // The counts the old format's open took from its files' sizes.
    switch (type) {
      case db::kIndividual:
        return db.host.highestIndividual;
      case db::kMarriage:
        return db.host.highestMarriage;
      case db::kNoteBlock:
        return db.host.noteBlocks;
      case db::kNameEntry:
        return db.host.nameEntries;
      default:
        BadType("DllGetMaxRecordCount");
        return -1;
    }
  }
  ShowUnknownFileType(res::kIdsUnknownFileType, 5);
  return 0;
}

// Reads the live counts kept in the host, with no check of the format or the engine, so it depends
// on those fields being kept up to date elsewhere. A type other than individual or marriage shows
// a box and gives -1.
std::int32_t DbGetActiveRecordCount(int type) {
  const EngineHost& host = CurrentDatabase->host;
  if (type == db::kIndividual) return host.liveIndividuals;
  if (type == db::kMarriage) return host.liveMarriages;
  BadType("DllGetActiveRecordCount");
  return -1;
}

std::string DbGetFormatVersion() {
  ORV3* e = Engine(6);
  return e ? e->Blocks().GetFormatVersion() : std::string();
}

int DbWriteFailures() {
  ORV3* e = Engine(6);
  return e ? e->Blocks().WriteFailuresTold() : 0;
}

int DbFailureBoxesShown() {
  ORV3* e = EngineQuiet();
  return e ? e->Blocks().FailureBoxesShown() : 0;
}

int DbTellLastFailureAgain(int shownBefore) {
  ORV3* e = EngineQuiet();
  return e && e->Blocks().TellLastFailureAgain(shownBefore) ? 1 : 0;
}

// Adds the tellings of two kinds of message, looked up by their loaded resource text, to the
// refusals for a full file. That last part is also what DbFileFullRefusals returns, so adding the
// two calls together would count those refusals twice.
int DbChangesRefused() {
  ORV3* e = EngineQuiet();
  return e ? e->Blocks().TimesTold(res::LoadString(res::kIdsChangeNotMadeKind)) +
                 e->Blocks().TimesTold(res::LoadString(res::kIdsChangeRefusedKind)) +
                 e->Blocks().FileFullRefusals()
           : 0;
}

int DbFileFullRefusals() {
  ORV3* e = EngineQuiet();
  return e ? e->Blocks().FileFullRefusals() : 0;
}

// Asks without a list of block kinds, where DbTellSourceMergeRefusal below names the ones its work
// touches. The answer is 1 when a refusal was told.
int DbTellDamagedMapRefusal() {
  ORV3* e = EngineQuiet();
  return e && e->Blocks().TellDistrustedRefusal() ? 1 : 0;
}

int DbTellSourceMergeRefusal() {
  ORV3* e = EngineQuiet();
  if (e == nullptr) return 0;
  // Repositories, sources and citations with their texts (kept in the
  // string stores, the note blocks and the multimedia items) are compared;
  // the citation heads it moves lie in individuals, marriages, family links
  // and user events, and the counts of cited ones in the individuals'
  // extensions.
  static const std::vector<int> kRead = {
      orv::kBlockNames,         orv::kBlockOtherNames, orv::kBlockRepositories,
      orv::kBlockSources,       orv::kBlockSourceExt,  orv::kBlockCitations,
      orv::kBlockNotes,         orv::kBlockMultimedia, orv::kBlockIndividuals,
      orv::kBlockIndividualExt, orv::kBlockMarriages,  orv::kBlockFamilyLinks,
      orv::kBlockUserEvents};
  // The list above has to follow what a source merge reads and moves: a kind the merge comes to
  // use must be added there, or this question is asked without it.
  return e->Blocks().TellDistrustedRefusal(kRead) ? 1 : 0;
}

std::int32_t DbGetRecordCount(int type) {
  if (CFamilyDatabase* old = OldFormat()) return orv2::RecordCount(*old, type);
  ORV3* e = Engine(6);
  return e ? e->Records().GetRecordCount(type) : 0;
}

// ForChange can hand back null, so like the other changing calls here this one tests the pointer
// after it and not before.
int DbGiveBackNumbers(int type, std::int32_t keep) {
  ORV3* e = dbcall::ForChange(dbcall::EngineQuiet());
  if (!e) return 0;
  static constexpr std::pair<int, orv::RecordKind> kKinds[] = {
      {db::kIndividual, orv::RecordKind::Individual}, {db::kMarriage, orv::RecordKind::Marriage},
      {db::kSource, orv::RecordKind::Source},         {db::kRepository, orv::RecordKind::Repository},
      {db::kCitation, orv::RecordKind::Citation},     {db::kUserEvent, orv::RecordKind::UserEvent},
      {db::kFamilyLink, orv::RecordKind::FamilyLink}, {db::kMultimedia, orv::RecordKind::Multimedia},
  };
  // A type outside the table falls through to 0 and no number is given back. To support another
  // type, add its pair to the table.
  for (const auto& [t, kind] : kKinds)
    if (t == type) return e->Records().GiveBackTopNumbers(kind, keep);
  return 0;
}

// ---- records ----

int DbGetRecord(std::int32_t rin, int type, RecordRef record, int detail, int mode, int, int flag) {
  if (CFamilyDatabase* old = OldFormat())
    return orv2::GetRecord(*old, rin, type, record, detail, mode);
  ORV3* e = Engine(15);
  if (!e) return 0;
  // An exact read of an individual takes the same path as DbGetIndividualRecord. The level is 10
  // whenever detail is set, whatever flag is; without detail it is 9 with flag and 8 without. A
  // variant holding another type or a null pointer goes on to the general read below.
  if (type == db::kIndividual && mode == db::kWalkExact)
    if (auto* const* person = std::get_if<CIndividualRecord*>(&record); person && *person)
      return dbcall::ReadIndividualKept(*e, rin, **person, detail ? 10 : flag ? 9 : 8) == 1 ? 1
                                                                                           : 0;
  // Here any result from 1 up counts as success, while the kept read above accepts exactly 1.
  // Either way the caller sees only 1 or 0.
  return e->Calls().O3_GetRecord(rin, type, record, detail, mode, flag) >= 1 ? 1 : 0;
}

// For the old format the level is passed in the place of detail; for the current one it goes
// straight to the kept read, without the choice between 8, 9 and 10 that DbGetRecord makes.
int DbGetIndividualRecord(std::int32_t rin, CIndividualRecord& record, int level) {
  if (CFamilyDatabase* old = OldFormat())
    return orv2::GetRecord(*old, rin, db::kIndividual, &record, level, db::kWalkExact);
  ORV3* e = Engine(13);
  if (!e) return 0;
  return dbcall::ReadIndividualKept(*e, rin, record, level) == 1 ? 1 : 0;
}

int DbIndividualReadable(std::int32_t rin) {
  if (CFamilyDatabase* old = OldFormat()) {
    // The old format is tested by really reading the record into a scratch object, which is then
    // dropped. The current format has a question of its own for this.
    CIndividualRecord record;
    return orv2::GetRecord(*old, rin, db::kIndividual, &record, 1, db::kWalkExact);
  }
  ORV3* e = Engine(13);
  return e && e->Calls().IndividualReadable(rin) ? 1 : 0;
}

std::int32_t DbAddRecord(int type, int flag, RecordRef record) {
  ORV3* e = dbcall::ForChange(Engine(22));
  if (!e) return 0;
  const std::int32_t n = e->Calls().AddRecord(type, flag != 0, record);
  // Logged only once the engine has given a number, since the line needs it. The text is taken
  // from the caller's record after the add.
  if (n > 0) LogRecordChange(db::kLogAdd, n, type, 0, LogTextOf(type, record));
  return n > 0 ? n : 0;
}

// Asks for a number without adding a record, so ForChange is not involved. It knows the four types
// that LogRecordChange knows; others give 0, as does a missing engine.
std::int32_t DbNextRecordNumber(int type, int flag) {
  ORV3* e = dbcall::EngineQuiet();
  if (!e) return 0;
  switch (type) {
    case db::kIndividual:
      return e->Records().NextNumber(orv::RecordKind::Individual, flag != 0);
    case db::kMarriage:
      return e->Records().NextNumber(orv::RecordKind::Marriage, flag != 0);
    case db::kSource:
      return e->Records().NextNumber(orv::RecordKind::Source, flag != 0);
    case db::kRepository:
      return e->Records().NextNumber(orv::RecordKind::Repository, flag != 0);
    default:
      return 0;
  }
}

int DbUpdateRecord(std::int32_t rin, int type, RecordRef record, int flag) {
  ORV3* e = dbcall::ForChange(Engine(24));
  if (!e) return 0;
  const int result = e->Calls().UpdateRecord(rin, type, record, flag);
  // Only a result of exactly 1 is logged, but the engine's result is returned unaltered, so
  // callers may see values other than 0 and 1.
  if (result == 1) LogRecordChange(db::kLogModify, rin, type, 0, LogTextOf(type, record));
  return result;
}

int DbDeleteRecord(std::int32_t rin, int type) {
  ORV3* e = dbcall::ForChange(Engine(25));
  if (!e) return 0;
  // The engine also answers 1 for a record that was not live, which deletes
  // nothing and writes no line. A source or repository line names the
  // record, which must be read before it goes.
  std::string name;
  // Stays false when logging is off, which spares the reads below, and for types that have no log
  // line.
  bool wasLive = false;
  if (CurrentDatabase->host.logChanges) {
    switch (type) {
      case db::kIndividual:
        wasLive = e->Records().IsLive(orv::RecordKind::Individual, rin) == 1;
        break;
      case db::kMarriage:
        wasLive = e->Records().IsLive(orv::RecordKind::Marriage, rin) == 1;
        break;
      case db::kSource:
        wasLive = e->Records().IsLive(orv::RecordKind::Source, rin) == 1;
        if (wasLive) name = e->Trees().GelAlphaName(rin, orv::kBlockSources);
        break;
      case db::kRepository:
        wasLive = e->Records().IsLive(orv::RecordKind::Repository, rin) == 1;
        if (wasLive) name = e->Trees().GelAlphaName(rin, orv::kBlockRepositories);
        break;
      default:
        break;
    }
  }
  const int result = e->Calls().DllDeleteRecord(rin, type) == 1 ? 1 : 0;
  // Deleting an individual that was already gone can give result 1 with wasLive false: the caller
  // is told 1 and the log gets nothing. The name goes along only for sources and repositories.
  if (result == 1 && wasLive)
    LogRecordChange(db::kLogDelete, rin, type, 0,
                    type == db::kSource || type == db::kRepository ? &name : nullptr);
  return result;
}

// The condition groups as (no engine, or freed whole), so a missing engine answers 1 here, the
// reverse of most calls around it.
int DbIndividualDeleteJudged(std::int32_t rin) {
  ORV3* e = dbcall::EngineQuiet();
  return e == nullptr || e->Deletes().IndividualFreedWhole(rin) ? 1 : 0;
}

// With no engine the answer is 0, the same as for a record that is not deleted, so a 0 alone does
// not prove the record is live.
int DbIsRecordDeleted(int type, std::int32_t rin) {
  if (CFamilyDatabase* old = OldFormat()) return orv2::IsDeleted(*old, type, rin);
  ORV3* e = Engine(28);
  return e ? e->Fields().IsRecordDeleted(type, rin) : 0;
}

// Unlike the two date setters below, which ignore their second parameter, this one checks the type
// and writes nothing unless it is an individual.
int DbSetIndividualUpdateTime(std::int32_t rin, int type, std::int32_t value) {
  ORV3* e = dbcall::ForChange(EngineQuiet());
  if (!e || type != db::kIndividual) return 0;
  return e->Fields().SetIndividualTimeField(rin, kLastUpdateField, value);
}

int DbSetSubmittedStirpbankDate(std::int32_t rin, int, std::int32_t time) {
  ORV3* e = dbcall::ForChange(EngineQuiet());
  return e ? e->Fields().SetIndividualTimeField(rin, kStirpbankField, time) : 0;
}

int DbSetSubmittedLinerollDate(std::int32_t rin, int, std::int32_t time) {
  ORV3* e = dbcall::ForChange(EngineQuiet());
  return e ? e->Fields().SetIndividualTimeField(rin, kLinerollField, time) : 0;
}

int DbSetRelationshipIndicator(std::int32_t rin, const std::string& text) {
  ORV3* e = dbcall::ForChange(Engine(14));
  return e ? e->Fields().SetRelationshipIndicator(rin, text) : 0;
}

int DbReplaceCitationSource(std::int32_t oldSource, std::int32_t newSource) {
  ORV3* e = dbcall::ForChange(Engine(16));
  return e ? e->Fields().ReplaceCitationSource(oldSource, newSource) : 0;
}

namespace {

// Deletes the records (sources or repositories) through deleteAll as one
// change, and logs each one deleted by its name as it read before. The
// records deleted; none when the change could not be written.
template <class DeleteAll>
std::vector<std::int32_t> DeleteNamedRecords(int type, const std::vector<std::int32_t>& rins,
                                             DeleteAll deleteAll) {
  ORV3* e = dbcall::ForChange(Engine(25));
  if (!e) return {};
  const bool source = type == db::kSource;
  const orv::RecordKind kind = source ? orv::RecordKind::Source : orv::RecordKind::Repository;
  // Runs parallel to rins, one entry for each number in the same order. A number that was not live
  // gets an empty string, which later keeps it out of the log. The names must be read here because
  // the deletion follows.
  std::vector<std::string> names;
  if (CurrentDatabase->host.logChanges)
    for (std::int32_t r : rins)
      names.push_back(
          e->Records().IsLive(kind, r) == 1
              ? e->Trees().GelAlphaName(r, source ? orv::kBlockSources : orv::kBlockRepositories)
              : std::string());
  // Opened after the names are read, so that only the deletions fall within the change.
  BlockStore::EditScope edit(e->Blocks());
  std::vector<std::int32_t> deleted = deleteAll(*e, rins);
  // The scope is ended before anything is logged or reported. If the change could not be written,
  // the caller gets an empty list and the log has no line for deletions that did not last.
  if (!edit.End()) return {};
  // With rins 3 and 7, where 7 was not live, names holds the name of 3 and an empty string, and
  // only 3 is logged. The setting must be the same as when names was filled, because names[i] is
  // read on the strength of it.
  if (CurrentDatabase->host.logChanges)
    for (std::size_t i = 0; i < rins.size(); ++i)
      if (!names[i].empty() && std::find(deleted.begin(), deleted.end(), rins[i]) != deleted.end())
        LogRecordChange(db::kLogDelete, rins[i], type, 0, &names[i]);
  return deleted;
}

}  // namespace

// The deleting function is passed in, so sources and repositories share the order of naming,
// deleting, ending the change and logging.
std::vector<std::int32_t> DbDeleteSources(const std::vector<std::int32_t>& sources) {
  return DeleteNamedRecords(db::kSource, sources, orv::DeleteSources);
}

std::vector<std::int32_t> DbDeleteRepositories(const std::vector<std::int32_t>& repositories) {
  return DeleteNamedRecords(db::kRepository, repositories, orv::DeleteRepositories);
}

// The member pointer picks which field is rewritten, here the source of each citation.
// DbReplaceSourceRepositories uses the same template on the repository field of sources. The map
// goes from old number to new, so many moves are handled in one call.
int DbReplaceCitationSources(const std::unordered_map<std::int32_t, std::int32_t>& moves) {
  ORV3* e = dbcall::ForChange(Engine(16));
  return e ? orv::ReplaceReferences(e->Records(), &orv::CitationRec::source, moves) : 0;
}

int DbReplaceSourceRepository(std::int32_t oldRepository, std::int32_t newRepository) {
  ORV3* e = dbcall::ForChange(Engine(16));
  return e ? e->Fields().ReplaceSourceRepository(oldRepository, newRepository) : 0;
}

int DbReplaceSourceRepositories(const std::unordered_map<std::int32_t, std::int32_t>& moves) {
  ORV3* e = dbcall::ForChange(Engine(16));
  return e ? orv::ReplaceReferences(e->Records(), &orv::SourceRec::repository, moves) : 0;
}

int DbGetUserEventTitle(std::int32_t rin, std::string& out) {
  out.clear();
  if (!Engine(16)) return 0;
  CUserEventRecord event;
  const int read = DbGetRecord(rin, CUserEventRecord::kRecordType, &event);
  // A failed read hands its own result back, with out still empty from the clear above.
  if (read <= 0) return read;
  CEventTypeRecord eventType;
  // The title comes from the event's type record. When the event has no type number, or that
  // record cannot be read, the fixed christening text is used, and the call still answers 1.
  if (event.eventTypeNumber != 0 &&
      DbGetRecord(event.eventTypeNumber, CEventTypeRecord::kRecordType, &eventType) == 1)
    out = eventType.title;
  else
    out = res::LoadString(res::kIdsChristening);
  return 1;
}

std::int32_t DbFindEventType(const std::string& title, CEventTypeRecord& record) {
  ORV3* e = EngineQuiet();
  return e ? e->Fields().FindEventType(title, record) : 0;
}

int DbGetSealingStatus(std::int32_t rin, int type) {
  if (CFamilyDatabase* old = OldFormat()) return orv2::SealingStatus(*old, rin, type);
  ORV3* e = Engine(39);
  return e ? e->Fields().SealingState(rin, type) : 0;
}

int DbGetChildrenOrdinanceStatus(std::int32_t rin, int type) {
  if (CFamilyDatabase* old = OldFormat()) return orv2::ChildrenOrdinanceStatus(*old, rin, type);
  ORV3* e = Engine(40);
  return e ? e->Fields().FamilyOrdinanceState(rin, type) : 0;
}

// ---- string stores ----

int DbFindString(const std::string& text, int kind, std::string& out) {
  out.clear();
  ORV3* e = Engine(37);
  return e ? e->Strings().FindText(text, kind, out) : 0;
}

std::int32_t DbFindStringPosition(const std::string& text, int kind) {
  // An empty text is answered before the engine is asked for, so it gives 0 whatever state the
  // database is in.
  if (text.empty()) return 0;
  ORV3* e = Engine(37);
  if (!e) return 0;
  // FindString requires somewhere to write the parent, which this call has no use for.
  std::int32_t parent = 0;
  const std::int32_t found = e->Strings().FindString(text, kind, parent);
  return found > 0 ? found : 0;
}

// The old format has no separate sign of failure, so an empty entry is taken as not found. Only
// text from the current format's store is cut to the limit.
int DbGetString(std::int32_t position, std::string& out) {
  if (CFamilyDatabase* old = OldFormat()) {
    out = orv2::NameEntry(*old, position);
    return out.empty() ? 0 : 1;
  }
  out.clear();
  ORV3* e = Engine(37);
  // The second clear is needed because a failed GetText might have written to out; the caller gets
  // an empty string with every 0.
  if (!e || e->Strings().GetText(position, out) != 1) {
    out.clear();
    return 0;
  }
  if (out.size() > kMaxStringEntry) out.resize(kMaxStringEntry);
  return 1;
}

std::int32_t DbFindOrAddString(const std::string& text, int kind, std::string& out) {
  out.clear();
  ORV3* e = dbcall::ForChange(Engine(38));
  if (!e) return 0;
  // A text added is a change of the file like any other.
  BlockStore::EditScope edit(e->Blocks());
  std::int32_t position = e->Strings().FindOrAddString(text, kind);
  // A position from a change that was not written must not reach the caller, so it is dropped, and
  // out stays empty.
  if (!edit.End()) position = 0;
  // out is read back from the store, so it holds the entry at that position and not a plain copy
  // of text.
  if (position > 0) e->Strings().GetText(position, out);
  return position > 0 ? position : 0;
}

int DbAlphaCompare(const std::string& text1, const std::string& text2, int trim) {
  if (CurrentDatabase->type != CFamilyDatabase::kCurrentFormat) {
    ShowUnknownFileType(res::kIdsUnknownFileType, 45);
    return -1;
  }
  // Trimming happens before the conversion, so the 255 limit counts ANSI characters. The order
  // matters because ANSEL writes an accented letter as a mark followed by its base letter, two
  // bytes for one.
  const std::string a = trim ? Trimmed(text1) : text1;
  const std::string b = trim ? Trimmed(text2) : text2;
  return anselcmp(AnsiToAnsel(a), AnsiToAnsel(b));
}

// Shares the format check with DbAlphaCompare but does no trimming. The conversion is left to
// AlphaCompareCommon and happens only when convert is not 0.
int DbCompareNames(const std::string& a, const std::string& b, int convert) {
  if (CurrentDatabase->type != CFamilyDatabase::kCurrentFormat) {
    ShowUnknownFileType(res::kIdsUnknownFileType, 45);
    return -1;
  }
  return AlphaCompareCommon(a, b, convert != 0, false);
}

// ---- helpers ----

std::string CapitalizeIfNoCapitals(const std::string& text) {
  // One capital anywhere leaves the text as it is: "van Dyke" comes back unchanged, while "van
  // dyke" becomes "Van dyke". Only the first character is ever raised, not the start of each word.
  const bool hasUpper = std::any_of(text.begin(), text.end(), [](char c) {
    return plat::IsAnsiUpper(static_cast<unsigned char>(c));
  });
  std::string out = text;
  // An empty text also has no capitals, so the test for empty is what keeps out[0] from being
  // touched.
  if (!hasUpper && !out.empty())
    out[0] = static_cast<char>(plat::AnsiToUpper(static_cast<unsigned char>(out[0])));
  return out;
}
