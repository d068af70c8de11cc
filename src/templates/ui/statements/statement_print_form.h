#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "core/ui/shell/child_form.h"
#include "templates/statements/statement_options.h"
#include "templates/statements/statement_print.h"
#include "templates/ui/statements/range_rows.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace tolvenix {
class TFileForm;
class TReportForm;
}

namespace tolvenix::ui {

class DateEdit;

inline const QString kPrintStatementsCaption = QStringLiteral("Print Statements");
inline const QString kPrintLedgerCaption = QStringLiteral("Print Patient Ledger");

// The foot of the statement-template windows: the tabs over "&Print" (default), "Previe&w",
// "&Help" and "&Cancel", made the window's content. Print and Preview call `print` and are
// enabled while `form` names a form.
void WindowButtons(TChildForm& window, QWidget* content, QTabWidget* tabs, int helpContext, QLineEdit* form,
                   const std::function<void(bool)>& print);
// Sizes the window, centres it in its workspace, shows it on its first tab.
void ShowCentred(TChildForm& window, QTabWidget& tabs);

// A statement-template run from its window: the window hides behind the progress window
// (titled `caption`) while `run` prints to a new writer (the preview, or the printer or text
// file). A refusal the user can correct (a form or date) shows the window again on its first
// tab; otherwise the window closes. Gives the run's result.
StatementRunResult RunFromWindow(TChildForm& window, QTabWidget& tabs, const QString& caption, bool preview,
                                 const std::function<StatementRunResult(TReportForm&, const StatementPrintSettings&)>& run);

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
    RangeRows* rangeRows() const { return m_rangeRows; }

private:
    struct Controls;
    QWidget* makeOptionsTab();
    QWidget* makeRangesTab();
    void load(const StatementOptions& o);

    TFileForm& m_files;
    StatementMode m_mode;
    bool m_estimates;
    QTabWidget* m_tabs = nullptr;
    RangeRows* m_rangeRows = nullptr;
    std::unique_ptr<Controls> m_c;
};

}  // namespace tolvenix::ui
