// The patient window's record pages: page 1 (names, address, phones, photo, balances), page 2
// (dates, employer, types, referral, accident, prosthesis, orthodontics) and page 3 (custom
// fields, reminder notices, contract).
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/data/data_dictionary.h"
#include "core/data/file_form.h"
#include "core/shell/messages.h"
#include "core/text/edit_masks.h"
#include "core/ui/kit/auto_fill.h"
#include "core/ui/kit/data_source.h"
#include "core/ui/kit/date_edit.h"
#include "core/ui/kit/links/line_edit_link.h"
#include "patients/find/list_find.h"
#include "patients/ui/custom/custom_field_grid.h"
#include "patients/ui/images/photo_frame.h"
#include "patients/ui/images/photo_menu.h"
#include "core/ui/shell/main_form.h"
#include "patients/ui/dialing/dial_form.h"
#include "patients/ui/mail/comms_commands.h"
#include "patients/ui/mail/mail_form.h"
#include "patients/ui/patient/field_rows.h"
#include "patients/ui/patient/patient_form.h"

namespace tolvenix::ui {

namespace {

// Creates the grid that lays out `parent`, with the spacing the pages share. Building it with the
// widget as its parent installs it as that widget's layout, so each widget gets at most one.
QGridLayout* gridOf(QWidget* parent) {
    auto* grid = new QGridLayout(parent);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    return grid;
}

// A titled group of field rows on a page.
struct GroupRows {
    QGroupBox* box;
    QGridLayout* grid;
    FieldRows rows;
};
// Builds a titled box and its grid, with field rows that put their captions and edits inside the
// box. The box is parented to the page but sits in no layout. The caller must add `box` to the
// page's grid after filling the rows, as each page below does.
GroupRows groupRows(QWidget* page, const QString& title, DataSource* source) {
    auto* box = new QGroupBox(title, page);
    QGridLayout* grid = gridOf(box);
    return {box, grid, FieldRows(box, grid, source)};
}

// The dial button beside a phone edit: dials the edit's text as it stands.
QToolButton* dialButton(QWidget* parent, const QString& what, QLineEdit* phone) {
    auto* button = new QToolButton(parent);
    button->setText(QStringLiteral("Dial"));
    button->setAccessibleName(QStringLiteral("Dial ") + what);
    // With no focus, tabbing passes over the button, and a click does not take focus from the edit
    // being typed in.
    button->setFocusPolicy(Qt::NoFocus);
    // The edit is the connection's context, so the link is dropped if the edit is destroyed first.
    // The text is read when the button is clicked, not when the button is made.
    QObject::connect(button, &QToolButton::clicked, phone,
                     [phone] { DialNumber(phone->displayText()); });
    return button;
}

}  // namespace

// Gives a code edit its auto-fill hint over table `tableNumber`, with `typeFilter` passed on to
// it, and installs the form as the edit's event filter. Finishing an edit refreshes the insurance
// names. With a `pick`, the picker is kept in m_pickers under the edit and the list button runs
// it. Without one, the list button is disabled.
void TPatientForm::wireCodeField(QLineEdit* edit, QToolButton* list, int tableNumber,
                                 const QString& typeFilter, std::function<void()> pick) {
    new AutoFillHint(edit, m_files.tableSlot(tableNumber), tableNumber, m_autoFill, AutoFillRight,
                     typeFilter);
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::editingFinished, this, [this] { refreshInsuranceNames(); });
    if (pick) {
        m_pickers.insert(edit, pick);
        // Focus moves to the edit before the picker runs, so the edit is the form's focused field
        // while the list is open.
        connect(list, &QToolButton::clicked, this, [edit, pick] {
            edit->setFocus();
            pick();
        });
    } else {
        list->setEnabled(false);
    }
}

// Points the referral code's hint at patients or at contacts to match the referral type, and
// rebuilds it only when that target changes. Example: with a hint over contacts, choosing "D" and
// then "O" keeps it. Choosing "P" deletes it and builds one over the patient file with no type
// filter. It needs m_referral, which is set while page 2 is built.
void TPatientForm::referralHintFor(const QString& type) {
    // Patients for the type "P", the other contacts of type "P" (physicians) otherwise.
    const bool patients = type.trimmed() == QLatin1String("P");
    if (m_referralHint && m_referralHintOnPatients == patients) return;
    // Deleting null does nothing, so the first call needs no check.
    delete m_referralHint;
    m_referralHintOnPatients = patients;
    m_referralHint = new AutoFillHint(m_referral, patients ? m_files.Patient : m_files.Contact,
                                      patients ? TableNo::Patient : TableNo::Contact, m_autoFill,
                                      AutoFillRight, patients ? QString() : QStringLiteral("P"));
}

