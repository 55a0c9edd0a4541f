// EstimateInputFile written by scipy from its layout: read field by field, or refused naming the
// file when a count, a section type or a record does not fit.
// ReinforcementFigureFile against scipy.io.FortranFile: what the writer writes reads back in scipy
// as one record of the (top, bottom) pairs; files written by scipy read as their pairs, and those
// whose records do not fit the layout are refused naming the file.
#include <gtest/gtest.h>

#include <string>

#include "analysis/files/estimate_files.h"
#include "analysis/runtime/files.h"
#include "analysis/testing/support.h"

namespace varl::files {
namespace {

using namespace varl::testing;

// Writes `records` (Python lists of integers) with scipy.
void write_with_scipy(const std::string& path, const std::string& records) {
    python_code_output("import numpy as np\nfrom scipy.io import FortranFile\nf = FortranFile(" + shell_quoted(path) +
                       ", 'w', header_dtype='<u4')\nfor r in " + records +
                       ":\n    f.write_record(np.array(r, dtype='<i4'))\nf.close()\n");
}

TEST(ReinforcementFigureFile, WrittenRecordReadsInScipy) {
    TempDir dir("varl-estimate");
    const std::string path = (dir.dir() / "pre-figc.025").string();
    write_reinforcement_figure_file(path, {{12, 8}, {0, -3}, {2147483647, 1}});
    EXPECT_EQ(python_code_output("from scipy.io import FortranFile\nf = FortranFile(" + shell_quoted(path) +
                                 ", 'r', header_dtype='<u4')\nprint(list(f.read_record('<i4')))\n"
                                 "try:\n    f.read_record('<i4')\n    print('more')\nexcept Exception:\n    pass\n"),
              "[12, 8, 0, -3, 2147483647, 1]\n");
}

TEST(ReinforcementFigureFile, ScipyFilesReadOrAreRefused) {
    struct Case {
        const char* records;
        std::size_t npchk;
        bool read;
    } cases[] = {
        {"[[12, 8, 6, 4]]", 2, true},
        {"[[]]", 0, true},
        {"[[12, 8, 6]]", 2, false},
        {"[[12, 8, 6, 4, 1, 1]]", 2, false},
        {"[[12, 8, 6, 4], [1]]", 2, false},
        {"[]", 2, false},
        {"[[12, 8, -3, 4]]", 2, false},          // a negative quantity
        {"[[12, 8, 2143289344, 4]]", 2, false},  // a NaN's bits, taken as an integer
        {"[[-2147483648, 8, 6, 4]]", 2, false},  // a moment of -1E38 converted
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.records);
        TempDir dir("varl-estimate");
        const std::string path = (dir.dir() / "pre-figc.025").string();
        write_with_scipy(path, c.records);
        if (c.read) {
            const ReinforcementQuantities q = read_reinforcement_figure_file(path, c.npchk);
            const ReinforcementQuantities want = {{12, 8}, {6, 4}};
            EXPECT_EQ(q, c.npchk ? want : ReinforcementQuantities());
        } else {
            try {
                read_reinforcement_figure_file(path, c.npchk);
                ADD_FAILURE() << "read";
            } catch (const FileError& e) {
                EXPECT_NE(std::string(e.what()).find("pre-figc.025"), std::string::npos) << e.what();
            }
        }
    }
}

// Records given as Python expressions of bytes: i(...) 4-byte integers, f(...) 4-byte reals.
void write_estimate_with_scipy(const std::string& path, const std::string& records) {
    python_code_output("import numpy as np\nfrom scipy.io import FortranFile\n"
                       "i = lambda *v: np.array(v, dtype='<i4').tobytes()\n"
                       "f = lambda *v: np.array(v, dtype='<f4').tobytes()\n"
                       "out = FortranFile(" + shell_quoted(path) + ", 'w', header_dtype='<u4')\nfor r in [" + records +
                       "]:\n    out.write_record(np.frombuffer(r, dtype='<u1'))\nout.close()\n");
}

TEST(EstimateInputFile, ScipyFilesReadOrAreRefused) {
    const std::string head = "i(10) + f(200, 300, 1.5, 1.2, 1), ";
    const std::string sections = "i(2) + f(2, 0.5, 1, 1, 6.5, 9.2, 0.9, 1.6), ";
    const std::string torsion = ", f(1e-4, 280, 2e-4, 300, 0.5, 0.6)";
    {
        TempDir dir("varl-estimate");
        const std::string path = (dir.dir() / "in-sechk.008").string();
        write_estimate_with_scipy(path, head + sections + "i(2, 1, 2)" + torsion);
        const EstimateInputFile e = read_estimate_input_file(path, 3);
        EXPECT_EQ(e.w, 10);
        EXPECT_EQ(e.parameters, (std::array<float, 5>{200, 300, 1.5f, 1.2f, 1}));
        ASSERT_EQ(e.sections.size(), 2u);
        EXPECT_EQ(e.sections[1], (EstimateSection{6.5f, 9.2f, 0.9f, 1.6f}));
        EXPECT_EQ(e.point_sections, (std::vector<std::int32_t>{2, 1, 2}));
        EXPECT_EQ(e.torsion, (std::array<float, 4>{1e-4f, 280, 2e-4f, 300}));
        EXPECT_EQ(e.torsion_widths, (std::vector<float>{0.5f, 0.6f}));
    }
    const std::string refused[] = {
        head + sections + "i(2, 3, 2)" + torsion,          // a section type beyond m
        head + sections + "i(2, 0, 2)" + torsion,          // a section type 0
        head + sections + "i(2, 1)" + torsion,             // two types for three check points
        head + sections + "i(2, 1, 2)",                    // |W| = 10 without the torsion record
        head + sections + "i(2, 1, 2)" + torsion + ", i(1)",  // a record after the last
        head + "i(2) + f(2, 0.5, 1, 1), i(1, 1, 1)" + torsion,  // record 2 shorter than m sections
        head + "i(1001) + f(2, 0.5, 1, 1), i(1, 1, 1)" + torsion,  // m beyond the section types
        head + sections + "i(2, 1, 2), f(-1e-4, 280, 2e-4, 300, 0.5, 0.6)",  // a negative torsion area
        head + sections + "i(2, 1, 2), f(1e-4, 280, -2e-4, 300, 0.5, 0.6)",  // the other one
        head + "i(2) + f(1e-40, 0.5, 1, 1, 6.5, 9.2, 0.9, 1.6), i(2, 1, 2)" + torsion,  // A of 1E-40
        "i(10) + f(1e38, 300, 1.5, 1.2, 1), " + sections + "i(2, 1, 2)" + torsion,  // sigma_e of 1E38
    };
    for (const std::string& r : refused) {
        SCOPED_TRACE(r);
        TempDir dir("varl-estimate");
        const std::string path = (dir.dir() / "in-sechk.008").string();
        write_estimate_with_scipy(path, r);
        try {
            read_estimate_input_file(path, 3);
            ADD_FAILURE() << "read";
        } catch (const FileError& e) {
            EXPECT_NE(std::string(e.what()).find("EstimateInputFile"), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace varl::files
