#include "AccentRoom.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QString>
#include <algorithm>

namespace fw {
namespace {

// The capitals whose marks reach highest in the fonts we meet.
const QString& MarkedCapitals() {
  static const QString capitals = QStringLiteral("ÅÖÄÉÜÑÇ");
  return capitals;
}

// Gives a label's text the room above it that its font's ascent lacks, on
// its first polish and whenever its font changes. (A label whose text can be
// selected draws it clipped to the text's own box, which no room widens.)
class LabelAccentRoom : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Polish && event->type() != QEvent::FontChange) return false;
    auto* label = qobject_cast<QLabel*>(watched);
    // A picture is no text; a tooltip's label is made again for each tip.
    if (label == nullptr || label->windowType() == Qt::ToolTip || !label->pixmap().isNull())
      return false;
    static const char* const kRoom = "korvaneAccentRoom";
    const QFontMetrics metrics(label->font());
    const int room = AscentWithAccents(metrics) - metrics.ascent();
    const int given = label->property(kRoom).toInt();
    if (room == given) return false;
    QMargins margins = label->contentsMargins();
    margins.setTop(std::max(0, margins.top() - given + room));
    label->setProperty(kRoom, room);
    label->setContentsMargins(margins);
    return false;
  }
};

}  // namespace

int AscentWithAccents(const QFontMetrics& metrics) {
  return std::max(metrics.ascent(), -metrics.tightBoundingRect(MarkedCapitals()).top());
}

int LineHeightWithAccents(const QFontMetrics& metrics) {
  return std::max(metrics.height(), AscentWithAccents(metrics) + metrics.descent());
}

QRect AccentLineRect(const QRect& row, const QFontMetrics& metrics) {
  const int top = row.top() + std::max(0, row.height() - LineHeightWithAccents(metrics)) / 2 +
                  AscentWithAccents(metrics) - metrics.ascent();
  return QRect(row.left(), top, row.width(), metrics.height());
}

QSize CAccentRowDelegate::sizeHint(const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
  QSize size = QStyledItemDelegate::sizeHint(option, index);
  // The style's own room around the line stays.
  size.rheight() += LineHeightWithAccents(option.fontMetrics) - option.fontMetrics.height();
  return size;
}

void LeaveRoomForAccents(QApplication& app) {
  static const char* const kInstalled = "korvaneLabelAccentRoom";
  if (app.property(kInstalled).toBool()) return;
  app.setProperty(kInstalled, true);
  app.installEventFilter(new LabelAccentRoom(&app));
}

}  // namespace fw
