#pragma once
// Whose contact a contact record is, as the witnesses of the file tell it
// together: the contact link of each live individual's extension and the
// owner field of each live contact. A link counts where the contact names
// its individual back; a damaged link is outvoted by the contact whose
// owner names the individual and that no other individual's link names.
// Check/Repair's contact passes ask this one judge, and so do the changes
// that rely on an individual's contact (a delete, a first contact): a
// judge of one individual, fed by the number index's lists.
//
// Keeps: every extension's contact link and every live contact's owner,
// read once; what the judge answers reads nothing more of the file. A judge
// of one individual keeps only his link, the live contacts that name him or
// that his link names, and the links of live individuals that name those:
// its answers about his contacts are the whole judge's.

#include <cstdint>
#include <map>
#include <vector>

class NumberIndex;
class RecordStore;

class ContactLinkJudge {
 public:
  // Reads individuals 1 to highestIndividual and contacts 1 to
  // highestContact.
  ContactLinkJudge(RecordStore& records, std::int32_t highestIndividual,
                   std::int32_t highestContact);
  // The judge of individual rin's contacts, from the contacts numbers lists
  // under him and the extensions it lists under each of them.
  ContactLinkJudge(RecordStore& records, NumberIndex& numbers, std::int32_t rin);

  // The individuals whose contact link names contact, in file order.
  const std::vector<std::int32_t>& LinksNaming(std::int32_t contact) const;
  // Whether the one individual whose link names contact is rin.
  bool NamedByOnly(std::int32_t contact, std::int32_t rin) const {
    const std::vector<std::int32_t>& named = LinksNaming(contact);
    return named.size() == 1 && named.front() == rin;
  }
  // The contact whose owner names rin and that no individual's link but
  // rin's names, the first in file order; 0 when none.
  std::int32_t OwnByBackLink(std::int32_t rin) const;
  // Whether contact, whose owner field names owner, is that owner's own:
  // his link names it as well.
  bool OwnersOwn(std::int32_t contact, std::int32_t owner) const;
  // The live contacts whose owner names rin that no individual's link
  // names and that link (his own) does not: none places them, so a change
  // that relies on his contact link would leave them naming him.
  std::vector<std::int32_t> LeftOut(std::int32_t rin, std::int32_t link) const;
  // The owner field of a live contact as read; 0 for one not live.
  std::int32_t OwnerOf(std::int32_t contact) const {
    const auto it = ownerOf_.find(contact);
    return it == ownerOf_.end() ? 0 : it->second;
  }

 private:
  std::map<std::int32_t, std::vector<std::int32_t>> namedBy_;   // contact -> individuals
  std::map<std::int32_t, std::vector<std::int32_t>> ownedBy_;   // owner -> live contacts
  std::map<std::int32_t, std::int32_t> ownerOf_;                // live contact -> owner
  // Reads contact c when it is live.
  void ReadContact(RecordStore& records, std::int32_t c);
};
