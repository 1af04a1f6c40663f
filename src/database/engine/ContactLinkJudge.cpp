#include "ContactLinkJudge.h"

#include <algorithm>

#include "FileLayout.h"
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
  std::uint8_t contact[ContactRec::kSize];
  for (std::int32_t c = 1; c <= highestContact; ++c)
    if (records.IsLive(RecordKind::Contact, c, contact) == 1) {
      ownedBy_[GetI32(contact)].push_back(c);
      ownerOf_[c] = GetI32(contact);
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
  for (const std::int32_t c : it->second)
    if (LinksNaming(c).empty() || NamedByOnly(c, rin)) return c;
  return 0;
}

bool ContactLinkJudge::OwnersOwn(std::int32_t contact, std::int32_t owner) const {
  const std::vector<std::int32_t>& named = LinksNaming(contact);
  return std::find(named.begin(), named.end(), owner) != named.end();
}
