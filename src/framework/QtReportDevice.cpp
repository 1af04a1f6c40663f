/*
 * Carries out report drawing calls on a CDC over a Qt painter, or only measures when there is
 * nothing to paint on. The constructor settles the surface, the paper metrics and whether anything
 * is drawn; GetDeviceCaps then answers from those metrics and from the painter's device. Callers
 * pass logical units, and shapes painted directly on the painter are converted to device units
 * first. Such direct painting sits between save and restore, so that the CDC's own pen, brush and
 * clip survive it. On a measuring device nothing is painted, while font selection, text extents
 * and photo fitting still run, so that pagination has its numbers.
 */
#include "QtReportDevice.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QtMath>
#include <algorithm>
#include <cmath>

#include "ImageObject.h"
#include "MultimediaItem.h"

namespace fw {

namespace {

// Built from a corner and a size because QRect counts its right and bottom edges as inside: left
// 10 and right 30 give a width of 20, while QRect::right() then answers 29.
QRect LogicalRect(const rpt::Rect& r) {
  return QRect(QPoint(r.left, r.top), QSize(r.right - r.left, r.bottom - r.top));
}

// The layout's paper and printable area at dpi, in device units.
struct PaperPixels {
  // Pixels fills this by position, so the order of the fields must match its return list.
  int width, height, offsetX, offsetY, printableWidthMm, printableHeightMm;
};

PaperPixels Pixels(const QPageLayout& layout, int dpi) {
  const QRect full = layout.fullRectPixels(dpi);
  const QRect paint = layout.paintRectPixels(dpi);
  const QRectF paintMm = layout.paintRect(QPageLayout::Millimeter);
  // The corner of the paint rectangle is measured from the paper's edge, so it serves as the
  // offset. Millimetres are cut to whole numbers, not rounded: 190.9 becomes 190.
  return {full.width(),
          full.height(),
          paint.left(),
          paint.top(),
          static_cast<int>(paintMm.width()),
          static_cast<int>(paintMm.height())};
}

}  // namespace

CQtReportDevice::CQtReportDevice(QImage* image) : dc_(std::make_unique<CDC>(image)) {
  // The offsets keep their initial 0, so the printable resolution equals the full size of the
  // picture.
  paperWidth_ = image->width();
  paperHeight_ = image->height();
  printableWidthMm_ = image->widthMM();
  printableHeightMm_ = image->heightMM();
  dc_->Painter().setRenderHint(QPainter::Antialiasing);
  dc_->Painter().setRenderHint(QPainter::TextAntialiasing);
}

CQtReportDevice::CQtReportDevice(QPrinter* printer) : dc_(std::make_unique<CDC>(printer)) {
  // The painter's origin is the printable area's corner; the offsets say
  // how far that is from the paper's edge.
  SetPaper(printer->pageLayout(), printer->resolution());
}

CQtReportDevice::CQtReportDevice(QPainter& painter, const QPageLayout& layout)
    : dc_(std::make_unique<CDC>(painter)) {
  // The horizontal resolution serves both directions; 96 stands in when the painter has no device.
  SetPaper(layout, painter.device() != nullptr ? painter.device()->logicalDpiX() : 96);
}

CQtReportDevice::CQtReportDevice(int dpi, const QPageLayout& layout)
    : scratch_(std::make_unique<QImage>(1, 1, QImage::Format_RGB32)), measureOnly_(true) {
  // QImage keeps its resolution in dots per metre: 600 dpi is 600 / 0.0254, rounded to 23622. Both
  // directions are set before the CDC opens on the image, since GetDeviceCaps reads the resolution
  // back from it.
  const int dotsPerMeter = static_cast<int>(std::lround(dpi / 0.0254));
  scratch_->setDotsPerMeterX(dotsPerMeter);
  scratch_->setDotsPerMeterY(dotsPerMeter);
  dc_ = std::make_unique<CDC>(scratch_.get());
  SetPaper(layout, dpi);
}

// Defined here, where QImage is a complete type; the header only declares it. Members go in
// reverse order of declaration, so dc_ is gone before the scratch image it paints on: keep
// scratch_ declared first.
CQtReportDevice::~CQtReportDevice() = default;

// The dpi must be that of the painter's device: these sizes are in its units, while LOGPIXELSX and
// LOGPIXELSY are asked of the device itself.
void CQtReportDevice::SetPaper(const QPageLayout& layout, int dpi) {
  const PaperPixels p = Pixels(layout, dpi);
  paperWidth_ = p.width;
  paperHeight_ = p.height;
  offsetX_ = p.offsetX;
  offsetY_ = p.offsetY;
  printableWidthMm_ = p.printableWidthMm;
  printableHeightMm_ = p.printableHeightMm;
}

void CQtReportDevice::PaperTwips(const QPageLayout& layout, int& width, int& height) {
  const QRectF full = layout.fullRect(QPageLayout::Millimeter);
  // A twip is 1/1440 inch and an inch 25.4 mm: a width of 210 mm gives 11905.5, rounded to 11906.
  width = static_cast<int>(std::lround(full.width() * 1440 / 25.4));
  height = static_cast<int>(std::lround(full.height() * 1440 / 25.4));
}

// Only the US system selects letter; the UK imperial system gets A4 like the metric one.
QPageSize::PageSizeId CQtReportDevice::PaperForLocale(const QLocale& locale) {
  return locale.measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter
                                                                 : QPageSize::A4;
}

QPageLayout CQtReportDevice::DefaultPaper() {
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (!info.isNull()) {
    QPrinter printer(info, QPrinter::HighResolution);
    // The layout is returned by value, so it outlives the local printer.
    return printer.pageLayout();
  }
  QPrinter pdf(QPrinter::HighResolution);
  pdf.setOutputFormat(QPrinter::PdfFormat);
  pdf.setPageSize(QPageSize(PaperForLocale(QLocale::system())));
  return pdf.pageLayout();
}

int CQtReportDevice::GetDeviceCaps(int index) const {
  QPaintDevice* device = dc_->Painter().device();
  switch (index) {
    case rpt::LOGPIXELSX:
      return device->logicalDpiX();
    case rpt::LOGPIXELSY:
      return device->logicalDpiY();
    case rpt::PHYSICALWIDTH:
      return paperWidth_;
    case rpt::PHYSICALHEIGHT:
      return paperHeight_;
    case rpt::PHYSICALOFFSETX:
      return offsetX_;
    case rpt::PHYSICALOFFSETY:
      return offsetY_;
    case rpt::HORZSIZE:
      return printableWidthMm_;
    case rpt::VERTSIZE:
      return printableHeightMm_;
    case rpt::HORZRES:
      // The left offset is taken off both sides: paper 4960 wide with an offset of 100 gives 4760.
      // The height below is worked out likewise from the top offset.
      return paperWidth_ - 2 * offsetX_;
    case rpt::VERTRES:
      return paperHeight_ - 2 * offsetY_;
    default:
      return 0;
  }
}

rpt::Point CQtReportDevice::LPtoDP(rpt::Point p) const {
  const QPoint d = dc_->LPtoDP(QPoint(p.x, p.y));
  return {d.x(), d.y()};
}

rpt::Point CQtReportDevice::DPtoLP(rpt::Point p) const {
  const QPoint l = dc_->DPtoLP(QPoint(p.x, p.y));
  return {l.x(), l.y()};
}

rpt::LogFont CQtReportDevice::SelectFont(const rpt::LogFont& font) {
  const CFont old =
      dc_->SelectObject(CFont{font.height, font.weight, font.italic, font.underline, font.face});
  return {old.height, old.weight, old.italic, old.underline, old.face};
}

rpt::LogPen CQtReportDevice::SelectPen(const rpt::LogPen& pen) {
  const CPen old = dc_->SelectObject(CPen{pen.style, pen.width, pen.color});
  return {old.style, old.width, old.color};
}

rpt::LogBrush CQtReportDevice::SelectBrush(const rpt::LogBrush& brush) {
  const CBrush old = dc_->SelectObject(CBrush{brush.color, brush.hollow});
  return {old.color, old.hollow};
}

bool CQtReportDevice::GetFont(rpt::LogFont& font) const {
  const CFont& f = dc_->GetFont();
  font = {f.height, f.weight, f.italic, f.underline, f.face};
  return true;
}

bool CQtReportDevice::GetPen(rpt::LogPen& pen) const {
  const CPen& p = dc_->GetPen();
  pen = {p.style, p.width, p.color};
  return true;
}

bool CQtReportDevice::GetBrush(rpt::LogBrush& brush) const {
  const CBrush& b = dc_->GetBrush();
  brush = {b.color, b.hollow};
  return true;
}

// The alignment is kept twice, here for GetTextAlign and in the CDC for drawing, so both must
// change together.
unsigned CQtReportDevice::SetTextAlign(unsigned align) {
  const unsigned old = align_;
  align_ = align;
  dc_->SetTextAlign(align);
  return old;
}

rpt::Size CQtReportDevice::GetTextExtent(std::string_view text) const {
  const QSize s = dc_->GetTextExtent(std::string(text));
  return {s.width(), s.height()};
}

int CQtReportDevice::TextOut(int x, int y, std::string_view text) {
  if (measureOnly_) return 1;
  dc_->SetBkMode(TRANSPARENT);
  dc_->TextOut(x, y, std::string(text));
  return 1;
}

int CQtReportDevice::ExtTextOut(int x, int y, unsigned options, const rpt::Rect* clip,
                                std::string_view text, const int*) {
  if (measureOnly_) return 1;
  // The rectangle clips only when the flag asks for it too. Saving the painter's state confines
  // the clip to this one text.
  const bool clipped = clip != nullptr && (options & rpt::ETO_CLIPPED) != 0;
  if (clipped) {
    dc_->Painter().save();
    dc_->IntersectClipRect(clip->left, clip->top, clip->right, clip->bottom);
  }
  TextOut(x, y, text);
  if (clipped) dc_->Painter().restore();
  return 1;
}

rpt::Size CQtReportDevice::TabbedTextOut(int x, int y, std::string_view text, int tabCount,
                                         const int* tabStops, int tabOrigin) {
  // Each tab moves to the next stop (every eight average characters when none
  // is given).
  int at = x, stop = 0;
  // A single stop is a spacing that repeats; several stops are positions counted from tabOrigin,
  // and this spacing then serves only past the last of them.
  const int every =
      tabCount == 1 && tabStops != nullptr ? tabStops[0] : GetTextExtent("xxxxxxxx").cx;
  std::size_t start = 0;
  const int height = GetTextExtent("X").cy;
  while (true) {
    const std::size_t tab = text.find('\t', start);
    const std::string_view part =
        text.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
    TextOut(at, y, part);
    at += GetTextExtent(part).cx;
    if (tab == std::string_view::npos) break;
    int next = 0;
    // A stop already reached is passed over, so the text always advances to a later one: with
    // stops 100 and 250 from origin 0, text ending at 100 goes on at 250. The index never moves
    // back, since the position only grows.
    if (tabCount > 1 && tabStops != nullptr) {
      while (stop < tabCount && tabOrigin + tabStops[stop] <= at) ++stop;
      next = stop < tabCount ? tabOrigin + tabStops[stop] : at + every;
    } else {
      // With a spacing of 100 from origin 0, position 130 goes to 200, and so does exactly 100 to
      // 200. A spacing of zero or less leaves the position alone and avoids a division by zero.
      next = every > 0 ? tabOrigin + ((at - tabOrigin) / every + 1) * every : at;
    }
    at = next;
    start = tab + 1;
  }
  return {at - x, height};
}

int CQtReportDevice::DrawText(std::string_view text, const rpt::Rect& rect, unsigned format) {
  // The measuring answer is the extent of the whole text; rect and format play no part in it.
  if (measureOnly_) return GetTextExtent(text).cy;
  dc_->SetBkMode(TRANSPARENT);
  return dc_->DrawText(std::string(text), LogicalRect(rect), format);
}

rpt::Point CQtReportDevice::MoveTo(int x, int y) {
  const QPoint old = dc_->MoveTo(x, y);
  return {old.x(), old.y()};
}

int CQtReportDevice::LineTo(int x, int y) {
  if (measureOnly_) {
    // The position still moves to the line's end, so that a following MoveTo hands back this
    // point.
    dc_->MoveTo(x, y);
    return 1;
  }
  dc_->LineTo(x, y);
  return 1;
}

int CQtReportDevice::Rectangle(const rpt::Rect& r) {
  if (!measureOnly_) dc_->Rectangle(r.left, r.top, r.right, r.bottom);
  return 1;
}

int CQtReportDevice::FillRect(const rpt::Rect& r, const rpt::LogBrush* brush) {
  // A missing or hollow brush paints nothing and still counts as success; FillRgn relies on this
  // for each of its rectangles.
  if (measureOnly_ || brush == nullptr || brush->hollow) return 1;
  dc_->FillSolidRect(r.left, r.top, r.right, r.bottom, brush->color);
  return 1;
}

int CQtReportDevice::FillRgn(const rpt::Region& region, const rpt::LogBrush& brush) {
  for (const rpt::Rect& r : region.rects) FillRect(r, &brush);
  return 1;
}

int CQtReportDevice::Arc(const rpt::Rect& bounds, rpt::Point start, rpt::Point end) {
  if (measureOnly_) return 1;
  // Angles are worked out in device units, where y grows downwards whatever the mapping mode;
  // hence the centre's y minus the point's.
  const QRect box = dc_->LPtoDP(LogicalRect(bounds));
  if (box.width() < 1 || box.height() < 1) return 0;
  const QPoint s = dc_->LPtoDP(QPoint(start.x, start.y));
  const QPoint e = dc_->LPtoDP(QPoint(end.x, end.y));
  const QPointF c = QRectF(box).center();
  // Angles as seen on the page, counter-clockwise from three o'clock.
  auto angle = [&](QPoint p) {
    return qRadiansToDegrees(std::atan2(c.y() - p.y(), p.x() - c.x()));
  };
  const double from = angle(s);
  // The sweep must be positive to run counter-clockwise: from 90 to 0 degrees is -90, made 270.
  // Equal start and end give 360, the full ellipse.
  double span = angle(e) - from;
  while (span <= 0) span += 360;
  const CPen& pen = dc_->GetPen();
  if (pen.style == rpt::PS_NULL) return 1;
  QPainter& painter = dc_->Painter();
  painter.save();
  painter.setPen(QPen(ToQColor(pen.color), std::max(1, dc_->LengthToDeviceX(pen.width)),
                      Qt::SolidLine, Qt::FlatCap));
  painter.setBrush(Qt::NoBrush);
  // Qt takes angles in sixteenths of a degree, so a sweep of 270 is passed as 4320.
  painter.drawArc(QRectF(box), static_cast<int>(std::lround(from * 16)),
                  static_cast<int>(std::lround(span * 16)));
  painter.restore();
  return 1;
}

int CQtReportDevice::FillEllipse(const rpt::Rect& bounds, const rpt::LogBrush& brush) {
  if (measureOnly_ || brush.hollow) return 1;
  const QRect box = dc_->LPtoDP(LogicalRect(bounds));
  QPainter& painter = dc_->Painter();
  painter.save();
  painter.setPen(Qt::NoPen);
  painter.setBrush(ToQColor(brush.color));
  painter.drawEllipse(box);
  painter.restore();
  return 1;
}

namespace {

// Loads and edits the item's photo and fits device to it; false when the
// photo cannot be loaded.
bool LoadFitted(CImageObject& image, const CMultimediaItem& item, QRect& device, int fitMode,
                bool report) {
  // Taken before FitToRect changes device: the loader gets the size of the full area offered.
  const QSize size = device.size();
  if (image.LoadFile(item.GetFullPath(), item.GetSubName(), item.recordNumber, &size, report) ==
      0) {
    return false;
  }
  // The edits come before the fit, so that the fit works on the edited picture.
  image.SetEdits(item);
  image.ApplyEdits();
  image.FitToRect(device, fitMode);
  return true;
}

}  // namespace

// On success rect is narrowed to the area the fitted photo takes, in logical units; on failure it
// stays as it was. A measuring device loads and fits the photo too, so its layout gets the same
// kind of answer without painting.
int CQtReportDevice::DrawPhoto(const CMultimediaItem& item, rpt::Rect& rect, int fitMode,
                               bool report) {
  QRect device = dc_->LPtoDP(LogicalRect(rect));
  CImageObject image;
  if (!LoadFitted(image, item, device, fitMode, report)) return 0;
  const QPoint a = dc_->DPtoLP(device.topLeft());
  // Corner plus size, because QRect::bottomRight() lies one unit short of the far edge.
  const QPoint b = dc_->DPtoLP(device.topLeft() + QPoint(device.width(), device.height()));
  rect = {a.x(), a.y(), b.x(), b.y()};
  if (!measureOnly_) image.Paint(dc_->Painter(), device);
  return 1;
}

std::string CQtReportDevice::PhotoPng(const CMultimediaItem& item, const rpt::Rect& deviceRect) {
  // Rectangles may run right to left or bottom up, so only the magnitudes count; a zero side ends
  // in an empty string, as do the failures below.
  const QSize size(std::abs(deviceRect.Width()), std::abs(deviceRect.Height()));
  if (size.isEmpty()) return {};
  CImageObject image;
  if (image.LoadFile(item.GetFullPath(), item.GetSubName(), item.recordNumber, &size, false) == 0)
    return {};
  image.SetEdits(item);
  image.ApplyEdits();
  // At most 200 dots to the inch of paper: as sharp as a page needs, and a
  // book of many photos stays a file of a few megabytes.
  const int dpi = std::max(GetDeviceCaps(rpt::LOGPIXELSX), 1);
  // At 600 dpi the scale is 1/3, so 1800 dots become 600; at 96 dpi it stays 1, never enlarging. A
  // side that would round to 0 is held at one pixel.
  const double scale = std::min(1.0, 200.0 / dpi);
  const QSize pixels(std::max(1, static_cast<int>(std::lround(size.width() * scale))),
                     std::max(1, static_cast<int>(std::lround(size.height() * scale))));
  const QImage picture =
      image.Bitmap().scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG")) return {};
  // The length is passed explicitly because PNG data contains zero bytes.
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

int CQtReportDevice::FitPhoto(const CMultimediaItem& item, rpt::Rect& deviceRect, int fitMode,
                              bool report) {
  // The rectangle is already in device units, so no mapping is applied. Its corners are put in
  // order first: left 300 and right 100 become left 100, width 200, and the result is written back
  // in that order.
  QRect device(QPoint(std::min(deviceRect.left, deviceRect.right),
                      std::min(deviceRect.top, deviceRect.bottom)),
               QSize(std::abs(deviceRect.Width()), std::abs(deviceRect.Height())));
  CImageObject image;
  if (!LoadFitted(image, item, device, fitMode, report)) return 0;
  deviceRect = {device.left(), device.top(), device.left() + device.width(),
                device.top() + device.height()};
  return 1;
}

}  // namespace fw
