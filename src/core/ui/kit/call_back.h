#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <functional>

#include "core/ui/kit/data_source.h"


namespace tolvenix::ui {

// The opener's row could not take the chosen code.
inline const QString kReturnRowInUseMessage = QStringLiteral(
    "The record is in use on another workstation: the chosen code was not entered.");

// The return target of a window opened to choose or create a record: where its code goes when
// it closes (a field of the opener's data source, or the opener's edit) and whom to call back.
// Armed exactly while a data source is set. A target whose data source or edit is destroyed
// is no longer reached.
class TCallBack {
public:
    using ReturnHandler = std::function<void()>;

    // Disarms: all four members become empty.
    void Clear();
    // Dest gets all four members of this target.
    void Assign(TCallBack& dest) const;
    // Arms the target; the return handler is cleared (set it afterwards with setOnReturn).
    void SetTarget(DataSource* dataSet, const QString& fieldName, QLineEdit* control = nullptr);
    // Delivers the value when armed: into the control when the field name is blank, else into
    // the field (the row put into edit unless it is in edit or insert); then the return
    // handler runs. A refused write (the row held on another workstation, a read-only table)
    // shows its message, the handler does not run and the result is false: the choice was not
    // delivered. The target is disarmed before delivery, so a value reaches it at most once
    // even when the handler closes the window again or arms a new target.
    bool ReturnValue(const QString& value);

    void setOnReturn(ReturnHandler handler) { m_onReturn = std::move(handler); }
    bool armed() const { return !m_dataSet.isNull(); }
    DataSource* dataSet() const { return m_dataSet; }
    const QString& fieldName() const { return m_fieldName; }
    QLineEdit* control() const { return m_control; }
    bool hasOnReturn() const { return bool(m_onReturn); }

private:
    QPointer<DataSource> m_dataSet;
    QPointer<QLineEdit> m_control;
    QString m_fieldName;
    ReturnHandler m_onReturn;
};

}  // namespace tolvenix::ui
