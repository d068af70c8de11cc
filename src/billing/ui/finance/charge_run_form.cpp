/*
 * Base dialog for charge-run windows. The constructor builds the billing code and effective date
 * rows in m_form, and the patient types and the patient and provider ranges in m_selection. Each
 * code edit gets a "..." list button, an F5 shortcut and an auto-fill hint on one shared panel.
 * The pickers are kept in m_pickers keyed by edit, and eventFilter looks them up on F5.
 * finishLayout must be called after any further rows are added: it places the layouts and buttons
 * and then sets the tab order from the rows. run carries out a process under a progress dialog and
 * accepts only on a reported success.
 */
#include "billing/ui/finance/charge_run_form.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "billing/ui/codes/code_list.h"
#include "billing/ui/finance/run_progress_dialog.h"
#include "core/ui/kit/buddy_row.h"
#include "core/data/data_dictionary.h"
#include "core/data/file_form.h"
#include "core/data/row_text.h"
#include "core/maintenance/practice_selection.h"
#include "core/text/date_helpers.h"
#include "core/ui/kit/auto_fill.h"
#include "core/ui/kit/code_edit.h"
#include "core/ui/kit/date_edit.h"
#include "core/ui/kit/help_context.h"
#include "core/ui/lookup/lookup_list.h"
#include "core/ui/shell/main_form.h"
#include "patients/ui/record/record_links.h"
#include "core/ui/kit/window_closing.h"

namespace tolvenix::ui {

namespace {

// The button is kept out of the tab chain, and its width is the width of "..." plus 16 pixels of
// padding.
QPushButton* ListButton(QWidget* parent, const QString& hint) {
    auto* button = new QPushButton(QStringLiteral("..."), parent);
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 16);
    return button;
}

}  // namespace

// About 14 average characters, the width shared by the code edits and the date edit.
int CodeWidth(const QWidget* edit) {
    return edit->fontMetrics().averageCharWidth() * 14;
}

ChargeRunForm::ChargeRunForm(TFileForm& files, const QString& caption, const QString& objectName,
                             int help, QWidget* parent)
    : ui::ResultDialog(parent),
      m_files(files),
      m_caption(caption),
      m_help(help),
      m_layout(new QVBoxLayout(this)),
      m_form(new QFormLayout),
      m_selection(new QFormLayout) {
    setWindowTitle(caption);
    setObjectName(objectName);
    SetHelpContext(this, help);
    // One panel serves the hints of every edit made below.
    PanelAutoFill = new TAutoFillPanel(this);
    const RecordWindowLinks& links = recordWindowLinks();
    TMainForm* main = MainForm();

    Fields.EditCode = NewCodeEdit(this, QStringLiteral("EditCode"));
    new AutoFillHint(Fields.EditCode, m_files.Code, TableNo::Code, PanelAutoFill);
    auto* codeLabel = new QLabel(QStringLiteral("&Billing Code"), this);
    SetLabelBuddy(codeLabel, Fields.EditCode);
    // The list button works only when the main window exists and its factory can make the code
    // list. The true makes Shift+F5 open the list as well as F5.
    m_form->addRow(codeLabel, withList(Fields.EditCode, QStringLiteral("List all billing codes [F5]"),
                                       main && main->factory().hasWindow(TCodeList::FormNumber),
                                       true, [this] { listCodes(); }));
    // The effective date starts at the system date.
    EditEffective = addDate(QStringLiteral("&Effective Date"), QStringLiteral("EditEffective"),
                            SystemDate().date());

    // The two patient-type edits differ only in their lookup type, "1" or "2", which also gives
    // their object names EditType1 and EditType2.
    for (auto [edit, type, caption] :
         {std::tuple{&Fields.EditType1, "1", "Patient Type &1"},
          std::tuple{&Fields.EditType2, "2", "Patient Type &2"}}) {
        QLineEdit* e = *edit = NewCodeEdit(this, QStringLiteral("EditType") + QLatin1String(type));
        const QString lookupType = QString::fromLatin1(type);
        // The hint is limited to lookup rows of this edit's own type and uses AutoFillRight.
        new AutoFillHint(e, m_files.Lookup, TableNo::Lookup, PanelAutoFill, AutoFillRight,
                         lookupType);
        auto* label = new QLabel(QString::fromLatin1(caption), this);
        SetLabelBuddy(label, e);
        // The list is enabled only when a Lookup cursor exists. The false means Shift+F5 does
        // nothing here.
        m_selection->addRow(label, withList(e, QStringLiteral("List all patient types [F5]"),
                                            bool(m_files.Lookup), false,
                                            [this, e, lookupType] { listTypes(e, lookupType); }));
    }
    m_selection->addRow(QStringLiteral("Range of &Patients"),
                        range(QStringLiteral("Patient"), &Fields.EditPatientFrom,
                              &Fields.EditPatientTo,
                              [this](QLineEdit* e, QWidget* next) { listPatients(e, next); },
                              QStringLiteral("List all patients [F5]"), bool(links.choosePatient),
                              [this] { return Fields.EditProviderFrom; }));
    m_selection->addRow(QStringLiteral("Range of P&roviders"),
                        range(QStringLiteral("Provider"), &Fields.EditProviderFrom,
                              &Fields.EditProviderTo,
                              [this](QLineEdit* e, QWidget* next) { listProviders(e, next); },
                              QStringLiteral("List all providers [F5]"), bool(links.chooseEmployee),
                              [] { return nullptr; }));
    // The hints are added here because the range edits only exist after range has built them.
    for (QLineEdit* e : {Fields.EditPatientFrom, Fields.EditPatientTo})
        new AutoFillHint(e, m_files.Patient, TableNo::Patient, PanelAutoFill);
    for (QLineEdit* e : {Fields.EditProviderFrom, Fields.EditProviderTo})
        new AutoFillHint(e, m_files.Employee, TableNo::Employee, PanelAutoFill);
}

