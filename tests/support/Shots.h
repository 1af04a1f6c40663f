#pragma once
// Pictures of what a test shows, for a person to look at: saved only when
// KORVANE_SHOTS names a folder, as <name>.png there; otherwise nothing is
// written.

#include <QCoreApplication>
#include <QImage>
#include <QString>
#include <QWidget>
#include <cstdlib>
#include <string>

inline void ShotImage(const QImage& image, const char* name) {
  const char* folder = std::getenv("KORVANE_SHOTS");
  if (folder == nullptr) return;
  image.save(QString::fromStdString(std::string(folder) + "/" + name + ".png"));
}

inline void Shot(QWidget& widget, const char* name) {
  if (std::getenv("KORVANE_SHOTS") == nullptr) return;
  QCoreApplication::processEvents();
  ShotImage(widget.grab().toImage(), name);
}
