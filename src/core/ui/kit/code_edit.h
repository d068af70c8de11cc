#pragma once

#include <QLineEdit>
#include <functional>
#include <optional>

class QToolButton;

namespace tolvenix::ui {

// Upper-cases what is typed into the edit, keeping the cursor where it was.
void UpperCaseAsTyped(QLineEdit* edit);

// A code edit of up to `length` characters, upper-cased as typed, a little wider than its text.
QLineEdit* NewUpperCodeEdit(QWidget* parent, const QString& objectName, int length);

// An employee code or password edit: up to 10 letters or digits, upper-cased as they are typed.
// A password edit shows "*" for each character.
QLineEdit* NewCodeEdit(QWidget* parent, const QString& objectName, bool password = false);

// The employee list opened to choose an employee; gives the chosen EMPLOYEE code, nullopt when
// it is closed without a choice.
using EmployeePicker = std::function<std::optional<QString>(QWidget* parent)>;

// The "..." button beside an employee code edit that opens the employee list; it never takes
// the focus from the edit.
QToolButton* NewEmployeeListButton(QWidget* parent, const QString& objectName);

}  // namespace tolvenix::ui
