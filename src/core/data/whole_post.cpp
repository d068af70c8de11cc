#include "core/data/whole_post.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>

#include "core/data/undo_row_change.h"
#include "tolvenix/db/table.h"

namespace tolvenix {

namespace whole_post_journal {

// The journal: a header (magic, entry count, payload length, payload checksum); per row the
// record number it was written at, 0 until it is; then the payload, per row its kind, its
// table's file name, its record number (for a new row: the table's count before the post), its
// length, the old bytes of an edited row and the new bytes. A journal whose checksum fails was
// cut short by a power cut before any row followed it: it counts as none. A row's number goes
// into its place once the row is written and out again before the row is put back, so a row
// with its number holds the post's change (and whatever another program changed since): the
// settling takes that change out even from a row changed since, and finds a new row changed
// since. Each number lies within one sector, and a power cut that keeps the payload kept the
// numbers before it. A deleted row is an edited one whose new bytes differ from its old only in
// the delete mark: its deletion is taken back by that mark alone.
constexpr char kMagic[4] = {'T', 'W', 'P', '2'};
constexpr size_t kHeaderBytes = 4 + 4 + 8 + 8;
constexpr size_t kNumberBytes = sizeof(uint32_t);
constexpr uint8_t kEdited = 1;
constexpr uint8_t kAdded = 2;
// Programs posting at the same moment each take a journal of their own.
constexpr int kSlots = 32;

std::string slotPath(const std::string& folder, int n) {
    return (std::filesystem::path(folder) / ("WHOLEPOST" + std::to_string(n) + ".TPJ")).string();
}

uint64_t checksum(const uint8_t* bytes, size_t n) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < n; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    return h;
}

template <class T>
void put(std::vector<uint8_t>& out, T value) {
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), p, p + sizeof value);
}

template <class T>
bool take(const std::vector<uint8_t>& in, size_t& at, T* value) {
    if (in.size() - at < sizeof(T)) return false;
    std::memcpy(value, in.data() + at, sizeof(T));
    at += sizeof(T);
    return true;
}

