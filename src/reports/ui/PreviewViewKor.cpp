/*
 * Wires a toolbar to a Qt print preview widget. The widget asks for its pages through
 * paintRequested; the handlers change its page, zoom or view mode and then have UpdateActions read
 * the state back, so no page number is kept here. The constructor must create the actions before
 * its closing SetTwoPages call, which uses them.
 */
#include "PreviewViewKor.h"

#include <QAction>
#include <QPrintPreviewWidget>
#include <QToolBar>
#include <QVBoxLayout>

CPreviewViewKor::CPreviewViewKor(QPrinter* printer, std::function<void(QPrinter*)> paint,
                                 std::function<void()> print, QWidget* parent)
    : QDialog(parent), print_(std::move(print)) {
  setWindowTitle(tr("Print Preview"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* bar = new QToolBar(this);
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  preview_ = new QPrintPreviewWidget(printer, this);
  preview_->setObjectName("preview");
  connect(preview_, &QPrintPreviewWidget::paintRequested, this,
          [paint = std::move(paint)](QPrinter* p) { paint(p); });

  auto add = [&](const QString& name, const QString& text) {
    QAction* a = bar->addAction(text);
    a->setObjectName(name);
    return a;
  };
  QAction* printAction = add("print", tr("&Print..."));
  next_ = add("next", tr("&Next Page"));
  previous_ = add("previous", tr("Pre&v Page"));
  twoPage_ = add("twoPage", tr("&Two Page"));
  zoomIn_ = add("zoomIn", tr("Zoom &In"));
  zoomOut_ = add("zoomOut", tr("Zoom &Out"));
  QAction* close = add("close", tr("&Close"));
  layout->addWidget(bar);
  layout->addWidget(preview_, 1);

  // The callback returns before the dialog closes. Print ends in accept and Close in reject, so
  // the dialog's result tells them apart; an empty callback still closes it.
  connect(printAction, &QAction::triggered, this, [this] {
    if (print_) print_();
    accept();
  });
  connect(next_, &QAction::triggered, this, [this] {
    preview_->setCurrentPage(preview_->currentPage() + 1);
    UpdateActions();
  });
  connect(previous_, &QAction::triggered, this, [this] {
    preview_->setCurrentPage(preview_->currentPage() - 1);
    UpdateActions();
  });
  connect(twoPage_, &QAction::triggered, this,
          [this] { SetTwoPages(preview_->viewMode() == QPrintPreviewWidget::SinglePageView); });
  connect(zoomIn_, &QAction::triggered, this, [this] {
    preview_->zoomIn();
    UpdateActions();
  });
  connect(zoomOut_, &QAction::triggered, this, [this] {
    preview_->zoomOut();
    UpdateActions();
  });
  connect(close, &QAction::triggered, this, &QDialog::reject);
  // The page count is known only once the widget has generated its pages, so the buttons are
  // judged again whenever it reports a change.
  connect(preview_, &QPrintPreviewWidget::previewChanged, this, [this] { UpdateActions(); });
  SetTwoPages(false);
}

QAction* CPreviewViewKor::Action(const QString& name) const { return findChild<QAction*>(name); }

void CPreviewViewKor::SetTwoPages(bool two) {
  // The page shown stays the current page in the other view.
  const int page = preview_->currentPage();
  if (two)
    preview_->setViewMode(QPrintPreviewWidget::FacingPagesView);
  else
    preview_->setViewMode(QPrintPreviewWidget::SinglePageView);
  // Fitting follows the mode change so that the scale suits the new layout; it also drops the
  // user's zoom.
  preview_->fitInView();
  if (page >= 1) preview_->setCurrentPage(page);
  twoPage_->setText(two ? tr("&One Page") : tr("&Two Page"));
  UpdateActions();
}

void CPreviewViewKor::UpdateActions() {
  const int page = preview_->currentPage();
  const int pages = preview_->pageCount();
  next_->setEnabled(page < pages);
  previous_->setEnabled(page > 1);
  // A one-page report in facing view keeps this enabled, or the user could not switch back. On
  // page 1 of 3, Next and Two Page are on and Previous is off.
  twoPage_->setEnabled(pages > 1 || preview_->viewMode() != QPrintPreviewWidget::SinglePageView);
}
