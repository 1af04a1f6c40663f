// The generator base on the recording device: each operation in both
// modes, the RTF it leaves in the page, and the page cycle with saving.

#include "ReportGenerator.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "FakePorts.h"
#include "RTFTestSupport.h"
#include "RecordingDevice.h"
#include "ReportKinds.h"
#include "TempDir.h"
#include "TestHelpers.h"
#include "TextRoutines.h"

namespace {

using rpt::Rect;

// The elements come out in document order, each owned by the caller. The walk does not empty the
// document, so a test that runs several cases clears the page's store between them.
std::vector<std::unique_ptr<CRTFObject>> Elements(CRTFDocument& document) {
  std::vector<std::unique_ptr<CRTFObject>> out;
  for (auto e = document.FirstElement(); e != nullptr; e = document.NextElement()) {
    out.push_back(std::move(e));
  }
  return out;
}

// The integer after a control word in an element's RTF, -1 when absent.
int Value(const std::string& rtf, const std::string& word) {
  // The first place where the word occurs counts, and the number ends at the first character that
  // is not a digit: \shpleft1440\shptop gives 1440. A word with no number after it gives 0, not
  // -1.
  const std::size_t at = rtf.find(word);
  if (at == std::string::npos) return -1;
  return std::atoi(rtf.c_str() + at + word.size());
}

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++n;
  }
  return n;
}

struct Box {
  int left, top, right, bottom;
  bool operator==(const Box&) const = default;
};
// A side that the RTF does not name shows as -1, which no expected box in these tests contains.
Box ShapeBox(const std::string& rtf) {
  return {Value(rtf, "\\shpleft"), Value(rtf, "\\shptop"), Value(rtf, "\\shpright"),
          Value(rtf, "\\shpbottom")};
}
// Shape properties are written as a name group followed by a value group. The closing brace in the
// searched text makes the whole name match, so a longer name with the same beginning is not taken
// for it. A property that is absent gives -1, which keeps it apart from one written as 0.
int Flag(const std::string& rtf, const std::string& name) {
  return Value(rtf, "{\\sn " + name + "}{\\sv ");
}

class GeneratorTest : public ::testing::Test {
 protected:
  // The fixture starts in RTF mode, and tests that also cover drawing on the device switch with
  // SetRTFOutput(false) halfway.
  void SetUp() override { generator.SetRTFOutput(true); }
  std::vector<std::string> Shapes() {
    std::vector<std::string> out;
    CRTFDocument scratch;
    for (auto& e : Elements(generator.PageShapes())) out.push_back(RtfOf(*e, scratch));
    return out;
  }
  std::vector<std::unique_ptr<CRTFText>> Texts() {
    std::vector<std::unique_ptr<CRTFText>> out;
    for (auto& e : Elements(generator.PageTexts())) {
      // The raw pointer is released and taken over again under its real type. An element that is
      // not a text would come back as a null entry, so the size alone does not prove the type.
      out.emplace_back(dynamic_cast<CRTFText*>(e.release()));
    }
    return out;
  }

  RecordingDevice dc;
  CReportGenerator generator;
};

// Heights are in thousandths of an inch and a half-point is 1/144 inch, so the size is height *
// 144 / 1000: 100 gives 14.4 and becomes 14, 108 gives 15.55 and becomes 16. The sign of the
// height does not matter.
TEST(ReportUnits, FontHeightsGiveHalfPointsRoundingAboveTheHalf) {
  struct Case {
    int height, halfPoints;
  } cases[] = {{100, 14}, {108, 16}, {-167, 24}, {50, 7}, {125, 18}, {-139, 20}, {0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(CReportGenerator::HalfPointsOfHeight(c.height), c.halfPoints) << c.height;
  }
}

TEST(ReportUnits, PointsBecomeTwipsWithThePrinterOffsetInAnyMode) {
  RecordingDevice dc(600);
  dc.offsetX = 100;  // 1/6 inch
  // At 600 dots an inch this is a quarter inch, 360 twips, so the y of 2880 becomes 3240. The x
  // offset of 100 dots is 240 twips and takes 1440 to 1680.
  dc.offsetY = 150;
  // The rows name the same point, one inch across and two down, in three units: thousandths,
  // hundredths and device dots. In the two English modes y grows upward and is negative down the
  // page, in MM_TEXT it is positive, yet the twips always count downward.
  struct Case {
    int mode;
    rpt::Point in;
    bool offset;
    rpt::Point twips;
  } cases[] = {
      {rpt::MM_HIENGLISH, {1000, -2000}, false, {1440, 2880}},
      {rpt::MM_HIENGLISH, {1000, -2000}, true, {1680, 3240}},
      {rpt::MM_LOENGLISH, {100, -200}, false, {1440, 2880}},
      {rpt::MM_LOENGLISH, {100, -200}, true, {1680, 3240}},
      {rpt::MM_TEXT, {600, 1200}, false, {1440, 2880}},
  };
  for (const Case& c : cases) {
    dc.SetMapMode(c.mode);
    EXPECT_EQ(CReportGenerator::PointToTwips(&dc, c.in, c.offset), c.twips) << c.mode;
    // The caller's map mode has to be the same after the conversion, since later drawing on that
    // device depends on it.
    EXPECT_EQ(dc.GetMapMode(), c.mode);
  }
}

// The y of -2000 is 2880 twips. Only plain TA_BASELINE gets the baseline correction, giving 2722;
// any other alignment here, even TA_BASELINE joined with TA_CENTER, lands 20 twips higher at 2860.
// When the font cannot be read there is no correction at all, and the size falls back to 20
// half-points.
TEST_F(GeneratorTest, TextOutPlacesByBaselineOrTwentyTwipsAbove) {
  // Font -100: height 100, extent 120 high: the baseline lies 110 below the
  // top, 158 twips.
  struct Case {
    unsigned align;
    bool fontReadable;
    int y, halfPoints;
  } cases[] = {
      {rpt::TA_BASELINE, true, 2880 - 158, 14}, {rpt::TA_TOP, true, 2860, 14},
      {rpt::TA_BOTTOM, true, 2860, 14},         {rpt::TA_BASELINE | rpt::TA_CENTER, true, 2860, 14},
      {rpt::TA_BASELINE, false, 2880, 20},
  };
  for (const Case& c : cases) {
    dc.SetTextAlign(c.align);
    dc.fontReadable = c.fontReadable;
    EXPECT_EQ(generator.TextOutString(&dc, 1000, -2000, "Smith"), 0);
    auto texts = Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->X(), 1440) << c.align;
    EXPECT_EQ(texts[0]->Y(), c.y) << c.align;
    EXPECT_EQ(texts[0]->HalfPoints(), c.halfPoints);
    EXPECT_EQ(texts[0]->GetText(), "Smith");
    // The page's store keeps growing until it is cleared, and the size check above expects the
    // text of one case only.
    generator.PageTexts().Clear();
  }
  // In RTF mode the device is only asked for measurements; nothing may be drawn on it.
  EXPECT_TRUE(dc.calls.empty());
  // An empty string and a missing device both leave no element behind, not an empty one.
  generator.TextOutString(&dc, 0, 0, "");
  generator.TextOutString(nullptr, 0, 0, "x");
  EXPECT_TRUE(Texts().empty());
}

