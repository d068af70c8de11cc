/*
 * Turns appointment status codes and patient names into the texts the day grid and printout show;
 * StatusSuffix builds on StatusName and adds a location only for the exam room.
 */
#include "schedule/appt_slot.h"

namespace tolvenix {

QString StatusName(int status) {
    switch (status) {
        case StatusSignedIn: return QStringLiteral("Signed In");
        case StatusExamRoom: return QStringLiteral("Exam Room");
        case StatusCheckedOut: return QStringLiteral("Checked Out");
        case StatusRescheduled: return QStringLiteral("Rescheduled");
        case StatusCancelled: return QStringLiteral("Cancelled");
        case StatusMissed: return QStringLiteral("Missed");
        case StatusConfirmed: return QStringLiteral("Confirmed");
        default: return {};
    }
}

QString StatusSuffix(int status, const QString& location) {
    // A blank or all-space location falls back to the plain " (Exam Room)" suffix; a location that
    // is not blank goes in untrimmed.
    if (status == StatusExamRoom && !location.trimmed().isEmpty())
        return QStringLiteral(" (Exam Room: %1)").arg(location);
    const QString name = StatusName(status);
    return name.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(name);
}

QString PatientApptName(const QString& first, const QString& middle, const QString& last) {
    QString name = first;
    if (!middle.trimmed().isEmpty()) name += QLatin1Char(' ') + middle;
    name += QLatin1Char(' ') + last;
    // The cut comes after joining, so a long first and middle name can push the last name partly
    // or wholly out.
    return name.left(40);
}

}  // namespace tolvenix
