#include "file_view.h"

#include <setjmp.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <atomic>
#include <cstring>

namespace tolvenix::db {
namespace {

// Where a copy through a mapping goes when the file turns out shorter than the mapping (the
// kernel raises SIGBUS for a page beyond the end of the file).
thread_local sigjmp_buf* t_copyFailed = nullptr;
struct sigaction g_previousBusAction;

void onBusError(int signal, siginfo_t* info, void*) {
    if (sigjmp_buf* jump = t_copyFailed) {
        t_copyFailed = nullptr;
        siglongjmp(*jump, 1);
    }
    // Not a copy of ours: handled as it would have been without us. A fault comes again when
    // the access is retried; a signal sent by a program is raised again.
    sigaction(SIGBUS, &g_previousBusAction, nullptr);
    if (info->si_code <= 0) raise(signal);
}

void catchBusErrors() {
    // Installed once; without it a read past a shrunken file's end ends the program as before.
    [[maybe_unused]] static const bool installed = [] {
        struct sigaction action {};
        action.sa_sigaction = onBusError;
        // Not deferred: the handler leaves by a jump, which does not unblock the signal.
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        return sigaction(SIGBUS, &action, &g_previousBusAction) == 0;
    }();
}

// Reads past the end of the mapping before the file is mapped again at its new size (files
// grow by appends; mapping again for each would cost more than it saves).
constexpr unsigned kBeyondBeforeRemap = 32;

}  // namespace

FileView::~FileView() {
    unmap();
}

bool FileView::copy(uint64_t offset, void* buffer, size_t n) {
    if (n == 0 || n > kLargestRead) return false;
    if (!m_tried) remap();
    if (offset > m_usable || n > m_usable - offset) return false;
    sigjmp_buf jump;
    if (sigsetjmp(jump, 0) != 0) {
        // Cut short by another program: read by calls until mapped again at its new size.
        m_usable = 0;
        return false;
    }
    // The fences keep the compiler from moving the copy out from between the two stores (the
    // first would then be dropped as dead).
    t_copyFailed = &jump;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    std::memcpy(buffer, m_base + offset, n);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    t_copyFailed = nullptr;
    return true;
}

void FileView::prefetch(uint64_t offset, size_t n) const {
    if (n == 0 || offset > m_usable || n > m_usable - offset) return;
    constexpr size_t kLine = 64;
    const uint8_t* at = m_base + offset;
    for (size_t i = 0; i < n; i += kLine) __builtin_prefetch(at + i);
    __builtin_prefetch(at + n - 1);
}

void FileView::missed(uint64_t end) {
    if (end <= m_usable || ++m_beyond < kBeyondBeforeRemap) return;
    m_beyond = 0;
    remap();
}

void FileView::shorten(uint64_t length) {
    if (length < m_usable) m_usable = length;
}

void FileView::remap() {
    m_tried = true;
    struct stat st;
    if (::fstat(m_fd, &st) != 0) return;
    const uint64_t size = uint64_t(st.st_size);
    if (size == 0 || (m_base && size <= m_usable)) return;
    catchBusErrors();
    unmap();
    void* base = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, m_fd, 0);
    if (base == MAP_FAILED) return;
    m_base = static_cast<uint8_t*>(base);
    m_mapped = m_usable = size;
}

void FileView::unmap() {
    if (m_base) ::munmap(m_base, m_mapped);
    m_base = nullptr;
    m_mapped = m_usable = 0;
}

}  // namespace tolvenix::db
