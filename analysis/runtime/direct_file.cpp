// Direct-access files: writes through pwrite (or held in the page cache), reads from the cache.
#include "analysis/runtime/direct_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unordered_map>
#include <utility>

#include "analysis/runtime/file_io.h"

namespace varl {

using namespace detail;

// ---------------------------------------------------------------------------------------------
// DirectFile

// Pages of the file read so far, kept up to date by the writes. When too many are held, all are
// dropped (after the held writes among them have gone to the file).
struct DirectFile::Cache {
    // With 65536-byte pages, a record at byte offset off covers pages off / kPage through (off +
    // len - 1) / kPage. For example, a 100-byte record at offset 65500 spans page 0 (36 bytes) and
    // page 1 (64 bytes).
    static constexpr long long kPage = 1 << 16;
    // When page() needs a new page and this many are held, everything is flushed and dropped. That
    // bounds the page bytes at 256 × 64 KiB.
    static constexpr std::size_t kMaxPages = 256;
    struct Page {
        std::unique_ptr<unsigned char[]> bytes;
        // A clean page has dirty_from > dirty_to. Each held write widens the range with min/max,
        // so unchanged bytes between two writes are written again from the cached copy.
        long long dirty_from = kPage, dirty_to = 0;  // held bytes not yet in the file: [from, to)
    };
    std::unordered_map<long long, Page> pages;
    // Reused from one write to the next, and zero-padded to the record length.
    std::vector<unsigned char> record;  // the padded record of a write
    RecordReader::NamePart of_path;     // " of <path>", the tail of the records' names
    // Set only by hold_writes. open() makes a fresh Cache, so each opening starts with writes
    // going straight to the file.
    bool hold = false;
};

DirectFile::DirectFile() : FileBase("direct-access file") {}

DirectFile::DirectFile(const std::string& path, OpenMode mode, std::size_t record_length) : DirectFile() {
    open(path, mode, record_length);
}

// Held writes still in the pages reach the file here; an error is swallowed, so a caller who must
// know calls close().
DirectFile::~DirectFile() {
    try {
        if (file_.is_open()) flush();
    } catch (const std::exception&) {
        // A destructor does not throw; close() reports a failed write.
    }
}

DirectFile::DirectFile(DirectFile&& o) noexcept : DirectFile() {
    *this = std::move(o);
}

// Own held writes are flushed before the other's file, length, size and cache are taken over; the
// moved-from length and size become 0.
DirectFile& DirectFile::operator=(DirectFile&& o) noexcept {
    if (this != &o) {
        try {
            if (file_.is_open()) flush();
        } catch (const std::exception&) {
            // As in the destructor.
        }
        reset();
        file_ = std::move(o.file_);
        len_ = std::exchange(o.len_, 0);
        size_ = std::exchange(o.size_, 0);
        cache_ = std::move(o.cache_);
    }
    return *this;
}

// Dropping the cache discards held writes that were not flushed, so callers flush first.
void DirectFile::reset() noexcept {
    cache_.reset();
    size_ = 0;
}

// Any earlier file is flushed and released first. The record length must lie in
// 1..kMaxRecordBytes, and size_ starts at the byte size returned by the file's open.
void DirectFile::open(const std::string& path, OpenMode mode, std::size_t record_length) {
    if (file_.is_open()) flush();
    reset();
    file_.release();
    if (record_length == 0 || record_length > static_cast<std::size_t>(kMaxRecordBytes))
        throw FileError("cannot open " + path + " for direct access: record length " +
                        std::to_string(record_length) + " is not valid");
    size_ = file_.open(path, mode, false);  // stdio is not used for the data
    len_ = record_length;
    cache_ = std::make_unique<Cache>();
    cache_->of_path = record_name_tail(file_.path());
}

void DirectFile::hold_writes() {
    file_.require_open("hold the writes of");
    cache_->hold = true;
}

// Records are 1-based: with len_ 100, record 3 starts at byte 200. The upper bound keeps (r - 1) *
// len_ within long long.
long long DirectFile::record_offset(long r, const char* what) const {
    if (r < 1 || static_cast<unsigned long long>(r) > static_cast<unsigned long long>(LLONG_MAX) / len_)
        throw FileError(std::string("cannot ") + what + " record " + std::to_string(r) + " of " +
                        file_.path() + ": records are numbered from 1");
    return static_cast<long long>(r - 1) * static_cast<long long>(len_);
}

// pwrite may write fewer bytes than asked, so it loops, retrying on EINTR. record_at serves only
// the message: record_at / len_ + 1 names the record holding that byte.
void DirectFile::write_bytes(long long off, const unsigned char* data, std::size_t n, long long record_at) {
    const int fd = ::fileno(file_.f());
    std::size_t done = 0;
    while (done < n) {
        const ssize_t w = ::pwrite(fd, data + done, n - done, static_cast<off_t>(off + static_cast<long long>(done)));
        if (w < 0) {
            if (errno == EINTR) continue;
            throw FileError("cannot write record " + std::to_string(record_at / static_cast<long long>(len_) + 1) +
                            " of " + file_.path() + ": " + sys_error());
        }
        done += static_cast<std::size_t>(w);
    }
}

void DirectFile::flush() {
    file_.require_open("flush");
    Cache& c = *cache_;
    // Without holding, every write has already gone to the file.
    if (!c.hold) return;
    std::vector<long long> dirty;
    for (const auto& [p, page] : c.pages)
        if (page.dirty_from < page.dirty_to) dirty.push_back(p);
    std::sort(dirty.begin(), dirty.end());
    // Runs of whole pages held end to end go out in one write.
    std::vector<unsigned char> run;
    for (std::size_t k = 0; k < dirty.size();) {
        Cache::Page& first = c.pages[dirty[k]];
        const long long start = dirty[k] * Cache::kPage + first.dirty_from;
        run.assign(first.bytes.get() + first.dirty_from, first.bytes.get() + first.dirty_to);
        long long end = dirty[k] * Cache::kPage + first.dirty_to;
        std::size_t next = k + 1;
        // Pages merge when consecutive, when the run reaches the end of the previous page, and
        // when the next page is dirty from byte 0. Page 3 dirty [100, 65536) and page 4 dirty [0,
        // 500) give one write of 65936 bytes at 3 × 65536 + 100.
        while (next < dirty.size() && dirty[next] == dirty[next - 1] + 1 && end == dirty[next] * Cache::kPage &&
               c.pages[dirty[next]].dirty_from == 0) {
            const Cache::Page& pg = c.pages[dirty[next]];
            run.insert(run.end(), pg.bytes.get(), pg.bytes.get() + pg.dirty_to);
            end = dirty[next] * Cache::kPage + pg.dirty_to;
            ++next;
        }
        write_bytes(start, run.data(), run.size(), start);
        // Pages are marked clean only after their write succeeded, so a failed write leaves them
        // and the later runs dirty.
        for (std::size_t i = k; i < next; ++i) {
            Cache::Page& pg = c.pages[dirty[i]];
            pg.dirty_from = Cache::kPage;
            pg.dirty_to = 0;
        }
        k = next;
    }
}

unsigned char* DirectFile::page(long long p, long r) {
    Cache& c = *cache_;
    auto it = c.pages.find(p);
    if (it != c.pages.end()) return it->second.bytes.get();
    // Clearing invalidates the pointers that page() returned earlier, so a caller uses each
    // returned pointer before the next call.
    if (c.pages.size() >= Cache::kMaxPages) {
        flush();
        c.pages.clear();
    }
    auto bytes = std::make_unique<unsigned char[]>(static_cast<std::size_t>(Cache::kPage));  // zeroed
    const int fd = ::fileno(file_.f());
    const long long page_start = p * Cache::kPage;
    long long got = 0;
    while (got < Cache::kPage) {
        const ssize_t n = ::pread(fd, bytes.get() + got, static_cast<std::size_t>(Cache::kPage - got),
                                  static_cast<off_t>(page_start + got));
        if (n < 0) {
            if (errno == EINTR) continue;
            throw FileError("cannot read record " + std::to_string(r) + " of " + file_.path() + ": " + sys_error());
        }
        // Bytes past the end of the file read as zero, like the zero padding of a short record.
        if (n == 0) break;  // end of the file: the rest of the page stays zero
        got += n;
    }
    // A new page starts clean through Page's default range.
    return c.pages.emplace(p, Cache::Page{std::move(bytes)}).first->second.bytes.get();
}

void DirectFile::write(long r, const RecordBuilder& record) {
    file_.require_open("write");
    const long long off = record_offset(r, "write");
    file_.require_writable();
    record.require_finite(r, file_.path());
    const auto& d = record.data();
    // Record data longer than the record length is refused; shorter data is padded with zeros
    // below.
    if (d.size() > len_)
        throw FileError("cannot write record " + std::to_string(r) + " of " + file_.path() + ": " +
                        std::to_string(d.size()) + " bytes do not fit its record length of " +
                        std::to_string(len_) + " bytes");
    Cache& c = *cache_;
    c.record.assign(d.begin(), d.end());
    c.record.resize(len_, 0);
    // A direct write goes out before the cached pages are patched. Pages not cached are skipped,
    // since a later read fetches them from the file.
    if (!c.hold) write_bytes(off, c.record.data(), len_, off);
    // The size counts held records too, so reads and record_count see them before a flush.
    size_ = std::max(size_, off + static_cast<long long>(len_));
    // Held: into the pages the record touches, each read first when not cached. Otherwise the
    // cached pages that the record touches are kept up to date.
    for (long long p = off / Cache::kPage; p <= (off + static_cast<long long>(len_) - 1) / Cache::kPage;
         ++p) {
        unsigned char* bytes = nullptr;
        if (c.hold) {
            bytes = page(p, r);
        } else {
            auto it = c.pages.find(p);
            if (it == c.pages.end()) continue;
            bytes = it->second.bytes.get();
        }
        const long long page_start = p * Cache::kPage;
        const long long from = std::max(off, page_start);
        // The record is clipped to this page. At offset 65500 with length 100, page 1 takes record
        // bytes 36..100 into page offsets 0..64.
        const long long to = std::min(off + static_cast<long long>(len_), page_start + Cache::kPage);
        std::memcpy(bytes + (from - page_start), c.record.data() + (from - off), static_cast<std::size_t>(to - from));
        if (c.hold) {
            Cache::Page& pg = c.pages[p];
            // The dirty range grows to cover the bytes just copied.
            pg.dirty_from = std::min(pg.dirty_from, from - page_start);
            pg.dirty_to = std::max(pg.dirty_to, to - page_start);
        }
    }
}

RecordReader DirectFile::read(long r) {
    RecordReader x;
    read(r, x);
    return x;
}

void DirectFile::read(long r, RecordReader& into) {
    try {
        read_into(r, into);
    } catch (const FileError&) {
        // The reader is told to forget before the error goes on, so it does not keep a partly
        // filled record.
        into.forget();
        throw;
    }
}

void DirectFile::read_into(long r, RecordReader& into) {
    file_.require_open("read");
    const long long off = record_offset(r, "read");
    // Only whole records count: a size of 250 with len_ 100 gives 2, and reading record 3 fails.
    const long long count = size_ / static_cast<long long>(len_);
    if (r > count)
        throw FileError("cannot read record " + std::to_string(r) + " of " + file_.path() + ": it lies past the end of the file (" +
                        std::to_string(count) + " records of " + std::to_string(len_) + " bytes)");
    // The record is read straight into the reader's buffer, its position restarts at 0, and it is
    // renamed for its own messages.
    std::vector<unsigned char>& data = into.data_;
    data.resize(len_);
    copy_record(off, r, data.data());
    into.pos_ = 0;
    into.rename(record_name_head(), r, cache_->of_path);
}

void DirectFile::copy_record(long long off, long r, unsigned char* data) {
    long long at = off;
    const long long end = off + static_cast<long long>(len_);
    // Each chunk ends at the end of the record or of the current page, whichever comes first.
    while (at < end) {
        const long long p = at / Cache::kPage;
        const long long page_start = p * Cache::kPage;
        const unsigned char* bytes = page(p, r);
        const long long to = std::min(end, page_start + Cache::kPage);
        std::memcpy(data + (at - off), bytes + (at - page_start), static_cast<std::size_t>(to - at));
        at = to;
    }
}

long DirectFile::record_count() {
    file_.require_open("count the records of");
    return static_cast<long>(size_ / static_cast<long long>(len_));
}

void DirectFile::close() {
    if (file_.is_open()) {
        try {
            flush();
        } catch (const FileError&) {
            // After a failed flush the cache is still dropped and the file released before
            // rethrowing, so the held writes are gone.
            reset();
            file_.release();
            throw;
        }
    }
    reset();
    file_.close();
}


}  // namespace varl
