// CheckInputFile, CheckStageListFile and CheckPointGeometryFile as varl-in writes them for every
// data template and example: read to their end, and printed line for line as the Python decoders
// print them.
#include "analysis/files/check_files.h"

#include <gtest/gtest.h>

#include "analysis/files/model_file.h"
#include "analysis/files/tests/written_files.h"

namespace varl::files {
namespace {

using test::format;

std::string nine(float v) {
    return format("%.9g", static_cast<double>(v));
}

// What `layout_oracle.py check FILE` prints.
std::string check_lines(const CheckInputFile& c) {
    std::string o = format("year = %d\nIFCHK = %d\n", c.code_year, c.ifchk);
    if (!c.check_mode()) return o + "zero = 0\n";
    o += format("NCHKS = %zu\nNSECT = %d\nNSECT_GIRDER = %d\nNSTLM = %d\nNMATE = %d\nI_VPRES = %d\nMAXNGS = %d\ncode = %d\n",
                c.check_stages.size(), c.nsect, c.nsect_girder, c.nstlm, c.nmate, c.i_vpres, c.maxngs,
                c.record4_code);
    for (std::size_t j = 0; j < c.check_stages.size(); ++j) {
        o += format("stage %zu NSTGCHK = %d\nstage %zu PAIRCOUNT = %d\n", j + 1, c.check_stages[j], j + 1,
                    c.pair_counts[j]);
    }
    for (std::size_t k = 0; k < c.sections.size(); ++k) {
        const CheckSectionLines& s = c.sections[k];
        if (s.has_temperature) {
            o += format("section %zu rT1 = %s\nsection %zu S1 = %s\nsection %zu S2 = %s\nsection %zu NL = %zu\n", k + 1,
                        nine(s.rt1).c_str(), k + 1, nine(s.s1).c_str(), k + 1, nine(s.s2).c_str(), k + 1,
                        s.temperatures.size());
            for (std::size_t l = 0; l < s.temperatures.size(); ++l) {
                o += format("section %zu T(%zu) = %s\n", k + 1, l + 1, nine(s.temperatures[l]).c_str());
            }
        }
        o += format("section %zu lines = %zu\nsection %zu HSG = %s\nsection %zu HXG = %s\n", k + 1, s.lines.size(),
                    k + 1, nine(s.hsg).c_str(), k + 1, nine(s.hxg).c_str());
        for (std::size_t l = 0; l < s.lines.size(); ++l) {
            o += format("section %zu BX(%zu) = %s\nsection %zu HY(%zu) = %s\n", k + 1, l + 1,
                        nine(s.lines[l][0]).c_str(), k + 1, l + 1, nine(s.lines[l][1]).c_str());
        }
    }
    static const char* mnames[] = {"E", "alpha", "Ra1", "Rl1", "R", "eps_cs", "phi"};
    for (std::size_t m = 0; m < c.materials.size(); ++m) {
        for (std::size_t i = 0; i < 7; ++i) o += format("material %zu %s = %s\n", m + 1, mnames[i], nine(c.materials[m][i]).c_str());
    }
    for (std::size_t t = 0; t < c.tendon_materials.size(); ++t) {
        const CheckTendonMaterial& m = c.tendon_materials[t];
        o += format("tendon material %zu IFSTRAND = %d\n", t + 1, m.ifstrand);
        const std::pair<const char*, float> v[] = {{"Ey", m.ey}, {"Ryj", m.ryj}, {"Ry", m.ry}, {"Ry2", m.ry2}};
        for (const auto& [name, x] : v) o += format("tendon material %zu %s = %s\n", t + 1, name, nine(x).c_str());
    }
    o += "Akj = " + nine(c.akj) + "\nRkj = " + nine(c.rkj) + "\n";
    if (c.i_vpres == 1) {
        o += format("vpres code = %d\n", c.vpres_code);
        for (std::size_t i = 0; i < 8; ++i) o += format("vpres(%zu) = %s\n", i + 1, nine(c.vpres[i]).c_str());
    }
    if (c.ifchk == 11) {
        static const char* tnames[] = {"AKT", "RKT", "AZT", "RZT"};
        for (std::size_t i = 0; i < 4; ++i) o += format("%s = %s\n", tnames[i], nine(c.torsion[i]).c_str());
        for (std::size_t k = 0; k < c.torsion_widths.size(); ++k) {
            o += format("W(%zu) = %s\n", k + 1, nine(c.torsion_widths[k]).c_str());
        }
    }
    for (std::size_t j = 0; j < c.stage_pairs.size(); ++j) {
        const bool last = j + 1 == c.stage_pairs.size();
        for (std::size_t p = 0; p < c.stage_pairs[j].size(); ++p) {
            const CheckPair& q = c.stage_pairs[j][p];
            o += format("stage %zu pair %zu IELEM = %d\nstage %zu pair %zu INODE = %d\n", j + 1, p + 1, q.ielem, j + 1,
                        p + 1, q.inode);
            if (last) {
                o += format("stage %zu pair %zu Is_precast = %d\nstage %zu pair %zu Lo = %s\n", j + 1, p + 1,
                            q.is_precast, j + 1, p + 1, nine(q.lo).c_str());
            }
        }
    }
    return o;
}

// What `layout_oracle.py stages FILE NPCHK NSTAGE CHECKINPUT` prints.
std::string stage_list_lines(const std::vector<CheckStageRecord>& records, const CheckStageListCounts& c) {
    std::string o;
    std::size_t k = 0;
    for (std::size_t j = 0; j < c.check_stages.size(); ++j) {
        if (c.pair_counts[j] <= 0) continue;
        const CheckStageRecord& r = records.at(k++);
        const std::int32_t s = c.check_stages[j];
        o += format("stage %d M = %zu\n", s, r.pairs.size());
        for (std::size_t g = 0; g < r.cpidx.size(); ++g) o += format("stage %d CPIDX(%zu) = %d\n", s, g + 1, r.cpidx[g]);
        for (std::size_t p = 0; p < r.pairs.size(); ++p) {
            o += format("stage %d pair %zu IELEM = %d\nstage %d pair %zu INODE = %d\n", s, p + 1, r.pairs[p].ielem, s,
                        p + 1, r.pairs[p].inode);
            if (s == c.nstage) {
                o += format("stage %d pair %zu Is_precast = %d\nstage %d pair %zu Lo = %s\n", s, p + 1,
                            r.pairs[p].is_precast, s, p + 1, nine(r.pairs[p].lo).c_str());
            }
        }
    }
    return o;
}

// What `layout_oracle.py points FILE` prints.
std::string point_lines(const std::vector<CheckPointGeometry>& points) {
    std::string o;
    for (std::size_t g = 0; g < points.size(); ++g) {
        const CheckPointGeometry& p = points[g];
        o += format("point %zu type = %d\npoint %zu dYo = %s\npoint %zu dIx = %s\npoint %zu dA = %s\n", g + 1,
                    p.section_type, g + 1, nine(p.dyo).c_str(), g + 1, nine(p.dix).c_str(), g + 1, nine(p.da).c_str());
        o += format("point %zu ngs = %zu\npoint %zu material = %d\npoint %zu nkdj = %zu\n", g + 1, p.active.size(),
                    g + 1, p.material, g + 1, p.passing.size());
        for (std::size_t t = 0; t < p.active.size(); ++t) {
            const ActiveTendon& a = p.active[t];
            o += format("point %zu active %zu ASTEL = %s\npoint %zu active %zu INS = %d\n", g + 1, t + 1,
                        nine(a.astel).c_str(), g + 1, t + 1, a.ins);
            o += format("point %zu active %zu level = %s\npoint %zu active %zu -slope = %s\n", g + 1, t + 1,
                        nine(a.level).c_str(), g + 1, t + 1, nine(a.reversed_slope).c_str());
            o += format("point %zu active %zu ISTLM = %d\n", g + 1, t + 1, a.istlm);
        }
        for (std::size_t t = 0; t < p.passing.size(); ++t) {
            const PassingTendon& q = p.passing[t];
            o += format("point %zu passing %zu ATUBE = %s\npoint %zu passing %zu INS = %d\n", g + 1, t + 1,
                        nine(q.atube).c_str(), g + 1, t + 1, q.ins);
            o += format("point %zu passing %zu level = %s\n", g + 1, t + 1, nine(q.level).c_str());
        }
    }
    return o;
}

TEST(CheckFilesWritten, ReadToTheirEndAsTheDecodersRead) {
    const test::WrittenFiles written;
    for (const test::WrittenProject& p : written.all()) {
        SCOPED_TRACE(p.name);
        const ModelFile m = read_model_file(p.temp("1-2.001").string());
        CheckInputFile c;
        ASSERT_NO_THROW(c = read_check_input_file(p.temp("in-sechk.019").string()));
        EXPECT_EQ(test::python_output("analysis/files/tests/layout_oracle.py",
                                      "check " + test::shell_quoted(p.temp("in-sechk.019"))),
                  check_lines(c));
        if (!c.check_mode()) continue;
        EXPECT_EQ(c.nsect, m.header.counts.nsect);
        EXPECT_EQ(c.nmate, m.header.counts.nmate);
        EXPECT_EQ(c.nsect_girder, m.sections.nsect_girder);

        const CheckStageListCounts counts{m.header.counts.npchk, m.header.counts.nstage, c.check_stages,
                                          c.pair_counts};
        std::vector<CheckStageRecord> stages;
        ASSERT_NO_THROW(stages = read_check_stage_list_file(p.temp("in-insta.036").string(), counts));
        EXPECT_EQ(test::python_output("analysis/files/tests/layout_oracle.py",
                                      "stages " + test::shell_quoted(p.temp("in-insta.036")) + " " +
                                          std::to_string(counts.npchk) + " " + std::to_string(counts.nstage) + " " +
                                          test::shell_quoted(p.temp("in-sechk.019"))),
                  stage_list_lines(stages, counts));

        std::vector<CheckPointGeometry> points;
        ASSERT_NO_THROW(points = read_check_point_geometry_file(p.temp("in-sechk.023").string()));
        EXPECT_EQ(test::python_output("analysis/files/tests/layout_oracle.py",
                                      "points " + test::shell_quoted(p.temp("in-sechk.023"))),
                  point_lines(points));
        std::string stages_line, pairs_line;
        long pairs = 0;
        for (std::size_t j = 0; j < c.check_stages.size(); ++j) {
            stages_line += (j ? " " : "") + std::to_string(c.check_stages[j]);
            pairs_line += (j ? " " : "") + std::to_string(c.pair_counts[j]);
            pairs += c.pair_counts[j];
        }
        EXPECT_EQ(test::python_output("tools/ch1012dump/ch1012dump.py", "groups " +
                                                                             test::shell_quoted(p.temp("in-sechk.019")) + " " +
                                                                             test::shell_quoted(p.temp("in-sechk.023"))),
                  "NSTGCHK = " + stages_line + "\nPAIRCOUNT = " + pairs_line + "\npairs = " + std::to_string(pairs) +
                      "\ngroups = " + std::to_string(points.size()) + "\n");
    }
}

}  // namespace
}  // namespace varl::files
