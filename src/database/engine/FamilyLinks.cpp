// Walking the spouse chains and the children and parents rings, and the
// relation queries built on them.
#include <algorithm>
#include <string>
#include <unordered_set>

#include "BlockStore.h"
#include "ChainDamage.h"
#include "DbCodes.h"
#include "FamilyLinks.h"
#include "NumberIndex.h"
#include "ORV3.h"
#include "Ports.h"
#include "RecordStore.h"
#include "StringIds.h"
#include "WalkedNumbers.h"

using namespace orv;

namespace {

// Tells once that a chain or ring is damaged (TellDamagedChain).
void ReportDamage(RecordStore& records, const char* kind, const std::string& what,
                  RecordKind ownerKind, std::int32_t owner, const char* at, RecordKind atKind,
                  std::int32_t r, const std::vector<std::int32_t>& walked) {
  // r is the number the walk stopped at and walked holds the members it had already accepted; when
  // the damage is a loop, r is among them too.
  TellDamagedChain(records, kind, DamagedChainText(what, owner, at, r), ownerKind, owner, atKind,
                   walked, r);
}

// The link field that leads on around a ring, and the ring's owner a link
// names.
std::int32_t& NextInRing(FamilyLinkRec& rec, FamilyLinks::RingSide side) {
  // Returned by reference because WriteRing assigns through it as well as reading it; on the
  // children side the link leads on by its marriage field, on the parents side by its child field.
  return side == FamilyLinks::kChildren ? rec.nextInMarriage : rec.nextInChild;
}
std::int32_t OwnerInRing(const FamilyLinkRec& rec, FamilyLinks::RingSide side) {
  // The owner is one end of the link; the other end, which WalkRing checks separately, is the
  // field this does not return.
  return side == FamilyLinks::kChildren ? rec.marriage : rec.child;
}

// The head of a ring as its owner (a marriage or an individual) holds it;
// false when the owner is not live.
template <class Owner>
bool ReadRingHead(RecordStore& records, std::int32_t owner, std::int32_t Owner::*field,
                  std::int32_t& head) {
  Owner rec;
  // On false, head keeps the caller's value, so a caller has to test the result before it walks
  // from head.
  if (records.IsLive(Owner::kKind, owner) != 1 || !records.Read(owner, rec)) return false;
  head = rec.*field;
  return true;
}

// Stores a new head in the owner; false when it cannot be read or written.
template <class Owner>
bool WriteRingHead(RecordStore& records, std::int32_t owner, std::int32_t Owner::*field,
                   std::int32_t head) {
  Owner rec;
  if (!records.Read(owner, rec)) return false;
  // A head that already stands as wanted counts as stored without a write, so reordering only the
  // later members of a ring leaves the owner's record untouched.
  if (rec.*field == head) return true;
  rec.*field = head;
  return records.Write(owner, rec) != 0;
}

}  // namespace

FamilyLinks::FamilyLinks(EngineHost* host, RecordStore& records, OwnerChains& owners,
                         RecordDeletes& deletes)
    : host_(host), records_(records), owners_(owners), deletes_(deletes) {}

void FamilyLinks::LogLink(char kind, char action, std::int32_t number, std::int32_t second) {
  // Both tests are needed: the hook is empty until one is set, and calling an empty std::function
  // throws.
  if (host_->logChanges && linkLog_) linkLog_(kind, action, number, second);
}

