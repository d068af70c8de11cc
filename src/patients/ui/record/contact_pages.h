#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <initializer_list>

class QComboBox;
class QGridLayout;
class QLabel;
class QWidget;

namespace tolvenix::ui {

class DataSource;

inline const QString kCodeMask = QStringLiteral(">aaaaaaaaaa;0; ");
inline const QString kStateMask = QStringLiteral(">aa;0; ");

// (text shown, value stored) of a list that shows words for one-letter values.
using Choices = QList<QPair<QString, QString>>;
Choices SexChoices(bool withBlank);
Choices MaritalChoices();
Choices ContactTypeChoices();

// A list bound to a field that shows the words and stores the letters.
QComboBox* NewChoiceBox(QWidget* parent, DataSource* source, const QString& field,
                        const Choices& choices);

// A first page: the field grid at the left, the photo at the right, the buttons below.
void PhotoPageLayout(QWidget* page, QGridLayout* grid, QWidget* photo, QWidget* buttons);
// A second page: the field grid above the custom-field grid.
void CustomPageLayout(QWidget* page, QGridLayout* grid, QWidget* customGrid);

// A page of one grid with a row of buttons below it.
void GridPageLayout(QWidget* page, QWidget* grid, std::initializer_list<QWidget*> buttons);

}  // namespace tolvenix::ui
