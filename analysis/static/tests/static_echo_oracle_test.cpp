// The echo of the first stage report against gfortran: the data file's values, converted as the
// model files hold them (moduli and stresses from MPa to kN/m2), written through a small Fortran
// program in REAL(4) with the echo's edit descriptors: a material with E/1000 and its derived
// G = 0.5 E / (1 + nu), a support type, and a tendon material with its rounded code.
#include <gtest/gtest.h>

#include "analysis/testing/program_bridge.h"
#include "analysis/static/tests/static_fixture.h"

namespace varl::test {
namespace {

// Compiles and runs a Fortran program with `input` on standard input; its output lines.
std::vector<std::string> fortran(const TempProject& p, const std::string& source, const std::string& input) {
    const std::string gfortran = env_or("VARL_GFORTRAN", "gfortran");
    const std::string src = p.write("echo.f90", source), in = p.write("echo.in", input);
    const std::string exe = p.path("echo.exe");
    const std::string out = command_output("'" + gfortran + "' -o '" + exe + "' '" + src + "' 2>&1 && '" + exe +
                                           "' < '" + in + "'");
    return split_lines(out);
}

// The first line after the line that starts with `marker` in a data text.
std::string data_line_after(const std::string& text, const std::string& marker, int k = 1) {
    std::vector<std::string> lines = split_lines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind(marker, 0) == 0 && i + k < lines.size()) return lines[i + k];
    }
    ADD_FAILURE() << "no line " << marker;
    return "";
}

TEST(StaticEchoOracle, MaterialAndSupportTypeOfTheSmallBridge) {
    TempProject p;
    const std::string data = bridge_data(kBridgeCounts + "\n", false, 0, "");
    ASSERT_TRUE(run_input_check(p, gbk(data)));
    ASSERT_TRUE(read_to_the_end(run_static(p)));
    const std::vector<std::string> report = stage_report(p, 1);

    // Chapter 2's first material line: E (MPa) nu alpha gamma Ra1 Rl1 grade; chapter 6's support
    // type line: its number, K11..K99 and ex.
    std::istringstream m(data_line_after(data, "; chapter 2"));
    std::string e, nu, alpha, gamma, ra, rl, grade;
    m >> e >> nu >> alpha >> gamma >> ra >> rl >> grade;
    std::istringstream s(data_line_after(data, "; chapter 6"));
    std::string type, k;
    s >> type;
    std::string support;
    for (int i = 0; i < 10 && s >> k; ++i) support += k + " ";
    const std::vector<std::string> expected = fortran(p,
                                                      "program echo\n"
                                                      "  real :: e, u, a, gam, r, g, k(9), ex\n"
                                                      "  read(*,*) e, u, a, gam, r\n"
                                                      "  e = e * 1000.0\n"
                                                      "  g = 0.5*e/(1.0+u)\n"
                                                      "  write(*,'(E12.4,F8.3,E12.4,E12.4,F8.3,F8.0)') e/1000.0, "
                                                      "u, g/1000.0, a, gam, r\n"
                                                      "  read(*,*) k, ex\n"
                                                      "  write(*,'(5E14.5)') k(1:5)\n"
                                                      "  write(*,'(5E14.5)') k(6:9), ex\n"
                                                      "end program\n",
                                                      e + " " + nu + " " + alpha + " " + gamma + " " + grade + "\n" +
                                                          support + "\n");
    ASSERT_EQ(expected.size(), 3u) << (expected.empty() ? "" : expected[0]);
    EXPECT_EQ(line_after(report, "   材料特性", 2), expected[0]);
    EXPECT_EQ(line_after(report, "  ISUPT", 3), "    1");
    EXPECT_EQ(line_after(report, "  ISUPT", 4), expected[1]);
    EXPECT_EQ(line_after(report, "  ISUPT", 5), expected[2]);
}

TEST(StaticEchoOracle, TendonMaterialOfThePrestressedTemplate) {
    TempProject p;
    const fs::path source = fs::path(env_or("VARL_SOURCE", ".")) / "data/example/src/template.003.utf8";
    const std::string data = read_file(source);
    ASSERT_TRUE(run_input_check(p, gbk(data)));
    ASSERT_TRUE(read_to_the_end(run_static(p)));
    // The material row: its number, then Atube Astel Ey sigma_k RLEX mu k dL Ryj Ry Ry" and the code.
    std::istringstream row(data_line_after(data, "; 8.7") + " " + data_line_after(data, "; 8.7", 2));
    std::string number, values, v;
    row >> number;
    while (row >> v) values += v + " ";
    const std::vector<std::string> expected = fortran(p,
                                                      "program echo\n"
                                                      "  real :: v(12)\n"
                                                      "  read(*,*) v\n"
                                                      "  v(3) = v(3)*1000.0\n"
                                                      "  v(4) = v(4)*1000.0\n"
                                                      "  v(9:11) = v(9:11)*1000.0\n"
                                                      "  write(*,'(6G13.4)') v(1:6)\n"
                                                      "  write(*,'(5G13.4,I4)') v(7:11), nint(v(12))\n"
                                                      "end program\n",
                                                      values + "\n");
    ASSERT_EQ(expected.size(), 2u) << (expected.empty() ? "" : expected[0]);
    const std::vector<std::string> report = stage_report(p, 1);
    EXPECT_EQ(line_after(report, " 钢束物理特性", 3), expected[0]);
    EXPECT_EQ(line_after(report, " 钢束物理特性", 4), expected[1]);
}

}  // namespace
}  // namespace varl::test
