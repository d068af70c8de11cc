#pragma once

#include <QObject>

namespace tolvenix::ui {

// Tells the windows that show account totals (a patient's balance, a family's) that a bill or a
// payment batch was closed somewhere in the program, so they read their rows again instead of
// showing the totals from before it.
class AccountNotices : public QObject {
    Q_OBJECT

public:
    static AccountNotices& instance() {
        static AccountNotices notices;
        return notices;
    }
    // Said by the window that closed the bill or the batch.
    static void totalsChanged() { emit instance().accountsChanged(); }

signals:
    void accountsChanged();
};

}  // namespace tolvenix::ui
