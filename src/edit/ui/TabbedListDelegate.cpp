/*
 * Draws list rows whose text is split into columns at tab stops, and sets lists up to use that
 * drawing. ShowAtTabStops turns dialog units into pixel stops and gives the list a delegate, while
 * AddTabbedLine stores each raw line in the item under kLineRole. Painting reads the line back
 * from that role, so a row added without it shows no text.
 */
#include "TabbedListDelegate.h"

#include <QApplication>
#include <QListWidget>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <utility>

#include "AccentRoom.h"
#include "DC.h"
#include "DialogBase.h"
#include "DialogParts.h"
#include "FamilyLines.h"
#include "KorApp.h"
#include "QtPorts.h"
#include "QtTextMeasure.h"

namespace editui {

// The four colours go in the order text, background, highlighted text, highlighted background, the
// same order as in PaletteColours, which serves when there is no application object.
CTabbedListDelegate::Colours CTabbedListDelegate::ListColours(const QPalette& palette) {
  if (CKorApp* app = CKorApp::Instance()) {
    const CAppOptions& o = app->m_options;
    auto colour = [](int value) { return fw::ToQColor(static_cast<fw::ColorRef>(value)); };
    return {colour(o.colorNameText), colour(o.colorNameBackground), colour(o.colorSelectedNameText),
            colour(o.colorSelectedNameBackground)};
  }
  return PaletteColours(palette);
}

CTabbedListDelegate::Colours CTabbedListDelegate::PaletteColours(const QPalette& palette) {
  return {palette.color(QPalette::Text), palette.color(QPalette::Base),
          palette.color(QPalette::HighlightedText), palette.color(QPalette::Highlight)};
}

CTabbedListDelegate::CTabbedListDelegate(std::vector<int> stops, Colours colours, QObject* parent,
                                         Highlight highlight)
    : QStyledItemDelegate(parent),
      stops_(std::move(stops)),
      colours_(colours),
      highlight_(highlight) {}

void CTabbedListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
  // Focus and highlight are separate: with kSelection a selected row stays highlighted after it
  // loses focus, but the frame below follows focus in both modes.
  const bool focused = (option.state & QStyle::State_HasFocus) != 0;
  const bool highlighted =
      highlight_ == Highlight::kFocus ? focused : (option.state & QStyle::State_Selected) != 0;
  const QVariant ownFont = index.data(Qt::FontRole);
  const QFont font = ownFont.isValid() ? ownFont.value<QFont>() : option.font;
  const QFontMetrics metrics(font, painter->device());
  const fw::QtTextMeasure measure(font, painter->device());
  const std::string line = index.data(kLineRole).toByteArray().toStdString();

  painter->save();
  painter->setClipRect(option.rect);
  painter->fillRect(option.rect, highlighted ? colours_.focusBackground : colours_.background);
  painter->setFont(font);
  painter->setPen(highlighted ? colours_.focusText : colours_.text);
  // drawText with a point takes the baseline, not the top of the text, hence the added ascent.
  const int baseline = fw::AccentLineRect(option.rect, metrics).top() + metrics.ascent();
  // A text cut by the list's edge ends in "...".
  const int room = option.rect.width() - kTextLeft;
  // Piece positions count from the text's left edge: with a row starting at 10, a piece at 40 is
  // drawn at 50 plus kTextLeft.
  for (const TabbedPiece& piece :
       FitTabbedLine(LayOutTabbedLine(line, stops_, measure), room, measure))
    painter->drawText(QPoint(option.rect.left() + kTextLeft + piece.x, baseline),
                      fw::ToQString(piece.text));
  // Ends the clip, font and pen set above, so the style draws the frame with the painter as it was
  // handed in.
  painter->restore();
  if (focused) {
    QStyleOptionFocusRect frame;
    // Copies only the common part, such as state and palette; backgroundColor is not in it and is
    // set separately.
    frame.QStyleOption::operator=(option);
    frame.rect = option.rect;
    frame.backgroundColor = highlighted ? colours_.focusBackground : colours_.background;
    QStyle* style = option.widget != nullptr ? option.widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, painter, option.widget);
  }
}

QSize CTabbedListDelegate::sizeHint(const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
  // The row's own font wins here as in paint, so height and drawing agree.
  const QVariant ownFont = index.data(Qt::FontRole);
  const QFontMetrics metrics(ownFont.isValid() ? ownFont.value<QFont>() : option.font);
  const int last = stops_.empty() ? 0 : stops_.back();
  return {kTextLeft + last + metrics.horizontalAdvance(QStringLiteral("0000")),
          fw::LineHeightWithAccents(metrics) + 2};
}

void ShowAtTabStops(QListWidget* list, const fw::CDialogBase& dialog,
                    std::initializer_list<int> dialogUnits, int lastColumn,
                    const std::vector<std::string>& lines) {
  std::vector<int> stops;
  for (int units : dialogUnits) stops.push_back(dialog.DialogUnitsToPixels(units, 0).width());
  stops = StopsHoldingLines(std::move(stops), lines, fw::QtTextMeasure(list->font()));
  auto* delegate =
      new CTabbedListDelegate(stops, CTabbedListDelegate::PaletteColours(list->palette()), list,
                              CTabbedListDelegate::Highlight::kSelection);
  // The list does not take ownership of a delegate; the parent passed above is what frees it.
  list->setItemDelegate(delegate);
  // Holds because the size hint depends on stops and font, not on the line's text.
  list->setUniformItemSizes(true);
  const int column = lastColumn > 0 ? dialog.DialogUnitsToPixels(lastColumn, 0).width()
                                    : list->fontMetrics().horizontalAdvance(QStringLiteral("0000"));
  // With a last stop of 100, a column of 40, a frame of 1 and a scroll bar of 16, this gives 158
  // plus kTextLeft.
  const int wide = CTabbedListDelegate::kTextLeft + stops.back() + column + 2 * list->frameWidth() +
                   list->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  list->setMinimumWidth(std::max(list->minimumWidth(), wide));
}

QListWidgetItem* AddTabbedLine(QListWidget* list, const std::string& line) {
  auto* item = new QListWidgetItem(ListLineText(line));
  // Set before the item is added, so the row is complete once the list shows it.
  item->setData(CTabbedListDelegate::kLineRole, QByteArray::fromStdString(line));
  list->addItem(item);
  return item;
}

}  // namespace editui
