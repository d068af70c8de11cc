/*
 * Builds the hidden reference child and publishes it through a file-level pointer that DefaultForm
 * returns. The constructor sets the pointer last. The destructor clears it only while it still
 * names this form, so a later instance is not unset.
 */
#include "core/ui/shell/default_form.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tolvenix::ui {
namespace {
TDefaultForm* g_defaultForm = nullptr;
}  // namespace

TDefaultForm::TDefaultForm(QMdiArea* area) {
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    m_scrollBar = new QScrollBar(Qt::Vertical, content);
    m_edit = new QLineEdit(content);
    m_memo = new QPlainTextEdit(content);
    m_memo->hide();
    layout->addWidget(m_scrollBar);
    layout->addWidget(m_edit);
    layout->addWidget(m_memo);
    setWidget(content);
    setObjectName("DefaultForm");
    area->addSubWindow(this);
    hide();
    g_defaultForm = this;
}

TDefaultForm::~TDefaultForm() {
    if (g_defaultForm == this) g_defaultForm = nullptr;
}

// The size hint is read, not the height: the form is never shown, so its widgets never get a
// laid-out size that follows the style and font.
int TDefaultForm::editHeight() const {
    return m_edit->sizeHint().height();
}

int TDefaultForm::scrollBarWidth() const {
    return m_scrollBar->sizeHint().width();
}

TDefaultForm* DefaultForm() {
    return g_defaultForm;
}

}  // namespace tolvenix::ui
