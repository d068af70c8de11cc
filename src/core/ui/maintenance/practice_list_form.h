#pragma once

#include "core/maintenance/practice_selection.h"
#include "core/ui/kit/result_dialog.h"

class QTableWidget;

namespace tolvenix::ui {

// "Select Practice": the practices of the data folder; OK opens the chosen one (13), New asks
// for a new code and opens (creates) that practice.
class TPracticeList : public ResultDialog {
    Q_OBJECT

public:
    static inline const QString kCaption = QStringLiteral("Select Practice");
    TPracticeList(PracticeSwitch with, QWidget* parent = nullptr);

    QTableWidget* StringGrid1() const { return m_grid; }
    void ok();
    void newPractice();
    // After a new practice: shows the logon when it has employees (true when it did).
    std::function<bool()> logonAfterNew;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fill();

    PracticeSwitch m_switch;
    QTableWidget* m_grid;
};

}  // namespace tolvenix::ui