QWidget* ChargeRunForm::withList(QLineEdit* edit, const QString& hint, bool enabled,
                                 bool anyShift, std::function<void()> pick) {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // The edit is moved into the row widget so that the edit and its button form a single form
    // field.
    edit->setParent(row);
    edit->setFixedWidth(CodeWidth(edit));
    layout->addWidget(edit);
    QPushButton* button = ListButton(row, hint);
    button->setEnabled(enabled);
    layout->addWidget(button);
    layout->addStretch(1);
    // Only an enabled list registers a click handler, a filter and a picker, so F5 in an edit with
    // a disabled button passes through.
    if (enabled) {
        connect(button, &QPushButton::clicked, this, pick);
        edit->installEventFilter(this);
        // Stored with the picker is whether Shift+F5 is also accepted, which eventFilter checks.
        m_pickers[edit] = {std::move(pick), anyShift};
    }
    return row;
}

QWidget* ChargeRunForm::range(const QString& name, QLineEdit** from, QLineEdit** to,
                              const std::function<void(QLineEdit*, QWidget*)>& pick,
                              const QString& hint, bool enabled,
                              const std::function<QWidget*()>& afterTo) {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    *from = NewCodeEdit(row, QStringLiteral("Edit%1From").arg(name));
    *to = NewCodeEdit(row, QStringLiteral("Edit%1To").arg(name));
    (*from)->setAccessibleName(name + QStringLiteral(" From"));
    (*to)->setAccessibleName(name + QStringLiteral(" To"));
    QLineEdit* first = *from;
    QLineEdit* last = *to;
    // From and To each get a label and a list row, and each row picker captures the edit it
    // belongs to.
    for (auto [caption, edit] : {std::pair{"From", first}, std::pair{"To", last}}) {
        auto* label = new QLabel(QString::fromLatin1(caption), row);
        label->setBuddy(edit);
        layout->addWidget(label);
        // A choice in From moves on to To; one in To to `afterTo` (none when null).
        layout->addWidget(withList(edit, hint, enabled, false, [edit = edit, first, last, pick, afterTo] {
            // For example, a pick in EditPatientFrom focuses EditPatientTo, and one in
            // EditPatientTo focuses EditProviderFrom.
            pick(edit, edit == first ? static_cast<QWidget*>(last) : afterTo());
        }));
    }
    layout->addStretch(1);
    return row;
}

DateEdit* ChargeRunForm::addDate(const QString& caption, const QString& objectName,
                                 const QDate& date) {
    auto* row = new QWidget(this);
    auto* edit = new DateEdit(row);
    edit->setObjectName(objectName);
    edit->setDateText(shortDateText(date));
    edit->setFixedWidth(CodeWidth(edit));
    // DateEditRow gets the caption without its '&'. For example, "&Effective Date" becomes
    // "Effective Date", so the mnemonic stays only on the label.
    QHBoxLayout* layout = DateEditRow(row, edit, QString(caption).remove(QLatin1Char('&')));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    row->setLayout(layout);
    auto* label = new QLabel(caption, this);
    label->setBuddy(edit);
    m_form->addRow(label, row);
    return edit;
}