std::vector<std::int32_t> FamilyLinks::SpouseChain(std::int32_t rin) {
  std::vector<std::int32_t> chain;
  IndividualRec person;
  // An individual who is not live gives the same empty chain as one without marriages. Callers
  // that must tell the two apart ask IsLive themselves, as GetRelation and GetRelationList do.
  if (records_.IsLive(RecordKind::Individual, rin) != 1 || !records_.Read(rin, person))
    return chain;
  WalkedNumbers seen;
  // Distinct marriages cannot outnumber the highest marriage number, so a longer walk is damage.
  const std::int32_t highest = records_.Highest(RecordKind::Marriage);
  std::int32_t m = person.firstMarriage;
  // Each marriage leads on by the field of the side that names the person;
  // 0 or a marriage naming itself ends the chain.
  while (m != 0) {
    std::uint8_t buf[MarriageRec::kSize];
    MarriageRec rec;
    const bool live = records_.IsLive(RecordKind::Marriage, m, buf) == 1;
    rec.Decode(buf);
    // The liveness test comes first, so the decoded fields decide nothing for a record that is not
    // live. Insert fails on a number met before: a chain 3, 7, 3 is reported at the second 3 and
    // comes back as 3, 7.
    if (!live || !seen.Insert(m) || static_cast<std::int32_t>(seen.Size()) > highest ||
        (rec.husband != rin && rec.wife != rin)) {
      ReportDamage(records_, "Damaged marriages of an individual", "The marriages of individual",
                   RecordKind::Individual, rin, "marriage", RecordKind::Marriage, m, chain);
      // What was walked before the damage is still returned, so a caller may be holding only the
      // front part of a chain and cannot tell so from the result.
      break;
    }
    chain.push_back(m);
    // Where a marriage names the person on both sides, the husband's field leads on.
    const std::int32_t next = rec.husband == rin ? rec.husbandNext : rec.wifeNext;
    if (next == m) break;
    m = next;
  }
  return chain;
}

std::vector<std::int32_t> FamilyLinks::WalkRing(RingSide side, std::int32_t head,
                                                std::int32_t owner) {
  std::vector<std::int32_t> ring;
  // A head of 0 or below is taken as a ring without members, and no damage is told.
  if (head <= 0) return ring;
  WalkedNumbers seen;
  std::int32_t link = head;
  while (true) {
    std::uint8_t buf[FamilyLinkRec::kSize];
    FamilyLinkRec rec;
    const bool live = records_.IsLive(RecordKind::FamilyLink, link, buf) == 1;
    rec.Decode(buf);
    // A number at the link's other end the file has never given is damage:
    // the next new record of that number would be taken as named by it. So
    // is one that reads deleted: a delete unlinks its record first.
    const std::int32_t other = side == kChildren ? rec.child : rec.marriage;
    const RecordKind otherKind = side == kChildren ? RecordKind::Individual : RecordKind::Marriage;
    // An other end of 0 is allowed, as for a link without parents. For a link that is not live the
    // second lookup is skipped, since the test below stops on it anyway.
    const bool otherEnd = other >= 0 && other <= records_.Highest(otherKind) &&
                          (other == 0 || !live || records_.IsLive(otherKind, other) != -1);
    // Only a return to the head closes a ring. Links 4, 6, 9 leading back to 4 end quietly, but
    // with 9 leading back to 6 Insert fails at the second 6, which is reported, and 4, 6, 9 are
    // returned.
    if (!live || OwnerInRing(rec, side) != owner || !otherEnd || !seen.Insert(link)) {
      const bool children = side == kChildren;
      ReportDamage(records_,
                   children ? "Damaged children of a marriage"
                            : "Damaged parent families of an individual",
                   children ? "The children of marriage" : "The parent families of individual",
                   children ? RecordKind::Marriage : RecordKind::Individual, owner, "family link",
                   RecordKind::FamilyLink, link, ring);
      break;
    }
    ring.push_back(link);
    const std::int32_t next = NextInRing(rec, side);
    // A link that leads nowhere closes the ring, as the link writer closes
    // an empty one and Check/Repair leaves one.
    if (next == head || next == 0) break;
    link = next;
  }
  return ring;
}

std::vector<std::int32_t> FamilyLinks::Ring(RingSide side, std::int32_t owner) {
  std::int32_t head = 0;
  // The field pointer also picks the record type: firstChildLink makes ReadRingHead read a
  // marriage, firstParentLink an individual.
  const bool live = side == kChildren
                        ? ReadRingHead(records_, owner, &MarriageRec::firstChildLink, head)
                        : ReadRingHead(records_, owner, &IndividualRec::firstParentLink, head);
  if (!live) return {};
  return WalkRing(side, head, owner);
}

