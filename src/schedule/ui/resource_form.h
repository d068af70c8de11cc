#pragma once

#include "core/ui/kit/result_dialog.h"
#include "tolvenix/db/cursor.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace tolvenix::ui {

inline const QString kResourceCaption = QStringLiteral("Schedule Options");
inline const QString kSelectAmPmMessage = QStringLiteral("Select AM or PM");

// The schedule options of the day view's employee (window 18): slot length, first and last
// appointment times, notes shown under the grid. The caller holds the row in edit.
class TResourceForm : public ResultDialog {
    Q_OBJECT

public:
    static constexpr int FormNumber = 18;

    explicit TResourceForm(QWidget* parent = nullptr);

    // The employee row (in edit) the dialog loads and saves.
    void setEmployeeRow(db::Cursor* row);
    void BitBtnOKClick();
    void CancelClick();

    QComboBox* lengthBox() const { return m_length; }
    QLineEdit* firstEdit() const { return m_first; }
    QLineEdit* lastEdit() const { return m_last; }
    QComboBox* firstAmPm() const { return m_firstAmPm; }
    QComboBox* lastAmPm() const { return m_lastAmPm; }
    QCheckBox* notesBox() const { return m_notes; }

protected:
    void done(int r) override;

private:
    db::Cursor* m_row = nullptr;
    QLabel* m_code;
    QLabel* m_name;
    QComboBox* m_length;
    QLineEdit* m_first;
    QComboBox* m_firstAmPm;
    QLineEdit* m_last;
    QComboBox* m_lastAmPm;
    QCheckBox* m_notes;
};

// The length list's values in order.
inline constexpr int kSlotLengths[] = {5, 10, 15, 20, 30, 60};

}  // namespace tolvenix::ui
