// The pages of the bill options dialog.
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "billing/claims/claims_filter.h"
#include "billing/ui/bill_list/list_grid.h"
#include "billing/ui/bill_options/bill_options_form.h"
#include "core/data/data_dictionary.h"
#include "core/data/file_form.h"
#include "core/shell/messages.h"
#include "core/ui/kit/auto_fill.h"
#include "core/ui/kit/code_edit.h"
#include "core/ui/kit/data_source.h"
#include "core/ui/kit/date_edit.h"
#include "core/ui/kit/links/line_edit_link.h"
#include "core/ui/kit/links/memo_link.h"
#include "core/ui/kit/select_date_form.h"
#include "core/ui/kit/spin_button.h"
#include "patients/ui/guarantor/guarantor_select_form.h"
#include "patients/ui/lists/employee_list.h"
#include "patients/ui/patient/patient_form.h"
#include "patients/ui/record/record_links.h"

namespace tolvenix::ui {

namespace {

using Items = QList<QPair<QString, QString>>;

// Each pair is (text shown, value stored). For example, choosing Self stores "M".
const Items kRelations{{"Self", "M"}, {"Spouse", "S"}, {"Parent", "P"}, {"Other", "O"}};
// Insurance types are stored as one-digit strings, "0" to "7".
const Items kInsuranceTypes{{"Dental", "0"},        {"Medicare", "1"}, {"Medicaid", "2"},
                            {"Champus", "3"},       {"ChampVA", "4"},  {"Medical Group", "5"},
                            {"FECA", "6"},          {"Other Medical", "7"}};
const Items kLocations{{"Office", "O"}, {"Hospital", "H"}, {"ECF", "E"}, {"Other", "X"}};

// A blank first item lets a field with no status show as empty. Each other item stores its state's
// code as a one-character string.
Items claimStates() {
    Items items{{QString(), QString()}};
    for (const ClaimStateName& s : kClaimStates)
        items.append({QString::fromLatin1(s.name), QString(QChar(s.code))});
    return items;
}

void addRow(QFormLayout* form, const QString& caption, QWidget* control, QWidget* parent,
            QLayout* row = nullptr) {
    auto* label = new QLabel(caption, parent);
    // Making the control the buddy lets the caption's & mnemonic move focus into it.
    label->setBuddy(control);
    // When a row of widgets is given, the label sits beside the whole row, but its buddy is still
    // the edit, so the mnemonic lands in the edit rather than on a button.
    if (row) form->addRow(label, row);
    else form->addRow(label, control);
}


QHBoxLayout* rowOf(std::initializer_list<QWidget*> widgets, bool stretch = true) {
    auto* row = new QHBoxLayout;
    // Tight spacing keeps an edit next to its buttons, and the stretch keeps the row left-aligned.
    row->setSpacing(2);
    for (QWidget* w : widgets) row->addWidget(w);
    if (stretch) row->addStretch(1);
    return row;
}

}  // namespace

QLineEdit* TBillOptionsForm::dateEdit(QWidget* parent, const QString& field, bool steps) {
    auto* e = new DateEdit(parent);
    e->setObjectName(QStringLiteral("DBDateEdit") + field);
    // The date edit is at most 14 average characters wide.
    e->setMaximumWidth(e->fontMetrics().averageCharWidth() * 14);
    new LineEditLink(e, m_source, field);
    // Kept so control() can find it. A field made twice on different pages is found as the later
    // one.
    m_bound->keep(field, e);
    if (!steps) return e;
    auto* spin = new SpinButton(parent);
    auto* pick = new QToolButton(parent);
    pick->setText(QStringLiteral("..."));
    pick->setAccessibleName(QStringLiteral("Select date"));
    // The spin and picker buttons take no focus, so Tab goes from edit to edit.
    pick->setFocusPolicy(Qt::NoFocus);
    // A stepped or chosen date is the user's edit, as typing it is: a bill held on another
    // workstation refuses it with the same message.
    const auto changed = [e] { emit e->textEdited(e->text()); };
    connect(spin, &SpinButton::upClick, this, [e, changed] {
        DateEditNextDay(e);
        changed();
    });
    connect(spin, &SpinButton::downClick, this, [e, changed] {
        DateEditPrevDay(e);
        changed();
    });
    connect(pick, &QToolButton::clicked, this, [e, changed] {
        QString text = e->dateText();
        // SelectDate changes the text in place; false means the user cancelled and the date is
        // left as it was.
        if (!SelectDate(text)) return;
        e->setDateText(text);
        changed();
    });
    // The function returns only the edit, so the spin and pick buttons travel as dynamic
    // properties; buildBillingPage reads them back to lay them out.
    e->setProperty("spin", QVariant::fromValue<QObject*>(spin));
    e->setProperty("pick", QVariant::fromValue<QObject*>(pick));
    return e;
}

QToolButton* TBillOptionsForm::listButton(QLineEdit* edit, const QString& name,
                                         const QString& objectName, bool enabled,
                                         std::function<void()> pick) {
    // The button gets the edit's parent, so it sits on the same page as the edit.
    auto* b = new QToolButton(edit->parentWidget());
    b->setText(QStringLiteral("..."));
    b->setObjectName(objectName);
    b->setAccessibleName(name);
    // For example, "List all employees [F5]".
    b->setToolTip(name + QStringLiteral(" [F5]"));
    b->setFocusPolicy(Qt::NoFocus);
    b->setEnabled(enabled);
    // A disabled button gets no click handler and no F5 entry, so eventFilter passes F5 in this
    // edit through.
    if (!enabled) return b;
    connect(b, &QToolButton::clicked, this, pick);
    edit->installEventFilter(this);
    // The same pick runs for a click and for F5 in the edit, keyed by the edit.
    m_pickers[edit] = std::move(pick);
    return b;
}

QToolButton* TBillOptionsForm::addressListButton(QLineEdit* edit, const QString& field,
                                                ContactView view) {
    return listButton(edit, QStringLiteral("Address List"), QStringLiteral("SpeedButton") + field,
                      bool(recordWindowLinks().chooseContact), [this, field, view] {
        const RecordWindowLinks& links = recordWindowLinks();
        if (!links.chooseContact) return;
        // An address list made for this one use, New, Edit and Delete hidden.
        const auto code = ChosenCode(links.chooseContact(this, view, false, true, false));
        // The contact table's index is set back to CODE after the list closes, whether or not a
        // code was chosen.
        if (m_files.Contact) Messages::statusError(m_files.Contact->setIndex("CODE"));
        if (!code) return;
        // The code is written through the data source, as a user's edit would be; a failure is
        // shown on the status line.
        if (db::Status s = m_source->setFieldText(field, *code); !s)
            Messages::statusError(s);
    });
}

QWidget* TBillOptionsForm::buildBillingPage() {
    auto* page = new QWidget;
    QLineEdit* date = dateEdit(page, "DATE");
    QLineEdit* provider = m_bound->edit(page, "EMPLOYEE", 10);
    // The length limit matches the width of 10 characters given to the edit.
    provider->setMaxLength(10);
    // Typing in the provider edit offers employee matches in the shared auto-fill panel, to the
    // right of the edit.
    new AutoFillHint(provider, m_files.Employee, TableNo::Employee, m_panel, AutoFillRight);
    QToolButton* providerList = listButton(
        provider, QStringLiteral("List all employees"), QStringLiteral("SpeedButtonProvider"), true,
        [this] {
            // An employee list made for this one use; a choice puts the bill in edit.
            const auto code = TEmployeeList::pick(m_files, this);
            if (!code) return;
            if (db::Status s = m_source->setFieldText(QStringLiteral("EMPLOYEE"), *code); !s)
                Messages::statusError(s);
        });
    QLineEdit* deductible = m_bound->edit(page, "DEDUCTIBLE", 12);
    QLineEdit* tax = m_bound->edit(page, "TAX_RATE", 12);
    QCheckBox* billPatient = m_bound->check(page, "BILL_PAT", QStringLiteral("Bill Patient"));
    auto* header = new QFormLayout;
    addRow(header, QStringLiteral("Billing Dat&e:"), date, page);
    addRow(header, QStringLiteral("Pro&vider:"), provider, page, rowOf({provider, providerList}));
    addRow(header, QStringLiteral("Unmet &Deductible:"), deductible, page);
    addRow(header, QStringLiteral("Tax R&ate:"), tax, page);
    // The check box's caption is its own text, so its form row has no label.
    header->addRow(QString(), billPatient);

    auto* groups = new QHBoxLayout;
    // The group boxes get no title here; refreshLabels sets each one from the insurer's code.
    for (int i = 0; i < 3; ++i) {
        const QString n = QString::number(i + 1);
        GroupInsurer[i] = new QGroupBox(page);
        auto* form = new QFormLayout(GroupInsurer[i]);
        form->addRow(QString(), m_bound->check(GroupInsurer[i], "INS" + n + "_BILL", QStringLiteral("Bill Insurance")));
        // Only the last-billed dates have the spin and picker buttons.
        QLineEdit* last = dateEdit(GroupInsurer[i], "INS" + n + "_DATE", true);
        auto* spin = qobject_cast<QWidget*>(last->property("spin").value<QObject*>());
        auto* pick = qobject_cast<QWidget*>(last->property("pick").value<QObject*>());
        addRow(form, QStringLiteral("Last Billed:"), last, GroupInsurer[i], rowOf({last, spin, pick}));
        form->addRow(QString(), m_bound->check(GroupInsurer[i], "INS" + n + "_RESUB", QStringLiteral("Resubmit Claim")));
        form->addRow(QString(), m_bound->check(GroupInsurer[i], "INS" + n + "_PAID", QStringLiteral("Insurance Paid")));
        // The status list is built again for each group, so each combo box owns its own items.
        QComboBox* status = m_bound->combo(GroupInsurer[i], "INS" + n + "_STAT", claimStates());
        addRow(form, QStringLiteral("Status:"), status, GroupInsurer[i]);
        groups->addWidget(GroupInsurer[i]);
    }
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(header);
    layout->addLayout(groups);
    layout->addStretch(1);
    return page;
}

QWidget* TBillOptionsForm::buildInsurancePage(int insurer) {
    auto* page = new QWidget;
    const QString n = QString::number(insurer);
    // Converts insurer 1 to 3 into an index from 0 to 2 for the label arrays.
    const int i = insurer - 1;
    QLineEdit* company = m_bound->edit(page, "INS" + n + "_CODE", 10);
    company->setMaxLength(10);
    new AutoFillHint(company, m_files.Contact, TableNo::Contact, m_panel, AutoFillRight,
                     QStringLiteral("I"));
    LabelCompany[i] = new QLabel(page);
    LabelCompany[i]->setObjectName(QStringLiteral("LabelCompany%1").arg(insurer));
    QLineEdit* party = m_bound->edit(page, "INS" + n + "_GUAR", 10);
    party->setMaxLength(10);
    LabelInsured[i] = new QLabel(page);
    LabelInsured[i]->setObjectName(QStringLiteral("LabelInsured%1").arg(insurer));
    QLineEdit* id = m_bound->edit(page, "INS" + n + "_ID", 20);
    QLineEdit* group = m_bound->edit(page, "INS" + n + "_GROUP", 20);
    QComboBox* relation = m_bound->combo(page, "INS" + n + "_GREL", kRelations);
    QLineEdit* prior = m_bound->edit(page, "INS" + n + "_PRIOR", 20);
    QLineEdit* annual = m_bound->edit(page, "INS" + n + "_DED", 12);
    QLineEdit* paid = m_bound->edit(page, "INS" + n + "_DEDPD", 12);
    QComboBox* type = m_bound->combo(page, "INS" + n + "_TYPE", kInsuranceTypes);
    QLineEdit* program = m_bound->edit(page, "INS" + n + "_NAME", 20);
    auto* form = new QFormLayout;
    // The company row holds the edit, an address list opened in its insurance view, and the
    // company name that refreshLabels fills in.
    addRow(form, QStringLiteral("Insurance &Company:"), company, page,
           rowOf({company, addressListButton(company, "INS" + n + "_CODE", ContactView::Insurance),
                  LabelCompany[i]}));
    QToolButton* partyList =
        listButton(party, kSelectPartyCaption, QStringLiteral("SpeedButtonParty%1").arg(insurer),
                   bool(TPatientForm::partyDialogHook()), [this, insurer] { SelectPartyClick(insurer); });
    addRow(form, QStringLiteral("&Responsible Party:"), party, page,
           rowOf({party, partyList, LabelInsured[i]}));
    addRow(form, QStringLiteral("&ID No.:"), id, page);
    addRow(form, QStringLiteral("&Group No.:"), group, page);
    addRow(form, QStringLiteral("Relation to Ins&ured:"), relation, page);
    addRow(form, QStringLiteral("Prior Aut&horization:"), prior, page);
    addRow(form, QStringLiteral("Annual Ded&uctible:"), annual, page);
    addRow(form, QStringLiteral("Deductible Pai&d:"), paid, page);
    addRow(form, QStringLiteral("Insurance T&ype:"), type, page);
    addRow(form, QStringLiteral("Program &Name:"), program, page);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addStretch(1);
    return page;
}

QWidget* TBillOptionsForm::buildDentalPage() {
    auto* page = new QWidget;
    auto* form = new QFormLayout;
    form->addRow(QString(), m_bound->check(page, "RADIOGRPHS", QStringLiteral("Radiographs")));
    addRow(form, QStringLiteral("Number:"), m_bound->edit(page, "RADIO_NO", 4), page);
    addRow(form, QStringLiteral("Current Series:"), dateEdit(page, "CURR_DATE"), page);
    addRow(form, QStringLiteral("Location:"), m_bound->combo(page, "LOCATION", kLocations), page);
    // ACC_DATE is also bound on the Medical page; both edits write the same field, and
    // control("ACC_DATE") returns the Medical page's edit because it is made later.
    addRow(form, QStringLiteral("Accident Date:"), dateEdit(page, "ACC_DATE"), page);
    addRow(form, QStringLiteral("EPSDT:"), m_bound->edit(page, "EPSDT", 20), page);

    auto* accident = new QGroupBox(QStringLiteral("Accident"), page);
    auto* accidentGrid = new QGridLayout(accident);
    // The three accident kinds in order; their descriptions are ACC_DESC1 to ACC_DESC3 in the same
    // order.
    const QPair<const char*, const char*> kinds[] = {
        {"ACC_OCCUP", "Occupational"}, {"ACC_AUTO", "Auto"}, {"ACC_OTHER", "Other"}};
    for (int k = 0; k < 3; ++k) {
        QCheckBox* box = m_bound->check(accident, kinds[k].first, QString::fromLatin1(kinds[k].second));
        QLineEdit* desc = m_bound->edit(accident, QStringLiteral("ACC_DESC%1").arg(k + 1));
        // The description edits have no visible label, so each one is given an accessible name.
        desc->setAccessibleName(QString::fromLatin1(kinds[k].second) + QStringLiteral(" description"));
        accidentGrid->addWidget(box, k, 0);
        accidentGrid->addWidget(desc, k, 1);
    }
    auto* prosthesis = new QGroupBox(QStringLiteral("Prosthesis"), page);
    auto* prosForm = new QFormLayout(prosthesis);
    prosForm->addRow(QString(), m_bound->check(prosthesis, "PROS_INIT", QStringLiteral("Initial Placement")));
    addRow(prosForm, QStringLiteral("Reason to Replace:"), m_bound->edit(prosthesis, "PROS_REAS"), prosthesis);
    addRow(prosForm, QStringLiteral("Date of Prior:"), dateEdit(prosthesis, "PROS_DATE"), prosthesis);
    auto* ortho = new QGroupBox(QStringLiteral("Orthodontics"), page);
    auto* orthoForm = new QFormLayout(ortho);
    orthoForm->addRow(QString(), m_bound->check(ortho, "ORTHO", QStringLiteral("Orthodontic Treatment")));
    addRow(orthoForm, QStringLiteral("Date Placed:"), dateEdit(ortho, "ORTHO_DATE"), ortho);
    addRow(orthoForm, QStringLiteral("Months Remaining:"), m_bound->edit(ortho, "ORTHO_MOS", 4), ortho);

    auto* right = new QVBoxLayout;
    right->addWidget(prosthesis);
    right->addWidget(ortho);
    auto* top = new QHBoxLayout;
    top->addLayout(form);
    top->addLayout(right);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addWidget(accident);
    layout->addStretch(1);
    return page;
}

QWidget* TBillOptionsForm::buildMedicalPage() {
    auto* page = new QWidget;
    auto* left = new QFormLayout;
    auto* right = new QFormLayout;
    // These combo boxes have no preset items and are editable, so their values are typed in.
    addRow(left, QStringLiteral("Symptom Type:"), m_bound->combo(page, "SYMPTOM", {}, true), page);
    addRow(left, QStringLiteral("- Date:"), dateEdit(page, "SYMPT_DATE"), page);
    addRow(left, QStringLiteral("Date of Similar Symptom:"), dateEdit(page, "SIMILAR"), page);
    addRow(left, QStringLiteral("Accident Type:"), m_bound->combo(page, "ACC_TYPE", {}, true), page);
    // This is the second edit bound to ACC_DATE, after the Dental page's edit; it is the one kept
    // under that field.
    addRow(left, QStringLiteral("Date of Accident:"), dateEdit(page, "ACC_DATE"), page);
    addRow(left, QStringLiteral("Accident State:"), m_bound->edit(page, "ACC_STATE", 4), page);
    addRow(left, QStringLiteral("Unable to Work - From:"), dateEdit(page, "WORK1"), page);
    addRow(left, QStringLiteral("- To:"), dateEdit(page, "WORK2"), page);
    addRow(left, QStringLiteral("Hospitalization - From:"), dateEdit(page, "HOSP1"), page);
    addRow(left, QStringLiteral("- To:"), dateEdit(page, "HOSP2"), page);
    addRow(right, QStringLiteral("Outside Lab Charges:"), m_bound->edit(page, "LAB", 12), page);
    addRow(right, QStringLiteral("Local Use (Box 10d.):"), m_bound->edit(page, "LOCAL", 20), page);
    addRow(right, QStringLiteral("( Box19.):"), m_bound->edit(page, "LOCAL1", 20), page);
    addRow(right, QStringLiteral("Medicaid Resub. Code:"), m_bound->edit(page, "MEDICAID", 20), page);
    addRow(right, QStringLiteral("Medicaid Original Ref.:"), m_bound->edit(page, "MED_REF", 20), page);
    QLineEdit* facility = m_bound->edit(page, "FACILITY", 10);
    new AutoFillHint(facility, m_files.Contact, TableNo::Contact, m_panel, AutoFillRight,
                     QStringLiteral("F"));
    addRow(right, QStringLiteral("Facility:"), facility, page,
           rowOf({facility,
                  addressListButton(facility, QStringLiteral("FACILITY"), ContactView::AllRecords)}));
    auto* top = new QHBoxLayout;
    top->addLayout(left);
    // Leaves a fixed 16-pixel gap between the two columns of fields.
    top->addSpacing(16);
    top->addLayout(right);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addStretch(1);
    return page;
}

QWidget* TBillOptionsForm::buildNotesPage() {
    auto* page = new QWidget;
    auto* memo = new QPlainTextEdit(page);
    memo->setObjectName("DBMemoNotes");
    // Tab moves focus out of the memo instead of inserting a tab character.
    memo->setTabChangesFocus(true);
    memo->setAccessibleName(QStringLiteral("Notes"));
    new MemoLink(memo, m_source, "NOTES");
    // Kept under NOTES so that VoiceDictationClick can find the memo through control().
    m_bound->keep("NOTES", memo);
    auto* dictation = new QPushButton(QStringLiteral("&Voice Dictation"), page);
    dictation->setAutoDefault(false);
    connect(dictation, &QPushButton::clicked, this, &TBillOptionsForm::VoiceDictationClick);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(memo, 1);
    // The stretch in rowOf keeps the dictation button at the left.
    layout->addLayout(rowOf({dictation}));
    return page;
}

}  // namespace tolvenix::ui