std::string fileName(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

struct Entry {
    uint8_t kind = 0;
    std::string name;
    uint32_t recno = 0;
    std::vector<uint8_t> before;
    std::vector<uint8_t> after;
    uint32_t written = 0;  // the row's record number while it holds the post's change
};

db::Status damaged(const std::string& path) {
    return {db::ErrorKind::Corrupt, "The journal " + path + " of a whole post is damaged"};
}

// A journal's entries; none when it holds no post.
db::Result<std::vector<Entry>> readJournal(db::File& file, const std::string& path) {
    auto size = file.size();
    if (!size) return size.status();
    std::vector<Entry> entries;
    if (*size < kHeaderBytes) return entries;
    std::vector<uint8_t> header(kHeaderBytes);
    size_t got = 0;
    if (db::Status s = file.read(0, header.data(), header.size(), &got); !s) return s;
    if (got != header.size() || std::memcmp(header.data(), kMagic, 4) != 0) return entries;
    size_t at = 4;
    uint32_t count = 0;
    uint64_t length = 0, sum = 0;
    (void)take(header, at, &count);
    (void)take(header, at, &length);
    (void)take(header, at, &sum);
    if (count > (*size - kHeaderBytes) / kNumberBytes ||
        length > *size - kHeaderBytes - count * kNumberBytes)
        return entries;
    std::vector<uint8_t> numbers(count * kNumberBytes);
    std::vector<uint8_t> payload(length);
    if (db::Status s = file.read(kHeaderBytes, numbers.data(), numbers.size(), &got); !s) return s;
    if (got != numbers.size()) return entries;
    if (db::Status s =
            file.read(kHeaderBytes + numbers.size(), payload.data(), payload.size(), &got);
        !s)
        return s;
    if (got != payload.size() || checksum(payload.data(), payload.size()) != sum) return entries;
    size_t numberAt = 0;
    at = 0;
    for (uint32_t i = 0; i < count; ++i) {
        Entry e;
        uint16_t nameLength = 0;
        uint32_t rowLength = 0;
        if (!take(payload, at, &e.kind) || !take(payload, at, &nameLength) ||
            payload.size() - at < nameLength)
            return damaged(path);
        e.name.assign(reinterpret_cast<const char*>(payload.data() + at), nameLength);
        at += nameLength;
        if (!take(payload, at, &e.recno) || !take(payload, at, &rowLength)) return damaged(path);
        const size_t rows = e.kind == kEdited ? 2 : 1;
        if ((e.kind != kEdited && e.kind != kAdded) || (payload.size() - at) / rows < rowLength)
            return damaged(path);
        if (e.kind == kEdited) {
            e.before.assign(payload.begin() + long(at), payload.begin() + long(at + rowLength));
            at += rowLength;
        }
        e.after.assign(payload.begin() + long(at), payload.begin() + long(at + rowLength));
        at += rowLength;
        (void)take(numbers, numberAt, &e.written);
        if (e.written && (e.kind == kAdded ? e.written <= e.recno : e.written != e.recno))
            return damaged(path);
        entries.push_back(std::move(e));
    }
    return entries;
}

db::Status writeJournal(db::File& file, const std::vector<Entry>& entries) {
    std::vector<uint8_t> payload;
    for (const Entry& e : entries) {
        put(payload, e.kind);
        put(payload, uint16_t(e.name.size()));
        payload.insert(payload.end(), e.name.begin(), e.name.end());
        put(payload, e.recno);
        put(payload, uint32_t(e.after.size()));
        payload.insert(payload.end(), e.before.begin(), e.before.end());
        payload.insert(payload.end(), e.after.begin(), e.after.end());
    }
    std::vector<uint8_t> out(kMagic, kMagic + 4);
    put(out, uint32_t(entries.size()));
    put(out, uint64_t(payload.size()));
    put(out, checksum(payload.data(), payload.size()));
    for (const Entry& e : entries) put(out, e.written);
    out.insert(out.end(), payload.begin(), payload.end());
    return file.write(0, out.data(), out.size());
}

// The record number the row of entry `index` was written at; 0: it no longer holds the change.
db::Status noteWritten(db::File& file, size_t index, uint32_t recno) {
    return file.write(kHeaderBytes + index * kNumberBytes, &recno, sizeof recno);
}

// The post no longer counts: its magic goes.
db::Status clearJournal(db::File& file) {
    const uint8_t none[4] = {};
    return file.write(0, none, sizeof none);
}

bool sameFields(const uint8_t* a, const uint8_t* b, size_t length) {
    return std::memcmp(a + 1, b + 1, length - 1) == 0;
}

// Whether an edited row's change is its deletion.
bool removal(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after) {
    return after[0] == '*' && before[0] != '*';
}

using TableOf = std::function<db::Result<db::Table*>(const std::string& name)>;

// One row a rollback changes, held by its record lock from the reading to the writing.
struct Undo {
    db::Table* table = nullptr;
    uint32_t recno = 0;
    size_t entry = 0;
    bool added = false;                // deleted; else written over
    bool undelete = false;             // its delete mark taken off; else written over
    std::vector<uint8_t> row, undone;  // an edited row as it is and as it will be
};

// What one entry of a journal takes back, read and held, or nothing.
db::Result<std::optional<Undo>> undoOf(const Entry& e, size_t index, const TableOf& tableOf) {
    auto table = tableOf(e.name);
    if (!table) return table.status();
    db::Table& t = **table;
    if (t.recordLength() != e.after.size())
        return db::Status(db::ErrorKind::Corrupt,
                          "The journal of a whole post does not fit " + t.path());
    auto count = t.refreshRecordCount();
    if (!count) return count.status();
    Undo undo{&t, e.kind == kAdded ? e.written : e.recno, index, e.kind == kAdded, false, {}, {}};
    std::vector<uint8_t> row(e.after.size());
    if (undo.added && !undo.recno) {
        for (uint32_t recno = e.recno + 1; recno <= *count && !undo.recno; ++recno) {
            if (db::Status s = t.readRecord(recno, row.data()); !s) return s;
            if (row[0] != '*' && sameFields(row.data(), e.after.data(), row.size()))
                undo.recno = recno;
        }
    }
    if (!undo.recno || undo.recno > *count) return std::optional<Undo>();
    if (db::Status s = t.lockRecord(undo.recno); !s) return s;
    if (undo.added) return std::optional<Undo>(std::move(undo));
    db::Status s = t.readRecord(undo.recno, row.data());
    if (s && removal(e.before, e.after)) {
        // The post's deletion goes while the row still has it, written or not yet noted.
        undo.undelete =
            row[0] == '*' && (e.written || sameFields(row.data(), e.after.data(), row.size()));
        if (undo.undelete) return std::optional<Undo>(std::move(undo));
        t.unlockRecord(undo.recno);
        return std::optional<Undo>();
    }
    std::vector<uint8_t> undone = row;
    if (s && e.written) {
        s = UndoRowChange(t.layout(), e.before.data(), e.after.data(), undone.data(),
                          "Record " + std::to_string(e.recno) + " of " + t.path());
    } else if (s && sameFields(row.data(), e.after.data(), row.size())) {
        undone = e.before;
        undone[0] = row[0];
    }
    if (!s || undone == row) {
        t.unlockRecord(undo.recno);
        if (!s) return s;
        return std::optional<Undo>();
    }
    undo.row = std::move(row);
    undo.undone = std::move(undone);
    return std::optional<Undo>(std::move(undo));
}

// Rolls back one journal's post. A row with its number was written: an edited one loses the
// post's change and keeps what another program changed since (UndoRowChange), a new one is
// deleted, changed since or not, as the totals it fed go back, a deleted one is not. A row
// without was not written, or the kill came between the row and its number: an edited one gets
// its old bytes back (a deleted one its mark off) if it still holds what the post wrote, a new
// one is the first row after the count before the post that does, and is deleted. Every row is
// read and held first, so a row held elsewhere or damaged stops the rollback before it changes
// anything; an edited row's number leaves the journal before the row is written back, so a
// rollback tried again never takes the change out twice.
db::Status rollBack(db::File& journal, const std::vector<Entry>& entries, const TableOf& tableOf) {
    std::vector<Undo> undos;
    db::Status s;
    for (size_t i = entries.size(); i-- > 0 && s;) {
        auto undo = undoOf(entries[i], i, tableOf);
        if (!undo)
            s = undo.status();
        else if (*undo)
            undos.push_back(std::move(**undo));
    }
    for (size_t i = 0; i < undos.size() && s; ++i) {
        const Undo& u = undos[i];
        if (u.added) {
            s = u.table->setDeleted(u.recno, true);
        } else if (u.undelete) {
            s = noteWritten(journal, u.entry, 0);
            if (s) s = u.table->setDeleted(u.recno, false);
        } else {
            s = noteWritten(journal, u.entry, 0);
            if (s) s = u.table->writeRecord(u.recno, u.row.data(), u.undone.data());
        }
    }
    for (const Undo& u : undos) u.table->unlockRecord(u.recno);
    return s;
}

// One journal held by its lock for the length of a post (or a settling).
struct Slot {
    std::unique_ptr<db::File> file;
    std::string path;
};

// The journal at `path` alone, or nothing when a live program holds it.
db::Result<std::optional<Slot>> holdSlot(db::FileSystem& fs, const std::string& folder,
                                         const std::string& path) {
    const bool existed = fs.exists(path);
    auto file = fs.open(path, existed ? db::OpenMode::ReadWrite : db::OpenMode::OpenOrCreate);
    if (!file) return file.status();
    db::Status s = (*file)->lockRange(0, 1, db::LockMode::Exclusive);
    if (s.kind() == db::ErrorKind::Locked) return std::optional<Slot>();
    if (!s) return s;
    // The journal's name lasts before any row counts on it.
    if (!existed) {
        if (s = (*file)->sync(); !s) return s;
        if (s = fs.syncDirectory(folder); !s) return s;
    }
    return std::optional<Slot>(Slot{std::move(*file), path});
}

db::Status settle(Slot& slot, const TableOf& tableOf) {
    auto entries = readJournal(*slot.file, slot.path);
    if (!entries) return entries.status();
    if (entries->empty()) return {};
    if (db::Status s = rollBack(*slot.file, *entries, tableOf); !s) return s;
    return clearJournal(*slot.file);
}

TableOf openedIn(db::FileSystem& fs, const std::string& folder,
                 std::vector<std::shared_ptr<db::Table>>& opened) {
    return [&fs, folder, &opened](const std::string& name) -> db::Result<db::Table*> {
        auto table =
            db::Table::open(db::resolvePathCase(fs, folder, name), db::AccessMode::Shared, fs);
        if (!table) return table.status();
        opened.push_back(*table);
        return table->get();
    };
}

}  // namespace whole_post_journal

