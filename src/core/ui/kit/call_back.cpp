#include "core/ui/kit/call_back.h"

#include <QLineEdit>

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

void TCallBack::ReturnValue(const QString& value) {
    if (!armed()) {
        Clear();
        return;
    }
    const TCallBack target = *this;
    Clear();
    if (target.m_fieldName.trimmed().isEmpty()) {
        if (target.m_control) target.m_control->setText(value);
    } else if (target.m_dataSet->cursor() != nullptr) {
        target.m_dataSet->setFieldText(target.m_fieldName, value);  // a refusal is ignored
    }
    if (target.m_onReturn) target.m_onReturn();
}

}  // namespace tolvenix::ui
