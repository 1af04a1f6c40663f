// Every report kind drawn from one family whose event titles, dates, places
// and names are longer than their cells, on letter and on A4 paper: no two
// words overlap, no word crosses a ruled column edge, runs past its clip or
// off the paper, and the family's dates and places are all shown. The same
// runs written as RTF hold the same cut texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "BookRegistration.h"
#include "ChartKinds.h"
#include "CustomRegistration.h"
#include "CustomReportState.h"
#include "FamilyGroupRegistration.h"
#include "ListPages.h"
#include "ListRegistration.h"
#include "LongTextFamily.h"
#include "PaperPrintHost.h"
#include "RecordingDevice.h"
#include "ReportFamilies.h"
#include "ReportKinds.h"
#include "ReportPrintSetup.h"
#include "ScrapbookCalendarReports.h"
#include "SummaryReports.h"
#include "PedigreeRegistration.h"

namespace {

// A drawn word or ruled edge, in device units (y down).
struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;
};

struct Word {
  Box box;
  std::string word, text;
  bool clipped = false;
  Box clip;
};

struct Edge {
  int x = 0, top = 0, bottom = 0;
};

// A recording device that also keeps where each word of text lands and
// where the vertical rules run.
class CellDevice : public RecordingDevice {
 public:
  explicit CellDevice(int dpiValue) : RecordingDevice(dpiValue) {}

  std::vector<Word> words;
  std::vector<Edge> edges;
  std::vector<std::string> texts;
  std::vector<int> widths;  // of each of texts, as measured
  // Each character as wide as half its font's height, so that a title
  // font takes the room it takes on paper.
  bool byFont = false;

  void NewPage() {
    words.clear();
    edges.clear();
    texts.clear();
    widths.clear();
    calls.clear();
  }

  rpt::Size GetTextExtent(std::string_view text) const override {
    rpt::Size size = RecordingDevice::GetTextExtent(text);
    if (byFont) size.cx = FontHeight() / 2 * static_cast<int>(text.size());
    return size;
  }

  int TextOut(int x, int y, std::string_view text) override {
    Place(x, y, GetTextAlign(), text, nullptr);
    return RecordingDevice::TextOut(x, y, text);
  }
  int ExtTextOut(int x, int y, unsigned options, const rpt::Rect* clip, std::string_view text,
                 const int* widths) override {
    Place(x, y, GetTextAlign(), text, (options & rpt::ETO_CLIPPED) != 0 ? clip : nullptr);
    return RecordingDevice::ExtTextOut(x, y, options, clip, text, widths);
  }
  rpt::Size TabbedTextOut(int x, int y, std::string_view text, int count, const int* stops,
                          int origin) override {
    // Words after a tab land at a stop this device does not work out.
    Place(x, y, GetTextAlign(), text.substr(0, text.find('\t')), nullptr);
    if (text.find('\t') != std::string_view::npos) texts.emplace_back(text);
    return RecordingDevice::TabbedTextOut(x, y, text, count, stops, origin);
  }
  int DrawText(std::string_view text, const rpt::Rect& r, unsigned format) override {
    const int cx = GetTextExtent(text).cx;
    const int h = FontHeight();
    int x = r.left;
    if ((format & rpt::DT_CENTER) != 0)
      x = (r.left + r.right - cx) / 2;
    else if ((format & rpt::DT_RIGHT) != 0)
      x = r.right - cx;
    int top = r.top;
    const int down = YSign() < 0 ? -1 : 1;  // logical units per step down the page
    if ((format & rpt::DT_SINGLELINE) != 0 && (format & rpt::DT_BOTTOM) != 0)
      top = r.bottom - down * h;
    else if ((format & rpt::DT_SINGLELINE) != 0 && (format & rpt::DT_VCENTER) != 0)
      top = (r.top + r.bottom - down * h) / 2;
    const unsigned align = GetTextAlign();
    RecordingDevice::SetTextAlign(rpt::TA_LEFT | rpt::TA_TOP);
    Place(x, top, rpt::TA_LEFT | rpt::TA_TOP, text, nullptr);
    RecordingDevice::SetTextAlign(align);
    return RecordingDevice::DrawText(text, r, format);
  }
  rpt::Point MoveTo(int x, int y) override {
    at_ = {x, y};
    return RecordingDevice::MoveTo(x, y);
  }
  int LineTo(int x, int y) override {
    if (x == at_.x) AddEdge(x, at_.y, y);
    at_ = {x, y};
    return RecordingDevice::LineTo(x, y);
  }
  int Rectangle(const rpt::Rect& r) override {
    AddEdge(r.left, r.top, r.bottom);
    AddEdge(r.right, r.top, r.bottom);
    return RecordingDevice::Rectangle(r);
  }

