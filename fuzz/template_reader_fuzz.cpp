// libFuzzer target for the template reader: any text printed as a template under each reader
// profile (custom forms and labels, claims, statements) onto the spooling report writer, over a
// small patient table, must print or stop with a data error, never crash, overrun or loop.
// Every section the template names is printed, and the list heading within a line.
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <memory>

#include "core/reports/report_writer.h"
#include "fuzz_practice.h"
#include "qt_fuzz_support.h"
#include "templates/template_reader.h"

using namespace tolvenix;

namespace {

// The reader's files: PATIENT is the patient table, which repeat blocks walk.
class FuzzTemplateData : public TemplateData {
public:
    explicit FuzzTemplateData(db::Cursor& patients) : m_patients(patients) {}
    TemplateFile file(const QString& name) override {
        return {name == QLatin1String("PATIENT") ? &m_patients : nullptr, false};
    }
    db::Cursor* primary() override { return &m_patients; }
    bool primaryAtEnd() override { return m_ended; }
    void setPrimaryAtEnd(bool atEnd) override { m_ended = atEnd; }
    QString practiceName() override { return QStringLiteral("Maple Street Dental"); }

private:
    db::Cursor& m_patients;
    bool m_ended = false;
};

db::Cursor& Patients() {
    static const std::unique_ptr<db::Cursor> cursor = [] {
        fuzz::StartGuiApplication();
        const std::string& dir = fuzz::ScratchDir("template_reader_fuzz");
        fuzz::CreatePracticeTable(dir, TableNo::Patient, fuzz::SamplePatients());
        auto c = db::Cursor::open(fuzz::PracticeTablePath(dir, TableNo::Patient),
                                  db::AccessMode::ReadOnly);
        fuzz::Check(c.ok());
        return std::move(*c);
    }();
    return *cursor;
}

// The section tags the template has: each tag line that is no block or option line, squashed
// up to its "]" (at most a few, so that one input stays quick).
QStringList SectionTags(const QStringList& lines) {
    static const QStringList kNotSections = {"[END", "[IF", "[ELSE", "[REPEATON", "[PAGEBREAK",
                                             "[FONTS", "[MARGIN", "[LABELMARGIN", "[LABELSHEET"};
    QStringList tags = {QStringLiteral("[FORMHEADING"), QStringLiteral("[FORMDETAIL")};
    for (const QString& line : lines) {
        const QString s = SquashedUpper(line);
        if (!s.startsWith(u'[') || tags.size() >= 8) continue;
        bool section = true;
        for (const QString& other : kNotSections) section = section && !s.startsWith(other);
        const QString tag = s.left(s.indexOf(u']'));
        if (section && tag.size() > 1 && !tags.contains(tag)) tags << tag;
    }
    return tags;
}

void PrintUnder(const TemplateProfile& profile, const QString& text) {
    db::Cursor& patients = Patients();
    (void)patients.first();
    TReportForm writer;
    writer.SpoolMode = true;
    fuzz::Check(writer.BeginReport());
    FuzzTemplateData data(patients);
    TemplateReader reader(profile, writer, data);
    reader.setTemplate(text);
    reader.ReportDate = QDateTime(QDate(2026, 2, 14), QTime(9, 0));
    reader.SetMargins();
    reader.SetFonts();
    double left, top, width, height;
    int across, down;
    reader.GetLabelMargins(&left, &top);
    reader.GetLabelOptions(&width, &height, &across, &down);
    if (reader.listMode())
        writer.OnHeading = [&reader] { reader.PrintSectionWithinLine(QStringLiteral("[FORMHEADING")); };
    for (const QString& tag : SectionTags(reader.lines())) {
        reader.PrintSection(tag);
        reader.clearPending();
    }
    writer.OnHeading = nullptr;
    (void)writer.EndReport();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    PrintUnder(CustomTemplateProfile(), text);
    PrintUnder(ClaimTemplateProfile(), text);
    PrintUnder(StatementTemplateProfile(), text);
    return 0;
}
