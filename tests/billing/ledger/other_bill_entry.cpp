// Another workstation's bill entry, a program of its own that the billing lock tests start, so
// that it opens the files itself:
//     other-bill-entry lock <locks table> <in> <out>
//         takes the billing lock in the locks table as bill entry does;
//     other-bill-entry charge <patient table> <in> <out>
//         adds 5.00 to the charges of the patient SMITH2.
// It answers 'k' through the descriptor <out> once done ('e' when it could not), and keeps what
// it holds until anything comes through <in> or <in> is closed.
#include <unistd.h>

#include <QString>
#include <cstdlib>
#include <string>

#include "billing/ledger/billing_lock.h"
#include "core/security/session.h"
#include "core/shell/messages.h"
#include "tolvenix/db/cursor.h"

namespace {

bool chargeSmith2(const std::string& path) {
    auto patients = tolvenix::db::Cursor::open(path, tolvenix::db::AccessMode::Shared);
    if (!patients) return false;
    tolvenix::db::Cursor& c = **patients;
    for (tolvenix::db::Status s = c.first(); s && !c.eof(); s = c.next()) {
        if (c.asString("CODE") != "SMITH2") continue;
        return c.edit().ok() && c.setNumber("CHARGES", c.asNumber("CHARGES") + 5).ok() &&
               c.post().ok();
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) return 2;
    const std::string job = argv[1];
    const QString path = QString::fromLocal8Bit(argv[2]);
    const int in = std::atoi(argv[3]);
    const int out = std::atoi(argv[4]);
    tolvenix::SetLogonEmployee(QStringLiteral("FRONTDESK"));
    tolvenix::ScriptedMessages quiet;
    tolvenix::BillingLock lock(path, [](int) {});
    bool done = false;
    if (job == "lock")
        done = lock.Lock();
    else if (job == "charge")
        done = chargeSmith2(path.toStdString());
    const char answer = done ? 'k' : 'e';
    char command = 0;
    if (::write(out, &answer, 1) == 1) (void)::read(in, &command, 1);
    return 0;
}