TEST_F(GeneratorTest, FontAttributesAndTheFontTable) {
  dc.SelectFont({-167, 700, true, false, "Times New Roman"});
  generator.TextOutString(&dc, 0, 0, "a");
  dc.SelectFont({-100, 400, false, false, "Arial"});
  generator.TextOutString(&dc, 0, 0, "b");
  dc.SelectFont({-167, 700, true, false, "Times New Roman"});
  generator.TextOutString(&dc, 0, 0, "c");
  auto texts = Texts();
  ASSERT_EQ(texts.size(), 3u);
  // The third text selects the same font as the first and must get the same table entry, so three
  // texts leave two fonts. The size and weight belong to the text itself.
  EXPECT_EQ(texts[0]->Font(), texts[2]->Font());
  EXPECT_NE(texts[0]->Font(), texts[1]->Font());
  EXPECT_TRUE(texts[0]->IsBold());
  EXPECT_FALSE(texts[1]->IsBold());
  EXPECT_EQ(texts[0]->HalfPoints(), 24);
  EXPECT_EQ(generator.GetDocument().FontCount(), 2);
}

// A positive height is the cell (ascent and descent) the device fits the
// font into: the RTF size is that of its characters, as on paper. The
// recording device's cell is the character height and 20 more.
TEST_F(GeneratorTest, ACellHeightIsWrittenAsTheCharacterSize) {
  // The size is the character height times 0.144. For -130 that is 18.72, so 19. A positive 130 is
  // a cell, so 110 remains for the characters, which gives 15.84 and so 16. The cell of 187 and
  // the character height of -167 meet at 24.
  const struct { int height, halfPoints; } cases[] = {{-130, 19}, {130, 16}, {-167, 24}, {187, 24}};
  for (const auto& c : cases) {
    dc.SelectFont({c.height, 400, false, false, "Arial"});
    generator.TextOutString(&dc, 0, 0, "x");
    auto texts = Texts();
    ASSERT_FALSE(texts.empty());
    // The store is not cleared in this loop, so the text just written is the last one.
    EXPECT_EQ(texts.back()->HalfPoints(), c.halfPoints) << c.height;
    rpt::LogFont selected;
    ASSERT_TRUE(dc.GetFont(selected));
    EXPECT_EQ(selected.height, c.height) << "the device keeps its font";
  }
}

// The rectangle is 2000 wide and the text 200, so centring starts at 1000 + 1800 / 2 = 1900 and
// right alignment at 3000 - 200 = 2800, then turned into twips as 2736 and 4032. Other format bits
// set beside the alignment must not change the place, which a comparison of the whole format value
// would get wrong.
TEST_F(GeneratorTest, DrawTextAlignedTestsTheAlignmentBits) {
  const Rect rect{1000, -1000, 3000, -1200};  // "abcd" is 200 wide
  struct Case {
    unsigned format;
    int x;
  } cases[] = {
      {rpt::DT_LEFT, 1440},
      {rpt::DT_CENTER, 1900 * 1440 / 1000},
      {rpt::DT_RIGHT, 2800 * 1440 / 1000},
      {rpt::DT_CENTER | rpt::DT_SINGLELINE, 1900 * 1440 / 1000},
      {rpt::DT_RIGHT | rpt::DT_SINGLELINE | rpt::DT_NOPREFIX, 2800 * 1440 / 1000},
      {rpt::DT_SINGLELINE | rpt::DT_VCENTER, 1440},
  };
  for (const Case& c : cases) {
    generator.DrawTextAligned(&dc, "abcd", rect, c.format);
    auto texts = Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->X(), c.x) << c.format;
    EXPECT_EQ(texts[0]->Y(), 1440) << "no baseline correction";
    generator.PageTexts().Clear();
  }
  // A rectangle without width makes no text element.
  generator.DrawTextAligned(&dc, "abcd", {1000, 0, 1000, -100}, rpt::DT_LEFT);
  EXPECT_TRUE(Texts().empty());

  generator.SetRTFOutput(false);
  generator.DrawTextAligned(&dc, "abcd", rect, rpt::DT_CENTER | rpt::DT_SINGLELINE);
  // The 33 is DT_CENTER, 1, and DT_SINGLELINE, 32, passed on to the device unchanged.
  EXPECT_EQ(dc.calls, (std::vector<std::string>{"DrawText 1000 -1000 3000 -1200 33 abcd"}));
}

