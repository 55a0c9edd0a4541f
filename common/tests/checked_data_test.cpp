// The record of what the input check read: the digest against Python's hashlib, the record's
// layout, and when a data file makes the check stale (its bytes, not its time).
#include "common/checked_data.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "common/gbk.h"
#include "common/path_pth.h"
#include "common/tests/test_util.h"

namespace varl {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::TempDir;
using test::write_file;

// Bytes i*7+3 mod 256 for i < n: every byte value, across the padding's edges.
std::string pattern_bytes(std::size_t n) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + 3) % 256);
    return s;
}

TEST(Sha256, AgreesWithHashlibAcrossTheBlockEdges) {
    // 55 and 56 bytes: the last length that pads within one block, and the first that needs two.
    const std::vector<std::size_t> sizes = {0, 1, 3, 55, 56, 63, 64, 65, 119, 120, 128, 1000, 70001};
    std::string code = "import hashlib\n";
    for (std::size_t n : sizes)
        code += "print(hashlib.sha256(bytes((i * 7 + 3) % 256 for i in range(" + std::to_string(n) +
                "))).hexdigest())\n";
    const std::vector<std::string> expected = testing::split_lines(testing::python_code_output(code));
    ASSERT_EQ(expected.size(), sizes.size());
    TempDir dir;
    for (std::size_t k = 0; k < sizes.size(); ++k) {
        EXPECT_EQ(sha256_hex(pattern_bytes(sizes[k])), expected[k]) << sizes[k] << " bytes";
        // The same read from a file, in chunks (70001 bytes: more than one).
        write_file(dir.dir() / "f", pattern_bytes(sizes[k]));
        EXPECT_EQ(data_fingerprint(dir / "f"), (DataFingerprint{sizes[k], expected[k]})) << sizes[k] << " bytes";
    }
    // The digest of "abc" printed in FIPS 180-4's examples.
    EXPECT_EQ(sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(CheckedDataRecord, ReadsBackWhatItWrites) {
    TempDir dir;
    const DataFingerprint f{12345, sha256_hex("data")};
    write_checked_data_record(dir.path(), f);
    EXPECT_EQ(read_file(dir.dir() / ".varl.checked"),
              "VARL-CHECKED-DATA 1\nbytes 12345\nsha256 " + sha256_hex("data") + "\n");
    EXPECT_EQ(read_checked_data_record(dir.path()), f);
    EXPECT_EQ(read_checked_data_record((dir.dir() / "none").string()), std::nullopt);
}

// The record is the programs' own: a symbolic link in its place is replaced, never written
// through (the file it points to, outside the project, keeps its bytes); a record whose mode grants
// nothing is replaced by one a new file's mode makes readable; the temporary files a writer killed
// before its rename left beside it go, and nothing else does.
TEST(CheckedDataRecord, IsReplacedNeverWrittenThroughAndItsLeftoversGo) {
    const DataFingerprint f{12, sha256_hex("twelve bytes")};
    const std::string text = format_checked_data_record(f);
    const mode_t umask_now = ::umask(022);
    ::umask(umask_now);
    struct Case {
        const char* name;
        std::function<void(const fs::path& project, const fs::path& outside)> before;
    };
    const Case cases[] = {
        {"a symbolic link to a file outside the project",
         [](const fs::path& p, const fs::path& o) { fs::create_symlink(o, p / ".varl.checked"); }},
        {"a link that points nowhere",
         [](const fs::path& p, const fs::path& o) { fs::create_symlink(o / "none", p / ".varl.checked"); }},
        {"a record of mode 000",
         [&](const fs::path& p, const fs::path&) {
             write_file(p / ".varl.checked", text);
             fs::permissions(p / ".varl.checked", fs::perms::none);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path project = dir.dir() / "project", outside = dir.dir() / "outside.txt";
        fs::create_directories(project);
        write_file(outside, "the user's own file\n");
        c.before(project, outside);
        write_checked_data_record(project.string(), f);
        EXPECT_EQ(read_file(outside), "the user's own file\n");
        const fs::path record = project / ".varl.checked";
        EXPECT_FALSE(fs::is_symlink(record));
        EXPECT_EQ(read_file(record), text);
        struct stat st;
        ASSERT_EQ(::lstat(record.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0666u & ~umask_now);
    }
    // Leftovers of writers killed before their renames: the record's go, another file's stay, and
    // so do names that only look alike.
    TempDir dir;
    write_checked_data_record(dir.path(), f);
    const std::vector<std::string> gone = {"..varl.checked.tmp.4242.0", "..varl.checked.tmp.1.17"};
    const std::vector<std::string> kept = {".varl.checked", "..varl.chain.tmp.4242.0", "..varl.checked.tmp.4242",
                                           "..varl.checked.tmp.x.1", "..varl.checked.tmp.1.2.3", "a.dat"};
    for (const auto* names : {&gone, &kept})
        for (const std::string& n : *names)
            if (n != ".varl.checked") write_file(dir.dir() / n, "x");
    remove_atomic_write_temporaries(dir / ".varl.checked");
    std::vector<std::string> left;
    for (const fs::directory_entry& e : fs::directory_iterator(dir.dir())) left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    std::vector<std::string> want = kept;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(left, want);
}

TEST(CheckedDataRecord, RefusesADamagedRecordNamingTheLine) {
    const std::string digest = sha256_hex("x");
    struct Case {
        std::string text;
        const char* says;
    };
    const Case cases[] = {
        {"", "第1行"},
        {"VARL-CHECKED-DATA 2\nbytes 1\nsha256 " + digest + "\n", "第1行"},
        {"VARL-CHECKED-DATA 1\nbytes 1\n", "应有三行"},
        {"VARL-CHECKED-DATA 1\nbytes -1\nsha256 " + digest + "\n", "第2行"},
        {"VARL-CHECKED-DATA 1\nbytes 1 2\nsha256 " + digest + "\n", "第2行"},
        {"VARL-CHECKED-DATA 1\nbytes 1\nsha256 " + digest.substr(1) + "\n", "第3行"},
        {"VARL-CHECKED-DATA 1\nbytes 1\nsha256 " + digest, "文件不完整"},
        {"VARL-CHECKED-DATA 1\nbytes 1\nsha256 " + digest + "\nmore\n", "应有三行"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            parse_checked_data_record(c.text, "R");
            ADD_FAILURE() << "accepted";
        } catch (const CheckedDataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

// The verdict over the changes a data file meets after the check read it.
TEST(StaleInputCheck, FollowsTheBytesNotTheTime) {
    const std::string checked = "E 34500\r\n";
    struct Case {
        const char* name;
        std::function<void(const fs::path& project, const fs::path& data)> change;
        bool stale;
        const char* says;  // a part of the text when stale
        // The chain's state holds a completed input check that records what it read.
        bool check_recorded = false;
    };
    const auto later = [](const fs::path& p) {
        fs::last_write_time(p, fs::last_write_time(p) + std::chrono::hours(1));
    };
    const std::vector<Case> cases = {
        {"untouched", [](const fs::path&, const fs::path&) {}, false, ""},
        {"saved again unchanged",
         [&](const fs::path&, const fs::path& d) {
             write_file(d, checked);
             later(d);
         },
         false, ""},
        {"one value edited, same size",
         [&](const fs::path&, const fs::path& d) { write_file(d, "E 30000\r\n"); }, true, "已被改动"},
        {"a line added", [&](const fs::path&, const fs::path& d) { write_file(d, checked + "E 30000\r\n"); }, true,
         "已被改动"},
        {"edited back within the same second, time kept",
         [&](const fs::path&, const fs::path& d) {
             const auto t = fs::last_write_time(d);
             write_file(d, "E 34501\r\n");
             fs::last_write_time(d, t);
         },
         true, "已被改动"},
        {"removed", [](const fs::path&, const fs::path& d) { fs::remove(d); }, true, "不存在"},
        {"no record: no check to judge", [](const fs::path& p, const fs::path& d) {
             fs::remove(p / ".varl.checked");
             write_file(d, "E 30000\r\n");
         },
         false, ""},
        {"damaged record", [](const fs::path& p, const fs::path&) { write_file(p / ".varl.checked", "VARL"); }, true,
         "已损坏"},
        // A completed input check always leaves its record: one gone since is damage, the file
        // edited or not.
        {"no record after a completed check, the file edited",
         [](const fs::path& p, const fs::path& d) {
             fs::remove(p / ".varl.checked");
             write_file(d, "E 30000\r\n");
         },
         true, "记录已损坏", true},
        {"no record after a completed check, the file as it was",
         [](const fs::path& p, const fs::path&) { fs::remove(p / ".varl.checked"); }, true, ".varl.checked不存在",
         true},
        {"the record there after a completed check", [](const fs::path&, const fs::path&) {}, false, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path data = dir.dir() / "DATA" / "a.dat";
        test::make_dirs((dir.dir() / "DATA").string());
        write_file(data, checked);
        write_checked_data_record(dir.path(), *data_fingerprint(data.string()));
        c.change(dir.dir(), data);
        const std::optional<std::string> why = stale_input_check(
            dir.path(), data.string(), [] { return std::string("a.dat"); }, [&c] { return c.check_recorded; });
        ASSERT_EQ(why.has_value(), c.stale) << why.value_or("");
        if (!why) continue;
        EXPECT_NE(why->find(c.says), std::string::npos) << *why;
        EXPECT_NE(why->find("请重新运行\"数据读入与检查\"(varl-in)"), std::string::npos) << *why;
        EXPECT_TRUE(try_utf8_to_gbk(*why).has_value()) << "the text must be GBK-representable";
    }
}

// The record's time stamps the data file's status when the input check read a file changed more
// than a step of the file system's times before: a later check that finds the same status does
// not read the file, any other status makes it read and compare.
TEST(StaleInputCheck, TakesAStampedStatusWithoutReading) {
    const std::string checked = "E 34500\r\n";
    const std::string edited = "E 30000\r\n";
    struct Case {
        const char* name;
        // The record's digest is of `edited`, not of what the file holds: only a check that does
        // not read the file takes it.
        bool record_of_other_bytes;
        std::function<void(const fs::path& project, const fs::path& data)> change;
        bool stale;
    };
    const std::vector<Case> cases = {
        {"as read", false, [](const fs::path&, const fs::path&) {}, false},
        {"as read, the record's digest of other bytes: the file is not read", true,
         [](const fs::path&, const fs::path&) {}, false},
        {"other bytes of the same size, the modification time set back", false,
         [&](const fs::path&, const fs::path& d) {
             const auto t = fs::last_write_time(d);
             write_file(d, edited);
             fs::last_write_time(d, t);
         },
         true},
        {"the same bytes written again", false, [&](const fs::path&, const fs::path& d) { write_file(d, checked); },
         false},
        {"its mode changed: read, and the bytes agree", false,
         [](const fs::path&, const fs::path& d) {
             fs::permissions(d, fs::perms::owner_exec, fs::perm_options::add);
         },
         false},
        {"its mode changed, the record's digest of other bytes", true,
         [](const fs::path&, const fs::path& d) {
             fs::permissions(d, fs::perms::owner_exec, fs::perm_options::add);
         },
         true},
        {"another file of the same size and modification time in its place", false,
         [&](const fs::path&, const fs::path& d) {
             const auto t = fs::last_write_time(d);
             const fs::path other = d.parent_path() / "other.dat";
             write_file(other, edited);
             fs::last_write_time(other, t);
             fs::rename(other, d);
         },
         true},
        {"the record's time changed, the record's digest of other bytes", true,
         [](const fs::path& p, const fs::path&) {
             const fs::path r = p / ".varl.checked";
             fs::last_write_time(r, fs::last_write_time(r) + std::chrono::seconds(1));
         },
         true},
    };
    std::vector<TempDir> dirs(cases.size());
    for (const TempDir& dir : dirs) {
        test::make_dirs((dir.dir() / "DATA").string());
        write_file(dir.dir() / "DATA" / "a.dat", checked);
    }
    // Every file's change time a step of fractional file times (0.1 s) behind the clock.
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(c.name);
        const fs::path data = dirs[k].dir() / "DATA" / "a.dat";
        const std::optional<DataReading> r = read_data_file(data.string());
        ASSERT_TRUE(r.has_value());
        ASSERT_TRUE(r->stamp.has_value()) << "a file changed 0.25 s before is stamped";
        EXPECT_EQ(r->fingerprint, (DataFingerprint{checked.size(), sha256_hex(checked)}));
        const DataFingerprint recorded{checked.size(), sha256_hex(c.record_of_other_bytes ? edited : checked)};
        write_checked_data_record(dirs[k].path(), recorded, r->stamp);
        c.change(dirs[k].dir(), data);
        const std::optional<std::string> why =
            stale_input_check(dirs[k].path(), data.string(), [] { return std::string("a.dat"); }, [] { return false; });
        ASSERT_EQ(why.has_value(), c.stale) << why.value_or("");
        if (why) {
            EXPECT_NE(why->find("已被改动"), std::string::npos) << *why;
        }
    }
}

// A record left unstamped (its data file copied just before the input check) is stamped by the
// first check that reads the file and finds the bytes it describes: a record of other bytes given
// that time afterwards passes, the file no longer read.
TEST(StaleInputCheck, StampsTheRecordWhoseBytesItFound) {
    const std::string checked = "E 34500\r\n";
    TempDir dir;
    const fs::path data = dir.dir() / "a.dat";
    const fs::path record = dir.dir() / ".varl.checked";
    write_file(data, checked);
    write_checked_data_record(dir.path(), {checked.size(), sha256_hex(checked)});
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    const auto name = [] { return std::string("a.dat"); };
    const auto never = [] { return false; };
    ASSERT_FALSE(stale_input_check(dir.path(), data.string(), name, never).has_value());
    const auto stamped = fs::last_write_time(record);
    write_checked_data_record(dir.path(), {checked.size(), sha256_hex("E 30000\r\n")});
    fs::last_write_time(record, stamped);
    EXPECT_FALSE(stale_input_check(dir.path(), data.string(), name, never).has_value());
    // Another time on the same record: the file is read and the digests differ.
    fs::last_write_time(record, stamped + std::chrono::seconds(1));
    EXPECT_TRUE(stale_input_check(dir.path(), data.string(), name, never).has_value());
}

TEST(CheckedDataFilePath, ResolvesLetterCaseAndRelativeNames) {
    TempDir dir;
    test::make_dirs((dir.dir() / "DATA").string());
    write_file(dir.dir() / "DATA" / "Bridge.dat", "x");
    const std::string real = (dir.dir() / "DATA" / "Bridge.dat").string();
    EXPECT_EQ(checked_data_file_path(gbk((dir.dir() / "data" / "BRIDGE.DAT").string()), {}), real);
    EXPECT_EQ(checked_data_file_path("data\\bridge.dat   ", dir.path()), real);
    EXPECT_EQ(checked_data_file_path("   ", dir.path()), "");
}

}  // namespace
}  // namespace varl
