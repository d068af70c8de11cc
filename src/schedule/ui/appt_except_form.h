#pragma once

#include <QStringList>

#include "core/ui/kit/result_dialog.h"

class QTableWidget;

namespace tolvenix::ui {

inline const QString kExceptCaption = QStringLiteral("Exceptions");
inline const QString kDeleteExceptionQuestion = QStringLiteral("Delete exception date?");

// The exception list of a series: one YYYYMMDD number per item, shown as dates.
class TApptExceptForm : public ResultDialog {
    Q_OBJECT

public:
    explicit TApptExceptForm(QWidget* parent = nullptr);

    void setItems(const QStringList& items);
    const QStringList& items() const { return m_items; }
    QTableWidget* grid() const { return m_grid; }

    // Adds a date (the picker's choice) at the end of the list.
    void addDate(int ymd);
    void AddDateClick();
    void DeleteDateClick();

private:
    void fill();

    QStringList m_items;
    QTableWidget* m_grid;
};

}  // namespace tolvenix::ui