// Characters are 50 wide and only whole ones are kept. A clip of 150 takes exactly three, 149 only
// two, and 40 not even one, so no element is made at all.
TEST_F(GeneratorTest, ExtTextOutKeepsWhatFitsTheClip) {
  struct Case {
    int clipWidth;
    const char* kept;  // nullptr: no element
  } cases[] = {{1000, "abcdef"}, {175, "abc"}, {150, "abc"}, {149, "ab"}, {51, "a"}, {40, nullptr}};
  for (const Case& c : cases) {
    const Rect clip{500, 0, 500 + c.clipWidth, -200};
    generator.ExtTextOutString(&dc, 500, -100, rpt::ETO_CLIPPED, &clip, "abcdef", nullptr);
    auto texts = Texts();
    if (c.kept == nullptr) {
      EXPECT_TRUE(texts.empty()) << c.clipWidth;
    } else {
      ASSERT_EQ(texts.size(), 1u) << c.clipWidth;
      EXPECT_EQ(texts[0]->GetText(), c.kept);
    }
    generator.PageTexts().Clear();
  }
  const Rect narrow{500, 0, 675, -200};
  // The column calls clip in the same way: 175 units hold three characters, although the count
  // passed along allows five of the text and six of the heading.
  generator.AddColumnTextExtChars(0, &dc, 500, -100, rpt::ETO_CLIPPED, &narrow, "abcdef", 5,
                                  nullptr);
  generator.AddColumnHeadingExtChars(0, 'l', 500, 675, &dc, 500, -100, rpt::ETO_CLIPPED, &narrow,
                                     "ghijkl", 6, nullptr);
  // The heading line has to be closed before the list header is written, and the row follows the
  // header. All of it ends up in the document itself, not in the page's texts, so the check reads
  // GetDocument.
  generator.EndHeadingLine(0, true);
  CPrintInfo info;
  generator.WriteRTFListHeader(&dc, &info, true);
  generator.WriteListRow(&dc, 0);
  CRTFDocument scratch;
  std::string written;
  for (auto& e : Elements(generator.GetDocument())) written += RtfOf(*e, scratch);
  // Including the paragraph end in the searched text proves that nothing follows the third letter.
  EXPECT_NE(written.find("ghi\\par"), std::string::npos) << written;
  EXPECT_NE(written.find("abc\\par"), std::string::npos) << written;

  const Rect clip{0, 0, 100, -100};
  generator.SetRTFOutput(false);
  // On a device too: what the clip hides from x on is not in the text.
  generator.ExtTextOutString(&dc, 5, -6, rpt::ETO_CLIPPED, &clip, "abcdef", nullptr);
  // Without ETO_CLIPPED the rectangle is still passed on, but the text stays whole. With it, 95
  // units remain from x = 5 to the edge at 100, which is room for one character.
  generator.ExtTextOutString(&dc, 5, -6, 0, &clip, "abcdef", nullptr);
  EXPECT_EQ(dc.calls, (std::vector<std::string>{"ExtTextOut 5 -6 4 0 0 100 -100 a",
                                                "ExtTextOut 5 -6 0 0 0 100 -100 abcdef"}));
}

TEST_F(GeneratorTest, LinesInEveryDirectionKeepTheirDirection) {
  // From (1000,-1000), 1440 twips both ways; the page's y grows downward.
  struct Case {
    const char* name;
    int x, y;
    Box box;
    int flipV;
  } cases[] = {
      {"east", 2000, -1000, {1440, 1440, 2880, 1440}, 0},
      {"south-east", 2000, -2000, {1440, 1440, 2880, 2880}, 0},
      {"south", 1000, -2000, {1440, 1440, 1440, 2880}, 0},
      {"south-west", 0, -2000, {0, 1440, 1440, 2880}, 1},
      {"west", 0, -1000, {0, 1440, 1440, 1440}, 0},
      {"north-west", 0, 0, {0, 0, 1440, 1440}, 0},
      {"north", 1000, 0, {1440, 0, 1440, 1440}, 0},
      {"north-east", 2000, 0, {1440, 0, 2880, 1440}, 1},
  };
  dc.SelectPen({rpt::PS_SOLID, 10, 0x0000FF});
  for (const Case& c : cases) {
    // Each case sets its own start point, so none depends on where the line before it ended.
    generator.MoveTo(&dc, 1000, -1000);
    generator.LineTo(&dc, c.x, c.y);
    auto shapes = Shapes();
    ASSERT_EQ(shapes.size(), 1u) << c.name;
    EXPECT_EQ(ShapeBox(shapes[0]), c.box) << c.name;
    EXPECT_EQ(Flag(shapes[0], "fFlipV"), c.flipV) << c.name;
    // The pen is 10 thousandths wide, which is 14.4 twips and is cut to 14; the shape property
    // counts 635 units to the twip.
    EXPECT_EQ(Flag(shapes[0], "lineWidth"), 14 * 635) << c.name;
    EXPECT_EQ(Flag(shapes[0], "lineColor"), 0xFF);
    // The fallback drawing starts at the bottom-left for a flipped line.
    const int dy = c.box.bottom - c.box.top;
    // A flipped line starts at x 0 and the full height dy, any other at 0,0. This has to agree
    // with fFlipV, or readers that use the fallback drawing would show the other diagonal.
    const std::string points =
        c.flipV ? "\\dpptx0\\dppty" + std::to_string(dy) + "\\dpptx" : "\\dpptx0\\dppty0\\dpptx";
    EXPECT_NE(shapes[0].find(points), std::string::npos) << c.name;
    generator.PageShapes().Clear();
  }
  EXPECT_TRUE(dc.calls.empty());
}

