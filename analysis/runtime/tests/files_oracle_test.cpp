// gfortran as the oracle of the record framing: a file written by our code is read by a Fortran
// program, and files written by gfortran (sequential and direct access) are read by our code.
// The Fortran programs are compiled at test time into a temporary folder.
#include <sys/wait.h>

#include <array>
#include <cfloat>
#include <cstdio>
#include <filesystem>

#include "analysis/runtime/tests/files_test_util.h"

namespace varl::test {
namespace {

struct Outcome {
    int status = -1;
    std::string output;
};

Outcome run(const std::string& command) {
    Outcome r;
    r.output = varl::testing::command_output(command + " 2>&1", &r.status);
    return r;
}

using varl::testing::shell_quoted;

class GfortranOracle : public ::testing::Test {
  protected:
    void SetUp() override {
        gfortran_ = env_or("VARL_GFORTRAN", VARL_TEST_GFORTRAN);
        const std::string src = env_or("VARL_SOURCE", "");
        oracle_dir_ = src.empty() ? VARL_TEST_ORACLE_DIR : src + "/analysis/runtime/tests/oracle";
        ASSERT_FALSE(gfortran_.empty()) << "gfortran, the oracle of these tests, was not found";
    }
    // Compiles oracle/<name>.f90 into the temporary folder; returns the program's path.
    std::string compile(const std::string& name) {
        const std::string exe = dir / name;
        Outcome r = run(shell_quoted(gfortran_) + " -O0 -o " + shell_quoted(exe) + " " +
                        shell_quoted(oracle_dir_ + "/" + name + ".f90"));
        EXPECT_EQ(r.status, 0) << r.output;
        return exe;
    }
    TempDir dir;
    std::string gfortran_, oracle_dir_;
};

TEST_F(GfortranOracle, GfortranReadsOurRecords) {
    const std::string exe = compile("read_records");
    const std::string p = dir / "ours.bin";
    {
        RecordFile f(p, OpenMode::CreateNew);
        const std::int32_t ints[] = {42, -7, INT32_MAX, INT32_MIN};
        const float floats[] = {0.1f, -1.5f, FLT_MAX, FLT_TRUE_MIN};
        const double doubles[] = {0.1, 1.0 / 3.0, -1.0e300, DBL_TRUE_MIN};
        f.write(RecordBuilder().i32s(ints));
        f.write(RecordBuilder().f32s(floats));
        f.write(RecordBuilder());
        f.write(RecordBuilder().f64s(doubles));
        f.write(RecordBuilder().i32(3).f32(2.5f).f64(-0.125));
        std::vector<std::int32_t> counting(1000);
        for (int k = 0; k < 1000; ++k) counting[k] = k + 1;
        f.write(RecordBuilder().i32s(counting));
        f.write(RecordBuilder().i32(99));
    }
    Outcome r = run(shell_quoted(exe) + " " + shell_quoted(p));
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, "ok\n");
}

TEST_F(GfortranOracle, WeReadGfortranRecords) {
    const std::string exe = compile("write_records");
    Outcome w = run("cd " + shell_quoted(dir.path()) + " && " + shell_quoted(exe));
    ASSERT_EQ(w.status, 0) << w.output;

    const std::string seq = dir / "seq.bin";
    RecordFile f(seq, OpenMode::Existing);
    RecordReader r1 = f.read();
    EXPECT_EQ(r1.size(), 12u);
    EXPECT_EQ(r1.i32(), 1);
    EXPECT_EQ(r1.i32(), -2);
    EXPECT_EQ(r1.i32(), 123456789);
    EXPECT_EQ(f.read().size(), 0u);
    RecordReader r3 = f.read();
    EXPECT_EQ(r3.f32(), 0.1f);
    EXPECT_EQ(r3.f32(), -2.5e-3f);
    EXPECT_EQ(r3.f64(), 1.0 / 3.0);
    EXPECT_EQ(r3.remaining(), 0u);
    RecordReader r4 = f.read();
    EXPECT_EQ(r4.bytes(5), "HELLO");
    EXPECT_EQ(r4.i32(), 9);
    RecordReader r5 = f.read();
    ASSERT_EQ(r5.size(), 300u * 8);
    for (int k = 1; k <= 300; ++k) ASSERT_EQ(r5.f64(), k * 0.25);
    EXPECT_TRUE(f.at_end());
    EXPECT_EQ(file_error_of([&] { f.read(); }), "end of file reading record 6 of " + seq);

    // RECL counts bytes: three records of 12 bytes.
    const std::string direct = dir / "dir.bin";
    EXPECT_EQ(std::filesystem::file_size(direct), 36u);
    DirectFile d(direct, OpenMode::Existing, 12);
    EXPECT_EQ(d.record_count(), 3);
    RecordReader d1 = d.read(1);
    EXPECT_EQ(d1.f64(), -1.5);
    EXPECT_EQ(d1.i32(), 0);
    RecordReader d2 = d.read(2);
    EXPECT_EQ(d2.bytes(12), std::string(12, '\0'));
    RecordReader d3 = d.read(3);
    EXPECT_EQ(d3.i32(), 5);
    EXPECT_EQ(d3.f32(), 0.25f);
    EXPECT_EQ(d3.i32(), 6);
    EXPECT_NE(file_error_of([&] { d.read(4); }).find("past the end"), std::string::npos);
}

}  // namespace
}  // namespace varl::test
