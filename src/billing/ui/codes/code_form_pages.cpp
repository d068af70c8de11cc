// The pages of the billing code window.
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "billing/codes/code_rules.h"
#include "billing/ui/bill_list/code_name_model.h"
#include "billing/ui/bill_list/list_grid.h"
#include "core/shell/messages.h"
#include "billing/ui/codes/code_form.h"
#include "core/data/data_dictionary.h"
#include "core/data/file_form.h"
#include "core/ui/kit/auto_fill.h"
#include "core/ui/kit/data_source.h"
#include "core/ui/kit/links/label_link.h"
#include "core/ui/kit/links/line_edit_link.h"
#include "core/ui/kit/links/memo_link.h"
#include "core/ui/kit/spin_button.h"

namespace tolvenix::ui {

namespace {

using Items = QList<QPair<QString, QString>>;

// Category captions in the order of their stored values: the combo built in buildCodePage stores
// each index plus one, so "Diagnostic" is stored as "1" and the twelfth caption as "12".
const char* const kCategories[] = {"Diagnostic",
                                   "Preventive",
                                   "Restorative",
                                   "Endodontics",
                                   "Periodontics",
                                   "Prosthodontics, removable",
                                   "Maxillofacial Prosthetics",
                                   "Implant Services",
                                   "Prosthodontics, fixed",
                                   "Oral Surgery",
                                   "Orthodontics",
                                   "Adjunctive General Services"};
// Charting symbol captions; buildCodePage stores each as its index plus one, the first as "1"
// through the thirteenth as "13", and a blank entry stores "0" for no symbol.
const char* const kChartSymbols[] = {"Amalgam",      "Composite",         "Sealant",
                                     "Veneer",       "Crown",             "Bridge Abutment",
                                     "Bridge Pontic", "Impant",           "Endodontic",
                                     "Periapical Abcess", "Apicoectomy",   "Impaction",
                                     "Extraction"};

const QString kBillingTextNote = QStringLiteral(
    "The text below is offered as the note of a bill line each time this code is entered on a "
    "bill. Leave it empty for none.");
const QString kCompoundNote = QStringLiteral(
    "A compound code stands for several codes. When it is entered on a bill it is replaced by "
    "the codes below, each with its units. Check \"Compound Code\" to use them.");

// Makes a caption label whose mnemonic moves focus to control; the label is parented to parent, so
// the page owns it once it is placed in a layout.
QLabel* buddy(const QString& caption, QWidget* control, QWidget* parent) {
    auto* label = new QLabel(caption, parent);
    label->setBuddy(control);
    return label;
}

}  // namespace

// An upper-case code edit with the code list (F5; the caller adds the button) and the look-up
// hint.
QLineEdit* TCodeForm::codeEdit(QWidget* parent, const QString& field) {
    // m_bound binds the edit to the given field; the limits below cap it at 10 letters or digits
    // with no spaces, unlike the main CODE edit, which also takes spaces.
    QLineEdit* e = m_bound->edit(parent, field, 10);
    e->setMaxLength(10);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression("[A-Za-z0-9]*"), e));
    // Lower-case letters are raised on every edit; setText puts the cursor at the end, so its
    // position is saved and restored, letting a user type into the middle of a code.
    connect(e, &QLineEdit::textEdited, e, [e](const QString& text) {
        if (text != text.toUpper()) {
            const int at = e->cursorPosition();
            e->setText(text.toUpper());
            e->setCursorPosition(at);
        }
    });
    // The look-up hint reads the Code file and is drawn to the right of the edit, which is why
    // buildCompoundPage reserves room beside each code edit.
    new AutoFillHint(e, m_files.Code, TableNo::Code, m_panel, AutoFillRight);
    // WidgetShortcut makes F5 act only while this edit has focus, so each code edit on a page
    // opens the list for itself alone.
    auto* list = new QShortcut(QKeySequence(Qt::Key_F5), e, nullptr, nullptr, Qt::WidgetShortcut);
    connect(list, &QShortcut::activated, this, [this, e] { pickCodeInto(e); });
    return e;
}

