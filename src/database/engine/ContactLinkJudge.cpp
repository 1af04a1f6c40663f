/*
 * Gathers both ends of the contact links into maps when constructed, then answers from the maps
 * alone. ReadContact fills the owner side for both constructors; the link side comes from live
 * individuals' extensions. The answers compare the two sides, and which contact counts as first
 * depends on the owner lists staying sorted.
 */
#include "ContactLinkJudge.h"

#include <algorithm>

#include "FileLayout.h"
#include "NumberIndex.h"
#include "RecordStore.h"
#include "Records.h"

using namespace orv;

ContactLinkJudge::ContactLinkJudge(RecordStore& records, std::int32_t highestIndividual,
                                   std::int32_t highestContact) {
  std::uint8_t ext[IndividualExtRec::kSize];
  for (std::int32_t rin = 1; rin <= highestIndividual; ++rin) {
    if (records.IsLive(RecordKind::Individual, rin) != 1 ||
        records.LocateRecord(RecordKind::IndividualExt, rin) < 0 ||
        !records.ReadRaw(RecordKind::IndividualExt, rin, ext))
      continue;
    if (const std::int32_t contact = GetI32(ext + 16); contact > 0)
      namedBy_[contact].push_back(rin);
  }
  for (std::int32_t c = 1; c <= highestContact; ++c) ReadContact(records, c);
}

void ContactLinkJudge::ReadContact(RecordStore& records, std::int32_t c) {
  std::uint8_t contact[ContactRec::kSize];
  // A contact already read is skipped, since the one-individual constructor can meet it twice, in
  // the index's list and through his own link.
  if (c <= 0 || ownerOf_.count(c) != 0 || records.IsLive(RecordKind::Contact, c, contact) != 1)
    return;
  std::vector<std::int32_t>& owned = ownedBy_[GetI32(contact)];
  // Sorted insertion holds whatever order contacts arrive in: 4, 9, then 6 gives 4, 6, 9, so
  // OwnByBackLink tries the lowest first.
  owned.insert(std::upper_bound(owned.begin(), owned.end(), c), c);
  ownerOf_[c] = GetI32(contact);
}

ContactLinkJudge::ContactLinkJudge(RecordStore& records, NumberIndex& numbers, std::int32_t rin) {
  std::uint8_t ext[IndividualExtRec::kSize];
  // An extension's link counts where its individual is live, as the whole
  // judge reads it.
  const auto linkOf = [&](std::int32_t n) -> std::int32_t {
    return records.IsLive(RecordKind::Individual, n) == 1 &&
                   records.LocateRecord(RecordKind::IndividualExt, n) >= 0 &&
                   records.ReadRaw(RecordKind::IndividualExt, n, ext)
               ? GetI32(ext + 16)
               : 0;
  };
  std::vector<std::int32_t> contacts =
      numbers.RecordsNaming(NumberIndex::Named::ContactOwner, rin);
  if (const std::int32_t own = linkOf(rin); own > 0) contacts.push_back(own);
  for (const std::int32_t c : contacts) {
    ReadContact(records, c);
    // A second pass over the same contact would list its individuals twice, and NamedByOnly would
    // then see two names instead of one.
    if (namedBy_.count(c) != 0) continue;
    for (const std::int32_t n : numbers.RecordsNaming(NumberIndex::Named::ContactLink, c))
      if (linkOf(n) == c) namedBy_[c].push_back(n);
  }
}

const std::vector<std::int32_t>& ContactLinkJudge::LinksNaming(std::int32_t contact) const {
  static const std::vector<std::int32_t> kNone;
  const auto it = namedBy_.find(contact);
  return it == namedBy_.end() ? kNone : it->second;
}

std::int32_t ContactLinkJudge::OwnByBackLink(std::int32_t rin) const {
  const auto it = ownedBy_.find(rin);
  if (it == ownedBy_.end()) return 0;
  // If contacts 4 and 9 name individual 7 but only individual 3 links to 4, then 4 is passed over
  // and 9, linked by nobody, is returned.
  for (const std::int32_t c : it->second)
    if (LinksNaming(c).empty() || NamedByOnly(c, rin)) return c;
  return 0;
}

bool ContactLinkJudge::OwnersOwn(std::int32_t contact, std::int32_t owner) const {
  const std::vector<std::int32_t>& named = LinksNaming(contact);
  return std::find(named.begin(), named.end(), owner) != named.end();
}

std::vector<std::int32_t> ContactLinkJudge::LeftOut(std::int32_t rin, std::int32_t link) const {
  std::vector<std::int32_t> left;
  const auto it = ownedBy_.find(rin);
  if (it == ownedBy_.end()) return left;
  // With link 0, every unlinked contact that names him is returned.
  for (const std::int32_t c : it->second)
    if (c != link && LinksNaming(c).empty()) left.push_back(c);
  return left;
}
