#pragma once

#include <functional>
#include <memory>

#include "core/ui/kit/call_back.h"
#include "patients/find/client_names.h"
#include "patients/find/list_find.h"
#include "patients/ui/lists/list_window.h"

namespace tolvenix::ui {

class RecordWindow;

// "Patient List" (window 70): the patients of the practice, without the template patient,
// through a cursor of its own, found by code, name, social security, zip, birth date, home
// phone or address.
class TPatientList : public TListWindow {
    Q_OBJECT
public:
    static constexpr int FormNumber = 70;
    static constexpr int kHelpContext = 45;
    static constexpr int PatientFormNumber = 69;

    // Makes an extra patient window that frees itself (under "Multiple Patient Windows").
    using ExtraPatientWindow = std::function<RecordWindow*()>;

    TPatientList(TFileForm& files, WindowFactory* factory, QWidget* parent = nullptr);
    ~TPatientList() override;

    void setExtraPatientWindow(ExtraPatientWindow make) { m_extraWindow = std::move(make); }

    // Caller modes, cleared when the list closes (KeepOrder only on instances made for a use).
    bool OpenOnOK = false;
    bool HandBackNewEdit = false;
    bool KeepOrder = false;
    QString StartText;
    // In: a physical record to start at; out: the row New or Edit handed back.
    uint32_t ListRecNo = 0;
    TCallBack CallBack;

    PatientListSort sort() const;
    // The list's own cursor while it is shown.
    db::Cursor* cursor() const { return m_cursor.get(); }

protected:
    db::Status applySort(int index) override;
    db::Status applyFind(const QString& text) override;
    const char* listField() const override { return "LIST7"; }
    void accepted() override;
    void newOrEdit(bool isNew) override;
    void deleteRow() override;
    bool recordWindowExists() const override;
    db::Status shown() override;
    void closing() override;
    void showEvent(QShowEvent* event) override;

private:
    void openCursor();
    void sizeColumns() override;

    std::unique_ptr<db::Cursor> m_cursor;
    std::unique_ptr<PatientListFind> m_find;
    ClientNameLookup m_clientNames;
    ExtraPatientWindow m_extraWindow;
};

}  // namespace tolvenix::ui