TEST_F(GeneratorTest, FillRgnFillsEachRectangleOfAList) {
  rpt::Region list{true, {{0, 0, 1000, -1000}, {1000, -1000, 2000, -2000}}};
  generator.FillRgn(&dc, list, {0x00C0C0C0, false});
  auto shapes = Shapes();
  // The two squares touch only at a corner. They must stay two shapes, because one box around both
  // would also fill the two empty corners.
  ASSERT_EQ(shapes.size(), 2u);
  EXPECT_EQ(ShapeBox(shapes[0]), (Box{0, 0, 1440, 1440}));
  EXPECT_EQ(ShapeBox(shapes[1]), (Box{1440, 1440, 2880, 2880}));
  for (const std::string& s : shapes) {
    EXPECT_EQ(Flag(s, "fLine"), 0);
    EXPECT_EQ(Flag(s, "fFilled"), 1);
    EXPECT_EQ(Flag(s, "fillColor"), 0x00C0C0C0);
  }
  generator.PageShapes().Clear();
  // A region whose first field is false draws nothing, even though it holds a rectangle.
  generator.FillRgn(&dc, {false, {{0, 0, 10, -10}}}, {0, false});
  EXPECT_TRUE(Shapes().empty());

  generator.SetRTFOutput(false);
  generator.FillRgn(&dc, list, {7, false});
  // On the device the whole list goes out in a single call, not one for each rectangle.
  EXPECT_EQ(dc.calls,
            (std::vector<std::string>{"FillRgn [0 0 1000 -1000] [1000 -1000 2000 -2000] 7"}));
}

TEST_F(GeneratorTest, RectanglesTakeThePenAndBrush) {
  dc.SelectPen({rpt::PS_SOLID, 20, 0x000080});
  dc.SelectBrush({0x00E0E0E0, false});
  generator.Rectangle(&dc, {100, -100, 600, -400});
  rpt::LogBrush brush{0x0000FF00, false};
  generator.FillRect(&dc, {0, 0, 100, -100}, &brush);
  // A null brush adds no shape, so three calls leave two.
  generator.FillRect(&dc, {0, 0, 100, -100}, nullptr);
  auto shapes = Shapes();
  ASSERT_EQ(shapes.size(), 2u);
  EXPECT_EQ(ShapeBox(shapes[0]), (Box{144, 144, 864, 576}));
  EXPECT_EQ(Flag(shapes[0], "fLine"), 1);
  // The pen of 20 gives 28.8 twips and is cut to 28, not rounded up to 29.
  EXPECT_EQ(Flag(shapes[0], "lineWidth"), 28 * 635);
  EXPECT_EQ(Flag(shapes[0], "fillColor"), 0x00E0E0E0);
  // The pen is still selected here, but a filled rectangle gets no outline from it.
  EXPECT_EQ(Flag(shapes[1], "fLine"), 0);
  EXPECT_EQ(Flag(shapes[1], "fillColor"), 0x0000FF00);
}

// The circle has its centre at (1000,-1000), and each arc runs counterclockwise from start to end.
// The shape's box is the quarter that the arc crosses, not the whole bounds. Unflipped, the shape
// is the upper right quarter; the left quarters flip it horizontally and the lower ones
// vertically.
TEST_F(GeneratorTest, ArcsCoverTheQuarterBetweenTheirEnds) {
  const Rect bounds{0, 0, 2000, -2000};
  struct Case {
    rpt::Point start, end;
    int flipH, flipV;
    Box box;
  } cases[] = {
      {{1000, 0}, {0, -1000}, 1, 0, {0, 0, 1440, 1440}},               // upper left
      {{0, -1000}, {1000, -2000}, 1, 1, {0, 1440, 1440, 2880}},        // lower left
      {{1000, -2000}, {2000, -1000}, 0, 1, {1440, 1440, 2880, 2880}},  // lower right
      {{2000, -1000}, {1000, 0}, 0, 0, {1440, 0, 2880, 1440}},         // upper right
  };
  for (const auto& c : cases) {
    generator.Arc(&dc, bounds, c.start.x, c.start.y, c.end.x, c.end.y);
    auto shapes = Shapes();
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_EQ(Flag(shapes[0], "fFlipH"), c.flipH) << c.start.x << "," << c.start.y;
    EXPECT_EQ(Flag(shapes[0], "fFlipV"), c.flipV) << c.start.x << "," << c.start.y;
    EXPECT_EQ(ShapeBox(shapes[0]), c.box) << c.start.x << "," << c.start.y;
    generator.PageShapes().Clear();
  }
  generator.SetRTFOutput(false);
  // ArcXY takes the bounds as four separate numbers, and the device receives them in the same
  // order, followed by the start and end points.
  generator.ArcXY(&dc, 0, 0, 2000, -2000, 1000, 0, 0, -1000);
  EXPECT_EQ(dc.calls, (std::vector<std::string>{"Arc 0 0 2000 -2000 1000 0 0 -1000"}));
}

TEST_F(GeneratorTest, PrintOnlyCallsDrawOnlyOnTheDevice) {
  // The same calls run in both modes, so the only difference between the two results is the mode.
  auto drawAll = [&] {
    const Rect r{0, 0, 100, -100};
    rpt::LogBrush brush{1, false};
    generator.TextOutPrintOnly(&dc, 1, -1, "rule");
    // Four characters of "rules" are "rule", so both text calls must leave the same entry in the
    // record.
    generator.TextOutPrintOnlyChars(&dc, 1, -1, "rules", 4);
    generator.MoveToPrintOnly(&dc, 0, 0);
    generator.LineToPrintOnly(&dc, 100, 0);
    generator.FillRectPrintOnly(&dc, &r, &brush);
    generator.RectanglePrintOnly(&dc, &r);
  };
  drawAll();
  EXPECT_TRUE(dc.calls.empty());
  // All three of the page's stores are counted, since a call that is only for print could leave a
  // text, a shape or a picture behind.
  EXPECT_EQ(generator.PageTexts().ElementCount() + generator.PageShapes().ElementCount() +
                generator.PagePictures().ElementCount(),
            0);
  generator.SetRTFOutput(false);
  drawAll();
  EXPECT_EQ(dc.calls, (std::vector<std::string>{
                          "TextOut 1 -1 rule", "TextOut 1 -1 rule", "MoveTo 0 0", "LineTo 100 0",
                          "FillRect 0 0 100 -100 1", "Rectangle 0 0 100 -100"}));
}

