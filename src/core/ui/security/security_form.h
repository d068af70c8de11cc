#pragma once

#include <QDialog>
#include <memory>

#include "core/security/logon_data.h"
#include "core/security/rights_tree.h"
#include "core/ui/kit/code_edit.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tolvenix::ui {

inline const QString kSecurityCaption = QStringLiteral("Password and Security Settings");
inline const QString kNoEmployeeSelected = QStringLiteral("No Employee Selected");
inline const QString kRemovePasswordCaption = QStringLiteral("Re&move Password");

// "Password and Security Settings": one employee's rights, password, default provider and audit
// flag, and the practice's password-security switch. It works on cursors of its own over the
// Employee and practice tables, open while it is shown. A stored password is never shown: the
// password edits start empty and a password is stored only when one is typed, or removed when
// "Remove Password" is ticked.
class TSecurityForm : public QDialog {
    Q_OBJECT

public:
    explicit TSecurityForm(LogonData::TableFile tableFile, QWidget* parent = nullptr);
    ~TSecurityForm() override;

    // The employee list; until there is one, "Select Employee", the provider button and F5 are
    // disabled.
    void setEmployeePicker(EmployeePicker picker);
    // Told after the practice row was written, so that the shared practice cursor reads the
    // new password-security setting at once.
    void setPracticeSaved(std::function<void()> saved) { m_practiceSaved = std::move(saved); }

    // The code of the chosen employee, empty until one is chosen.
    const QString& employee() const { return m_employee; }

    // The tree's checks by right, groups by the group rule.
    RightChecks checks() const;
    QTreeWidgetItem* node(int right) const { return m_nodes[size_t(right)]; }

    QLabel* LabelEmployee = nullptr;
    QLineEdit* MaskEditPass1 = nullptr;
    QLineEdit* MaskEditPass2 = nullptr;
    QLineEdit* MaskEditProvider = nullptr;
    QToolButton* SpeedButtonProvider = nullptr;
    QCheckBox* CheckBoxAudit = nullptr;
    // Removes the stored password on OK; the password edits are disabled while it is ticked.
    QCheckBox* CheckBoxRemovePassword = nullptr;
    QTreeWidget* RzCheckTree1 = nullptr;
    QPushButton* BitBtnSelect = nullptr;
    QPushButton* BitBtnCheckAll = nullptr;
    QPushButton* BitBtnCheckNone = nullptr;
    QPushButton* BitBtnOK = nullptr;
    QPushButton* BitBtnCancel = nullptr;

    void SelectEmployeeClick();
    void OKClick();
    void ProviderButtonClick();
    void CheckAll(bool checked);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildTree();
    void setChecks(const RightChecks& checks);
    // The change guard: false (after its message) while no employee is chosen.
    bool employeeChosen();
    // The OK handler without closing; false when the window must stay open.
    bool saveSettings();
    bool writeEmployee();
    void closeTables();

    LogonData::TableFile m_tableFile;
    EmployeePicker m_picker;
    std::function<void()> m_practiceSaved;
    std::unique_ptr<db::Cursor> m_employees;
    std::unique_ptr<db::Cursor> m_firm;
    std::array<QTreeWidgetItem*, EmployeeAdmin::kRightCount> m_nodes{};
    QString m_employee;
    bool m_shown = false;
};

}  // namespace tolvenix::ui
