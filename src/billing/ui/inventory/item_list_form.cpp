/*
 * Builds one window for two billing-code reports, the inventory item list and the reorder report,
 * chosen by mode, and prints or previews it. The constructor lays out the code range and the
 * include choice and wires "&Print" and "Previe&w" to Run(). Run() reads the rows through
 * ItemListRows from the code table, hands them to WriteItemListReport on a report writer, and then
 * accepts the window.
 */
#include "billing/ui/inventory/item_list_form.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>
#include <utility>

#include "billing/inventory/item_list_report.h"
#include "billing/ledger/bill_session_detail.h"
#include "core/data/data_dictionary.h"
#include "core/data/engine_failure.h"
#include "core/reports/report_writer.h"
#include "core/ui/kit/code_edit.h"
#include "core/ui/kit/help_context.h"

namespace tolvenix::ui {

namespace {

// Help contexts of the two modes; the one chosen goes to both the window and its help button.
constexpr int kItemListHelp = 22;
constexpr int kReorderHelp = 23;

}  // namespace

TItemListForm::TItemListForm(TFileForm& files, int mode, QWidget* parent)
    : ui::ResultDialog(parent), m_files(files), m_mode(mode) {
    const bool reorder = mode == kReorderMode;
    setWindowTitle(reorder ? QStringLiteral("Print Inventory Reorder Report")
                           : QStringLiteral("Print Inventory Item List"));
    setObjectName(QStringLiteral("TItemListForm"));
    const int help = reorder ? kReorderHelp : kItemListHelp;
    SetHelpContext(this, help);
    auto* layout = new QVBoxLayout(this);
    auto* range = new QGroupBox(QStringLiteral("Range of Billing Codes"), this);
    auto* form = new QFormLayout(range);
    EditFrom = NewCodeEdit(range, QStringLiteral("EditFrom"));
    EditTo = NewCodeEdit(range, QStringLiteral("EditTo"));
    form->addRow(QStringLiteral("&From"), EditFrom);
    form->addRow(QStringLiteral("&To"), EditTo);
    layout->addWidget(range);
    GroupInclude = new QGroupBox(QStringLiteral("Include:"), this);
    auto* include = new QVBoxLayout(GroupInclude);
    RadioInventory = new QRadioButton(QStringLiteral("&Inventory Items Only"), GroupInclude);
    RadioAll = new QRadioButton(QStringLiteral("&All Billing Codes"), GroupInclude);
    RadioInventory->setChecked(true);
    include->addWidget(RadioInventory);
    include->addWidget(RadioAll);
    layout->addWidget(GroupInclude);
    // The reorder report shows no include choice, but its hidden radio buttons still hold
    // "Inventory Items Only", and Run() reads that into the options.
    GroupInclude->setVisible(!reorder);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* print = buttons->addButton(QStringLiteral("&Print"), QDialogButtonBox::ActionRole);
    QPushButton* preview =
        buttons->addButton(QStringLiteral("Previe&w"), QDialogButtonBox::ActionRole);
    // Enter previews rather than prints.
    preview->setDefault(true);
    // RejectRole makes "&Cancel" emit rejected, which is connected to reject() below.
    buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    buttons->addButton(NewHelpButton(this, help), QDialogButtonBox::HelpRole);
    connect(print, &QPushButton::clicked, this, [this] { Run(false); });
    connect(preview, &QPushButton::clicked, this, [this] { Run(true); });
    connect(buttons, &QDialogButtonBox::rejected, this, &TItemListForm::reject);
    layout->addWidget(buttons);
    EditFrom->setFocus();
}

void TItemListForm::Run(bool preview, TReportForm* writer) {
    ItemListOptions options;
    // Any mode other than kReorderMode runs as the item list.
    options.reorder = m_mode == kReorderMode;
    options.inventoryOnly = RadioInventory->isChecked();
    options.from = EditFrom->text();
    options.to = EditTo->text();
    std::vector<ItemListRow> rows;
    // When the code table does not open, rows stays empty and the report is written with no rows.
    if (auto codes = bill_detail::OpenOwn(m_files, TableNo::Code, "CODE")) {
        // A list that could not be read whole is not printed short: the failure is shown.
        auto read = ItemListRows(*codes, options);
        // A read failure returns before accept(), so the window stays open.
        if (ReportFailure(read)) return;
        rows = std::move(*read);
    }
    TReportForm own;
    TReportForm& w = writer ? *writer : own;
    // A writer from the caller keeps its own spool and preview settings, and EndReport is left to
    // that caller.
    if (!writer) {
        w.SpoolMode = preview;
        w.PreviewMode = preview;
    }
    // Narrow screens start the report smaller.
    if (width() > 0 && screen() && screen()->size().width() < 700) w.FontScale = 0.9;
    // A report that cannot be finished has shown its own error; the window closes either way.
    if (WriteItemListReport(w, rows, options) && !writer) (void)w.EndReport();
    // Reached after every write attempt, whether or not the report finished.
    accept();
}

}  // namespace tolvenix::ui
