// Formatted and list-directed text, byte for byte as gfortran 12 writes and reads it.
// Texts are GBK bytes; columns count bytes (a Chinese character fills two).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "analysis/runtime/files.h"

namespace varl {

class FormatError : public std::runtime_error {
public:
    explicit FormatError(const std::string& what) : std::runtime_error(what) {}
};

// One item of an output list: INTEGER(4), REAL(4), REAL(8) or CHARACTER.
using FmtItem = std::variant<std::int32_t, float, double, std::string>;

// Writes the items through a Fortran format such as "(1X,I5,3F11.3,' text',/,2(A4,E12.4))":
// Iw, Iw.m, Fw.d, Ew.d, Ew.dEe, Dw.d, Gw.d, Aw, A, nX, Tn, '/', quoted literals, repeat counts and
// groups, format reversion, and asterisks when a value is too wide for its field.
// Records are separated by '\n' in the result; there is no final line end.
std::string fformat(std::string_view format, std::span<const FmtItem> items);
inline std::string fformat(std::string_view format, std::initializer_list<FmtItem> items) {
    return fformat(format, std::span<const FmtItem>(items.begin(), items.size()));
}
// The same text appended to `out` (a buffer kept across the lines of a table costs no allocation).
void fformat_append(std::string& out, std::string_view format, std::span<const FmtItem> items);
inline void fformat_append(std::string& out, std::string_view format, std::initializer_list<FmtItem> items) {
    fformat_append(out, format, std::span<const FmtItem>(items.begin(), items.size()));
}

// List-directed output of one WRITE(*,*) statement: one record without a line end (gfortran 12
// breaks no line: its default record length for sequential files is 1 GiB). Each item is
// preceded by a blank, except a text that follows a text; INTEGER(4) takes 11 columns, REAL(4)
// 16 and REAL(8) 25, in the form gfortran chooses by magnitude.
std::string list_write(std::span<const FmtItem> items);
inline std::string list_write(std::initializer_list<FmtItem> items) {
    return list_write(std::span<const FmtItem>(items.begin(), items.size()));
}

// Error of list-directed input: names the file, the line and the value that could not be read.
class ListReadError : public FileError {
public:
    ListReadError(const std::string& what, long line, std::string value)
        : FileError(what), line_(line), value_(std::move(value)) {}
    long line() const { return line_; }
    const std::string& value() const { return value_; }

private:
    long line_;
    std::string value_;
};

// End of the file before all values were read.
class ListEndError : public FileError {
public:
    using FileError::FileError;
};

// Where a value read came from: the line number of the text file, the 1-based byte column of the
// first character of its token (the repeat count of an r*v token), and the token as written.
// A null value (an empty field, or r*) has null set; its token is empty for an empty field (the
// column is then that of the comma that ends the field) and "r*" for a repeated null.
struct ValueOrigin {
    long line = 0;
    int column = 0;
    std::string token;
    bool null = false;
};

using ListTarget = std::variant<std::int32_t*, float*, double*, std::string*>;

// Options of the list-directed reader.
struct ListReadOptions {
    // Treat the GBK full-width blank (bytes A1 A1) as a blank separator.
    bool fullwidth_blank = false;
};

// Reads one value into each target in list-directed form: starts on the next line, goes on to
// following lines as needed, and skips the rest of the last line used. Separators are blanks,
// tabs and one comma; r*v repeats v r times; an empty field or r* is a null value that leaves its
// target unchanged; '/' ends the read and leaves the remaining targets unchanged.
// When origins is given it receives one entry per target read, null values included; after a '/'
// it holds fewer entries than there are targets (the targets that the read did not reach).
// A read without targets skips one line. A value that cannot be read into its target throws
// ListReadError, the end of the file ListEndError. Numbers too large for their target, and the
// words Infinity and NaN, are refused as values that cannot be read.
void list_read(TextFile& in, std::span<const ListTarget> targets, std::vector<ValueOrigin>* origins = nullptr,
               const ListReadOptions& options = {});
inline void list_read(TextFile& in, std::initializer_list<ListTarget> targets) {
    list_read(in, std::span<const ListTarget>(targets.begin(), targets.size()));
}

}  // namespace varl
