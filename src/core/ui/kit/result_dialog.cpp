#include "core/ui/kit/result_dialog.h"

namespace tolvenix::ui {

ResultDialog::ResultDialog(QWidget* parent, int startCode)
    : QDialog(parent), m_startCode(startCode), m_resultCode(startCode) {}

void ResultDialog::closeWith(int resultCode) {
    m_resultCode = resultCode;
    accept();
}

void ResultDialog::showEvent(QShowEvent* event) {
    m_resultCode = m_startCode;
    QDialog::showEvent(event);
}

}  // namespace tolvenix::ui