bool FamilyLinks::WriteRing(RingSide side, std::int32_t owner,
                            const std::vector<std::int32_t>& links) {
  // A failed read gives up at once, while a failed write is remembered and the rest still written.
  // Either way false can mean that some links already lead on in the new order.
  bool ok = true;
  for (std::size_t i = 0; i < links.size(); ++i) {
    FamilyLinkRec rec;
    if (!records_.Read(links[i], rec)) return false;
    // The remainder brings the last link back to the first: for 4, 6, 9 the next links become 6,
    // 9, 4, and a single link leads to itself.
    const std::int32_t next = links[(i + 1) % links.size()];
    if (NextInRing(rec, side) != next) {
      NextInRing(rec, side) = next;
      ok = records_.Write(links[i], rec) && ok;
    }
  }
  // An empty list clears the owner's head. Links that are left out of the list are not touched
  // here and keep their old next fields.
  const std::int32_t head = links.empty() ? 0 : links.front();
  const bool written = side == kChildren
                           ? WriteRingHead(records_, owner, &MarriageRec::firstChildLink, head)
                           : WriteRingHead(records_, owner, &IndividualRec::firstParentLink, head);
  return written && ok;
}

int FamilyLinks::GetRelation(std::int32_t record, int relation, int count,
                             std::vector<std::int32_t>& out) {
  BlockStore::ReadScope reading(records_.Blocks());
  out.clear();
  switch (relation) {
    case db::kRelSpouses: {
      MarriageRec m;
      if (records_.IsLive(RecordKind::Marriage, record) != 1 || !records_.Read(record, m)) {
        out = {0, 0};
        return 0;
      }
      out = {m.husband, m.wife};
      return 1;
    }
    case db::kRelMarriages: {
      const bool live = records_.IsLive(RecordKind::Individual, record) == 1;
      const std::vector<std::int32_t> chain =
          live ? SpouseChain(record) : std::vector<std::int32_t>{};
      // With count 3, a chain of 5, 8 gives 5, 8, 0; with count 1 it gives 5 alone.
      for (int i = 0; i < count; ++i)
        out.push_back(i < static_cast<int>(chain.size()) ? chain[i] : 0);
      return live ? 1 : 0;
    }
    case db::kRelParents: {
      if (records_.IsLive(RecordKind::Individual, record) != 1) {
        if (count == 0) out = {0, 0, 0};
        return 0;
      }
      const std::vector<std::int32_t> ring = Ring(kParents, record);
      if (count == 0) {
        out = {0, 0, 0};
        FamilyLinkRec link;
        MarriageRec m;
        // The marriage number is given even when its record does not read as live; husband and
        // wife then stay 0.
        if (!ring.empty() && records_.Read(ring.front(), link) && link.marriage > 0) {
          out[0] = link.marriage;
          if (records_.IsLive(RecordKind::Marriage, link.marriage) == 1 &&
              records_.Read(link.marriage, m)) {
            out[1] = m.husband;
            out[2] = m.wife;
          }
        }
        return 1;
      }
      for (std::int32_t l : ring) {
        // The limit is tested against the numbers given, not the links passed, so links without a
        // marriage do not use it up. A count below 0 never stops the loop.
        if (count > 0 && static_cast<int>(out.size()) >= count) break;
        FamilyLinkRec link;
        if (records_.Read(l, link) && link.marriage > 0) out.push_back(link.marriage);
      }
      return 1;
    }
    case db::kRelChildren: {
      if (records_.IsLive(RecordKind::Marriage, record) != 1) return -1;
      for (std::int32_t l : Ring(kChildren, record)) {
        // Unlike the parents relation, a count of 0 or below gives no children here, not all of
        // them.
        if (static_cast<int>(out.size()) >= count) break;
        FamilyLinkRec link;
        if (records_.Read(l, link)) out.push_back(link.child);
      }
      return 1;
    }
    case db::kRelPreviousSibling: {
      // Sized before any check, so the early returns below still hand back the full number of
      // zeros.
      out.assign(count != 0 ? 3 : 1, 0);
      if (records_.IsLive(RecordKind::Individual, record) != 1) return 0;
      const std::vector<std::int32_t> parents = Ring(kParents, record);
      FamilyLinkRec first;
      if (parents.empty() || !records_.Read(parents.front(), first) || first.marriage <= 0)
        return 1;
      const std::vector<std::int32_t> ring = Ring(kChildren, first.marriage);
      // The same link stands in both rings, so the child's first parent link marks his place among
      // the children. In a ring 4, 6, 9 link 6 gives the child of link 4; link 4 gives 0, as the
      // search does not wrap round to 9.
      const auto at = std::find(ring.begin(), ring.end(), parents.front());
      if (at != ring.end() && at != ring.begin()) {
        FamilyLinkRec before;
        if (records_.Read(*(at - 1), before)) out[0] = before.child;
      }
      MarriageRec m;
      if (count != 0 && records_.Read(first.marriage, m)) {
        out[1] = m.husband;
        out[2] = m.wife;
      }
      return 1;
    }
    default:
      plat::MessageBox("Bad Relation", "GetRelation", plat::kMbOk);
      return 0;
  }
}

