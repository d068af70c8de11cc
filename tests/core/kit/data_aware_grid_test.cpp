/*
 * Tests a QTableView driven by CursorTableModel, bound through GridLink to a DataSource. The model
 * reads rows in batches of kFetchBatch around the cursor, not the whole table. CountingFileSystem
 * wraps posix files and sums the bytes read, so the 100,000-row tests can bound both rows fetched
 * and bytes read. Those tests also check that scrolling fetches rows without moving the cursor,
 * and that seeks and Ctrl+Home/End rebuild the window. The five-row fixture checks that the
 * current row, refreshes, cell edits, appends, deletes and filters keep the cursor and the view in
 * step.
 */
#include <QKeyEvent>
#include <QScrollBar>
#include <QTableView>

#include "core/shell/messages.h"
#include "core/ui/kit/cursor_table_model.h"
#include "core/ui/kit/data_source.h"
#include "core/ui/kit/links/grid_link.h"
#include "data_aware_test_util.h"

namespace tolvenix::ui {
namespace {

using test::addRow;

// Counts the bytes read through it, so a test can prove how much of a table was read.
class CountingFileSystem : public db::FileSystem {
public:
    // Forwards every call to the real file; only read adds to the counter, which is owned by the
    // file system.
    class CountingFile : public db::File {
    public:
        CountingFile(std::unique_ptr<db::File> real, uint64_t* bytesRead)
            : m_real(std::move(real)), m_bytesRead(bytesRead) {}
        db::Status read(uint64_t offset, void* buffer, size_t n, size_t* got) override {
            db::Status s = m_real->read(offset, buffer, n, got);
            *m_bytesRead += *got;
            return s;
        }
        db::Status write(uint64_t offset, const void* data, size_t n) override {
            return m_real->write(offset, data, n);
        }
        db::Result<uint64_t> size() override { return m_real->size(); }
        db::Status truncate(uint64_t length) override { return m_real->truncate(length); }
        db::Status lockRange(uint64_t offset, uint64_t length, db::LockMode mode) override {
            return m_real->lockRange(offset, length, mode);
        }
        db::Status unlockRange(uint64_t offset, uint64_t length) override {
            return m_real->unlockRange(offset, length);
        }
        db::Status lockOpenMode(db::LockMode mode) override { return m_real->lockOpenMode(mode); }

    private:
        std::unique_ptr<db::File> m_real;
        // Points at CountingFileSystem::bytesRead, so a file opened through it must not outlive
        // that file system.
        uint64_t* m_bytesRead;
    };

    db::Result<std::unique_ptr<db::File>> open(const std::string& path,
                                               db::OpenMode mode) override {
        // Opens through the posix file system and wraps the result; a failed open returns its
        // status without a wrapper.
        auto f = db::FileSystem::posix().open(path, mode);
        if (!f) return f.status();
        return std::unique_ptr<db::File>(new CountingFile(std::move(*f), &bytesRead));
    }
    // Removal, renaming, existence checks and listing read no table data, so they go straight to
    // posix.
    db::Status remove(const std::string& path) override { return posix().remove(path); }
    db::Status rename(const std::string& a, const std::string& b) override {
        return posix().rename(a, b);
    }
    bool exists(const std::string& path) override { return posix().exists(path); }
    db::Result<std::vector<std::string>> list(const std::string& dir) override {
        return posix().list(dir);
    }

    uint64_t bytesRead = 0;
};

// Returns the display text of one cell, as the view would show it.
QString cell(const CursorTableModel& model, int row, int column) {
    return model.data(model.index(row, column)).toString();
}

// The true on BALANCE marks a column the model does not let the user edit; column 3 comes out
// without ItemIsEditable.
const QList<GridColumn> kColumns = {{"CODE", "Code"},
                                    {"LASTNAME", "Last Name"},
                                    {"BIRTHDATE", "Birth Date"},
                                    {"BALANCE", "Balance", true}};

// A grid shown over a table whose cursor reads through a counting file system, ordered by
// `tag` when one is given.
struct CountedGrid {
    // If the open or setIndex fails, it returns with cursor null and nothing else built; the tests
    // ASSERT_TRUE(grid.cursor) to catch that.
    explicit CountedGrid(const std::string& path, const char* tag = "") {
        auto opened = db::Cursor::open(path, db::AccessMode::Shared, fs);
        if (!opened.ok() || (*tag && !(*opened)->setIndex(tag).ok())) return;
        cursor = std::move(*opened);
        source = std::make_unique<DataSource>(cursor.get());
        model = std::make_unique<CursorTableModel>(source.get(), kColumns);
        // The view is sized, shown and given a turn of the event loop, so it lays out and asks the
        // model for its visible rows before the counts are checked.
        view.resize(500, 300);
        new GridLink(&view, model.get());
        view.show();
        QApplication::processEvents();
    }

