/*
 * Moves an individual's contact fields into a flat array for the screen and back, joining the two
 * stored address lines into one street text when reading and splitting it when writing. The length
 * check splits the street the same way, so it measures the lines that would be stored.
 */
#include "ContactFields.h"

#include "Ansel.h"
#include "IndividualNode.h"
#include "ParentLinks.h"

namespace {

using Rec = CIndividualRecord;
// The stored field of each shown field but the street address.
constexpr int kStored[CContactFields::kFieldCount] = {Rec::kContactName,       -1,
                                                      Rec::kContactCity,       Rec::kContactState,
                                                      Rec::kContactPostalCode, Rec::kContactCountry,
                                                      Rec::kContactPhone,      Rec::kContactEmail,
                                                      Rec::kContactHomePage};

}  // namespace

CContactFields::CContactFields(const CIndividualNode& person) {
  // The street's table entry is -1 because it has no single stored field; it is filled after the
  // loop.
  for (int i = 0; i < kFieldCount; ++i)
    if (kStored[i] >= 0) person.GetContact(kStored[i], values[i]);
  std::string line1, line2;
  person.GetContact(Rec::kContactAddress1, line1);
  person.GetContact(Rec::kContactAddress2, line2);
  values[kStreet] = JoinStreetAddress(line1, line2);
}

void CContactFields::ApplyTo(CIndividualNode& person) const {
  person.SetContact(Rec::kContactName, values[kName]);
  std::string line1, line2;
  SplitStreetAddress(values[kStreet], line1, line2);
  person.SetContact(Rec::kContactAddress1, line1);
  person.SetContact(Rec::kContactAddress2, line2);
  // Starts at kCity because name and street are set above, which keeps the -1 entry out of
  // SetContact.
  for (int i = kCity; i < kFieldCount; ++i) person.SetContact(kStored[i], values[i]);
}

int CContactFields::FirstTooLong() const {
  // Measured after conversion: 200 letters, 60 of them accented, count as 260 and do not fit.
  const auto tooLong = [](const std::string& text) {
    return AnsiToAnsel(text).size() > static_cast<std::size_t>(kMaxChars);
  };
  for (int i = 0; i < kFieldCount; ++i) {
    if (i == kStreet) {
      std::string line1, line2;
      SplitStreetAddress(values[i], line1, line2);
      if (tooLong(line1) || tooLong(line2)) return i;
    } else if (tooLong(values[i])) {
      return i;
    }
  }
  return -1;
}
