/*
 * Maps the logical file names used by the definitions to the data module's table numbers, and
 * lists the file names the exchange dialogs offer. SharedTableForRun gives a run a shared table's
 * cursor. It opens the table only when it was closed, and its destructor closes only what it
 * opened, so the table ends in the same state it started in.
 */
#include "backup/exchange/report_tables.h"

#include <QHash>

#include "core/data/data_dictionary.h"

namespace tolvenix {

int FindReportTable(const QString& logicalName) {
    // The map is built once, on the first call, by the lambda. Several aliases map to one table:
    // "CLIENT" and "ADDRESS3" both give TableNo::Contact.
    static const QHash<QString, int> tables = [] {
        QHash<QString, int> t;
        t.insert(QStringLiteral("APPOINTMENT"), TableNo::Appt);
        t.insert(QStringLiteral("AUDIT LOG"), TableNo::Audit);
        t.insert(QStringLiteral("BILLING CODE"), TableNo::Code);
        for (const char* name : {"CLIENT", "ADDRESS", "ADDRESS1", "ADDRESS2", "ADDRESS3",
                                 "ADDRESS4", "CONTACT"})
            t.insert(QLatin1String(name), TableNo::Contact);
        t.insert(QStringLiteral("EMPLOYEE"), TableNo::Employee);
        t.insert(QStringLiteral("BILL"), TableNo::Invoice);
        t.insert(QStringLiteral("BILLING"), TableNo::Invoice);
        for (const char* name : {"DETAIL", "BILL DETAIL", "BILLING DETAIL"})
            t.insert(QLatin1String(name), TableNo::Tran);
        t.insert(QStringLiteral("BILLING HISTORY"), TableNo::BillHistory);
        t.insert(QStringLiteral("ESTIMATE"), TableNo::Estimate);
        t.insert(QStringLiteral("ESTIMATE DETAIL"), TableNo::EstimateDetail);
        for (const char* name : {"PATIENT", "PATIENT1", "PATIENT2", "PATIENT3", "PATIENT4"})
            t.insert(QLatin1String(name), TableNo::Patient);
        t.insert(QStringLiteral("IMAGE"), TableNo::Images);
        t.insert(QStringLiteral("PRACTICE"), TableNo::Firm);
        t.insert(QStringLiteral("RECALL"), TableNo::Recall);
        t.insert(QStringLiteral("TASK"), TableNo::Task);
        t.insert(QStringLiteral("FEE SCHEDULE"), TableNo::FeeSchedule);
        t.insert(QStringLiteral("FEE DETAIL"), TableNo::FeeDetail);
        return t;
    }();
    // " patient2 " is trimmed and upper-cased and gives TableNo::Patient. Any name not in the map
    // gives 0.
    return tables.value(logicalName.trimmed().toUpper(), 0);
}

QStringList ExchangeFileNames() {
    return {QStringLiteral("Address"),      QStringLiteral("Appointment"),
            QStringLiteral("Billing"),      QStringLiteral("Billing Code"),
            QStringLiteral("Bill Detail"),  QStringLiteral("Employee"),
            QStringLiteral("Fee Schedule"), QStringLiteral("Fee Detail"),
            QStringLiteral("Patient"),      QStringLiteral("Recall"),
            QStringLiteral("Task")};
}

SharedTableForRun::SharedTableForRun(TFileForm& files, int table) : m_files(files), m_table(table) {
    // A table that is already open is left alone: m_opened stays false, so the destructor will not
    // close a table someone else opened.
    if (m_files.isOpen(table)) return;
    m_status = m_files.openTable(table);
    // Only a successful open is marked for closing, so a failed open is never closed again.
    m_opened = m_status.ok();
}

SharedTableForRun::~SharedTableForRun() {
    if (m_opened) m_files.closeTable(m_table);
}

}  // namespace tolvenix
