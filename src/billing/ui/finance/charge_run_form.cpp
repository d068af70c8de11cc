#include "billing/ui/finance/charge_run_form.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "billing/ui/finance/run_progress_dialog.h"
#include "core/maintenance/practice_selection.h"
#include "core/text/date_helpers.h"
#include "core/ui/kit/date_edit.h"
#include "core/ui/kit/help_context.h"

namespace tolvenix::ui {

ChargeRunForm::ChargeRunForm(TFileForm& files, const QString& caption, const QString& objectName,
                             int help, QWidget* parent)
    : QDialog(parent),
      m_files(files),
      m_caption(caption),
      m_help(help),
      m_layout(new QVBoxLayout(this)),
      m_form(new QFormLayout),
      m_selection(new QFormLayout) {
    setWindowTitle(caption);
    setObjectName(objectName);
    SetHelpContext(this, help);
    Fields.build(this, m_form, m_selection);
    EditEffective = addDate(QStringLiteral("&Effective Date"), QStringLiteral("EditEffective"),
                            SystemDate().date());
}

DateEdit* ChargeRunForm::addDate(const QString& caption, const QString& objectName,
                                 const QDate& date) {
    auto* edit = new DateEdit(this);
    edit->setObjectName(objectName);
    edit->setDateText(shortDateText(date));
    m_form->addRow(caption, edit);
    return edit;
}

void ChargeRunForm::finishLayout() {
    m_layout->addLayout(m_form);
    AddSelectionAndButtons(this, m_layout, m_selection, m_help);
    Fields.EditCode->setFocus();
}

void ChargeRunForm::run(const std::function<RunOutcome(RunProgress&)>& process) {
    RunProgressDialog progress(this, m_caption);
    if (ReportRunOutcome(process(progress), Fields.EditCode)) QDialog::accept();
}

}  // namespace tolvenix::ui
