/*
 * Draws scrapbook pages from the entries stored by the pagination, one entry per page.
 * BeginScrapbook must run first with a device, since it sets the fonts, line heights, page count
 * and grid that the drawing relies on. Each page then reads its entry, loads the person's
 * multimedia chain, finds the person's first entry for the shared layout and fills the grid row by
 * row. Heights run upward, so moving down the page means subtracting.
 */
#include "ScrapbookGenerator.h"

#include <algorithm>

#include "ChartBox.h"
#include "CompactPath.h"
#include "DbCodes.h"
#include "FamilyDatabase.h"
#include "MultimediaChain.h"
#include "MultimediaItem.h"
#include "Ports.h"
#include "RecordAccess.h"
#include "ReportKinds.h"
#include "ReportTitle.h"
#include "StringIds.h"
#include "StringTable.h"
#include "SummaryText.h"

namespace rpt {

namespace {

constexpr int kPhotoFitCentred = 3;

// text with its "%d" replaced by n.
std::string WithNumber(std::string text, int n) {
  // Replaces the first "%d"; text without one comes back unchanged.
  const std::size_t at = text.find("%d");
  if (at != std::string::npos) text.replace(at, 2, std::to_string(n));
  return text;
}

// The person's scrapbook pictures in chain order (pointers into chain).
std::vector<const CMultimediaItem*> ScrapbookPictures(const CMultimediaItem* chain) {
  // The pointers are good while the chain lives, so the caller must keep it until drawing is done.
  std::vector<const CMultimediaItem*> out;
  for (const CMultimediaItem* item = chain; item != nullptr; item = item->next.get())
    if (IsScrapbookPicture(*item)) out.push_back(item);
  return out;
}

CMultimediaList LoadChain(std::int32_t rin) {
  // Without a database the chain is empty, and the page then shows the no-pictures text.
  if (CurrentDatabase == nullptr) return nullptr;
  return CurrentDatabase->LoadOwnerMultimedia(rin, db::kIndividual);
}

}  // namespace

int CScrapbookGenerator::PrintPage(CReportJob& job, CPrintInfo* info) {
  if (info == nullptr) return 0;
  return PrintScrapbookPage(job.DC(), info->currentPage);
}

void CScrapbookGenerator::EndPrinting(ReportDevice* dc, CPrintInfo* info) {
  // Print state 4 keeps the stored entries; in other states they are removed. The RTF document is
  // finished either way.
  if (CurrentReportRunState().printState != 4) CleanupScrapbookPages();
  FinishRTFDocument(dc, info);
}

void CScrapbookGenerator::BeginScrapbook(ReportDevice* dc) {
  titleFont_ = ScrapbookFont(options_.titleFont);
  captionFont_ = ScrapbookFont(options_.captionFont);
  fileNameFont_ = ScrapbookFont(options_.fileNameFont);
  descriptionFont_ = ScrapbookFont(options_.descriptionFont);
  pageFont_ = LogFont{-105, 500, false, false, res::LoadString(res::kIdsArial)};
  captionLine_ = ScrapbookLineHeight(captionFont_);
  fileNameLine_ = ScrapbookLineHeight(fileNameFont_);
  descriptionLine_ = ScrapbookLineHeight(descriptionFont_);
  // The pagination must have stored its entries by now; the count decides below whether room is
  // kept for page numbers.
  pageCount_ = ScrapbookEntryCount();
  // Without a device the fonts and the count are set, but the grid stays as it was.
  if (dc == nullptr) return;

  // The margins and the grid are in thousandths of an inch, as the pages are.
  dc->SetMapMode(MM_HIENGLISH);
  SetPageMargins(dc, {options_.pageLM, options_.pageTM, options_.pageRM, options_.pageBM});
  PrintableArea area;
  GetPrintableMargins(*dc, options_.pageLM, options_.pageTM, options_.pageRM, options_.pageBM, area,
                      false);
  Grid g;
  g.left = area.left + 4;
  g.right = area.left + area.width - 4;
  g.pageTop = -area.top;
  titled_ = options_.useName || !options_.titlePrefix.empty() || !options_.titleSuffix.empty();
  // Font heights are negative here, so the minus gives a positive band: a height of -200 takes 200
  // with several pages and 300 with one.
  if (titled_) g.titleBand = pageCount_ > 1 ? -titleFont_.height : -titleFont_.height * 3 / 2;
  // The extra 200 is the strip in which the page number is printed above the grid.
  g.top = g.pageTop - g.titleBand - (pageCount_ > 1 ? 200 : 0);
  g.bottom = -area.top - area.height + 8;
  const int across = options_.across, down = options_.down;
  // Takes the gaps between cells off before dividing: a width of 7000 with 3 across gives (7000 -
  // 600 + 200) / 3 = 2200.
  g.cellWidth = (g.right - g.left - across * kCellGap + kCellGap) / across;
  // Bottom minus top is negative, so gaps are added instead: from -800 to -10400 with 4 down gives
  // (800 - 9600 - 200) / 4 = -2250.
  g.cellHeight = (down * kCellGap + (g.bottom - g.top) - kCellGap) / down;
  grid_ = g;
}

Rect CScrapbookGenerator::CellInner(int column, int row) const {
  // The row step subtracts the gap from a negative height: -2250 becomes -2450, so row 1 of a grid
  // starting at -800 starts at -3250. DrawCell computes its box the same way, and the two must
  // agree.
  Rect cell{grid_.left + column * (grid_.cellWidth + kCellGap),
            grid_.top + row * (grid_.cellHeight - kCellGap), 0, 0};
  cell.right = cell.left + grid_.cellWidth;
  cell.bottom = cell.top + grid_.cellHeight;
  if (!options_.box) return cell;
  // What the chart box leaves inside its frame.
  const int inset = options_.boxCorner == kRoundCorners    ? 20
                    : options_.boxCorner == kSquareCorners ? 50
                                                           : 0;
  const int doubled = options_.boxLine == 2 ? 20 : 0;
  const int corner =
      options_.boxCorner == kSquareCorners ? 0 : ChartCornerSize(cell.top - cell.bottom, false);
  // The corner size narrows the sides but not top and bottom. Square corners with a double line
  // take 50 + 20 from each side, so a width of 2200 leaves 2060.
  return {cell.left + inset + doubled + corner, cell.top - inset - doubled,
          cell.right - inset - doubled - corner, cell.bottom + inset + doubled};
}

void CScrapbookGenerator::Text(ReportDevice* dc, const LogFont& font, int x, int y,
                               const std::string& text) {
  // Empty text leaves even the selected font alone; otherwise the font stays selected, and
  // restoring it is up to the caller.
  if (text.empty()) return;
  dc->SelectFont(font);
  TextOutString(dc, x, y, text);
}

void CScrapbookGenerator::DrawTitle(ReportDevice* dc, std::int32_t rin) {
  std::string prefix = options_.titlePrefix, suffix = options_.titleSuffix;
  // Adds a joining space unless the option text already has one, so the name does not run into its
  // neighbours.
  if (!prefix.empty() && prefix.back() != ' ') prefix += ' ';
  if (!suffix.empty() && suffix.front() != ' ') suffix.insert(suffix.begin(), ' ');
  dc->SelectFont(titleFont_);
  // The title keeps within the grid: the name condensed first, the prefix and
  // suffix cut with a mark last.
  const DeviceTextMeasure measure(dc);
  const std::string title = FitTitle(
      dc, grid_.right - grid_.left,
      [&](int room) {
        if (!options_.useName) return std::string();
        // A negative room takes the name in full; otherwise the name is fitted to room.
        return room < 0 ? TitlePersonName(rin, TitleSuffixKind(options_.suppressRin))
                        : TitlePersonName(rin, TitleSuffixKind(options_.suppressRin), room,
                                          &measure);
      },
      [&](const std::string& shown) { return prefix + shown + suffix; });
  Text(dc, titleFont_, grid_.left, grid_.pageTop, title);
}

void CScrapbookGenerator::EnsureLayout(ReportDevice* dc, int entryIndex, CScrapbookEntry& entry,
                                       const std::vector<const CMultimediaItem*>& pictures) {
  // A layout already stored is kept, so the person's other pages reuse it.
  if (entry.computed != 0) return;
  // Cells are all the same size, so the first one stands for the rest.
  const Rect inner = CellInner(0, 0);
  ScrapbookCellMetrics cell;
  cell.innerWidth = inner.right - inner.left;
  cell.innerHeight = inner.top - inner.bottom;
  cell.captionLineHeight = captionLine_;
  cell.fileNameLineHeight = fileNameLine_;
  cell.descriptionLineHeight = descriptionLine_;
  ScrapbookTextNeeds needs;
  const LogFont previous = dc->SelectFont(captionFont_);
  for (const CMultimediaItem* item : pictures) {
    if (!item->caption.empty()) {
      needs.anyCaption = true;
      dc->SelectFont(captionFont_);
      // Keeps the largest need among all the person's pictures, not just this page's: captions of
      // 1, 3 and 2 lines ask for 3.
      needs.captionLines = std::max(
          needs.captionLines,
          static_cast<int>(FitScrapbookLines(item->caption, *dc, cell.innerWidth, 255).size()));
    }
    if (!item->description.empty()) {
      needs.anyDescription = true;
      dc->SelectFont(descriptionFont_);
      needs.descriptionLines = std::max(
          needs.descriptionLines,
          static_cast<int>(FitScrapbookLines(item->description, *dc, cell.innerWidth, 255).size()));
    }
  }
  dc->SelectFont(previous);
  ComputeScrapbookLayout(entry, options_, cell, needs);
  // entryIndex must be the person's first entry, because that is where the later pages look.
  WriteScrapbookEntry(entryIndex, entry);
}

void CScrapbookGenerator::DrawCell(ReportDevice* dc, int column, int row,
                                   const CScrapbookEntry& layout, const CMultimediaItem& item) {
  if (options_.box) {
    ChartBox box;
    box.rect = {grid_.left + column * (grid_.cellWidth + kCellGap),
                grid_.top + row * (grid_.cellHeight - kCellGap), 0, 0};
    box.rect.right = box.rect.left + grid_.cellWidth;
    box.rect.bottom = box.rect.top + grid_.cellHeight;
    box.corners = options_.boxCorner;
    box.lineStyle = options_.boxLine;
    box.shadow = options_.boxShadow;
    box.fill = options_.boxShade;
    box.pen = {PS_SOLID, 10, 0};
    box.brush = {options_.shadeColor, false};
    box.shadowBrush = {options_.shadowColor, false};
    DrawChartBox(*dc, box, this);
  }
  const Rect inner = CellInner(column, row);
  const int width = inner.right - inner.left;
  // The blocks below share y as a running position; each one drawn moves it down for the next.
  int y = inner.top;
  const bool captions = options_.caption && layout.captionLines != 0;

  auto drawCaption = [&] {
    if (!captions) return;
    dc->SelectFont(captionFont_);
    int lineY = y;
    for (const std::string& line :
         FitScrapbookLines(item.caption, *dc, width, layout.captionLines)) {
      Text(dc, captionFont_, inner.left + (width - dc->GetTextExtent(line).cx) / 2, lineY, line);
      lineY -= captionLine_;
    }
    // Moves by the lines reserved for the person, not those used: 3 lines of 150 take 500 with the
    // gap even for a one-line caption, which keeps pictures level across a row.
    y -= layout.captionLines * captionLine_ + 50;
  };
  auto drawPicture = [&] {
    // A layout without room for a picture draws none and leaves no gap.
    if (layout.photoHeight == 0) return;
    const int left = inner.left + (width - layout.photoWidth) / 2;
    Rect rect{left, y, left + layout.photoWidth, y - layout.photoHeight};
    DrawPictureEx(layout.rin, dc, &rect, 0, kPhotoFitCentred, &item, db::kIndividual);
    y -= layout.photoHeight + 50;
  };
  // Both lambdas move the same y, so the order of the calls is what puts the caption above or
  // below.
  if (options_.captionAbove) {
    drawCaption();
    drawPicture();
  } else {
    drawPicture();
    drawCaption();
  }
  if (options_.fileName && layout.fileName != 0) {
    // Selected before measuring, since both the shortening and the centring depend on this font's
    // widths.
    dc->SelectFont(fileNameFont_);
    const DeviceTextMeasure measure(dc);
    const std::string path = CompactPathToWidth(item.GetFileName(), measure, width);
    Text(dc, fileNameFont_, inner.left + (width - dc->GetTextExtent(path).cx) / 2, y, path);
    y -= fileNameLine_ + 50;
  }
  if (options_.description && layout.descriptionLines != 0) {
    dc->SelectFont(descriptionFont_);
    for (const std::string& line :
         FitScrapbookLines(item.description, *dc, width, layout.descriptionLines)) {
      dc->SelectFont(descriptionFont_);
      TabbedTextOutString(dc, inner.left, y, line, 0, nullptr, inner.left);
      y -= descriptionLine_;
    }
  }
}

int CScrapbookGenerator::PrintScrapbookPage(ReportDevice* dc, int page) {
  if (dc == nullptr) return 0;
  // Pages count from 1, stored entries from 0.
  const int n = page - 1;
  CScrapbookEntry entry;
  if (ReadScrapbookEntry(n, entry) == 0) return 1;
  const LogFont previous = dc->SelectFont(titleFont_);

  if (titled_) DrawTitle(dc, entry.rin);
  if (pageCount_ > 1) {
    // entry.page counts within one person, so in a list the printed number starts again with each
    // person.
    const std::string number = WithNumber(res::LoadString(res::kIdsPageNumber), entry.page);
    dc->SelectFont(pageFont_);
    Text(dc, pageFont_, grid_.right - dc->GetTextExtent(number).cx, grid_.top + 200, number);
  }

  CMultimediaList chain = LoadChain(entry.rin);
  const std::vector<const CMultimediaItem*> pictures = ScrapbookPictures(chain.get());
  const int within = std::max<int>(1, entry.page);
  // A person's entries follow one another: page 5 whose entry is the person's third page has n =
  // 4, and the first entry is at 4 - 2 = 2.
  const int firstIndex = n - (within - 1);
  CScrapbookEntry first = entry;
  // If the first entry cannot be read, this page's own entry serves as the layout.
  if (firstIndex != n && ReadScrapbookEntry(firstIndex, first) == 0) first = entry;
  EnsureLayout(dc, firstIndex, first, pictures);
  // DrawCell takes the picture's owner from the layout entry, so it must name this page's person.
  first.rin = entry.rin;

  const std::size_t perPage = static_cast<std::size_t>(options_.PicturesPerPage());
  // Skips the pictures of the person's earlier pages: with 6 a page, the third page starts at
  // index 12.
  std::size_t index = static_cast<std::size_t>(within - 1) * perPage;
  for (int row = 0; row < options_.down && index < pictures.size(); ++row)
    for (int column = 0; column < options_.across && index < pictures.size(); ++column)
      DrawCell(dc, column, row, first, *pictures[index++]);
  // A person without scrapbook pictures: the page says so.
  if (pictures.empty())
    Text(dc, captionFont_, grid_.left, grid_.top, res::LoadString(res::kIdsNoPictures));

  // Freed after the last cell, because pictures points into the chain.
  DbFreeMultimediaList(chain);
  dc->SelectFont(previous);
  if (IsRTFMode() && page < pageCount_) EndRTFPage();
  return 1;
}

}  // namespace rpt
