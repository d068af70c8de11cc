#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

#include "core/data/computed_column.h"
#include "core/ui/kit/list_choice.h"

class QWidget;

namespace tolvenix {
class TFileForm;
}

namespace tolvenix::ui {

class TCallBack;
class WindowFactory;

// The windows one subsystem opens of another that stands beside or above it: patients opens
// billing and the appointment book, billing and schedule open each other, billing opens the
// exchange dialogs. The subsystem that owns a window fills its link when its windows are
// installed at start; until then the link is empty and the caller offers nothing.
struct WindowLinks {
    // Billing. The bill (or estimate) in a billing window of its own, on the line `line` when
    // that is a record number; `returned` runs when that window closes.
    std::function<void(TFileForm& files, bool estimate, double bill, uint32_t line,
                       std::function<void()> returned)>
        openBill;
    // A new bill (or estimate) for `patient` on `date`, in a billing window of its own.
    std::function<void(TFileForm& files, bool estimate, const QString& patient, const QDate& date,
                       std::function<void()> returned)>
        startBill;
    // The billing code list (14) for one use, in select mode (New and Edit hand back 113 and
    // 114), starting on `start`.
    std::function<ListChoice(TFileForm& files, QWidget* parent, const QString& start)>
        chooseBillingCode;
    // The billing code window (32), freed when closed, on a new code (`recno` 0) or a record;
    // it tells `target` its code when it closes.
    std::function<void(TFileForm& files, uint32_t recno, const TCallBack& target)> openBillingCode;

    // The appointment book. A new appointment of the patient on the book's clipboard and the
    // book open on today; gives the paste window (88) to show, nullptr when the book is not
    // there.
    std::function<QWidget*(WindowFactory& factory, TFileForm& files, const QString& patient,
                           const QString& first, const QString& middle, const QString& last)>
        newAppointment;
    // The day view of `employee` on `day` with the appointment `record` current; false when the
    // book is not there.
    std::function<bool(WindowFactory& factory, uint32_t record, const QDate& day,
                       const QString& employee)>
        zoomAppointment;

    // The exchange dialogs on the caller's own table, modal: "Export Data Files" with the
    // columns the caller computes, "Import Data Files" into table number `table` (the fee
    // adjustment's import updates the fee rows its lines match).
    std::function<void(TFileForm& files, QWidget* parent, db::Cursor* own,
                       QList<ComputedColumn> computed)>
        exportOwnTable;
    std::function<void(TFileForm& files, QWidget* parent, db::Cursor* own, int table,
                       QStringList computedColumns, bool updateMatchedFeeRows)>
        importOwnTable;

    // Templates. The patient ledger of one account (`client`, `patient`) in the statement
    // window.
    std::function<void(const QString& client, const QString& patient)> printLedger;
    // The billing window's print of one bill: the statement window in its statement mode (of
    // estimates for an estimate) or its ledger mode, with the account, patient and bill ranges
    // on that bill.
    std::function<void(bool ledger, bool estimates, const QString& client, const QString& patient,
                       const QString& bill)>
        printBill;
    // The custom print window on one patient row (physical record number) with the chart's
    // report code; the tooth chart's Print.
    std::function<void(uint32_t patientRecord, const QString& reportCode)> printChart;
    // One picture of a patient (patient code and sequence number), from the images page and
    // the zoom window.
    std::function<void(const QString& patient, int sequence)> printImage;
    // A built deposit work table of a day, closed by the caller, through the "DEPOSIT" report;
    // the run deletes the table when done.
    std::function<void(const QString& tablePath, const QDate& date)> printDeposit;
    // The appointment book's day list: its built work table of the shown day, closed by the
    // caller, through the "SCHEDULE" report; the run deletes the table when done.
    std::function<void(const QString& tablePath, const QDate& date)> printDayList;
    // The claim window (90) for one closed bill (or estimate), every claim of it reprinted.
    std::function<void(double bill, bool estimate)> printClaim;
};

WindowLinks& windowLinks();

}  // namespace tolvenix::ui
