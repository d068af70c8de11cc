/*
 * Creates the find edit, the sort combo box and their buddy captions as children of `parent`, and
 * returns them unplaced for the caller to lay out. When `keys` is given, it is installed as the
 * find edit's event filter.
 */
#include "core/ui/kit/find_sort_boxes.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace tolvenix::ui {

FindSortBoxes MakeFindSortBoxes(QWidget* parent, const QStringList& sorts, QObject* keys) {
    FindSortBoxes boxes;
    boxes.find = new QLineEdit(parent);
    boxes.find->setObjectName(QStringLiteral("EditFind"));
    if (keys) boxes.find->installEventFilter(keys);
    boxes.sort = new QComboBox(parent);
    boxes.sort->setObjectName(QStringLiteral("ComboBoxSort"));
    boxes.sort->addItems(sorts);
    boxes.findLabel = new QLabel(QStringLiteral("&Find:"), parent);
    boxes.findLabel->setBuddy(boxes.find);
    boxes.sortLabel = new QLabel(QStringLiteral("&Sort by:"), parent);
    boxes.sortLabel->setBuddy(boxes.sort);
    return boxes;
}

}  // namespace tolvenix::ui
