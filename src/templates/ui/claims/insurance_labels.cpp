#include "templates/ui/claims/insurance_labels.h"

#include <QCheckBox>
#include <QLineEdit>

#include "core/data/engine_failure.h"
#include "core/data/file_form.h"
#include "core/data/firm_settings.h"
#include "templates/claims/label_table.h"
#include "templates/ui/claims/claim_dialogs.h"
#include "templates/ui/custom_print_form.h"
#include "templates/ui/definitions/report_list_form.h"

namespace tolvenix::ui {

int PrintInsuranceLabels(TFileForm& files, InsuranceLabelTable& labels, bool electronic,
                         QWidget* parent) {
    const QString format =
        files.Firm && !files.Firm->eof() ? QString::fromStdString(files.Firm->asString("LBL_FORM")) : QString();
    TInsuranceLabelForm dialog(format, parent);
    ListDefinitionsOnF5(dialog.MaskEditLabel, files, ReportListFilter::CustomReports);
    const int result = dialog.exec();
    if (result != 113 && result != 114) return 0;

    db::Cursor& cursor = labels.cursor();
    // Rows in the order they were written: batch labels are each insurer's first claim. A choice
    // that failed prints nothing rather than a label for every claim.
    db::Status chosen = cursor.setIndex("");
    if (chosen && dialog.CheckBoxBatch->isChecked())
        chosen = cursor.setFilter("TYPE = '0'");
    else if (chosen)
        chosen = cursor.clearFilter();
    if (ReportFailure(chosen)) return 0;
    const QString code = dialog.MaskEditLabel->text().trimmed();
    // Only remembered for the next run; a failure to store it is told and stops nothing.
    StoreFirmSettings(files, [&code](db::Cursor& firm) {
        return firm.setString("LBL_FORM", code.toStdString());
    });

    auto* form = new TCustomPrintForm(files, parent);
    form->Settings.AskFirstLabel = false;
    form->Settings.ElectronicClaims = electronic;
    form->Settings.FirstLabelRow = dialog.firstRow();
    form->Settings.FirstLabelColumn = dialog.firstColumn();
    form->SetReportCode(code);
    const auto previous = files.InsuranceLabel;
    files.InsuranceLabel = [&cursor] { return &cursor; };
    form->BitBtnPrintClick(result == 114);
    files.InsuranceLabel = previous;
    return result;
}

}  // namespace tolvenix::ui
