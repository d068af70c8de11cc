#pragma once

#include <QDate>
#include <QString>

#include "billing/finance/run_progress.h"
#include "tolvenix/db/status.h"

namespace tolvenix {

class TFileForm;

// The three accounts of the posting window; each is the default of lines whose code has none.
struct PostingAccounts {
    QString receivable;  // GL_AR
    QString income;      // GL_INCOME
    QString bank;        // GL_BANK
};

struct QuickBooksInput {
    PostingAccounts accounts;
    QDate from;  // null: from the first line
    QDate to;    // null: up to 12/31/9999
    QString fileName;
};

// The accounts stored in the practice record (none when it has no row), or the failure of its
// read; and storing them back as typed.
db::Result<PostingAccounts> LoadPostingAccounts(TFileForm& files);
void StorePostingAccounts(TFileForm& files, const PostingAccounts& accounts);

// `TQuickBooksPostForm` "&OK" minus the window: writes every unposted bill line dated in the
// range as a general-journal transaction (and the cost of a sold inventory item as a second
// one) into the import file, replacing it. The lines are marked POSTED only once the whole file
// is written and closed, so a failed write (a full disk, a folder that does not exist) marks
// nothing and the next posting writes them again. A cancel before the file is written writes
// nothing at all.
class QuickBooksPost {
public:
    QuickBooksPost(TFileForm& files, RunProgress& progress);
    RunOutcome Run(const QuickBooksInput& input);

private:
    TFileForm& m_files;
    RunProgress& m_progress;
};

}  // namespace tolvenix
