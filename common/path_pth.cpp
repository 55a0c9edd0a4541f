/*
 * Reads and writes the project path file, path.pth: three text lines (program folder, project
 * folder, data file), a receiver number and four integer run values. read_path_pth checks the file
 * and its lines and throws PathPthError with a kind and, where it applies, the line at fault.
 * write_path_pth builds the text and hands it to write_file_atomically. That function writes a
 * temporary file beside the target, flushes it and renames it over the target. The remaining
 * functions build messages about a failed or unwanted write and remove temporary files left by an
 * interrupted atomic write.
 */
#include "common/path_pth.h"

#include <cstdio>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "common/gbk.h"

namespace varl {
namespace {

// path.pth holds eight short lines; anything this large is not a path file.
constexpr std::size_t kMaxPathPthSize = 1 << 20;

std::string quoted(std::string_view text) {
    // The field comes from the file in GBK; messages carry it converted to UTF-8 between quotes.
    return '"' + gbk_to_utf8(text) + '"';
}

std::string errno_text() {
    return std::strerror(errno);
}

// Splits at '\n'; a '\r' before it is dropped; a last line without '\n' still counts.
std::vector<std::string> split_lines(const std::string& content) {
    std::vector<std::string> lines;
    std::size_t i = 0;
    while (i < content.size()) {
        std::size_t j = content.find('\n', i);
        if (j == std::string::npos) j = content.size();
        std::string line = content.substr(i, j - i);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        // The next line starts past the '\n'. Content ending in '\n' stops the loop there, so
        // "a\n" and "a" both give one line, "a\r\nb" gives two, and empty content gives none.
        i = j + 1;
    }
    return lines;
}

// A decimal integer with optional leading and trailing blanks and an optional sign.
long parse_integer_line(const std::string& file, int line_no, const std::string& line) {
    auto fail = [&](const std::string& why) -> long {
        throw PathPthError(file + " line " + std::to_string(line_no) + ": " + why,
                           PathPthError::Kind::BadNumber, line_no);
    };
    std::size_t b = line.find_first_not_of(" \t");
    if (b == std::string::npos) return fail("blank; expected an integer");
    std::size_t e = line.find_last_not_of(" \t") + 1;
    std::string field = line.substr(b, e - b);
    // A field of only '*' is how i5_field writes a value too wide for five columns, so it is named
    // as such.
    if (field.find_first_not_of('*') == std::string::npos)
        return fail(quoted(field) + " is not an integer (a value too wide for its field)");
    // A sign alone, e.g. "-", leaves no digits and is rejected; "  -12 " passes and gives -12.
    std::size_t digits = (field[0] == '+' || field[0] == '-') ? 1 : 0;
    if (digits == field.size() || field.find_first_not_of("0123456789", digits) != std::string::npos)
        return fail(quoted(field) + " is not an integer");
    // errno is cleared first because strtol sets it only on failure; a value beyond the range of
    // long gives ERANGE.
    errno = 0;
    long v = std::strtol(field.c_str(), nullptr, 10);
    if (errno == ERANGE) return fail(quoted(field) + " is out of range");
    return v;
}

// "x/y/z" gives "x/y", "/a" gives "/" and "a" gives ".", so a bare file name still yields a folder
// to open.
std::string folder_of(const std::string& file) {
    std::size_t slash = file.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return file.substr(0, slash);
}

std::string base_of(const std::string& file) {
    std::size_t slash = file.rfind('/');
    return slash == std::string::npos ? file : file.substr(slash + 1);
}

bool write_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        // write may take only part of the buffer; the loop continues from where it stopped and
        // retries after EINTR.
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

PathPth read_path_pth(const std::string& file, int min_lines, bool run_values, PathPthLine4 line4) {
    using Kind = PathPthError::Kind;
    // A folder or a device is refused before it is opened: opening a FIFO would wait for a writer.
    struct stat st;
    // When stat itself fails, the open below reports the reason.
    if (::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        throw PathPthError("cannot read " + file + (S_ISDIR(st.st_mode) ? ": it is a folder, not a file"
                                                                         : ": not a regular file"),
                           Kind::NotAFile);
    std::ifstream in(file, std::ios::binary);
    if (!in) throw PathPthError("cannot open " + file + ": " + errno_text(), Kind::Missing);
    std::string content;
    char buf[4096];
    // The file is read in 4 KiB pieces, so one over 1 MiB is refused after about that much rather
    // than loaded whole. The gcount test keeps the last, short piece, whose read reports failure.
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        content.append(buf, static_cast<std::size_t>(in.gcount()));
        if (content.size() > kMaxPathPthSize)
            throw PathPthError(file + " is too large for a project path file", Kind::TooLarge);
    }
    if (in.bad()) throw PathPthError("cannot read " + file, Kind::Missing);

    std::vector<std::string> lines = split_lines(content);
    const int count = static_cast<int>(lines.size());
    if (count < min_lines)
        throw PathPthError("path.pth has only " + std::to_string(count) + (count == 1 ? " line" : " lines") +
                               "; expected at least " + std::to_string(min_lines) + " (" + file + ")",
                           Kind::TooFewLines, count + 1);

    PathPth p;
    p.lines_read = count;
    std::string* texts[3] = {&p.program_folder, &p.project_folder, &p.data_file};
    // Only blanks are trimmed from the right, so lines padded to 256 bytes by
    // path_pth_fixed_width_text read back as their text.
    for (int i = 0; i < 3 && i < count; ++i) *texts[i] = std::string(trim_right(lines[i]));
    if (count >= 4 && line4 == PathPthLine4::Receiver) {
        p.receiver = parse_integer_line(file, 4, lines[3]);
        if (p.receiver < 0 || p.receiver > kMaxReceiver)
            throw PathPthError(file + " line 4: the receiver number " + std::to_string(p.receiver) +
                                   " is outside 0.." + std::to_string(kMaxReceiver) +
                                   " (0 when no front end waits)",
                               Kind::OutOfRange, 4);
    }
    for (int i = 0; run_values && i < 4 && 4 + i < count; ++i)
        p.run_values[i] = parse_integer_line(file, 5 + i, lines[4 + i]);
    return p;
}

void write_path_pth(const std::string& file, const PathPth& p) {
    const std::string* texts[3] = {&p.program_folder, &p.project_folder, &p.data_file};
    std::string content;
    for (int i = 0; i < 3; ++i) {
        // A line break inside a text would shift every later line of the file.
        if (texts[i]->find_first_of("\n\r") != std::string::npos)
            throw PathPthError("cannot write " + file + ": line " + std::to_string(i + 1) +
                               " holds a line break");
        content += *texts[i];
        content += '\n';
    }
    // The numbers are written in plain decimal, without the fixed width of i5_field.
    content += std::to_string(p.receiver) + "\n";
    for (long v : p.run_values) content += std::to_string(v) + "\n";
    write_file_atomically(file, content);
}

std::string i5_field(long value) {
    // Five columns hold 99999 down to -9999; any other value becomes "*****", which
    // parse_integer_line refuses. 123 gives "  123".
    if (value > 99999 || value < -9999) return "*****";
    char buf[16];
    std::snprintf(buf, sizeof buf, "%5ld", value);
    return buf;
}

std::string path_pth_fixed_width_text(const PathPth& p) {
    std::string out;
    for (const std::string* line : {&p.program_folder, &p.project_folder, &p.data_file}) {
        std::string t(trim_right(*line));
        // Texts are padded to 256 bytes; a longer text is kept whole, not cut.
        if (t.size() < 256) t.append(256 - t.size(), ' ');
        out += t + "\n";
    }
    out += i5_field(p.receiver) + "\n";
    for (long v : p.run_values) out += i5_field(v) + "\n";
    return out;
}

FileWriteError::FileWriteError(const std::string& file, const std::string& step, int error_number, std::string folder)
    : std::runtime_error("cannot write " + file + ": " + (step.empty() ? "" : step + ": ") + std::strerror(error_number)),
      file_(file),
      error_number_(error_number),
      folder_(std::move(folder)) {}

// The reasons are UTF-8 literals; save_failure_message converts them to GBK. An errno without its
// own text is named by its number and the system's text.
std::string write_failure_reason(int error_number) {
    switch (error_number) {
    case EACCES:
    case EPERM: return "没有写入权限";
    case EROFS: return "文件系统只能读";
    case ENOSPC: return "磁盘空间已满";
    case EDQUOT: return "超出磁盘配额";
    case ENOENT:
    case ENOTDIR: return "文件夹不存在";
    case EISDIR: return "是文件夹";
    case ETXTBSY:
    case EBUSY: return "文件正被使用";
    case ENAMETOOLONG: return "路径太长";
    case EIO: return "输入输出错误";
    case EFBIG: return "文件太大";
    case EMFILE:
    case ENFILE: return "打开的文件太多";
    case ELOOP: return "符号链接循环";
    default: return "系统错误" + std::to_string(error_number) + "(" + std::strerror(error_number) + ")";
    }
}

std::string write_failure_reason(const FileWriteError& e) {
    const int n = e.error_number();
    // A file that may be written in a folder that may not: the folder is what is refused.
    if (e.folder().empty() || (n != EACCES && n != EPERM && n != EROFS)) return write_failure_reason(n);
    return "文件夹" + e.folder() + write_failure_reason(e.error_number()) + "(储存要在其中建立新文件,再替换原文件)";
}

std::string write_failure_line(int error_number) {
    return "原因: " + write_failure_reason(error_number) + "\n";
}

std::string save_failure_message(std::string_view gbk_file, std::string_view reason) {
    // reason is UTF-8 and is converted here with gbk(), while gbk_file is already GBK.
    return gbk_message("无法保存文件%s!\n", gbk_file) + gbk("原因: " + std::string(reason) + "\n");
}

bool write_protected(const std::string& file) {
    struct stat st;
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // root may write a file whatever its bits, so for root the file counts as protected only when
    // no write bit is set.
    if (::geteuid() == 0) return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    // Only EACCES means the permission is missing; any other error, such as a read-only file
    // system, gives false.
    return ::access(file.c_str(), W_OK) != 0 && errno == EACCES;
}

std::string write_protected_question(std::string_view gbk_file) {
    return gbk_message("文件%s是只读文件。\n", gbk_file) + gbk("仍然写入它吗？(选择“不写入”不储存,文件保持不变)");
}

std::string atomic_write_temporary_prefix(const std::string& file) {
    // For "/p/data.txt" the temporary files are "/p/.data.txt.tmp.<pid>.<count>", which
    // remove_atomic_write_temporaries finds by this same prefix.
    return "." + base_of(file) + ".tmp.";
}

void write_file_atomically(const std::string& file, const std::string& content, FileOwner owner) {
    // Shared by every call in the process. Together with the process id it makes each temporary
    // name differ, and being atomic it keeps threads from taking the same number.
    static std::atomic<unsigned> counter{0};
    std::string target = file;
    struct stat st;
    bool had_file = false;
    // A user's symbolic link: the file it points to is replaced, not the link.
    if (owner == FileOwner::User && ::lstat(file.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = ::realpath(file.c_str(), nullptr)) {
            target = real;
            std::free(real);
        }
    }
    mode_t mode = 0;
    // The programs' record is looked at itself (lstat): a link in its place is replaced as it is.
    if ((owner == FileOwner::User ? ::stat(target.c_str(), &st) : ::lstat(target.c_str(), &st)) == 0) {
        if (S_ISDIR(st.st_mode) || (owner == FileOwner::User && !S_ISREG(st.st_mode)))
            throw FileWriteError(file, "not a regular file", S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
        // Only a user's file keeps its mode, given to the new file by fchmod below; any other file
        // takes 0666 masked by the umask.
        had_file = owner == FileOwner::User;
        mode = st.st_mode & 07777;
    }

    const std::string dir = folder_of(target);
    std::string temp;
    int fd = -1;
    // O_EXCL makes open fail on an existing name instead of reusing it; only EEXIST leads to
    // another name, for up to 100 tries.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = dir + "/" + atomic_write_temporary_prefix(target) + std::to_string(::getpid()) + "." +
               std::to_string(counter++);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    // The folder is passed so that write_failure_reason can blame it for a permission error.
    if (fd < 0) throw FileWriteError(file, "", errno, dir);

    auto fail = [&](const std::string& what) {
        // errno is saved before close and unlink, which may change it.
        const int error_number = errno;
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        throw FileWriteError(file, what, error_number);
    };
    if (had_file && ::fchmod(fd, mode) != 0) fail("setting its mode");
    if (!write_all(fd, content.data(), content.size())) fail("writing");
    if (::fsync(fd) != 0) fail("flushing");
    int rc = ::close(fd);
    // fd is cleared before the check so that fail() does not close it a second time.
    fd = -1;
    if (rc != 0) fail("closing");
    // The temporary file lies in the target's own folder, so rename replaces the target in one
    // step: a reader sees the old or the new content, never a mix.
    if (::rename(temp.c_str(), target.c_str()) != 0) fail("renaming the new file over it");
    // Make the rename itself durable.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

void remove_atomic_write_temporaries(const std::string& file) {
    const std::string dir = folder_of(file), prefix = atomic_write_temporary_prefix(file);
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) return;
    std::vector<std::string> stale;
    while (const dirent* e = ::readdir(d)) {
        const std::string_view name = e->d_name;
        if (name.substr(0, prefix.size()) != prefix) continue;
        // <pid>.<count>: digits, one '.', digits.
        const std::string_view rest = name.substr(prefix.size());
        const std::size_t dot = rest.find('.');
        const auto digits = [](std::string_view t) {
            return !t.empty() && t.find_first_not_of("0123456789") == std::string_view::npos;
        };
        // "1234.0" matches; "1234.0.x" does not, since everything after the first dot must be
        // digits.
        if (dot != std::string_view::npos && digits(rest.substr(0, dot)) && digits(rest.substr(dot + 1)))
            stale.emplace_back(name);
    }
    ::closedir(d);
    // Names are collected first and removed only after closedir, so the folder is not changed
    // while it is being read.
    for (const std::string& name : stale) {
        const std::string path = dir + "/" + name;
        struct stat st;
        // A folder of such a name is not a temporary file of ours.
        if (::lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) ::unlink(path.c_str());
    }
}

}  // namespace varl
