#pragma once
// What the database calls share: the choice of the engine by database type
// and the unknown-type message with the call's number.

#include "FamilyDatabase.h"
#include "ORV3.h"
#include "StringIds.h"

namespace dbcall {

// The engine of the open current-format file. On a database of another type
// (the old format included, which is read-only and whose reads the calls
// hand to its reader first) the unknown-type box with the call number is
// shown first; a current-format
// database that is closed answers null without a message.
inline ORV3* Engine(long call) {
  CFamilyDatabase& db = *CurrentDatabase;
  if (db.type == CFamilyDatabase::kCurrentFormat) return db.engine.get();
  ShowUnknownFileType(res::kIdsUnknownFileType, call);
  return nullptr;
}

// The same without any message (the calls whose other types answer silently).
inline ORV3* EngineQuiet() {
  CFamilyDatabase& db = *CurrentDatabase;
  return db.type == CFamilyDatabase::kCurrentFormat ? db.engine.get() : nullptr;
}

// The engine e of db (as Engine or EngineQuiet gave it) for a change of its
// file: null for a family opened read-only, whose change is refused before
// the engine changes anything, and told as a change not made.
inline ORV3* ForChange(ORV3* e, const CFamilyDatabase& db = *CurrentDatabase) {
  if (e == nullptr || !db.host.readOnly) return e;
  e->Blocks().TellReadOnlyRefused();
  return nullptr;
}

// Individual rin at a detail level (RecordCalls::ReadIndividualRecord),
// answered from memory while a DbReadCache lives and keeps it.
int ReadIndividualKept(ORV3& e, std::int32_t rin, CIndividualRecord& record, int level);

// The open database when it is an old-format family, whose reads go to its
// reader (orv2::); null otherwise.
inline CFamilyDatabase* OldFormat() {
  CFamilyDatabase& db = *CurrentDatabase;
  return db.type == CFamilyDatabase::kOldFormat ? &db : nullptr;
}

}  // namespace dbcall