    // Declared first so it is built before the cursor opens through it and destroyed after the
    // cursor that holds its files.
    CountingFileSystem fs;
    std::unique_ptr<db::Cursor> cursor;
    std::unique_ptr<DataSource> source;
    std::unique_ptr<CursorTableModel> model;
    QTableView view;
};

TEST(DataAwareGrid, HundredThousandRowsOpenAndScrollReadingOnlyWhatIsShown) {
    test::EnsureTestApplication();
    db::testing::TempDir dir;
    const std::string path = test::createPatientTable(dir);
    constexpr uint32_t kRows = 100000;
    // Rows get codes P1..P100000 and names Name1..Name100000; every other field is left blank.
    test::bulkFill(path, kRows, [](uint32_t r, const db::FieldDef& f) -> std::string {
        if (f.name == "CODE") return "P" + std::to_string(r + 1);
        if (f.name == "LASTNAME") return "Name" + std::to_string(r + 1);
        return "";
    });
    const uint64_t fileSize = db::testing::readFile(path).size();

    CountedGrid grid(path);
    ASSERT_TRUE(grid.cursor);
    const CountingFileSystem& fs = grid.fs;
    db::Cursor* cursor = grid.cursor.get();
    CursorTableModel& model = *grid.model;
    QTableView& view = grid.view;

    // Opening the grid fetches at most two batches of the 100,000 rows.
    EXPECT_LE(model.rowCount(), 2 * CursorTableModel::kFetchBatch);
    EXPECT_LE(model.rowsRead(), 2 * CursorTableModel::kFetchBatch);
    EXPECT_EQ(cell(model, 0, 0), "P1");
    EXPECT_EQ(model.currentRow(), 0);
    EXPECT_EQ(view.currentIndex().row(), 0);

    // Ten pages down: rows are fetched as they come into view, and the cursor stays put.
    for (int page = 0; page < 10; ++page) {
        // Each jump to the scrollbar's maximum reaches the end of the rows fetched so far, which
        // makes the model fetch the next batch.
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
        QApplication::processEvents();
    }
    EXPECT_GT(model.rowCount(), 2 * CursorTableModel::kFetchBatch);
    // Two batches at opening plus at most one per page for ten pages gives the bound of twelve
    // batches.
    EXPECT_LE(model.rowsRead(), 12 * CursorTableModel::kFetchBatch);
    EXPECT_EQ(model.rowsRead(), model.rowCount());  // each row read once
    // Fetching rows for display must not move the cursor off record 1.
    EXPECT_EQ(cursor->recordNumber(), 1u);
    EXPECT_FALSE(cursor->eof());
    const int last = model.rowCount() - 1;
    EXPECT_EQ(cell(model, last, 1), "Name" + QString::number(last + 1));
    // Less than a tenth of the file's bytes are read, so the grid never scans the whole table.
    EXPECT_LT(fs.bytesRead, fileSize / 10) << "read " << fs.bytesRead << " of " << fileSize;

    // Choosing a fetched row moves the cursor there.
    view.setCurrentIndex(model.index(300, 1));
    EXPECT_EQ(cursor->recordNumber(), 301u);
    EXPECT_EQ(cursor->asString("CODE"), "P301");
}

TEST(DataAwareGrid, JumpsAndScrollsBothWaysReadOnlyTheRowsAroundTheCursor) {
    test::EnsureTestApplication();
    db::testing::TempDir dir;
    const std::string path = test::createPatientTable(dir);
    constexpr uint32_t kRows = 100000;
    test::bulkFill(path, kRows, [](uint32_t r, const db::FieldDef& f) -> std::string {
        // Six-digit zero padding makes the text order match the numeric order: P000001 up to
        // P100000.
        if (f.name == "CODE") return QString::asprintf("P%06u", r + 1).toStdString();
        return "";
    });
    {
        // The tag is added through an exclusive cursor inside a block, which closes it before the
        // grid opens the table shared.
        auto exclusive = test::openCursor(path, db::AccessMode::Exclusive);
        ASSERT_TRUE(exclusive->table().addIndexTag("DOWN", "CODE", true).ok());
    }
    const uint64_t fileSize = db::testing::readFile(path).size();
    CountedGrid grid(path, "DOWN");
    ASSERT_TRUE(grid.cursor);
    const CountingFileSystem& fs = grid.fs;
    db::Cursor* cursor = grid.cursor.get();
    DataSource& source = *grid.source;
    CursorTableModel& model = *grid.model;
    QTableView& view = grid.view;
    // Strips the leading "P" and parses the number, so neighbouring rows can be compared
    // numerically.
    const auto codeAt = [&](int row) { return cell(model, row, 0).mid(1).toInt(); };
    // The rows of the window follow each other in the tag's (descending) order.
    const auto contiguous = [&] {
        for (int r = 1; r < model.rowCount(); ++r)
            if (codeAt(r) != codeAt(r - 1) - 1) return false;
        return true;
    };
    const auto shownRowIsCurrent = [&] {
        return model.currentRow() >= 0 && view.currentIndex().row() == model.currentRow() &&
               cell(model, model.currentRow(), 0).toStdString() == cursor->asString("CODE");
    };
    // Returns how many rows the model read during the action, counted after the events it queued
    // have been processed.
    const auto readBy = [&](const std::function<void()>& act) {
        const qint64 before = model.rowsRead();
        act();
        QApplication::processEvents();
        return model.rowsRead() - before;
    };
    constexpr int kBatch = CursorTableModel::kFetchBatch;
    EXPECT_TRUE(model.atStart());
    EXPECT_EQ(codeAt(0), 100000);

    // A find far down builds a window around the row found.
    EXPECT_LE(readBy([&] {
                  auto found = cursor->seek(db::IndexKey::text("P050000"));
                  ASSERT_TRUE(found.ok() && *found);
                  // seek moves only the cursor; resync makes the source and the model rebuild the
                  // window around the row found.
                  source.resync();
              }),
              3 * kBatch);
    EXPECT_TRUE(shownRowIsCurrent());
    // In descending order, the row above P050000 is 50001 and the row below is 49999.
    EXPECT_EQ(codeAt(model.currentRow() - 1), 50001);
    EXPECT_EQ(codeAt(model.currentRow() + 1), 49999);
    EXPECT_FALSE(model.atStart());
    EXPECT_FALSE(model.atEnd());

    // Scrolling up to the window's top fetches the rows before it; the cursor stays put.
    const int rowsBefore = model.rowCount();
    // Five jumps to the top fetch at most one batch each, plus slack, giving the bound of six
    // batches.
    EXPECT_LE(readBy([&] {
                  for (int page = 0; page < 5; ++page) {
                      view.verticalScrollBar()->setValue(0);
                      QApplication::processEvents();
                  }
              }),
              6 * kBatch);
    EXPECT_GE(model.rowCount(), rowsBefore + 4 * kBatch);
    EXPECT_TRUE(contiguous());
    EXPECT_EQ(cursor->asString("CODE"), "P050000");
    EXPECT_TRUE(shownRowIsCurrent());
    // Rows inserted above the window shift the scroll position, so the rows already shown stay in
    // view instead of jumping to the top.
    EXPECT_GT(view.verticalScrollBar()->value(), 0) << "the rows shown stay where they were";

    // Ctrl+End goes to the last row of the order, not of the window.
    view.setFocus();
    EXPECT_LE(readBy([&] {
                  QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
                  QApplication::sendEvent(&view, &end);
              }),
              3 * kBatch);
    // In descending order, the last row is the lowest code, P000001.
    EXPECT_EQ(cursor->asString("CODE"), "P000001");
    EXPECT_TRUE(model.atEnd());
    EXPECT_EQ(model.currentRow(), model.rowCount() - 1);
    EXPECT_TRUE(shownRowIsCurrent());

    // Stepping back past the window's top grows the window by a batch.
    for (int step = 0; step < kBatch + 5; ++step) ASSERT_TRUE(source.prior().ok());
    EXPECT_EQ(cursor->asString("CODE"), QString::asprintf("P%06d", kBatch + 6).toStdString());
    EXPECT_TRUE(shownRowIsCurrent());
    EXPECT_TRUE(model.atEnd());
    EXPECT_TRUE(contiguous());

    // Ctrl+Home: back to the first row.
    QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::ControlModifier);
    QApplication::sendEvent(&view, &home);
    EXPECT_EQ(cursor->asString("CODE"), "P100000");
    EXPECT_TRUE(model.atStart());
    EXPECT_EQ(model.currentRow(), 0);
    EXPECT_TRUE(shownRowIsCurrent());

