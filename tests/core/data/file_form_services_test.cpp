// The data module's services: logical file names, moves by record number, field lists and the
// merge of master billing codes.

#include "core/data/practice_table_files.h"
#include "core/security/practice_clearance.h"
#include "file_form_test_util.h"
#include "tolvenix/db/table_files.h"

namespace tolvenix::test {
namespace {

class FileFormServices : public PracticeTest {
protected:
    // Each test starts from a created and opened practice; a skipped fixture returns before
    // creating anything.
    void SetUp() override {
        PracticeTest::SetUp();
        if (IsSkipped()) return;
        createPractice();
        m_files = open();
        ASSERT_FALSE(m_files->StartupFailed);
    }
    std::unique_ptr<TFileForm> m_files;
};

TEST_F(FileFormServices, LogicalFileNamesFindTheirTables) {
    // Names are matched after trimming and ignoring case, and some also without their space
    // (BILLINGCODE), but AUDITLOG is not. SCHEDULE and the empty name find nothing while the
    // schedule hook is unset.
    const std::pair<const char*, db::Cursor*> cases[] = {
        {" patient2 ", m_files->Patient.get()},
        {"Billing Code", m_files->Code.get()},
        {"BILLINGCODE", m_files->Code.get()},
        {"g1school", m_files->Contact.get()},
        {"Audit Log", m_files->Audit.get()},
        {"AUDITLOG", nullptr},
        {"DETAIL", m_files->Tran.get()},
        {"ESTIMATE DETAIL", m_files->EstimateDetail.get()},
        {"PRACTICE", m_files->Firm.get()},
        {"FEE", m_files->FeeDetail.get()},
        {"REFERRALID", m_files->InsuranceID.get()},
        {"INSURANCE LABEL", m_files->Contact.get()},
        {"SCHEDULE", nullptr},
        {"", nullptr},
    };
    for (const auto& [name, table] : cases) EXPECT_EQ(FindFileTable(*m_files, name), table) << name;

    auto resources = cursor(tablePath(TableNo::Employee));
    // With both hooks set, Schedule and insurance label resolve to the cursors the hooks return;
    // before, insurance label found Contact.
    m_files->ScheduleResource = [&] { return resources.get(); };
    m_files->InsuranceLabel = [&] { return resources.get(); };
    EXPECT_EQ(FindFileTable(*m_files, "Schedule"), resources.get());
    EXPECT_EQ(FindFileTable(*m_files, "insurance label"), resources.get());
    // AssignTableFile returns the path the practice bound to that table.
    EXPECT_EQ(AssignTableFile(*m_files, TableNo::Patient), tablePath(TableNo::Patient));
}

TEST_F(FileFormServices, GotoRecNoReportsWhetherItGotThere) {
    db::Cursor& custom = *m_files->CustomFields;
    // Record 0 is refused, and so is 61, past the 60 custom field rows; the refused move leaves
    // the cursor on record 7.
    EXPECT_FALSE(GotoRecNo(custom, 0));
    EXPECT_TRUE(GotoRecNo(custom, 7));
    EXPECT_EQ(custom.recordNumber(), 7u);
    EXPECT_FALSE(GotoRecNo(custom, 61));
    EXPECT_EQ(custom.recordNumber(), 7u);
    // A pending edit is posted first.
    ASSERT_TRUE(custom.edit());
    ASSERT_TRUE(custom.setString("DESC", "Allergies"));
    EXPECT_TRUE(GotoRecNo(custom, 1));
    ASSERT_TRUE(GotoRecNo(custom, 7));
    EXPECT_EQ(custom.asString("DESC"), "Allergies");
}

TEST_F(FileFormServices, FieldListsComeFromOpenAndClosedTables) {
    // For an open table the names are its field names, and the requested "date" is found
    // regardless of case at index selected.
    FieldListEntries recall = FillFieldList(*m_files, "recall", "date");
    ASSERT_TRUE(recall.available);
    EXPECT_EQ(recall.names.size(), m_files->Recall->fieldCount());
    ASSERT_GE(recall.selected, 0);
    EXPECT_EQ(recall.names[recall.selected], "DATE");

    ASSERT_FALSE(m_files->isOpen(TableNo::Task));
    // A closed table's names come from its field definitions; with no field asked for, selected is
    // -1 and the table stays closed.
    FieldListEntries task = FillFieldList(*m_files, "TASK");
    EXPECT_TRUE(task.available);
    EXPECT_EQ(task.names.size(), int(GetTableFieldDefs(TableNo::Task).size()));
    EXPECT_EQ(task.selected, -1);
    EXPECT_FALSE(m_files->isOpen(TableNo::Task));

    EXPECT_FALSE(FillFieldList(*m_files, "NOTHING").available);
}

TEST_F(FileFormServices, MasterCodesAddMissingCodesAndRenameKnownOnes) {
    QTemporaryDir program;
    // An empty program folder means no Codes.dbf, and AddNewCodes still reports success.
    SetProgramDir(program.path());
    // Without a master file nothing happens.
    ASSERT_TRUE(m_files->AddNewCodes());

    // A master file with some of the fields of the billing codes and one of its own.
    auto fields = db::parseFieldList("CODE,Char,10;DESC,Char,40;FEE,Numeric,10,2;VENDOR,Char,8;");
    ASSERT_TRUE(fields.ok());
    const QString master = program.filePath("Codes.dbf");
    ASSERT_TRUE(db::createTable(QFile::encodeName(master).toStdString(), *fields));
    {
        auto codes = cursor(master);
        for (auto [code, desc, fee] : {std::tuple{"D0120", "Periodic oral evaluation", 45.0},
                                       {"D1110", "Prophylaxis - adult", 80.0}}) {
            ASSERT_TRUE(codes->append());
            ASSERT_TRUE(codes->setString("CODE", code));
            ASSERT_TRUE(codes->setString("DESC", desc));
            ASSERT_TRUE(codes->setNumber("FEE", fee));
            ASSERT_TRUE(codes->setString("VENDOR", "ADA"));
            ASSERT_TRUE(codes->post());
        }
    }
    // The practice already has D0120 with its own text and a fee of 50.
    db::Cursor& code = *m_files->Code;
    ASSERT_TRUE(code.append());
    ASSERT_TRUE(code.setString("CODE", "D0120"));
    ASSERT_TRUE(code.setString("DESC", "Old text"));
    ASSERT_TRUE(code.setNumber("FEE", 50));
    ASSERT_TRUE(code.post());

    ASSERT_TRUE(m_files->AddNewCodes());
    ASSERT_TRUE(code.setIndex("CODE"));
    ASSERT_TRUE(code.seek(db::IndexKey::text("D0120")).value());
    // A known code takes the master's description but keeps the practice's fee of 50.
    EXPECT_EQ(code.asString("DESC"), "Periodic oral evaluation");
    EXPECT_EQ(code.asNumber("FEE"), 50);
    ASSERT_TRUE(code.seek(db::IndexKey::text("D1110")).value());
    // A new code takes the master's description and fee, has ADA_CODE set to its own code, and
    // both bill flags stay false.
    EXPECT_EQ(code.asString("DESC"), "Prophylaxis - adult");
    EXPECT_EQ(code.asNumber("FEE"), 80);
    EXPECT_EQ(code.asString("ADA_CODE"), "D1110");
    EXPECT_FALSE(code.asBool("BILL_PAT"));
    EXPECT_FALSE(code.asBool("BILL_INS"));
    EXPECT_EQ(rows(code), 2);
    // Through the shared cursor the rule on post gives the new code its standard fee in every
    // fee schedule.
    db::Cursor& fees = *m_files->FeeDetail;
    ASSERT_TRUE(fees.setIndex("BILL_CODE"));
    // The key is the code padded to ten characters followed by the fee schedule code "0".
    ASSERT_TRUE(fees.seek(db::IndexKey::text("D1110     0")).value());
    EXPECT_EQ(fees.asNumber("AMOUNT"), 80);
}

TEST_F(FileFormServices, RightsTestReadsTheEmployeeWithoutMovingTheSharedCursor) {
    db::Cursor& employees = *m_files->Employee;
    // ADMIN has X in column 0 for ANN and column 1 for BOB; CAL has X in column 0 but status 2.
    for (auto [code, admin, status] :
         {std::tuple{"ANN", "X", 0}, {"BOB", " X", 0}, {"CAL", "X", 2}}) {
        ASSERT_TRUE(employees.append());
        ASSERT_TRUE(employees.setString("EMPLOYEE", code));
        ASSERT_TRUE(employees.setString("ADMIN", admin));
        ASSERT_TRUE(employees.setNumber("PILOT_STAT", status));
        ASSERT_TRUE(employees.post());
    }
    EXPECT_TRUE(PracticeHasEmployees(*m_files));
    // Password security on.
    ASSERT_TRUE(m_files->Firm->edit());
    // OPTIONS is padded to 80 characters before column 56 is set to X.
    QString options = QString::fromStdString(m_files->Firm->asString("OPTIONS")).leftJustified(80);
    options[56] = 'X';
    ASSERT_TRUE(m_files->Firm->setString("OPTIONS", options.toStdString()));
    ASSERT_TRUE(m_files->Firm->post());

    // The shared employee cursor is left on its last record so the final check can show the
    // clearance test did not move it.
    ASSERT_TRUE(employees.last());
    const uint32_t position = employees.recordNumber();
    // A right is granted when the employee's ADMIN has X in that column: ANN passes right 0 but
    // not 1, BOB passes 1. CAL is refused for status 2 and ZED for being absent.
    const std::tuple<const char*, int, bool> cases[] = {
        {"", 0, true},  // no one logged on
        {"ANN", 0, true},  {"ANN", 1, false},
        {"BOB", 1, true},  {"CAL", 0, false},  // marked deleted
        {"ZED", 0, false},                     // no longer on file
    };
    for (const auto& [logon, right, granted] : cases) {
        SetLogonEmployee(logon);
        EXPECT_EQ(PracticeHasPasswordClearance(*m_files, uint16_t(right)).granted, granted)
            << logon << " " << right;
    }
    // The shared cursor still stands on the record it was on before the six checks.
    EXPECT_EQ(employees.recordNumber(), position);
}

}  // namespace
}  // namespace tolvenix::test
