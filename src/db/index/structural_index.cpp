#include "index/structural_index.h"

#include <algorithm>
#include <barrier>
#include <cstring>
#include <thread>

#include "cdx/cdx_key_source.h"
#include "dbf/row_reader.h"
#include "huge_pages.h"

namespace tolvenix::db {
namespace {

// Pages of a table's index kept in memory (4 MB): the upper levels and the busy leaves of the
// tags of a large table.
constexpr size_t kCachePages = 8192;

cdx::KeyType keyTypeOf(const Expression& key) {
    switch (key.type()) {
        case ValueType::Character:
            return cdx::KeyType::Character;
        case ValueType::Numeric:
            return key.keyLength() == 4 ? cdx::KeyType::Integer : cdx::KeyType::Numeric;
        case ValueType::Date:
            return cdx::KeyType::Date;
        case ValueType::Logical:
            return cdx::KeyType::Logical;
    }
    return cdx::KeyType::Character;
}

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string_view bytes(const uint8_t* p, size_t n) {
    return {reinterpret_cast<const char*>(p), n};
}

// How many threads share the tags of a table of `rows` rows: one for a small table (starting
// and meeting threads would cost more than they save), else two. More threads hardly shorten a
// build on a machine that does other work too, and cost more processor time than they save:
// they wait for one another at each piece, and their faults of fresh memory stop them all.
size_t teamsFor(size_t tags, uint32_t rows) {
    constexpr uint32_t kRowsForThreads = 4096;
    constexpr size_t kThreads = 2;
    if (rows < kRowsForThreads) return 1;
    return std::clamp<size_t>(tags, 1, kThreads);
}

}  // namespace

StructuralIndex::StructuralIndex(Table& table, std::unique_ptr<cdx::CdxFile> file)
    : m_table(table), m_file(std::move(file)) {}

StructuralIndex::~StructuralIndex() {
    (void)close();  // nobody is left to tell; the kernel drops the lock with the file
}

Status StructuralIndex::close() {
    Status s;
    if (m_heldForExclusive && m_file) s = m_file->unlock();
    m_heldForExclusive = false;
    return s;
}

Result<std::shared_ptr<StructuralIndex>> StructuralIndex::open(Table& table,
                                                               const std::string& path) {
    auto file = cdx::CdxFile::open(table.fileSystem(), path, !table.writable(), kCachePages);
    if (!file) return file.status();
    std::shared_ptr<StructuralIndex> index(new StructuralIndex(table, std::move(*file)));
    cdx::CdxFile& cdx = *index->m_file;
    cdx.setJournal(table.postJournal());
    if (table.writable()) cdx.setDeadWriterHandler([t = &table] { return t->settleDeadWriter(); });
    if (Status s = cdx.lockOpenMode(table.exclusive() ? LockMode::Exclusive : LockMode::Shared); !s)
        return s;
    if (table.exclusive() && table.writable()) {
        if (Status s = cdx.lockWrite(); !s) return s;
        index->m_heldForExclusive = true;
    }
    if (Status s = index->loadTags(); !s) return s;
    return index;
}

Result<std::shared_ptr<StructuralIndex>> StructuralIndex::create(Table& table,
                                                                 const std::string& path) {
    auto file = cdx::CdxFile::create(table.fileSystem(), path, kCachePages);
    if (!file) return file.status();
    std::shared_ptr<StructuralIndex> index(new StructuralIndex(table, std::move(*file)));
    cdx::CdxFile& cdx = *index->m_file;
    cdx.setJournal(table.postJournal());
    if (Status s = cdx.lockOpenMode(table.exclusive() ? LockMode::Exclusive : LockMode::Shared); !s)
        return s;
    if (table.exclusive()) {
        if (Status s = cdx.lockWrite(); !s) return s;
        index->m_heldForExclusive = true;
    }
    return index;
}

Result<std::shared_ptr<IndexTag>> StructuralIndex::compile(const std::string& name,
                                                           const std::string& key,
                                                           const std::string& condition,
                                                           bool descending) {
    auto compiled = Expression::compile(key, m_table.layout(), m_table.codePage());
    if (!compiled) return compiled.status();
    std::optional<Expression> forExpression;
    if (!condition.empty()) {
        auto c = Expression::compile(condition, m_table.layout(), m_table.codePage());
        if (!c) return c.status();
        if (c->type() != ValueType::Logical)
            return Status(ErrorKind::Expression,
                          "FOR condition " + condition + " of tag " + name + " is not logical");
        forExpression.emplace(std::move(*c));
    }
    uint16_t length = compiled->keyLength();
    cdx::KeyType type = keyTypeOf(*compiled);
    std::vector<std::pair<uint32_t, uint32_t>> read = compiled->bytesRead();
    if (forExpression) {
        const auto more = forExpression->bytesRead();
        read.insert(read.end(), more.begin(), more.end());
    }
    std::vector<std::pair<uint32_t, uint32_t>> pieces = compiled->keyPieces();
    return std::make_shared<IndexTag>(IndexTag{name, key, condition, std::move(*compiled),
                                               std::move(forExpression), length, type, descending,
                                               std::move(read), std::move(pieces)});
}

Status StructuralIndex::loadTags() {
    auto tags = m_file->tags();
    if (!tags) return tags.status();
    std::vector<std::shared_ptr<const IndexTag>> compiled;
    for (const cdx::CdxTagInfo& info : *tags) {
        auto tag = compile(info.name, info.keyExpression, info.forExpression, info.descending);
        if (!tag)
            return {ErrorKind::IndexCorrupt,
                    "Index file " + path() + ": tag " + info.name +
                        " does not fit the table: " + tag.status().message()};
        if ((*tag)->keyLength != info.keyLength)
            return {ErrorKind::IndexCorrupt, "Index file " + path() + ": tag " + info.name +
                                                 " has keys of " + std::to_string(info.keyLength) +
                                                 " bytes where its expression gives " +
                                                 std::to_string((*tag)->keyLength)};
        if (Status s = m_file->setKeyType(info.name, (*tag)->type); !s) return s;
        compiled.push_back(std::move(*tag));
    }
    m_tags = std::move(compiled);
    return {};
}

std::shared_ptr<const IndexTag> StructuralIndex::find(std::string_view name) const {
    std::string wanted = upper(name);
    for (const auto& tag : m_tags)
        if (tag->name == wanted) return tag;
    return nullptr;
}

// The keys of `tags` from every row (deleted ones included), each tag's sorted. The rows are
// read in large pieces; the tags share nothing but the rows, so they are dealt out to a few
// threads, each computing the keys of its tags and then sorting them, all of them going
// through the same piece at a time.
Status StructuralIndex::collectKeys(const std::vector<std::shared_ptr<const IndexTag>>& tags,
                                    std::vector<cdx::CdxKeySorter>* sorters) {
    constexpr size_t kReadBytes = 4 << 20;
    sorters->clear();
    if (tags.empty()) return {};
    auto reader = RowReader::open(m_table);
    if (!reader) return reader.status();
    auto count = m_table.refreshRecordCount();
    if (!count) return count.status();
    for (const auto& tag : tags) {
        sorters->emplace_back(tag->keyLength);
        sorters->back().reserve(*count);
    }
    const uint32_t length = m_table.recordLength();
    const uint32_t perRead = uint32_t(std::max<size_t>(1, kReadBytes / length));
    std::vector<uint8_t, HugePageAllocator<uint8_t>> rows(
        size_t(std::min(perRead, std::max<uint32_t>(*count, 1))) * length);
    uint32_t first = 1;
    uint32_t n = 0;
    bool done = false;
    const size_t teams = teamsFor(tags.size(), *count);
    const auto collect = [&](size_t team) {
        for (size_t i = team; i < tags.size(); i += teams) {
            const IndexTag& tag = *tags[i];
            cdx::CdxKeySorter& sorter = (*sorters)[i];
            for (uint32_t r = 0; r < n; ++r) {
                const uint8_t* record = rows.data() + size_t(r) * length;
                if (tag.holds(record)) tag.keyOf(record, sorter.addSlot(first + r));
            }
        }
    };
    const auto sort = [&](size_t team) {
        for (size_t i = team; i < tags.size(); i += teams) (*sorters)[i].sort();
    };
    // This thread reads each piece and takes the first team; the meeting point lets every team
    // start on a piece together and the next piece be read once all are through it.
    std::barrier meet{std::ptrdiff_t(teams)};
    std::vector<std::thread> workers;
    for (size_t team = 1; team < teams; ++team)
        workers.emplace_back([&, team] {
            for (;;) {
                meet.arrive_and_wait();
                if (done) break;
                collect(team);
                meet.arrive_and_wait();
            }
            sort(team);
        });
    Status s;
    for (; first <= *count; first += n) {
        n = std::min(perRead, *count - first + 1);
        if (!(s = reader->read(first, n, rows.data()))) break;
        meet.arrive_and_wait();
        collect(0);
        meet.arrive_and_wait();
    }
    done = true;
    meet.arrive_and_wait();
    if (s) sort(0);
    for (std::thread& t : workers) t.join();
    return s;
}

// The check of the whole file, comparing each of `tags` with its sorted keys.
Status StructuralIndex::checkAgainst(const std::vector<std::shared_ptr<const IndexTag>>& tags,
                                     const std::vector<cdx::CdxKeySorter>& sorters) {
    return m_file->check([&](const cdx::CdxTagInfo& info) -> const cdx::CdxKeySorter* {
        for (size_t i = 0; i < tags.size(); ++i)
            if (tags[i]->name == info.name) return &sorters[i];
        return nullptr;
    });
}

Status StructuralIndex::build(const std::vector<IndexTagInfo>& definitions) {
    std::vector<std::shared_ptr<const IndexTag>> tags;
    for (const IndexTagInfo& d : definitions) {
        auto tag = compile(upper(d.name), d.expression, d.forExpression, d.descending);
        if (!tag) return tag.status();
        if ((*tag)->keyLength > cdx::kMaxKeyLength)
            return {ErrorKind::Invalid, "The key of tag " + d.name + " is longer than " +
                                            std::to_string(cdx::kMaxKeyLength) + " bytes"};
        // A later definition of a name replaces an earlier one.
        std::erase_if(tags, [&](const auto& t) { return t->name == (*tag)->name; });
        tags.push_back(std::move(*tag));
    }
    std::vector<cdx::CdxKeySorter> sorters;
    Status s = collectKeys(tags, &sorters);
    if (!s) return s;
    for (size_t i = 0; i < tags.size(); ++i) {
        const IndexTag& tag = *tags[i];
        cdx::CdxTagDefinition definition{tag.name,       tag.keyText,   tag.forText,
                                         tag.descending, tag.keyLength, tag.type};
        if (!(s = m_file->addTag(definition, sorters[i]))) return s;
    }
    // What was written is read back and proved against the keys it was built from, so no
    // caller needs to read the rows again to trust it.
    if (!(s = checkAgainst(tags, sorters))) return s;
    return loadTags();
}

Status StructuralIndex::check() {
    // The rows and the keys are compared as of one moment: no post lands (or is undone) between.
    if (Status s = m_file->lockRead(); !s) return s;
    // Rows cached before another program's post (or the undo of one) would not match.
    Status s = m_table.refresh();
    if (s) s = checkLocked();
    Status u = m_file->unlock();
    return s ? u : s;
}

Status StructuralIndex::checkLocked() {
    auto tags = m_file->tags();
    if (!tags) return tags.status();
    if (tags->size() != m_tags.size())
        return {ErrorKind::IndexCorrupt, "Index file " + path() + " holds " +
                                             std::to_string(tags->size()) + " tags where " +
                                             std::to_string(m_tags.size()) + " were opened"};
    std::vector<cdx::CdxKeySorter> sorters;
    if (Status s = collectKeys(m_tags, &sorters); !s) return s;
    return checkAgainst(m_tags, sorters);
}

Status StructuralIndex::recordAppended(uint32_t recno, const uint8_t* record) {
    if (m_tags.empty()) return {};
    Status s = m_file->lockWrite();
    if (!s) return s;
    uint8_t key[cdx::kMaxKeyLength];
    for (const auto& tag : m_tags) {
        if (!tag->holds(record)) continue;
        tag->keyOf(record, key);
        s = m_file->insertKey(tag->name, bytes(key, tag->keyLength), recno);
        // Invalid: the very entry is there already.
        if (!s && s.kind() != ErrorKind::Invalid) break;
        s = {};
    }
    Status u = m_file->unlock();
    return s ? u : s;
}

Status StructuralIndex::recordChanged(uint32_t recno, const uint8_t* before, const uint8_t* after) {
    if (m_tags.empty()) return {};
    Status s;
    bool locked = false;
    uint8_t oldKey[cdx::kMaxKeyLength];
    uint8_t newKey[cdx::kMaxKeyLength];
    for (const auto& tag : m_tags) {
        bool was = false;
        bool is = false;
        if (!tag->entryChanges(before, after, &was, &is, oldKey, newKey)) continue;
        if (!locked) {
            if (!(s = m_file->lockWrite())) return s;
            locked = true;
        }
        // NotFound: the old entry was missing already (a reindex mends that); Invalid: the new
        // one is there already. Either way the tag ends as it should.
        if (was) {
            s = m_file->deleteKey(tag->name, bytes(oldKey, tag->keyLength), recno);
            if (!s && s.kind() != ErrorKind::NotFound) break;
        }
        if (is) {
            s = m_file->insertKey(tag->name, bytes(newKey, tag->keyLength), recno);
            if (!s && s.kind() != ErrorKind::Invalid) break;
        }
        s = {};
    }
    if (!locked) return s;
    Status u = m_file->unlock();
    return s ? u : s;
}

bool StructuralIndex::entriesChange(const uint8_t* before, const uint8_t* after) const {
    uint8_t oldKey[cdx::kMaxKeyLength];
    uint8_t newKey[cdx::kMaxKeyLength];
    bool was = false;
    bool is = false;
    for (const auto& tag : m_tags)
        if (tag->entryChanges(before, after, &was, &is, oldKey, newKey)) return true;
    return false;
}

}  // namespace tolvenix::db
