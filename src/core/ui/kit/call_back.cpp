/*
 * Holds and delivers the return target of a choosing window. SetTarget arms it, Assign copies all
 * four members into another target, and ReturnValue writes the chosen text once, then calls the
 * handler.
 */
#include "core/ui/kit/call_back.h"

#include <QLineEdit>

#include "core/shell/messages.h"

namespace tolvenix::ui {

void TCallBack::Clear() {
    m_dataSet.clear();
    m_control.clear();
    m_fieldName.clear();
    m_onReturn = nullptr;
}

void TCallBack::Assign(TCallBack& dest) const {
    if (&dest == this) return;
    dest.m_dataSet = m_dataSet;
    dest.m_control = m_control;
    dest.m_fieldName = m_fieldName;
    dest.m_onReturn = m_onReturn;
}

void TCallBack::SetTarget(DataSource* dataSet, const QString& fieldName, QLineEdit* control) {
    m_dataSet = dataSet;
    m_fieldName = fieldName;
    m_control = control;
    m_onReturn = nullptr;
}

bool TCallBack::ReturnValue(const QString& value) {
    if (!armed()) {
        Clear();
        return false;
    }
    // The copy is taken before Clear so that delivery works from it while this object is already
    // disarmed, which leaves the handler free to arm a new target.
    const TCallBack target = *this;
    Clear();
    if (target.m_fieldName.trimmed().isEmpty()) {
        if (target.m_control) target.m_control->setText(value);
    } else if (target.m_dataSet->cursor() != nullptr) {
        const db::Status s = target.m_dataSet->setFieldText(target.m_fieldName, value);
        if (!s) {
            // Locked and InUse get the fixed message; any other failure shows the status's own
            // text.
            const bool held =
                s.kind() == db::ErrorKind::Locked || s.kind() == db::ErrorKind::InUse;
            Messages::error(held ? kReturnRowInUseMessage : QString::fromStdString(s.message()));
            return false;
        }
    }
    if (target.m_onReturn) target.m_onReturn();
    return true;
}

}  // namespace tolvenix::ui
