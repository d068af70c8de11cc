#pragma once

#include <QStringList>
#include <functional>
#include <memory>
#include <span>
#include <utility>

#include "core/ui/shell/child_form.h"
#include "tolvenix/db/cursor.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace tolvenix {
class TFileForm;
}

namespace tolvenix::ui {

class CursorTableModel;
class DataSource;

inline const QString kPracticeCaption = QStringLiteral("Practice Information");
inline const QString kDeleteImageQuestion = QStringLiteral("Delete image?");
inline const QString kLockByDay = QStringLiteral("Lock records by day");
inline const QString kLockByAppointment = QStringLiteral("Lock records by appointment");

// What the practice settings window tells the rest of the program.
struct PracticeFormHooks {
    // The practice record was saved: caption, TrapEnter and the idle limit follow it at once.
    std::function<void()> practiceSaved;
    // A custom-field definition was saved: the employee (6), address (7) and patient (69)
    // windows are released so that they are made again with the new labels.
    std::function<void(int window)> releaseWindow;
};

// "Practice Information" (window 30): the one practice record and the 60 custom-field
// definitions on cursors of its own. Made once and kept; closing saves what is being edited
// and hides it.
class TPracticeForm : public TChildForm {
    Q_OBJECT

public:
    static constexpr int FormNumber = 30;
    enum Page { PagePractice, PageOptions, PagePatient, PageContact, PageEmployee, PageMessages,
                PageGraphics, PageBillingService };

    TPracticeForm(TFileForm& files, PracticeFormHooks hooks, QWidget* parent = nullptr);
    ~TPracticeForm() override;

    void FormSetup();
    void OKClick();
    void CancelClick();
    void LoadLogoClick();
    void SaveLogoClick();
    void ClearLogoClick();

    db::Cursor* TableFirm() const { return m_firm.get(); }
    db::Cursor* TableCustom() const { return m_custom.get(); }
    QWidget* control(const QString& field) const;
    QTableView* customGrid(Page page) const;

    QTabWidget* PageControl1 = nullptr;
    QComboBox* ComboBoxModem = nullptr;
    QComboBox* ComboBoxSchedule = nullptr;
    QLabel* ImageLogo = nullptr;
    QPushButton* BitBtnLoadLogo = nullptr;
    QPushButton* BitBtnSaveLogo = nullptr;
    QPushButton* BitBtnClearLogo = nullptr;
    QPushButton* BitBtnOK = nullptr;
    QPushButton* BitBtnCancel = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildPracticePage();
    QWidget* buildOptionsPage();
    QWidget* buildCustomPage(Page page);
    QWidget* buildMessagesPage();
    QWidget* buildGraphicsPage();
    QWidget* buildBillingServicePage();
    QLineEdit* boundEdit(QWidget* page, const QString& field, const QString& mask = QString());
    void bind(QWidget* control, const QString& field);
    // Rows of (field, caption): phone and fax fields get the phone edit, a state the state mask.
    void addAddressRows(QWidget* page, std::span<const std::pair<const char*, const char*>> fields);

    bool openTables();
    void closeTables();
    void showPracticeRecord();
    void showLogo();
    void pageChanged(int index);
    db::Status firmBeforePost(db::Cursor& firm);
    db::Status customBeforePost(db::Cursor& custom);
    void afterFirmPost();
    void afterCustomPost();
    // Posts whatever is being edited; false (after the message) when a post was refused.
    bool postPending();
    bool editFirm();
    QString pictureFolder() const;

    TFileForm& m_files;
    PracticeFormHooks m_hooks;
    std::unique_ptr<db::Cursor> m_firm;
    std::unique_ptr<db::Cursor> m_custom;
    DataSource* m_firmSource = nullptr;
    DataSource* m_customSource = nullptr;
    QList<QPair<QString, QWidget*>> m_controls;
    QList<QTableView*> m_customGrids;
    QWidget* m_panel = nullptr;
    QStringList m_devices;
    bool m_firmPosted = false;
    bool m_customPosted = false;
};

}  // namespace tolvenix::ui
