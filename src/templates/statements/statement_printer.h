#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "templates/statements/statement_print.h"
#include "templates/statements/statement_run.h"
#include "templates/statements/statement_source.h"
#include "templates/template_reader.h"

namespace tolvenix {

class TFileForm;
class TReportForm;

// What the first "[FORMOPTIONS" section of a statement template asks for (values upper case,
// without blanks).
struct StatementFormOptions {
    int AgingPeriods = 5;
    QString File;
    int DetailLength = 0;  // points
    QString Strip;
    int Cpi = 0;            // 0: the writer's own
    double LineHeight = 0;  // inches, 0: the writer's own
    int LeftOffset = 0;
    QString DateFormat = QStringLiteral("mm/dd/yyyy");
};
StatementFormOptions ReadStatementFormOptions(const QStringList& templateLines);

// A date in a template's date format (month, day and year letters in any case).
QString StatementDateText(const QDate& date, const QString& format);

// The statement reader: prints the sections a run asks for through the template reader with
// the statement profile, answers the statement tokens and the run's file names, and prints the
// page tops of statements, ledgers and aging reports.
class StatementPrinter : public StatementOutput, public TemplateData {
public:
    StatementPrinter(TFileForm& files, TReportForm& writer, StatementSource& source);
    ~StatementPrinter() override;

    // Reads the template's options, margins and fonts into the writer. A "FILE=" template
    // switches the writer to a text file; `confirmFile` is shown the name (a relative name lies
    // in the data folder) and may change it; false from it means the run must not start.
    bool prepare(const QString& formData, const std::function<bool(QString*)>& confirmFile);
    const StatementFormOptions& formOptions() const { return m_options; }
    // A whole run through the form: prepares (asking the settings' file question) and begins the
    // writer (scaled as statements print), tells the settings' Started, runs, and ends it. A data
    // error is shown.
    StatementRunResult print(const ReportDefinition& form, const StatementPrintSettings& settings,
                             const std::function<db::Status()>& run, const std::function<bool()>& cancelled);
    const db::Status& error() const { return m_reader->error(); }

    // StatementOutput.
    void PrintSection(const QString& tag) override;
    bool pagePrinted() override;
    void PageBreak() override;
    void PrintHeading() override;
    double pointsLeft() override;
    bool textFile() override;
    void printCancelled() override;
    void detailLineDone(bool more) override;
    void detailTotalsDue() override;
    void detailAccountDone() override;

    // TemplateData.
    TemplateFile file(const QString& logicalName) override;
    TemplateFile repeatFile(const QString& logicalName) override { return file(logicalName); }
    TemplateFile pictureFile(const QString& logicalName) override;
    db::Cursor* primary() override { return nullptr; }
    bool primaryAtEnd() override { return false; }
    void setPrimaryAtEnd(bool) override {}
    db::Status syncTables() override { return {}; }
    bool dataOK() override { return true; }
    QString practiceName() override;
    std::optional<QString> tokenText(const QString& token) override;
    db::Result<std::optional<QString>> fieldText(db::Cursor& cursor, int field,
                                                 const QString& fileName, bool* replaces) override;
    bool sectionPageBreak() override;

private:
    void heading();
    QString agingText(const AgingBuckets& buckets, int n, bool always) const;
    QString paymentDescription();
    bool detailArea() const;
    int lineHeight() const;
    void fillPage();

    TFileForm& m_files;
    TReportForm& m_writer;
    StatementSource& m_source;
    std::unique_ptr<TemplateReader> m_reader;
    StatementFormOptions m_options;
};

}  // namespace tolvenix