// Builds the main page; the color swatch and the appointment length edit are not bound through
// m_bound, so the form fills and stores them itself through chooseColor and storeApptLen.
QWidget* TCodeForm::buildCodePage() {
    auto* page = new QWidget;
    LabelCode = new QLabel(QStringLiteral("Code:"), page);
    DBEditCode = m_bound->edit(page, "CODE", 10);
    DBEditCode->setMaxLength(10);
    DBEditCode->setValidator(
        new QRegularExpressionValidator(QRegularExpression("[A-Za-z0-9 ]*"), DBEditCode));
    // Upper-cases the whole text on each edit; letters, digits and spaces pass the validator, up
    // to 10 characters.
    connect(DBEditCode, &QLineEdit::textEdited, DBEditCode, [this](const QString& text) {
        if (text != text.toUpper()) DBEditCode->setText(text.toUpper());
    });
    // A read-only, selectable copy of the stored CODE, linked to the same data source and shown
    // beside the edit.
    DBTextCode = new QLabel(page);
    DBTextCode->setObjectName("DBTextCode");
    DBTextCode->setTextInteractionFlags(Qt::TextSelectableByMouse);
    new LabelLink(DBTextCode, m_source, "CODE");
    LabelCode->setBuddy(DBEditCode);
    auto* codeRow = new QHBoxLayout;
    codeRow->addWidget(DBEditCode);
    codeRow->addWidget(DBTextCode);
    codeRow->addStretch(1);

    Items types;
    // Each combo item pairs a caption with the value written to the field; code types take their
    // stored code from kCodeTypes.
    for (const CodeTypeName& t : kCodeTypes) types.append({QString::fromLatin1(t.name), QString::fromLatin1(t.code)});
    // The blank first entry stores "0", so a code without a symbol reads back as the blank choice.
    Items symbols{{QString(), QStringLiteral("0")}};
    for (int i = 0; i < 13; ++i) symbols.append({QString::fromLatin1(kChartSymbols[i]), QString::number(i + 1)});
    Items graphs{{QString(), QString()}};
    // Twenty graphics categories named from the firm record's GRAPH1 to GRAPH20 fields: entry 3
    // reads "3. " plus that name and stores "3". Without a firm record every name is empty,
    // leaving "3. ".
    for (int i = 1; i <= 20; ++i) {
        const QString name = m_files.Firm ? QString::fromStdString(m_files.Firm->asString(
                                                "GRAPH" + std::to_string(i)))
                                          : QString();
        graphs.append({QStringLiteral("%1. %2").arg(i).arg(name), QString::number(i)});
    }
    // The blank first entry stores an empty value, so an unset category shows as blank.
    Items categories{{QString(), QString()}};
    for (int i = 0; i < 12; ++i) categories.append({QString::fromLatin1(kCategories[i]), QString::number(i + 1)});

    QLineEdit* desc = m_bound->edit(page, "DESC");
    QComboBox* type = m_bound->combo(page, "CODE_TYPE", types);
    QComboBox* symbol = m_bound->combo(page, "CHART_CODE", symbols);
    QComboBox* graph = m_bound->combo(page, "GRAPH_CAT", graphs);
    QComboBox* category = m_bound->combo(page, "CODE_CAT", categories);
    QLineEdit* fee = m_bound->edit(page, "FEE", 12);
    QLineEdit* ada = m_bound->edit(page, "ADA_CODE", 10);
    QLineEdit* gl = m_bound->edit(page, "GL", 20);
    QCheckBox* inactive = m_bound->check(page, "INACTIVE", QStringLiteral("Inactive"));

    // The swatch is a plain 40 by 20 label, not bound to a field; background auto-fill lets a
    // palette color fill the box.
    PanelColor = new QLabel(page);
    PanelColor->setObjectName("PanelColor");
    PanelColor->setFixedSize(40, 20);
    PanelColor->setFrameShape(QFrame::Box);
    PanelColor->setAutoFillBackground(true);
    auto* colorButton = new QPushButton(QStringLiteral("Color..."), page);
    // Auto-default off, so Enter pressed in a field of the page does not press the button.
    colorButton->setAutoDefault(false);
    connect(colorButton, &QPushButton::clicked, this, &TCodeForm::chooseColor);
    auto* colorRow = new QHBoxLayout;
    colorRow->addWidget(PanelColor);
    colorRow->addWidget(colorButton);
    colorRow->addStretch(1);

    EditApptLen = new QLineEdit(page);
    EditApptLen->setObjectName("EditApptLen");
    // Each 9 in the mask is an optional digit, so the text keeps the shape "99:99"; nine average
    // characters fit those five places.
    EditApptLen->setInputMask(QStringLiteral("99:99"));
    EditApptLen->setMaximumWidth(EditApptLen->fontMetrics().averageCharWidth() * 9);
    auto* spin = new SpinButton(page);
    // The arrows pass 5 or -5 to stepApptLen; a typed value is only stored once editing finishes.
    connect(spin, &SpinButton::upClick, this, [this] { stepApptLen(5); });
    connect(spin, &SpinButton::downClick, this, [this] { stepApptLen(-5); });
    connect(EditApptLen, &QLineEdit::editingFinished, this, &TCodeForm::storeApptLen);
    auto* lenRow = new QHBoxLayout;
    lenRow->setSpacing(2);
    lenRow->addWidget(EditApptLen);
    lenRow->addWidget(spin);
    lenRow->addStretch(1);

    auto* left = new QFormLayout;
    left->addRow(LabelCode, codeRow);
    left->addRow(buddy(QStringLiteral("Description:"), desc, page), desc);
    left->addRow(buddy(QStringLiteral("Code T&ype:"), type, page), type);
    left->addRow(buddy(QStringLiteral("Charting Symbol:"), symbol, page), symbol);
    left->addRow(buddy(QStringLiteral("&Graphics Category:"), graph, page), graph);
    // No buddy: the row holds a button, which is reached through the tab order instead.
    left->addRow(new QLabel(QStringLiteral("Appointment Color:"), page), colorRow);
    auto* right = new QFormLayout;
    right->addRow(buddy(QStringLiteral("Standard Fe&e:"), fee, page), fee);
    right->addRow(buddy(QStringLiteral("CDT Code:"), ada, page), ada);
    right->addRow(buddy(QStringLiteral("Code Category:"), category, page), category);
    right->addRow(buddy(QStringLiteral("Appointment &Length:"), EditApptLen, page), lenRow);
    right->addRow(QString(), inactive);
    right->addRow(buddy(QStringLiteral("General Ledger:"), gl, page), gl);

    auto* search = new QPushButton(QStringLiteral("&Search"), page);
    auto* newCode = new QPushButton(QStringLiteral("&New"), page);
    auto* del = new QPushButton(QStringLiteral("&Delete"), page);
    connect(search, &QPushButton::clicked, this, &TCodeForm::SearchClick);
    connect(newCode, &QPushButton::clicked, this, &TCodeForm::BitBtnNewClick);
    connect(del, &QPushButton::clicked, this, &TCodeForm::DeleteClick);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // Auto-default off, so Enter typed in a field does not press Search, New or Delete.
    for (QPushButton* b : {search, newCode, del}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    // Typing a code runs down the left column and then the right one.
    const QList<QWidget*> order{DBEditCode, desc,        type,     symbol, graph,
                                colorButton, fee,        ada,      category, EditApptLen,
                                inactive,   gl,          search,   newCode,  del};
    // Links each widget to the next, 14 calls for 15 widgets; Tab follows this list whatever the
    // layout positions are.
    for (int i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
    auto* columns = new QHBoxLayout;
    // The left column gets 3 parts of the spare width and the right column 2.
    columns->addLayout(left, 3);
    columns->addSpacing(16);
    columns->addLayout(right, 2);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(columns);
    layout->addStretch(1);
    layout->addLayout(buttons);
    return page;
}

// Builds one bound check box per option field, ten in all, stacked in a column.
QWidget* TCodeForm::buildOptionsPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    const QPair<const char*, const char*> boxes[] = {
        {"SHORT_FLAG", "Place on Short List"},
        {"TAXABLE", "Taxable"},
        {"BILL_PAT", "Bill Patient Only"},
        {"BILL_INS", "Bill Insurance Only "},
        {"BILL_NEVER", "Never Bill"},
        {"INS1_PMT", "Primary Insurance Payment"},
        {"INS2_PMT", "Secondary Insurance Payment"},
        {"INS3_PMT", "Tertiary Insurance Payment"},
        {"PAT_STMT", "Bill Patient After Insurance Has Paid"},
        {"DEPOSIT", "Show on Deposit Sheet (Payment Codes Only)"},
    };
    // m_bound creates and binds each box from its field name and caption.
    for (const auto& [field, caption] : boxes) layout->addWidget(m_bound->check(page, field, caption));
    // The patient and insurance choices exclude each other. Followed on the field written,
    // however the box was ticked (a click, the space bar, an accessibility tool's toggle).
    connect(m_source, &DataSource::recordChanged, this, [this](int field) {
        const int patient = m_source->fieldIndex("BILL_PAT");
        const int insurance = m_source->fieldIndex("BILL_INS");
        // Returns when the field is unknown or is another field, when the source is not being
        // edited, or when the box was cleared; only setting one side to true clears the other.
        if (field < 0 || (field != patient && field != insurance) || !m_source->isEditing() ||
            !m_source->cursor()->asBool(field))
            return;
        // Writes "F" into the opposite field: ticking Bill Patient Only while Bill Insurance Only
        // is set leaves BILL_INS holding "F". If that write raises another change, the other field
        // now reads false and the check above returns. A failed write is shown on the status line.
        Messages::statusError(m_source->setFieldText(field == patient ? insurance : patient, "F"));
    });
    layout->addStretch(1);
    return page;
}

QWidget* TCodeForm::buildFeePage() {
    auto* page = new QWidget;
    // The fee grid has its own data source, separate from m_source, which holds the code's main
    // record.
    m_feeSource = new DataSource(this);
    m_feeModel = new CodeNameModel(
        m_feeSource,
        {{"FEE_CODE", "Schedule", true},
         {"SCHEDULE", "Description", true},
         {"AMOUNT", "Fee"},
         {"CO_PAY", "Co-Pay Amount"},
         {"PERCENT", "Co-Pay Percent"},
         {"WO_CODE", "Write-Off Code"},
         {"WO_AMOUNT", "Write-Off Amount"},
         {"WO_PERCENT", "Write-Off Percent"},
         {"DEDUCT", "Consider Deductible"},
         {"ADA_CODE", "CDT Code"},
         {"CPT_CODE", "CPT (Medical)"}},
        0, 1,
        [this](const QString& code) -> db::Result<QString> {
            // Turns a schedule code into its description by scanning the fee schedule file from
            // its first row for a matching FEE_CODE and taking its DESC; with no schedule file, or
            // no match, the name is empty.
            db::Cursor* schedules = m_files.FeeSchedule.get();
            if (!schedules) return QString();
            // The cursor's current row is saved so the scan can leave it where it was.
            const uint32_t at = schedules->recordNumber();
            QString name;
            db::Status s = schedules->first();
            // The scan stops on a failed step, at the end of the file, or when the file is empty.
            for (; s && !schedules->eof() && !schedules->isEmpty(); s = schedules->next())
                if (QString::fromStdString(schedules->asString("FEE_CODE")) == code) {
                    name = QString::fromStdString(schedules->asString("DESC"));
                    break;
                }
            // Back on the row the walk began at; the model reports a failure after the drawing.
            const db::Status back = at ? schedules->goTo(at) : db::Status();
            // A failed scan keeps its own error; otherwise a failure to go back is passed on,
            // except NotFound, which still returns the name that was found.
            if (s && back.kind() != db::ErrorKind::NotFound) s = back;
            if (!s) return s;
            return name;
        },
        this);
    GridFees = NewRowGrid(page, m_feeModel, "GridFees", true);
    // A typed co-pay or write-off amount clears its percentage, and the reverse.
    connect(m_feeModel, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft) {
                // Maps a grid column to the field it clears: column 3 (co-pay amount) clears
                // PERCENT, 4 clears CO_PAY, 6 (write-off amount) clears WO_PERCENT and 7 clears
                // WO_AMOUNT; columns follow the model's field list.
                static const QMap<int, QString> partner{{3, "PERCENT"}, {4, "CO_PAY"},
                                                        {6, "WO_PERCENT"}, {7, "WO_AMOUNT"}};
                const QString other = partner.value(topLeft.column());
                // Only the top-left cell of the changed range is checked, and only a non-blank
                // value clears its partner; emptying a cell leaves the partner as it is.
                if (other.isEmpty() || topLeft.data().toString().trimmed().isEmpty()) return;
                // In Browse state no row is being edited, so nothing is written.
                if (m_feeSource->state() == DataSetState::Browse) return;
                Messages::statusError(m_feeSource->setFieldText(other, QString()));
            });
    auto* label = buddy(QStringLiteral("Fees of this code under each fee schedule:"), GridFees, page);
    auto* newSchedule = new QPushButton(QStringLiteral("&New Fee Schedule"), page);
    auto* deleteSchedule = new QPushButton(QStringLiteral("&Delete Fee Schedule"), page);
    connect(newSchedule, &QPushButton::clicked, this, &TCodeForm::NewFeeScheduleClick);
    connect(deleteSchedule, &QPushButton::clicked, this, &TCodeForm::DeleteFeeScheduleClick);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // Delete Fee Schedule is placed to the left of New Fee Schedule.
    for (QPushButton* b : {deleteSchedule, newSchedule}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(label);
    layout->addWidget(GridFees, 1);
    layout->addLayout(buttons);
    return page;
}

// Builds the inventory page: bound edits for costs, ledger accounts and stock levels, grouped in
// two boxes under the Inventory Item check box.
QWidget* TCodeForm::buildInventoryPage() {
    auto* page = new QWidget;
    QCheckBox* item = m_bound->check(page, "INVENTORY", QStringLiteral("Inventory Item"));
    QLineEdit* standard = m_bound->edit(page, "STD_COST", 12);
    QLineEdit* average = m_bound->edit(page, "AVG_COST", 12);
    QLineEdit* asset = m_bound->edit(page, "GL_INV", 20);
    QLineEdit* cogs = m_bound->edit(page, "GL_COGS", 20);
    QLineEdit* onHand = m_bound->edit(page, "ON_HAND", 12);
    QLineEdit* reorder = m_bound->edit(page, "REORDER", 12);
    auto* costs = new QFormLayout;
    costs->addRow(QString(), item);
    costs->addRow(buddy(QStringLiteral("&Standard Cost:"), standard, page), standard);
    costs->addRow(buddy(QStringLiteral("&Average Cost:"), average, page), average);
    auto* accounts = new QGroupBox(QStringLiteral("General Ledger Accounts"), page);
    auto* accountsLayout = new QFormLayout(accounts);
    accountsLayout->addRow(buddy(QStringLiteral("Inventory Asse&t:"), asset, accounts), asset);
    accountsLayout->addRow(buddy(QStringLiteral("Cost of &Goods Sold:"), cogs, accounts), cogs);
    auto* levels = new QGroupBox(QStringLiteral("Inventory Levels"), page);
    auto* levelsLayout = new QFormLayout(levels);
    levelsLayout->addRow(buddy(QStringLiteral("&Quantity On Hand:"), onHand, levels), onHand);
    levelsLayout->addRow(buddy(QStringLiteral("&Reorder Point:"), reorder, levels), reorder);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(costs);
    layout->addWidget(accounts);
    layout->addWidget(levels);
    layout->addStretch(1);
    return page;
}

QWidget* TCodeForm::buildTextPage() {
    auto* page = new QWidget;
    auto* note = new QLabel(kBillingTextNote, page);
    note->setWordWrap(true);
    auto* memo = new QPlainTextEdit(page);
    memo->setObjectName("DBMemoNotes");
    // Tab moves focus out of the memo instead of inserting a tab character.
    memo->setTabChangesFocus(true);
    // The memo is linked through MemoLink, not m_bound's helpers; keep then registers it with
    // m_bound under NOTES as well.
    new MemoLink(memo, m_source, "NOTES");
    m_bound->keep("NOTES", memo);
    note->setBuddy(memo);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(note);
    layout->addWidget(memo, 1);
    return page;
}

// Builds the reminders page: whether a reminder is made, its type, a follow-up code with the code
// list, and the interval as a number and a unit.
QWidget* TCodeForm::buildRemindersPage() {
    auto* page = new QWidget;
    QCheckBox* recall = m_bound->check(page, "RECALL", QStringLiteral("Generate Reminder"));
    QComboBox* type = m_bound->combo(page, "RCL_TYPE",
                            {{"Reminder Only", "R"},
                             {"Alert on New Appointment Only", "A"},
                             {"Alert on New Billing Only", "B"},
                             {"Alert on New Appointment or Billing", "T"}});
    // codeEdit gives the follow-up field the code rules, the hint and the F5 list.
    QLineEdit* followup = codeEdit(page, "RCL_CODE");
    auto* list = new QToolButton(page);
    list->setText(QStringLiteral("..."));
    list->setAccessibleName(QStringLiteral("Billing code list"));
    // No focus, so Tab goes from the follow-up code straight to the interval; from the keyboard,
    // F5 opens the list.
    list->setFocusPolicy(Qt::NoFocus);
    connect(list, &QToolButton::clicked, this, [this, followup] { pickCodeInto(followup); });
    QLineEdit* value = m_bound->edit(page, "RCL_VALUE", 5);
    QComboBox* freq =
        m_bound->combo(page, "RCL_FREQ", {{"Days", "D"}, {"Weeks", "W"}, {"Months", "M"}, {"Years", "Y"}});
    auto* followRow = new QHBoxLayout;
    followRow->setSpacing(2);
    followRow->addWidget(followup);
    followRow->addWidget(list);
    followRow->addStretch(1);
    auto* afterRow = new QHBoxLayout;
    afterRow->addWidget(value);
    afterRow->addWidget(freq);
    afterRow->addStretch(1);
    auto* form = new QFormLayout;
    form->addRow(QString(), recall);
    form->addRow(buddy(QStringLiteral("Reminder &Type:"), type, page), type);
    form->addRow(buddy(QStringLiteral("&Followup Procedure:"), followup, page), followRow);
    form->addRow(buddy(QStringLiteral("Recall &After:"), value, page), afterRow);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addStretch(1);
    return page;
}

// Builds the compound page: the Compound Code box and five rows, each a code edit bound to CODEn,
// a list button and a units edit bound to UNITSn, for n from 1 to 5.
QWidget* TCodeForm::buildCompoundPage() {
    auto* page = new QWidget;
    QCheckBox* compound = m_bound->check(page, "COMPOUND", QStringLiteral("Compound Code"));
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Billing Code"), page), 0, 1);
    // The units stand clear of the look-up hint shown right of a row's code.
    constexpr int kUnitsColumn = 4;
    // Column 3 stays empty but is at least as wide as the hint panel plus its gap, so the hint
    // drawn right of a code edit does not cover the units edit.
    grid->setColumnMinimumWidth(3, m_panel->width() + kAutoFillRightGap);
    grid->addWidget(new QLabel(QStringLiteral("Units"), page), 0, kUnitsColumn);
    // Grid row 0 holds the headers, so code row i lands on grid row i.
    for (int i = 1; i <= 5; ++i) {
        QLineEdit* code = codeEdit(page, QStringLiteral("CODE%1").arg(i));
        code->setAccessibleName(QStringLiteral("Billing Code %1").arg(i));
        auto* list = new QToolButton(page);
        list->setText(QStringLiteral("..."));
        list->setAccessibleName(QStringLiteral("Billing code list"));
        list->setFocusPolicy(Qt::NoFocus);
        connect(list, &QToolButton::clicked, this, [this, code] { pickCodeInto(code); });
        QLineEdit* units = m_bound->edit(page, QStringLiteral("UNITS%1").arg(i), 10);
        units->setAccessibleName(QStringLiteral("Units %1").arg(i));
        auto* number = new QLabel(QStringLiteral("%1.").arg(i), page);
        number->setBuddy(code);
        grid->addWidget(number, i, 0);
        grid->addWidget(code, i, 1);
        grid->addWidget(list, i, 2);
        grid->addWidget(units, i, kUnitsColumn);
    }
    // The column after the units takes the spare width, so the code and units columns keep their
    // own size.
    grid->setColumnStretch(kUnitsColumn + 1, 1);
    auto* note = new QLabel(kCompoundNote, page);
    note->setWordWrap(true);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(note);
    layout->addWidget(compound);
    layout->addLayout(grid);
    layout->addStretch(1);
    return page;
}

}  // namespace tolvenix::ui
