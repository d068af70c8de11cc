#pragma once

#include <QString>
#include <memory>

#include "core/ui/shell/child_form.h"
#include "templates/statements/statement_options.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace tolvenix {
class TFileForm;
}

namespace tolvenix::ui {

class DateEdit;

inline const QString kPrintStatementsCaption = QStringLiteral("Print Statements");
inline const QString kPrintLedgerCaption = QStringLiteral("Print Patient Ledger");

// The statement window (window 58): the options and ranges of a statement run or of a patient
// ledger, loaded from the practice record, and Print or Preview. The mode is chosen when the
// window is made; only that mode's tab set is shown. Made anew by each caller and freed when
// closed.
class TPrintCustomStatementForm : public TChildForm {
    Q_OBJECT
public:
    TPrintCustomStatementForm(TFileForm& files, StatementMode mode, bool estimates = false,
                              QWidget* parent = nullptr);
    ~TPrintCustomStatementForm() override;

    StatementMode mode() const { return m_mode; }
    // Sizes and centres the window, shows the options tab and puts the focus on the form code.
    void FormSetup();
    // What a caller sets after FormSetup: the account, patient and bill ranges.
    void SetRanges(const QString& guarantor, const QString& patient, const QString& bill = {});
    // The options as the controls hold them (the ledger's mapped onto the statement's).
    StatementOptions options() const;
    void BitBtnPrintClick(bool preview);

    // The mode's tab set ("&Options" and "&Ranges to Print").
    QTabWidget* tabs() const { return m_tabs; }

private:
    struct Controls;
    QWidget* makeOptionsTab();
    QWidget* makeRangesTab();
    void load(const StatementOptions& o);

    TFileForm& m_files;
    StatementMode m_mode;
    bool m_estimates;
    QTabWidget* m_tabs = nullptr;
    std::unique_ptr<Controls> m_c;
    QPushButton *m_print = nullptr, *m_preview = nullptr;
};

}  // namespace tolvenix::ui
