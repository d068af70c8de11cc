#pragma once

#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QObject;
class QWidget;

namespace tolvenix::ui {

// The find box and the sort choice a pick list opens with: the edit "EditFind" under its
// caption "&Find:" and the choice "ComboBoxSort" (holding `sorts`) under "&Sort by:", each
// caption the buddy of its control so the accelerator and the accessible name follow.
// `keys`, when given, sees the find box's keys first (lists hand the row keys to their grid).
struct FindSortBoxes {
    QLabel* findLabel = nullptr;
    QLineEdit* find = nullptr;
    QLabel* sortLabel = nullptr;
    QComboBox* sort = nullptr;
};

FindSortBoxes MakeFindSortBoxes(QWidget* parent, const QStringList& sorts, QObject* keys);

}  // namespace tolvenix::ui
