/*
 * Holds the one shared editing environment and moves its four recent-entry lists to and from the
 * profile, each under the same name both ways.
 */
#include "EditEnvironment.h"

// Built on the first call; later calls give the same object.
CEditEnvironment& EditEnvironment() {
  static CEditEnvironment environment;
  return environment;
}

void CEditEnvironment::LoadDittoLists() {
  places.Load("Places");
  dates.Load("Dates");
  givenNames.Load("GivenNames");
  surnames.Load("Surnames");
}

void CEditEnvironment::SaveDittoLists() {
  places.Save("Places");
  dates.Save("Dates");
  givenNames.Save("GivenNames");
  surnames.Save("Surnames");
}

void CEditEnvironment::PutBackDittoLists(const DittoLists& lists) {
  places = lists.places;
  dates = lists.dates;
  givenNames = lists.givenNames;
  surnames = lists.surnames;
}
