#include "core/data/damage_repair.h"

#include <QFileInfo>
#include <QSet>

#include "core/data/data_dictionary.h"
#include "core/data/file_form.h"
#include "core/data/paths.h"
#include "core/maintenance/maintenance_seams.h"
#include "core/shell/messages.h"

namespace tolvenix {
namespace {

QSet<int>& offered() {
    static QSet<int> tables;
    return tables;
}

// The table whose accepted repair is closing the windows, 0 when none.
int g_closingForRepair = 0;

// The practice table whose file the engine's message names ("... file /dir/DATA04.cdx is
// damaged: ..."), 0 when none.
int damagedTable(const db::Status& failure) {
    const QString text = QString::fromStdString(failure.message());
    for (int n = 1; n <= TableNo::Count; ++n) {
        const QString base = QFileInfo(TableFileName(DataPrefix(), n)).completeBaseName();
        if (base.isEmpty()) continue;
        for (const QChar before : {QChar('/'), QChar(' ')})
            if (text.contains(before + base + '.', Qt::CaseInsensitive)) return n;
    }
    return 0;
}

}  // namespace

bool IsFileDamage(const db::Status& failure) {
    return failure.kind() == db::ErrorKind::Corrupt ||
           failure.kind() == db::ErrorKind::IndexCorrupt;
}

bool OfferDamageRepair(const db::Status& failure) {
    if (!IsFileDamage(failure)) return false;
    const int table = damagedTable(failure);
    if (table == 0 || !Maintenance().repairWhileOpen) return false;
    if (offered().contains(table)) return true;
    offered().insert(table);
    if (Messages::confirm(DataCorruptionMessage(table), MessageButtons::OkCancel) ==
        MessageAnswer::Ok)
        Maintenance().repairWhileOpen(table);
    return true;
}

void ForgetOfferedRepairs() {
    offered().clear();
}

void ForgetOfferedRepair(int table) {
    offered().remove(table);
}

RepairClosingWindows::RepairClosingWindows(int table) : m_outer(g_closingForRepair) {
    g_closingForRepair = table;
}

RepairClosingWindows::~RepairClosingWindows() {
    g_closingForRepair = m_outer;
}

bool ChangeGivenUpForRepair(const db::Status& failure) {
    return g_closingForRepair != 0 && IsFileDamage(failure) &&
           damagedTable(failure) == g_closingForRepair;
}

}  // namespace tolvenix
