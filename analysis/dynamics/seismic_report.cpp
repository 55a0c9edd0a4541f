#include "analysis/dynamics/seismic_report.h"

#include <vector>

#include "analysis/program/report.h"
#include "analysis/runtime/format.h"
#include "common/gbk.h"

namespace varl::dynamics {
namespace {

std::size_t ix(int number) {
    return static_cast<std::size_t>(number - 1);
}

// An empty line, a rule of 79 '_', an empty line.
void rule(TextFile& f) {
    f.write_line("");
    f.write_line(std::string(79, '_'));
    f.write_line("");
}

// Ten blanks, the direction's title (its first seven bytes in GBK) and the table's name.
std::string caption(int d, std::string_view name) {
    return std::string(10, ' ') + gbk_fit(gbk(kSeismicDirectionTitles[static_cast<std::size_t>(d)]), 7) + gbk(name);
}

void displacement_table(TextFile& f, int d, const DirectionResults& r, const FinalStructure& s) {
    rule(f);
    f.write_line(caption(d, "方向)地震引起的位移"));
    f.write_line(' ' + gbk("节点") + std::string(7, ' ') + "w" + std::string(13, ' ') + "u" + std::string(13, ' ') +
                 gbk("θy") + std::string(12, ' ') + "v" + std::string(11, ' ') + gbk("θx"));
    f.write_line(std::string(11, ' ') + "W2" + std::string(12, ' ') + gbk("κz") + std::string(12, ' ') + "W1" +
                 std::string(12, ' ') + gbk("θz"));
    f.write_line("");
    for (const int n : s.nodes) {
        const std::array<double, 9>& v = r.displacements[ix(n)];
        f.write_line(fformat("(I4,5E15.6/4X,4E15.6)", {n, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]}));
    }
}

void force_table(TextFile& f, int d, const DirectionResults& r, const FinalStructure& s) {
    rule(f);
    f.write_line(caption(d, "方向)地震引起的内力"));
    f.write_line("");
    f.write_line("  " + gbk("单元 端点") + std::string(7, ' ') + "N" + std::string(13, ' ') + "Qx" +
                 std::string(12, ' ') + "My" + std::string(12, ' ') + "Qy" + std::string(12, ' ') + "Mx");
    f.write_line(std::string(18, ' ') + "B1" + std::string(12, ' ') + "Md" + std::string(12, ' ') + "B2" +
                 std::string(12, ' ') + "Mz");
    f.write_line("");
    for (const int e : s.elements) {
        std::vector<FmtItem> items{e};
        for (int end = 0; end < 2; ++end)
            for (int c = 0; c < 9; ++c) items.emplace_back(r.forces[ix(e)][static_cast<std::size_t>(10 * end + c)]);
        f.write_line(fformat("(I4,4X,'I',5F14.3/9X,4F14.3/8X,'J',5F14.3/9X,4F14.3)", items));
    }
}

void reaction_table(TextFile& f, int d, const DirectionResults& r, const FinalStructure& s, const fem::Model& model) {
    rule(f);
    f.write_line("");
    f.write_line("");
    f.write_line(caption(d, "方向)地震引起的反力"));
    f.write_line("");
    f.write_line("");
    f.write_line(' ' + gbk("支座") + " " + gbk("节点") + std::string(5, ' ') + "Rx" + std::string(10, ' ') + "Ry" +
                 std::string(10, ' ') + "Rz" + std::string(10, ' ') + "Rmx" + std::string(9, ' ') + "Rmy" +
                 std::string(9, ' ') + "Rmz");
    for (std::size_t k = 0; k < model.supports.size(); ++k) {
        const fem::Support& sp = model.supports[k];
        if (!fem::active_in(sp.first_stage, sp.end_stage, s.stage)) continue;
        const std::array<double, 6>& v = r.reactions[k];
        f.write_line(fformat("(I3,I4,6F12.2)",
                             {static_cast<int>(k) + 1, sp.node, v[0], v[1], v[2], v[3], v[4], v[5]}));
    }
}

}  // namespace

void write_seismic_report_head(TextFile& f, const std::string& gbk_source_line) {
    program::ReportWriter out(f);
    out.title_block("程序ＶＡＲＬ结构地震响应计算结果", "RESULTS OF MODE ANALYSIS");
    out.source_line(gbk_source_line);
    out.blank();
}

void write_direction_tables(TextFile& f, int d, const DirectionResults& r, const FinalStructure& s,
                            const fem::Model& model) {
    displacement_table(f, d, r, s);
    force_table(f, d, r, s);
    reaction_table(f, d, r, s, model);
}

}  // namespace varl::dynamics