// Lays page 1 out as two columns that share the width 3 to 2. The left column is the grid of bound
// field rows; the right one holds the photo, the balances and the buttons.
void TPatientForm::buildPageOne(QWidget* page) {
    auto* outer = new QHBoxLayout(page);
    auto* left = new QWidget(page);
    QGridLayout* grid = gridOf(left);
    FieldRows rows(left, grid, m_dsPatient);

    // Responsible party: its label and the action that changes it.
    auto* party = new QWidget(left);
    // No margins, so the label and button line up with the plain edits in the grid cells below.
    auto* partyLayout = new QHBoxLayout(party);
    partyLayout->setContentsMargins(0, 0, 0, 0);
    m_labelClient = new QLabel(party);
    m_labelClient->setObjectName(QStringLiteral("LabelClient"));
    m_labelClient->setMinimumWidth(220);
    m_clientButton = new QToolButton(party);
    m_clientButton->setObjectName(QStringLiteral("SpeedButtonClient"));
    m_clientButton->setText(QStringLiteral("..."));
    m_clientButton->setToolTip(QStringLiteral("Select guarantor"));
    m_clientButton->setAccessibleName(QStringLiteral("Select guarantor"));
    connect(m_clientButton, &QToolButton::clicked, this, &TPatientForm::SpeedButtonClientClick);
    partyLayout->addWidget(m_labelClient, 1);
    partyLayout->addWidget(m_clientButton);
    // The caption points at the button, the one control in this row that can take focus.
    rows.caption(0, 0, QStringLiteral("Guarantor"), m_clientButton);
    // The label and button share one cell spanning columns 1 to 3, beside the caption in column 0.
    grid->addWidget(party, 0, 1, 1, 3);

    auto* code = new QWidget(left);
    auto* codeLayout = new QHBoxLayout(code);
    codeLayout->setContentsMargins(0, 0, 0, 0);
    m_codeEdit = new QLineEdit(code);
    m_codeEdit->setObjectName(ControlName(QStringLiteral("CODE")));
    // The edit mask is turned into Qt input-mask form before it is set.
    m_codeEdit->setInputMask(inputMaskFromEditMask(QStringLiteral(">aaaaaaaaaa;1; ")));
    new LineEditLink(m_codeEdit, m_dsPatient, QStringLiteral("CODE"));
    m_codeText = new QLabel(code);
    m_codeText->setObjectName(QStringLiteral("DBTextCode"));
    codeLayout->addWidget(m_codeEdit);
    codeLayout->addWidget(m_codeText, 1);
    rows.caption(1, 0, QStringLiteral("Patient Code"), m_codeEdit);
    grid->addWidget(code, 1, 1);
    // The edit stays linked to CODE but is hidden, so it takes no space or tab stop and the label
    // beside it fills the row.
    m_codeEdit->hide();

    QLineEdit* first = rows.edit(2, 0, QStringLiteral("Fi&rst Name"), QStringLiteral("FIRSTNAME"));
    rows.edit(2, 2, QStringLiteral("M&iddle"), QStringLiteral("MIDDLE"), QStringLiteral(">a;1; "));
    m_lastName = rows.edit(3, 0, QStringLiteral("Last Name"), QStringLiteral("LASTNAME"));
    QLineEdit* address1 =
        rows.edit(4, 0, QStringLiteral("Address 1"), QStringLiteral("ADDRESS1"), {}, 3);
    QLineEdit* address2 =
        rows.edit(5, 0, QStringLiteral("Address 2"), QStringLiteral("ADDRESS2"), {}, 3);
    m_city = rows.edit(6, 0, QStringLiteral("Cit&y"), QStringLiteral("CITY"));
    rows.edit(6, 2, QStringLiteral("State"), QStringLiteral("STATE"), QStringLiteral(">aa;1; "));
    m_zip = rows.edit(7, 0, QStringLiteral("&Zip"), QStringLiteral("ZIP"));
    // The name, address and city edits go through the form's event filter as one group, held in
    // m_properCase. The zip edit is filtered too but kept out of that group.
    m_properCase = {first, m_lastName, address1, address2, m_city};
    for (QLineEdit* edit : m_properCase) edit->installEventFilter(this);
    m_zip->installEventFilter(this);

    QLineEdit* home = rows.phone(8, 0, QStringLiteral("Home Phone"), QStringLiteral("PHONE_HOME"));
    // The home and mobile dial buttons sit in column 2, right after their edits.
    grid->addWidget(dialButton(left, QStringLiteral("Home Phone"), home), 8, 2, Qt::AlignLeft);
    QLineEdit* work = rows.phone(9, 0, QStringLiteral("&Work Phone"), QStringLiteral("PHONE"));
    rows.edit(9, 2, QStringLiteral("E&xt."), QStringLiteral("PHONE_EXT"));
    QLineEdit* mobile = rows.phone(10, 0, QStringLiteral("Mobile Phone"), QStringLiteral("PHONE_CELL"));
    grid->addWidget(dialButton(left, QStringLiteral("Mobile Phone"), mobile), 10, 2, Qt::AlignLeft);
    // The work phone's button sits after its extension.
    grid->addWidget(dialButton(left, QStringLiteral("Work Phone"), work), 9, 4, Qt::AlignLeft);
    // rows.code fills this with the row's list button, which wireCodeField then wires or disables.
    QToolButton* providerList = nullptr;
    QLineEdit* provider =
        rows.code(11, 0, QStringLiteral("Pro&vider"), QStringLiteral("PROVIDER"), &providerList);
    // Providers come from the employee table with no type filter, and the list button opens
    // pickProvider.
    wireCodeField(provider, providerList, TableNo::Employee, {},
                  [this] { pickProvider(); });
    rows.edit(12, 0, QStringLiteral("Social Sec&urity"), QStringLiteral("SS"),
              QStringLiteral("###\\-##\\-####;1; "));
    rows.date(13, 0, QStringLiteral("Birth Date"), QStringLiteral("BIRTHDATE"));
    // The age label fills columns 2 and 3 beside the birth date. No field is bound to it here.
    m_labelAge = new QLabel(left);
    m_labelAge->setObjectName(QStringLiteral("LabelAge"));
    grid->addWidget(m_labelAge, 13, 2, 1, 2);
    // Each pair gives the stored code and the text shown for it.
    rows.combo(14, 0, QStringLiteral("Sex"), QStringLiteral("SEX"),
               {{QStringLiteral("M"), QStringLiteral("Male")},
                {QStringLiteral("F"), QStringLiteral("Female")}});
    // Only the edit columns 1 and 3 stretch, so the captions keep their width. The empty row 15
    // takes the spare height and keeps the rows at the top.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(15, 1);
    outer->addWidget(left, 3);

    // The right side: photo, balances, the page's buttons.
    auto* right = new QWidget(page);
    auto* rightLayout = new QVBoxLayout(right);
    m_photo = new patients::PhotoFrame(m_dsPatient, QStringLiteral("PICTURE"), true, right);
    m_photo->setObjectName(QStringLiteral("ImagePicture"));
    rightLayout->addWidget(m_photo, 0, Qt::AlignRight | Qt::AlignTop);
    rightLayout->addStretch(1);
    auto* balances = new QWidget(right);
    auto* balanceGrid = gridOf(balances);
    // Adds a caption and a right-aligned value label to the balance grid. The new label is stored
    // through `label`, so the form's member points at it.
    const auto balanceRow = [&](int row, const QString& caption, QLabel** label, const char* name) {
        auto* text = new QLabel(caption, balances);
        *label = new QLabel(balances);
        (*label)->setObjectName(QLatin1String(name));
        (*label)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        text->setBuddy(*label);
        balanceGrid->addWidget(text, row, 0);
        balanceGrid->addWidget(*label, row, 1);
    };
    balanceRow(0, QStringLiteral("Patient Balance:"), &m_labelBalance, "DBTextBalance");
    balanceRow(1, QStringLiteral("Family Balance:"), &m_labelFamilyBalance, "LabelFamilyBalance");
    balanceRow(2, QStringLiteral("Last Payment:"), &m_labelLastPayment, "LabelLastPayment");
    rightLayout->addWidget(balances);
    auto* buttons = new QWidget(right);
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    m_search = new QPushButton(QStringLiteral("&Search"), buttons);
    m_search->setObjectName(QStringLiteral("BitBtnSearch"));
    m_photoButton = new QPushButton(QStringLiteral("&Photo..."), buttons);
    m_photoButton->setObjectName(QStringLiteral("BitBtnPhoto"));
    m_newButton = new QPushButton(QStringLiteral("&New"), buttons);
    m_newButton->setObjectName(QStringLiteral("BitBtnNew"));
    m_deleteButton = new QPushButton(QStringLiteral("&Delete"), buttons);
    m_deleteButton->setObjectName(QStringLiteral("BitBtnDelete"));
    for (QPushButton* b : {m_search, m_photoButton, m_newButton, m_deleteButton})
        buttonRow->addWidget(b);
    rightLayout->addWidget(buttons);
    outer->addWidget(right, 2);
    // The photo button gets no click slot here; the photo menu attached to it below handles it.
    connect(m_search, &QPushButton::clicked, this, &TPatientForm::BitBtnSearchClick);
    connect(m_newButton, &QPushButton::clicked, this, &TPatientForm::BitBtnNewClick);
    connect(m_deleteButton, &QPushButton::clicked, this, &TPatientForm::BitBtnDeleteClick);
    // The menu works on the same PICTURE field as the frame and is attached to both the photo
    // button and the frame.
    m_photoMenu = new patients::PhotoMenu(m_dsPatient, QStringLiteral("PICTURE"), {}, this);
    m_photoMenu->attachButton(m_photoButton);
    m_photoMenu->attachFrame(m_photo);
}

