#pragma once

#include <QDialog>
#include <functional>

#include "billing/finance/run_progress.h"
#include "billing/ui/finance/charge_run_fields.h"

class QFormLayout;
class QVBoxLayout;

namespace tolvenix {
class TFileForm;
}

namespace tolvenix::ui {

// The frame the finance-charge and contract windows share: "Billing Code" and "Effective Date"
// (today) on top, the selection below, "&OK", "&Cancel" and "&Help". A window adds its own rows
// to form() and selection() and then calls finishLayout(); its "&OK" runs through run().
class ChargeRunForm : public QDialog {
    Q_OBJECT
public:
    ChargeRunFields Fields;
    DateEdit* EditEffective = nullptr;

protected:
    ChargeRunForm(TFileForm& files, const QString& caption, const QString& objectName, int help,
                  QWidget* parent);

    QFormLayout* form() const { return m_form; }
    QFormLayout* selection() const { return m_selection; }
    // A date edit on `date`, added to form().
    DateEdit* addDate(const QString& caption, const QString& objectName, const QDate& date);
    void finishLayout();
    // Runs with a progress window, shows the outcome and closes when the window may.
    void run(const std::function<RunOutcome(RunProgress&)>& process);

    TFileForm& m_files;

private:
    QString m_caption;
    int m_help;
    QVBoxLayout* m_layout;
    QFormLayout* m_form;
    QFormLayout* m_selection;
};

}  // namespace tolvenix::ui
