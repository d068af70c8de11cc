/*
 * A pop-up calculator dialog built around a Calculator value. prepare picks a paste target from
 * the focused widget, clears the calculation and places the window. Keypad clicks and typed keys
 * go through press, which maps each key to a Calculator call and redraws the display. paste writes
 * the value to the billing grid's current line, or the display text to the target edit, and then
 * accepts. done drops both targets, so each showing needs prepare first, as InstallCalculator's
 * handler does.
 */
#include "billing/ui/calc_form.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>

#include "billing/ui/billing_form.h"
#include "core/data/engine_failure.h"
#include "core/text/text_helpers.h"
#include "core/ui/kit/date_edit.h"
#include "core/ui/shell/main_form.h"

namespace tolvenix::ui {

TCalcForm::TCalcForm(QWidget* parent) : ResultDialog(parent) {
    setWindowTitle(kCalcCaption);
    auto* grid = new QGridLayout(this);
    Display = new QLabel(this);
    Display->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Display->setFrameShape(QFrame::Panel);
    Display->setFrameShadow(QFrame::Sunken);
    Display->setMinimumWidth(160);
    Display->setAccessibleName(QStringLiteral("Display"));
    grid->addWidget(Display, 0, 0, 1, 4);
    // Five rows of four keys under the display, which spans row 0. Each caption is also the key
    // that press receives.
    const char* const keys[5][4] = {{"C", "CE", "+/-", "%"},
                                    {"7", "8", "9", "/"},
                                    {"4", "5", "6", "x"},
                                    {"1", "2", "3", "-"},
                                    {"0", ".", "=", "+"}};
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 4; ++c) {
            const QString key = QString::fromLatin1(keys[r][c]);
            auto* b = new QPushButton(key, this);
            // Keypad buttons never take the focus, so keystrokes stay with the dialog's
            // keyPressEvent.
            b->setFocusPolicy(Qt::NoFocus);
            b->setAccessibleName(key);
            if (key == "C") b->setToolTip(QStringLiteral("Clear Calculation"));
            if (key == "CE") b->setToolTip(QStringLiteral("Clear Entry [Escape]"));
            connect(b, &QPushButton::clicked, this, [this, key] { press(key); });
            grid->addWidget(b, r + 1, c);
        }
    }
    BitBtnPaste = new QPushButton(QStringLiteral("&Paste Result"), this);
    // Paste Result is the default button, so Enter pastes.
    BitBtnPaste->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cance&l"), this);
    connect(BitBtnPaste, &QPushButton::clicked, this, &TCalcForm::paste);
    connect(cancel, &QPushButton::clicked, this, &TCalcForm::reject);
    grid->addWidget(BitBtnPaste, 6, 0, 1, 2);
    grid->addWidget(cancel, 6, 2, 1, 2);
}

void TCalcForm::prepare(QWidget* focused) {
    m_billing = nullptr;
    m_edit = nullptr;
    // target decides whether Paste Result is enabled. Any table view enables it; if the view is
    // not a billing grid, paste writes nothing and just closes. A line edit enables it unless it
    // is a DateEdit or its input mask contains "(".
    bool target = false;
    if (auto* view = qobject_cast<QTableView*>(focused)) {
        // A grid: the billing window's takes the line's amount; other grids take nothing.
        for (QWidget* w = view; w; w = w->parentWidget()) {
            if (auto* billing = qobject_cast<TBillingForm*>(w)) {
                if (billing->DBGrid1 == view) m_billing = billing;
                break;
            }
        }
        target = true;
    } else if (auto* edit = qobject_cast<QLineEdit*>(focused)) {
        const bool dateOrPhone =
            qobject_cast<DateEdit*>(edit) || edit->inputMask().contains(QLatin1Char('('));
        if (!dateOrPhone) m_edit = edit;
        target = !dateOrPhone;
    }
    BitBtnPaste->setEnabled(target);
    m_calc.clear();
    Display->setText(m_calc.display());
    adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // The window sits 2 pixels in from the right edge of the primary screen's available area.
        // Its top is 2 pixels below the main window's speed bar, or below the screen's top when
        // there is no main window.
        int top = screen->availableGeometry().top() + 2;
        if (TMainForm* main = MainForm())
            top = main->speedBar()->mapToGlobal(QPoint(0, main->speedBar()->height())).y() + 2;
        move(screen->availableGeometry().right() - frameGeometry().width() - 2, top);
    }
}

