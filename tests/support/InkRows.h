#pragma once
// Where a text's ink lies in a picture of a widget, and how many rows the
// same text takes when nothing cuts it: a line whose capitals lose their
// marks at the top of its widget or row shows fewer rows of ink.

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>

struct InkSpan {
  int top = -1;     // first row with ink, -1 without any
  int bottom = -1;  // last row with ink
  int Rows() const { return top < 0 ? 0 : bottom - top + 1; }
};

// The rows of area in image holding a pixel other than background.
inline InkSpan InkRows(const QImage& image, const QRect& area, const QColor& background) {
  InkSpan span;
  const QRect inside = area.intersected(image.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x)
      if (image.pixelColor(x, y).rgb() != background.rgb()) {
        if (span.top < 0) span.top = y;
        span.bottom = y;
        break;
      }
  return span;
}

// The rows of ink text takes in font, drawn in black on white far from any
// edge.
inline int WholeTextRows(const QFont& font, const QString& text) {
  const QFontMetrics metrics(font);
  QImage image(metrics.horizontalAdvance(text) + 20, metrics.height() * 4,
               QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(10, metrics.height() * 2, text);
  }
  return InkRows(image, image.rect(), Qt::white).Rows();
}
