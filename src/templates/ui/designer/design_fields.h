#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <initializer_list>

class QComboBox;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QWidget;

namespace tolvenix::ui {

// What the designer's item dialogs share: inch edits, the basic colour drop-downs, the section
// drop-down and the position group.

// An edit of inches shown with three decimals.
QLineEdit* NewInchEdit(QWidget* parent, const char* name);
void SetInches(QLineEdit* edit, double inches);
// The typed inches, blanks 0; read once InchesTyped took the edit.
double Inches(const QLineEdit* edit);
// Whether every edit (nullptr skipped) holds a number of inches; the first that does not is told,
// the focus goes to it, and the dialog's OK stops.
bool InchesTyped(std::initializer_list<QLineEdit*> edits);

// A drop-down of the basic colours, without custom, default or system colours.
QComboBox* NewColorChoice(QWidget* parent, const char* name);
void SetColorChoice(QComboBox* box, const QColor& color);
QColor ColorChoice(const QComboBox* box);

// "Section": its items the designer's sections, its text the item's.
QComboBox* NewSectionChoice(QWidget* parent);
void SetSections(QComboBox* box, const QStringList& sections, const QString& current);

// Adds a labelled field to a grid row, the label the field's buddy.
void AddGridField(QGridLayout* grid, int row, int column, const QString& caption, QWidget* field);

// The tab order through the widgets, in the order given.
void SetTabChain(std::initializer_list<QWidget*> widgets);

// The group "Position" with the edits given, two to a row.
QGroupBox* NewPositionGroup(QWidget* parent, const QList<QPair<QString, QWidget*>>& fields);

// The group "Position" of a box or picture: "Left", "Top", "Width" and "Height".
QGroupBox* NewBoxPositionGroup(QWidget* parent, QLineEdit*& left, QLineEdit*& top, QLineEdit*& width,
                               QLineEdit*& height);

}  // namespace tolvenix::ui
