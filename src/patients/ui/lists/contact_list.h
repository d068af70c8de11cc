#pragma once

#include <functional>

#include "patients/find/list_find.h"
#include "patients/ui/lists/list_window.h"

class QComboBox;

namespace tolvenix::ui {

class RecordWindow;

// "Address List" (window 8): the shared contacts, all or one kind of them (the view), found by
// code, name or company.
class TContactList : public TListWindow {
    Q_OBJECT
public:
    static constexpr int FormNumber = 8;
    static constexpr int kHelpContext = 38;
    static constexpr int AddressFormNumber = 7;
    static constexpr int GuarantorFormNumber = 96;

    // Makes the insurance-company window for one use.
    using InsuranceWindow = std::function<RecordWindow*()>;

    TContactList(TFileForm& files, WindowFactory* factory, QWidget* parent = nullptr);
    ~TContactList() override;

    void setInsuranceWindow(InsuranceWindow make) { m_insuranceWindow = std::move(make); }

    // The view, set by the caller before showing (not remembered).
    void setView(ContactView view);
    ContactView view() const;

    bool OpenOnOK = false;
    bool HandBackNewEdit = false;
    bool AddressBookMode = false;
    // Out: the row New or Edit handed back.
    uint32_t ListRecNo = 0;

protected:
    db::Status applySort(int index) override;
    db::Status applyFind(const QString& text) override;
    const char* listField() const override { return "LIST1"; }
    void accepted() override;
    void newOrEdit(bool isNew) override;
    void deleteRow() override;
    bool recordWindowExists() const override;
    void closing() override;
    void showEvent(QShowEvent* event) override;
    void sizeColumns() override;

private:
    // The window New and Edit open under the view, nullptr when it is not there.
    RecordWindow* openRecordWindow() const;
    int targetWindow() const;
    void applyView(ContactView view);

    ContactListFind* m_find = nullptr;
    QComboBox* m_viewBox;
    InsuranceWindow m_insuranceWindow;
};

}  // namespace tolvenix::ui
