// What the analysis programs' files of every kind share: FileError, the ways of opening a file,
// the run's register of the files it began (RunFiles), and the open file under each kind
// (detail::OpenFile) with the base of the kinds (detail::FileBase). See files.h.
#pragma once

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace varl {

class FileError : public std::runtime_error {
  public:
    explicit FileError(const std::string& what) : std::runtime_error(what) {}
};

enum class OpenMode {
    Existing,         // must exist; opened for reading and writing at its start
    CreateIfMissing,  // created empty when missing, kept otherwise
    CreateNew,        // any old content is gone
};

// Removes a file; a missing file is no error.
void remove_file(const std::string& path);

// Paths of files begun by this run (opened with CreateNew, or created by CreateIfMissing). A run
// that stops on an error removes them so that no later program takes a half-written file for a
// finished one. Process-wide and safe to use from several threads and from exit handlers.
//
// Besides the list, every begun file is kept with its absolute path (the real path of its folder
// plus its name, as it was when the file was begun) in fixed tables, of the files begun and of those
// finished since, that a signal handler may read: remove_begun_in_folder() and
// end_begun_in_folder() are async-signal-safe. These tables are the one process-wide record the
// run-time keeps on purpose: a handler of a stop signal has no other way to learn what to remove.
class RunFiles {
  public:
    static void begun(const std::string& path);
    static void finished(const std::string& path);  // no longer to be removed (e.g. a report)
    static void remove_all_begun();  // removes the files (missing ones are no error), forgets them
    static std::vector<std::string> begun_paths();
    // The files begun by this run and then finished (kept), in the order they were finished: a
    // stopped run ends its reports among them with the reason (run_module).
    static std::vector<std::string> finished_paths();

    // Async-signal-safe: unlinks every begun file whose absolute path lies inside `folder` (an
    // absolute path without symbolic links, e.g. from realpath, without a trailing '/'). Files
    // begun beyond the table's capacity (4096 at once) are not seen here; the list still has them.
    static void remove_begun_in_folder(const char* folder) noexcept;
    // Async-signal-safe: ends every file begun by this run, finished or not, whose absolute path
    // lies inside `folder` (as above) with `line` (append_last_line): a stopped run's reports.
    static void end_begun_in_folder(const char* folder, const char* line) noexcept;
};

// Async-signal-safe: appends `line` (without its line end) and a line end to the regular file at
// `path`, after a line end when its last line has none. A file that cannot be written is left as
// it is.
void append_last_line(const char* path, const char* line) noexcept;

namespace detail {

// What every kind of file holds while open: the stdio stream, its path, the stdio buffer of our own
// (none for direct-access files) and whether the file may only be read. `kind` names the file in
// the "not open" messages ("text file", "record file", ...). The path stays after closing.
class OpenFile {
  public:
    explicit OpenFile(const char* kind) : kind_(kind) {}
    ~OpenFile() { release(); }
    OpenFile(OpenFile&& o) noexcept;
    OpenFile& operator=(OpenFile&& o) noexcept;

    // Closes what is open, then opens the file (see OpenMode; a file begun is registered with
    // RunFiles); returns its size in bytes.
    long long open(const std::string& path, OpenMode mode, bool buffered);
    bool is_open() const { return f_ != nullptr; }
    std::FILE* f() const { return f_; }
    const std::string& path() const { return path_; }
    bool read_only() const { return read_only_; }

    // Throws "cannot <what> a <kind> that is not open" when no file is open.
    void require_open(const char* what) const;
    // Throws when the file may only be read.
    void require_writable() const;
    void flush();
    // Closes without looking at the outcome.
    void release() noexcept;
    // Closes; a failure to write what was buffered throws (the file is closed all the same).
    void close();
    // Closes, then removes the file and its RunFiles registration (nothing when none was open).
    void close_and_delete();

  private:
    const char* kind_;
    std::FILE* f_ = nullptr;
    std::string path_;
    std::unique_ptr<char[]> buf_;
    bool read_only_ = false;
};

// What every kind of file shares over its OpenFile: whether it is open, its path, flush, close
// and close_and_delete. Closing first puts the kind's own state (positions, counts, caches) back
// to that of a closed file through reset(), which each kind defines; a kind whose closing does more
// (DirectFile writes what it holds) declares its own close and flush.
class FileBase {
  public:
    bool is_open() const { return file_.is_open(); }
    const std::string& path() const { return file_.path(); }
    void flush() { file_.flush(); }
    void close() {
        reset();
        file_.close();
    }
    void close_and_delete() {
        reset();
        file_.close_and_delete();
    }

  protected:
    explicit FileBase(const char* kind) : file_(kind) {}
    ~FileBase() = default;
    FileBase(FileBase&&) noexcept = default;
    FileBase& operator=(FileBase&&) noexcept = default;
    // Back to the state of a closed file (the OpenFile aside).
    virtual void reset() noexcept = 0;

    OpenFile file_;
};

}  // namespace detail

}  // namespace varl
