#include "core/data/damage_repair.h"

#include <QFileInfo>
#include <QSet>

#include "core/data/data_dictionary.h"
#include "core/data/engine_failure.h"
#include "core/data/file_form.h"
#include "core/data/paths.h"
#include "core/maintenance/maintenance_seams.h"
#include "core/shell/messages.h"
#include "core/shell/next_user_action.h"

namespace tolvenix {
namespace {

QSet<int>& offered() {
    static QSet<int> tables;
    return tables;
}

// Offered and refused in the user's present action: offered again from the next one.
QSet<int>& refused() {
    static QSet<int> tables;
    return tables;
}

void noteRefusal(int table) {
    if (refused().isEmpty()) {
        AtNextUserAction([] {
            offered().subtract(refused());
            refused().clear();
        });
    }
    refused().insert(table);
}

// The table whose accepted repair is closing the windows, 0 when none.
int g_closingForRepair = 0;

}  // namespace

bool IsFileDamage(const db::Status& failure) {
    return failure.kind() == db::ErrorKind::Corrupt ||
           failure.kind() == db::ErrorKind::IndexCorrupt;
}

bool OfferDamageRepair(const db::Status& failure) {
    if (!IsFileDamage(failure)) return false;
    const int table = TableNamedIn(failure);
    if (table == 0 || !Maintenance().repairWhileOpen) return false;
    // Asked once an action (its other rows and repaints meet the same damage), and not again
    // while the box is up or an accepted repair waits to run.
    if (offered().contains(table)) return true;
    offered().insert(table);
    if (Messages::confirm(DataCorruptionMessage(table), MessageButtons::OkCancel) ==
        MessageAnswer::Ok)
        Maintenance().repairWhileOpen(table);
    else
        noteRefusal(table);
    return true;
}

void ForgetOfferedRepairs() {
    offered().clear();
    refused().clear();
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
           TableNamedIn(failure) == g_closingForRepair;
}

}  // namespace tolvenix
