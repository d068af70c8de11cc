#pragma once

#include <QPointer>
#include <optional>

#include "patients/find/list_find.h"
#include "patients/ui/lists/list_window.h"

namespace tolvenix::ui {

// "List Employees" (window 5): the shared employees, found by code or name.
class TEmployeeList : public TListWindow {
    Q_OBJECT
public:
    static constexpr int FormNumber = 5;
    static constexpr int EmployeeFormNumber = 6;

    TEmployeeList(TFileForm& files, WindowFactory* factory, QWidget* parent = nullptr);
    ~TEmployeeList() override;

    bool OpenOnOK = false;
    QString StartText;
    // A window that Edit and New close before the employee window opens.
    QPointer<QWidget> CloseFirst;

    // A pick-only list made for one use: the chosen employee code, nullopt when none was
    // chosen. The employee pickers of the logon and security windows.
    static std::optional<QString> pick(TFileForm& files, QWidget* parent);

protected:
    db::Status applySort(int index) override;
    db::Status applyFind(const QString& text) override;
    const char* listField() const override { return "LIST0"; }
    void accepted() override;
    void newOrEdit(bool isNew) override;
    void deleteRow() override;
    bool recordWindowExists() const override;
    db::Status shown() override;
    void closing() override;
    void showEvent(QShowEvent* event) override;
    void sizeColumns() override;

private:
    EmployeeListFind* m_find = nullptr;
};

}  // namespace tolvenix::ui