 private:
  int FontHeight() const {
    rpt::LogFont font;
    GetFont(font);
    return std::abs(font.height);
  }
  void AddEdge(int x, int y1, int y2) {
    const rpt::Point a = LPtoDP({x, y1}), b = LPtoDP({x, y2});
    edges.push_back({a.x, std::min(a.y, b.y), std::max(a.y, b.y)});
  }
  // The words of text at (x, y) by the alignment; a word's box is the
  // middle of the character cell, so that rows set close do not touch.
  void Place(int x, int y, unsigned align, std::string_view text, const rpt::Rect* clip) {
    texts.emplace_back(text);
    const int cx = GetTextExtent(text).cx;
    widths.push_back(cx);
    if ((align & rpt::TA_CENTER) == rpt::TA_CENTER)
      x -= cx / 2;
    else if ((align & rpt::TA_RIGHT) != 0)
      x -= cx;
    const rpt::Point origin = LPtoDP({x, y});
    const int h = LPtoDP({FontHeight(), 0}).x;
    int top = origin.y;  // the cell's top
    if ((align & rpt::TA_BASELINE) == rpt::TA_BASELINE)
      top = origin.y - h * 8 / 10;
    else if ((align & rpt::TA_BOTTOM) != 0)
      top = origin.y - h;
    Box clipBox;
    if (clip != nullptr) {
      const rpt::Point a = LPtoDP({clip->left, clip->top}), b = LPtoDP({clip->right, clip->bottom});
      clipBox = {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    }
    std::size_t at = 0;
    while ((at = text.find_first_not_of(' ', at)) != std::string_view::npos) {
      const std::size_t end = std::min(text.find(' ', at), text.size());
      const int left = LPtoDP({x + GetTextExtent(text.substr(0, at)).cx, 0}).x;
      const int right = LPtoDP({x + GetTextExtent(text.substr(0, end)).cx, 0}).x;
      Word w;
      w.box = {left, top + h / 10, right, top + h * 9 / 10};
      w.word = std::string(text.substr(at, end - at));
      w.text = std::string(text);
      w.clipped = clip != nullptr;
      w.clip = clipBox;
      words.push_back(std::move(w));
      at = end;
    }
  }

  rpt::Point at_;
};

bool Overlap(const Box& a, const Box& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// What is wrong with the words of one page, one line per fault.
std::vector<std::string> PageFaults(const CellDevice& dc, int paperWidth, int paperHeight) {
  std::vector<std::string> faults;
  const std::vector<Word>& words = dc.words;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const Word& w = words[i];
    const Box& b = w.box;
    if (b.left < 0 || b.top < 0 || b.right > paperWidth || b.bottom > paperHeight)
      faults.push_back("off the paper: \"" + w.word + "\" of \"" + w.text + "\"");
    if (w.clipped && (b.left < w.clip.left || b.right > w.clip.right))
      faults.push_back("past its clip: \"" + w.word + "\" of \"" + w.text + "\"");
    for (std::size_t j = i + 1; j < words.size(); ++j)
      if (Overlap(b, words[j].box))
        faults.push_back("\"" + w.word + "\" of \"" + w.text + "\" over \"" + words[j].word +
                         "\" of \"" + words[j].text + "\"");
    for (const Edge& e : dc.edges)
      if (b.left < e.x && e.x < b.right && b.top < e.bottom && e.top < b.bottom)
        faults.push_back("across a rule at " + std::to_string(e.x) + ": \"" + w.word + "\" of \"" +
                         w.text + "\"");
  }
  return faults;
}

struct Paper {
  const char* name;
  int width, height;  // thousandths of an inch
};
constexpr Paper kPapers[] = {{"letter", 8500, 11000}, {"A4", 8268, 11693}};

// The family's values a report of events must show.
struct Shown {
  std::vector<std::string> whole;  // each whole in some text
  std::vector<std::string> start;  // each at least begun (a long text that is cut)
};

class ReportCells : public ReportFamiliesFixture {
 protected:
  void SetUp() override {
    ReportFamiliesFixture::SetUp();
    rpt::CurrentReportRequest() = {};
    rpt::CurrentReportRunState() = {};
    rpt::RegisterListReports();
    rpt::RegisterCustomReport();
    rpt::RegisterScrapbookAndCalendar();
    rpt::RegisterBookReports();
    rpt::RegisterSummaryReports();
    rpt::RegisterAncestryDescendantsCharts();
    rpt::RegisterFamilyGroupRecord();
    rpt::RegisterPedigreeChart();
    rpt::RegisterMoreListReports();
    rpt::SetScrapbookCalendarSetSource([this] { return &set; });
    rpt::SetSummaryListSetSource([this] { return &set; });
    rpt::SetCustomReportSelection([this] { return selection; });
  }
  void TearDown() override {
    rpt::SetScrapbookCalendarSetSource(nullptr);
    rpt::SetSummaryListSetSource(nullptr);
    rpt::SetCustomReportSelection(nullptr);
    rpt::ResetCurrentCustomLayout();
    for (int c = 1; c < static_cast<int>(rpt::GeneratorClass::kCount); ++c)
      rpt::RegisterReportGenerator(static_cast<rpt::GeneratorClass>(c), nullptr);
    for (int kind : Kinds()) rpt::RegisterReportPaginator(kind, nullptr, nullptr);
    ReportFamiliesFixture::TearDown();
  }

