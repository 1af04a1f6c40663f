// The commands a main window offers, taken from the window itself: every
// entry of its menus (each menu told it is about to show, so that entries
// made then are there; submenus opened), then the toolbar buttons that no
// menu holds. Each action once, in menu order.
#pragma once

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QToolBar>
#include <algorithm>
#include <vector>

inline void CollectMenuCommands(QMenu* menu, std::vector<QPointer<QAction>>& actions) {
  emit menu->aboutToShow();
  for (QAction* action : menu->actions()) {
    if (action->isSeparator()) continue;
    if (action->menu() != nullptr)
      CollectMenuCommands(action->menu(), actions);
    else if (std::find(actions.begin(), actions.end(), QPointer<QAction>(action)) == actions.end())
      actions.emplace_back(action);
  }
}

inline std::vector<QPointer<QAction>> FrameCommands(QMainWindow& frame) {
  std::vector<QPointer<QAction>> actions;
  for (QAction* top : frame.menuBar()->actions())
    if (top->menu()) CollectMenuCommands(top->menu(), actions);
  for (QToolBar* bar : frame.findChildren<QToolBar*>())
    for (QAction* action : bar->actions())
      if (!action->isSeparator() &&
          std::find(actions.begin(), actions.end(), QPointer<QAction>(action)) == actions.end())
        actions.emplace_back(action);
  return actions;
}