// Every call takes a null device and returns an empty value: 0, a zero point or an empty string.
// The arguments are otherwise good, so the device alone decides.
TEST_F(GeneratorTest, WithoutADeviceNothingIsMade) {
  rpt::LogBrush brush{1, false};
  const Rect r{0, 0, 100, -100};
  EXPECT_EQ(generator.MoveTo(nullptr, 10, -10), (rpt::Point{}));
  EXPECT_EQ(generator.LineTo(nullptr, 100, -100), 0);
  EXPECT_EQ(generator.Rectangle(nullptr, r), 0);
  EXPECT_EQ(generator.FillRect(nullptr, r, &brush), 0);
  EXPECT_EQ(generator.FillRgn(nullptr, {true, {r}}, brush), 0);
  EXPECT_EQ(generator.Arc(nullptr, r, 50, 0, 0, -50), 0);
  EXPECT_EQ(generator.DrawTextAligned(nullptr, "a", r, rpt::DT_LEFT), 0);
  EXPECT_EQ(generator.ExtTextOutString(nullptr, 0, 0, 0, &r, "a", nullptr), 0);
  EXPECT_EQ(generator.FitTextToWidth(nullptr, r, "abc"), "");
  EXPECT_EQ(generator.PageTexts().ElementCount() + generator.PageShapes().ElementCount(), 0);
}

// The result is 0 when there is no failure, 1 when the item is no photo, and 2 when the photo does
// not load. A missing rectangle gives 0 as well, but without loading anything.
TEST_F(GeneratorTest, PicturesLinkLoadedPhotosAndReportAFailureOncePerOwner) {
  CMultimediaItem sound;
  sound.kind = CMultimediaItem::kSound;
  sound.fileName = "/pictures/voice.wav";
  CMultimediaItem photo;
  photo.kind = CMultimediaItem::kPhoto;
  photo.fileName = std::string(KORVANE_RTF_PICTURES) + "/red.jpg";

  Rect rect{1000, -1000, 2000, -3000};
  EXPECT_EQ(generator.DrawPicture(7, 100, &dc, &rect, 0, 0, &sound), 1);
  EXPECT_EQ(generator.DrawPicture(7, 100, &dc, nullptr, 0, 0, &photo), 0);
  EXPECT_TRUE(dc.photosLoaded.empty());

  // Fitted to half the width high: the rectangle comes back fitted.
  EXPECT_EQ(generator.DrawPicture(7, 100, &dc, &rect, 0, 0, &photo), 0);
  // The rectangle is 1000 wide and 2000 high. A photo half as high as it is wide needs 500 of that
  // height and is placed at the top, so the bottom moves from -3000 to -1500.
  EXPECT_EQ(rect, (Rect{1000, -1000, 2000, -1500}));
  auto pictures = Elements(generator.PagePictures());
  ASSERT_EQ(pictures.size(), 1u);
  const std::string rtf = RtfOf(*pictures[0]);
  EXPECT_NE(rtf.find("red.jpg"), std::string::npos) << "[" << rtf << "]";

  dc.photoLoads = false;
  Rect failing{0, 0, 100, -100};
  EXPECT_EQ(generator.DrawPictureEx(9, &dc, &failing, 0, 0, &photo, 100), 2);
  // A failed load leaves the caller's rectangle as it was, so the space can still be used for
  // something else.
  EXPECT_EQ(failing, (Rect{0, 0, 100, -100}));
  EXPECT_EQ(generator.DrawPicture(9, 100, &dc, &failing, 0, 0, &photo), 2);
  EXPECT_EQ(generator.DrawPicture(0, 100, &dc, &failing, 0, 0, &photo), 2);
  generator.SetRTFOutput(false);
  EXPECT_EQ(generator.DrawPicture(9, 100, &dc, &failing, 0, 0, &photo), 2);
  // The record lists the loads in call order. Owner 7 loads with reporting on, and the first
  // failure of owner 9 is reported too. After that owner 9 is loaded quietly, and this holds
  // across the change to device mode. Owner 0 is quiet from its first failure on.
  EXPECT_EQ(dc.photosLoaded,
            (std::vector<std::string>{photo.fileName + " report", photo.fileName + " report",
                                      photo.fileName + " quiet", photo.fileName + " quiet",
                                      photo.fileName + " quiet"}));
  // The failed loads added no picture; the one element is still the photo of owner 7.
  EXPECT_EQ(Elements(generator.PagePictures()).size(), 1u);
}

// A photo that does not load leaves a grey box that says so; in a preview
// with "Use photo placeholders" on, a grey box of the photo's shape stands
// in for it without loading it.
TEST_F(GeneratorTest, PhotoPlaceholdersAndPhotosThatFailToLoad) {
  plat::FakeProfile profile;
  // The profile is declared before the scope that puts it in place, so it outlives that scope at
  // the end of the test.
  plat::ScopedProfile scopedProfile{&profile};
  generator.SetRTFOutput(false);
  dc.SetMapMode(rpt::MM_HIENGLISH);
  CMultimediaItem photo;
  photo.kind = CMultimediaItem::kPhoto;
  photo.fileName = "/pictures/missing.jpg";
  // The placeholder has to take its shape from the item's own width and height, since the photo is
  // not loaded. Here that is two to one.
  photo.width = 200;
  photo.height = 100;
  // A print state of 2 is the preview. The setting matters only there: with a state of 1 the photo
  // is loaded even when placeholders are on.
  struct Case {
    int printState;
    int placeholders;
    bool loads;
    int result;
    const char* text;  // the words in the grey box, or none
  } cases[] = {
      {2, 1, true, 0, "Photo"},
      {2, 0, true, 0, nullptr},
      {1, 1, true, 0, nullptr},
      {1, 1, false, 2, "Unable to print photo"},
      {2, 0, false, 2, "Unable to print photo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.printState) + " " + std::to_string(c.placeholders) +
                 (c.loads ? " loads" : " fails"));
    rpt::CurrentReportRunState().printState = c.printState;
    profile.SetInt("Multimedia", "MMPPrevPH", c.placeholders);
    dc.calls.clear();
    dc.photosLoaded.clear();
    dc.photoLoads = c.loads;
    Rect rect{1000, -1000, 2000, -3000};
    EXPECT_EQ(generator.DrawPicture(7, 100, &dc, &rect, 0, 0, &photo), c.result);
    // The run state is shared by the whole program, so it is put back right after the call and
    // before any check, and no later test inherits it.
    rpt::CurrentReportRunState() = {};
    std::string fill, text;
    for (const std::string& call : dc.calls) {
      if (call.rfind("FillRect ", 0) == 0) fill = call;
      if (call.rfind("DrawText ", 0) == 0) text = call;
    }
    // A row without words expects a real photo: one load and no grey box.
    if (c.text == nullptr) {
      EXPECT_EQ(fill, "");
      EXPECT_EQ(dc.photosLoaded.size(), 1u);
      continue;
    }
    // The colour is the last word of the recorded call, in decimal. If no box was filled, the
    // string is empty and the comparison fails without reading out of range.
    EXPECT_EQ(fill.substr(fill.rfind(' ') + 1), std::to_string(0xC0C0C0));
    EXPECT_NE(text.find(c.text), std::string::npos) << text;
    if (c.result == 0) {
      // Two to one, centred in the rectangle; the photo is never loaded.
      EXPECT_EQ(rect, (Rect{1000, -1750, 2000, -2250}));
      EXPECT_TRUE(dc.photosLoaded.empty());
    } else {
      // With the message in place of the photo the whole rectangle is used, since there is no
      // photo shape to fit.
      EXPECT_EQ(rect, (Rect{1000, -1000, 2000, -3000}));
    }
  }
}

