/*
 * Declares the employee record window: TEmployeeForm on TRecordForm, with the insurance-ID page
 * handled through its own cursor, m_ids, and its own source, m_idSource. The public ID buttons,
 * grid and model let callers drive that page directly.
 */
#pragma once

#include <memory>

#include "patients/ui/record/record_form.h"

class QTableView;

namespace tolvenix::ui {

class ProviderIdModel;

inline const QString kEmployeeCaption = QStringLiteral("Employee File");

// "Employee File" (window 6): employees and providers with, per insurance company, the
// provider's identifier. The employee row and its identifier rows are posted together on OK
// and cancelled together on Cancel.
class TEmployeeForm : public TRecordForm {
    Q_OBJECT

public:
    static constexpr int FormNumber = 6;
    static constexpr int HelpContext = 5;
    // In build order: page one, page two, notes, then insurance IDs; pageShown matches PageIds
    // against the shown page's index.
    enum Page { PageOne, PageTwo, PageNotes, PageIds };

    explicit TEmployeeForm(TFileForm& files, QWidget* parent = nullptr);
    ~TEmployeeForm() override;

    void FormSetup() override;
    bool postPending() override;
    void NewIdClick();
    void DeleteIdClick();
    void InsuranceCodeListClick();

    // Null until FormSetup opens the ID cursor, and again after closeTables.
    db::Cursor* TableInsID() const { return m_ids.get(); }
    DataSource* idSource() const { return m_idSource; }
    // Made in buildIdsPage; null before the constructor has run it.
    QTableView* DBGridIds = nullptr;
    ProviderIdModel* IdModel = nullptr;

protected:
    RuleOutcome postRules(db::Cursor& row) override;
    db::Status fillNewRow(db::Cursor& row) override;
    RuleOutcome deleteRow() override;
    void refreshShared() override;
    void afterScroll() override;
    void pageShown(int index) override;
    QWidget* firstControl() const override;
    QString rowStatusText() const override;
    void searchClick() override;
    void cancelPending() override;
    void closeTables() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildPageOne();
    QWidget* buildPageTwo();
    QWidget* buildIdsPage();
    void limitIds();

    // Owned here; closeTables detaches it from m_idSource before freeing it.
    std::unique_ptr<db::Cursor> m_ids;
    // Parented to the form and made in the constructor, so it is never null afterwards.
    DataSource* m_idSource = nullptr;
};

}  // namespace tolvenix::ui
