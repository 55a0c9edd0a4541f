// The record dump tool on small hand-made files: every kind of file, every way of showing the
// values, ranges, bad arguments and damaged files.
#include <sys/wait.h>

#include <array>
#include <cstdio>

#include "analysis/runtime/tests/files_test_util.h"

namespace varl::test {
namespace {

struct Result {
    int status = -1;
    std::string out, err;
};

class Recdump : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string bin = env_or("VARL_BIN", "");
        exe_ = bin.empty() ? VARL_TEST_RECDUMP : bin + "/recdump";
    }
    Result run(const std::string& args) {
        const std::string err_file = dir / "stderr.txt";
        Result r;
        std::FILE* p = ::popen(("'" + exe_ + "' " + args + " 2>'" + err_file + "'").c_str(), "r");
        if (!p) return r;
        std::array<char, 4096> buf;
        std::size_t n;
        while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
        const int st = ::pclose(p);
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        r.err = read_file(err_file);
        return r;
    }
    TempDir dir;
    std::string exe_;
};

// Five records: three integers, nothing, two reals (1.5, -0.25), GBK text "ABC 中", and an
// integer 7, a real 1.5 and two bytes over.
const std::string kSeq = hex_bytes(
    "0c000000 01000000 02000000 03000000 0c000000"
    "00000000 00000000"
    "08000000 0000c03f 000080be 08000000"
    "06000000 41424320d6d0 06000000"
    "0a000000 07000000 0000c03f 0100 0a000000");

struct DumpCase {
    const char* args;  // before the file name
    const char* out;
};

TEST_F(Recdump, SequentialRecordsInEveryForm) {
    const std::string p = dir / "seq.bin";
    write_file(p, kSeq);
    const DumpCase cases[] = {
        {"",
         "record 1 (12 bytes): 1 2 3\n"
         "record 2 (0 bytes):\n"
         "record 3 (8 bytes): 1.5 -0.25\n"
         "record 4 (6 bytes): \"ABC \xe4\xb8\xad\"\n"
         "record 5 (10 bytes): 7 1.5 [01 00]\n"},
        {"--seq --as i --records 3", "record 3 (8 bytes): 1069547520 -1098907648\n"},
        {"--as f --records 3-",
         "record 3 (8 bytes): 1.5 -0.25\nrecord 4 (6 bytes): 1.6539064e-19"
         " [d6 d0]\nrecord 5 (10 bytes): 1e-44 1.5 [01 00]\n"},
        {"--as d --records -1", "record 1 (12 bytes): 4.2439915824e-314 [03 00 00 00]\n"},
        {"--as t --records 4-5",
         "record 4 (6 bytes): \"ABC \xe4\xb8\xad\"\nrecord 5 (10 bytes): "
         "\"\\x07\\x00\\x00\\x00\\x00\\x00\\xc0?\\x01\\x00\"\n"},
    };
    for (const DumpCase& c : cases) {
        SCOPED_TRACE(c.args);
        Result r = run(std::string(c.args) + " '" + p + "'");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, c.out);
    }
}

TEST_F(Recdump, DirectAndStreamFiles) {
    const std::string d = dir / "dir.bin";
    write_file(d, hex_bytes("000000000000e03f 0000000000000000 000000000000f0bf"));
    Result r = run("--direct 8 --as d '" + d + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "record 1 (8 bytes): 0.5\nrecord 2 (8 bytes): 0.0\nrecord 3 (8 bytes): -1.0\n");

    r = run("--direct 8 --as d --records 2-5 '" + d + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "record 2 (8 bytes): 0.0\nrecord 3 (8 bytes): -1.0\n");
    EXPECT_EQ(r.err, "recdump: cannot read record 4 of " + d +
                         ": it lies past the end of the file (3 records of 8 bytes)\n");

    r = run("--direct 16 '" + d + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "record 1 (16 bytes): 0 1.75 0 0\n");
    EXPECT_EQ(r.err, "recdump: " + d + " ends with 8 bytes that do not fill a record of 16 bytes\n");

    const std::string s = dir / "stream.bin";
    std::string words;
    for (int k = 1; k <= 10; ++k) words += hex_bytes('0' + std::to_string(k % 10) + "000000");
    words[9 * 4] = 10;
    write_file(s, words);
    r = run("--stream --as i '" + s + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "word 1: 1 2 3 4 5 6 7 8\nword 9: 9 10\n");
    r = run("--stream --records 9- '" + s + "'");
    EXPECT_EQ(r.out, "word 9: 9 10\n");

    write_file(s, words + "x");
    r = run("--stream '" + s + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "recdump: word 11 of " + s + " is cut short: the file ends 1 bytes into it\n");
}

TEST_F(Recdump, DamagedOrMissingFileEndsWithStatus1) {
    const std::string p = dir / "bad.bin";
    write_file(p, hex_bytes("04000000 05000000 04000000 04000000 06000000 08000000"));
    Result r = run("'" + p + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "record 1 (4 bytes): 5\n");
    EXPECT_EQ(r.err,
              "recdump: record 2 of " + p +
                  " is damaged: the length before it (4 bytes) and the length after it (8) disagree\n");

    r = run('\'' + (dir / "none.bin") + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "recdump: file not found: " + (dir / "none.bin") + "\n");
}

TEST_F(Recdump, BadArgumentsShowTheUsage) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "no file given"},
        {"--direct 0 f", "the record length L must be a whole number of at least 1, not \"0\""},
        {"--direct", "--direct needs a value"},
        {"--as x f", "--as takes i, f, d, t or auto, not \"x\""},
        {"--records 5-2 f", "--records: the last record comes before the first"},
        {"--records - f", "--records needs A-B, A, A- or -B"},
        {"--seq --stream f", "give only one of --seq, --direct and --stream"},
        {"--bogus f", "unknown option \"--bogus\""},
        {"f g", "give one file only"},
    };
    for (const auto& [args, message] : cases) {
        SCOPED_TRACE(args);
        Result r = run(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), std::string("recdump: ") + message);
        EXPECT_NE(r.err.find("usage: recdump"), std::string::npos);
    }
}

}  // namespace
}  // namespace varl::test
