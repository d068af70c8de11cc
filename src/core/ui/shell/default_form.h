#pragma once

#include <QMdiSubWindow>

class QLineEdit;
class QMdiArea;
class QPlainTextEdit;
class QScrollBar;

namespace tolvenix::ui {

// The invisible reference child of the main window: its edit gives every combo box its height,
// its scroll bar the width a grid keeps for its scroll bar, and its memo is a scratch text store
// of the form designer. It is never shown.
class TDefaultForm : public QMdiSubWindow {
    Q_OBJECT

public:
    // Joins the document area hidden.
    explicit TDefaultForm(QMdiArea* area);
    ~TDefaultForm() override;

    int editHeight() const;
    int scrollBarWidth() const;
    QPlainTextEdit* memo() const { return m_memo; }

private:
    QScrollBar* m_scrollBar;
    QLineEdit* m_edit;
    QPlainTextEdit* m_memo;
};

// The reference child made at start, nullptr before.
TDefaultForm* DefaultForm();

}  // namespace tolvenix::ui