int FamilyLinks::GetRelationCount(std::int32_t record, int relation, bool individual) {
  BlockStore::ReadScope reading(records_.Blocks());
  if (!individual) {
    if (relation != db::kRelChildren) {
      plat::MessageBox("MRin can't have that relationship", "Yo", plat::kMbOk);
      return 0;
    }
    return static_cast<int>(Ring(kChildren, record).size());
  }
  switch (relation) {
    case db::kRelSpouses:
    case db::kRelMarriages:
      return static_cast<int>(SpouseChain(record).size());
    case db::kRelFather:
    case db::kRelMother: {
      int n = 0;
      // Father and mother give the same count: it is the families that are counted, whether or not
      // the marriage names a husband or a wife.
      for (std::int32_t l : Ring(kParents, record)) {
        FamilyLinkRec link;
        if (records_.Read(l, link) && link.marriage > 0) ++n;
      }
      return n;
    }
    case db::kRelChildren: {
      int n = 0;
      // Links are counted, not people, so a child linked to two of the marriages counts twice.
      for (std::int32_t m : SpouseChain(record)) n += static_cast<int>(Ring(kChildren, m).size());
      return n;
    }
    default:
      plat::MessageBox("Unsupported case in GetRelationCount", "Yo", plat::kMbOk);
      return 0;
  }
}

int FamilyLinks::GetRelationList(std::vector<std::int32_t>& list, int relation, int mode,
                                 std::int32_t record, std::int32_t only) {
  BlockStore::ReadScope reading(records_.Blocks());
  list.clear();
  switch (relation) {
    case db::kRelSpouses: {
      if (records_.IsLive(RecordKind::Individual, record) != 1) return -1;
      for (std::int32_t m : SpouseChain(record)) {
        MarriageRec rec;
        records_.Read(m, rec);
        const std::int32_t other = rec.husband == record ? rec.wife : rec.husband;
        // No mode is refused here: any value outside 0 to 3 gives pairs of marriage and other
        // spouse.
        if (mode == 0) {
          list.push_back(m);
        } else if (mode == 1 || mode == 2) {
          list.insert(list.end(), {m, rec.husband, rec.wife});
          if (mode == 2) list.push_back(rec.firstChildLink);
        } else if (mode == 3) {
          list.push_back(other);
        } else {
          list.insert(list.end(), {m, other});
        }
      }
      break;
    }
    case db::kRelParents: {
      if (records_.IsLive(RecordKind::Individual, record) != 1 || mode < 0 || mode == 4 || mode > 5)
        return -1;
      for (std::int32_t l : Ring(kParents, record)) {
        FamilyLinkRec link;
        records_.Read(l, link);
        if (mode == 0) {
          // Only this mode drops a link without a marriage; the others give it an entry, so that
          // entries keep a fixed width.
          if (link.marriage > 0) list.push_back(link.marriage);
        } else if (mode == 5) {
          list.insert(list.end(), {link.marriage, l});
        } else {
          MarriageRec m;
          const bool live = link.marriage > 0 &&
                            records_.IsLive(RecordKind::Marriage, link.marriage) == 1 &&
                            records_.Read(link.marriage, m);
          if (live) {
            list.insert(list.end(), {link.marriage, m.husband, m.wife});
          } else {
            // A marriage that cannot be read gives 0 for its own number as well. In mode 3, link
            // 12 without parents comes out as 0, 0, 0, 12.
            list.insert(list.end(), {0, 0, 0});
          }
          if (mode == 2) list.push_back(live ? m.firstChildLink : 0);
          if (mode == 3) list.push_back(l);
        }
      }
      break;
    }
    case db::kRelChildren: {
      std::vector<std::int32_t> ring;
      if (mode == 0) {
        if (records_.IsLive(RecordKind::Marriage, record) != 1) return -1;
        ring = Ring(kChildren, record);
      } else {
        // The record is the first link of a children ring.
        FamilyLinkRec first;
        if (records_.IsLive(RecordKind::FamilyLink, record) != 1 || !records_.Read(record, first))
          return -1;
        // The given link serves as the head, and the marriage's own head is not consulted. Started
        // at 6, a ring 4, 6, 9 comes out as 6, 9, 4.
        ring = WalkRing(kChildren, record, first.marriage);
      }
      for (std::int32_t l : ring) {
        FamilyLinkRec link;
        if (records_.Read(l, link)) list.push_back(link.child);
      }
      break;
    }
    case db::kRelFamilyLinks: {
      const bool ofIndividual = mode == db::kRelParents;
      if (mode != db::kRelParents && mode != db::kRelChildren) return -1;
      if (records_.IsLive(ofIndividual ? RecordKind::Individual : RecordKind::Marriage, record) !=
          1)
        return -1;
      for (std::int32_t l : ofIndividual ? Ring(kParents, record) : Ring(kChildren, record)) {
        FamilyLinkRec link;
        records_.Read(l, link);
        // The filter looks at the end away from the owner: the marriage for an individual's links,
        // the child for a marriage's.
        if (only == 0 || (ofIndividual ? link.marriage : link.child) == only) list.push_back(l);
      }
      break;
    }
    default:
      return -1;
  }
  // This counts numbers, not families: two marriages listed in spouse mode 2 return 8.
  return static_cast<int>(list.size());
}

