#pragma once

// The billing window on an open bill, with the roads a clerk takes out of a line: keys, mouse,
// the window's buttons by shortcut, mouse or screen reader, the menus and the program's exit.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "billing/ui/bill_lines_model.h"
#include "billing/ui/billing_form.h"
#include "billing_main_window.h"
#include "clerk_keys.h"
#include "core/accessible_actions.h"
#include "core/ui/shell/window_links.h"
#include "patients/ui/record/record_links.h"

namespace tolvenix::test {

enum class Road {
    Insert,
    Up,
    PageUp,
    Down,
    ClickOtherLine,
    Tab,
    Enter,
    AltN,
    AltB,
    AltL,
    AltI,
    AltP,
    NewByMouse,
    NewAccessibly,
    F6,
    Estimates,
    CtrlE,
    Exit,
};

inline const char* RoadName(Road road) {
    switch (road) {
        case Road::Insert: return "Insert";
        case Road::Up: return "Up";
        case Road::PageUp: return "PageUp";
        case Road::Down: return "Down";
        case Road::ClickOtherLine: return "ClickOtherLine";
        case Road::Tab: return "Tab";
        case Road::Enter: return "Enter";
        case Road::AltN: return "AltN";
        case Road::AltB: return "AltB";
        case Road::AltL: return "AltL";
        case Road::AltI: return "AltI";
        case Road::AltP: return "AltP";
        case Road::NewByMouse: return "NewByMouse";
        case Road::NewAccessibly: return "NewAccessibly";
        case Road::F6: return "F6";
        case Road::Estimates: return "Estimates";
        case Road::CtrlE: return "CtrlE";
        case Road::Exit: return "Exit";
    }
    return "";
}

// Every dialog or menu that comes up while it lives is noted and closed, so that a road that
// should have stopped cannot hang the test on it.
class OpenedWindows {
public:
    OpenedWindows() {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                m_opened << popup->metaObject()->className();
                popup->close();
            }
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // The boxes and the exit question are the test's own to answer.
            if (dialog && dialog->objectName() != QLatin1String("ScriptedBox") &&
                !dialog->inherits("tolvenix::ui::TExitForm")) {
                m_opened << dialog->metaObject()->className();
                dialog->reject();
            }
        });
        m_timer.start();
    }
    const QStringList& opened() const { return m_opened; }

private:
    QTimer m_timer;
    QStringList m_opened;
};

class BillLineRoads : public BillingMainWindow {
protected:
    void SetUp() override {
        BillingMainWindow::SetUp();
        if (HasFatalFailure()) return;
        QApplication::setActiveWindow(main.get());
        ui::recordWindowLinks().openPatient = [this](uint32_t) { ++patientWindows; };
        m_links = ui::windowLinks();
        ui::windowLinks().printBill = [this](bool, bool, const QString&, const QString&,
                                             const QString&) { ++printed; };
        form->BitBtnPrint->setEnabled(true);
        form->MaskEditPatient->setText("SMITH1");
        form->MaskEditProvider->setText("DDS");
        ASSERT_TRUE(form->OpenBill());
        QApplication::processEvents();
    }
    void TearDown() override {
        ui::recordWindowLinks() = ui::RecordWindowLinks{};
        ui::windowLinks() = m_links;
        BillingMainWindow::TearDown();
    }
    QTableView* grid() { return form->DBGrid1; }
    QAbstractItemModel* model() { return grid()->model(); }
    void keys(const QString& text) { typeKeys(form, text); }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = {}) { pressKey(form, k, modifiers); }
    void click(int row, int column) {
        const QRect cell = grid()->visualRect(model()->index(row, column));
        ASSERT_TRUE(cell.isValid());
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cell.center());
        QApplication::processEvents();
    }
    // Gives the current (new) line a code and amount through the grid, and posts it with
    // Insert, which starts the next new line.
    void storeLine(const QString& code, const QString& amount = {}) {
        const int row = grid()->currentIndex().row();
        ASSERT_TRUE(model()->setData(model()->index(row, ui::BillLinesModel::Code), code));
        if (!amount.isNull()) {
            ASSERT_TRUE(model()->setData(model()->index(row, ui::BillLinesModel::Amount), amount));
        }
        grid()->setFocus();
        key(Qt::Key_Insert);
        QApplication::processEvents();
        ASSERT_EQ(grid()->currentIndex().row(), row + 1);
    }
    // Types into a cell of the current line, leaving its editor open.
    void typeInto(int column, const QString& text) {
        grid()->setCurrentIndex(model()->index(grid()->currentIndex().row(), column));
        grid()->setFocus();
        keys(text);
        ASSERT_NE(grid()->indexWidget(grid()->currentIndex()), nullptr) << "no open cell";
    }
    bool cellOpen() { return grid()->indexWidget(grid()->currentIndex()) != nullptr; }
    // Leaves the line by the road; `otherRow` is the line a move goes to.
    void take(Road road, int otherRow = 0) {
        switch (road) {
            case Road::Insert: key(Qt::Key_Insert); break;
            case Road::Up: key(Qt::Key_Up); break;
            case Road::PageUp: key(Qt::Key_PageUp); break;
            case Road::Down: key(Qt::Key_Down); break;
            case Road::ClickOtherLine: click(otherRow, ui::BillLinesModel::Date); break;
            case Road::Tab: key(Qt::Key_Tab); break;
            case Road::Enter: key(Qt::Key_Return); break;
            case Road::AltN: key(Qt::Key_N, Qt::AltModifier); break;
            case Road::AltB: key(Qt::Key_B, Qt::AltModifier); break;
            case Road::AltL: key(Qt::Key_L, Qt::AltModifier); break;
            case Road::AltI: key(Qt::Key_I, Qt::AltModifier); break;
            case Road::AltP: key(Qt::Key_P, Qt::AltModifier); break;
            case Road::NewByMouse: QTest::mouseClick(form->BitBtnNew, Qt::LeftButton); break;
            case Road::NewAccessibly:
                doAccessibleAction(form->BitBtnNew, QAccessibleActionInterface::pressAction());
                break;
            case Road::F6: key(Qt::Key_F6); break;
            case Road::Estimates: main->runCommand(ui::Command::Estimates); break;
            case Road::CtrlE: key(Qt::Key_E, Qt::ControlModifier); break;
            case Road::Exit: programLeft = exitProgram(); break;
        }
        // A button's shortcut and a screen reader's press click a moment later.
        const bool clicksLater = road == Road::NewAccessibly || road == Road::AltN ||
                                 road == Road::AltB || road == Road::AltL ||
                                 road == Road::AltI || road == Road::AltP;
        if (clicksLater) QTest::qWait(250);
        QApplication::processEvents();
    }
    std::string stored(const char* code, const char* field) {
        return read(TableNo::Tran, "CODE", code, field);
    }

    int patientWindows = 0;
    int printed = 0;
    bool programLeft = false;
    ui::WindowLinks m_links;
};

inline std::string ParamName(const ::testing::TestParamInfo<Road>& info) {
    return RoadName(info.param);
}

}  // namespace tolvenix::test