// ---- page cycle and saving ----

class PageCycleTest : public GeneratorTest {
 protected:
  // The base setup turns RTF mode on and has to run as well, because this override replaces it.
  void SetUp() override {
    GeneratorTest::SetUp();
    generator.SetOutputFileName(path);
  }
  // This is the cycle a chart report goes through: set the margins, draw, end the page, and finish
  // the document once after the last page. The text is drawn before the line on purpose, which the
  // test of their order in the file relies on.
  void ChartPages(int pages) {
    CPrintInfo info;
    info.maxPage = pages;
    for (info.currentPage = 1; info.currentPage <= pages; ++info.currentPage) {
      generator.SetPageMargins(&dc, {500, -300, 300, -300});
      generator.TextOutString(&dc, 1000, -1000, "Page text " + std::to_string(info.currentPage));
      generator.MoveTo(&dc, 0, -500);
      generator.LineTo(&dc, 5000, -500);
      // The last page is not ended here but by FinishRTFDocument; ending it too would ask for a
      // break after the last page.
      if (info.currentPage < info.maxPage) generator.EndRTFPage();
    }
    // The loop leaves the counter one past the end, so it is set back to the last page.
    info.currentPage = pages;
    generator.FinishRTFDocument(&dc, &info);
  }
  TempDir dir;
  // The path is made from the directory, so it has to be declared after it.
  std::string path = dir.File("report.rtf");
  plat::FakeShell shell;
  plat::ScopedShell scopedShell{&shell};
  plat::FakeMessageBox boxes;
  plat::ScopedMessageBox scopedBoxes{&boxes};
  plat::FakeProgress progress;
  plat::ScopedProgress scopedProgress{&progress};
};

TEST_F(PageCycleTest, PagesBreakBetweenNotAfterAndTheFileOpensOnce) {
  struct Case {
    int pages, breaks;
  } cases[] = {{1, 0}, {3, 2}};
  for (const Case& c : cases) {
    shell.opened.clear();
    // Each case needs a new generator, because a document collects its pages and takes its margins
    // from the first call only.
    CReportGenerator one;
    one.SetRTFOutput(true);
    one.SetOutputFileName(path);
    CPrintInfo info;
    info.maxPage = c.pages;
    for (info.currentPage = 1; info.currentPage <= c.pages; ++info.currentPage) {
      one.SetPageMargins(&dc, {500, -300, 300, -300});
      one.TextOutString(&dc, 1000, -1000, "Page text");
      if (info.currentPage < info.maxPage) one.EndRTFPage();
    }
    one.FinishRTFDocument(&dc, &info);
    const std::string rtf = ReadAll(path);
    // The blank after the word keeps longer control words that begin with \page out of the count.
    EXPECT_EQ(Count(rtf, "\\page "), c.breaks) << c.pages;
    EXPECT_EQ(Count(rtf, "Page text"), c.pages);
    // The margins are given as left, top, right and bottom in thousandths, with top and bottom
    // negative: 500 becomes 720 twips and 300 becomes 432.
    EXPECT_NE(rtf.find("\\margl720\\margr432\\margt432\\margb432"), std::string::npos);
    EXPECT_EQ(shell.opened, std::vector<std::string>{path});
  }
}

TEST_F(PageCycleTest, ShapesOfAPageComeBeforeItsTexts) {
  ChartPages(1);
  const std::string rtf = ReadAll(path);
  // Without this check a missing text would pass the next one, since a failed find gives the
  // largest possible position.
  ASSERT_NE(rtf.find("Page text 1"), std::string::npos);
  EXPECT_LT(rtf.find("\\shp"), rtf.find("Page text 1"));
}

TEST_F(PageCycleTest, ACancelledRunSavesNothing) {
  CPrintInfo info;
  // A run that was stopped saves nothing, whether it is finished normally or saved directly. A
  // save without print information is treated the same way.
  info.continuePrinting = false;
  generator.TextOutString(&dc, 0, 0, "x");
  generator.FinishRTFDocument(&dc, &info);
  generator.SaveAndOpenRTF(&dc, &info);
  generator.SaveAndOpenRTF(&dc, nullptr);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(shell.opened.empty());
}