namespace wpj = whole_post_journal;

WholePost::~WholePost() {
    release();
}

void WholePost::release() {
    for (const Row& row : m_rows)
        if (!row.added) row.table->unlockRecord(row.recno);
    m_rows.clear();
}

size_t WholePost::staged(db::Cursor& cursor, uint32_t recno) const {
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const Row& row = m_rows[i];
        if (!row.added && row.table == &cursor.table() && row.recno == recno) return i;
    }
    return kNotStaged;
}

db::Status WholePost::stage(db::Cursor& cursor, const Row* base, const Fill& fill,
                            std::vector<uint8_t>* after) {
    if (base) {
        // What this post already staged for the row is where this change starts.
        for (int f = 0; f < cursor.fieldCount(); ++f) {
            if (cursor.fieldDef(f).isMemo()) continue;
            if (db::Status s = cursor.setStoredBytes(f, base->after.data()); !s) return s;
        }
    }
    db::Status s = fill(cursor);
    if (s) s = cursor.prepareRow();
    if (!s) return s;
    const uint8_t* bytes = cursor.recordBytes();
    after->assign(bytes, bytes + cursor.layout().recordLength);
    if (base) {
        // A memo this change left alone keeps what the earlier one staged.
        const db::RecordLayout& layout = cursor.layout();
        for (int f = 0; f < cursor.fieldCount(); ++f) {
            if (!cursor.fieldDef(f).isMemo()) continue;
            const size_t at = layout.offsets[size_t(f)], n = cursor.fieldDef(f).length;
            if (std::memcmp(after->data() + at, base->before.data() + at, n) == 0)
                std::memcpy(after->data() + at, base->after.data() + at, n);
        }
    }
    return {};
}

