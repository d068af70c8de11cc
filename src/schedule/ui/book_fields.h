#pragma once

#include <QHBoxLayout>
#include <functional>

class QAction;
class QLineEdit;
class QMenu;
class QAbstractItemModel;
class QKeyEvent;
class QPushButton;
class QTableView;

namespace tolvenix::ui {


// The fields and menu items the appointment book's windows build alike.

// A menu item of a window: its keys act while the focus is anywhere in the window; without an
// action it is disabled (its window is not there yet).
QAction* AddWindowMenuItem(QWidget* window, QMenu* menu, const QString& text, const QString& keys,
                           std::function<void()> action);

// A code edit (letters and digits, upper-cased) with its name for screen readers.
QLineEdit* NamedCodeEdit(QWidget* parent, const QString& name);

// The step a key asks for (a date or a length): Shift+Up one up, Shift+Down one down, and with
// `plusMinus` "+" and "-" as well; 0 for any other key.
int StepKeyOf(const QKeyEvent& key, bool plusMinus);

// Wires the step keys of a widget to `step`, and F5 without Shift to `pick` when given; the
// keys are consumed. Owned by the widget.
void OnStepKeys(QWidget* widget, bool plusMinus, std::function<void(int)> step,
                std::function<void()> pick = {});

// The appointment grid of the day, week and group views over its model: named for screen
// readers, one cell selected at a time, no row header, no word wrap, the pop-up menu asked of
// the window.
void SetUpAppointmentGrid(QTableView* grid, QAbstractItemModel* model);

// A code edit with its list button (`hint` its tool tip and name); F5 in the edit does what the
// enabled button does. Without an action the button is disabled; `made` receives it.
QHBoxLayout* ListEditRow(QWidget* parent, QLineEdit* edit, const QString& hint,
                         std::function<void()> action, QPushButton** made = nullptr);

}  // namespace tolvenix::ui
