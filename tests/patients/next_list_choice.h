#pragma once

// Chooses in the next pick list a window opens modally: the sort, the find text, then OK.

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "core/test_app.h"

namespace tolvenix::test {

template <class List>
void ChooseInNextList(const QString& find, int sort) {
    onNextModal<List>([find, sort](List* list) {
        list->sortBox()->setCurrentIndex(sort);
        list->findEdit()->setText(find);
        list->okButton()->click();
    });
}

}  // namespace tolvenix::test