void TCalcForm::press(const QString& key) {
    using Op = Calculator::Op;
    // A single digit or "." goes to digit. "x" and "*" both multiply, so keypad and keyboard share
    // one path. Any other key only redraws the display.
    if (key.size() == 1 && (key[0].isDigit() || key == "."))
        m_calc.digit(key[0]);
    else if (key == "+")
        m_calc.operation(Op::Add);
    else if (key == "-")
        m_calc.operation(Op::Subtract);
    else if (key == "x" || key == "*")
        m_calc.operation(Op::Multiply);
    else if (key == "/")
        m_calc.operation(Op::Divide);
    else if (key == "=")
        m_calc.operation(Op::Equals);
    else if (key == "%")
        m_calc.percent();
    else if (key == "+/-")
        m_calc.negate();
    else if (key == "C")
        m_calc.clear();
    else if (key == "CE")
        m_calc.clearEntry();
    Display->setText(m_calc.display());
}

void TCalcForm::paste() {
    // The grid target needs the billing window still alive (the QPointer is null otherwise), a
    // session and an open bill.
    if (m_billing && m_billing->session() && m_billing->session()->isOpen()) {
        BillSession& session = *m_billing->session();
        db::Cursor& lines = session.lines();
        // A line already in edit or insert takes the amount. In browse, a new line is made when
        // there are no lines, and otherwise the current line is put in edit. If that fails,
        // nothing is written.
        bool ready = lines.state() != db::CursorState::Browse;
        if (!ready) ready = lines.isEmpty() ? session.NewLine() : session.EditLine();
        // AMOUNT gets the numeric value, not the display text, and a failed write is reported. The
        // grid's viewport is then repainted.
        if (ready) ReportFailure(lines.setNumber("AMOUNT", m_calc.value()));
        m_billing->DBGrid1->viewport()->update();
    } else if (m_edit) {
        m_edit->setText(m_calc.display());
    }
    // The dialog is accepted whether or not anything was pasted.
    accept();
}

void TCalcForm::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    // Escape clears the entry instead of closing the dialog, because QDialog's own handling is
    // reached only in the last branch. F2 acts as "=".
    if (event->key() == Qt::Key_Escape) {
        press(QStringLiteral("CE"));
    } else if (event->key() == Qt::Key_F2) {
        press(QStringLiteral("="));
    } else if (event->key() == Qt::Key_Backspace) {
        m_calc.backspace();
        Display->setText(m_calc.display());
    } else if (text.size() == 1 && QStringLiteral("0123456789.+-*/=").contains(text)) {
        press(text);
    } else {
        QDialog::keyPressEvent(event);
    }
}

// Both targets are dropped however the dialog closes, so a later paste cannot reach a control from
// an earlier showing.
void TCalcForm::done(int result) {
    m_billing = nullptr;
    m_edit = nullptr;
    QDialog::done(result);
}

void InstallCalculator() {
    TMainForm* main = MainForm();
    if (!main) return;
    // One calculator, parented to the main window, serves every use. exec shows it modally.
    auto* calc = new TCalcForm(main);
    main->setCommandHandler(Command::Calculator, [calc] {
        // The focused widget is read before exec, while the caller's control still has the focus.
        calc->prepare(QApplication::focusWidget());
        calc->exec();
    });
}

}  // namespace tolvenix::ui