    // A grid taller than a new window fills itself with the rows before it.
    view.resize(500, 4000);
    QApplication::processEvents();
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
    QApplication::sendEvent(&view, &end);
    QApplication::processEvents();
    EXPECT_GT(model.rowCount(), 2 * kBatch);
    EXPECT_EQ(model.currentRow(), model.rowCount() - 1);
    EXPECT_TRUE(shownRowIsCurrent());
    EXPECT_TRUE(contiguous());
    EXPECT_LT(fs.bytesRead, fileSize / 10) << "read " << fs.bytesRead << " of " << fileSize;
}

// Five rows ADAMS..EVANS, all with BALANCE 12.5, in record order.
class DataAwareGridTest : public test::PatientSourceTest {
protected:
    void SetUp() override {
        openPatients([](db::Cursor& c) {
            const char* names[] = {"ADAMS", "BAKER", "CLARK", "DAVIS", "EVANS"};
            for (const char* name : names)
                addRow(c, [name](db::Cursor& r) {
                    EXPECT_TRUE(r.setString("CODE", name).ok());
                    EXPECT_TRUE(r.setString("LASTNAME", name).ok());
                    EXPECT_TRUE(r.setNumber("BALANCE", 12.5).ok());
                });
        });
        m_model = std::make_unique<CursorTableModel>(m_source.get(), kColumns);
        m_view.resize(500, 300);
        new GridLink(&m_view, m_model.get());
    }

