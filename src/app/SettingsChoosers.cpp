/*
 * Keeps one shared set of chooser functions and converts between Qt's colours and fonts and the
 * program's colour values and font descriptions. DesktopChoosers hands out a reference to the set,
 * so a function assigned through it stays in force until ResetDesktopChoosers.
 * ChooseFontDescription joins the parts: it asks for a printer if the limits need one, turns the
 * description into a QFont, runs the font chooser and writes the description back only when the
 * chooser answers true.
 */
#include "SettingsChoosers.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QPrinterInfo>
#include <algorithm>

#include "FileDialogRun.h"
#include "FontDescription.h"
#include "Ports.h"
#include "PreferencesPages.h"
#include "QtPorts.h"
#include "StringIds.h"
#include "StringTable.h"
#include "SystemColors.h"

namespace prefs {

namespace {

Choosers Desktop() {
  Choosers c;
  c.font = [](QWidget* parent, QFont& font, const shell::FontChoiceLimits& limits) {
    bool ok = false;
    // Outline fonts stand in for the TrueType-only choice of the views.
    const QFontDialog::FontDialogOptions only =
        limits.trueTypeOnly ? QFontDialog::ScalableFonts : QFontDialog::FontDialogOptions();
    // getFont returns a font even after a cancel, so only ok tells whether the caller's font may
    // change.
    const QFont chosen = QFontDialog::getFont(&ok, font, parent, QString(), only);
    if (ok) font = chosen;
    return ok;
  };
  c.color = [](QWidget* parent, QColor& color) {
    const QColor chosen = QColorDialog::getColor(color, parent);
    if (!chosen.isValid()) return false;
    color = chosen;
    return true;
  };
  c.folder = [](QWidget* parent, const QString& title, const QString& start) {
    QFileDialog dialog(parent, title, start);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (fw::RunFileDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
      return QString();
    return dialog.selectedFiles().front();
  };
  c.hasPrinter = [] { return !QPrinterInfo::defaultPrinter().isNull(); };
  return c;
}

}  // namespace

Choosers& DesktopChoosers() {
  static Choosers choosers = Desktop();
  return choosers;
}

void ResetDesktopChoosers() { DesktopChoosers() = Desktop(); }

// 0x000080FF gives red 255, green 128 and blue 0; the top byte is ignored.
QColor ToQColor(std::uint32_t v) { return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF); }

std::uint32_t FromQColor(const QColor& c) { return plat::MakeColor(c.red(), c.green(), c.blue()); }

QFont FontFromDescription(const std::string& description) {
  std::string face;
  int size = 0, weight = 400, italic = 0;
  ParseFontDescription(description, face, size, weight, italic);
  QFont font(fw::ToQString(face));
  font.setPointSize(std::max(1, size));
  // A weight of 0 counts as unset and becomes 400; others are held to 100..900, so 950 becomes
  // 900.
  font.setWeight(static_cast<QFont::Weight>(std::clamp(weight == 0 ? 400 : weight, 100, 900)));
  font.setItalic(italic != 0);
  return font;
}

std::string DescriptionFromFont(const QFont& font, const shell::FontChoiceLimits& limits) {
  const double points = font.pointSizeF() > 0 ? font.pointSizeF() : font.pointSize();
  return shell::ChosenFontDescription(fw::FromQString(font.family()), points, font.weight(),
                                      font.italic(), limits);
}

bool ChooseFontDescription(QWidget* parent, std::string& description,
                           const shell::FontChoiceLimits& limits) {
  Choosers& c = DesktopChoosers();
  // An empty hasPrinter function counts as no printer. The test comes first, so the font chooser
  // does not open in vain.
  if (limits.needsPrinter && !(c.hasPrinter && c.hasPrinter())) {
    plat::MessageBox(res::LoadString(res::kIdsUnableToConnect), res::LoadString(res::kIdsAppName),
                     plat::kMbOk | plat::kMbIconExclamation);
    return false;
  }
  QFont font = FontFromDescription(description);
  if (!c.font || !c.font(parent, font, limits)) return false;
  description = DescriptionFromFont(font, limits);
  return true;
}

}  // namespace prefs
