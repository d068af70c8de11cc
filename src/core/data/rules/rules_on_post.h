#pragma once

#include <QString>
#include <string>
#include <vector>

#include "core/data/file_form.h"
#include "tolvenix/db/cursor.h"

namespace tolvenix {

class WholePost;

// The data module's rules on post: each runs just before a row is posted through the shared
// cursor of its table (`row` is that row, in edit or insert) and uses the other shared cursors
// of `files` to keep related rows in step. A failed status abandons the post of `row`; the
// row stays in edit then. Each rule leaves the other shared cursors on the rows it touched.

// A bill line: rounds EXTENDED to cents and adds it to the totals of its bill (created when
// missing), its patient and its responsible party. An edit of a stored line first takes the
// line as stored out of those totals, so only its change is added.
db::Status TranBeforePost(TFileForm& files, db::Cursor& row);
// While one lives, every post of a line adds the line in full, an edit included: the balance
// reset posts each line again after zeroing the totals.
class TranLinesAddedInFull {
public:
    TranLinesAddedInFull();
    ~TranLinesAddedInFull();
    TranLinesAddedInFull(const TranLinesAddedInFull&) = delete;
    TranLinesAddedInFull& operator=(const TranLinesAddedInFull&) = delete;
};
// While one lives, the rule on post of bill lines stages the totals it changes (the bill, made
// when missing, the patient, the responsible party) into `post` instead of writing them, so the
// line staged into the same post is written with them as one.
class TranTotalsStaged {
public:
    explicit TranTotalsStaged(WholePost& post);
    ~TranTotalsStaged();
    TranTotalsStaged(const TranTotalsStaged&) = delete;
    TranTotalsStaged& operator=(const TranTotalsStaged&) = delete;

private:
    WholePost* m_outer;
};
// A bill: balance, pending-claim flag and aging fields (UpdateInvoiceStatus).
db::Status InvoiceBeforePost(TFileForm& files, db::Cursor& row);
// A patient: balances and balance flag from the running totals; learns the zip code.
db::Status PatientBeforePost(TFileForm& files, db::Cursor& row);
// An address: an empty full-time flag becomes false; family balance; learns the zip code.
db::Status ContactBeforePost(TFileForm& files, db::Cursor& row);
// A billing code: flags, payment type, a row in every fee schedule, categories, short list.
db::Status CodeBeforePost(TFileForm& files, db::Cursor& row);
// A reminder: ALERT for the kinds "A", "B" and "T".
db::Status RecallBeforePost(TFileForm& files, db::Cursor& row);
// A task: DONE is "Y" or "N".
db::Status TaskBeforePost(TFileForm& files, db::Cursor& row);
// An appointment: HOLIDAY is "Y" or "N".
db::Status ApptBeforePost(TFileForm& files, db::Cursor& row);
// An employee: learns the zip code.
db::Status EmployeeBeforePost(TFileForm& files, db::Cursor& row);

// Learns the row's ZIP with its CITY and STATE into the zip list (Lookup rows of TYPE "5"),
// only while the shared Lookup cursor is open. A failed update of a known zip is ignored.
db::Status UpdateZipCodes(TFileForm& files, db::Cursor& row);
// While one lives, the rules of patients, addresses and employees stage the zip list row they
// add or change into `post` instead of writing it, so that it is written with the row it comes
// from, as one. A zip added twice in the post is staged once.
class ZipCodesStaged {
public:
    explicit ZipCodesStaged(WholePost& post);
    ~ZipCodesStaged();
    ZipCodesStaged(const ZipCodesStaged&) = delete;
    ZipCodesStaged& operator=(const ZipCodesStaged&) = delete;

private:
    friend db::Status UpdateZipCodes(TFileForm& files, db::Cursor& row);
    WholePost& m_post;
    ZipCodesStaged* m_outer;
    std::vector<std::string> m_added;  // the keys of the zips this post adds
};
// Fills CITY and STATE of the dataset's current row from the zip list when the zip is not
// blank and the city is; puts the dataset in edit when it is not. A typed city is never
// overwritten.
db::Status GetCityFromZip(TFileForm& files, const QString& zip, const QString& city,
                          db::Cursor& dataset);

// The CDT category of an ADA code (1 to 12), 0 when the code falls in none.
int CodeCategoryOf(const QString& adaCode);
// The main category of a CDT category (1 to 5), 0 for none.
int MainCodeCategoryOf(int category);
// Whether a billing code of this type makes a charge ("CH" procedure, "PC" patient charge): its
// PMT_TYPE is "N", every other type's "Y". Every path that writes a code gives the same answer.
bool IsChargeCodeType(std::string_view codeType);

}  // namespace tolvenix