void ChargeRunForm::finishLayout() {
    m_layout->addLayout(m_form);
    auto* box = new QGroupBox(QStringLiteral("Selection"), this);
    box->setLayout(m_selection);
    m_layout->addWidget(box);
    auto* buttons = new QDialogButtonBox(this);
    // OK is the default button, so Enter accepts the dialog.
    buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    buttons->addButton(NewHelpButton(this, m_help), QDialogButtonBox::HelpRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    m_layout->addWidget(buttons);
    // The tab order follows the rows as shown: the shared rows were made before the window's
    // own rows above the selection.
    QList<QWidget*> order;
    // Each row's field gives either its line edit or, for a row widget, all the line edits inside
    // it. The range row therefore adds From before To.
    for (QFormLayout* rows : {m_form, m_selection}) {
        for (int r = 0; r < rows->rowCount(); ++r) {
            QLayoutItem* item = rows->itemAt(r, QFormLayout::FieldRole);
            QWidget* field = item ? item->widget() : nullptr;
            if (auto* edit = qobject_cast<QLineEdit*>(field)) order << edit;
            else if (field) for (QLineEdit* edit : field->findChildren<QLineEdit*>()) order << edit;
        }
    }
    // Each edit is chained to the next, which gives the visible top-to-bottom tab order.
    for (qsizetype i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
    // The panel was created first, so it is raised above the rows built after it.
    PanelAutoFill->raise();
    Fields.EditCode->setFocus();
}

void ChargeRunForm::run(const std::function<RunOutcome(RunProgress&)>& process) {
    BusyHandler busy(this);
    RunProgressDialog progress(this, m_caption);
    // The outcome is reported against EditCode, and the dialog accepts only when ReportRunOutcome
    // returns true. The qualified call does not dispatch to any override of accept.
    if (ReportRunOutcome(process(progress), Fields.EditCode)) QDialog::accept();
}

bool ChargeRunForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto it = m_pickers.find(watched);
        // Plain F5 always opens the picker. Shift+F5 does so only for edits registered with
        // anyShift.
        if (key->key() == Qt::Key_F5 && it != m_pickers.end() &&
            (it->second.second || !(key->modifiers() & Qt::ShiftModifier))) {
            it->second.first();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ChargeRunForm::listCodes() {
    TMainForm* main = MainForm();
    if (!main || !m_files.Code) return;
    // The code list comes from the main window and is not made here, so PaymentsOnly and StartText
    // are set again on every call.
    auto* list = qobject_cast<TCodeList*>(main->EnsureForm(TCodeList::FormNumber));
    if (!list) return;
    list->PaymentsOnly = false;
    list->StartText = Fields.EditCode->text().trimmed();
    list->exec();
    if (list->ResultCode() != ResultDialog::kAccept) return;
    // After acceptance the code is read from the Code cursor's current row, and the focus moves to
    // the effective date.
    Fields.EditCode->setText(Text(*m_files.Code, "CODE"));
    EditEffective->setFocus();
}

void ChargeRunForm::listTypes(QLineEdit* edit, const QString& type) {
    // A look-up list made for this one use, on the one patient type.
    TLookupList list(m_files, type, this);
    list.exec();
    // The chosen type is read from the Lookup cursor's current row, and the edit is unchanged when
    // the list is cancelled.
    if (list.ResultCode() == ResultDialog::kAccept && m_files.Lookup)
        edit->setText(Text(*m_files.Lookup, "CODE"));
}

void ChargeRunForm::listPatients(QLineEdit* edit, QWidget* next) {
    const RecordWindowLinks& links = recordWindowLinks();
    if (!links.choosePatient) return;
    // The patient chooser starts from the edit's trimmed text. When no code comes back, both the
    // text and the focus are left unchanged.
    if (const auto code = ChosenCode(links.choosePatient(this, edit->text().trimmed(), false))) {
        edit->setText(*code);
        if (next) next->setFocus();
    }
}

void ChargeRunForm::listProviders(QLineEdit* edit, QWidget* next) {
    const RecordWindowLinks& links = recordWindowLinks();
    if (!links.chooseEmployee) return;
    // The provider chooser gets no starting text from the edit.
    if (const auto code = ChosenCode(links.chooseEmployee(this, true))) {
        edit->setText(*code);
        if (next) next->setFocus();
    }
}

}  // namespace tolvenix::ui
