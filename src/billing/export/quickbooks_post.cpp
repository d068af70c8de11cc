/*
 * Posts unposted bill lines to an IIF journal file, and loads or stores the three default posting
 * accounts in the practice record. Run reads the cost method, walks the bill lines in a date range
 * and builds the whole file text in memory. AccountsOf supplies each line's accounts: a receivable
 * group for every line, plus an inventory cost group where it finds one. Only after the file is
 * written does Run set POSTED on each record number it collected.
 */
#include "billing/export/quickbooks_post.h"

#include <QFile>
#include <cmath>
#include <vector>

#include "billing/export/iif_format.h"
#include "billing/ledger/bill_session_detail.h"
#include "core/data/cursor_seek.h"
#include "core/data/data_dictionary.h"
#include "core/data/file_form.h"
#include "core/data/firm_settings.h"
#include "core/data/row_text.h"
#include "core/data/running_totals.h"
#include "core/text/money.h"
#include "patients/keys/key_builder.h"

namespace tolvenix {

namespace {

using bill_detail::DateOf;
using bill_detail::JulianOf;

// What the accounts of one line come from: its code, or the practice defaults.
struct LineAccounts {
    QString account;
    // Set only when both inventory accounts are filled and the cost is not zero; Run then writes a
    // second journal group.
    bool inventoryGroup = false;
    QString inventory, costOfGoods;
    // Units times the unit cost, rounded to cents; for example, 2 units at 4.50 give 9.00.
    double cost = 0;
};

// A code that could not be looked up gives no accounts: the defaults would be wrong ones.
db::Result<LineAccounts> AccountsOf(db::Cursor* codes, db::Cursor& line,
                                    const PostingAccounts& defaults, bool averageCost) {
    LineAccounts out;
    const QString code = Text(line, "CODE");
    // With no code file or an empty code, the lookup is skipped and the code is treated as not on
    // file.
    auto found =
        codes && !code.isEmpty() ? SeekKey(*codes, "CODE", TextKey(code)) : db::Result<bool>(false);
    if (!found) return found.status();
    const bool onFile = *found;
    // A code no longer on file: the line's own type and the practice defaults.
    const QString type = onFile ? Text(*codes, "CODE_TYPE") : Text(line, "CODE_TYPE");
    out.account = onFile ? Text(*codes, "GL") : QString();
    if (out.account.isEmpty()) {
        // A code without its own GL falls back to a default: payment types go to the bank account,
        // all others to income.
        out.account = IsPaymentType(type.toStdString()) ? defaults.bank : defaults.income;
    }
    // Only codes on file with INVENTORY set get inventory accounts and a cost.
    if (!onFile || !codes->asBool("INVENTORY")) return out;
    out.inventory = Text(*codes, "GL_INV");
    out.costOfGoods = Text(*codes, "GL_COGS");
    // Damage in the cost or units is told, never a cost of 0.
    const db::Result<double> unitCost = codes->number(averageCost ? "AVG_COST" : "STD_COST");
    if (!unitCost) return unitCost.status();
    const db::Result<double> units = line.number("UNITS");
    if (!units) return units.status();
    out.cost = RoundMoney(*units * *unitCost);
    out.inventoryGroup =
        !out.inventory.isEmpty() && !out.costOfGoods.isEmpty() && !IsZeroMoney(out.cost);
    return out;
}

QString Trimmed(const QString& text) {
    return text.trimmed();
}

}  // namespace

db::Result<PostingAccounts> LoadPostingAccounts(TFileForm& files) {
    auto firm = PracticeRecord(files);
    if (!firm) return firm.status();
    PostingAccounts out;
    // A practice record with no row gives empty accounts, not a failure.
    if (!*firm) return out;
    out.receivable = Text(**firm, "GL_AR");
    out.income = Text(**firm, "GL_INCOME");
    out.bank = Text(**firm, "GL_BANK");
    return out;
}

void StorePostingAccounts(TFileForm& files, const PostingAccounts& accounts) {
    StoreFirmSettings(files, [&](db::Cursor& firm) {
        db::Status s = firm.setString("GL_AR", accounts.receivable.toStdString());
        if (s) s = firm.setString("GL_INCOME", accounts.income.toStdString());
        if (s) s = firm.setString("GL_BANK", accounts.bank.toStdString());
        return s;
    });
}

QuickBooksPost::QuickBooksPost(TFileForm& files, RunProgress& progress)
    : m_files(files), m_progress(progress) {}

RunOutcome QuickBooksPost::Run(const QuickBooksInput& input) {
    RunOutcome outcome;
    auto fail = [&](const QString& message) {
        outcome.kind = RunOutcome::Kind::Failed;
        outcome.message = message;
        return outcome;
    };
    // The typed accounts are trimmed, so leading or trailing blanks never reach the file.
    const PostingAccounts accounts{Trimmed(input.accounts.receivable),
                                   Trimmed(input.accounts.income), Trimmed(input.accounts.bank)};
    // The cost method of the practice: a record that cannot be read stops the run before it
    // writes anything, rather than posting standard costs for average ones.
    auto firm = PracticeRecord(m_files);
    if (!firm) return fail(QString::fromStdString(firm.status().message()));
    // A missing practice row, or an INV_COST not starting with A in either case, uses STD_COST.
    const bool averageCost =
        *firm && Text(**firm, "INV_COST").startsWith(QLatin1Char('A'), Qt::CaseInsensitive);

    auto lines = bill_detail::OpenOwn(m_files, TableNo::Tran, "DATE");
    // A code file that does not open leaves `codes` null, and AccountsOf then uses each line's own
    // type and the defaults.
    auto codes = bill_detail::OpenOwn(m_files, TableNo::Code, "CODE");
    if (!lines) return fail(QStringLiteral("The bill lines cannot be opened."));
    KeyBuilder low, high;
    if (input.from.isValid()) low.date(JulianOf(input.from));
    // A null `from` starts at the first key; a null `to` uses the far end date as the upper bound.
    high.date(JulianOf(input.to.isValid() ? input.to : QDate(9999, 12, 31)));
    if (db::Status s = SetKeyRange(*lines, low, high); !s)
        return fail(QString::fromStdString(s.message()));

    // The whole file is made first; nothing is marked before it is safely written.
    QString text = iif::Header();
    std::vector<uint32_t> written;
    auto count = lines->recordCount();
    // A failed record count starts the progress at 0.
    m_progress.start(count ? int(*count) : 0);
    int position = 0;
    db::Status walked;
    for (walked = lines->first(); walked && !lines->eof(); walked = lines->next(), ++position) {
        m_progress.step(position, Text(*lines, "CLIENT"));
        // A cancel returns before the file is opened, so nothing is written or marked.
        if (m_progress.cancelled()) {
            outcome.kind = RunOutcome::Kind::Cancelled;
            return outcome;
        }
        // Lines already POSTED are skipped, so a repeated run over the same range adds only new
        // lines.
        if (lines->asBool("POSTED")) continue;
        const QDate date = DateOf(lines->asDate("DATE"));
        const db::Result<double> amount = lines->number("EXTENDED");
        // Damage, never 0 in the journal.
        if (!amount) return fail(QString::fromStdString(amount.status().message()));
        const double extended = *amount;
        const db::Result<double> invoice = lines->number("INVOICE");
        if (!invoice) return fail(QString::fromStdString(invoice.status().message()));
        const QString memo = iif::Memo(Text(*lines, "CLIENT"), *invoice, Text(*lines, "EMPLOYEE"),
                                       Text(*lines, "CODE"));
        const auto accountsOfLine = AccountsOf(codes.get(), *lines, accounts, averageCost);
        if (!accountsOfLine) return fail(QString::fromStdString(accountsOfLine.status().message()));
        const LineAccounts& line = *accountsOfLine;
        // For a payment line the signs flip; EXTENDED -80.00 gives receivable -80.00 and bank
        // 80.00.
        text += iif::JournalGroup(date, accounts.receivable, line.account, extended, memo);
        if (line.inventoryGroup)
            text += iif::JournalGroup(date, line.inventory, line.costOfGoods, -line.cost, memo);
        // The record numbers let the lines be found again for marking once the file is safely
        // written.
        written.push_back(lines->recordNumber());
        // The total sums EXTENDED only and is rounded at each step; inventory cost groups do not
        // add to it.
        outcome.total = RoundMoney(outcome.total + extended);
    }
    if (!walked) return fail(QString::fromStdString(walked.message()));

    QFile file(input.fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return fail(file.errorString());
    // Characters outside Latin-1 become '?' in the file.
    const QByteArray bytes = text.toLatin1();  // the accounting program reads ANSI text
    // A short write or a failed flush counts as failure, and the device error is checked again
    // after close.
    const bool full = file.write(bytes) == bytes.size() && file.flush();
    file.close();
    if (!full || file.error() != QFileDevice::NoError)
        return fail(file.errorString().isEmpty() ? QStringLiteral("The file could not be written.")
                                                 : file.errorString());

    // Lines are marked one at a time. A failure stops at that record and reports its number in
    // stoppedAt; earlier lines are already marked, and later ones stay unposted although they are
    // in the file.
    for (uint32_t recno : written) {
        db::Status s = lines->goTo(recno);
        if (s) s = lines->edit();
        if (s) s = lines->setBool("POSTED", true);
        if (s) s = lines->post();
        if (!s) {
            lines->cancel();
            outcome.kind = RunOutcome::Kind::Failed;
            outcome.stoppedAt = QString::number(recno);
            outcome.message = QString::fromStdString(s.message());
            return outcome;
        }
        // `written` counts only the lines actually marked POSTED.
        ++outcome.written;
    }
    return outcome;
}

}  // namespace tolvenix
