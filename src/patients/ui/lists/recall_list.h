#pragma once

#include "patients/find/list_find.h"
#include "patients/ui/lists/list_window.h"

namespace tolvenix::ui {

// "Reminder List": the shared reminders, found by responsible party or patient; made by the
// reminder window's Search for each use, and only picks.
class TRecallList : public TListWindow {
    Q_OBJECT
public:
    explicit TRecallList(TFileForm& files, QWidget* parent = nullptr);
    ~TRecallList() override;

protected:
    db::Status applySort(int index) override;
    db::Status applyFind(const QString& text) override;
    const char* listField() const override { return "LIST8"; }
    void accepted() override;
    void newOrEdit(bool) override {}
    void deleteRow() override {}
    bool recordWindowExists() const override { return false; }
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ReminderListFind* m_find = nullptr;
};

}  // namespace tolvenix::ui
