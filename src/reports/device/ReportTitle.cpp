/*
 * Builds the person's name that report titles show, read from the database with the identifier the
 * suffix kind asks for.
 */
#include "ReportTitle.h"

#include "IndividualNode.h"
#include "IndividualRecord.h"
#include "Ports.h"
#include "RecordAccess.h"

namespace rpt {

int TitleSuffixKind(int identifierDisplay, bool suppressRin) {
  return suppressRin ? 0 : identifierDisplay;
}

int TitleSuffixKind(bool suppressRin) {
  return TitleSuffixKind(plat::Profile().GetInt("Options", "AppendVal", 0), suppressRin);
}

std::string TitlePersonName(std::int32_t rin, int suffixKind, int room,
                            const plat::TextMeasure* measure) {
  CIndividualRecord record;
  if (rin <= 0 || family::Read(record, rin) != 1) return {};
  const CIndividualNode node(record, 0, suffixKind, 0, nullptr);
  // A negative room or a missing measure turns fitting off, while room 0 with a measure still
  // counts as fitted.
  const bool fitted = measure != nullptr && room >= 0;
  return node.FormatName(suffixKind, kTitleNameChars, fitted ? room : 0, fitted ? measure : nullptr);
}

}  // namespace rpt
