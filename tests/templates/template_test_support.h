#pragma once

// Template tests: practice tables made from the data dictionary in a temporary folder, a
// recording report writer (the spool), and the reader's view of the files.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QTabBar>
#include <QMap>
#include <QRegularExpression>

#include "core/qt_printing.h"
#include "core/report_test_support.h"
#include "core/reports/report_spool.h"
#include "core/reports/report_writer.h"
#include "core/rules_on_post_fixture.h"
#include "core/shell/messages.h"
#include "templates/template_reader.h"

namespace tolvenix::test {

// Compares with tests/templates/golden/<name>.
inline void ExpectTemplateGolden(const QString& name, const QByteArray& actual) {
    ExpectGoldenIn(QStringLiteral("tests/templates/golden"), name, actual);
}

// The reader's files by logical name over real cursors; the primary walks a repeat block.
class TestTemplateData : public TemplateData {
public:
    QMap<QString, db::Cursor*> files;
    db::Cursor* primaryCursor = nullptr;
    bool ended = false;
    std::function<bool()> filter;
    QMap<QString, double> tokenAmounts;  // what functions read from tokens, by token

    TemplateFile file(const QString& name) override { return {files.value(name), false}; }
    TemplateFile repeatFile(const QString& name) override { return file(name); }
    db::Cursor* primary() override { return primaryCursor; }
    bool primaryAtEnd() override { return ended; }
    void setPrimaryAtEnd(bool atEnd) override { ended = atEnd; }
    db::Status syncTables() override { return {}; }
    bool dataOK() override { return filter ? filter() : true; }
    QString practiceName() override { return QStringLiteral("Maple Street Dental"); }
    std::optional<double> tokenAmount(const QString& token) override {
        if (!tokenAmounts.contains(token)) return std::nullopt;
        return tokenAmounts.value(token);
    }
};

// The Alt keys of what a window shows (labels, buttons, check boxes, tabs), upper case, in the
// order found; a key that appears twice reaches only one of its controls.
inline QStringList ShownAltKeys(QWidget* window) {
    QStringList keys;
    const auto add = [&keys](const QString& text) {
        const qsizetype amp = text.indexOf(u'&');
        if (amp >= 0 && amp + 1 < text.size()) keys << text.at(amp + 1).toUpper();
    };
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window)) continue;
        if (auto* label = qobject_cast<QLabel*>(w)) add(label->text());
        else if (auto* button = qobject_cast<QAbstractButton*>(w)) add(button->text());
        else if (auto* tabs = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < tabs->count(); ++i) add(tabs->tabText(i));
    }
    return keys;
}

inline QStringList RepeatedKeys(const QStringList& keys) {
    QStringList twice;
    for (const QString& key : keys)
        if (keys.count(key) > 1 && !twice.contains(key)) twice << key;
    return twice;
}

// The text cells of a spool, one "x,row,width,justify,font:text" a cell, in writing order.
inline QStringList TextCells(const QList<SpoolRow>& rows) {
    QStringList out;
    for (const SpoolRow& r : rows) {
        if (r.Code != kSpoolText) continue;
        out << QStringLiteral("%1,%2,%3,%4,%5:%6")
                   .arg(r.Col, 0, 'g', 6)
                   .arg(r.Row, 0, 'g', 6)
                   .arg(r.Width, 0, 'g', 6)
                   .arg(r.Justify)
                   .arg(r.Font)
                   .arg(r.Text);
    }
    return out;
}

// Only the texts of the cells that are not empty.
inline QStringList CellTexts(const QList<SpoolRow>& rows) {
    QStringList out;
    for (const SpoolRow& r : rows)
        if (r.Code == kSpoolText && !r.Text.isEmpty()) out << r.Text;
    return out;
}

// A template printed through the reader on a spooling writer: the section's rows.
struct ReaderRun {
    TReportForm writer;
    TestTemplateData data;
    std::unique_ptr<TemplateReader> reader;

    explicit ReaderRun(const QString& text, TemplateProfile profile = CustomTemplateProfile()) {
        writer.SpoolMode = true;
        EXPECT_TRUE(writer.BeginReport());
        reader = std::make_unique<TemplateReader>(profile, writer, data);
        reader->setTemplate(text);
        reader->ReportDate = QDateTime(QDate(2026, 2, 14), QTime(9, 0));
        reader->SetMargins();
        reader->SetFonts();
    }
    QList<SpoolRow> print(const QString& tag = QStringLiteral("[FORMDETAIL")) {
        reader->PrintSection(tag);
        EXPECT_TRUE(writer.EndReport());
        return writer.Document() ? writer.Document()->rows() : QList<SpoolRow>{};
    }
};

}  // namespace tolvenix::test
