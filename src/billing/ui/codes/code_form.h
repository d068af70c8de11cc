#pragma once

#include <QMap>
#include <functional>
#include <memory>

#include "core/ui/shell/child_form.h"
#include "tolvenix/db/cursor.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTableView;
class QToolButton;

namespace tolvenix {
class TFileForm;
}

namespace tolvenix::ui {

class CodeNameModel;
class BoundControls;
class DataSource;
class TAutoFillPanel;

inline const QString kCodeFormCaption = QStringLiteral("Billing Codes");
// The help page of the billing code window and the code list.
inline constexpr int kCodeHelpContext = 4;

// "Billing Codes" (window 32): one billing code on a cursor of its own, its fee under every
// schedule on a fee cursor of its own, in seven pages. Made once and kept (the appointment
// book's extra instances free themselves); either typing a new code (insert mode) or editing
// the current one.
class TCodeForm : public TChildForm {
    Q_OBJECT

public:
    static constexpr int FormNumber = 32;
    enum Page { PageCode, PageOptions, PageFees, PageInventory, PageText, PageReminders,
                PageCompound };

    TCodeForm(TFileForm& files, Lifetime lifetime = Lifetime::Kept, QWidget* parent = nullptr);
    ~TCodeForm() override;

    void FormSetup();
    void BitBtnNewClick();
    void SearchClick();
    void DeleteClick();
    void OKClick();
    void CancelClick();
    void NewFeeScheduleClick();
    void DeleteFeeScheduleClick();
    // Moves to a physical record number (from the code list's Edit); leaves insert mode.
    bool GotoRecNo(uint32_t recno);
    // The return target armed by the opener: takes the code when OK closes the window.
    std::function<void(const QString& code)> ReturnTarget;
    // Told the code shown when the window closes (TCallBack.ReturnValue).
    std::function<void(const QString& code)> CallBack;

    bool insertMode() const { return m_insertMode; }
    db::Cursor* TableCode() const { return m_codes.get(); }
    db::Cursor* TableFee() const { return m_fees.get(); }
    QWidget* control(const QString& field) const;

    QTabWidget* PageControl1 = nullptr;
    QLabel* LabelCode = nullptr;
    QLineEdit* DBEditCode = nullptr;
    QLabel* DBTextCode = nullptr;
    QLineEdit* EditApptLen = nullptr;
    QLabel* PanelColor = nullptr;
    QTableView* GridFees = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QPushButton* BitBtnOK = nullptr;
    QPushButton* BitBtnCancel = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildCodePage();
    QWidget* buildOptionsPage();
    QWidget* buildFeePage();
    QWidget* buildInventoryPage();
    QWidget* buildTextPage();
    QWidget* buildRemindersPage();
    QWidget* buildCompoundPage();
    QWidget* buildNavigator();

    QLineEdit* codeEdit(QWidget* parent, const QString& field);

    db::Status codeBeforePost(db::Cursor& code);
    db::Status feeBeforePost(db::Cursor& fee);
    // Posts a pending edit of the fee row and the code; false when a rule refused it.
    bool postPending();
    void leaveInsertMode();
    void setInsertMode(bool on);
    void move(db::Status (DataSource::*step)());
    void showFees();
    void onPageChanged(int page);
    void showRecord();
    void stepApptLen(int minutes);
    void storeApptLen();
    void chooseColor();
    void pickCodeInto(QLineEdit* edit);
    static void showError(const db::Status& s);

    TFileForm& m_files;
    std::unique_ptr<db::Cursor> m_codes;
    std::unique_ptr<db::Cursor> m_fees;
    DataSource* m_source = nullptr;
    DataSource* m_feeSource = nullptr;
    CodeNameModel* m_feeModel = nullptr;
    TAutoFillPanel* m_panel = nullptr;
    std::unique_ptr<BoundControls> m_bound;
    bool m_insertMode = false;
    bool m_refused = false;
    QString m_lastCode;
};

}  // namespace tolvenix::ui