// Lays page 2 out on one grid. First come the dates, the code fields with hints and pickers, the
// combos and the checks. Then the accident box runs across the width, with the prosthesis and
// orthodontics boxes side by side below it.
void TPatientForm::buildPageTwo(QWidget* page) {
    QGridLayout* grid = gridOf(page);
    FieldRows rows(page, grid, m_dsPatient);
    rows.date(0, 0, QStringLiteral("First &Seen"), QStringLiteral("FIRST_DATE"), true);
    rows.date(0, 2, QStringLiteral("Last See&n"), QStringLiteral("LAST_DATE"), true);
    // Reused for every code row. Each rows.code call overwrites it, so the wiring of a row must
    // come after its own rows.code and before the next one.
    QToolButton* list = nullptr;
    QLineEdit* employer =
        rows.code(1, 0, QStringLiteral("Em&ployer"), QStringLiteral("EMPLOYER"), &list);
    // Employers are contacts of type "B", picked from the businesses view straight into EMPLOYER.
    // The school, attorney and type rows below follow the same pattern with their own filter and
    // field.
    wireCodeField(employer, list, TableNo::Contact, QStringLiteral("B"),
                  [this] { pickContact(int(ContactView::Businesses), QStringLiteral("EMPLOYER")); });
    QLineEdit* school = rows.code(1, 2, QStringLiteral("School"), QStringLiteral("SCHOOL"), &list);
    wireCodeField(school, list, TableNo::Contact, QStringLiteral("S"),
                  [this] { pickContact(int(ContactView::Schools), QStringLiteral("SCHOOL")); });
    rows.check(2, 0, QStringLiteral("F&ull Time"), QStringLiteral("FULL_TIME"));
    rows.combo(2, 2, QStringLiteral("Locat&ion"), QStringLiteral("LOCATION"),
               {{QStringLiteral("O"), QStringLiteral("Office")},
                {QStringLiteral("H"), QStringLiteral("Hospital")},
                {QStringLiteral("E"), QStringLiteral("ECF")},
                {QStringLiteral("X"), QStringLiteral("Other")}});
    QLineEdit* type1 =
        rows.code(3, 0, QStringLiteral("Patient T&ype 1"), QStringLiteral("TYPE1"), &list);
    // Patient types come from the lookup table, split by type "1" or "2".
    wireCodeField(type1, list, TableNo::Lookup, QStringLiteral("1"),
                  [this] { pickLookup(QStringLiteral("1"), QStringLiteral("TYPE1")); });
    QLineEdit* type2 =
        rows.code(3, 2, QStringLiteral("Patient Type 2"), QStringLiteral("TYPE2"), &list);
    wireCodeField(type2, list, TableNo::Lookup, QStringLiteral("2"),
                  [this] { pickLookup(QStringLiteral("2"), QStringLiteral("TYPE2")); });
    // Kept so that the activated handler below can read the chosen code.
    m_refType = rows.combo(4, 0, QStringLiteral("&Referral Type"), QStringLiteral("REF_TYPE"),
                           {{QStringLiteral("D"), QStringLiteral("Physician")},
                            {QStringLiteral("P"), QStringLiteral("Patient")},
                            {QStringLiteral("O"), QStringLiteral("Other")}});
    QLineEdit* referral =
        rows.code(4, 2, QStringLiteral("Referral Co&de"), QStringLiteral("REF_CODE"), &list);
    // The referral code does not go through wireCodeField. Its hint depends on the referral type
    // and is made by referralHintFor, and finishing the edit does not refresh the insurance names.
    // Its picker is still kept in m_pickers.
    m_referral = referral;
    referral->installEventFilter(this);
    m_pickers.insert(referral, [this] { pickReferral(); });
    connect(list, &QToolButton::clicked, this, [this, referral] {
        referral->setFocus();
        pickReferral();
    });
    // activated fires only when the user makes a choice, so moving between records does not clear
    // the referral code. Example: changing from Physician to Patient moves the hint to the patient
    // file and empties REF_CODE while the row is being edited.
    connect(m_refType, &QComboBox::activated, this, [this] {
        referralHintFor(m_refType->currentData().toString());
        // A type the row refused (its message shown) clears nothing.
        if (m_dsPatient->isEditing())
            Messages::statusError(m_dsPatient->setFieldText(QStringLiteral("REF_CODE"), QString()));
    });
    rows.edit(5, 0, QStringLiteral("Referral ID"), QStringLiteral("REF_ID"));
    QLineEdit* attorney =
        rows.code(5, 2, QStringLiteral("Attorney Code"), QStringLiteral("ATTY_CODE"), &list);
    wireCodeField(attorney, list, TableNo::Contact, QStringLiteral("A"),
                  [this] { pickContact(int(ContactView::Attorneys), QStringLiteral("ATTY_CODE")); });
    rows.combo(6, 0, QStringLiteral("Marital Status"), QStringLiteral("STATUS"),
               {{QStringLiteral(" "), QString()},
                {QStringLiteral("S"), QStringLiteral("Single")},
                {QStringLiteral("M"), QStringLiteral("Married")},
                {QStringLiteral("D"), QStringLiteral("Divorced")},
                {QStringLiteral("W"), QStringLiteral("Widowed")}});
    rows.date(7, 0, QStringLiteral("Current Series"), QStringLiteral("CURR_DATE"), true);
    rows.edit(7, 2, QStringLiteral("Number"), QStringLiteral("RADIO_NO"));
    rows.check(8, 2, QStringLiteral("Radiographs"), QStringLiteral("RADIOGRPHS"));

    GroupRows accident = groupRows(page, QStringLiteral("Accident"), m_dsPatient);
    // Each kind has its caption, its check field and its description field.
    const char* kinds[][3] = {{"Occupational", "ACC_OCCUP", "ACC_DESC1"},
                              {"Auto", "ACC_AUTO", "ACC_DESC2"},
                              {"Other", "ACC_OTHER", "ACC_DESC3"}};
    for (int i = 0; i < 3; ++i) {
        accident.rows.check(i, 0, QLatin1String(kinds[i][0]), QLatin1String(kinds[i][1]));
        // The description has no caption of its own, so it is made by hand in column 2. It is
        // given an accessible name after its kind, such as "Auto description".
        auto* description = new QLineEdit(accident.box);
        description->setObjectName(ControlName(QLatin1String(kinds[i][2])));
        description->setAccessibleName(QLatin1String(kinds[i][0]) + QStringLiteral(" description"));
        new LineEditLink(description, m_dsPatient, QLatin1String(kinds[i][2]));
        accident.grid->addWidget(description, i, 2);
    }
    accident.grid->setColumnStretch(2, 1);
    // The accident box spans all four columns of row 9. The prosthesis and orthodontics boxes
    // share row 10, two columns each.
    grid->addWidget(accident.box, 9, 0, 1, 4);

    GroupRows prosthesis = groupRows(page, QStringLiteral("Prosthesis"), m_dsPatient);
    prosthesis.rows.check(0, 0, QStringLiteral("Initial Placement"), QStringLiteral("PROS_INIT"));
    prosthesis.rows.edit(1, 0, QStringLiteral("Reason to Replace"), QStringLiteral("PROS_REAS"));
    prosthesis.rows.date(2, 0, QStringLiteral("Date of Prior"), QStringLiteral("PROS_DATE"));
    grid->addWidget(prosthesis.box, 10, 0, 1, 2);

    GroupRows ortho = groupRows(page, QStringLiteral("Orthodontics"), m_dsPatient);
    ortho.rows.check(0, 0, QStringLiteral("Orthodontic Treatment"), QStringLiteral("ORTHO"));
    ortho.rows.date(1, 0, QStringLiteral("Date Placed"), QStringLiteral("ORTHO_DATE"));
    ortho.rows.edit(2, 0, QStringLiteral("Months Remaining"), QStringLiteral("ORTHO_MOS"));
    grid->addWidget(ortho.box, 10, 2, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // Row 11 is empty and takes the spare height.
    grid->setRowStretch(11, 1);
}

// Puts the custom field grid down column 0 across both rows and stacks the reminder notices and
// contract boxes in column 1. Column 0 takes the spare width.
void TPatientForm::buildPageThree(QWidget* page) {
    QGridLayout* grid = gridOf(page);
    m_customGrid = new CustomFieldGrid(CustomFieldOwner::patient(), page);
    m_customGrid->setDataSource(m_dsPatient);
    grid->addWidget(m_customGrid, 0, 0, 2, 1);

    GroupRows notices = groupRows(page, QStringLiteral("Reminder Notices"), m_dsPatient);
    notices.rows.check(0, 0, QStringLiteral("Regular Ma&il"), QStringLiteral("SEND_MAIL"));
    notices.rows.check(1, 0, QStringLiteral("E-Mail"), QStringLiteral("SEND_EMAIL"));
    notices.rows.edit(2, 0, QStringLiteral("E-Mail Address"), QStringLiteral("EMAIL"));
    auto* send = new QPushButton(QStringLiteral("Send E-mail"), notices.box);
    send->setObjectName(QStringLiteral("BitBtnEmail"));
    // Enabled only if a main window exists when the page is built; the click handler checks it
    // again.
    send->setEnabled(MainForm() != nullptr);
    connect(send, &QPushButton::clicked, this, [this] {
        // Nothing opens when there is no patient table, the table is empty, or postPatient fails.
        // Otherwise the code and address are read from the table row after the post and trimmed.
        if (!m_tablePatient || m_tablePatient->isEmpty() || !postPatient() || !MainForm()) return;
        OpenEmailWindow(*MainForm(), RecipientKind::Patient,
                        QString::fromStdString(m_tablePatient->asString("CODE")).trimmed(),
                        QString::fromStdString(m_tablePatient->asString("EMAIL")).trimmed());
    });
    notices.grid->addWidget(send, 3, 1, Qt::AlignLeft);
    grid->addWidget(notices.box, 0, 1);

    GroupRows contract = groupRows(page, QStringLiteral("Contract"), m_dsPatient);
    contract.rows.edit(0, 0, QStringLiteral("Original Contract Amount"), QStringLiteral("CONT_AMT"));
    contract.rows.edit(1, 0, QStringLiteral("Periodic Payment Amount"), QStringLiteral("CONT_PMT"));
    contract.rows.edit(2, 0, QStringLiteral("Total Payments Charged"), QStringLiteral("CONT_BILL"));
    contract.rows.edit(3, 0, QStringLiteral("Unbilled Balance"), QStringLiteral("CONT_BAL"));
    // Contract types are typed: no list of them is kept.
    contract.rows.code(4, 0, QStringLiteral("Contract Type"), QStringLiteral("CONT_TYPE"), nullptr);
    contract.rows.date(5, 0, QStringLiteral("Date of Last Charge"), QStringLiteral("CONT_LDATE"));
    grid->addWidget(contract.box, 1, 1);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(2, 1);
}

}  // namespace tolvenix::ui
