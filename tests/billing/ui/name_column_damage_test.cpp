// The bill lists' patient name column over a damaged page of the patient index: a bill whose
// patient could not be read shows no name (never another patient's), and the failure is
// reported once a fetch, after the drawing that met it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTableView>
#include <functional>
#include <memory>

#include "billing/billing_practice.h"
#include "billing/ui/bill_list/invoice_list.h"
#include "billing/ui/claims/bill_status_form.h"
#include "core/cdx_pages.h"
#include "core/shell/messages.h"
#include "core/test_app.h"

namespace tolvenix::test {
namespace {

TEST(BillListNames, AFailedPatientSearchShowsNoNameAndIsToldOnceAFetch) {
    EnsureTestApplication();
    ScriptedMessages messages;
    PracticeFiles practice({TableNo::Invoice, TableNo::Estimate, TableNo::Patient});
    db::Cursor& patients = practice[TableNo::Patient];
    // Codes sorting before the bills' patients fill the first leaves; P1 and P2 lie beyond.
    for (int i = 0; i < 150; ++i)
        ASSERT_TRUE(addRow(patients, {{"CODE", QStringLiteral("A%1").arg(i * 7919 % 1000, 7, 10,
                                                                          QLatin1Char('0'))},
                                      {"FULLNAME", "Other Person"}, {"LASTNAME", "Person"}})
                        .ok());
    for (const char* code : {"P1", "P2"})
        ASSERT_TRUE(addRow(patients, {{"CODE", code}, {"FULLNAME", QString("Name of ") + code},
                                      {"LASTNAME", QString("Name of ") + code}})
                        .ok());
    const uint32_t p1 = patients.recordNumber() - 1;
    auto bills = OwnCursor(practice, TableNo::Invoice);
    for (auto [number, patient] : {std::pair{"1", "P1"}, std::pair{"2", "P1"}, std::pair{"3", "P2"}})
        ASSERT_TRUE(addRow(*bills, {{"INVOICE", number}, {"PATIENT", patient}, {"DATE", "3/1/2026"},
                                    {"EMPLOYEE", "DRA"}})
                        .ok());
    bills.reset();
    practice.files.closeAll();
    DamageLeafHolding(practice.path(TableNo::Patient), "CODE", p1);
    practice.open();

    struct Window {
        const char* name;
        std::function<QTableView*()> open;
    };
    std::unique_ptr<ui::TBillStatusForm> claims;
    std::unique_ptr<ui::TInvoiceList> invoices;
    const Window windows[] = {
        {"Claims Management",
         [&] {
             claims = std::make_unique<ui::TBillStatusForm>(practice.files, ui::BillOpener());
             claims->FormSetup();
             return claims->DBGrid1;
         }},
        {"Invoice List",
         [&] {
             invoices = std::make_unique<ui::TInvoiceList>(practice.files);
             invoices->PatientCode = QStringLiteral("P1");
             invoices->show();
             return invoices->DBGrid1;
         }},
    };
    for (const Window& window : windows) {
        SCOPED_TRACE(window.name);
        messages.clear();
        QTableView* grid = window.open();
        QAbstractItemModel* model = grid->model();
        ASSERT_GE(model->rowCount(), 2);
        // Drawing the grid again and again asks nothing more than the first time did.
        for (int pass = 0; pass < 3; ++pass) {
            grid->viewport()->repaint();
            for (int r = 0; r < model->rowCount(); ++r) {
                const QString patient = model->index(r, 0).data().toString().trimmed();
                const QString name = model->index(r, 1).data().toString();
                EXPECT_TRUE(name.isEmpty() || name == "Name of " + patient)
                    << patient.toStdString() << ": " << name.toStdString();
                if (patient == "P1") {
                    EXPECT_EQ(name, "");
                }
            }
            EXPECT_TRUE(messages.shown().isEmpty()) << "no box while the grid draws";
        }
        QApplication::processEvents();
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_TRUE(messages.lastText().contains("damaged")) << messages.lastText().toStdString();
        grid->viewport()->repaint();
        QApplication::processEvents();
        EXPECT_EQ(messages.shown().size(), 1);
    }
}

}  // namespace
}  // namespace tolvenix::test
