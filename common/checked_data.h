// CheckedDataRecord: what the input check read, kept in the project folder beside the chain's
// state, so that nothing computed from an older data file is taken for the results of the one
// path.pth names now (make's rule, by content). The input check writes it at the start of its
// run, after its run is recorded as begun and before it reads the data file; every program after
// the input check, and the front end before it starts one, compares it with the data file that
// path.pth names: a file whose bytes differ from those the check read (edited and saved, another
// file named) makes the check's results stale, and the program refuses to run and says to run
// the input check again. A file saved again with the same bytes (only its time changed) is not
// stale. The comparison reads the data file once, whole, unless the record's modification time
// stamps the data file's status as it is (below).
//
// The layout, a UTF-8 text of lines ended by a line feed:
//   VARL-CHECKED-DATA 1        the first line, exactly
//   bytes <n>                  the data file's size in bytes
//   sha256 <64 hex digits>     the SHA-256 digest of its bytes, lower case
// The record's modification time, when the input check could set it so, stamps the status of the
// data file it read (the file, its size, its modification and change times): a later check that
// finds the same status takes the bytes for those the record describes without reading them, as
// make takes a file by its time. A write of the file's bytes, and every other change of the file,
// moves its change time, which no program can set back; the input check stamps only a file whose
// change time lies a whole step of its file system's times before it began reading, so that a
// write after that gives another status. Any other status (another file named, a copied project,
// a file system that does not keep the times) makes the check read the file and compare digests;
// a check that finds the bytes the record describes, in a file whose status can vouch for them
// now, stamps the record it read so (the input check could not when the file had changed just
// before it).
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace varl {

// The record's name in the project folder (a system name, resolved as every other).
inline constexpr std::string_view kCheckedDataRecordName = "\\.varl.checked";
inline constexpr std::string_view kCheckedDataHeader = "VARL-CHECKED-DATA 1";
inline constexpr std::string_view kCheckedDataBytesWord = "bytes";
inline constexpr std::string_view kCheckedDataDigestWord = "sha256";
// The record is never read beyond this size (three short lines).
inline constexpr std::size_t kCheckedDataMaxBytes = 4096;

// The input check's menu name and program, which the refusal names as the step to run again.
inline constexpr std::string_view kInputCheckStep = "数据读入与检查";
inline constexpr std::string_view kInputCheckProgram = "varl-in";

class CheckedDataError : public std::runtime_error {
  public:
    explicit CheckedDataError(const std::string& what) : std::runtime_error(what) {}
};

// The content of a data file as the record keeps it.
struct DataFingerprint {
    std::uint64_t bytes = 0;
    std::string sha256;  // 64 lower-case hex digits

    bool operator==(const DataFingerprint&) const = default;
};

// The SHA-256 digest (FIPS 180-4, by libcrypto) of `bytes` as 64 lower-case hex digits; throws
// CheckedDataError when libcrypto fails.
std::string sha256_hex(std::string_view bytes);

// What the input check read of its data file: the fingerprint, and the stamp of the file's status
// for the record's modification time (nothing when the file's change time is too recent to vouch
// for its bytes, or the file changed while it was read).
// `lines` is its count of lines (a last line without a line feed counts).
struct DataReading {
    DataFingerprint fingerprint;
    std::optional<struct timespec> stamp;
    long lines = 0;
};

// The fingerprint of the regular file at `path_fs`, read once, whole; nothing when it is missing,
// not a regular file or cannot be read (or digested).
std::optional<DataReading> read_data_file(const std::string& path_fs);
std::optional<DataFingerprint> data_fingerprint(const std::string& path_fs);

// The record's text, and a fingerprint from a record's text. parse_checked_data_record throws
// CheckedDataError naming `file`, the line and what was expected.
std::string format_checked_data_record(const DataFingerprint& f);
DataFingerprint parse_checked_data_record(std::string_view text, std::string_view file);

// The record of the project folder `project_folder_fs`; nothing when it has none. Throws
// CheckedDataError when it cannot be read, is larger than kCheckedDataMaxBytes or is damaged.
std::optional<DataFingerprint> read_checked_data_record(const std::string& project_folder_fs);
// Writes the record anew through a temporary file renamed over it, as a record of the programs
// (FileOwner::Programs, common/path_pth.h): a symbolic link in its place is replaced, never
// followed, and a record whose mode grants no reading is replaced by a readable one; with `stamp`,
// sets its modification time to it. Throws FileWriteError when it cannot write it.
void write_checked_data_record(const std::string& project_folder_fs, const DataFingerprint& f,
                               const std::optional<struct timespec>& stamp = std::nullopt);

// The data file that path.pth line 3 (`line3_gbk`, trailing blanks dropped) names, as a
// file-system path: its components matched without regard to ASCII letter case, a relative name
// taken from `base_fs` (the folder of path.pth, where the programs run). Empty when the line is
// blank or is not GBK text.
std::string checked_data_file_path(std::string_view line3_gbk, const std::string& base_fs);

// Why the results of the input check do not hold for the data file `data_file_fs` (the path
// checked_data_file_path gives; `shown_name()` names it in the text, UTF-8, asked only for a
// refusal): the text to show (UTF-8, Chinese), which names the file and says to run the input
// check again. Nothing when the file's
// bytes are those the check read. A project without the record: nothing when no input check that
// records has completed in it (`check_recorded()` false, asked only when the record is missing: a
// project from before the record, or whose input check has not completed), so that the chain's
// state decides alone; refused as a damaged record when one has (`check_recorded()` true: the
// chain's state holds a completed input check, which always leaves its record, so the record has
// been removed since). A record that cannot be read, and a data file that is missing or cannot be
// read, never vouch for the check.
std::optional<std::string> stale_input_check(const std::string& project_folder_fs, const std::string& data_file_fs,
                                             const std::function<std::string()>& shown_name,
                                             const std::function<bool()>& check_recorded);

}  // namespace varl
