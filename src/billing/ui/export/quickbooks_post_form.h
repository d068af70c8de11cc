#pragma once

#include "core/ui/kit/result_dialog.h"

class QLineEdit;

namespace tolvenix {
class TFileForm;
}

namespace tolvenix::ui {

class DateEdit;

inline const QString kQuickBooksCaption = QStringLiteral("Post to QuickBooks");
inline const QString kQuickBooksNote = QStringLiteral(
    "Please select the Help button to read important instructions before posting to "
    "QuickBooks for the first time.");

// "Post to QuickBooks": the accounts, the date range and the import file; "&OK" asks before
// replacing an existing file, writes the unposted lines with a progress window and stores the
// accounts.
class TQuickBooksPostForm : public ui::ResultDialog {
    Q_OBJECT
public:
    explicit TQuickBooksPostForm(TFileForm& files, QWidget* parent = nullptr);

    // Loads the accounts, today's file name and the current month (each time it is shown).
    void FormSetup();

    QLineEdit* EditReceivable = nullptr;
    QLineEdit* EditIncome = nullptr;
    QLineEdit* EditBank = nullptr;
    DateEdit* EditFrom = nullptr;
    DateEdit* EditTo = nullptr;
    QLineEdit* EditFile = nullptr;

    void accept() override;

private:
    TFileForm& m_files;
};

}  // namespace tolvenix::ui
