#pragma once
// CReportPrintDialog: the print dialog of generator reports. The printer is
// the one chosen for the run, so its list is disabled and its properties
// are not offered; printing to a file is offered only when allowed. Every
// choice it shows is the print loop's to honour: the range or the pages
// typed, the page set, the reverse order and the copies (Choice).

#include <QPrintDialog>
#include <QPrintEngine>
#include <QStringList>

#include "ReportPrintLoop.h"

class CReportPrintDialog : public QPrintDialog {
  Q_OBJECT

 public:
  CReportPrintDialog(QPrinter* printer, int maxPage, bool hidePrintToFile,
                     QWidget* parent = nullptr);

  // What the accepted dialog chose.
  PrintChoice Choice() const;
  // What a printer holds of a print dialog's choices: its range, order and
  // copies.
  static PrintChoice ChoiceOf(const QPrinter& printer);

  // The printing system's job options, as pairs of name and value, that
  // Qt's dialog leaves on the printer for the system to apply (its page set
  // and page list among them).
  static constexpr QPrintEngine::PrintEnginePropertyKey kSystemOptions =
      QPrintEngine::PrintEnginePropertyKey(0xfe00);
  // The options without those that choose pages.
  static QStringList WithoutPageChoices(const QStringList& options);

 public slots:
  void accept() override;

 protected:
  void showEvent(QShowEvent* event) override;
};
