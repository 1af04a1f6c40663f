/*
 * Answers, page by page, what the report sheet's small dialogs need: titles, font choices,
 * captions, disabled preferences and preview texts. The functions keep no state of their own; they
 * switch on the page number and read the string table, the options object or the profile. For
 * fonts, one table per page drives both directions: the choices are turned into a dialog model,
 * the dialog edits it, and the storing call walks the same table to put each description back.
 * Both calls must therefore get the same page and chart type.
 */
#include "SheetDialogRules.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

#include "CodePage.h"
#include "Ports.h"
#include "ReportSettingKeys.h"
#include "ReportSheetRules.h"
#include "StringIds.h"
#include "StringTable.h"
#include "TextRoutines.h"

namespace rpt {
namespace {

// One font choice: where it is kept (an options font, or a key of the
// profile's Options section), its label and size limits. Its default is the
// one the reports print with (ChoiceDefault).
struct FontChoice {
  int font;                // AppFont, or -1
  // Must be one of the keys in KOR_REPORT_FONT_SETTINGS, otherwise ChoiceDefault finds no match
  // and gives an empty default.
  const char* profileKey;  // with font -1
  const char* label;
  // Handed to the font dialog as they stand, together with the flag that makes it limit the size.
  int minSize, maxSize;
};

struct FontSet {
  // Follows the "fonts for" text in the caption. It stays empty for Books and Individual Summary,
  // which have a caption string of their own.
  const char* reportName;
  // The order is the link between the dialog's entries and the stored fonts: entry i is written
  // back to choice i.
  std::vector<FontChoice> choices;
};

// Builds the table afresh on each call. A choice with a font number lives in the options object;
// one with -1 and a key lives in the profile.
FontSet FontsOf(int pageKind, bool wallChart) {
  switch (pageKind) {
    case kPagePedigree:
      return {"Pedigree",
              {{kFontPedTitle, nullptr, "Title", 10, 32},
               {kFontPedPrim, nullptr, "Primary Individual", 6, 14},
               {kFontPedName, nullptr, "Other Individuals", 4, 12},
               {kFontPedData, nullptr, "Event Information", 4, 12},
               {kFontPedHdrs, nullptr, "Index Headers", 6, 12}}};
    case kPageFamilyGroup:
      return {"Family Group Record",
              {{kFontFgrTitle, nullptr, "Title", 10, 36},
               {kFontFgrParent, nullptr, "Parent", 8, 20},
               {kFontFgrChild, nullptr, "Child", 6, 18},
               {kFontFgrData, nullptr, "Event Information", 6, 12},
               {kFontNotesRpt, nullptr, "Report Notes", 3, 12}}};
    case kPageAncestry:
    case kPageDescendants: {
      const bool anc = pageKind == kPageAncestry;
      if (wallChart)
        return {
            // The wall charts use other font slots than the standard charts below, so changing a
            // wall chart's fonts leaves those of the standard chart alone. The labels are shared
            // by both wall charts, hence the double names.
            anc ? "Ancestry Wall Chart" : "Descendants Wall Chart",
            {{anc ? kFontAncMain : kFontDescMain, nullptr, "Main Header", 5, 150},
             {anc ? kFontAncGen : kFontDescGen, nullptr, "Generation Headers", 4, 150},
             {anc ? kFontAncPrim : kFontDescPrim, nullptr, "Primary Individual (or Name)", 3, 150},
             {anc ? kFontAncOther : kFontDescOther, nullptr, "Other Individuals (or Events)", 5,
              150}}};
      // Apart from the slots, the two standard charts differ in one limit: Other Individuals may
      // go down to 3 for Ancestry but to 4 for Descendants.
      return {anc ? "Ancestry Chart" : "Descendants Chart",
              {{anc ? kFontAncStdMain : kFontDescStdMain, nullptr, "Main Header", 5, 48},
               {anc ? kFontAncStdPrim : kFontDescStdPrim, nullptr, "Primary Individual", 5, 24},
               {anc ? kFontAncStdOther : kFontDescStdOther, nullptr, "Other Individuals",
                anc ? 3 : 4, 18}}};
    }
    case kPageBooks:
    case kPageIndividualSummary:
      // This is the same slot as Report Notes on the Family Group page, so a change made on one of
      // these pages shows on the others too.
      return {"", {{kFontNotesRpt, nullptr, "Report Notes", 3, 12}}};
    case kPageScrapbook:
      return {"Scrapbook",
              {{kFontScrapTitle, nullptr, "Title", 5, 150},
               {kFontScrapCaption, nullptr, "Caption", 4, 32},
               {kFontScrapFN, nullptr, "File Name", 3, 32},
               {kFontScrapDesc, nullptr, "Description", 5, 16}}};
    case kPageCustom:
      return {"Custom Report",
              {{-1, "FontListTitle", "Title", 5, 32},
               {-1, "FontListHead", "Header", 3, 16},
               {-1, "FontListBody", "Body", 3, 16}}};
    case kPageCalendar:
      return {"Event Calendar",
              {{-1, "FontCalTitle", "Title", 6, 108},
               {-1, "FontCalDays", "Day Headings", 6, 48},
               {-1, "FontCalDate", "Date Numbers", 6, 24},
               {-1, "FontCalText", "Names", 5, 14}}};
    default:
      // The Lists page ends here as well: it has no font choices, and ReportFontChoices then
      // returns a model without caption or entries.
      return {"", {}};
  }
}

// The default of a choice: the options font's, or that of the profile key
// as the report's getter reads it.
std::string ChoiceDefault(const FontChoice& choice) {
  // A slot number settles the matter first, because such a choice has a null profileKey that must
  // not reach strcmp.
  if (choice.font >= 0) return CAppOptions::DefaultFont(static_cast<AppFont>(choice.font));
#define KOR_FONT_KEY_DEFAULT(section, key, def) \
  if (std::strcmp(choice.profileKey, #key) == 0) return def;
  // Expands to one comparison per listed setting, each returning that setting's default when the
  // key's name matches.
  KOR_REPORT_FONT_SETTINGS(KOR_FONT_KEY_DEFAULT)
#undef KOR_FONT_KEY_DEFAULT
  return {};
}

}  // namespace

// A name that is left out goes in as an empty part, which the join skips, so prefix and suffix are
// still parted by a single blank.
std::string JoinReportTitle(const std::string& prefix, const std::string& name,
                            const std::string& suffix, bool includeName) {
  // The stored prefixes end with their blank ("Ancestors of "): no second one.
  // The name's first 80 letters: a letter held as a pair of bytes counts one.
  return JoinWithBlanks(prefix, includeName ? plat::FirstCharacters(name, 80) : std::string_view(),
                        suffix);
}

shell::FontListModel ReportFontChoices(int pageKind, bool wallChart, const CAppOptions& options) {
  const FontSet set = FontsOf(pageKind, wallChart);
  shell::FontListModel model;
  const std::string selection = res::LoadString(res::kIdsFontSelection);
  if (pageKind == kPageBooks || pageKind == kPageIndividualSummary)
    model.caption = res::LoadString(res::kIdsNotesFontCaption);
  else if (!set.choices.empty())
    model.caption = res::LoadString(res::kIdsFontsFor) + " " + set.reportName;
  for (const FontChoice& choice : set.choices) {
    shell::FontEntry entry;
    entry.label = choice.label;
    entry.defaultDescription = ChoiceDefault(choice);
    entry.description = choice.font >= 0
                            ? options.fonts[static_cast<std::size_t>(choice.font)]
                            : plat::Profile().GetString(CAppOptions::kSection, choice.profileKey,
                                                        entry.defaultDescription);
    // A font stored as empty text counts as not chosen, so the dialog starts from the default
    // instead.
    if (entry.description.empty()) entry.description = entry.defaultDescription;
    entry.flags = shell::kFontScreen | shell::kFontPrinter | shell::kFontLimitSize;
    entry.minSize = choice.minSize;
    entry.maxSize = choice.maxSize;
    model.entries.push_back(entry);
  }
  return model;
}

void StoreReportFontChoices(int pageKind, bool wallChart, const shell::FontListModel& model,
                            CAppOptions& options) {
  const FontSet set = FontsOf(pageKind, wallChart);
  // Stops at the shorter of the two lists, so a model with fewer entries leaves the remaining
  // fonts as they were.
  for (std::size_t i = 0; i < set.choices.size() && i < model.entries.size(); ++i) {
    const FontChoice& choice = set.choices[i];
    if (choice.font >= 0)
      options.fonts[static_cast<std::size_t>(choice.font)] = model.entries[i].description;
    else
      plat::Profile().SetString(CAppOptions::kSection, choice.profileKey,
                                model.entries[i].description);
  }
}

std::string PhotoDialogCaption(int reportIndex) {
  static const char* const kNames[] = {"Pedigree", "FGR",        "Ancestry", "Descendants",
                                       "Books",    "Individual", "Scrapbook"};
  const int count = static_cast<int>(std::size(kNames));
  // The index counts from 1: 4 reads kNames[3], "Descendants". Outside 1 to 7 the name is empty
  // and the caption ends after the blank.
  const char* name = reportIndex >= 1 && reportIndex <= count ? kNames[reportIndex - 1] : "";
  return res::LoadString(res::kIdsPhotoOptionsFor) + " " + name;
}

std::string PhotoDialogExplanation(const std::string& base, bool hint) {
  return hint ? base + " " + res::LoadString(res::kIdsLeaveAtZero) : base;
}

// The flags stand in the order zel, shading, placeholders. Family Group has no case and gets the
// default, with nothing disabled.
PreferencesDisabled ReportPreferencesDisabled(int pageKind) {
  switch (pageKind) {
    case kPagePedigree:
    case kPageIndividualSummary:
      return {false, true, false};
    case kPageAncestry:
    case kPageDescendants:
      return {true, false, false};
    case kPageBooks:
    case kPageScrapbook:
      return {true, true, false};
    case kPageCalendar:
      return {true, true, true};
    case kPageCustom:
    case kPageLists:
      return {true, false, true};
    default:
      return {};
  }
}

std::string NameLinePreview(bool birth, bool marriage, bool death) {
  std::string text = res::LoadString(res::kIdsName);
  if (!birth && !marriage && !death) return text;
  std::string years;
  auto add = [&years](bool on, unsigned letter) {
    if (!on) return;
    std::string mark = res::LoadString(letter);
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // letters above 127 have where char is signed.
    for (char& c : mark) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The blank goes in only between marks: birth and death without marriage give "(b.9999
    // d.9999)".
    if (!years.empty()) years += ' ';
    years += mark + ".9999";
  };
  add(birth, res::kIdsBirthLetter);
  add(marriage, res::kIdsMarriageLetter);
  add(death, res::kIdsDeathLetter);
  return text + " (" + years + ")";
}

void CheckWallItem(std::array<bool, kWallItemCount>& items, int item, bool checked) {
  // The item must lie in 0 to kWallItemCount - 1, as the index is not checked. Unchecking stops
  // after this step and never turns another item on.
  items[static_cast<std::size_t>(item)] = checked;
  if (!checked) return;
  // Each group of three: two single items and the item that joins them.
  const int first = item / 3 * 3;
  // Relies on the enum's order, with the joining item last in its group. For kItemBurial (4),
  // first is 3 and joined is 5, so checking it clears kItemDeathOrBurial.
  const int joined = first + 2;
  if (item == joined) {
    items[static_cast<std::size_t>(first)] = false;
    items[static_cast<std::size_t>(first + 1)] = false;
  } else {
    // The other single item is left alone, so both singles of a group may be on together.
    items[static_cast<std::size_t>(joined)] = false;
  }
}

std::string NumberRangeText(long first, long last) {
  const std::string pattern = res::LoadString(res::kIdsRangeText);
  char text[64];
  // The pattern must take two long values, first and then last. A result over 63 characters is
  // cut.
  std::snprintf(text, sizeof text, pattern.c_str(), first, last);
  return text;
}

}  // namespace rpt

namespace rpt {

// The register flag matters for the Books page alone. Pages without a case get an empty section,
// which means no title.
TitleSettings TitleSettingsOf(int pageKind, bool modifiedRegister) {
  switch (pageKind) {
    case kPageAncestry:
      return {"Ancestry Chart", "AncRpt", "Ancestors of ", ""};
    case kPageDescendants:
      return {"Descendants Chart", "DescRpt", "Descendants of ", ""};
    case kPageBooks:
      return modifiedRegister
                 ? TitleSettings{"Modified Register", "MRRpt", "Modified Register for", ""}
                 : TitleSettings{"Ahnentafel", "AhnRpt", "Ahnentafel Chart for ", ""};
    case kPageIndividualSummary:
      return {"Individual Summary", "IndRpt", "Individual Summary for", ""};
    case kPageScrapbook:
      return {"Scrapbook", "ScrapRpt", "Scrapbook Page for ", ""};
    case kPageCalendar:
      return {"Event Calendar", "CalendarRpt", "", ""};
    default:
      return {};
  }
}

}  // namespace rpt
