// Row generation compared with tables computed independently by numpy (generation_oracle.py):
// linear runs, blocks, the proportional rule, parabola, circular arc, catenary and the explicit
// progression, within 1e-5 relative.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/input/table_reader.h"
#include "analysis/input/tests/input_fixture.h"

namespace varl::input {
namespace {

struct TypedRow {
    int row;
    std::vector<float> values;
};

struct OracleCase {
    std::string name;
    int ncol, nrow;
    std::vector<TypedRow> rows;
    int ref_ncol = 0;
    std::vector<float> ref = {};  // ref_ncol * nrow values
    bool progression = false;
    GenerationRun run = {};
    Progression prog = {};
};

std::vector<float> stations(int n, float step, float first = 0) {
    std::vector<float> x;
    for (int k = 0; k < n; ++k) x.push_back(first + step * static_cast<float>(k));
    return x;
}

GenerationRun gen(int code, int r1, int r2, int e, int r4 = 0, int b = 0, float k = 0) {
    GenerationRun g;
    g.code = code;
    g.first_row = r1;
    g.middle_row = r2;
    g.end_row = e;
    g.bound_row = r4;
    g.block_step = b;
    g.middle_x = k;
    return g;
}

std::vector<OracleCase> cases() {
    std::vector<OracleCase> c;
    c.push_back({"linear_rows_1_to_11_step_2",
                 2,
                 11,
                 {{1, {0, 10}}, {11, {5, -10}}},
                 0,
                 {},
                 false,
                 gen(2, 1, 11, 11)});
    c.push_back({"linear_backwards", 1, 9, {{9, {3}}, {1, {11}}}, 0, {}, false, gen(-2, 9, 1, 1)});
    c.push_back({"linear_blocks_q2",
                 2,
                 25,
                 {{1, {1, 100}}, {5, {5, 80}}, {25, {45, 0}}},
                 0,
                 {},
                 false,
                 gen(2, 1, 5, 5, 25, 10)});
    c.push_back(
        {"proportional", 1, 6, {{1, {2}}, {6, {12}}}, 1, {0, 1, 3, 6, 10, 15}, false, gen(11111, 1, 6, 6)});
    c.push_back({"proportional_two_columns_one_reference",
                 2,
                 6,
                 {{1, {2, -1}}, {6, {12, 4}}},
                 1,
                 {0, 1, 3, 6, 10, 15},
                 false,
                 gen(11111, 1, 6, 6)});
    c.push_back({"parabola",
                 1,
                 11,
                 {{1, {1}}, {6, {3.5}}, {11, {2}}},
                 1,
                 stations(11, 1),
                 false,
                 gen(22222, 1, 6, 11)});
    c.push_back({"parabola_collinear",
                 1,
                 11,
                 {{1, {1}}, {6, {6}}, {11, {11}}},
                 1,
                 stations(11, 1),
                 false,
                 gen(22222, 1, 6, 11)});
    c.push_back({"parabola_uneven_stations",
                 1,
                 6,
                 {{1, {20}}, {3, {23}}, {6, {21}}},
                 1,
                 {100, 112.5, 130, 141, 162, 180},
                 false,
                 gen(22222, 1, 3, 6)});
    c.push_back({"parabola_blocks",
                 1,
                 21,
                 {{1, {1}}, {3, {2}}, {5, {1.5}}, {21, {3}}},
                 1,
                 stations(21, 1),
                 false,
                 gen(22222, 1, 3, 5, 21, 8)});
    c.push_back({"arc_crest",
                 1,
                 11,
                 {{1, {100}}, {6, {104}}, {11, {100}}},
                 1,
                 stations(11, 2),
                 false,
                 gen(33333, 1, 6, 11)});
    c.push_back({"arc_sag_uneven",
                 1,
                 11,
                 {{1, {100}}, {4, {97}}, {11, {101}}},
                 1,
                 stations(11, 3, 50),
                 false,
                 gen(33333, 1, 4, 11)});
    c.push_back({"catenary",
                 1,
                 11,
                 {{1, {100}}, {6, {105}}, {11, {100}}},
                 1,
                 stations(11, 2),
                 false,
                 gen(44444, 1, 6, 11, 0, 0, 1.5f)});
    c.push_back({"catenary_sag",
                 1,
                 9,
                 {{1, {12}}, {5, {4}}, {9, {12}}},
                 1,
                 stations(9, 5, 200),
                 false,
                 gen(44444, 1, 5, 9, 0, 0, 3.0f)});
    OracleCase mirror{
        "progression_mirror", 2, 20, {{1, {4, 5}}, {14, {1, 2}}, {17, {1.5, 2.5}}, {20, {3, 1}}}};
    mirror.progression = true;
    mirror.prog = Progression{1, 2, 5, 14, 20, 3, 1, 2};
    c.push_back(mirror);
    OracleCase back{"progression_backwards", 1, 10, {{9, {5}}, {10, {2}}}};
    back.progression = true;
    back.prog = Progression{9, -2, 3, 10, 10, 1, 0, 0};
    c.push_back(back);
    return c;
}

std::string run_oracle(const std::vector<OracleCase>& all, const TempProject& dir) {
    std::ostringstream in;
    for (const OracleCase& c : all) {
        in << "case " << c.name << "\ntable " << c.ncol << " " << c.nrow << "\n";
        if (c.ref_ncol > 0) {
            in << "ref " << c.ref_ncol << " " << c.ref.size() / c.ref_ncol;
            for (float v : c.ref) in << " " << v;
            in << "\n";
        }
        for (const TypedRow& r : c.rows) {
            in << "row " << r.row;
            for (float v : r.values) in << " " << v;
            in << "\n";
        }
        if (c.progression) {
            const Progression& p = c.prog;
            in << "prog " << p.first_row << " " << p.step << " " << p.last << " " << p.source << " "
               << p.bound << " " << p.row_step << " " << p.group << " " << p.factor << "\n";
        } else {
            const GenerationRun& g = c.run;
            in << "gen " << g.code << " " << g.first_row << " " << g.middle_row << " " << g.end_row << " "
               << g.bound_row << " " << g.block_step << " " << g.middle_x << "\n";
        }
        in << "end\n";
    }
    const std::string cases_path = dir.write("cases.txt", in.str());
    const std::string out_path = dir.path("expected.txt");
    varl::testing::python_output("analysis/input/tests/oracle/generation_oracle.py",
                                 varl::testing::shell_quoted(cases_path) + " " + varl::testing::shell_quoted(out_path));
    return varl::test::read_file(out_path);
}

TEST(ReadingGenerationOracle, GeneratedRowsMatchIndependentCurves) {
    TempProject dir;
    const std::vector<OracleCase> all = cases();
    std::string expected_text;
    ASSERT_NO_THROW(expected_text = run_oracle(all, dir));
    ASSERT_FALSE(expected_text.empty()) << "the numpy oracle did not run (VARL_PYTHON, VARL_SOURCE)";

    std::map<std::string, std::vector<double>> expected;
    std::istringstream lines(expected_text);
    for (std::string head, values; std::getline(lines, head) && std::getline(lines, values);) {
        std::istringstream v(values);
        std::vector<double> table;
        for (double x; v >> x;) table.push_back(x);
        expected[head.substr(5)] = table;
    }

    for (const OracleCase& c : all) {
        std::vector<float> t(static_cast<std::size_t>(c.ncol * c.nrow), 0.0f);
        RealTable table{t, c.ncol, c.nrow};
        for (const TypedRow& r : c.rows) {
            for (int j = 1; j <= c.ncol; ++j) table.at(j, r.row) = r.values[static_cast<std::size_t>(j - 1)];
        }
        const ReferenceTable ref{c.ref, c.ref_ncol,
                                 c.ref_ncol ? static_cast<int>(c.ref.size()) / c.ref_ncol : 0};
        if (c.progression) {
            apply_explicit_progression(table, c.prog);
        } else {
            generate_table_rows(table, ref, c.run);
        }
        const std::vector<double>& want = expected[c.name];
        ASSERT_EQ(want.size(), t.size()) << c.name;
        double scale = 0;
        for (double w : want) scale = std::max(scale, std::fabs(w));
        for (std::size_t k = 0; k < t.size(); ++k) {
            // Relative to the value, or to the table's largest value for values near zero.
            const double tolerance = 1e-5 * std::max(std::fabs(want[k]), 1e-3 * scale);
            EXPECT_NEAR(t[k], want[k], tolerance)
                << c.name << ": row " << k / c.ncol + 1 << ", column " << k % c.ncol + 1;
        }
    }
}

}  // namespace
}  // namespace varl::input
