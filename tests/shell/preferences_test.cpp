// The Preferences pages' rules and what the sheet writes back: conversions
// between what a box shows and what is stored, the controls that follow one
// another, the folder checks, and that only OK writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "AppOptions.h"
#include "DateValue.h"
#include "DbCalls.h"
#include "FakePorts.h"
#include "FamilyDatabase.h"
#include "FamilyFileInfo.h"
#include "IndividualNode.h"
#include "OpenFamilyFixture.h"
#include "PreferencesPages.h"
#include "StringTable.h"
#include "SystemColors.h"
#include "TempDir.h"

namespace {

using namespace shell;

// A profile that remembers which values were written or removed.
class RecordingProfile : public plat::MemoryProfile {
 public:
  // Overrides log the key as "section/name" before passing the call on, so values still read back
  // normally afterwards. A write counts even if it stores the value already there, which lets a
  // test prove that nothing was written at all.
  bool SetInt(const std::string& s, const std::string& v, int x) override {
    writes.insert(s + "/" + v);
    return MemoryProfile::SetInt(s, v, x);
  }
  bool SetString(const std::string& s, const std::string& v, const std::string& x) override {
    writes.insert(s + "/" + v);
    return MemoryProfile::SetString(s, v, x);
  }
  // The leading "-" keeps a removal apart from a write of the same key, yet it still makes the set
  // non-empty, so a test that expects no writes also catches removals.
  bool Remove(const std::string& s, const std::string& v) override {
    writes.insert("-" + s + "/" + v);
    return MemoryProfile::Remove(s, v);
  }
  // Being a set, it tells whether a key was touched, not how often or in what order.
  std::set<std::string> writes;
};

TEST(PreferencesInfoBoxTest, WaitTimeIsShownInTenthsAndStoredCappedInMilliseconds) {
  struct Case {
    int tenths, stored;
  };
  // One tenth is 100 ms and the product is capped at 60000: 599 gives 59900, just under the cap,
  // while 601 would give 60100 and 650 would give 65000, so both are stored as 60000.
  const Case cases[] = {{650, 60000}, {5, 500}, {600, 60000}, {601, 60000},
                        {655, 60000}, {0, 0},   {1, 100},     {599, 59900}};
  for (const Case& c : cases) EXPECT_EQ(InfoBoxPage::StoredWait(c.tenths), c.stored) << c.tenths;

  struct Shown {
    int stored, tenths;
  };
  // The way back divides by 100 and drops the rest: 550 ms shows as 5 tenths and 99 ms as 0. A
  // stored value that is no multiple of 100 therefore does not survive a load and a save.
  const Shown shown[] = {{1000, 10}, {60000, 600}, {550, 5}, {0, 0}, {99, 0}};
  for (const Shown& s : shown) {
    CAppOptions options;
    options.infoTimeOut = s.stored;
    InfoBoxPage page;
    page.Load(options);
    EXPECT_EQ(page.waitTenths, s.tenths) << s.stored;
  }
}

TEST(PreferencesInfoBoxTest, WaitBoxFollowsTheFloatingChoice) {
  InfoBoxPage page;
  // Only 0 turns the wait box off; 1 and 2 both leave it usable.
  for (int floating : {0, 1, 2}) {
    page.floaterOpt = floating;
    EXPECT_EQ(page.WaitEnabled(), floating != 0) << floating;
  }
}

TEST(PreferencesGeneralTest, ZelReportBoxFollowsUseZel) {
  GeneralPage page;
  page.showZel = 1;
  page.showZelRpt = 0;
  EXPECT_TRUE(page.ZelReportEnabled());
  // The setter drives the report choice in both directions. Switching off clears it and switching
  // on sets it to 1, so the 0 chosen at the start is not brought back.
  page.SetShowZel(false);
  EXPECT_EQ(page.showZelRpt, 0);
  EXPECT_FALSE(page.ZelReportEnabled());
  page.SetShowZel(true);
  EXPECT_EQ(page.showZelRpt, 1);
  EXPECT_TRUE(page.ZelReportEnabled());
}

TEST(PreferencesGeneralTest, ProfileValuesHaveTheirOwnDefaults) {
  plat::MemoryProfile profile;
  CAppOptions options;
  GeneralPage page;
  // With an empty profile the defaults show. They differ from value to value, and returnAsTab uses
  // -1 for "never chosen", which stays distinct from a stored 0 or 1.
  page.Load(options, profile);
  EXPECT_EQ(page.useDescList, 1);
  EXPECT_EQ(page.returnAsTab, -1);
  EXPECT_EQ(page.dateEntry, 0);
  EXPECT_EQ(page.hideShade, 0);

  // The four values live in four different sections. Each is set to something other than its
  // default, and the same page object is loaded again, so a value that Load skipped would still
  // show its default and fail.
  profile.SetInt("Options", "UseDescList", 0);
  profile.SetInt("Start Up", "ReturnAsTab", 1);
  profile.SetInt("Date", "Entry", 1);
  profile.SetInt("Reports", "Hide Shade", 1);
  page.Load(options, profile);
  EXPECT_EQ(page.useDescList, 0);
  EXPECT_EQ(page.returnAsTab, 1);
  EXPECT_EQ(page.dateEntry, 1);
  EXPECT_EQ(page.hideShade, 1);
}

TEST(PreferencesGeneralTest, ChoosingTheLanguageInForceChangesNothing) {
  RecordingProfile profile;
  // The qualified call goes round the recording override, so this preparation leaves the log empty
  // and the check on writes below sees only what ChooseLanguage does.
  profile.MemoryProfile::SetString("Options", "LanguageUI", "de");
  EXPECT_FALSE(ChooseLanguage("DE", profile));
  EXPECT_FALSE(ChooseLanguage("de", profile));
  EXPECT_TRUE(profile.writes.empty());

  // The code is stored as it was passed in, but compared without regard to case: after "FR" is
  // stored, choosing "fr" counts as no change.
  EXPECT_TRUE(ChooseLanguage("FR", profile));
  EXPECT_EQ(profile.GetString("Options", "LanguageUI", ""), "FR");
  EXPECT_FALSE(ChooseLanguage("fr", profile));
}

TEST(PreferencesGeneralTest, LanguagesListEnglishAndThoseWithACatalog) {
  // The callback answers whether a language code has a catalog. It says no for "EN" too, yet
  // English is listed first, because it needs no catalog.
  const auto choices = AvailableLanguages([](const std::string& code) { return code == "FR"; });
  ASSERT_EQ(choices.size(), 2u);
  EXPECT_EQ(choices[0].code, "EN");
  EXPECT_EQ(choices[0].name, "English");
  EXPECT_EQ(choices[1].code, "FR");
  EXPECT_EQ(choices[1].name, "French");

  plat::MemoryProfile profile;
  // Index 0 is the fallback as well as English, so a profile without a language selects the first
  // entry.
  EXPECT_EQ(CurrentLanguageIndex(choices, profile), 0);
  profile.SetString("Options", "LanguageUI", "fr");
  EXPECT_EQ(CurrentLanguageIndex(choices, profile), 1);
  profile.SetString("Options", "LanguageUI", "DE");  // no catalog: English shows
  EXPECT_EQ(CurrentLanguageIndex(choices, profile), 0);
}

TEST(PreferencesFileTest, RinBoxShowsTheHomePersonElseTheLastShown) {
  CFamilyFileInfo info;
  // A homeRin of 0 means that no home person is set; the box then shows lastRin, here 42, only as
  // a display, and HomeRin() still gives 0.
  info.settings.homeRin = 0;
  info.settings.lastRin = 42;
  FilePage page;
  page.Load(info, false, 0, "/x/family.orl", true);
  EXPECT_EQ(page.useHomePerson, 0);
  EXPECT_EQ(page.rinText, "42");
  EXPECT_EQ(page.HomeRin(), 0);  // "Last used": no home person stored
  EXPECT_EQ(page.LogCheckText(), "Lo&g to 'family.orl'");

  info.settings.homeRin = 7;
  page.Load(info, false, 0, "/x/family.orl", true);
  EXPECT_EQ(page.useHomePerson, 1);
  EXPECT_EQ(page.rinText, "7");

  struct Case {
    const char* text;
    std::int32_t rin;
  };
  // useHomePerson is still 1 from the load above, so the text alone decides here. Letters, a
  // negative number and an empty box all give 0, the same value as "no home person".
  const Case cases[] = {{"15", 15}, {"abc", 0}, {"-3", 0}, {"", 0}, {"1234567", 1234567}};
  for (const Case& c : cases) {
    page.rinText = c.text;
    EXPECT_EQ(page.HomeRin(), c.rin) << c.text;
  }
}

TEST(PreferencesFileTest, ReadOnlyFileOrMissingLogDisablesControls) {
  CFamilyFileInfo info;
  FilePage page;
  // The log buttons need both a writable file and an existing log. Here the log exists but the
  // file is read-only; the second load has a writable file without a log; only the third meets
  // both conditions.
  page.Load(info, true, 1, "/x/f.orl", true);
  EXPECT_FALSE(page.ControlsEnabled());
  EXPECT_FALSE(page.LogButtonsEnabled());
  EXPECT_EQ(page.RelationshipText(), "Showing");
  page.Load(info, false, 0, "/x/f.orl", false);
  EXPECT_TRUE(page.ControlsEnabled());
  EXPECT_FALSE(page.LogButtonsEnabled());
  EXPECT_EQ(page.RelationshipText(), "Not showing");
  page.Load(info, false, 0, "/x/f.orl", true);
  EXPECT_TRUE(page.LogButtonsEnabled());
}

TEST(PreferencesFontsTest, DescriptionsInWordsAndChosenSizesWithinLimits) {
  // The flag decides whether the size is shown. The style word stays in either case, even when it
  // is "Normal".
  EXPECT_EQ(FontsPage::Shown("Arial;Normal;8pt", false), "Arial Normal");
  EXPECT_EQ(FontsPage::Shown("Arial;Bold Italic;8pt", true), "Arial Bold Italic 8pt");
  EXPECT_EQ(FontsPage::Shown("Times New Roman;Normal;9pt", true), "Times New Roman Normal 9pt");

  struct Case {
    FontChoiceLimits limits;
    double points;
    int weight;
    bool italic;
    const char* expected;
  };
  // The size is held within the limits of the font's use: 40 becomes 32 and 2 becomes 4 for
  // editing notes, while report notes run from 3 to 12. Sizes are rounded to whole points, so 10.6
  // gives 11. The weight picks the style word (400 Normal, 600 SemiBold, 700 Bold) and italic is
  // added after it.
  const Case cases[] = {
      {NotesEditFontLimits(), 40, 400, false, "Courier;Normal;32pt"},
      {NotesEditFontLimits(), 2, 700, false, "Courier;Bold;4pt"},
      {NotesReportFontLimits(), 2, 400, true, "Courier;Normal Italic;3pt"},
      {NotesReportFontLimits(), 14, 400, false, "Courier;Normal;12pt"},
      {ViewsFontLimits(), 72, 600, false, "Courier;SemiBold;72pt"},
      {ViewsFontLimits(), 10.6, 400, false, "Courier;Normal;11pt"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChosenFontDescription("Courier", c.points, c.weight, c.italic, c.limits), c.expected)
        << c.expected;
  EXPECT_TRUE(NotesReportFontLimits().needsPrinter);
  EXPECT_FALSE(NotesEditFontLimits().needsPrinter);

  FontsPage page;
  // All three start with the same foreign font, so a field that SetDefaults left out would show up
  // below.
  page.views = page.notesEdit = page.notesReport = "X;Bold;20pt";
  page.SetDefaults();
  EXPECT_EQ(page.views, "Arial;Normal;8pt");
  EXPECT_EQ(page.notesEdit, "Times New Roman;Normal;9pt");
  EXPECT_EQ(page.notesReport, "Times New Roman;Normal;9pt");
}

TEST(PreferencesMultimediaTest, DefaultsAndColoursAsText) {
  RecordingProfile profile;
  MultimediaPage page;
  // Values that are no defaults, so the checks prove that Load overwrites them even when the
  // profile holds nothing.
  page.slideTime = page.slideRatio = page.scaleType = 99;
  page.Load(profile);
  EXPECT_EQ(page.slideTime, 20);
  EXPECT_EQ(page.slideSize, 0);
  EXPECT_EQ(page.slideRatio, 50);
  EXPECT_EQ(page.slideColor, 0x000000u);
  EXPECT_EQ(page.scrapColor, 0xFFFFFFu);
  EXPECT_EQ(page.scaleType, 1);
  EXPECT_EQ(page.familyViewPhoto, 1);
  EXPECT_FALSE(page.RatioEnabled());

  // ColorOf returns a reference into the page: index 1 is the scrapbook colour and index 0 the
  // slide colour. Saved as text, a colour is upper-case hex without leading zeros, so 0x00C0FF
  // becomes "0XC0FF".
  page.ColorOf(1) = 0x00C0FF;
  page.ColorOf(0) = 0x102030;
  page.slideSize = 1;
  EXPECT_TRUE(page.RatioEnabled());
  page.Save(profile);
  EXPECT_EQ(profile.GetString("Multimedia", "MMScrapClr", ""), "0XC0FF");
  EXPECT_EQ(profile.GetString("Multimedia", "MMSlideClr", ""), "0X102030");
  // A second page reads the text back, which shows that the short form without leading zeros is
  // parsed to the same colour.
  MultimediaPage again;
  again.Load(profile);
  EXPECT_EQ(again.scrapColor, 0x00C0FFu);
  EXPECT_EQ(again.slideColor, 0x102030u);
  EXPECT_EQ(again.slideSize, 1);
}

TEST(PreferencesFormatsTest, MonthNamesForceTheSpaceSeparator) {
  FormatsPage page;
  page.monthStyle = 0;
  // Start from a separator other than 0, or the reset by the month name could not be seen.
  page.dateSeparator = 2;
  EXPECT_TRUE(page.SeparatorsEnabled());
  page.SetMonthStyle(3);  // "AUG"
  EXPECT_EQ(page.dateSeparator, 0);
  EXPECT_FALSE(page.SeparatorsEnabled());
  page.SetMonthStyle(1);
  EXPECT_TRUE(page.SeparatorsEnabled());
  page.dateSeparator = 3;
  page.SetMonthStyle(1);
  EXPECT_EQ(page.dateSeparator, 3);  // a numeric style keeps the choice
  page.SetMonthStyle(2);
  EXPECT_EQ(page.dateSeparator, 0);
}

TEST(PreferencesFormatsTest, SamplesFollowThePageNotTheLiveOptions) {
  struct Case {
    int order, day, month, sep;
    const char* expected;
  };
  // Order 0 puts the month first and 1 the day. Day style 1 pads to two digits. Month styles 0 and
  // 1 are numbers, plain and padded, 2 and 3 are names. Separators 0 to 3 are space, hyphen, slash
  // and point. So {1, 0, 1, 3} gives day 3 unpadded, month 08 padded and points between:
  // "3.08.1886".
  const Case cases[] = {
      {1, 0, 2, 0, "Bef 3 Aug 1886"},  {0, 0, 2, 0, "Bef Aug 3 1886"},
      {1, 1, 3, 0, "Bef 03 AUG 1886"}, {1, 0, 0, 1, "Bef 3-8-1886"},
      {0, 1, 1, 2, "Bef 08/03/1886"},  {1, 0, 1, 3, "Bef 3.08.1886"},
  };
  // The live options are process-wide. They are compared after the loop because a sample that set
  // them for formatting and did not put them back would change dates elsewhere.
  const DateDisplayOptions before = GetDateDisplayOptions();
  for (const Case& c : cases) {
    FormatsPage page;
    page.dateOrder = c.order;
    page.dayStyle = c.day;
    page.monthStyle = c.month;
    page.dateSeparator = c.sep;
    EXPECT_EQ(page.DateSample(), c.expected) << c.expected;
  }
  EXPECT_EQ(GetDateDisplayOptions().monthStyle, before.monthStyle);
  EXPECT_EQ(GetDateDisplayOptions().separator, before.separator);

  FormatsPage page;
  // With trim 0 one middle name stays whole and the other is left out; with trim 1 both shrink to
  // initials.
  page.trim = 0;
  EXPECT_EQ(page.NameSample(), "Martin Evan Crane");
  page.trim = 1;
  EXPECT_EQ(page.NameSample(), "Martin E D Crane");

  // Wide enough: the whole place; narrow: the parts the place order keeps.
  plat::FixedWidthTextMeasure measure(1);
  page.placeLevels = 5;
  // The strings hold one byte per accented letter. A hex escape swallows any hex digits that
  // follow it, so when changing these names make sure that the next letter is not a to f, or split
  // the literal.
  EXPECT_EQ(page.PlaceSample(&measure, 200), "\xC5rj\xE4ng, Lungsund, V\xE4rmland, Sweden");
  // At one unit per character the whole place takes 34, too wide for 20. Shortened to initials
  // except for the last part it takes 15 and fits. Level 0 below keeps the first part whole
  // instead, also 15.
  EXPECT_EQ(page.PlaceSample(&measure, 20), "\xC5, L, V, Sweden");
  page.placeLevels = 0;
  EXPECT_EQ(page.PlaceSample(&measure, 20), "\xC5rj\xE4ng, L, V, S");
}

TEST(PreferencesFoldersTest, RemovableMountPoints) {
  struct Case {
    const char* path;
    bool removable;
  };
  // What counts is the shape of the path: one level below /mnt or /media, or a user and a label
  // below /media or /run/media. The bare /mnt/, a folder deeper inside a stick, a "media" folder
  // elsewhere and a relative path are all refused.
  const Case cases[] = {
      {"/media/usb/", true},
      {"/media/ann/STICK/", true},
      {"/run/media/ann/CARD/", true},
      {"/mnt/share/", true},
      {"/mnt/", false},
      {"/media/ann/STICK/x/", false},
      {"/home/ann/media/x/", false},
      {"media/usb/", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsRemovableMountPoint(c.path), c.removable) << c.path;
}

class PreferencesFolderCheckTest : public ::testing::Test {
 protected:
  TempDir dir;
  // Must be declared before the scoped object, which holds its address: members are built in this
  // order and destroyed in reverse.
  plat::FakeMessageBox boxes;
  plat::ScopedMessageBox scoped{&boxes};
};

TEST_F(PreferencesFolderCheckTest, ExistingEmptyAndRemovableFoldersPassWithoutAQuestion) {
  std::string existing = dir.Path();
  // CheckFolder changes its argument: the missing final separator is added, so the string ends up
  // equal to dir.Path() again.
  existing.pop_back();  // no final separator
  EXPECT_TRUE(CheckFolder(existing));
  EXPECT_EQ(existing, dir.Path());

  std::string empty;
  EXPECT_TRUE(CheckFolder(empty));
  EXPECT_EQ(empty, "");

  // This folder need not exist. Its path has the shape of a removable mount point, and that is
  // enough to pass without the question about creating it.
  std::string stick = "/media/nobody-here/STICK";
  EXPECT_TRUE(CheckFolder(stick));
  EXPECT_EQ(stick, "/media/nobody-here/STICK/");
  EXPECT_TRUE(boxes.Calls().empty());
}

TEST_F(PreferencesFolderCheckTest, MissingFolderIsCreatedOnYesAndRefusedOnNo) {
  std::string missing = dir.File("a/b/c");
  boxes.QueueAnswer(plat::kIdNo);
  EXPECT_FALSE(CheckFolder(missing));
  // The topmost missing folder is checked, so a "No" must not leave even part of the path behind.
  EXPECT_FALSE(std::filesystem::exists(dir.File("a")));
  ASSERT_EQ(boxes.Calls().size(), 1u);
  EXPECT_EQ(boxes.Calls()[0].text,
            "Folder '" + dir.File("a/b/c") + "/' does not exist. Do you want to create it?");

  // The same string is used again after the refusal. The call count is cumulative, so 2 below
  // means one more question and no error message.
  boxes.QueueAnswer(plat::kIdYes);
  EXPECT_TRUE(CheckFolder(missing));
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("a/b/c")));
  EXPECT_EQ(boxes.Calls().size(), 2u);
}

TEST_F(PreferencesFolderCheckTest, FolderThatCannotBeCreatedIsReported) {
  {
    // A plain file takes the place of the parent folder, so creating "plain/sub" has to fail
    // although the answer is yes. The first box is the question, the second the report.
    std::FILE* f = std::fopen(dir.File("plain").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }
  std::string below = dir.File("plain/sub");
  boxes.QueueAnswer(plat::kIdYes);
  EXPECT_FALSE(CheckFolder(below));
  ASSERT_EQ(boxes.Calls().size(), 2u);
  EXPECT_EQ(boxes.Calls()[1].text, "Can't create " + dir.File("plain/sub") + "/");
}

// The sheet on an open family file.
class PreferencesSheetTest : public OpenFamilyFixture {
 protected:
  void SetUp() override {
    // The base class opens the family file first; the two reads below take their data from it.
    OpenFamilyFixture::SetUp();
    info.ReadFileOptions(1);
    info.ReadPreparer();
  }
  // Declared before scopedProfile, which keeps a pointer to it and must be gone before it is
  // destroyed.
  RecordingProfile profile;
  plat::ScopedProfile scopedProfile{&profile};
  CAppOptions options;
  CFamilyFileInfo info;
};

TEST_F(PreferencesSheetTest, CancelWritesNothingButTheLastPageIndex) {
  const CAppOptions before = options;
  const CFamilyFileInfo::SettingsBlock settingsBefore = info.settings;
  {
    // The sheet lives in its own block, so it is already destroyed when the checks run and a write
    // from its destructor would be noticed too.
    PreferencesSheetModel sheet(options, &info, profile);
    sheet.infoBox.waitTenths = 650;
    sheet.general.appendVal = 2;
    sheet.formats.SetMonthStyle(3);
    sheet.folders.folders[1] = dir.Path();
    sheet.preparer.fields[0] = "Ada";
    sheet.file.useHomePerson = 1;
    sheet.file.rinText = "5";
    // Flipped rather than set to a fixed value, so it is sure to differ from what is stored.
    sheet.file.logChanges = !settingsBefore.logChanges;
    // Close without Confirm is the cancel path. It sets the page index in the options in memory
    // only, which is why the profile log is still empty.
    sheet.Close(kPageFolders);
  }
  EXPECT_TRUE(profile.writes.empty());
  EXPECT_EQ(options.lastPrefsPage, kPageFolders);
  EXPECT_EQ(options.infoTimeOut, before.infoTimeOut);
  EXPECT_EQ(options.appendVal, before.appendVal);
  EXPECT_EQ(options.monthStyle, before.monthStyle);
  EXPECT_EQ(info.settings.homeRin, settingsBefore.homeRin);
  EXPECT_EQ(info.settings.logChanges, settingsBefore.logChanges);
  EXPECT_EQ(info.givenName, "");
  // A fresh object read from the file: the checks on info above cover only the copy in memory.
  CFamilyFileInfo stored;
  ASSERT_EQ(stored.ReadPreparer(), 1);
  EXPECT_EQ(stored.givenName, "");
  ASSERT_EQ(stored.ReadFileOptions(1), 1);
  EXPECT_EQ(stored.settings.homeRin, settingsBefore.homeRin);
  EXPECT_EQ(stored.settings.logChanges, settingsBefore.logChanges);
}

TEST_F(PreferencesSheetTest, OkWritesEveryPageBackWithItsConversions) {
  {
    PreferencesSheetModel sheet(options, &info, profile);
    sheet.infoBox.waitTenths = 650;
    // This and the next two assignments to appendVal and noteTool are out of range. Each falls
    // back to its own value instead of being clamped: selectOpt and appendVal to 0, noteTool to 1.
    sheet.infoBox.selectOpt = 5;
    sheet.general.appendVal = 7;
    sheet.general.noteTool = 5;
    sheet.general.SetShowZel(false);
    sheet.general.useDescList = 0;
    sheet.general.returnAsTab = 1;
    // The order matters: the separator is chosen first, then the month name forces it back to 0,
    // which is what gets stored as "DSep".
    sheet.formats.dateSeparator = 2;
    sheet.formats.SetMonthStyle(3);
    sheet.folders.folders[0] = "/data/family";
    // An emptied folder is stored as an empty string, not skipped; reading it below with the
    // default "x" tells the two apart.
    sheet.folders.folders[4] = "";
    sheet.preparer.fields[0] = "Ada";
    sheet.preparer.fields[7] = "ABCDEFGHIJKLMNOP";  // longer than the SBN's 12
    sheet.fonts.notesEdit = "Courier;Bold;12pt";
    sheet.multimedia.scrapColor = 0x0000FF;
    sheet.file.useHomePerson = 1;
    sheet.file.rinText = "23";
    sheet.file.logChanges = 0;
    sheet.Confirm(kPageGeneral);
    // Close follows Confirm with a different page, and its page is the one remembered.
    sheet.Close(kPageInfoBox);
  }
  EXPECT_EQ(options.lastPrefsPage, kPageInfoBox);
  // The default -1 is returned when a value was never written, so these checks cannot pass by
  // accident on a missing entry.
  EXPECT_EQ(profile.GetInt("Options", "InfoTimeOut", -1), 60000);
  EXPECT_EQ(profile.GetInt("Options", "SelectOpt", -1), 0);
  EXPECT_EQ(profile.GetInt("Options", "AppendVal", -1), 0);
  EXPECT_EQ(profile.GetInt("Options", "NoteTool", -1), 1);
  EXPECT_EQ(profile.GetInt("Options", "ShowZEL", -1), 0);
  EXPECT_EQ(profile.GetInt("Options", "ShowZelRpt", -1), 0);
  EXPECT_EQ(profile.GetInt("Options", "DMM", -1), 3);
  EXPECT_EQ(profile.GetInt("Options", "DSep", -1), 0);
  EXPECT_EQ(profile.GetInt("Options", "UseDescList", -1), 0);
  EXPECT_EQ(profile.GetInt("Start Up", "ReturnAsTab", -1), 1);
  EXPECT_EQ(profile.GetString("Options", "FontNotesEdit", ""), "Courier;Bold;12pt");
  EXPECT_EQ(profile.GetString("Folders", "Data", ""), "/data/family/");
  EXPECT_EQ(profile.GetString("Folders", "Web", "x"), "");
  EXPECT_EQ(profile.GetString("Multimedia", "MMScrapClr", ""), "0XFF");
  // The password is written only by its own dialog.
  EXPECT_EQ(profile.writes.count("Options/Pwd"), 0u);

  CFamilyFileInfo stored;
  ASSERT_EQ(stored.ReadPreparer(), 1);
  EXPECT_EQ(stored.givenName, "Ada");
  EXPECT_EQ(stored.sbn, "ABCDEFGHIJKL");
  ASSERT_EQ(stored.ReadFileOptions(1), 1);
  EXPECT_EQ(stored.settings.homeRin, 23);
}

TEST_F(PreferencesSheetTest, ReadOnlyFileKeepsItsPreparerAndSettings) {
  // Set before the sheet is built, since the sheet takes the read-only state over into its file
  // page. It is reset after the block so the shared database is writable again.
  CurrentDatabase->host.readOnly = true;
  {
    PreferencesSheetModel sheet(options, &info, profile);
    EXPECT_FALSE(sheet.file.ControlsEnabled());
    sheet.preparer.fields[0] = "Ada";
    sheet.file.useHomePerson = 1;
    sheet.file.rinText = "9";
    sheet.infoBox.waitTenths = 5;
    sheet.Confirm(kPageGeneral);
    sheet.Close(kPageGeneral);
  }
  CurrentDatabase->host.readOnly = false;
  EXPECT_EQ(profile.GetInt("Options", "InfoTimeOut", -1), 500);  // the options still save
  CFamilyFileInfo stored;
  ASSERT_EQ(stored.ReadPreparer(), 1);
  EXPECT_EQ(stored.givenName, "");
  ASSERT_EQ(stored.ReadFileOptions(1), 1);
  EXPECT_NE(stored.settings.homeRin, 9);
}

// OK on a sheet whose preparer or file settings changed asks the edit
// password before the family file is written; refused, every byte of the
// file stays (the options kept outside the file still save). A sheet that
// changes nothing in the file neither asks nor writes it.
TEST_F(PreferencesSheetTest, TheFilePartIsWrittenOnlyWithThePassword) {
  struct Case {
    const char* what;
    bool preparer, homePerson, granted;
    int asked;
    bool written;
  } const cases[] = {
      {"nothing of the file changed", false, false, false, 0, false},
      {"preparer, refused", true, false, false, 1, false},
      {"home person, refused", false, true, false, 1, false},
      {"preparer, granted", true, false, true, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Pending changes are flushed before both readings, so the byte comparison shows only what the
    // sheet did.
    DbFlush();
    const std::string before = ReadAll(family);
    // Each case works on a copy, so info keeps its starting values and serves as the reference at
    // the end.
    CFamilyFileInfo shown = info;
    int asked = 0;
    {
      PreferencesSheetModel sheet(options, &shown, profile);
      // Stands in for the password question: it counts how often it is asked and gives the case's
      // answer. A count of 1 also shows that the question is not repeated for each part of the
      // file.
      sheet.mayChangeFile = [&] {
        ++asked;
        return c.granted;
      };
      if (c.preparer) sheet.preparer.fields[0] = "Ada";
      if (c.homePerson) {
        sheet.file.useHomePerson = 1;
        sheet.file.rinText = "7";
      }
      // An option kept outside the file changes in every case, including the first, where it must
      // not cause a question: 40 tenths are stored as 4000.
      sheet.infoBox.waitTenths = 40;
      sheet.Confirm(kPageGeneral);
      sheet.Close(kPageGeneral);
    }
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(profile.GetInt("Options", "InfoTimeOut", -1), 4000);
    DbFlush();
    EXPECT_EQ(ReadAll(family) != before, c.written);
    CFamilyFileInfo stored;
    ASSERT_EQ(stored.ReadPreparer(), 1);
    EXPECT_EQ(stored.givenName, c.written ? "Ada" : "");
    // Refused, the document's file information is what the file holds.
    EXPECT_EQ(shown.givenName, stored.givenName);
    // The home person stays the same in all four cases: the refused change is undone in memory
    // too, and the granted case changes only the preparer.
    EXPECT_EQ(shown.settings.homeRin, info.settings.homeRin);
  }
}

TEST_F(PreferencesSheetTest, StartPageIsTheLastOneUsedForMinusOne) {
  options.lastPrefsPage = kPageFormats;
  PreferencesSheetModel sheet(options, &info, profile);
  // -1 asks for the remembered page, a valid index wins over it, and an index past the last page,
  // such as 12, falls back to 0.
  EXPECT_EQ(sheet.StartPage(-1), kPageFormats);
  EXPECT_EQ(sheet.StartPage(kPagePreparer), kPagePreparer);
  EXPECT_EQ(sheet.StartPage(12), 0);
}

TEST_F(PreferencesSheetTest, FilePageReadsTheOpenFile) {
  ASSERT_EQ(CurrentDatabase->SetFileOption(1, 1), 1);
  {
    // Creates an empty log before the sheet is built; its mere existence is enough to enable the
    // log buttons.
    std::FILE* f = std::fopen(log.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }
  PreferencesSheetModel sheet(options, &info, profile);
  EXPECT_EQ(sheet.file.relationshipOption, 1);
  EXPECT_EQ(sheet.file.logPath, log);
  EXPECT_TRUE(sheet.file.LogButtonsEnabled());
  EXPECT_EQ(sheet.file.LogCheckText(), "Lo&g to 'family.orl'");
}

}  // namespace

TEST(PreferencesApplyTest, DisplayChoicesReachTheInMemoryRecords) {
  // The node options are global, so they are saved here and put back at the end to keep later
  // tests in this program unaffected.
  const NodeOptions before = GetNodeOptions();
  struct Case {
    int append, showZel, capSurname;
  };
  // The last case turns everything back to 0, which proves that applying options also clears what
  // an earlier call had set.
  for (const Case c : {Case{1, 0, 1}, Case{3, 1, 0}, Case{0, 0, 0}}) {
    CAppOptions options;
    options.appendVal = c.append;
    options.showZel = c.showZel;
    options.capSurname = c.capSurname;
    ApplyDisplayOptions(options);
    EXPECT_EQ(GetNodeOptions().appendVal, c.append);
    EXPECT_EQ(GetNodeOptions().showZel, c.showZel != 0);
    EXPECT_EQ(GetNodeOptions().capSurname, c.capSurname != 0);
  }
  SetNodeOptions(before);
}

TEST(PreferencesApplyTest, DescendUsesTheListUnlessOffOrOneChild) {
  struct Case {
    int stored;  // -1 none
    int children;
    // With no stored value the list is used, except for exactly one child, where there is nothing
    // to choose; no children at all still gives true. A stored 0 turns the list off even for two
    // children.
    bool list;
  } cases[] = {{-1, 0, true}, {-1, 1, false}, {-1, 3, true}, {1, 2, true}, {0, 2, false}};
  for (const Case& c : cases) {
    plat::MemoryProfile p;
    // For -1 nothing is written, so the function meets a truly missing entry and its own default
    // applies.
    if (c.stored >= 0) p.SetInt(CAppOptions::kSection, "UseDescList", c.stored);
    EXPECT_EQ(DescendThroughList(p, c.children), c.list) << c.stored << "/" << c.children;
  }
}