TEST_F(PageCycleTest, AnUnwritablePathShowsTheFileErrorAndLeavesNoFile) {
  // The folder "missing" is not created, so the file cannot be opened for writing.
  const std::string bad = dir.File("missing/report.rtf");
  generator.SetOutputFileName(bad);
  ChartPages(1);
  // One message is expected for the whole run. Its wording is left open and only has to be there.
  ASSERT_EQ(boxes.Calls().size(), 1u);
  EXPECT_FALSE(boxes.Calls()[0].text.empty());
  EXPECT_FALSE(std::filesystem::exists(bad));
  EXPECT_TRUE(shell.opened.empty());
}

// When the progress reports a cancel during the write, the partly written file must not stay on
// disk, and nothing may be opened.
TEST_F(PageCycleTest, ACancelledWriteDeletesTheFile) {
  progress.cancelAfter = 0;
  ChartPages(2);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(shell.opened.empty());
}

// The RTF carries the paper the pages were laid out on: the device's, unless
// the owner names one; a word processor's own default would cut the pages.
TEST_F(PageCycleTest, PaperComesFromThePrinter) {
  // Sizes are cut to whole twips: the A4 width of 8268 gives 11905.92 and is written as 11905. A
  // sheet wider than it is high also gets \landscape. Each expected text runs on to \margl, so a
  // portrait sheet with a stray \landscape would fail.
  struct Case {
    const char* name;
    int deviceWidth, deviceHeight;  // thousandths of an inch
    int told;                       // 0: none; else width (height the other letter side)
    const char* paper;
  } cases[] = {
      {"letter device", 8500, 11000, 0, "\\paperw12240\\paperh15840\\margl"},
      {"A4 device", 8268, 11693, 0, "\\paperw11905\\paperh16837\\margl"},
      {"landscape device", 11000, 8500, 0, "\\paperw15840\\paperh12240\\landscape\\margl"},
      {"told letter landscape", 8268, 11693, 15840, "\\paperw15840\\paperh12240\\landscape\\margl"},
      {"told letter", 8268, 11693, 12240, "\\paperw12240\\paperh15840\\margl"},
  };
  for (const Case& c : cases) {
    RecordingDevice device;
    device.paperWidth = c.deviceWidth;
    device.paperHeight = c.deviceHeight;
    CReportGenerator one;
    one.SetRTFOutput(true);
    one.SetOutputFileName(path);
    // A size told by the owner is already in twips and wins over the device, which is A4 in both
    // of those rows.
    if (c.told != 0) one.SetPaperSize(c.told, c.told == 12240 ? 15840 : 12240);
    one.SetPageMargins(&device, {1000, -1000, 1000, -1000});
    one.SetPageMargins(&device, {0, 0, 0, 0});  // only the first call counts
    // The margins are kept in twips and are all positive, although top and bottom were passed in
    // as negative numbers.
    EXPECT_EQ(one.Margins(), (Rect{1440, 1440, 1440, 1440})) << c.name;
    CPrintInfo info;
    one.FinishRTFDocument(&device, &info);
    const std::string rtf = ReadAll(path);
    EXPECT_NE(rtf.find(c.paper), std::string::npos) << c.name << "\n" << rtf.substr(0, 600);
    EXPECT_EQ(Count(rtf, "\\paperw"), 1) << c.name;
  }
}

// A list report repeats its title, headings and footer calls on every page, but in RTF the text
// flows and the word processor repeats them. Only the first page's versions may reach the file,
// while the rows of all three pages must.
TEST_F(PageCycleTest, AListHasOneHeaderAndOneFooterFromPageOne) {
  CPrintInfo info;
  for (info.currentPage = 1; info.currentPage <= 3; ++info.currentPage) {
    generator.SetPageMargins(&dc, {400, -500, 400, -500});
    generator.SetHeaderTitle(&dc, 0, 0, "Individuals " + std::to_string(info.currentPage));
    generator.AddColumnHeading(0, 'l', 400, 2000, &dc, 400, -800, "Name");
    generator.AddColumnHeading(1, 'r', 2000, 3000, &dc, 2000, -800, "Born");
    generator.EndHeadingLine(0, true);
    generator.WriteRTFListHeader(&dc, &info, true);
    for (int row = 0; row < 2; ++row) {
      // The columns are filled in the wrong order on purpose: the row must still come out by
      // column number, as Row 0, a tab and 1900.
      generator.AddColumnText(1, &dc, 2000, -1000, "1900");
      generator.AddColumnText(0, &dc, 400, -1000, "Row " + std::to_string(row));
      generator.WriteListRow(&dc, 0);
    }
    generator.SetFooterText(&dc, 0, 0, "Printed " + std::to_string(info.currentPage));
    // The text passed here is not used; the footer gets the page number field instead, which
    // counts by itself in the word processor.
    generator.SetFooterPageNumber(&dc, 0, 0, "ignored");
    generator.WriteRTFFooter(&info);
  }
  // The loop ended at 4, so the counter is set back to the last page before saving.
  info.currentPage = 3;
  generator.SaveAndOpenRTF(&dc, &info);
  const std::string rtf = ReadAll(path);
  EXPECT_EQ(Count(rtf, "{\\header"), 1);
  EXPECT_EQ(Count(rtf, "{\\footer"), 1);
  EXPECT_EQ(Count(rtf, "Individuals 1"), 1);
  EXPECT_EQ(Count(rtf, "Individuals 2"), 0);
  EXPECT_EQ(Count(rtf, "Printed 1"), 1);
  EXPECT_EQ(Count(rtf, "Printed 2"), 0);
  // No page break is written between the pages of a list, unlike those of a chart.
  EXPECT_EQ(Count(rtf, "\\page "), 0);
  EXPECT_EQ(Count(rtf, "Row 0\\tab 1900"), 3) << rtf;
  EXPECT_EQ(Count(rtf, "Name\\tab Born"), 1);
  EXPECT_EQ(Count(rtf, "Page \\chpgn"), 1);
  // The line under the header and the one above the footer are paragraph borders, and each appears
  // once, not once for each page.
  EXPECT_EQ(Count(rtf, "\\brdrb\\brdrs\\brdrw15\\brsp50"), 1);
  EXPECT_EQ(Count(rtf, "\\brdrt\\brdrs\\brdrw15\\brsp150"), 1);
  EXPECT_EQ(shell.opened.size(), 1u);
}

