/*
 * Resets a repository record and compares two by their texts alone, so records with different
 * numbers can match.
 */
#include "RepositoryRecord.h"

#include "RecordFields.h"

void CRepositoryRecord::Clear() {
  name.clear();
  for (std::string& line : address) line.clear();
  phone.clear();
  note.clear();
  numbers[0] = 0;
  numbers[1] = 0;
}

bool CRepositoryRecord::IsSame(const CRepositoryRecord& other) const {
  return records::SameContent(*this, other);
}
