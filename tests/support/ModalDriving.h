// Helpers of the Qt tests that drive modal dialogs and popup menus: act on a
// window once it shows, close it the way a user does, and screenshots with
// an open menu drawn in.
#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

// Runs act once on the first window pick finds within five seconds; the
// timer that looks is returned (it deletes itself when done).
inline QTimer* WhenShown(std::function<QWidget*()> pick, std::function<void(QWidget*)> act) {
  auto* timer = new QTimer;
  auto tries = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [timer, tries, pick, act] {
    QWidget* window = pick();
    if (!window && ++*tries < 250) return;
    timer->stop();
    timer->deleteLater();
    if (window) act(window);
  });
  timer->start(20);
  return timer;
}

template <class D>
void WhenModal(std::function<void(D*)> act) {
  WhenShown([] { return qobject_cast<D*>(QApplication::activeModalWidget()); },
            [act](QWidget* w) { act(static_cast<D*>(w)); });
}

// How a window is closed: Esc where the focus is, the window's close
// button, its Cancel (or Close, or No) button, its OK or default button.
// kButtons is the menu walk's: it presses the other buttons first, then
// closes the window with Esc.
enum class Closing { kEscape, kWindowClose, kCancelButton, kOkButton, kButtons };

// A button's text without its mnemonic marks.
inline QString PlainText(QString text) { return text.remove(QLatin1Char('&')); }

// The button of window whose plain text is one of texts (shown and enabled).
inline QAbstractButton* ButtonOf(QWidget* window, const QStringList& texts) {
  for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
    if (button->isVisibleTo(window) && button->isEnabled() &&
        texts.contains(PlainText(button->text()), Qt::CaseInsensitive))
      return button;
  return nullptr;
}

inline QAbstractButton* DefaultButtonOf(QWidget* window) {
  for (QPushButton* button : window->findChildren<QPushButton*>())
    if (button->isDefault() && button->isVisibleTo(window) && button->isEnabled()) return button;
  return ButtonOf(window, {QStringLiteral("OK")});
}

// Closes window the way asked; without the button asked for, with Esc.
inline void CloseAs(QWidget* window, Closing way) {
  QAbstractButton* button = nullptr;
  if (way == Closing::kCancelButton)
    button =
        ButtonOf(window, {QStringLiteral("Cancel"), QStringLiteral("Close"), QStringLiteral("No")});
  else if (way == Closing::kOkButton)
    button = DefaultButtonOf(window);
  if (button != nullptr) {
    button->click();
  } else if (way == Closing::kWindowClose) {
    window->close();
  } else {
    QWidget* focus = window->focusWidget() ? window->focusWidget() : window;
    QTest::keyClick(focus, Qt::Key_Escape);
  }
}

// The window with an open popup menu drawn where it stands, saved when
// KORVANE_SHOTS names a folder.
inline void ShootWithMenu(QWidget* window, QWidget* menu, const char* name) {
  if (!qEnvironmentVariableIsSet("KORVANE_SHOTS")) return;
  QPixmap shot = window->grab();
  QPainter painter(&shot);
  painter.drawPixmap(window->mapFromGlobal(menu->mapToGlobal(QPoint(0, 0))), menu->grab());
  painter.end();
  shot.save(qEnvironmentVariable("KORVANE_SHOTS") + QLatin1Char('/') + QLatin1String(name) +
            QStringLiteral(".png"));
}

// Clicks the file's row in a file dialog's list, as a user does, once the
// list shows it.
inline void ClickFile(QFileDialog& dialog, const QString& path) {
  auto* list = dialog.findChild<QAbstractItemView*>(QStringLiteral("listView"));
  QVERIFY(list);
  QModelIndex index;
  QTRY_VERIFY((index =
                   [&] {
                     for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row) {
                       const QModelIndex i = list->model()->index(row, 0, list->rootIndex());
                       if (i.data(QFileSystemModel::FilePathRole).toString() == path) return i;
                     }
                     return QModelIndex();
                   }())
                  .isValid());
  list->scrollTo(index);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
}