TEST_F(GeneratorTest, AHeadingLineBeyondTheLastLayoutUsesThePreviousOne) {
  generator.SetPageMargins(&dc, {400, -500, 400, -500});
  // Column ids are the columns' places, from 0.
  generator.AddColumnHeading(0, 'l', 400, 2000, &dc, 0, 0, "Name");
  generator.AddColumnHeading(1, 'l', 2000, 3000, &dc, 0, 0, "Born");
  generator.EndHeadingLine(0, true);
  // The second heading line uses the same column numbers as the first, so closing a line has to
  // start a new set and not overwrite the first.
  generator.AddColumnHeading(0, 'l', 400, 2000, &dc, 0, 0, "Given");
  generator.AddColumnHeading(1, 'l', 2000, 3000, &dc, 0, 0, "Place");
  generator.EndHeadingLine(0, false);
  CPrintInfo info;
  generator.WriteRTFListHeader(&dc, &info, true);
  // The header waits with the page until it is flushed; only then does the document hold an
  // element to look at.
  generator.FlushPage(false);
  auto elements = Elements(generator.GetDocument());
  // Both heading lines belong to one header element, and together they carry a single bottom
  // border.
  ASSERT_EQ(elements.size(), 1u);
  const std::string rtf = RtfOf(*elements[0]);
  EXPECT_NE(rtf.find("Name\\tab Born"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("Given\\tab Place"), std::string::npos) << rtf;
  EXPECT_EQ(Count(rtf, "\\brdrb"), 1);

  // In device mode the same calls draw at once.
  CReportGenerator printer;
  printer.AddColumnHeading(1, 'l', 400, 2000, &dc, 400, -800, "Name");
  printer.AddColumnText(1, &dc, 400, -1000, "Anna");
  // The device was also used by the RTF generator above, so the exact list shows that its headings
  // left nothing on the device.
  EXPECT_EQ(dc.calls,
            (std::vector<std::string>{"TextOut 400 -800 Name", "TextOut 400 -1000 Anna"}));
}

}  // namespace

// A title of a prefix, a person's name and a suffix fitted to lines of
// several widths, 50 units a character: whole where it fits, then the name
// in its shorter forms, then the prefix cut with a mark so that the name and
// the suffix stay whole, and a suffix wider than the line cut at its end.
TEST(ReportTitleFit, TheNameGivesWayBeforeTheSuffix) {
  RecordingDevice dc;
  const std::string forms[] = {"Maximilian Featherstonehaugh", "M Featherstonehaugh", "M F"};
  // A negative room asks for the full name. Otherwise the longest form that fits is returned, and
  // the shortest one even if it does not fit, so the caller still has to check the width.
  const auto name = [&](int room) {
    if (room < 0) return forms[0];
    for (const std::string& form : forms)
      if (dc.GetTextExtent(form).cx <= room) return form;
    return forms[2];
  };
  // The full title has 49 characters, 2450 units, so it fits 5000 but not 2200. With "M F" it
  // needs 1200, which fits 1300. At 1000 only 20 characters fit, exactly "Ances... M F of Lund".
  // At 700, or 14 characters, the prefix is down to one letter and its mark, and the suffix is cut
  // as well.
  const struct {
    int width;
    const char* suffix;
    const char* title;
  } cases[] = {
      {5000, "of Lund", "Ancestors of Maximilian Featherstonehaugh of Lund"},
      {2200, "of Lund", "Ancestors of M Featherstonehaugh of Lund"},
      {1300, "of Lund", "Ancestors of M F of Lund"},
      {1000, "of Lund", "Ances... M F of Lund"},
      {700, "of Lund", "A... M F of..."},
      {1000, "compiled for the family reunion", "Ancestors of M F..."},
  };
  for (const auto& c : cases) {
    const std::string title = CReportGenerator::FitTitle(
        &dc, c.width, name,
        [&](const std::string& shown) { return JoinWithBlanks("Ancestors of", shown, c.suffix); });
    EXPECT_EQ(title, c.title) << c.width << " " << c.suffix;
    // The marks count toward the width too, so the result is measured as a whole.
    EXPECT_LE(dc.GetTextExtent(title).cx, c.width) << title;
  }
  // A fitter that cuts the surname short without a mark where the room is
  // small (as a name fitter does): the name keeps its surname whole and the
  // prefix and the suffix give way, each cut with a mark.
  const auto cutting = [&](int room) {
    if (room < 0) return forms[0];
    for (const std::string& form : {forms[0], forms[1], std::string("Featherstonehaugh")})
      if (dc.GetTextExtent(form).cx <= room) return form;
    // When even the surname is too wide, it is cut to the characters that fit, and at least one: a
    // room of 300 gives "Feathe". There is no mark to show the cut, so FitTitle must not use such
    // a result as the name.
    return std::string("Featherstonehaugh").substr(0, std::max(1, room / 50));
  };
  // The surname takes 17 characters. At 1200, 24 fit, and the surname with "of..." uses 23,
  // leaving no room for a prefix. At 1500 the title fills all 30 characters, and at 1900 all 38,
  // with nothing cut.
  for (const auto& [width, expected] :
       {std::pair{1200, "Featherstonehaugh of..."}, std::pair{1500, "A... Featherstonehaugh of Lund"},
        std::pair{1900, "Ancestors of Featherstonehaugh of Lund"}}) {
    const std::string title = CReportGenerator::FitTitle(&dc, width, cutting, [](const std::string& shown) {
      return JoinWithBlanks("Ancestors of", shown, "of Lund");
    });
    EXPECT_EQ(title, expected) << width;
    EXPECT_LE(dc.GetTextExtent(title).cx, width) << title;
  }
  // A title that does not hold the name is cut at its end.
  EXPECT_EQ(CReportGenerator::FitTitle(&dc, 500, name,
                                       [](const std::string&) { return std::string("Family of Lund"); }),
            "Family...");
}
