#pragma once

// A practice whose patient, bill and guarantor totals are all stale, so that a balance reset
// changes each of them, for the tests that cut the maintenance runs part way (a kill, a power
// cut) and open the practice again.
#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "billing/balance_reset.h"
#include "core/data/rules/rules_on_post_install.h"
#include "core/maintenance/maintenance_roads.h"
#include "file_form_test_util.h"
#include "tolvenix/db/fault_injecting_file_system.h"
#include "tolvenix/db/date.h"

namespace tolvenix::test {

// Answers OK to each information box (the opening's reports of an interrupted run) and keeps
// every text; any other box is a failure of the test.
class InformationOnly : public ScriptedMessages {
public:
    MessageAnswer present(const Message& message) override {
        m_texts << message.text;
        if (message.kind != MessageKind::Information)
            ADD_FAILURE() << "unexpected message: " << message.text.toStdString();
        return MessageAnswer::Ok;
    }
    const QStringList& texts() const { return m_texts; }

private:
    QStringList m_texts;
};

class StaleBillingPractice : public PracticeTest {
protected:
    void SetUp() override {
        PracticeTest::SetUp();
        m_messages.answer(MessageAnswer::Ok);  // "create the data files?"
        ASSERT_FALSE(open()->StartupFailed);
        m_messages.clear();
        addStaleBilling();
        m_pristine = m_data.path() + "_pristine";
        copyFolder(m_data.path(), m_pristine);
    }
    void TearDown() override {
        QDir(m_pristine).removeRecursively();
        PracticeTest::TearDown();
    }

    static void copyFolder(const QString& from, const QString& to) {
        QDir(to).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(to));
        for (const QString& name : QDir(from).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(from + "/" + name, to + "/" + name)) << name.toStdString();
    }
    void putPristineBack() {
        for (const QString& name : QDir(m_data.path()).entryList(QDir::Files))
            QFile::remove(dataFile(name));
        for (const QString& name : QDir(m_pristine).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(m_pristine + "/" + name, dataFile(name)));
    }

    static void add(db::Cursor& c, const QMap<QString, QString>& values) {
        ASSERT_TRUE(c.append().ok());
        for (auto it = values.begin(); it != values.end(); ++it)
            ASSERT_TRUE(c.setString(it.key().toStdString(), it.value().toStdString()).ok())
                << it.key().toStdString();
        const db::Status s = c.post();
        ASSERT_TRUE(s.ok()) << s.message();
    }
    // Patients (one answering for itself, one for another patient, one with a guarantor),
    // bills, lines (a payment, a taxable line and its old tax line, an amount with more than
    // cents, a line whose bill is not on file), all written without the rules on post: every
    // total on file is stale, so the reset changes each of them.
    void addStaleBilling() {
        auto firm = cursor(tablePath(TableNo::Firm));
        ASSERT_TRUE(firm->first() && firm->edit() && firm->setNumber("TAX_RATE", 8.25) &&
                    firm->post());
        auto codes = cursor(tablePath(TableNo::Code));
        add(*codes, {{"CODE", "EXAM"}, {"CODE_TYPE", "S"}});
        add(*codes, {{"CODE", "PAY"}, {"CODE_TYPE", "PP"}});
        auto contacts = cursor(tablePath(TableNo::Contact));
        add(*contacts, {{"CODE", "G1"}, {"FAMILY_FEE", "7"}, {"FAMILY_BAL", "7"}});
        auto patients = cursor(tablePath(TableNo::Patient));
        const char* people[][3] = {{"P1", "S", "P1"}, {"P2", "P", "P1"}, {"P3", "G", "G1"}};
        for (const auto& [code, type, client] : people)
            add(*patients, {{"CODE", code},
                            {"CLIENTTYPE", type},
                            {"CLIENT", client},
                            {"CHARGES", "999"},
                            {"PAYMENTS", "-1"},
                            {"BALANCE", "5"}});
        auto bills = cursor(tablePath(TableNo::Invoice));
        const char* billRows[][4] = {
            {"100", "P1", "S", "P1"}, {"101", "P2", "P", "P1"}, {"102", "P3", "G", "G1"}};
        for (const auto& [number, patient, type, client] : billRows)
            add(*bills, {{"INVOICE", number},
                         {"PATIENT", patient},
                         {"CLIENTTYPE", type},
                         {"CLIENT", client},
                         {"DATE", date(2)},
                         {"TAX_RATE", "8.25"},
                         {"CHARGES", "55"},
                         {"BALANCE", "55"}});
        auto lines = cursor(tablePath(TableNo::Tran));
        struct Line {
            const char *invoice, *patient, *type, *client, *code, *amount, *taxable, *taxFlag;
        } lineRows[] = {
            {"100", "P1", "S", "P1", "EXAM", "120", "F", "N"},
            {"100", "P1", "S", "P1", "PAY", "-40", "F", "N"},
            {"101", "P2", "P", "P1", "EXAM", "35.005", "T", "N"},
            {"101", "P2", "P", "P1", "TAX", "9.99", "F", "Y"},
            {"102", "P3", "G", "G1", "EXAM", "80", "T", "N"},
            {"102", "P3", "G", "G1", "PAY", "-25", "F", "N"},
            {"103", "P1", "S", "P1", "EXAM", "15", "F", "N"},
        };
        int day = 1;
        for (const Line& l : lineRows)
            add(*lines, {{"INVOICE", l.invoice},
                         {"PATIENT", l.patient},
                         {"CLIENTTYPE", l.type},
                         {"CLIENT", l.client},
                         {"CODE", l.code},
                         {"EXTENDED", l.amount},
                         {"AMOUNT", l.amount},
                         {"TAXABLE", l.taxable},
                         {"TAXFLAG", l.taxFlag},
                         {"UNITS", "1"},
                         {"DATE", date(++day)}});
    }
    static QString date(int day) {
        char out[9] = {};
        db::julianToDbf(db::julianDay(2026, 3, day), out);
        return QString::fromLatin1(out, 8);
    }

