#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "templates/template_lexer.h"
#include "templates/template_profile.h"
#include "tolvenix/db/cursor.h"
#include "tolvenix/db/status.h"

namespace tolvenix {

class TReportForm;

// A file of the reader's file table as a term or condition sees it.
struct TemplateFile {
    db::Cursor* cursor = nullptr;  // nullptr: a file the reader does not know
    bool atEnd = false;            // a join found nothing: its fields print nothing
};

// The run a reader prints for: its files, the primary cursor that repeat blocks walk, and the
// joins and filters that each record passes.
class TemplateData {
public:
    virtual ~TemplateData() = default;
    // The file a term or condition names (logical name, blanks removed, upper case).
    virtual TemplateFile file(const QString& logicalName) = 0;
    // The file a repeat block's key is read from. Readers without repeat blocks (claims,
    // statements) keep these defaults: no primary file and no joins of their own.
    virtual TemplateFile repeatFile(const QString& logicalName) { return file(logicalName); }
    virtual db::Cursor* primary() { return nullptr; }
    // The primary cursor is marked at its end (a repeat block ran off the last record).
    virtual bool primaryAtEnd() { return false; }
    virtual void setPrimaryAtEnd(bool /*atEnd*/) {}
    // Re-reads the joined files for the primary record; answers the first data error.
    virtual db::Status syncTables() { return {}; }
    // Whether the primary record passes the run's filters.
    virtual bool dataOK() { return true; }
    virtual QString practiceName() = 0;

    // Readers with values of their own (statements) answer these; nothing keeps the language's.
    // A token's text.
    virtual std::optional<QString> tokenText(const QString& /*token*/) { return std::nullopt; }
    // A field's text (after the picture and time fields); `replaces` empties the item first.
    // A failure (a stored amount that is not a number) stops the run.
    virtual db::Result<std::optional<QString>> fieldText(db::Cursor& /*cursor*/, int /*field*/,
                                                         const QString& /*fileName*/,
                                                         bool* /*replaces*/) {
        return std::optional<QString>();
    }
    // The field a term or condition on the file reads, for readers that rename fields (claims
    // read an insurer's fields by its role); empty: the field reads as blank.
    virtual QString fieldName(const QString& /*fileName*/, const QString& field) { return field; }
    // The amount a function (DOLLARS, CENTS) reads from a token; nothing: the function prints
    // nothing.
    virtual std::optional<double> tokenAmount(const QString& /*token*/) { return std::nullopt; }
    // The file a picture term takes its picture from.
    virtual TemplateFile pictureFile(const QString& logicalName) { return file(logicalName); }
    // A "[PAGEBREAK" line inside a section; false leaves it to the reader.
    virtual bool sectionPageBreak() { return false; }
};

inline const QString kTemplateMissingField =
    QStringLiteral("The file %1 has no field %2 (template line %3).");

// The numeric comparison of conditions and filters, with the tolerance 0.000001.
bool CompareReals(ConditionOp op, double value, double fieldValue);

// Reads a template and turns it into calls on the report writer. The first data error (a field
// a file does not have, a stored number whose bytes are not a number) stops all further
// printing; the run reads it from error().
class TemplateReader {
public:
    TemplateReader(TemplateProfile profile, TReportForm& writer, TemplateData& data);

    void setTemplate(const QString& text);
    const QStringList& lines() const { return m_lines; }
    QDateTime ReportDate;

    // "[MARGIN": the writer's margins, the band height and the list-mode flag. Empties the
    // writer's font table first.
    void SetMargins();
    double bandHeight() const { return m_bandHeight; }
    bool listMode() const { return m_listMode; }
    // "[FONTS": the writer's font table and the number map; a template without fonts gets the
    // writer's default font as font 0.
    void SetFonts();
    // "[LABELMARGIN" (left, top) and "[LABELSHEET" (width, height, across, down).
    void GetLabelMargins(double* left, double* top) const;
    void GetLabelOptions(double* width, double* height, int* across, int* down) const;

    void PrintSection(const QString& tag);
    // A section the writer asks for in the middle of a print line (the page heading of a list):
    // the line's position, pending text and wrapped memo lines are kept for it.
    void PrintSectionWithinLine(const QString& tag);
    int ProcessIF(int line);
    int ProcessRepeat(int line, bool nested);
    void ParseLine(int line);
    // Literal text waiting for the next "[" or ";" is dropped (a new record of a label run).
    void clearPending() { m_pending.clear(); }

    bool ok() const { return m_error.ok(); }
    const db::Status& error() const { return m_error; }
    // The writer position the reader registered font n at (font 0 when none was).
    int writerFont(int templateNumber) const;

private:
    struct TermText {
        QString text;
        bool replaces = false;  // the text replaces the item's earlier terms
        bool picture = false;
        QStringList moreLines;  // a wrapped memo's further lines
    };

    bool evaluate(const TemplateCondition& cond, int line);
    bool fieldOf(const TemplateFile& file, const QString& fileName, const QString& field, int line,
                 int* index, bool* blank = nullptr);
    // The stored number of `field`; damage is kept as the run's error (false).
    bool storedNumber(const db::Cursor& c, int field, double* value);
    // Nothing: the field's damage is the run's error.
    std::optional<TermText> fieldTerm(const TemplateFile& file, int field,
                                      const TemplateItem& item);
    QString tokenValue(const QString& token) const;
    std::optional<QString> functionValue(const TemplateTerm& term, const TemplateFile& file,
                                         int field);
    void addFunctionValue(QString* text, const QString& value) const;
    void printItem(const TemplateItem& item, int line);
    void printPending();
    void endPrintLine();
    void drawBox(const QString& token);
    void printImage(const QString& token);
    void printPicture(const TemplateItem& item);
    int pageNumber() const;
    void fail(const QString& fileName, const QString& field, int line);
    int runBranch(int from, bool stopAtElse);
    int skipBranch(int from, bool stopAtElse);
    void pageBreakFeed();

    TemplateProfile m_profile;
    TReportForm& m_writer;
    TemplateData& m_data;
    QStringList m_lines;
    std::vector<int> m_fontNumbers;  // template number of each registered font
    double m_bandHeight = 0;
    bool m_listMode = false;
    QString m_pending;
    double m_x = 0;  // points
    struct MemoLines {
        double x = 0, width = 0;
        int align = 0, font = 0;
        QStringList lines;
    } m_memo;
    db::Status m_error;
    QString m_fileName;  // the file of the term being read
};

}  // namespace tolvenix
