#pragma once
// A font's ascent may stop below the marks of its capitals (the ring of Å,
// the dots of Ö), so that a line placed by the ascent at the top of its
// widget, row or clip shows "Ohringen" for "Öhringen". These give a line the
// room those marks need.

#include <QFontMetrics>
#include <QRect>
#include <QStyledItemDelegate>

class QApplication;

namespace fw {

// The room a line needs above its baseline: the font's ascent, or more where
// its capitals with marks reach higher.
int AscentWithAccents(const QFontMetrics& metrics);

// The height of one line placed by AscentWithAccents.
int LineHeightWithAccents(const QFontMetrics& metrics);

// The rect, one line of metrics high, in which a text drawn with
// Qt::AlignTop or Qt::AlignVCenter stands centred in row with its capitals'
// marks inside it (or below its top, where the row is lower than the line).
QRect AccentLineRect(const QRect& row, const QFontMetrics& metrics);

// An item delegate whose rows are high enough for a line with its
// capitals' marks; the delegates that draw their own text derive from it and
// place the text by AccentLineRect.
class CAccentRowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// From now on every label of the program keeps room above its text for the
// marks of capitals, as its font needs.
void LeaveRoomForAccents(QApplication& app);

}  // namespace fw