bool FamilyLinks::ParentLinkHeld(std::int32_t child, std::int32_t marriage) {
  std::vector<std::int32_t> unheld;
  {
    BlockStore::ReadScope reading(records_.Blocks());
    const std::vector<std::int32_t> children = Ring(kChildren, marriage);
    for (const std::int32_t l : Ring(kParents, child)) {
      FamilyLinkRec link;
      // A link is unheld when it names the marriage from the child's ring but is absent from the
      // marriage's own ring.
      if (records_.Read(l, link) && link.marriage == marriage &&
          std::find(children.begin(), children.end(), l) == children.end())
        unheld.push_back(l);
    }
  }
  // Also true when none of the child's links names the marriage, so this does not prove that he is
  // its child.
  if (unheld.empty()) return true;
  const auto note = [this](RecordKind k, std::int32_t n) {
    records_.Blocks().NoteDamagedRecord(records_.LocateRecord(k, n),
                                        static_cast<std::size_t>(LayoutOf(k).size));
  };
  note(RecordKind::Individual, child);
  for (const std::int32_t l : unheld) note(RecordKind::FamilyLink, l);
  records_.Blocks().TellDamagedPartRefused(res::kIdsChangeNotMadeDamagedChain);
  return false;
}

int FamilyLinks::HasChildren(std::int32_t record, int type) {
  BlockStore::ReadScope reading(records_.Blocks());
  auto hasChild = [this](std::int32_t m) {
    MarriageRec rec;
    // Only the head field is looked at and the ring is not walked, so a head above 0 counts even
    // if its link is damaged.
    return records_.IsLive(RecordKind::Marriage, m) == 1 && records_.Read(m, rec) &&
           rec.firstChildLink > 0;
  };
  if (type == db::kMarriage) return hasChild(record) ? 1 : 0;
  if (type != db::kIndividual) return 0;
  for (std::int32_t m : SpouseChain(record))
    if (hasChild(m)) return 1;
  return 0;
}

std::int32_t FamilyLinks::FindChildWithChildren(std::int32_t rin, std::int32_t preferredMarriage) {
  std::vector<std::int32_t> marriages = SpouseChain(rin);
  const auto preferred = std::find(marriages.begin(), marriages.end(), preferredMarriage);
  // Moves the preferred marriage to the front and keeps the others in order: 5, 8, 3 with 3
  // preferred becomes 3, 5, 8. A marriage not in the chain changes nothing.
  if (preferred != marriages.end()) std::rotate(marriages.begin(), preferred, preferred + 1);
  std::int32_t last = 0;
  for (std::int32_t m : marriages) {
    for (std::int32_t l : Ring(kChildren, m)) {
      FamilyLinkRec link;
      if (!records_.Read(l, link)) continue;
      // Overwritten for each link read, so without a child who has children the result is the last
      // child of the last marriage that has one.
      last = link.child;
      if (HasChildren(link.child, db::kIndividual)) return link.child;
    }
  }
  return last;
}
