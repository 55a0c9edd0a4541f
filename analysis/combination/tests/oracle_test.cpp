// The factor lines against gfortran writing the same formats over the codes' values, and the
// rewritten path.pth against a Python rendering of its fixed-width form.
#include <gtest/gtest.h>

#include "analysis/combination/combination_report.h"
#include "analysis/combination/driver.h"
#include "analysis/testing/support.h"
#include "common/gbk.h"

namespace varl::combination {
namespace {

using varl::testing::TempDir;

// Reads a kind word, then its items, and writes them through the report's formats; the values
// it prints come from the input (the codes' factors), not from the tables under test.
constexpr const char* kFortranLines = R"(program factor_lines
  implicit none
  character(len=4) :: kind
  character(len=32) :: cname
  character(len=22) :: title
  character(len=12) :: lname
  character(len=5) :: label
  character(len=64) :: text
  real :: v
  do
    read(*, '(A4)', end=9) kind
    select case (kind)
    case ('TITL')
      read(*, '(A22)') title
      write(*, '(10X,A22)') title
    case ('TEXT')
      read(*, '(A64)') text
      write(*, '(5X,A)') text(1:len_trim(text))
    case ('C32 ')
      read(*, '(A32)') cname
      read(*, *) v
      write(*, '(5X,A32,F6.2)') cname, v
    case ('C14 ')
      read(*, '(A32)') cname
      read(*, *) v
      write(*, '(5X,A14,F6.2)') cname, v
    case ('LIVE')
      read(*, '(A12)') lname
      read(*, *) v
      write(*, '(5X,A12,F6.2)') lname, v
    case ('HWY ')
      read(*, '(A5)') label
      write(*, '(18X,A,A5)') 'ZH', label
    case ('RAIL')
      read(*, '(A5)') label
      write(*, '(/,/,10X,A,A5)') 'TL  ', label
    end select
  end do
9 continue
end program
)";

struct Printed {
    LoadData d;
    Family family;
    int g, k;
    std::string input;  // the oracle's input, UTF-8
};

std::string row(const char* kind, const char* name, const char* value = nullptr) {
    return std::string(kind) + "\n" + name + "\n" + (value ? std::string(value) + "\n" : "");
}

TEST(CmbFactorLines, AgainstGfortranOverTheCodesValues) {
    // 2004: primary prestress, both temperature records, wind, a vehicle (1 + mu = 1.3) and a
    // crowd. JTG D60-2004 4.1.7 short-term: 1.0 each static action, wind 0.75, vehicle 0.7,
    // crowd 1.0; 4.1.6 basic: 1.2, temperature and crowd 1.4 x 0.6, wind 1.1, vehicle 1.4 x 1.3.
    const LoadData d2004{.prestress = 1, .itemp = 2, .iwind = 1, .t1 = 20, .t2 = -10, .t3 = 14, .v = 2,
                         .loads = {{15, 1.3f}, {0, 1.0f}}};
    // JTJ 023-85: a uniform temperature change, 汽-20 and 挂-80 (combination II: dead 1.1,
    // temperature and vehicle 1.3; III serviceability: dead and trailer 1.0).
    const LoadData d1985{.itemp = 1, .t1 = 20, .loads = {{3, 1.2f}, {8, 1.0f}}};
    // Railway: wind, China-railway load and braking force in 主+附, each 1.0.
    const LoadData drail{.iwind = 1, .loads = {{50, 1.2f}, {53, 1.0f}}};
    const std::vector<Printed> cases = {
        {d2004, Family::Highway, 1, 1,
         row("TITL", "短期效应组合") + row("TEXT", "荷载分项系数*组合系数:") + row("C32 ", "自重,徐变,预应力次内力", "1.0") +
             row("C32 ", "预应力初内力", "1.0") + row("C32 ", "温度变化", "1.0") + row("C32 ", "风荷载", "0.75") +
             row("LIVE", "公路-I", "0.7") + row("LIVE", "人群", "1.0")},
        {d2004, Family::Highway, 2, 1,
         row("TITL", "基本组合") + row("TEXT", "荷载分项系数*组合系数:") + row("C14 ", "自重,徐变,预应力次内力", "1.2") +
             row("C14 ", "预应力初内力", "1.2") + row("C14 ", "温度变化", "0.84") + row("C14 ", "风荷载", "1.1") +
             row("LIVE", "公路-I", "1.82") + row("LIVE", "人群", "0.84")},
        {d1985, Family::Highway, 2, 2,
         row("HWY ", "Ⅱ") + row("TEXT", "荷载组合系数:") + row("C14 ", "自重,徐变,预应力次内力", "1.1") +
             row("C14 ", "温度变化", "1.3") + row("LIVE", "汽-20", "1.3")},
        {d1985, Family::Highway, 1, 3,
         row("HWY ", "Ⅲ") + row("TEXT", "荷载组合系数:") + row("C32 ", "自重,徐变,预应力次内力", "1.0") +
             row("LIVE", "挂-80", "1.0")},
        {drail, Family::Railway, 1, 2,
         row("RAIL", "主+附") + row("TEXT", "荷载组合系数:") + row("C32 ", "自重,徐变,预应力次内力", "1.0") +
             row("C32 ", "风荷载", "1.0") + row("LIVE", "中-活载", "1.0") + row("LIVE", "制动力", "1.0")},
    };
    TempDir dir("varl-cmb-lines");
    for (const Printed& c : cases) {
        SCOPED_TRACE(std::to_string(c.g) + "," + std::to_string(c.k));
        FactorTables t;
        set_combination_factors(t, c.d, c.family, c.g, edition_of(c.d.v));
        const std::string path = dir.path("lines.txt");
        {
            TextFile f(path, OpenMode::CreateNew);
            program::ReportWriter w(f);
            write_factor_lines(w, t, c.d, edition_of(c.d.v), c.family, c.g, c.k);
        }
        std::string expected = varl::testing::fortran_output(dir.dir(), kFortranLines, gbk(c.input));
        // The format literals '组合' and '铁路荷载组合  ' stand in the oracle as ASCII of the
        // same widths.
        for (auto [stand_in, text] : {std::pair{std::string(18, ' ') + "ZH", std::string(18, ' ') + gbk("组合")},
                                      std::pair{std::string(10, ' ') + "TL  ", std::string(10, ' ') + gbk("铁路荷载组合  ")}})
            for (std::size_t at = expected.find(stand_in); at != std::string::npos; at = expected.find(stand_in, at + 1))
                expected.replace(at, stand_in.size(), text);
        EXPECT_EQ(gbk_to_utf8(varl::testing::read_file(path)), gbk_to_utf8(expected));
    }
}

TEST(CmbPathPth, CountAndRewriteAgainstAPythonRendering) {
    // Counts of each family's runs (the groups of CombinedForceFigureFile: 2004 highway 3 + 3,
    // JTJ 023-85 I, II, III, the seismic combination and the envelope 4 + 1, railway 主力 and
    // 主+附 2) written into line 6 of a path.pth whose texts need the full 256 columns' padding.
    struct Row {
        const char* what;
        int count;
    } rows[] = {{"2004", 6}, {"1985", 5}, {"railway", 2}};
    TempDir dir("varl-cmb-pth");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const std::string pth = dir.path("path.pth");
        const std::string original = "/opt/varl/bin\n" + gbk("/home/工程/桥 A") + "\n" + gbk("/home/工程/桥 A/DATA/主桥.dat") +
                                     "\n12345\n7\n0\n1\n0\n";
        varl::testing::write_file(pth, original);
        rewrite_combination_count(pth, r.count);
        const std::string rendered = varl::testing::python_code_output(
            "import sys\n"
            "lines = open('" + pth + "', 'rb').read().split(b'\\n')\n"
            "out = b''.join(l.ljust(256) + b'\\n' for l in lines[:3])\n"
            "nums = [int(x) for x in lines[3:8]]\n"
            "nums[2] = " + std::to_string(r.count) + "\n"
            "out += b''.join(b'%5d\\n' % n for n in nums)\n"
            "sys.stdout.buffer.write(out)\n");
        // The rendering of the original file's lines with the hand count.
        EXPECT_EQ(varl::testing::read_file(pth), rendered);
    }
}

}  // namespace
}  // namespace varl::combination
