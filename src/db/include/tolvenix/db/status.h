#pragma once

#include <optional>
#include <string>
#include <utility>

namespace tolvenix::db {

// What went wrong, so that callers (the opening's repair road, the windows' messages)
// can act on the kind without parsing the text.
enum class ErrorKind {
    None,
    NotFound,      // file, field, tag or record does not exist
    Exists,        // file to be created is already there
    Io,            // read or write failed
    DiskFull,      // no space left on the device
    Corrupt,       // table or memo file damaged
    IndexMissing,  // structural index expected but absent
    IndexCorrupt,  // index file damaged
    Locked,        // record or header held by another workstation
    InUse,         // exclusive open refused: file open elsewhere
    ReadOnly,      // write through a read-only cursor
    Invalid,       // bad argument or state (not in edit, no current record)
    Expression,    // malformed xBase expression
    Overflow,      // value does not fit the field
};

class Status {
public:
    Status() = default;
    Status(ErrorKind kind, std::string message) : m_kind(kind), m_message(std::move(message)) {}

    static Status Ok() { return {}; }

    bool ok() const { return m_kind == ErrorKind::None; }
    explicit operator bool() const { return ok(); }
    ErrorKind kind() const { return m_kind; }
    const std::string& message() const { return m_message; }

private:
    ErrorKind m_kind = ErrorKind::None;
    std::string m_message;
};

// A value or the status that explains its absence.
template <class T>
class Result {
public:
    Result(T value) : m_value(std::move(value)) {}
    Result(Status status) : m_status(std::move(status)) {}

    bool ok() const { return m_status.ok(); }
    explicit operator bool() const { return ok(); }
    const Status& status() const { return m_status; }

    T& value() & { return *m_value; }
    const T& value() const& { return *m_value; }
    T&& value() && { return std::move(*m_value); }
    T* operator->() { return &*m_value; }
    const T* operator->() const { return &*m_value; }
    T& operator*() { return *m_value; }
    const T& operator*() const { return *m_value; }

private:
    std::optional<T> m_value;
    Status m_status;
};

}  // namespace tolvenix::db
