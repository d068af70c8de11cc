#pragma once

#include "core/ui/kit/result_dialog.h"
#include <functional>
#include <map>

#include "billing/finance/run_progress.h"
#include "billing/ui/finance/charge_run_fields.h"

class QFormLayout;
class QPushButton;
class QVBoxLayout;

namespace tolvenix {
class TFileForm;
}

namespace tolvenix::ui {

class TAutoFillPanel;

// The width of a code, date or amount edit of a run window: as wide as what it holds, so that
// the look-up hint shows beside it.
int CodeWidth(const QWidget* edit);

// The frame the finance-charge and contract windows share: "Billing Code" and "Effective Date"
// (today) on top, the selection below, "&OK", "&Cancel" and "&Help". Each code edit shows the
// look-up hint while typed and has its list (button and F5); each date edit has its spin button
// and picker. A window adds its own rows to form() and selection() and then calls
// finishLayout(); its "&OK" runs through run().
class ChargeRunForm : public ui::ResultDialog {
    Q_OBJECT
public:
    ChargeRunFields Fields;
    DateEdit* EditEffective = nullptr;
    TAutoFillPanel* PanelAutoFill = nullptr;

protected:
    ChargeRunForm(TFileForm& files, const QString& caption, const QString& objectName, int help,
                  QWidget* parent);

    bool eventFilter(QObject* watched, QEvent* event) override;

    QFormLayout* form() const { return m_form; }
    QFormLayout* selection() const { return m_selection; }
    // A date edit on `date` with its spin button and picker, added to form().
    DateEdit* addDate(const QString& caption, const QString& objectName, const QDate& date);
    void finishLayout();
    // Runs with a progress window, shows the outcome and closes when the window may.
    void run(const std::function<RunOutcome(RunProgress&)>& process);

    TFileForm& m_files;

private:
    // The edit with its list button beside it; F5 in the edit does the same (without Shift
    // unless `anyShift`). A list that is not there leaves the button disabled.
    QWidget* withList(QLineEdit* edit, const QString& hint, bool enabled, bool anyShift,
                      std::function<void()> pick);
    // "From" and "To" side by side, each with its list; `pick` gets the edit and where the
    // focus goes after a choice.
    QWidget* range(const QString& name, QLineEdit** from, QLineEdit** to,
                   const std::function<void(QLineEdit* edit, QWidget* next)>& pick,
                   const QString& hint, bool enabled, const std::function<QWidget*()>& afterTo);
    void listCodes();
    void listTypes(QLineEdit* edit, const QString& type);
    void listPatients(QLineEdit* edit, QWidget* next);
    void listProviders(QLineEdit* edit, QWidget* next);

    QString m_caption;
    int m_help;
    QVBoxLayout* m_layout;
    QFormLayout* m_form;
    QFormLayout* m_selection;
    std::map<QObject*, std::pair<std::function<void()>, bool>> m_pickers;
};

}  // namespace tolvenix::ui