  // Every kind the report-kind table knows.
  static std::vector<int> Kinds() {
    std::vector<int> kinds;
    for (int kind = 1; kind < 1000; ++kind)
      if (rpt::GeneratorClassOf(kind) != rpt::GeneratorClass::kNone) kinds.push_back(kind);
    return kinds;
  }

  // The long-text family, everyone in the chosen set, and a custom layout
  // of birth and death dates and places.
  void BuildLongFamily() {
    family_ = LongTextFamily::Build();
    ASSERT_TRUE(family_.whole);
    husband = family_.husband;
    marriage = family_.marriage;
    for (std::int32_t rin : family_.people) {
      set.SetBit(rin, 1);
      selection.push_back(rin);
    }
    // For the lists of unlinked people and of duplicates: the husband again,
    // linked to no one.
    CIndividualRecord twin;
    ASSERT_EQ(family::Read(twin, husband), 1);
    ASSERT_GT(family::Add(twin, 0), 0);
    // For the source and citation lists: a source of a long title on his birth.
    CSourceRecord source;
    source.title = "Register of Births, Marriages and Burials of the Cathedral Parish of Lund";
    source.author = "The Dean and Chapter of the Cathedral Church of Lund";
    sourceRin = DbAddRecord(db::kSource, 0, &source);
    ASSERT_GT(sourceRin, 0);
    Cite(sourceRin, db::kOwnerBirth, husband,
         "volume 12, folio 344, the entry beside the bishop's own note on the margin");
    // The calendar of his birth month.
    profile.SetInt("CalendarRpt", "Year", 1850);
    profile.SetInt("CalendarRpt", "Month", 2);

    SetLongFamilyLayout(rpt::CurrentCustomLayout());
  }

  // The request of a kind, as its page of the report sheet fills it.
  void RequestFor(int kind) {
    rpt::ReportRequest& r = rpt::CurrentReportRequest();
    r = {};
    r.startRin = husband;
    r.endRin = DbGetMaxRecordCount(db::kIndividual);
    r.nameStart = "A";
    r.nameEnd = "Z";
    r.count = 4;
    r.familyMrin = marriage;
    r.sourceRin = sourceRin;
    switch (rpt::GeneratorClassOf(kind)) {
      case rpt::GeneratorClass::kPedigree:
        r.mode = 1;
        r.options[rpt::kPedigreeFirstChart] = 1;
        r.options[rpt::kPedigreeSameAsChart] = 1;
        r.options[rpt::kPedigreeSameAsPosition] = 1;
        r.options[rpt::kPedigreeFirstContinuation] = 2;
        break;
      case rpt::GeneratorClass::kFamilyGroup:
        r.mode = 0;
        break;
      case rpt::GeneratorClass::kIncompleteOrdinances:
      case rpt::GeneratorClass::kMissingSealings:
        // Years from and to; the sealings list's range is of marriages.
        r.mode = 1000;
        r.count = 2100;
        r.startRin = 1;
        if (rpt::GeneratorClassOf(kind) == rpt::GeneratorClass::kMissingSealings)
          r.endRin = DbGetMaxRecordCount(db::kMarriage);
        break;
      case rpt::GeneratorClass::kMarriages:
      case rpt::GeneratorClass::kSortedIndividuals:
        r.mode = kind == rpt::kEndOfLine ? endOfLineMode : 1;
        break;
      default:
        break;
    }
  }

