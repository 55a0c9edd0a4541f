// The report's ultimate-strength, torsion and closing sections against gfortran: a Fortran program
// reads the same values (list-directed) and writes them by the report's steps in the same formats
// (the kind texts, the depth-limit warning and the smallest ratio, the torsion table when IFCHK =
// 11, the unchecked sections ten to a line); the two texts must agree byte for byte. Sixteen
// service check sections, four checked (the first, one in the middle, the last), so that twelve
// unchecked ones make a line of ten and one of two.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "analysis/checks/check_report.h"
#include "analysis/testing/support.h"
#include "common/gbk.h"

namespace varl::testing {
namespace {

using namespace varl::checks;

// The governing case of a checked section as the strength check leaves it.
struct Row {
    std::size_t place;
    StrengthCase kind;
    float force, capacity;
    bool failed;
    float stirrups, bars;
};

// Over-reinforced bending (capacity −0.5, failed) gives the warning line, capacity 0 and a
// smallest ratio of 0; a force of 0.00005 the ratio 100; Mu = 1.41395625 under γ0 Md = 1.414.
const Row kRows[] = {
    {0, StrengthCase::Bending, 1.414f, 1.41395625f, true, 0.23618417f, 4.922368f},
    {5, StrengthCase::AxialCompression, 0.00005f, 5.0f, false, 1.0f, 1.0f},
    {9, StrengthCase::CompressionLargeEccentricity, -2.5f, 3.1f, false, 0.0f, 0.0f},
    {15, StrengthCase::Bending, 2.75f, -0.5f, true, 0.125f, 2.5f},
};
constexpr std::size_t kPlaces = 16;

CheckData service_stage(int ifchk) {
    CheckData d;
    d.input.ifchk = ifchk;
    d.input.check_stages = {5};
    d.input.pair_counts = {static_cast<std::int32_t>(kPlaces)};
    d.input.stage_pairs.resize(1);
    for (std::size_t j = 0; j < kPlaces; ++j)
        d.input.stage_pairs[0].push_back({static_cast<std::int32_t>(101 + j), static_cast<std::int32_t>(j % 2), 1, 0});
    return d;
}

std::vector<StrengthRecord> records() {
    std::vector<StrengthRecord> out(kPlaces);
    for (const Row& r : kRows) {
        StrengthRecord& s = out[r.place];
        s.checked = true;
        s.result.result.kind = r.kind;
        s.result.result.force = r.force;
        s.result.result.capacity = r.capacity;
        s.result.failed = r.failed;
        s.result.stirrup_spacing = r.stirrups;
        s.result.bar_spacing = r.bars;
    }
    return out;
}

// The values in the order the Fortran program reads them.
std::string fortran_input(int ifchk) {
    std::string in = std::to_string(kPlaces) + " " + std::to_string(ifchk) + "\n";
    const std::vector<StrengthRecord> r = records();
    const CheckData d = service_stage(ifchk);
    char line[256];
    for (std::size_t j = 0; j < kPlaces; ++j) {
        const UltimateCheck& u = r[j].result;
        std::snprintf(line, sizeof line, "%d %d %d %.9g %d %.9g %d %.9g %.9g\n", d.pair(0, j).ielem,
                      d.pair(0, j).inode, r[j].checked ? 1 : 0, static_cast<float>(u.result.force), u.failed ? 1 : 0,
                      static_cast<float>(u.result.capacity), static_cast<int>(u.result.kind),
                      static_cast<float>(u.stirrup_spacing), static_cast<float>(u.bar_spacing));
        in += line;
    }
    return in;
}

// The report's strength, torsion and closing sections for these sections in its statements; @CODE@,
// @WORD@ and @WARNING@ stand for the edition's texts.
constexpr const char* kProgram = R"(program uls
  implicit none
  integer :: m, ifchk, j, n, nfail, ielem(40), inode(40), chk(40), ifail(40), kind(40)
  real :: force(40), cap(40), sv(40), sl(40), f, c, ratio, rmin
  character(1) :: nd, mk
  character(20) :: ktext(7), kt
  character(60) :: buf
  logical :: skip, dl
  ktext(1) = '受弯,内力M'
  ktext(2) = '小偏心受压,内力N'
  ktext(3) = '大偏心受压,内力N'
  ktext(4) = '小偏心受拉,内力N'
  ktext(5) = '大偏心受拉,内力N'
  ktext(6) = '轴心受压,内力N'
  ktext(7) = '轴心受拉,内力N'
  read(*,*) m, ifchk
  do j = 1, m
    read(*,*) ielem(j), inode(j), chk(j), force(j), ifail(j), cap(j), kind(j), sv(j), sl(j)
  end do
  write(*,'(/,/,"      =================== 承载能力极限状态 ","===================",/)')
  write(*,'(/,12X,"    -------根据桥规 @CODE@ -------",/)')
  write(*,'(/,5X,"**********运营阶段正截面@WORD@**********",/)')
  write(*,'(6X,"注:承载能力为绝对值,","内力值为代数值",/)')
  write(*,'(" 单元号   结点号        内力值          承载能力","     受力特点")')
  nfail = 0
  rmin = 100.0
  skip = .false.
  do j = 1, m
    nd = 'i'
    if (inode(j) /= 0) nd = 'j'
    if (chk(j) == 0) then
      skip = .true.
      cycle
    end if
    f = force(j)
    c = cap(j)
    mk = ' '
    if (ifail(j) == 1) mk = '*'
    kt = ktext(kind(j))
    dl = .false.
    if (kind(j) == 1 .and. c < -0.001) then
      dl = .true.
      c = -c
    end if
    if (mk == '*') nfail = nfail + 1
    if (abs(f) > 0.0001) then
      ratio = abs(c / f)
    else
      ratio = 100.0
    end if
    rmin = min(rmin, ratio)
    f = f * 1000.0
    c = c * 1000.0
    if (dl) then
      if (mk /= '*') then
        mk = '*'
        nfail = nfail + 1
      end if
      write(*,'("@WARNING@")')
      rmin = 0.0
      c = 0.0
    end if
    write(*,'(1X,I4,7X,A1,4X,F13.2,A1,4X,F13.2,5X,A20)') ielem(j), nd, f, mk, c, kt
  end do
  write(*,'(1X,"正截面@WORD@不满足要求的断面数:",I4,1X)') nfail
  write(*,'(1X,"正截面@WORD@最小比值(承载能力/内力绝对值)=",F6.2,1X)') rmin
  if (ifchk == 11) then
    write(*,'(/,1X,"================各截面抗扭钢筋间距计算值(m)================",/,/,' // &
            '" 单元号   结点号    抗扭箍筋间距      抗扭纵筋间距")')
    do j = 1, m
      nd = 'i'
      if (inode(j) /= 0) nd = 'j'
      if (chk(j) == 0) cycle
      write(*,'(1X,I4,7X,A1,4X,F13.3,4X,F13.3)') ielem(j), nd, sv(j), sl(j)
    end do
  end if
  if (skip) then
    write(*,'(/,79("*"),/,"   下列断面无预应力筋, 未予验算:")')
    n = 0
    do j = 1, m
      if (chk(j) /= 0) cycle
      nd = 'i'
      if (inode(j) /= 0) nd = 'j'
      n = n + 1
      write(buf(6*n-5:6*n),'(I5,A1)') ielem(j), nd
      if (n == 10) then
        write(*,'(A)') buf(1:60)
        n = 0
      end if
    end do
    if (n > 0) write(*,'(A)') buf(1:6*n)
  end if
end program
)";

// The program with an edition's texts in place of its markers.
std::string program_of(const std::string& code, const std::string& word, const std::string& warning) {
    std::string p = kProgram;
    for (const auto& [marker, text] : {std::pair<std::string, std::string>{"@CODE@", code}, {"@WORD@", word},
                                       {"@WARNING@", warning}})
        for (std::size_t at; (at = p.find(marker)) != std::string::npos;) p.replace(at, marker.size(), text);
    return p;
}

// The editions' texts as the report's descriptions give them. The former code's depth-limit row
// prints as the current code's (capacity 0, smallest ratio 0): the capacity of a compression zone
// beyond ξjy h0 is not one the code admits.
struct Edition {
    const ReportTexts& texts;
    const char *code, *word, *warning;
};

TEST(StrengthReport, UltimateTorsionAndClosingSectionsAsGfortranWritesThem) {
    const Edition editions[] = {
        {highway_2004_report_texts(), "JTG D62-2004", "承载力", " 注意：下个截面受压区高度超限,x/ho > ξb"},
        {highway_1985_report_texts(), "JTJ 023-85", "强度", " 警告!! 下个截面受压区高度超限,x/ho > ξjy"},
    };
    for (const Edition& e : editions)
    for (int ifchk : {11, 1}) {
        SCOPED_TRACE(std::string(e.code) + " " + std::to_string(ifchk));
        TempDir dir;
        const CheckData d = service_stage(ifchk);
        {
            TextFile f(dir / "report.out", OpenMode::CreateNew);
            program::ReportWriter w(f);
            const bool skipped = write_ultimate_tables(w, d, records(), e.texts);
            EXPECT_TRUE(skipped);
            std::vector<bool> checked;
            for (const StrengthRecord& r : records()) checked.push_back(r.checked);
            if (skipped) write_unchecked_sections(w, d.input.stage_pairs.back(), checked);
            f.close();
        }
        std::string got = read_file(dir / "report.out");
        std::string want =
            fortran_output(dir.dir(), gbk(program_of(e.code, e.word, e.warning)), fortran_input(ifchk));
        for (std::string* s : {&got, &want})
            for (std::size_t at; (at = s->find('\r')) != std::string::npos;) s->erase(at, 1);
        EXPECT_EQ(gbk_to_utf8(got), gbk_to_utf8(want));
        // The closing list: ten entries, then the last two (places 14 and 15 of 16: elements 114 at
        // its second end, 115 at its first).
        const std::vector<std::string> lines = split_lines(gbk_to_utf8(got));
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[lines.size() - 2].size(), 60u);
        EXPECT_EQ(lines.back(), "  114j  115i");
    }
}

}  // namespace
}  // namespace varl::testing
