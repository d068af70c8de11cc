#pragma once

#include <utility>

class QMenu;
class QMenuBar;

namespace tolvenix::ui {

// The status items of the book's pop-up menus, in their order, with their STATUS values.
inline constexpr std::pair<const char*, int> kStatusChoices[] = {
    {"Con&firmed", 7},   {"&Signed In", 1},  {"E&xam Room", 2}, {"Checked &Out", 3},
    {"&Rescheduled", 4}, {"Ca&ncelled", 5}, {"&Missed", 6}};

// The book windows' "&Edit" menu: the main window's text clipboard actions (for edit controls).
QMenu* AddTextEditMenu(QMenuBar* bar);

}  // namespace tolvenix::ui
