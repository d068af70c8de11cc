// The patient window's notes page: the NOTES memo, import, export, spelling and dictation.
#include <QFile>
#include <QLineEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextStream>
#include <QVBoxLayout>

#include "core/reports/report_printer.h"
#include "core/shell/file_dialogs.h"
#include "core/shell/messages.h"
#include "core/ui/kit/data_source.h"
#include "core/ui/kit/links/memo_link.h"
#include "core/ui/shell/window_factory.h"
#include "core/ui/spelling/spelling_form.h"
#include "patients/ui/dictation/dictation_start.h"
#include "patients/ui/patient/patient_form.h"

namespace tolvenix::ui {

namespace {

// Used by both the import and export dialogs, with "txt" as the default suffix.
const QString kTextFilter = QStringLiteral("Text files (*.txt);;All files (*)");

}  // namespace

void TPatientForm::buildNotesPage(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    m_notes = new QPlainTextEdit(page);
    m_notes->setObjectName(QStringLiteral("DBMemoNotes"));
    m_notes->setAccessibleName(QStringLiteral("Notes"));
    // Binds the memo to the patient's NOTES field through m_dsPatient, so typing in it edits the
    // record.
    new MemoLink(m_notes, m_dsPatient, QStringLiteral("NOTES"));
    layout->addWidget(m_notes, 1);
    auto* buttons = new QHBoxLayout;
    const auto add = [&](const char* caption, const char* name) {
        auto* b = new QPushButton(QLatin1String(caption), page);
        b->setObjectName(QLatin1String(name));
        buttons->addWidget(b);
        return b;
    };
    QPushButton* import = add("&Import", "BitBtnImport");
    QPushButton* exportButton = add("E&xport", "BitBtnExport");
    QPushButton* spelling = add("&Spelling", "BitBtnSpelling");
    QPushButton* print = add("&Print", "BitBtnPrintNotes");
    QPushButton* dictation = add("Voice Dictation", "BitBtnDictation");
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(import, &QPushButton::clicked, this, &TPatientForm::NotesImportClick);
    connect(exportButton, &QPushButton::clicked, this, &TPatientForm::NotesExportClick);
    connect(print, &QPushButton::clicked, this, &TPatientForm::NotesPrintClick);
    // Spelling needs the record to enter edit mode and actually be in Edit state, and a window
    // factory. If EnsureForm gives something that is not a TSpellingForm, the cast is null and
    // nothing happens.
    connect(spelling, &QPushButton::clicked, this, [this] {
        if (!m_dsPatient->edit() || m_dsPatient->state() != DataSetState::Edit || !m_factory)
            return;
        if (auto* speller =
                qobject_cast<TSpellingForm*>(m_factory->EnsureForm(TSpellingForm::FormNumber)))
            speller->CheckSpelling(m_notes);
    });
    connect(dictation, &QPushButton::clicked, this, [this] {
        if (!m_factory) return;
        // Whether text came is no matter here: the notes edit shows it, and a failure was told.
        (void)StartDictation(*m_factory, m_notes, m_status->text());
    });
}

void TPatientForm::NotesImportClick() {
    FileDialogs* dialogs = FileDialogs::instance();
    // Without a dialogs instance, or when the dialog is cancelled, the name is empty and nothing
    // happens.
    const QString name = dialogs ? dialogs->openFileName(QStringLiteral("Import"), {}, kTextFilter,
                                                         QStringLiteral("txt"))
                                 : QString();
    if (name.isEmpty()) return;
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        Messages::error(QStringLiteral("The file %1 could not be read.").arg(name));
        return;
    }
    // The whole file is read before the record enters edit mode, so an unreadable file never
    // starts an edit.
    const QString text = QTextStream(&file).readAll();
    if (db::Status s = m_dsPatient->edit(); !s) {
        Messages::error(RuleOutcome::failed(s).message);
        return;
    }
    // Inserted at the caret as typed text, leaving the clipboard as it was.
    m_notes->setFocus();
    m_notes->insertPlainText(text);
}

void TPatientForm::NotesPrintClick() {
    ReportPrinterDialogs* dialogs = ReportPrinterDialogs::instance();
    std::unique_ptr<QPagedPaintDevice> printer = dialogs ? dialogs->setupPrinter() : nullptr;
    // A cancelled printer setup or a missing patient table prints nothing.
    if (!printer || !m_tablePatient) return;
    // The memo under its title, "LASTNAME Notes".
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat title;
    title.setFontWeight(QFont::Bold);
    title.setFontPointSize(14);
    // The title is bold at 14 points, and the memo follows as a new block in the default format.
    cursor.insertText(QString::fromStdString(m_tablePatient->asString("LASTNAME")).trimmed() +
                          QStringLiteral(" Notes"),
                      title);
    cursor.insertBlock();
    cursor.insertText(m_notes->toPlainText(), QTextCharFormat());
    document.print(printer.get());
}

void TPatientForm::NotesExportClick() {
    FileDialogs* dialogs = FileDialogs::instance();
    const QString name = dialogs ? dialogs->saveFileName(QStringLiteral("Export"), {}, kTextFilter,
                                                         QStringLiteral("txt"))
                                 : QString();
    if (name.isEmpty()) return;
    QFile file(name);
    // Truncate replaces any existing file instead of writing over its start.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        Messages::error(QStringLiteral("The file %1 could not be written.").arg(name));
        return;
    }
    // out is declared after file, so it is destroyed first and flushes its buffered text before
    // the file closes.
    QTextStream out(&file);
    out << m_notes->toPlainText();
    // Ensures a trailing newline: "abc" is written as "abc\n", and empty notes are written as a
    // single "\n".
    if (!m_notes->toPlainText().endsWith(QLatin1Char('\n'))) out << '\n';
}

}  // namespace tolvenix::ui
