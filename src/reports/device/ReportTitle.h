#pragma once
// The starting person's name in the titles of the reports that name one
// (the charts, the books, the Individual Summary, the Scrapbook), and in the
// Titles dialog of the Reports and Charts sheet: one computation, so that
// the title the dialog shows is the title that prints.

#include <cstdint>
#include <string>

#include "TextMeasure.h"

namespace rpt {

// The most characters a title's name takes; a longer name is condensed
// (initials, cut parts) as the name options say.
inline constexpr int kTitleNameChars = 80;

// The identifier after a title's name: the identifier display chosen
// (0 none, 1 RIN, 2 custom ID, 3 SBN), none while the report suppresses RINs.
int TitleSuffixKind(int identifierDisplay, bool suppressRin);
// The same with the identifier display stored in the profile, which the
// sheet saves before a report runs.
int TitleSuffixKind(bool suppressRin);

// The display name of rin as a title shows it, with the identifier of
// suffixKind; with a measure and a room of 0 or more it is condensed to that
// room in the measure's font.
// Empty when rin cannot be read.
std::string TitlePersonName(std::int32_t rin, int suffixKind, int room = 0,
                            const plat::TextMeasure* measure = nullptr);

}  // namespace rpt
