#pragma once
// A small family that holds a chain at every place the record table names
// one, made through the engine's own calls into an open family.
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include "CitationRecord.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "EventTypeRecord.h"
#include "FamilyWorkout.h"
#include "MultimediaChain.h"
#include "MultimediaItem.h"
#include "ORV3.h"
#include "SourceRecord.h"
#include "UserEventRecord.h"

// The small family, and beside it: every citation link of individual 3,
// marriage 3 and family link 3 (so that each chain of number 3 has one
// place to go back to); every note field of number 2 (individual, marriage,
// a source's comments and text, a citation's text and comments); two
// pictures of individual 4.
inline bool BuildEveryLink(ORV3& e) {
  bool ok = workout::BuildSmallFamily(e);
  for (const char letter : {db::kOwnerIndividual, db::kOwnerBirth, db::kOwnerChristening,
                            db::kOwnerDeath, db::kOwnerBurial, db::kOwnerBaptism,
                            db::kOwnerEndowment})
    ok &= e.Owners().NewCitation(false, 1, 3, letter) > 0;
  for (const char letter :
       {db::kOwnerMarriage, db::kOwnerMarriageEvent, db::kOwnerSealingToSpouse})
    ok &= e.Owners().NewCitation(false, 2, 3, letter) > 0;
  ok &= e.Owners().NewCitation(false, 2, 3, db::kOwnerFamilyLink) > 0;

  ok &= e.Notes().SetNotes(2, "Ann's sister kept the farm.", 0, false, db::kIndividual) == 1;
  ok &= e.Notes().SetNotes(2, "Banns read three times.", 0, false, db::kMarriage) == 1;
  CSourceRecord source;
  ok &= e.Calls().O3_GetRecord(2, db::kSource, &source, 1) == 1;
  source.SetComments("Copied at the county office.");
  source.SetActualText("Household of Bert Birch, farmer.");
  ok &= e.Calls().UpdateRecord(2, db::kSource, &source) == 1;
  CCitationRecord citation;
  ok &= e.Calls().O3_GetRecord(2, db::kCitation, &citation, 1) == 1;
  citation.SetActualText("Born the fourth of May.");
  citation.SetComments("Entry faded.");
  ok &= e.Calls().UpdateRecord(2, db::kCitation, &citation) == 1;

  CMultimediaList pictures = std::make_unique<CMultimediaItem>();
  pictures->fileName = "farm.jpg";
  pictures->kind = CMultimediaItem::kPhoto;
  pictures->next = std::make_unique<CMultimediaItem>();
  pictures->next->fileName = "church.jpg";
  pictures->next->kind = CMultimediaItem::kPhoto;
  ok &= DbSaveMultimediaChain(4, pictures.get(), db::kIndividual) == 1;
  return ok;
}

// BuildEveryLink, and user events of two individuals and a marriage, and
// pictures of a marriage, a source and a citation: the chains of every
// owner the record table names.
inline bool BuildEveryChain(ORV3& e) {
  bool ok = BuildEveryLink(e);
  CEventTypeRecord type;
  type.title = "Occupation";
  type.shortTitle = type.title;
  type.dateKind = 1;
  const std::int32_t typeNumber = e.Calls().AddRecord(db::kEventType, false, &type);
  ok &= typeNumber > 0;
  for (const auto& [owner, letter, count] :
       {std::tuple{1, db::kOwnerIndividual, 3}, std::tuple{2, db::kOwnerIndividual, 2},
        std::tuple{1, db::kOwnerMarriage, 2}}) {
    for (int i = 0; i < count; ++i) {
      CUserEventRecord event(owner, letter, typeNumber, 0);
      event.date.year = static_cast<std::uint16_t>(1870 + i);
      const std::int32_t number = e.Calls().AddRecord(db::kUserEvent, false, &event);
      ok &= number > 0 && DbLinkRecord(number, db::kUserEvent, owner, letter) == 1;
    }
  }
  for (const auto& [owner, kind] :
       {std::pair{1, db::kMarriage}, std::pair{1, db::kSource}, std::pair{1, db::kCitation}}) {
    CMultimediaList pictures = std::make_unique<CMultimediaItem>();
    pictures->fileName = "first" + std::to_string(kind) + ".jpg";
    pictures->kind = CMultimediaItem::kPhoto;
    pictures->next = std::make_unique<CMultimediaItem>();
    pictures->next->fileName = "second" + std::to_string(kind) + ".jpg";
    pictures->next->kind = CMultimediaItem::kPhoto;
    ok &= DbSaveMultimediaChain(owner, pictures.get(), kind) == 1;
  }
  return ok;
}
