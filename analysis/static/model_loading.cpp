/*
 * Writes the echo of the input bridge model into the static-analysis report, one part at a time.
 * The model loader calls ModelEcho once per ModelPart, and it routes each part to one of the
 * file-local echo_ functions. Each of those writes titled tables through a ReportWriter, using
 * Fortran-style edit descriptors. Rows are numbered from 1 and list the loaded model's values.
 * model_sources packs three of the run's paths into the loader's source set.
 */
#include "analysis/static/model_loading.h"

#include <cmath>
#include <utility>

#include "analysis/files/section_files.h"
#include "analysis/files/value_ranges.h"
#include "analysis/program/report.h"
#include "analysis/runtime/format.h"
#include "analysis/runtime/run_stop.h"
#include "common/gbk.h"

namespace varl::staged {
namespace {

using program::ReportWriter;

std::int32_t i32(std::size_t v) {
    return static_cast<std::int32_t>(v);
}

// Writes the bilingual title block, then the source line read from the input report, then a blank
// line.
void echo_title(ReportWriter& out, const std::string& source_line) {
    out.title_block("程序ＶＡＲＬ恒载计算结果", "RESULTS OF STATIC ANALYSIS");
    out.source_line(source_line);
    out.blank();
}

// Writes the control counts as two rows of seven. The NSECT column shows m.nsect_data instead of a
// field of the counts record. Each header extra gets its own line; only the first is labelled
// IFDDEX1, and the rest get an eight-space label so their values line up.
void echo_counts(ReportWriter& out, const model::BridgeModel& m) {
    const files::ModelCounts& c = m.counts();
    out.blank();
    out.text(std::string(10, ' ') + "控制变量");
    out.text("    NELEM, NPOIN, NSUPP, NSECT, NMATE, NSUPT, NPDEK,");
    out.line("(7I7)", {c.nelem, c.npoin, c.nsupp, m.nsect_data, c.nmate, c.nsupt, c.npdek});
    out.text(" NPCHK, NGROUP,NPMSU,NSTAGE, NPDIS, NDIATP,NDIAPH");
    out.line("(7I7)", {c.npchk, c.ngroup, c.npmsu, c.nstage, c.npdis, c.ndiatp, c.ndiaph});
    for (std::size_t k = 0; k < m.header.extras.size(); ++k) {
        out.line("(1X,A8,'=',I4)", {std::string(k == 0 ? " IFDDEX1" : "        "), m.header.extras[k]});
    }
}

// Prints one heading line and one value line per material, so the heading repeats for each
// material. E and G are divided by 1000 for the echo. The unit-weight and grade widths come from
// the shared echo descriptors in files.
void echo_materials(ReportWriter& out, const std::vector<model::Material>& materials) {
    out.blank(2);
    out.text("   材料特性");
    for (const model::Material& mt : materials) {
        out.line("(8X,'E',7X,'υ',8X,'G',11X,'α',9X,'γ',8X,'R')", {});
        out.line("(E12.4,F8.3,E12.4,E12.4," + files::kUnitWeightEcho.item() + "," + files::kGradeEcho.item() + ")",
                 {mt.e / 1000.0f, mt.nu, mt.g / 1000.0f, mt.alpha, mt.gamma, mt.grade});
    }
}

// Writes five tables for the elements: end nodes, materials, radii, installation times and rigid
// joints. The first four are indexed 0..n-1 from the end_nodes count, so the other per-element
// vectors must hold at least as many entries. The joint table, with its NPRGD count, appears only
// when the model has joints.
void echo_elements(ReportWriter& out, const files::ModelElements& e) {
    const std::size_t n = e.end_nodes.size();
    out.blank();
    out.text(" 单元两端节点号");
    out.text("  IELEM   IPOIN  JPOIN");
    for (std::size_t k = 0; k < n; ++k) out.line("(3I7)", {i32(k + 1), e.end_nodes[k][0], e.end_nodes[k][1]});
    out.blank();
    out.text(" 单元材料类型");
    out.text("  IELEM   IMATE");
    for (std::size_t k = 0; k < n; ++k) out.line("(2I7)", {i32(k + 1), e.materials[k]});
    out.blank();
    out.text(" 单元曲率半径");
    out.line("(1X,'IELEM',6X,'R',13X,'  IELEM',6X,'R')", {});
    // rows_per_line gets the element count and two entries per line, and this callback adds the
    // number and radius of element k. The install-time table below is laid out the same way.
    out.rows_per_line("(2(I4,1X,G14.5,10X))", n, 2, [&](std::size_t k, std::vector<FmtItem>& it) {
        it.emplace_back(i32(k + 1));
        it.emplace_back(e.radii[k]);
    });
    out.blank();
    out.text(" 单元安装时间");
    out.line("(2X,'IELEM       DATEI',9X,'IELEM         DATEI')", {});
    out.rows_per_line("(2(I4,5X,F10.1,10X))", n, 2, [&](std::size_t k, std::vector<FmtItem>& it) {
        it.emplace_back(i32(k + 1));
        it.emplace_back(e.install_times[k]);
    });
    if (!e.joints.empty()) {
        out.blank();
        out.text(" 刚构结点单元信息");
        out.line("(' NPRGD=',I5)", {i32(e.joints.size())});
        out.line("(9X,'I',7X,'JP(I)',5X,'LP(I)',5X,'MP(I)',5X,'NP(I)',5X,'ex(I)')", {});
        for (std::size_t k = 0; k < e.joints.size(); ++k) {
            const files::ModelRigidJoint& j = e.joints[k];
            out.line("(5I10,F10.3)", {i32(k + 1), j.a, j.b, j.c, j.d, j.r});
        }
    }
}

// The deck-node table is always written. The master-slave pair, displacement-node, check-section
// and diaphragm tables appear only when their lists are non-empty. Unlike the others, the pair
// table starts without a blank line.
void echo_node_lists(ReportWriter& out, const files::ModelNodeLists& n) {
    out.blank();
    out.text(" 桥面节点号");
    out.text("  IPDEK    IPOIN");
    for (std::size_t k = 0; k < n.deck_nodes.size(); ++k) out.line("(2I7)", {i32(k + 1), n.deck_nodes[k]});
    if (!n.pairs.empty()) {
        out.text(" 主从节点信息");
        out.text(" IPMSUB  IPM  IPSUB     IMS     ISTGACT ISTGNOA   ex    ex1");
        for (std::size_t k = 0; k < n.pairs.size(); ++k) {
            const files::ModelMasterSlavePair& p = n.pairs[k];
            out.line("(3I6,I12,2I8,2F10.3)", {i32(k + 1), p.ipm, p.ipsub, p.ims, p.istgact, p.istgnoa, p.ex, p.ex1});
        }
    }
    if (!n.displacement_nodes.empty()) {
        out.blank();
        out.text(" 需计算活载位移的节点号");
        out.text("  IPDIS       IPOIN");
        for (std::size_t k = 0; k < n.displacement_nodes.size(); ++k)
            out.line("(2I7)", {i32(k + 1), n.displacement_nodes[k]});
    }
    if (!n.check_sections.empty()) {
        out.blank();
        out.text(" 验算截面信息");
        out.text("  IPCHK   IELEM   INODE");
        // Each check section prints only its first two stored values, under the IELEM and INODE
        // headings.
        for (std::size_t k = 0; k < n.check_sections.size(); ++k)
            out.line("(3I7)", {i32(k + 1), n.check_sections[k][0], n.check_sections[k][1]});
    }
    if (!n.diaphragms.empty()) {
        out.blank();
        out.text(" 横隔板位置");
        out.line("(5X,'IPDIA    IPOIN    IDIATP')", {});
        for (std::size_t k = 0; k < n.diaphragms.size(); ++k)
            out.line("(3I8)", {i32(k + 1), n.diaphragms[k][0], n.diaphragms[k][1]});
    }
}

// Writes each element's two end section types, then each node's Z and Y coordinates to three
// decimals.
void echo_sections_and_nodes(ReportWriter& out, const files::ModelSections& s) {
    out.blank();
    out.text(" 单元两端截面类型号");
    out.text("  IELEM  ISECT  JSECT");
    for (std::size_t k = 0; k < s.end_sections.size(); ++k)
        out.line("(3I7)", {i32(k + 1), s.end_sections[k][0], s.end_sections[k][1]});
    out.blank();
    out.text(" 节点坐标");
    out.line("(2X,'IPOIN',10X,'Zj',13X,'Yj')", {});
    for (std::size_t k = 0; k < s.node_zy.size(); ++k)
        out.line("(I5,2X,2F15.3)", {i32(k + 1), s.node_zy[k][0], s.node_zy[k][1]});
}

void echo_supports(ReportWriter& out, const files::ModelSupports& s) {
    out.blank();
    out.text(" 支座刚度");
    out.text("  ISUPT");
    out.text(" K11 K22 K33 K44 K55");
    out.text("            K66 K77 K88 K99 ex");
    for (std::size_t k = 0; k < s.types.size(); ++k) {
        const files::ModelSupportType& t = s.types[k];
        out.line("(I5)", {i32(k + 1)});
        out.line("(5E14.5)", {t.k[0], t.k[1], t.k[2], t.k[3], t.k[4]});
        out.line("(5E14.5)", {t.k[5], t.k[6], t.k[7], t.k[8], t.ex});
    }
    out.blank();
    out.text(" 支座安装信息");
    out.text("    ISUPP  IPOIN   IASM   IRMV  ISUPT");
    for (std::size_t k = 0; k < s.supports.size(); ++k) {
        const files::ModelSupport& p = s.supports[k];
        out.line("(5I7)", {i32(k + 1), p.ipoin, p.iasm, p.irmv, p.isupt});
    }
}

// Which optional lines appear depends on the switches. Example: itemp 1 echoes dt1 and dt2 only,
// while itemp 2 also echoes dt. Settlements follow when idispt >= 1, and the wind pressure and
// train height when iwind >= 1. The live-load count and cases are always written.
void echo_service_loads(ReportWriter& out, const model::ServiceLoads& l) {
    out.blank(2);
    out.text(" 运营阶段荷载信息");
    out.blank();
    out.text("   ITEMP  IDISPT   IWIND   IEARTH");
    out.line("(4I7)", {l.itemp, l.idispt, l.iwind, l.iearth});
    if (l.itemp >= 1) out.line("('  dt1=',F8.1,10X,'dt2=',F8.1)", {l.dt1, l.dt2});
    if (l.itemp == 2) out.line("('  dt=',F8.1)", {l.dt});
    if (l.idispt >= 1) {
        out.line("(' ndispt=',I5,'   fact_creep_dispt=',F12.4)", {i32(l.settlements.size()), l.fact_creep_dispt});
        out.text("(njdispt(i),(dispt(j,i),j=1,3),i=1,ndispt)");
        for (const files::DisplacedSupport& d : l.settlements) out.line("(I5,3F15.4)", {d.support, d.u, d.v, d.w});
    }
    // A single edit descriptor shared by the wind line and the five lane values of every live-load
    // position.
    const std::string field = files::kServiceLoadEcho.item();
    if (l.iwind >= 1)
        out.line("(' WIND_PRESSURE='," + field + ",5X,'H_TRAIN='," + field + ")", {l.wind_pressure, l.train_height});
    out.text(" 活载信息");
    out.line("(' NLVLD=',I3)", {i32(l.live_loads.size())});
    out.text(" LVLDTP(I),NPOS(I),(FV(I,J),FH(I,J),FL(I,J),EX(I,J),EY(I,J),    ,factor_impact(i)");
    for (const files::LiveLoadCase& c : l.live_loads) {
        const std::int32_t npos = i32(c.positions.size());
        // A case without positions puts its type, a count of 0 and its impact factor on one line,
        // and writes no separate impact line.
        if (npos == 0) {
            out.line("(2I5,F12.4)", {c.type, npos, c.impact});
            continue;
        }
        // For a case with positions, the type and count lead the first position's line only.
        // Example: three positions give three lines of five values, then one line holding the
        // impact factor.
        for (std::size_t j = 0; j < c.positions.size(); ++j) {
            const auto& p = c.positions[j];
            if (j == 0) {
                out.line("(2I5,5" + field + ")", {c.type, npos, p[0], p[1], p[2], p[3], p[4]});
            } else {
                out.line("(5" + field + ")", {p[0], p[1], p[2], p[3], p[4]});
            }
        }
        out.line("(F12.4)", {c.impact});
    }
}

// Writes the tendon tables, which the header guards to models with tendon geometry types (nstlg >
// 0). NTURN is the number of turning points stored for each type. Each group prints its seven
// codes plus its stage, then its end coordinates and X on a second table.
void echo_tendons(ReportWriter& out, const model::BridgeModel& m) {
    const files::ModelTendons& t = m.tendons;
    out.blank(2);
    out.text(" 预应力钢筋信息");
    out.blank();
    out.text(" 钢束几何类型数和材料类型数");
    out.line("(' NSTLG=',I4,'  NSTLM=',I3)", {t.nstlg, t.nstlm});
    out.blank();
    out.text(" 各几何类型钢束的转折点或导线点数");
    out.text(" ISTLG   NTURN       ISTLG   NTURN)");
    out.rows_per_line("(2(2I6,5X))", t.types.size(), 2, [&](std::size_t k, std::vector<FmtItem>& it) {
        it.emplace_back(i32(k + 1));
        it.emplace_back(i32(t.types[k].size()));
    });
    out.blank(2);
    out.text(" 各转折点坐标(局部)和曲线半径");
    out.line("(6X,'  ZT',13X,'YT',13X,'RT')", {});
    for (std::size_t k = 0; k < t.types.size(); ++k) {
        out.line("(' ISTLG=',I3)", {i32(k + 1)});
        for (const files::ModelTurningPoint& p : t.types[k]) out.line("(3G15.3)", {p.z, p.y, p.r});
    }
    out.blank();
    out.text(" 各组钢束信息");
    out.line("(' NSTEL=',I4)", {i32(t.groups.size())});
    out.blank();
    out.text(" ISTEL  ISTLG  ISTLM  INS  IASM IRMV ITENS");
    for (std::size_t k = 0; k < t.groups.size(); ++k) {
        const files::ModelTendonGroup& g = t.groups[k];
        out.line("(8I6)", {i32(k + 1), g.istlg, g.istlm, g.ins, g.iasm, g.irmv, g.itens, g.stage});
    }
    out.blank();
    out.line("(' ISTEL',7X,'ZT0',9X,'YT0',9X,'ZT1',9X,'YT1',11X,'X')", {});
    for (std::size_t k = 0; k < t.groups.size(); ++k) {
        const files::ModelTendonGroup& g = t.groups[k];
        out.line("(I4,5F14.3)", {i32(k + 1), g.zt0, g.yt0, g.zt1, g.yt1, g.x});
    }
    out.blank();
    out.text(" 钢束物理特性");
    out.line("(4X,'Atube',8X,'Astel',10X,'Ey',10X,'σk',9X,'RLEX',11X,'μ')", {});
    out.line("(5X,'k',11X,'ΔL',11X,'Ryj',10X,'Ry',10X,'Ry\"')", {});
    // Each tendon material takes two lines: duct area through friction, then wobble through second
    // strength, followed by the integer steel-kind code.
    for (const files::ModelTendonMaterial& v : t.materials) {
        out.line("(6G13.4)",
                 {v.duct_area, v.strand_area, v.modulus, v.control_stress, v.relaxation, v.friction});
        // The steel kind is a whole-number code held as a real: rounded, halves away from zero.
        const std::int32_t code = static_cast<std::int32_t>(std::lround(static_cast<double>(v.steel_kind)));
        out.line("(5G13.4,I4)",
                 {v.wobble, v.draw_in, v.strength, v.design_strength, v.second_strength, code});
    }
}

// Writes the second-stage dead load as one line: its time DATE2, its intensity Q2 (width from the
// shared descriptor) and its offset ex2.
void echo_second_dead_load(ReportWriter& out, const model::BridgeModel& m) {
    out.blank();
    out.text(" 二期恒载信息");
    out.blank();
    out.line("(' DATE2=',F10.1,5X,'  Q2='," + files::kSecondDeadLoadEcho.item() + ",'  ex2=',F10.3)",
             {m.date2, m.q2, m.ex2});
}

// Writes three tables. The first covers every section: short (solid pier) records print six values
// on one line, and full records print eleven over two lines. The second, with Y0..n3, skips short
// records. The third gives the first five geometry values for the first nsgeo sections, stopping
// early if fewer sections are stored.
void echo_section_data(ReportWriter& out, const model::BridgeModel& m) {
    out.blank();
    out.text(" 截面几何特性");
    out.blank();
    out.line("(1X,'No.',6X,'A',10X,'Ix',10X,'Iy',8X,'Ic11',8X,'Ic12',8X,'Ic22')", {});
    out.line("(8X,'Iw11',8X,'Iw12',8X,'Iw22',9X,'Ad',10X,'k1')", {});
    out.blank();
    for (std::size_t k = 0; k < m.section_data.size(); ++k) {
        const model::SectionData& s = m.section_data[k];
        if (s.short_record) {
            const files::SolidPierPropertyRecord& r = s.solid;
            out.line("(I3,6E12.4)", {i32(k + 1), r.a, r.ix, r.iy, r.j, r.wt, r.gamma});
        } else {
            const files::SectionPropertyRecord& r = s.property;
            out.line("(I3,6E12.4,/,3X,5E12.4)", {i32(k + 1), r.a, r.ix, r.iy, r.ic11, r.ic12, r.ic22, r.iw11,
                                                 r.iw12, r.iw22, r.ad, r.k1});
        }
    }
    out.blank();
    out.line("(1X,'No.',4X,'Y0',6X,'Y10',6X,'Y20',8X,'k',7X,'n1',7X,'Ms',9X,'n2',7X,'n3')", {});
    for (std::size_t k = 0; k < m.section_data.size(); ++k) {
        const model::SectionData& s = m.section_data[k];
        if (s.short_record) continue;
        const files::SectionPropertyRecord& r = s.property;
        out.line("(I3,5F9.4,E11.4,2F9.4)", {i32(k + 1), r.y0, r.y10, r.y20, r.k, r.n1, r.ms, r.n2, r.n3});
    }
    out.line("(1X,'No.',4X,'Sx(1-5). . .')", {});
    for (std::size_t k = 0; k < m.section_data.size() && k < static_cast<std::size_t>(m.nsgeo); ++k) {
        const auto& f = m.section_data[k].geometry.fm;
        out.line("(I3,5E12.4)", {i32(k + 1), f[0], f[1], f[2], f[3], f[4]});
    }
}

}  // namespace

// Keeps a reference to the report, so the report must outlive the echo. The input report name is
// taken by value and moved in.
ModelEcho::ModelEcho(TextFile& report, std::string input_report)
    : report_(report), input_report_(std::move(input_report)) {}

// Each call wraps the same report in a fresh ReportWriter, so output from successive parts follows
// in call order. Only the header part reads the source line from the input report, and it keeps
// that line in source_line_. The creep part writes nothing, and the tendon part writes nothing
// without geometry types.
void ModelEcho::operator()(model::ModelPart part, const model::BridgeModel& m) {
    ReportWriter out(report_);
    switch (part) {
        case model::ModelPart::header:
            source_line_ = program::read_report_source_line(input_report_);
            echo_title(out, source_line_);
            echo_counts(out, m);
            break;
        case model::ModelPart::materials:
            echo_materials(out, m.materials);
            break;
        case model::ModelPart::elements:
            echo_elements(out, m.elements);
            break;
        case model::ModelPart::node_lists:
            echo_node_lists(out, m.nodes);
            break;
        case model::ModelPart::sections:
            echo_sections_and_nodes(out, m.sections);
            break;
        case model::ModelPart::supports:
            echo_supports(out, m.supports);
            break;
        case model::ModelPart::creep:
            break;
        case model::ModelPart::service_loads:
            echo_service_loads(out, m.service);
            break;
        case model::ModelPart::tendons:
            if (m.tendons.nstlg > 0) echo_tendons(out, m);
            break;
        case model::ModelPart::second_dead_load:
            echo_second_dead_load(out, m);
            break;
        case model::ModelPart::section_data:
            echo_section_data(out, m);
            break;
    }
}

// Builds the loader's sources in the order live loads, section geometry, section properties. The
// other fields of the paths are not passed on.
model::ModelSources model_sources(const ModelPaths& paths) {
    return {paths.live_loads, paths.section_geometry, paths.section_properties};
}

}  // namespace varl::staged