    // The opening as the program does it, its maintenance seams in place, through `fs`.
    std::unique_ptr<TFileForm> openPractice(db::FileSystem& fs = db::FileSystem::posix()) {
        auto form = std::make_unique<TFileForm>();
        form->FileSystem = &fs;
        form->InstallRules = [](TFileForm& f) { InstallRulesOnPost(f); };
        InstallBalanceReset([](const QString&, const QString&) {
            ADD_FAILURE() << "no bill number is doubled";
            return DuplicateBillAnswer{};
        });
        InstallMaintenanceSeams(*form, m_windows);
        form->FileFormCreate(OpeningSender::Startup);
        return form;
    }
    // The number of changes `run` makes to files once the practice is open; the run must
    // succeed without a message.
    int changesOf(const std::function<bool(TFileForm&)>& run) {
        InformationOnly messages;
        db::FaultInjectingFileSystem counting;
        auto files = openPractice(counting);
        if (files->StartupFailed) {
            ADD_FAILURE() << "the practice did not open";
            return 0;
        }
        const int opened = counting.changes();
        EXPECT_TRUE(run(*files));
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
        return counting.changes() - opened;
    }
    // The tables the totals are made of (every table would add only copies of empty ones,
    // each synced, to the time of every kill).
    static TableTicks billingTicks() {
        TableTicks ticks{};
        for (int table :
             {TableNo::Patient, TableNo::Code, TableNo::Invoice, TableNo::Tran, TableNo::Contact})
            ticks[size_t(table - 1)] = true;
        return ticks;
    }
    bool rebuildBilling(TFileForm& files) {
        return RunMaintenance(files, MaintenanceMode::Rebuild, billingTicks(), m_windows);
    }

    // The totals of every patient, bill and guarantor, and the bill lines (as a sorted list:
    // a rerun may leave rows in another order), each table's index proved against its rows.
    std::vector<QStringList> totals() {
        const std::pair<int, QStringList> wanted[] = {
            {TableNo::Patient,
             {"CODE", "CHARGES", "PAYMENTS", "BALANCE", "FAMILY_FEE", "FAMILY_PAY", "FAMILY_BAL",
              "BAL_FLAG", "LAST_PMT", "LAST_PDATE", "LAST_DATE"}},
            {TableNo::Invoice,
             {"INVOICE", "PATIENT", "CHARGES", "PAYMENTS", "TAXABLE", "TAX", "BALANCE"}},
            {TableNo::Contact, {"CODE", "FAMILY_FEE", "FAMILY_PAY", "FAMILY_BAL"}},
            {TableNo::Tran, {"INVOICE", "PATIENT", "CODE", "EXTENDED", "TAXFLAG"}},
        };
        std::vector<QStringList> out;
        for (const auto& [table, fields] : wanted) {
            auto c = cursor(tablePath(table));
            if (!c) return out;
            const db::Status checked = c->table().checkIndex();
            EXPECT_TRUE(checked.ok()) << table << ": " << checked.message();
            QStringList rows;
            for (auto s = c->first(); s && !c->eof(); s = c->next()) {
                QStringList row;
                for (const QString& f : fields)
                    row << QString::fromStdString(c->asString(f.toStdString())).trimmed();
                rows << row.join(' ');
            }
            if (table == TableNo::Tran) rows.sort();
            out.push_back(rows);
        }
        return out;
    }

    // The changes to kill the run at: every one, or a sample of one in each of `budget` equal
    // stretches of the run (with the first and the last); then one past the last, which lets
    // the run finish.
    static std::vector<int> killPoints(int changes, int budget) {
        std::vector<int> points;
        const char* all = std::getenv("TOLVENIX_CRASH_STEPS");
        if ((all && std::string(all) == "all") || changes <= budget) {
            for (int n = 1; n <= changes + 1; ++n) points.push_back(n);
            return points;
        }
        const char* given = std::getenv("TOLVENIX_CRASH_SEED");
        const unsigned seed =
            given ? unsigned(std::strtoul(given, nullptr, 10)) : std::random_device{}();
        std::printf("kill points sampled with TOLVENIX_CRASH_SEED=%u\n", seed);
        std::fflush(stdout);
        std::mt19937 random(seed);
        points.push_back(1);
        for (int i = 0; i < budget; ++i) {
            const int from = 2 + (changes - 2) * i / budget;
            const int to = 1 + (changes - 2) * (i + 1) / budget;
            points.push_back(std::uniform_int_distribution<int>(from, std::max(from, to))(random));
        }
        points.push_back(changes);
        points.push_back(changes + 1);
        return points;
    }

    QString m_pristine;
    MaintenanceWindows m_windows;
};

}  // namespace tolvenix::test
