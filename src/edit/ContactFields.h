#pragma once
// The contact fields of an individual as Contact Information shows them:
// the two street address lines joined into one text.

#include <array>
#include <string>

#include "IndividualRecord.h"

class CIndividualNode;

class CContactFields {
 public:
  // The fields shown, in screen order.
  enum Field { kName, kStreet, kCity, kState, kPostalCode, kCountry, kPhone, kEmail, kHomePage };
  static constexpr int kFieldCount = 9;
  // What the family file keeps of each field (and of each street line).
  static constexpr int kMaxChars = 255;

  // Reads the individual's fields (all empty without a detail part).
  explicit CContactFields(const CIndividualNode& person);
  CContactFields() = default;

  std::array<std::string, kFieldCount> values;

  // Sets the fields on the in-memory individual; the street address is split
  // back into its two lines.
  void ApplyTo(CIndividualNode& person) const;
  // The first field (in screen order) that the family file cannot keep whole
  // (a street line, or another field, stored longer than kMaxChars; a letter
  // with an accent is stored as two), or -1 when every one fits.
  int FirstTooLong() const;
};
