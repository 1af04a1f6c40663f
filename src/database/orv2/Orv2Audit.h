#pragma once
// The links of an old-format (ORV 2.x) family compared with the records they
// name, before the converter takes them over. Each link is stored on both
// sides: a marriage names its husband and wife and each of them lists it in
// a chain of marriages; a marriage's chain of children runs through the
// children, and each child names the marriage as his parents; an
// individual's notes pointer names the first block of a chain that no one
// else's notes run through. Where the two sides agree the link is taken;
// where they disagree the side that the rest of the family confirms is
// taken, and the disagreement is told in the converter's summary, never
// converted silently.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "MultimediaItem.h"

class CFamilyDatabase;

namespace orv2 {

struct LinkAudit {
  // By old marriage number: the spouses the conversion links (0 none).
  std::vector<std::int32_t> husband, wife;
  // By old individual number: the marriage whose child he becomes (0 none).
  std::vector<std::int32_t> parents;
  // By old individual number: the sex his marriages tell where his sex
  // letter does not ('M' or 'F'; 0 his letter as read).
  std::vector<char> sex;
  // By old individual number: the note blocks whose text he keeps, in
  // order (none for notes that belong to someone else).
  std::vector<std::vector<std::int32_t>> notes;
  // By old individual number: the offsets in multim2.dat of the entries
  // whose items he keeps, in chain order.
  std::vector<std::vector<std::uint32_t>> media;
  // By offset: the kind of an entry kept although its kind letter is the
  // deleted mark.
  std::map<std::uint32_t, char> mediaKinds;
  // What no individual is given: runs of note blocks that hold text, in
  // chain order each, and the offsets of live multimedia entries. The
  // converter keeps them where the summary says.
  std::vector<std::vector<std::int32_t>> strayNotes;
  std::vector<std::uint32_t> strayMedia;
  // One line for each disagreement, in the words of the summary.
  std::vector<std::string> notices;

  std::int32_t Husband(std::int32_t mrin) const { return At(husband, mrin); }
  std::int32_t Wife(std::int32_t mrin) const { return At(wife, mrin); }
  std::int32_t Parents(std::int32_t rin) const { return At(parents, rin); }
  char Sex(std::int32_t rin) const {
    return rin > 0 && static_cast<std::size_t>(rin) < sex.size()
               ? sex[static_cast<std::size_t>(rin)]
               : 0;
  }
  const std::vector<std::int32_t>& Notes(std::int32_t rin) const { return Of(notes, rin); }
  const std::vector<std::uint32_t>& Media(std::int32_t rin) const { return Of(media, rin); }
  // The kind the entry at offset is read as; 0 for its stored letter.
  char MediaKind(std::uint32_t at) const {
    const auto it = mediaKinds.find(at);
    return it == mediaKinds.end() ? 0 : it->second;
  }

 private:
  static std::int32_t At(const std::vector<std::int32_t>& v, std::int32_t n) {
    return n > 0 && static_cast<std::size_t>(n) < v.size() ? v[static_cast<std::size_t>(n)] : 0;
  }
  template <class T>
  static const T& Of(const std::vector<T>& v, std::int32_t n) {
    static const T none{};
    return n > 0 && static_cast<std::size_t>(n) < v.size() ? v[static_cast<std::size_t>(n)] : none;
  }
};

// Settles the deleted marks of the open old family db against its chains of
// deleted records: a record marked deleted that its chain does not hold and
// that holds data is read as live, and a record on the chain that is not
// marked and holds nothing past the chain's link as deleted
// (db.oldLiveOverride); each record kept so is told in notices.
void SettleDeleteMarks(CFamilyDatabase& db, std::vector<std::string>& notices);

// Compares the links of the open old family db (its damage reports go where
// db sends them).
LinkAudit AuditLinks(CFamilyDatabase& db);

// The items of the multim2.dat entries at offsets of the open old family
// db, in their order, each read as the audit read it and given owner; an
// entry that cannot be read so is left out and told in notices, in the
// words of the summary.
CMultimediaList AuditedItems(CFamilyDatabase& db, const LinkAudit& audit,
                             const std::vector<std::uint32_t>& offsets, std::int32_t owner,
                             std::vector<std::string>& notices);

}  // namespace orv2