db::Status WholePost::edit(db::Cursor& cursor, uint32_t recno, const Fill& fill) {
    const size_t at = staged(cursor, recno);
    // A copy: the fill's rules may stage more rows and move the list.
    std::optional<Row> base;
    if (at != kNotStaged) base = m_rows[at];
    if (base && wpj::removal(base->before, base->after))
        return {db::ErrorKind::Invalid, "A row staged for deletion is changed"};
    // Moving the cursor would end the edit it holds for this post.
    if (base && base->adopted && base->cursor == &cursor)
        return {db::ErrorKind::Invalid, "A row in edit is changed through another cursor"};
    db::Table& table = cursor.table();
    std::vector<uint8_t> before;
    if (!base) {
        // Held from here until the post ends, so the row stays as it was read.
        if (db::Status s = table.lockRecord(recno); !s) return s;
        before.resize(table.recordLength());
        if (db::Status s = table.readRecord(recno, before.data()); !s) {
            table.unlockRecord(recno);
            return s;
        }
    }
    std::vector<uint8_t> after;
    db::Status s = cursor.goTo(recno);
    if (s) s = cursor.edit();
    if (s) {
        s = stage(cursor, base ? &*base : nullptr, fill, &after);
        cursor.cancel();
    }
    if (!s) {
        if (!base) table.unlockRecord(recno);
        return s;
    }
    if (base) {
        after[0] = base->before[0];
        m_rows[at].after = std::move(after);
        return {};
    }
    after[0] = before[0];
    m_rows.push_back({&cursor, &table, false, false, recno, std::move(before), std::move(after)});
    return {};
}

db::Status WholePost::remove(db::Cursor& cursor, uint32_t recno) {
    if (staged(cursor, recno) != kNotStaged)
        return {db::ErrorKind::Invalid, "A row staged for a change is deleted"};
    db::Table& table = cursor.table();
    if (db::Status s = table.lockRecord(recno); !s) return s;
    std::vector<uint8_t> before(table.recordLength());
    if (db::Status s = table.readRecord(recno, before.data()); !s || before[0] == '*') {
        // A row deleted already is left as it is.
        table.unlockRecord(recno);
        return s;
    }
    std::vector<uint8_t> after = before;
    after[0] = '*';
    m_rows.push_back({&cursor, &table, false, false, recno, std::move(before), std::move(after)});
    return {};
}

db::Status WholePost::adopt(db::Cursor& cursor) {
    if (cursor.state() != db::CursorState::Edit)
        return {db::ErrorKind::Invalid, "The row is not being edited"};
    const uint32_t recno = cursor.recordNumber();
    if (staged(cursor, recno) != kNotStaged)
        return {db::ErrorKind::Invalid, "A row in edit is staged before any other change of it"};
    db::Table& table = cursor.table();
    if (db::Status s = table.lockRecord(recno); !s) return s;
    std::vector<uint8_t> before(table.recordLength());
    db::Status s = table.readRecord(recno, before.data());
    if (s) s = cursor.prepareRow();
    if (!s) {
        table.unlockRecord(recno);
        return s;
    }
    const uint8_t* bytes = cursor.recordBytes();
    std::vector<uint8_t> after(bytes, bytes + table.recordLength());
    after[0] = before[0];
    m_rows.push_back({&cursor, &table, false, true, recno, std::move(before), std::move(after)});
    return {};
}

