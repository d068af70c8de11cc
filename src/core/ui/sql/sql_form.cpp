/*
 * A child window for typing or loading an SQL query, running it against PracticeSqlTables(m_files)
 * and showing the rows in a read-only grid. ExecuteClick closes any previous query and refuses
 * text in which RefusedSqlWord finds a word. Otherwise it opens the query, resets the model to the
 * new columns and fetches the first batch; later batches are fetched as the grid scrolls. The
 * model keeps a reference to m_query, so closeQuery closes the query and resets the model
 * together. Open and Save move the text through UTF-8 files; Print hands the grid and model to
 * PrintSqlResult.
 */
#include "core/ui/sql/sql_form.h"

#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/data/file_form.h"
#include "core/data/paths.h"
#include "core/kit/hourglass_cursor.h"
#include "core/shell/file_dialogs.h"
#include "core/shell/messages.h"
#include "core/sql/sql_word_check.h"
#include "core/ui/shell/child_layout.h"
#include "core/ui/sql/sql_result_model.h"
#include "core/ui/sql/sql_result_print.h"

namespace tolvenix::ui {
namespace {

// Filter and default suffix for both the open and the save file dialogs.
const QString kSqlFilter = QStringLiteral("SQL Files (*.sql);;All Files (*)");
const QString kSqlSuffix = QStringLiteral("sql");

}  // namespace

TSQLForm::TSQLForm(TFileForm& files, QWidget* parent)
    : TChildForm(Lifetime::FreedOnClose, parent), m_files(files) {
    setObjectName("SQLForm");
    setWindowTitle(kSqlCaption);
    auto* content = new QWidget(this);

    auto* labelQuery = new QLabel(QStringLiteral("Enter SQL Query"), content);
    MemoSQL = new QPlainTextEdit(content);
    MemoSQL->setObjectName("MemoSQL");
    // Tab moves focus to the next control instead of typing a tab.
    MemoSQL->setTabChangesFocus(true);
    labelQuery->setBuddy(MemoSQL);
    auto* labelResult = new QLabel(QStringLiteral("Query Result"), content);
    GridResult = new QTableView(content);
    GridResult->setObjectName("GridResult");
    GridResult->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridResult->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Rows as tall as the grid's font plus 4 pixels, for example 16 + 4 = 20.
    GridResult->verticalHeader()->setDefaultSectionSize(GridResult->fontMetrics().height() + 4);
    labelResult->setBuddy(GridResult);
    // m_query is a member built before this body runs, so the model's reference to it is valid
    // here.
    m_model = new SqlResultModel(m_query, this);
    GridResult->setModel(m_model);

    BitBtnExecute = new QPushButton(QStringLiteral("E&xecute Query"), content);
    BitBtnClear = new QPushButton(QStringLiteral("Clea&r Query"), content);
    BitBtnOpen = new QPushButton(QStringLiteral("&Open Query..."), content);
    BitBtnSave = new QPushButton(QStringLiteral("&Save Query..."), content);
    BitBtnPrint = new QPushButton(QStringLiteral("&Print"), content);
    BitBtnClose = new QPushButton(QStringLiteral("&Close Form"), content);
    connect(BitBtnExecute, &QPushButton::clicked, this, &TSQLForm::ExecuteClick);
    connect(BitBtnClear, &QPushButton::clicked, this, &TSQLForm::ClearClick);
    connect(BitBtnOpen, &QPushButton::clicked, this, &TSQLForm::OpenClick);
    connect(BitBtnSave, &QPushButton::clicked, this, &TSQLForm::SaveClick);
    connect(BitBtnPrint, &QPushButton::clicked, this, &TSQLForm::PrintClick);
    connect(BitBtnClose, &QPushButton::clicked, this, &QWidget::close);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b :
         {BitBtnExecute, BitBtnClear, BitBtnOpen, BitBtnSave, BitBtnPrint, BitBtnClose}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(content);
    layout->addWidget(labelQuery);
    // The grid gets three times the memo's share of spare height.
    layout->addWidget(MemoSQL, 1);
    layout->addWidget(labelResult);
    layout->addWidget(GridResult, 3);
    layout->addLayout(buttons);
    setWidget(content);
    resize(760, 520);
}

TSQLForm::~TSQLForm() = default;

void TSQLForm::FormSetup() {
    SizeChildForm(this, nullptr, nullptr);
    MemoSQL->setFocus();
}

void TSQLForm::closeQuery() {
    m_query.close();
    m_model->reset();
}

void TSQLForm::ExecuteClick() {
    // Closing first means a refused or failed query leaves an empty grid rather than the previous
    // result.
    closeQuery();
    const QString text = MemoSQL->toPlainText();
    if (const QString word = RefusedSqlWord(text); !word.isEmpty()) {
        Messages::error(SqlWordRefusedMessage(word));
        return;
    }
    db::Status s;
    {
        HourglassCursor hourglass;
        s = m_query.open(text, PracticeSqlTables(m_files));
        // The model is reset only after a successful open, so it takes the new query's columns
        // before the first batch.
        if (s) {
            m_model->reset();
            s = m_model->fetchBatch();
        }
    }
    // One message covers both a failed open and a failed first fetch, shown after the hourglass is
    // gone.
    if (!s) Messages::statusError(s);
}

void TSQLForm::ClearClick() {
    MemoSQL->clear();
    closeQuery();
}

void TSQLForm::OpenClick() {
    FileDialogs* dialogs = FileDialogs::instance();
    if (!dialogs) return;
    const QString name =
        dialogs->openFileName(QStringLiteral("Open Query"), DataDir(), kSqlFilter, kSqlSuffix);
    if (name.isEmpty()) return;
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        Messages::error(QStringLiteral("Cannot open file ") + name + QStringLiteral(": ") +
                        file.errorString());
        return;
    }
    // The file is read as UTF-8 and replaces the whole memo.
    MemoSQL->setPlainText(QString::fromUtf8(file.readAll()));
}

void TSQLForm::SaveClick() {
    FileDialogs* dialogs = FileDialogs::instance();
    if (!dialogs) return;
    const QString name =
        dialogs->saveFileName(QStringLiteral("Save Query"), DataDir(), kSqlFilter, kSqlSuffix);
    if (name.isEmpty()) return;
    QFile file(name);
    QString text = MemoSQL->toPlainText();
    // Non-empty text always ends with a newline in the file; empty text gives an empty file.
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n'))) text += QLatin1Char('\n');
    // Text mode converts line ends as the platform needs; a failed open, write or flush reports
    // the file's error string.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text) ||
        file.write(text.toUtf8()) < 0 || !file.flush()) {
        Messages::error(QStringLiteral("Cannot write file ") + name + QStringLiteral(": ") +
                        file.errorString());
    }
}

void TSQLForm::PrintClick() {
    PrintSqlResult(GridResult, *m_model, windowTitle(), this);
}

}  // namespace tolvenix::ui