  // What a kind must show of the family (nothing for kinds that list
  // names only).
  Shown ShownBy(int kind) const {
    Shown s;
    switch (kind) {
      case rpt::kIndividualSummary:
        s.whole = {"12 Mar 1850", "3 Apr 1850", "20 Feb 1931", "12 May 1880", "1 Jun 1850",
                   "27 Sep 1879", "Lund", "Malmo", "Lower", "Saint", "Hamburg", "Uppsala"};
        s.start = {"(in the year", "with his", "(in the spring"};
        break;
      case rpt::kFamilyGroupRecord:
        s.whole = {"12 Mar 1850", "27 Sep 1879", "9 Aug 1935", "15 Jan 1882", "Lund", "Lower",
                   "Hamburg", "Kidderminster"};
        s.start = {"(in the year", "(about the", "(lost at"};
        break;
      case rpt::kCustomReport:
        s.whole = {"12 Mar 1850", "9 Aug 1935", "15 Jan 1882", "Lund", "Lower", "Hamburg",
                   "Kidderminster"};
        s.start = {"(in the", "(about", "(lost"};
        break;
      default:
        break;
    }
    return s;
  }

  static bool InTexts(const std::vector<std::string>& texts, const std::string& value) {
    return std::any_of(texts.begin(), texts.end(),
                       [&](const std::string& t) { return t.find(value) != std::string::npos; });
  }

  // The printer's page and the device are of paper.
  void OnPaper(CellDevice& dc, const Paper& paper) {
    dc.paperWidth = paper.width;
    dc.paperHeight = paper.height;
    dc.SetMapMode(rpt::MM_HIENGLISH);
    host.dc = &dc;
    host.paperWidth = paper.width;
    host.paperHeight = paper.height;
  }

  // Prints kind on paper; answers the faults found, one line each.
  std::vector<std::string> PrintKind(int kind, const Paper& paper,
                                     std::vector<std::string>& allTexts, int& pages) {
    std::vector<std::string> faults;
    CellDevice dc(1200);
    dc.byFont = measureByFont;
    printedWidths.clear();
    OnPaper(dc, paper);
    RequestFor(kind);
    setup.SetReportKind(kind);
    setup.AttachRtfOutput(false);
    CPrintInfo info;
    pages = 0;
    if (setup.PreparePrinting(info, false) != 1) return faults;
    pages = info.maxPage;
    setup.BeginPrinting(&dc, &info);
    const int paperWidth = paper.width * 1200 / 1000, paperHeight = paper.height * 1200 / 1000;
    for (int page = 1; page <= info.maxPage && page <= 12; ++page) {
      dc.NewPage();
      info.currentPage = page;
      setup.PrintPage(&dc, &info);
      for (const std::string& f : PageFaults(dc, paperWidth, paperHeight))
        faults.push_back("page " + std::to_string(page) + ": " + f);
      allTexts.insert(allTexts.end(), dc.texts.begin(), dc.texts.end());
      printedWidths.insert(printedWidths.end(), dc.widths.begin(), dc.widths.end());
    }
    setup.EndPrinting(&dc, &info);
    return faults;
  }

  // Prints kind on paper and checks the print: no fault, some pages, and
  // each of shown's values whole or begun; answers the texts printed.
  std::vector<std::string> PrintAndCheck(int kind, const Paper& paper, const Shown& shown) {
    std::vector<std::string> texts;
    int pages = 0;
    const std::vector<std::string> faults = PrintKind(kind, paper, texts, pages);
    std::ostringstream all;
    for (std::size_t i = 0; i < faults.size() && i < 12; ++i) all << "\n  " << faults[i];
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << all.str();
    EXPECT_GT(pages, 0) << "nothing to look at";
    for (const std::string& value : shown.whole)
      EXPECT_TRUE(InTexts(texts, value)) << "\"" << value << "\" is not shown";
    for (const std::string& value : shown.start)
      EXPECT_TRUE(InTexts(texts, value)) << "\"" << value << "\" is not begun";
    return texts;
  }

