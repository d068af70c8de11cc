#pragma once

#include <memory>

#include "patients/ui/record/contact_form.h"

class QTableWidget;

namespace tolvenix::ui {

inline const QString kGuarantorCaption = QStringLiteral("Guarantor File");

// "Guarantor File" (window 96): the guarantors of the contact file with the family each one
// answers for. Kept as the numbered window; the responsible-party dialog makes extra instances
// that free themselves.
class TGuarantorForm : public TContactForm {
    Q_OBJECT

public:
    static constexpr int FormNumber = 96;
    static constexpr int kHelpContext = 40;
    enum Page { PageOne, PageTwo, PageFamily, PageNotes };

    explicit TGuarantorForm(TFileForm& files, QWidget* parent = nullptr);
    ~TGuarantorForm() override;

    void FormSetup() override;
    void ZoomClick();
    void UpdateAddressesClick();

    QTableWidget* DBGridFamily = nullptr;
    QPushButton* BitBtnZoom = nullptr;
    QPushButton* BitBtnUpdate = nullptr;
    QLabel* LabelBalance = nullptr;
    db::Cursor* TableFamily() const { return m_family.get(); }

protected:
    void afterScroll() override;
    void pageShown(int index) override;
    QWidget* firstControl() const override;
    void closeTables() override;

private:
    QWidget* buildPageOne();
    QWidget* buildPageTwo();
    QWidget* buildFamilyPage();
    void showFamily();
    // The family balance after a bill or payment closed elsewhere; a row being typed is left.
    void rereadTotals();

    std::unique_ptr<db::Cursor> m_family;
    std::vector<uint32_t> m_familyRecords;
};

}  // namespace tolvenix::ui
