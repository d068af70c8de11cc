#pragma once

#include <QDialog>
#include <QPointer>

namespace tolvenix::ui {

// A modal dialog that reports its outcome in a result word: the start value (0 for most) each
// time it is shown, kept when the dialog is closed any other way; the caller tests it for 13.
class ResultDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int kAccept = 13;
    static constexpr int kSecondAction = 113;
    static constexpr int kThirdAction = 114;

    explicit ResultDialog(QWidget* parent = nullptr, int startCode = 0);

    int ResultCode() const { return m_resultCode; }

protected:
    // Sets the result word and closes the dialog.
    void closeWith(int resultCode);
    void showEvent(QShowEvent* event) override;
    // The keyboard goes back to the window the dialog was opened from, which need not be the
    // window that owns it (a pick list kept by the main window, opened from a dialog of its own).
    void hideEvent(QHideEvent* event) override;
    // A close asked while a dialog of this one is up waits for that dialog.
    bool event(QEvent* event) override;

private:
    int m_startCode;
    int m_resultCode;
    QPointer<QWidget> m_openedFrom;
};

}  // namespace tolvenix::ui
