#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>

#include "core/ui/kit/date_edit.h"
#include "statement_practice.h"
#include "templates/ui/statements/statement_print_form.h"

namespace tolvenix {
namespace {

using test::StatementPracticeTest;

class CapturedStatementPreview : public ReportPreviewHost {
public:
    CapturedStatementPreview() { install(this); }
    ~CapturedStatementPreview() override { install(nullptr); }
    void showPreview(std::shared_ptr<ReportDocument> document) override { last = std::move(document); }
    std::shared_ptr<ReportDocument> last;
};

class StatementPrintFormTest : public StatementPracticeTest {
protected:
    void SetUp() override {
        StatementPracticeTest::SetUp();
        auto firm = db::Cursor::open(practice.path(TableNo::Firm), db::AccessMode::Shared);
        (*firm)->first();
        ASSERT_TRUE((*firm)->edit() && test::setValues(**firm, {{"STMT_FORM1", "STMT"}, {"STMT_SUB", "2"},
                                                                 {"LEDGR_FORM", "LEDG"}, {"LEDGR_AGE", "1"}}) &&
                    (*firm)->post());
        practice[TableNo::Firm].first();
        area = std::make_unique<QMdiArea>();
        area->resize(1000, 800);
        area->show();
    }
    ui::TPrintCustomStatementForm* open(StatementMode mode, bool estimates = false) {
        auto* form = new ui::TPrintCustomStatementForm(practice.files, mode, estimates);
        area->addSubWindow(form);
        form->FormSetup();
        return form;
    }
    template <typename T>
    T* child(QWidget* form, const char* name) {
        T* w = form->findChild<T*>(name);
        EXPECT_TRUE(w) << name;
        return w;
    }
    std::unique_ptr<QMdiArea> area;
    ScriptedMessages messages;
};

TEST_F(StatementPrintFormTest, EachModeShowsItsOwnChoicesFromThePracticeRecord) {
    auto* statements = open(StatementMode::Statement);
    EXPECT_EQ(statements->windowTitle(), "Print Statements");
    EXPECT_EQ(statements->tabs()->tabText(1), "&Ranges to Print");
    EXPECT_EQ(child<QLineEdit>(statements, "MaskEditForm")->text(), "STMT");
    EXPECT_EQ(statements->focusWidget(), child<QLineEdit>(statements, "MaskEditForm"));
    EXPECT_EQ(child<ui::DateEdit>(statements, "MaskEditEffective")->dateText().remove(' '), "3/9/2026");
    StatementOptions o = statements->options();
    EXPECT_EQ(o.Subtotals, SubtotalChoice::ByBill);
    EXPECT_EQ(o.BalanceForwardDate.remove(' '), "2/7/2026");
    EXPECT_TRUE(CheckStatementOptions(o).ok());  // the empty service dates are open
    EXPECT_FALSE(child<QCheckBox>(statements, "CheckBoxPrintEstimates")->isVisibleTo(statements));
    // Every range edit has its label.
    for (QLabel* label : statements->findChildren<QLabel*>()) {
        if (!label->text().endsWith(QLatin1Char(':'))) continue;
        EXPECT_TRUE(label->buddy()) << label->text().toStdString();
    }

    auto* split = child<QCheckBox>(statements, "CheckBoxCombineSplitPatientPayments");
    auto* summarize = child<QCheckBox>(statements, "CheckBoxSummarizePatientPayments");
    split->setChecked(true);
    EXPECT_TRUE(summarize->isChecked());
    summarize->setChecked(false);
    EXPECT_FALSE(split->isChecked());

    auto* ledger = open(StatementMode::Ledger);
    EXPECT_EQ(ledger->windowTitle(), "Print Patient Ledger");
    EXPECT_EQ(child<QLineEdit>(ledger, "MaskEditLedgerForm")->text(), "LEDG");
    EXPECT_EQ(ledger->findChild<QCheckBox*>("CheckBoxCreateBillingLog"), nullptr);
    child<QComboBox>(ledger, "ComboBoxAging")->setCurrentIndex(1);
    o = ledger->options();
    EXPECT_EQ(o.Mode, StatementMode::Ledger);
    EXPECT_EQ(o.Ledger, LedgerShow::LedgerOnly);
    EXPECT_EQ(o.Aging, AgingFrom::ServiceDate);  // the ledger's "Service Date"
    ledger->SetRanges("P1", "P2", "3");
    EXPECT_EQ(ledger->options().Patients.To, "P2");
    EXPECT_EQ(ledger->options().Bills.From, "3");

    auto* estimates = open(StatementMode::Statement, true);
    EXPECT_TRUE(child<QLineEdit>(estimates, "MaskEditForm")->text().isEmpty());
    EXPECT_FALSE(child<QCheckBox>(estimates, "CheckBoxCreateBillingLog")->isVisibleTo(estimates));
    EXPECT_TRUE(estimates->options().Estimates);
}

TEST_F(StatementPrintFormTest, AnUnknownFormKeepsTheWindowAndAPreviewPrintsAndCloses) {
    QPointer<ui::TPrintCustomStatementForm> form = open(StatementMode::Statement);
    auto* code = child<QLineEdit>(form, "MaskEditForm");
    code->setText("NOSUCH");
    form->BitBtnPrintClick(true);
    EXPECT_EQ(messages.lastText(), kInvalidStatementForm);
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isVisible());

    auto c = db::Cursor::open(practice.path(TableNo::ReportHeader), db::AccessMode::Shared);
    ASSERT_TRUE(test::addRow(**c, {{"CODE", "STMT"}, {"TYPE", "S"}}));
    ASSERT_TRUE((*c)->edit() && (*c)->setMemoText("FORMDATA", "[STATEMENTTOTAL]\n[CLIENT:CODE,0,0,2,LEFT];\n[END]\n") &&
                (*c)->post());
    code->setText("STMT");
    CapturedStatementPreview preview;
    form->BitBtnPrintClick(true);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(form);
    ASSERT_TRUE(preview.last);
    EXPECT_EQ(test::CellTexts(preview.last->rows()), QStringList({"P1", "P1", "P3", "G1"}));
}

}  // namespace
}  // namespace tolvenix