  // Writes kind as RTF on paper; answers the file's text.
  std::string WriteKindRtf(int kind, const Paper& paper) {
    CellDevice dc(1200);
    OnPaper(dc, paper);
    host.rtfPath = dir.File("kind" + std::to_string(kind) + ".rtf");
    RequestFor(kind);
    setup.SetReportKind(kind);
    setup.AttachRtfOutput(true);
    std::string path;
    if (setup.AskRtfFileName(path) != 1) return {};
    CPrintInfo info;
    if (setup.PreparePrinting(info, false) != 1) return {};
    setup.BeginPrinting(&dc, &info);
    for (int page = 1; page <= info.maxPage; ++page) {
      info.currentPage = page;
      setup.PrintPage(&dc, &info);
    }
    setup.EndPrinting(&dc, &info);
    setup.AttachRtfOutput(false);
    return ReadAll(host.rtfPath);
  }

  static constexpr const char* kLongTextDate = LongTextFamily::kLongTextDate;

  plat::FakeProfile profile;
  plat::ScopedProfile scopedProfile{&profile};
  plat::FakeProgress progress;
  plat::ScopedProgress scopedProgress{&progress};
  plat::FakeShell shell;
  plat::ScopedShell scopedShell{&shell};
  PaperPrintHost host;
  CReportPrintSetup setup{host};
  CBitSet set;
  std::vector<std::int32_t> selection;
  LongTextFamily family_;
  std::int32_t husband = 0, marriage = 0, sourceRin = 0;
  int endOfLineMode = 1;  // the End-of-Line Report: 0 whole file, 1 one person's ancestors
  bool measureByFont = false;       // see CellDevice::byFont
  bool nothingToReport = false;     // the request finds no one
  plat::FakeMessageBox box;
  plat::ScopedMessageBox scopedBox{&box};
  std::vector<int> printedWidths;  // of the texts the last PrintKind printed
};

TEST_F(ReportCells, EveryKindKeepsEachWordInItsCellOnBothPapers) {
  BuildLongFamily();
  const std::vector<int> kinds = Kinds();
  ASSERT_FALSE(kinds.empty());
  for (int kind : kinds) {
    ASSERT_TRUE(rpt::IsReportKindAvailable(kind)) << "kind " << kind << " is not registered";
    for (const Paper& paper : kPapers) {
      SCOPED_TRACE("kind " + std::to_string(kind) + " on " + paper.name);
      PrintAndCheck(kind, paper, ShownBy(kind));
    }
  }
}

// The options that add rows or blocks to the reports, each run on its own:
// the Family Group Record's other events in each layout and with the ZEL
// columns, other marriages, notes and sources, contact information, photos
// (the room kept for them) and the ZEL rows.
struct OptionSetting {
  const char* section;
  const char* key;
  int value;
};
struct RowOption {
  const char* name;
  std::vector<OptionSetting> settings;
  std::vector<int> kinds;  // whose print it changes
  Shown shown;             // what it must show more
  std::vector<std::string> lines = {};  // each printed as a line of its own
};

std::vector<RowOption> RowOptions() {
  const std::vector<int> fgr{rpt::kFamilyGroupRecord};
  const std::vector<int> summary{rpt::kIndividualSummary};
  const Shown emigration{{"12 May 1880", "Lund"}, {"Emigration", "with his"}};
  std::vector<RowOption> options;
  for (int layout = 0; layout < 3; ++layout)
    options.push_back({"other events in layout", {{"FgrRpt", "OtherEvents", 1},
                                                  {"FgrRpt", "Layout", layout}},
                       fgr, emigration});
  options.push_back({"other events with ZEL",
                     {{"FgrRpt", "OtherEvents", 1}, {"Options", "ShowZelRpt", 1}},
                     fgr, emigration});
  options.push_back({"other marriages", {{"FgrRpt", "OtherMarr", 1}}, fgr, {{"Uppsala"}, {}}});
  options.push_back({"notes and sources",
                     {{"FgrRpt", "SourceNotes", 1},
                      {"BkRpt", "SourceNotes", 1},
                      {"BkRpt", "OtherNotes", 1},
                      {"BkRpt", "OtherEvents", 1}},
                     {rpt::kFamilyGroupRecord, rpt::kAhnentafel, rpt::kModifiedRegister},
                     {}});
  options.push_back({"contact",
                     {{"IndRpt", "Contact", 1}},
                     summary,
                     {{LongTextFamily::kAddressFirst, LongTextFamily::kAddressSecond}, {}},
                     {LongTextFamily::kAddressFirst, LongTextFamily::kAddressSecond}});
  options.push_back({"photos",
                     {{"FgrRpt", "PhotoOpt", 1},
                      {"FgrRpt", "PhotoRsrv", 1},
                      {"IndRpt", "PhotoOpt", 1},
                      {"IndRpt", "PhotoRsrv", 1},
                      {"BkRpt", "PhotoOpt", 1},
                      {"BkRpt", "PhotoRsrv", 1}},
                     {rpt::kFamilyGroupRecord, rpt::kIndividualSummary, rpt::kAhnentafel,
                      rpt::kModifiedRegister},
                     {}});
  options.push_back({"ZEL", {{"Options", "ShowZelRpt", 1}, {"BkRpt", "ZEL", 1}},
                     {rpt::kFamilyGroupRecord, rpt::kIndividualSummary, rpt::kAhnentafel,
                      rpt::kModifiedRegister},
                     {}});
  return options;
}

TEST_F(ReportCells, EveryOptionThatAddsRowsKeepsEachWordInItsCell) {
  BuildLongFamily();
  for (const RowOption& option : RowOptions()) {
    profile = plat::FakeProfile();
    profile.SetInt("CalendarRpt", "Year", 1850);
    profile.SetInt("CalendarRpt", "Month", 2);
    for (const OptionSetting& s : option.settings) profile.SetInt(s.section, s.key, s.value);
    for (int kind : option.kinds) {
      for (const Paper& paper : kPapers) {
        SCOPED_TRACE(std::string(option.name) + " " +
                     std::to_string(option.settings.back().value) + ", kind " +
                     std::to_string(kind) + " on " + paper.name);
        Shown shown = ShownBy(kind);
        shown.whole.insert(shown.whole.end(), option.shown.whole.begin(), option.shown.whole.end());
        shown.start.insert(shown.start.end(), option.shown.start.begin(), option.shown.start.end());
        const std::vector<std::string> texts = PrintAndCheck(kind, paper, shown);
        for (const std::string& line : option.lines)
          EXPECT_NE(std::find(texts.begin(), texts.end(), line), texts.end())
              << "\"" << line << "\" is not a line of its own";
        // RTF: the same values, whole.
        const std::string rtf = WriteKindRtf(kind, paper);
        EXPECT_FALSE(rtf.empty());
        for (const std::string& value : shown.whole)
          EXPECT_NE(rtf.find(value), std::string::npos) << "\"" << value << "\" is not in the RTF";
      }
    }
  }
}

// A description longer than its column is cut with a mark, so that the
// reader sees that it goes on.
TEST_F(ReportCells, ACutDescriptionEndsWithAMark) {
  BuildLongFamily();
  const std::string description = LongTextFamily::kDescription;
  for (const Paper& paper : kPapers) {
    SCOPED_TRACE(paper.name);
    const std::vector<std::string> texts = PrintAndCheck(rpt::kIndividualSummary, paper, {});
    int cut = 0;
    for (const std::string& text : texts) {
      if (!text.starts_with("with his") || text == description) continue;
      ++cut;
      EXPECT_TRUE(text.ends_with("...")) << text;
    }
    EXPECT_GT(cut, 0) << "the description was not cut";
  }
}

// A profile that notes which sections a report reads its title suffix from.
class TitleReadingProfile : public plat::FakeProfile {
 public:
  std::vector<std::string> sections;
  std::string GetString(const std::string& section, const std::string& value,
                        const std::string& def) override {
    if (value == "TitleSuffix" &&
        std::find(sections.begin(), sections.end(), section) == sections.end())
      sections.push_back(section);
    return plat::FakeProfile::GetString(section, value, def);
  }
};

// The centred titles that hold a name, each with a long suffix set and
// measured in its own title font: each keeps within the paper, and its
// suffix is printed whole (the name condensed, or the title's start cut with
// a mark, to make room) unless the suffix and the name's shortest form are
// wider than the line the title fills; then it is begun and cut with a mark,
// and the name stays. The Individual Summary's title beside a photo, in two
// lines, ends with the suffix that fits there. The rows are every kind that
// reads a title suffix, and the section it reads it from, as the kinds read
// them when they print.
TEST_F(ReportCells, LongTitlesKeepToThePaperAndPrintTheirSuffix) {
  BuildLongFamily();
  struct Titled {
    int kind;
    std::string section;
    int wall;   // the chart's type
    int photo;  // the Individual Summary's photo placement; -1 no photo
  };
  std::vector<Titled> titled;
  for (int kind : Kinds()) {
    TitleReadingProfile reading;
    reading.SetInt("CalendarRpt", "Year", 1850);
    reading.SetInt("CalendarRpt", "Month", 2);
    plat::ScopedProfile scoped{&reading};
    std::vector<std::string> texts;
    int pages = 0;
    PrintKind(kind, kPapers[0], texts, pages);
    for (const std::string& section : reading.sections) {
      titled.push_back({kind, section, 0, -1});
      // The options that change where the title goes.
      if (kind == rpt::kAncestryChart || kind == rpt::kDescendantsChart)
        titled.push_back({kind, section, 1, -1});
      if (kind == rpt::kIndividualSummary)
        for (int photo : {0, 1, 2}) titled.push_back({kind, section, 0, photo});
    }
  }
  // The kinds known to take a title of their own are among them.
  for (const char* section : {"AncRpt", "DescRpt", "AhnRpt", "MRRpt", "IndRpt", "ScrapRpt",
                              "FamOrdSumRpt", "CalendarRpt"})
    EXPECT_TRUE(std::any_of(titled.begin(), titled.end(),
                            [&](const Titled& t) { return t.section == section; }))
        << section << " is read by no kind";
  titled.push_back({rpt::kEndOfLine, "", 0, -1});  // a title without a suffix
  measureByFont = true;
  const std::string suffixes[] = {
      "compiled for the family reunion at Lower Middlewick in summer 1912",
      "compiled for the family reunion at Lower Middlewick in the summer of nineteen twelve"};
  endOfLineMode = 1;
  for (const Titled& t : titled) {
    for (const Paper& paper : kPapers) {
      for (const std::string& suffix : suffixes) {
        SCOPED_TRACE("kind " + std::to_string(t.kind) + " (" + t.section + ")" +
                     (t.wall != 0 ? " wall chart" : "") +
                     (t.photo >= 0 ? " photo " + std::to_string(t.photo) : "") + " on " +
                     paper.name + " with \"" + suffix + "\"");
        profile = plat::FakeProfile();
        profile.SetInt("CalendarRpt", "Year", 1850);
        profile.SetInt("CalendarRpt", "Month", 2);
        if (!t.section.empty()) profile.SetString(t.section, "TitleSuffix", suffix);
        profile.SetInt("AncRpt", "Type", t.wall);
        profile.SetInt("DescRpt", "Type", t.wall);
        if (t.photo >= 0) {
          profile.SetInt("IndRpt", "PhotoOpt", 1);
          profile.SetInt("IndRpt", "PhotoRsrv", 1);
          profile.SetInt("IndRpt", "PhotoPlace", t.photo);
        }
        // Without a suffix the condensed name keeps its surname.
        const Shown name = t.section.empty() ? Shown{{}, {"Featherstonehaugh"}} : Shown{};
        const std::vector<std::string> texts = PrintAndCheck(t.kind, paper, name);
        if (t.section.empty()) break;
        if (t.photo == 0 || t.photo == 2) {
          // Two lines: the suffix that fits ends the second, and a cut one
          // ends with a mark.
          const std::string end = suffix.substr(suffix.rfind(' ') + 1);
          const bool whole = suffix == suffixes[0];
          const auto ofSuffix = [](const std::string& x) {
            return x.find("family") != std::string::npos || x.find("Lower") != std::string::npos;
          };
          EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const std::string& x) {
            return whole ? x.ends_with(" " + end) : x.ends_with("...") && ofSuffix(x);
          })) << "no title line ends with \"" << (whole ? end : "...") << "\"";
          continue;
        }
        // The title: the first text that holds the name, at least its
        // surname's start (the calendar's title names the month instead),
        // and begins the suffix after it.
        const std::string named = t.kind == rpt::kEventCalendar ? "1850" : "Feath";
        const auto isTitle = [&](const std::string& text) {
          const std::size_t name = text.find(named);
          return name != std::string::npos && text.find(" co", name) != std::string::npos;
        };
        auto at = std::find_if(texts.begin(), texts.end(), isTitle);
        // A book sets its title's words as texts of their own: there the
        // title is the text that begins the suffix, or that holds the name
        // and a cut suffix's mark.
        if (at == texts.end())
          at = std::find_if(texts.begin(), texts.end(), [&](const std::string& text) {
            return text.find("compiled") != std::string::npos ||
                   (text.find(named) != std::string::npos && text.ends_with("..."));
          });
        ASSERT_NE(at, texts.end()) << "no title begins the suffix";
        const std::string& title = *at;
        if (title.find(suffix) != std::string::npos) continue;
        EXPECT_TRUE(title.ends_with("...")) << "cut without a mark: " << title;
      }
    }
  }
}

