// ModelFile as varl-in writes it for every data template and example: read to its last word, and
// printed segment by segment, line for line, as the Python decoders print it.
#include "analysis/files/model_file.h"

#include <gtest/gtest.h>

#include "analysis/files/tests/written_files.h"

namespace varl::files {
namespace {

using test::format;
using test::shortest;

// ---- the files varl-in writes ------------------------------------------------------------------

// Where each segment begins (1-based word numbers), found by reading segment by segment.
struct SegmentWords {
    long after_header = 0, chapter6 = 0, chapter8 = 0, chapter9 = 0;
};

SegmentWords segment_words(const std::string& path) {
    StreamFile f(path, OpenMode::Existing);
    WordSource w(f, "ModelFile");
    SegmentWords s;
    const ModelHeader h = read_model_header(w);
    s.after_header = w.word();
    read_model_materials(w, h.counts);
    read_model_elements(w, h.counts);
    read_model_node_lists(w, h.counts);
    read_model_sections(w, h.counts);
    s.chapter6 = w.word();
    read_model_supports(w, h.counts);
    read_model_creep(w);
    s.chapter8 = w.word();
    read_model_tendons(w);
    s.chapter9 = w.word();
    return s;
}

// What `modeldump.py FILE --segments` prints for a model.
std::string modeldump_segments(const ModelFile& m, long header_words, long total_words) {
    std::string o;
    const ModelHeader& h = m.header;
    const ModelCounts& c = h.counts;
    o += format("version_flag = %d\n", h.version_flag);
    if (h.version_flag == 1) o += format("N = %d\n", h.n_values);
    const std::pair<const char*, std::int32_t> counts[] = {
        {"NSECT", c.nsect},   {"NELEM", c.nelem},   {"NPOIN", c.npoin},   {"NSUPP", c.nsupp},
        {"NMATE", c.nmate},   {"NSUPT", c.nsupt},   {"NPDEK", c.npdek},   {"NPCHK", c.npchk},
        {"NGROUP", c.ngroup}, {"NPMSU", c.npmsu},   {"NSTAGE", c.nstage}, {"NPDIS", c.npdis},
        {"NDIATP", c.ndiatp}, {"NDIAPH", c.ndiaph}};
    for (const auto& [name, v] : counts) o += format("%s = %d\n", name, v);
    for (std::size_t i = 0; i < h.extras.size(); ++i) {
        const std::string name = i == 0 ? "IFDDEX1" : i == 1 ? "N_Grade_Struct_Safety" : format("extra%zu", i + 1);
        o += format("%s = %d\n", name.c_str(), h.extras[i]);
    }
    o += format("NSECT word = %d\nheader words = %ld\nfollowing words = %ld\n", h.version_flag + 2, header_words,
                total_words - header_words);
    std::size_t k = 0;
    for (const ModelMaterial& mt : m.materials) {
        o += format("material %zu: E=%s nu=%s alpha=%s gamma=%s R=%s\n", ++k, shortest(mt.e).c_str(),
                    shortest(mt.nu).c_str(), shortest(mt.alpha).c_str(), shortest(mt.gamma).c_str(),
                    shortest(mt.grade).c_str());
    }
    const ModelElements& e = m.elements;
    for (k = 0; k < e.end_nodes.size(); ++k) {
        o += format("element %zu: IPOIN=%d JPOIN=%d IMATE=%d R=%s DATEI=%s\n", k + 1, e.end_nodes[k][0],
                    e.end_nodes[k][1], e.materials[k], shortest(e.radii[k]).c_str(),
                    shortest(e.install_times[k]).c_str());
    }
    o += format("NPRGD = %zu\n", e.joints.size());
    k = 0;
    for (const ModelRigidJoint& j : e.joints) {
        o += format("joint %zu: a=%d b=%d c=%d d=%d e=%d r=%s T1=%d T2=%d T3=%d\n", ++k, j.a, j.b, j.c, j.d, j.e,
                    shortest(j.r).c_str(), j.t1, j.t2, j.t3);
    }
    auto list = [](const std::vector<std::int32_t>& v) {
        std::string s;
        for (std::int32_t x : v) s.append(s.empty() ? "" : " ").append(std::to_string(x));
        return s;
    };
    const ModelNodeLists& n = m.nodes;
    if (c.npdek > 0) o += "deck nodes: " + list(n.deck_nodes) + "\n";
    k = 0;
    for (const ModelMasterSlavePair& p : n.pairs) {
        std::string stf;
        for (float v : p.stiffness) stf.append(stf.empty() ? "" : " ").append(shortest(v));
        o += format("pair %zu: IPM=%d IPSUB=%d IMS=%d ISTGACT=%d ISTGNOA=%d ex=%s ex1=%s STF=%s\n", ++k, p.ipm,
                    p.ipsub, p.ims, p.istgact, p.istgnoa, shortest(p.ex).c_str(), shortest(p.ex1).c_str(),
                    stf.c_str());
    }
    if (c.npdis > 0) o += "displacement nodes: " + list(n.displacement_nodes) + "\n";
    if (c.npchk > 0) {
        o += "group last check sections: " + list(n.group_last_sections) + "\n";
        k = 0;
        for (const auto& s : n.check_sections) o += format("check section %zu: IELEM=%d INODE=%d\n", ++k, s[0], s[1]);
    }
    k = 0;
    for (const auto& d : n.diaphragms) o += format("diaphragm %zu: IPOIN=%d IDIATP=%d\n", ++k, d[0], d[1]);
    o += "segments 2-4 words = " + std::string("?") + "\n";
    const ModelSections& s = m.sections;
    for (k = 0; k < s.end_sections.size(); ++k) {
        o += format("element %zu: ISECT=%d JSECT=%d\n", k + 1, s.end_sections[k][0], s.end_sections[k][1]);
    }
    o += format("NSECT_GIRDER = %d\nNSECT_BOX = %d\nNSECT_SOLID = %d\nNCELL = %d\n", s.nsect_girder, s.nsect_box,
                s.nsect_solid, s.ncell);
    for (k = 0; k < s.node_zy.size(); ++k) {
        o += format("node %zu: Z=%s Y=%s YR=%s\n", k + 1, shortest(s.node_zy[k][0]).c_str(),
                    shortest(s.node_zy[k][1]).c_str(), shortest(s.yr[k]).c_str());
    }
    o += format("segment 5 words = %zu\n", 2 * s.end_sections.size() + 4 + 3 * s.node_zy.size());
    return o;
}

// What `segments_6_9.py FILE --supports-at W` prints.
std::string segments_6_7(const ModelFile& m) {
    std::string o;
    std::size_t k = 0;
    for (const ModelSupportType& t : m.supports.types) {
        std::string v;
        for (float x : t.k) v += format("%.7g ", static_cast<double>(x));
        o += format("type %zu = %s%.7g\n", ++k, v.c_str(), static_cast<double>(t.ex));
    }
    k = 0;
    for (const ModelSupport& s : m.supports.supports) {
        o += format("support %zu = %d %d %d %d\n", ++k, s.ipoin, s.iasm, s.irmv, s.isupt);
    }
    o += format("segment 6 words = %zu\n", 10 * m.supports.types.size() + 4 * m.supports.supports.size());
    const ModelCreep& c = m.creep;
    o += format("IFCREEP = %d\nIFSHRINK = %d\n", c.ifcreep, c.ifshrink);
    const std::pair<const char*, float> reals[] = {{"FA", c.fa}, {"FD", c.fd},     {"K1", c.k1},
                                                   {"K2", c.k2}, {"eps_cs", c.shrinkage}, {"To", c.t0},
                                                   {"h", c.h},   {"phi", c.creep}, {"M", c.m}};
    for (const auto& [name, v] : reals) o += format("%s = %.7g\n", name, static_cast<double>(v));
    o += "segment 7 words = 11\n";
    return o;
}

// What `segments_6_9.py FILE --stages-at W` prints.
std::string segment_9(const ModelStages& st, long words) {
    std::string o;
    o += format("date2 = %.7g\nq2 = %.7g\nex2 = %.7g\n", static_cast<double>(st.date2), static_cast<double>(st.q2),
                static_cast<double>(st.ex2));
    std::size_t s = 0;
    for (const ModelStage& g : st.stages) {
        ++s;
        o += format("stage %zu: SDATE = %.7g EDATE = %.7g\n", s, static_cast<double>(g.sdate),
                    static_cast<double>(g.edate));
        o += format("stage %zu: counts = %zu %d %d %zu %d %d %zu %zu %d\n", s, g.active_elements.size(),
                    g.first_element, g.last_element, g.active_nodes.size(), g.smallest_node, g.largest_node,
                    g.new_elements.size(), g.loads.size(), g.output_flag);
        const std::pair<const char*, const std::vector<std::int32_t>*> lists[] = {
            {"elements", &g.active_elements}, {"nodes", &g.active_nodes}, {"new", &g.new_elements}};
        for (const auto& [name, v] : lists) {
            o += format("stage %zu: %s =", s, name);
            for (std::int32_t x : *v) o += format(" %d", x);
            o += "\n";
        }
        std::size_t k = 0;
        for (const ModelStageLoad& l : g.loads) {
            o += format("stage %zu: load %zu = %d %d %.7g %.7g\n", s, ++k, l.ielem, l.ildtp, static_cast<double>(l.pq),
                        static_cast<double>(l.zpq));
        }
    }
    o += format("segment 9 words = %ld\n", words);
    return o;
}

// What `modeldump.py FILE --tendons-at W` prints.
std::string segment_8(const ModelTendons& t, long words) {
    std::string o = format("NSTLG = %d\nNSTLM = %d\ntendon_flag = %d\n", t.nstlg, t.nstlm, t.tendon_flag);
    auto real = [&](const std::string& name, float v) { o += format("%s = %.6g\n", name.c_str(), static_cast<double>(v)); };
    if (t.has_tendons()) {
        for (std::size_t g = 0; g < t.types.size(); ++g) o += format("NTURN(%zu) = %zu\n", g + 1, t.types[g].size());
        for (std::size_t g = 0; g < t.types.size(); ++g) {
            for (std::size_t i = 0; i < t.types[g].size(); ++i) {
                real(format("ZT(%zu,%zu)", g + 1, i + 1), t.types[g][i].z);
                real(format("YT(%zu,%zu)", g + 1, i + 1), t.types[g][i].y);
                real(format("RT(%zu,%zu)", g + 1, i + 1), t.types[g][i].r);
            }
        }
        o += format("NSTEL = %zu\n", t.groups.size());
        for (std::size_t k = 0; k < t.groups.size(); ++k) {
            const ModelTendonGroup& g = t.groups[k];
            const std::pair<const char*, std::int32_t> v[] = {{"ISTLG", g.istlg}, {"ISTLM", g.istlm},
                                                              {"INS", g.ins},     {"IASM", g.iasm},
                                                              {"IRMV", g.irmv},   {"ITENS", g.itens},
                                                              {"stage", g.stage}};
            for (const auto& [name, x] : v) o += format("%s(%zu) = %d\n", name, k + 1, x);
        }
        for (std::size_t k = 0; k < t.groups.size(); ++k) {
            const ModelTendonGroup& g = t.groups[k];
            const std::pair<const char*, float> v[] = {
                {"ZT0", g.zt0}, {"YT0", g.yt0}, {"ZT1", g.zt1}, {"YT1", g.yt1}, {"X", g.x}};
            for (const auto& [name, x] : v) real(format("%s(%zu)", name, k + 1), x);
        }
        for (std::size_t k = 0; k < t.materials.size(); ++k) {
            const ModelTendonMaterial& m = t.materials[k];
            const float v[] = {m.duct_area,  m.strand_area,     m.modulus,         m.control_stress,
                               m.relaxation, m.friction,        m.wobble,          m.draw_in,
                               m.strength,   m.design_strength, m.second_strength, m.steel_kind};
            for (std::size_t j = 0; j < 12; ++j) real(format("material(%zu,%zu)", k + 1, j + 1), v[j]);
        }
    }
    o += format("tendon words = %ld\n", words);
    return o;
}

// The line "segments 2-4 words = N" carries a count this test does not rebuild; it is taken as printed.
std::string without_segment_2_4_count(std::string text) {
    const std::string key = "segments 2-4 words = ";
    const std::size_t at = text.find(key);
    if (at == std::string::npos) return text;
    const std::size_t end = text.find('\n', at);
    return text.replace(at + key.size(), end - at - key.size(), "?");
}

TEST(ModelFileWritten, EveryFileReadsToItsLastWordAsTheDecodersRead) {
    const test::WrittenFiles written;
    for (const test::WrittenProject& p : written.all()) {
        SCOPED_TRACE(p.name);
        const std::string path = p.temp("1-2.001").string();
        ModelFile m;
        ASSERT_NO_THROW(m = read_model_file(path));
        const long total = static_cast<long>(std::filesystem::file_size(path) / 4);
        const SegmentWords at = segment_words(path);

        EXPECT_EQ(without_segment_2_4_count(test::python_output("tools/modeldump/modeldump.py", "'" + path + "' --segments")),
                  modeldump_segments(m, at.after_header - 1, total));
        EXPECT_EQ(test::python_output("tools/modeldump/segments_6_9.py", "'" + path + "' --supports-at " +
                                                                         std::to_string(at.chapter6)),
                  segments_6_7(m));
        EXPECT_EQ(test::python_output("tools/modeldump/modeldump.py",
                                       "'" + path + "' --tendons-at " + std::to_string(at.chapter8)),
                  segment_8(m.tendons, at.chapter9 - at.chapter8));
        const long words_9 = total - at.chapter9 + 1 - 2 * static_cast<long>(m.temperature_resultants.size());
        EXPECT_EQ(test::python_output("tools/modeldump/segments_6_9.py",
                                       "'" + path + "' --stages-at " + std::to_string(at.chapter9)),
                  segment_9(m.stages, words_9));
        std::string tail;
        for (std::size_t k = 0; k < m.temperature_resultants.size(); ++k) {
            tail += format("S1(%zu) = %.6g\nS2(%zu) = %.6g\n", k + 1,
                           static_cast<double>(m.temperature_resultants[k][0]), k + 1,
                           static_cast<double>(m.temperature_resultants[k][1]));
        }
        EXPECT_EQ(test::python_output("tools/ch1012dump/ch1012dump.py",
                                       "tail '" + path + "' " + std::to_string(m.temperature_resultants.size())),
                  tail);
    }
}

}  // namespace
}  // namespace varl::files