    QStringList codes() const {
        QStringList out;
        for (int r = 0; r < m_model->rowCount(); ++r) out << cell(*m_model, r, 0);
        return out;
    }

    std::unique_ptr<CursorTableModel> m_model;
    QTableView m_view;
};

TEST_F(DataAwareGridTest, CurrentRowFollowsTheCursorAndTheView) {
    EXPECT_EQ(codes(), QStringList({"ADAMS", "BAKER", "CLARK", "DAVIS", "EVANS"}));
    // The grid shows BALANCE with two decimals, "12.50", unlike quantityText, which drops trailing
    // zeros.
    EXPECT_EQ(cell(*m_model, 0, 3), "12.50");
    ASSERT_TRUE(m_source->next().ok());
    EXPECT_EQ(m_model->currentRow(), 1);
    EXPECT_EQ(m_view.currentIndex().row(), 1);
    ASSERT_TRUE(m_source->last().ok());
    EXPECT_EQ(m_view.currentIndex().row(), 4);

    m_view.setCurrentIndex(m_model->index(2, 0));
    EXPECT_EQ(m_cursor->asString("CODE"), "CLARK");
    EXPECT_EQ(m_model->currentRow(), 2);
}

TEST_F(DataAwareGridTest, ShowsWhatAnotherCursorPostedAfterRefresh) {
    // Another cursor renames record 2, appends FROST as record 6 and deletes record 1. The grid
    // shows none of this until refresh.
    auto other = test::openCursor(m_path);
    ASSERT_TRUE(other->goTo(2).ok());
    ASSERT_TRUE(other->edit().ok());
    ASSERT_TRUE(other->setString("LASTNAME", "Baxter").ok());
    ASSERT_TRUE(other->post().ok());
    addRow(*other, [](db::Cursor& r) { EXPECT_TRUE(r.setString("CODE", "FROST").ok()); });
    ASSERT_TRUE(other->goTo(1).ok());
    ASSERT_TRUE(other->deleteRecord().ok());

    ASSERT_TRUE(m_source->goTo(3).ok());
    ASSERT_TRUE(m_source->refresh().ok());
    EXPECT_EQ(codes(), QStringList({"BAKER", "CLARK", "DAVIS", "EVANS", "FROST"}));
    EXPECT_EQ(cell(*m_model, 0, 1), "Baxter");
    // The cursor was on record 3 (CLARK); with ADAMS gone it stays current but moves up to view
    // row 1.
    EXPECT_EQ(m_model->currentRow(), 1);  // still on CLARK
    EXPECT_EQ(m_view.currentIndex().row(), 1);
}

TEST_F(DataAwareGridTest, EditingCellsPostsWhenTheRowIsLeft) {
    EXPECT_TRUE(m_model->flags(m_model->index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(m_model->flags(m_model->index(0, 3)) & Qt::ItemIsEditable);  // read-only column

    // Setting a cell on view row 1 moves the cursor to record 2 and puts it in edit; the value is
    // not yet posted.
    ASSERT_TRUE(m_model->setData(m_model->index(1, 1), "Baker-Smith"));
    EXPECT_EQ(m_cursor->recordNumber(), 2u);
    EXPECT_EQ(m_source->state(), DataSetState::Edit);
    EXPECT_EQ(cell(*m_model, 1, 1), "Baker-Smith");
    // Setting a cell on another row posts record 2 before moving to record 4 and editing its date.
    ASSERT_TRUE(m_model->setData(m_model->index(3, 2), "7/4/1976"));  // leaving posts the row
    EXPECT_EQ(m_cursor->recordNumber(), 4u);
    auto reader = test::openCursor(m_path, db::AccessMode::ReadOnly);
    ASSERT_TRUE(reader->goTo(2).ok());
    EXPECT_EQ(reader->asString("LASTNAME"), "Baker-Smith");

    // An invalid date is refused with a message, and the row keeps its earlier "7/4/1976", which
    // the post then writes as 19760704.
    EXPECT_FALSE(m_model->setData(m_model->index(3, 2), "13/45/1976"));
    EXPECT_EQ(m_messages.lastText(), "'13/45/1976' is not a valid date");
    ASSERT_TRUE(m_source->post().ok());
    ASSERT_TRUE(reader->goTo(4).ok());
    EXPECT_EQ(reader->asString("BIRTHDATE"), "19760704");

    // Once the model is read-only, setData refuses every cell, even columns that are otherwise
    // editable.
    m_model->setReadOnly(true);
    EXPECT_FALSE(m_model->setData(m_model->index(0, 1), "X"));
}

TEST_F(DataAwareGridTest, NewRowShowsWhileInsertedAndDeletedRowsLeave) {
    // Append adds a provisional row at the end and makes it current. Cancel removes it, and the
    // current row goes back to 0.
    ASSERT_TRUE(m_source->append().ok());
    EXPECT_EQ(m_model->rowCount(), 6);
    EXPECT_EQ(m_view.currentIndex().row(), 5);
    ASSERT_TRUE(m_source->setFieldText("CODE", "AARON").ok());
    EXPECT_EQ(cell(*m_model, 5, 0), "AARON");
    m_source->cancel();
    EXPECT_EQ(codes(), QStringList({"ADAMS", "BAKER", "CLARK", "DAVIS", "EVANS"}));
    EXPECT_EQ(m_model->currentRow(), 0);

    ASSERT_TRUE(m_source->append().ok());
    ASSERT_TRUE(m_source->setFieldText("CODE", "FOX").ok());
    ASSERT_TRUE(m_source->post().ok());
    EXPECT_EQ(codes(), QStringList({"ADAMS", "BAKER", "CLARK", "DAVIS", "EVANS", "FOX"}));
    EXPECT_EQ(m_model->currentRow(), 5);
    // recordNumberAt maps a view row to its record number: FOX, at row 5, is record 6.
    EXPECT_EQ(m_model->recordNumberAt(5), 6u);

    ASSERT_TRUE(m_source->goTo(2).ok());
    // Deleting BAKER removes its row; the cursor lands on the next row, CLARK, now at view row 1.
    ASSERT_TRUE(m_source->deleteRecord().ok());
    EXPECT_EQ(codes(), QStringList({"ADAMS", "CLARK", "DAVIS", "EVANS", "FOX"}));
    EXPECT_EQ(m_cursor->asString("CODE"), "CLARK");
    EXPECT_EQ(m_model->currentRow(), 1);

    // FOX was appended without a BALANCE, so "BALANCE > 0" leaves it out.
    ASSERT_TRUE(m_source->setFilter("BALANCE > 0").ok());
    EXPECT_EQ(codes(), QStringList({"ADAMS", "CLARK", "DAVIS", "EVANS"}));
}

}  // namespace
}  // namespace tolvenix::ui