db::Status WholePost::append(db::Cursor& cursor, const Fill& fill) {
    std::vector<uint8_t> after;
    db::Status s = cursor.append();
    if (s) {
        s = stage(cursor, nullptr, fill, &after);
        cursor.cancel();
    }
    if (!s) return s;
    after[0] = ' ';
    m_rows.push_back({&cursor, &cursor.table(), true, false, 0, {}, std::move(after)});
    return {};
}

db::Status WholePost::undo(size_t written, db::File& journal) {
    db::Status first;
    for (size_t i = written; i-- > 0;) {
        Row& row = m_rows[i];
        // A row left with its number in the journal must still hold the change.
        db::Status s = wpj::noteWritten(journal, i, 0);
        if (s && row.added) {
            s = row.table->setDeleted(row.recno, true);
        } else if (s && wpj::removal(row.before, row.after)) {
            s = row.table->setDeleted(row.recno, false);
        } else if (s) {
            std::vector<uint8_t> before = row.before;
            before[0] = row.after[0];
            s = row.table->writeRecord(row.recno, row.after.data(), before.data());
        }
        if (!s && first) first = s;
    }
    return first;
}

db::Status WholePost::post() {
    if (m_rows.empty()) return {};
    db::FileSystem& fs = m_rows.front().table->fileSystem();
    const std::string folder =
        std::filesystem::path(m_rows.front().table->path()).parent_path().string();
    // A dead program's post left in the slot may name a table this program holds alone.
    std::vector<std::shared_ptr<db::Table>> opened;
    const wpj::TableOf shared = wpj::openedIn(fs, folder, opened);
    const wpj::TableOf tableOf = [&](const std::string& name) -> db::Result<db::Table*> {
        for (const Row& row : m_rows)
            if (wpj::fileName(row.table->path()) == name) return row.table;
        return shared(name);
    };

    std::optional<wpj::Slot> slot;
    for (int n = 1; n <= wpj::kSlots && !slot; ++n) {
        auto held = wpj::holdSlot(fs, folder, wpj::slotPath(folder, n));
        if (!held) {
            release();
            return held.status();
        }
        slot = std::move(*held);
    }
    if (!slot) {
        release();
        return {db::ErrorKind::Locked, "Every journal of whole posts in " + folder + " is in use"};
    }
    if (db::Status s = wpj::settle(*slot, tableOf); !s) {
        release();
        return s;
    }

    std::vector<wpj::Entry> entries;
    for (Row& row : m_rows) {
        wpj::Entry e{row.added ? wpj::kAdded : wpj::kEdited, wpj::fileName(row.table->path()),
                     row.recno, row.before, row.after};
        if (row.added) {
            auto count = row.table->refreshRecordCount();
            if (!count) {
                release();
                return count.status();
            }
            e.recno = *count;
        }
        entries.push_back(std::move(e));
    }
    if (db::Status s = wpj::writeJournal(*slot->file, entries); !s) {
        release();
        return s;
    }
    db::Status s;
    size_t written = 0;
    for (; written < m_rows.size() && s; ++written) {
        Row& row = m_rows[written];
        if (row.added) {
            s = row.table->appendRecord(row.after.data(), &row.recno);
            if (!row.recno) break;
        } else if (wpj::removal(row.before, row.after)) {
            // The mark may stand even when the write then failed: it is put back either way.
            s = row.table->setDeleted(row.recno, true);
        } else {
            bool stored = false;
            s = row.table->writeRecord(row.recno, row.before.data(), row.after.data(), &stored);
            if (!s && !stored) break;
        }
        const db::Status noted = wpj::noteWritten(*slot->file, written, row.recno);
        if (s) s = noted;  // the first failure is the one told
    }
    if (s) s = wpj::clearJournal(*slot->file);
    if (!s) {
        // Put back now; what cannot be is left to the journal and the next opening.
        if (undo(written, *slot->file)) (void)wpj::clearJournal(*slot->file);
    } else {
        for (const Row& row : m_rows)
            if (row.adopted) row.cursor->cancel();
    }
    release();
    return s;
}

db::Status SettleWholePosts(db::FileSystem& fs, const std::string& folder) {
    std::vector<std::shared_ptr<db::Table>> opened;
    const wpj::TableOf tableOf = wpj::openedIn(fs, folder, opened);
    for (int n = 1; n <= wpj::kSlots; ++n) {
        const std::string path = wpj::slotPath(folder, n);
        if (!fs.exists(path)) continue;
        auto held = wpj::holdSlot(fs, folder, path);
        if (!held) return held.status();
        if (!*held) continue;
        if (db::Status s = wpj::settle(**held, tableOf); !s) return s;
    }
    return {};
}

}  // namespace tolvenix