// Every kind printed after another run prints what it prints right after a
// fresh start: after a multi-page report of which only its pages from 2 on
// (to 3) were printed, and after a run that ended in "Nothing to report!".
// Each run is started as the report sheet starts it.
TEST_F(ReportCells, EveryKindAfterAnotherRunPrintsAsAfterAFreshStart) {
  BuildLongFamily();
  const auto freshStart = [] {
    rpt::CurrentReportRunState() = {};
    rpt::CurrentReportRequest() = {};
  };
  const auto print = [&](int kind, int from, int to, int& pages) {
    rpt::CurrentReportRunState().printState = 1;
    std::vector<std::string> texts;
    CellDevice dc(1200);
    OnPaper(dc, kPapers[1]);
    RequestFor(kind);
    if (nothingToReport) {
      rpt::CurrentReportRequest().nameStart = "Q";
      rpt::CurrentReportRequest().nameEnd = "Q";
    }
    setup.SetReportKind(kind);
    setup.AttachRtfOutput(false);
    CPrintInfo info;
    pages = 0;
    if (setup.PreparePrinting(info, false) != 1) return texts;
    pages = info.maxPage;
    setup.BeginPrinting(&dc, &info);
    for (int page = from; page <= std::min(to, info.maxPage); ++page) {
      dc.NewPage();
      info.currentPage = page;
      setup.PrintPage(&dc, &info);
      texts.push_back("page " + std::to_string(page));
      texts.insert(texts.end(), dc.texts.begin(), dc.texts.end());
    }
    setup.EndPrinting(&dc, &info);
    return texts;
  };
  // Each kind's print after a fresh start; the kind of the most pages is
  // the one printed in part.
  std::map<int, std::pair<std::vector<std::string>, int>> fresh;
  int multi = 0;
  for (int kind : Kinds()) {
    freshStart();
    int pages = 0;
    fresh[kind].first = print(kind, 1, 12, pages);
    fresh[kind].second = pages;
    if (multi == 0 || pages > fresh[multi].second) multi = kind;
  }
  ASSERT_GE(fresh[multi].second, 2) << "no kind of several pages";
  for (int kind : Kinds()) {
    SCOPED_TRACE("kind " + std::to_string(kind) + " after kind " + std::to_string(multi));
    int pages = 0;
    freshStart();
    print(multi, 2, 3, pages);
    EXPECT_EQ(print(kind, 1, 12, pages), fresh[kind].first) << "after a page range";
    EXPECT_EQ(pages, fresh[kind].second);
    // The alphabetical list of names from "Q" to "Q": nothing to report.
    freshStart();
    box.Clear();
    nothingToReport = true;
    EXPECT_TRUE(print(rpt::kIndividualsByAlpha, 1, 12, pages).empty());
    nothingToReport = false;
    ASSERT_FALSE(box.Calls().empty());
    EXPECT_EQ(box.Calls().back().text, "Nothing to report!");
    EXPECT_EQ(print(kind, 1, 12, pages), fresh[kind].first) << "after nothing to report";
    EXPECT_EQ(pages, fresh[kind].second);
  }
}

