/*
 * Edits one employee's security settings and the practice's password-security switch. It works
 * through cursors that are opened on show and closed on hide or destruction. Picking an employee
 * locks its Employee row for editing and loads the rights tree, provider and audit flag from the
 * row's admin field. OK, or a further pick, writes that field back, then saves the practice switch
 * and tells the owner. An event filter holds off changes to the edits, check boxes and tree until
 * an employee is chosen, and m_shown keeps the guard open while the code itself fills the
 * controls.
 */
#include "core/data/engine_failure.h"
#include "core/ui/security/security_form.h"

#include <QCheckBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/data/data_dictionary.h"
#include "core/security/rights_admin.h"
#include "core/security/rights_password.h"
#include "core/security/security_settings.h"
#include "core/shell/messages.h"
#include "core/ui/kit/row_button.h"
#include "core/ui/shell/child_layout.h"

namespace tolvenix::ui {
namespace {

// Keys that only move between controls or press buttons: they change nothing.
bool ChangesSomething(const QKeyEvent* key) {
    // Only keys that type or edit count as changes, so the user can tab, close, confirm, ask for
    // help or press F5 with no employee chosen; Tab passes, a letter or Space is stopped.
    switch (key->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Escape:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_Meta:
        case Qt::Key_F1:
        case Qt::Key_F5:
            return false;
        default:
            // Any other key held with Alt is a mnemonic or menu key, so Alt+P passes while P alone
            // counts as a change.
            return !(key->modifiers() & Qt::AltModifier);
    }
}

}  // namespace

TSecurityForm::TSecurityForm(LogonData::TableFile tableFile, QWidget* parent)
    : QDialog(parent), m_tableFile(std::move(tableFile)) {
    setObjectName("SecurityForm");
    setWindowTitle(kSecurityCaption);

    LabelEmployee = new QLabel(kNoEmployeeSelected, this);
    LabelEmployee->setObjectName("LabelEmployee");
    MaskEditPass1 = NewCodeEdit(this, "MaskEditPass1", true);
    MaskEditPass2 = NewCodeEdit(this, "MaskEditPass2", true);
    MaskEditProvider = NewCodeEdit(this, "MaskEditProvider");
    SpeedButtonProvider = NewEmployeeListButton(this, "SpeedButtonProvider");
    CheckBoxAudit = new QCheckBox("Employee Audit Trail", this);
    CheckBoxAudit->setObjectName("CheckBoxAudit");
    CheckBoxRemovePassword = new QCheckBox(kRemovePasswordCaption, this);
    CheckBoxRemovePassword->setObjectName("CheckBoxRemovePassword");
    RzCheckTree1 = new QTreeWidget(this);
    RzCheckTree1->setObjectName("RzCheckTree1");
    buildTree();

    BitBtnSelect = new QPushButton("&Select Employee", this);
    BitBtnCheckAll = new QPushButton("Check &All", this);
    BitBtnCheckNone = new QPushButton("Check &None", this);
    BitBtnOK = NewRowButton(RowButton::Ok, this);
    BitBtnCancel = NewRowButton(RowButton::Cancel, this);
    for (QPushButton* button :
         {BitBtnSelect, BitBtnCheckAll, BitBtnCheckNone, BitBtnOK, BitBtnCancel}) {
        // With auto-default off, a focused button never becomes the default, so Enter in an edit
        // does not press Select Employee or Check All.
        button->setAutoDefault(false);
    }

    auto* fields = new QGridLayout;
    fields->addWidget(LabelEmployee, 0, 0, 1, 3);
    const auto addLabel = [this, fields](const char* text, QWidget* buddy, int row) {
        auto* label = new QLabel(QString::fromLatin1(text), this);
        label->setBuddy(buddy);
        // The label's text without its ampersand names the field for accessibility: "&Verify
        // Password" gives "Verify Password".
        buddy->setAccessibleName(label->text().remove('&'));
        fields->addWidget(label, row, 0);
    };
    addLabel("&Password", MaskEditPass1, 1);
    fields->addWidget(MaskEditPass1, 1, 1);
    addLabel("&Verify Password", MaskEditPass2, 2);
    fields->addWidget(MaskEditPass2, 2, 1);
    fields->addWidget(CheckBoxRemovePassword, 3, 1, 1, 2);
    addLabel("Default P&rovider", MaskEditProvider, 4);
    fields->addWidget(MaskEditProvider, 4, 1);
    fields->addWidget(SpeedButtonProvider, 4, 2);
    fields->addWidget(CheckBoxAudit, 5, 0, 1, 3);
    // The empty row below the audit check box takes the spare height, which keeps the fields at
    // the top.
    fields->setRowStretch(6, 1);
    RzCheckTree1->setAccessibleName(QStringLiteral("Rights"));
    auto* top = new QHBoxLayout;
    top->addLayout(fields);
    top->addWidget(RzCheckTree1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BitBtnSelect);
    buttons->addWidget(BitBtnCheckAll);
    buttons->addWidget(BitBtnCheckNone);
    buttons->addStretch(1);
    buttons->addWidget(BitBtnOK);
    buttons->addWidget(BitBtnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
    resize(560, 420);

    connect(BitBtnSelect, &QPushButton::clicked, this, &TSecurityForm::SelectEmployeeClick);
    connect(BitBtnCheckAll, &QPushButton::clicked, this, [this] { CheckAll(true); });
    connect(BitBtnCheckNone, &QPushButton::clicked, this, [this] { CheckAll(false); });
    connect(BitBtnOK, &QPushButton::clicked, this, &TSecurityForm::OKClick);
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(SpeedButtonProvider, &QToolButton::clicked, this, &TSecurityForm::ProviderButtonClick);
    // Ticking Remove Password empties and disables both password edits, so no typed password sits
    // beside the removal; unticking only enables them again.
    connect(CheckBoxRemovePassword, &QCheckBox::toggled, this, [this](bool remove) {
        if (remove) {
            MaskEditPass1->clear();
            MaskEditPass2->clear();
        }
        MaskEditPass1->setEnabled(!remove);
        MaskEditPass2->setEnabled(!remove);
    });
    // Starts with no picker, so Select Employee and the provider button stay disabled until the
    // owner passes one.
    setEmployeePicker({});

    // The tree's viewport is watched as well, because mouse presses on its items arrive there and
    // not at the tree.
    for (QObject* guarded :
         {static_cast<QObject*>(MaskEditPass1), static_cast<QObject*>(MaskEditPass2),
          static_cast<QObject*>(MaskEditProvider), static_cast<QObject*>(CheckBoxAudit),
          static_cast<QObject*>(CheckBoxRemovePassword),
          static_cast<QObject*>(RzCheckTree1), static_cast<QObject*>(RzCheckTree1->viewport())}) {
        guarded->installEventFilter(this);
    }
}

void TSecurityForm::setEmployeePicker(EmployeePicker picker) {
    m_picker = std::move(picker);
    BitBtnSelect->setEnabled(bool(m_picker));
    SpeedButtonProvider->setEnabled(bool(m_picker));
}

TSecurityForm::~TSecurityForm() {
    // Cancels any edit still pending on the Employee row before the cursors are freed.
    closeTables();
}

// m_nodes is indexed by right number and a child looks up its parent there. RightsTree must
// therefore list each parent before its children and give every right a node, since the loop below
// touches every slot.
void TSecurityForm::buildTree() {
    RzCheckTree1->setHeaderHidden(true);
    RzCheckTree1->setColumnCount(1);
    for (const RightNode& node : RightsTree()) {
        auto* item = node.parent < 0 ? new QTreeWidgetItem(RzCheckTree1)
                                     : new QTreeWidgetItem(m_nodes[size_t(node.parent)]);
        item->setText(0, QString::fromLatin1(node.text));
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
        // A group shows checked, unchecked or partly checked after its children.
        if (IsRightGroup(node.right)) flags |= Qt::ItemIsAutoTristate;
        item->setFlags(flags);
        m_nodes[size_t(node.right)] = item;
    }
    // A tree item shows its check box only once it has a check state, so every node gets Unchecked
    // here.
    for (QTreeWidgetItem* item : m_nodes) item->setCheckState(0, Qt::Unchecked);
    RzCheckTree1->expandAll();
}

// Only a fully checked node counts; a partly checked group reads false here, and
// CompleteGroupChecks then settles the group entries.
RightChecks TSecurityForm::checks() const {
    RightChecks result{};
    for (int right = 0; right < EmployeeAdmin::kRightCount; ++right)
        result[size_t(right)] = m_nodes[size_t(right)]->checkState(0) == Qt::Checked;
    return CompleteGroupChecks(result);
}

// An all-false RightChecks, as passed at each showing, unchecks every leaf and so every group.
void TSecurityForm::setChecks(const RightChecks& checks) {
    // Leaves only: the groups follow them.
    for (int right = 0; right < EmployeeAdmin::kRightCount; ++right) {
        if (IsRightGroup(right)) continue;
        m_nodes[size_t(right)]->setCheckState(0,
                                              checks[size_t(right)] ? Qt::Checked : Qt::Unchecked);
    }
}

// Only the top-level items are set; each auto-tristate group passes the state down to its
// children, so the whole tree follows.
void TSecurityForm::CheckAll(bool checked) {
    for (int i = 0; i < RzCheckTree1->topLevelItemCount(); ++i)
        RzCheckTree1->topLevelItem(i)->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

void TSecurityForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // m_shown stays false while the controls are reset, so employeeChosen lets every change
    // through until the cursors are open.
    m_shown = false;
    m_employee.clear();
    LabelEmployee->setText(kNoEmployeeSelected);
    CheckBoxRemovePassword->setChecked(false);
    MaskEditPass1->clear();
    MaskEditPass2->clear();
    CheckBoxAudit->setChecked(false);
    setChecks({});
    // Closing first keeps a second showing from leaving earlier cursors or a pending row edit
    // behind.
    closeTables();
    auto employees = OpenEmployeeCursor(m_tableFile(TableNo::Employee), db::AccessMode::Shared);
    if (employees) {
        m_employees = std::move(*employees);
    } else {
        // On failure m_employees stays empty: Select Employee then does nothing and OK reports the
        // switch as not saved.
        Messages::error(FailureText(employees.status()));
    }
    auto firm = db::Cursor::open(QFile::encodeName(m_tableFile(TableNo::Firm)).toStdString(),
                                 db::AccessMode::Shared);
    // A practice table that fails to open gives no message here; m_firm stays empty, and OK then
    // reports the switch as not saved.
    if (firm) m_firm = std::move(*firm);
    m_shown = true;
    CenterChildForm(this);
}

// Closing the tables cancels the edit on the chosen employee's row, which gives up the row that
// edit() took.
void TSecurityForm::hideEvent(QHideEvent* event) {
    // Nothing typed since the last OK is kept.
    closeTables();
    QDialog::hideEvent(event);
}

void TSecurityForm::closeTables() {
    if (m_employees) m_employees->cancel();
    if (m_firm) m_firm->cancel();
    m_employees.reset();
    m_firm.reset();
}

bool TSecurityForm::employeeChosen() {
    // Before the first showing, and while the code itself fills the controls, m_shown is false and
    // every change passes.
    if (!m_shown || !m_employee.isEmpty()) return true;
    Messages::error(kSelectEmployeeFirstMessage);
    return false;
}

bool TSecurityForm::eventFilter(QObject* watched, QEvent* event) {
    const bool edit =
        watched == MaskEditPass1 || watched == MaskEditPass2 || watched == MaskEditProvider;
    const bool clickable =
        watched == CheckBoxAudit || watched == RzCheckTree1 || watched == RzCheckTree1->viewport();
    bool change = false;
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // An unmodified F5 in the provider edit opens the employee list, the same as the provider
        // button, and is consumed.
        if (watched == MaskEditProvider && key->key() == Qt::Key_F5 &&
            key->modifiers() == Qt::NoModifier) {
            ProviderButtonClick();
            return true;
        }
        // Key presses are judged only for the guarded controls; mouse presses count only for the
        // audit box and the tree.
        change = (edit || clickable) && ChangesSomething(key);
    } else if (event->type() == QEvent::MouseButtonPress ||
               event->type() == QEvent::MouseButtonDblClick) {
        change = clickable;
    }
    // A change made before an employee is chosen is swallowed after the message: a typed letter
    // never reaches the edit and a click never ticks a box.
    if (change && !employeeChosen()) return true;
    return QDialog::eventFilter(watched, event);
}

void TSecurityForm::SelectEmployeeClick() {
    // The employee shown so far is saved first; a password mismatch keeps its changes unsaved.
    if (!m_employee.isEmpty()) saveSettings();
    // No picker, or a cancelled pick, leaves the current employee as it is.
    const std::optional<QString> code = m_picker ? m_picker(this) : std::nullopt;
    if (!code || !m_employees) return;
    // Cancelling drops the previous employee's row edit before the search moves the cursor. If the
    // search then fails, m_employee still names that employee, and writeEmployee takes its row
    // again on OK.
    m_employees->cancel();
    const auto found = FindEmployee(*m_employees, *code);
    if (ReportFailure(found) || !*found) return;
    const std::optional<EmployeeRow>& row = *found;
    // edit() locks the row; a locked row gives the in-use message and the previous employee stays
    // shown.
    if (db::Status s = m_employees->edit(); !s) {
        Messages::error(s.kind() == db::ErrorKind::Locked ? QString(kEmployeeInUseMessage)
                                                          : FailureText(s));
        return;
    }
    // m_shown is false while the new employee's values fill the controls and true again once they
    // are in.
    m_shown = false;
    m_employee = row->code;
    LabelEmployee->setText(row->firstName + " " + row->lastName);
    const EmployeeAdmin admin(row->admin);
    // Loads the rights, provider and audit flag from the row's admin field; the password edits
    // start empty because a stored password is never shown.
    setChecks(ChecksFromAdmin(admin));
    CheckBoxRemovePassword->setChecked(false);
    MaskEditPass1->clear();
    MaskEditPass2->clear();
    MaskEditProvider->setText(admin.defaultProvider());
    CheckBoxAudit->setChecked(admin.audit());
    m_shown = true;
}

void TSecurityForm::OKClick() {
    if (saveSettings()) accept();
}

void TSecurityForm::ProviderButtonClick() {
    if (!employeeChosen() || !m_picker) return;
    if (const std::optional<QString> code = m_picker(this)) MaskEditProvider->setText(*code);
}

bool TSecurityForm::saveSettings() {
    // Both edits are normalized before they are compared, so entries that differ only in what
    // NormalizedPassword changes count as equal.
    MaskEditPass1->setText(NormalizedPassword(MaskEditPass1->text()));
    MaskEditPass2->setText(NormalizedPassword(MaskEditPass2->text()));
    // With no employee chosen, only the practice switch is saved. When Remove Password is ticked
    // the mismatch test is skipped, and both edits are empty then anyway.
    if (!m_employee.isEmpty()) {
        if (!CheckBoxRemovePassword->isChecked() &&
            MaskEditPass1->text() != MaskEditPass2->text()) {
            Messages::error(kPasswordMismatchMessage);
            MaskEditPass2->setFocus();
            return false;
        }
        if (!writeEmployee()) return false;
    }
    // Missing cursors become a NotFound status, so they take the same error path as a failed save.
    const db::Status s = m_employees && m_firm
                             ? SavePasswordSecurity(*m_employees, *m_firm)
                             : db::Status(db::ErrorKind::NotFound, "tables not open");
    if (!s) {
        Messages::error(kSecuritySwitchNotSavedMessage);
        return false;
    }
    // The owner is told only after both writes have succeeded.
    if (m_practiceSaved) m_practiceSaved();
    return true;
}

bool TSecurityForm::writeEmployee() {
    if (!m_employees) return false;
    db::Cursor& employees = *m_employees;
    // The cursor still holds the chosen row only while it is in Edit state on a row whose trimmed
    // EMPLOYEE code equals m_employee. A post leaves Edit state, so a second save takes the row
    // again.
    const bool onChosenRow =
        employees.state() == db::CursorState::Edit &&
        QString::fromStdString(employees.asString("EMPLOYEE")).trimmed() == m_employee;
    if (!onChosenRow) {
        // An earlier save left the row; take it again.
        employees.cancel();
        const auto found = FindEmployee(employees, m_employee);
        if (ReportFailure(found)) return false;
        if (!*found) {
            Messages::error(kEmployeeGoneMessage);
            return false;
        }
        if (db::Status s = employees.edit(); !s) {
            Messages::error(s.kind() == db::ErrorKind::Locked ? QString(kEmployeeInUseMessage)
                                                              : FailureText(s));
            return false;
        }
    }
    SecuritySettings settings{checks(), MaskEditPass1->text(), MaskEditProvider->text(),
                              CheckBoxAudit->isChecked()};
    settings.removePassword = CheckBoxRemovePassword->isChecked();
    // The new admin value is built from the stored one, the employee code and the form's settings.
    const QString admin = AdminWithSecuritySettings(
        QString::fromStdString(employees.asString("ADMIN")), m_employee, settings);
    db::Status s = employees.setString("ADMIN", admin.toStdString());
    if (s) s = employees.post();
    // A failed write or post cancels the edit, which releases the row, and the window stays open.
    if (!s) {
        employees.cancel();
        Messages::error(FailureText(s));
        return false;
    }
    return true;
}

}  // namespace tolvenix::ui
