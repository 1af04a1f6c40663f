/*
 * Copies the values that matter for the chosen list from a ListsChoice into the general fields of
 * ReportRequest. The same request fields carry different things by list: startRin may hold a RIN,
 * an MRIN or a name index position. Fields a list does not use keep what the caller put there, and
 * a list without a case of its own still returns true.
 */
#include "ListsRequest.h"

#include "ListPagination.h"

namespace rpt {

std::int32_t FindInNameOrder(const std::string& name, bool last) {
  return NameIndexBound(name, last);
}

bool FillListsRequest(const ListsChoice& c, ReportRequest& request, const NameOrderLookup& lookup) {
  switch (c.listIndex) {
    case 2:  // by RIN
      request.startRin = c.rinStart;
      request.endRin = c.rinEnd;
      break;
    case 3:  // alphabetical
      request.nameStart = c.nameStart;
      request.nameEnd = c.nameEnd;
      break;
    case 4:  // marriages
      request.mode = c.marriageSort;
      if (c.marriageSort == 0) {
        request.startRin = c.mrinStart;
        request.endRin = c.mrinEnd;
      } else {
        request.nameStart = c.marriageNameStart;
        request.nameEnd = c.marriageNameEnd;
      }
      break;
    case 5:  // possible problems
      if (c.problemsByName) {
        // By name, both bounds are positions from the lookup, not RINs: the first at or after the
        // start name, then the last one for the end name. A start of 0 means nobody is in range,
        // so no report starts.
        request.startRin = lookup(c.problemsNameStart, false);
        if (request.startRin == 0) return false;
        request.endRin = lookup(c.problemsNameEnd, true);
      } else {
        request.startRin = c.rinStart;
        request.endRin = c.rinEnd;
      }
      break;
    case 6:  // end-of-line
      request.mode = c.endOfLine;
      // With a starting person of 42, type 1 sends 42 and type 0 sends 0.
      request.startRin = c.endOfLine == 0 ? 0 : c.startingRin;
      break;
    case 11:  // citations of a source
      // No source was chosen, so the run ends here with the request unchanged.
      if (c.sourceRin <= 0) return false;
      request.sourceRin = c.sourceRin;
      break;
    case 12:  // ZEL individual ordinances
      request.mode = c.zelMode;
      request.count = c.zelCount;
      request.nameStart = c.zelNameStart;
      request.nameEnd = c.zelNameEnd;
      break;
    case 13:  // ZEL marriage sealings
      request.mode = c.sealMode;
      request.count = c.sealCount;
      request.startRin = c.sealMrinStart;
      request.endRin = c.sealMrinEnd;
      break;
    case 14:  // family ordinance summary
      request.startRin = c.startingRin;
      break;
    default:
      break;
  }
  return true;
}

}  // namespace rpt