// The reports of events written as RTF hold the same texts as in print:
// the values whole where they fit, cut the same way where they do not.
TEST_F(ReportCells, RtfHoldsTheCellsAsPrinted) {
  BuildLongFamily();
  for (int kind : {rpt::kIndividualSummary, rpt::kFamilyGroupRecord, rpt::kCustomReport}) {
    for (const Paper& paper : kPapers) {
      SCOPED_TRACE("kind " + std::to_string(kind) + " on " + paper.name);
      std::vector<std::string> printed;
      int pages = 0;
      PrintKind(kind, paper, printed, pages);
      ASSERT_GT(pages, 0);
      const std::string rtf = WriteKindRtf(kind, paper);
      ASSERT_FALSE(rtf.empty());
      for (const std::string& value : ShownBy(kind).whole)
        EXPECT_NE(rtf.find(value), std::string::npos) << "\"" << value << "\" is not in the RTF";
      // The long text date's cut form, as printed.
      int cut = 0;
      for (const std::string& text : printed) {
        if (!text.starts_with("(in the") || text == kLongTextDate) continue;
        ++cut;
        EXPECT_NE(rtf.find(text), std::string::npos) << "\"" << text << "\" is not in the RTF";
      }
      EXPECT_GT(cut, 0) << "no long value was cut";
      EXPECT_EQ(rtf.find(kLongTextDate), std::string::npos);
    }
  }
}

}  // namespace
