#pragma once

#include "core/maintenance/maintenance_run.h"
#include "core/ui/kit/result_dialog.h"

class QListWidget;

namespace tolvenix::ui {

// Window 95: the 26 data files in two columns, from which the files to process are ticked.
// OK gives 13 only with a file ticked.
class TRebuildForm : public ResultDialog {
    Q_OBJECT

public:
    static constexpr int FormNumber = 95;
    explicit TRebuildForm(QWidget* parent = nullptr);

    void setTicks(const TableTicks& ticks);
    TableTicks ticks() const;
    QListWidget* CheckListBox1() const { return m_list; }

private:
    void tickAll(bool on);
    void ok();

    QListWidget* m_list;
};

}  // namespace tolvenix::ui
