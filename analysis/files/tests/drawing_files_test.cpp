// SketchDataFile, DiagramModelFile and DiagramElementListFile: round trips, a damaged record named,
// and the files varl-in writes read to their end as drawdump.py reads them.
#include "analysis/files/drawing_files.h"

#include <gtest/gtest.h>

#include "analysis/files/model_file.h"
#include "analysis/files/tests/written_files.h"

namespace varl::files {
namespace {

using test::format;

SketchDataFile sample_sketch() {
    SketchDataFile s;
    s.outline_z = {{0, 0, 20, 20}, {20, 20, 40, 40}};
    s.outline_minus_y = {{1, 3, 1, 3}, {1, 3, 1, 3}};
    s.nstlg = 1;
    s.tendon_types = {{{0, 0.2f, 0, 0}, {20, 1.2f, -40, 0}, {40, 0.2f, 0, 0}}};
    s.tendon_groups = {{1, 1, 4, 1, 3}, {1, 1, 2, 2, 3}};
    s.tendon_placements = {{0, 0.2f, 40, 0.2f}, {0, 0.3f, 40, 0.3f}};
    s.stages = {{{{1, 1}, {3, 2}}, {1, 2}, {{1, 2, 10, 3}}}, {}};
    return s;
}

DiagramModelFile sample_diagram() {
    DiagramModelFile d;
    d.nstage = 2;
    d.hmax = 12.5f;
    d.radii = {1e20f, 1e20f};
    d.node_z_minus_y = {{0, 1.5f}, {20, 1.5f}, {40, 1.5f}};
    d.end_nodes = {{1, 2}, {2, 3}};
    d.minus_yr = {0, 0, 0};
    d.deck_nodes = {1, 2, 3};
    d.stages = {{{1, 2}, {1}}, {{1, 2, 3}, {1, 2}}};
    d.plan_angles = {{0, 0}, {0.01f, 0.02f}};
    return d;
}

TEST(DrawingFiles, RoundTrip) {
    test::TempDir dir;
    SketchDataFile no_tendons = sample_sketch();
    no_tendons.nstlg = 0;
    no_tendons.tendon_types.clear();
    no_tendons.tendon_groups.clear();
    no_tendons.tendon_placements.clear();
    for (const SketchDataFile* s : {&no_tendons}) {
        write_sketch_file(dir.path("in-d-fig.004"), *s);
        EXPECT_EQ(read_sketch_file(dir.path("in-d-fig.004"), {2, 2}), *s);
    }
    const SketchDataFile s = sample_sketch();
    write_sketch_file(dir.path("in-d-fig.004"), s);
    EXPECT_EQ(read_sketch_file(dir.path("in-d-fig.004"), {2, 2}), s);

    const DiagramModelFile d = sample_diagram();
    write_diagram_file(dir.path("in-d-fig.005"), d);
    EXPECT_EQ(read_diagram_file(dir.path("in-d-fig.005")), d);

    for (const DiagramElementList& l : {DiagramElementList{3, {1, 5, 9}}, DiagramElementList{-2, {}}}) {
        write_diagram_element_list_file(dir.path("sta_elem_draw.nub"), l);
        EXPECT_EQ(read_diagram_element_list_file(dir.path("sta_elem_draw.nub")), l);
    }
}

TEST(DrawingFiles, NamesTheDamagedRecord) {
    test::TempDir dir;
    write_sketch_file(dir.path("sk"), sample_sketch());
    struct Case {
        SketchCounts counts;
        const char* expected;
    };
    const Case cases[] = {
        {{3, 2}, "record 1 (SK1 outline Z): holds 8 items, expected 12"},
        {{2, 3}, "record 14 (SK9a counts of stage 3): the file ends before it"},
        {{2, 1}, "records follow record 12, the last of the layout"},
        {{2, 301}, "NSTAGE = 301, expected 0 to 300"},
    };
    for (const Case& c : cases) {
        const std::string e = test::error_of([&] { read_sketch_file(dir.path("sk"), c.counts); });
        EXPECT_NE(e.find("SketchDataFile"), std::string::npos) << e;
        EXPECT_NE(e.find(c.expected), std::string::npos) << e;
    }
}

std::string items(const char* label, const std::string& name, const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& x : v) s += (s.empty() ? "" : " ") + x;
    return format("%s %s (%zu items): ", label, name.c_str(), v.size()) + s + "\n";
}

struct Items {
    std::vector<std::string> v;
    Items& i(std::int32_t x) {
        v.push_back(std::to_string(x));
        return *this;
    }
    Items& f(float x) {
        v.push_back(format("%.9g", static_cast<double>(x)));
        return *this;
    }
    template <typename T>
    Items& all(const T& xs) {
        for (const auto& x : xs) {
            if constexpr (std::is_same_v<std::decay_t<decltype(x)>, float>) {
                f(x);
            } else {
                i(x);
            }
        }
        return *this;
    }
};

// What `drawdump.py SKETCH DIAGRAM` prints.
std::string drawdump_lines(const SketchDataFile& s, const DiagramModelFile& d) {
    const char* dm = "DiagramModelFile";
    const char* sk = "SketchDataFile";
    std::string o;
    o += items(dm, "DM1", Items()
                              .i(static_cast<std::int32_t>(d.node_z_minus_y.size()))
                              .i(static_cast<std::int32_t>(d.radii.size()))
                              .i(d.nstage)
                              .f(d.hmax)
                              .all(d.radii)
                              .v);
    Items dm2, dm3;
    for (const auto& n : d.node_z_minus_y) dm2.all(n);
    for (const auto& e : d.end_nodes) dm3.all(e);
    o += items(dm, "DM2", dm2.v) + items(dm, "DM3", dm3.v) + items(dm, "DM4", Items().all(d.minus_yr).v);
    o += items(dm, "DM5", {"0"}) + items(dm, "DM6", Items().i(static_cast<std::int32_t>(d.deck_nodes.size())).v) +
         items(dm, "DM7", Items().all(d.deck_nodes).v);
    for (std::size_t k = 0; k < d.stages.size(); ++k) {
        const DiagramStage& st = d.stages[k];
        o += items(dm, format("DM8a %zu", k + 1),
                   Items().i(static_cast<std::int32_t>(st.active_nodes.size())).i(static_cast<std::int32_t>(st.active_elements.size())).v);
        o += items(dm, format("DM8b %zu", k + 1), Items().all(st.active_nodes).v);
        o += items(dm, format("DM8c %zu", k + 1), Items().all(st.active_elements).v);
    }
    Items dm9;
    for (const auto& a : d.plan_angles) dm9.all(a);
    o += items(dm, "DM9", dm9.v);

    Items sk1, sk2;
    for (const auto& r : s.outline_z) sk1.all(r);
    for (const auto& r : s.outline_minus_y) sk2.all(r);
    o += items(sk, "SK1", sk1.v) + items(sk, "SK2", sk2.v) + items(sk, "SK3", Items().i(s.nstlg).v);
    if (s.nstlg > 0) {
        o += items(sk, "SK4", Items().i(static_cast<std::int32_t>(s.tendon_groups.size())).v);
        Items nturn;
        for (const auto& t : s.tendon_types) nturn.i(static_cast<std::int32_t>(t.size()));
        o += items(sk, "SK5", nturn.v);
        for (std::size_t g = 0; g < s.tendon_types.size(); ++g) {
            Items pts;
            for (const auto& p : s.tendon_types[g]) pts.all(p);
            o += items(sk, format("SK6 %zu", g + 1), pts.v);
        }
        Items sk7, sk8;
        for (const SketchTendonGroup& g : s.tendon_groups) sk7.i(g.istlg).i(g.istlm).i(g.ins).i(g.iasm).i(g.irmv);
        for (const auto& p : s.tendon_placements) sk8.all(p);
        o += items(sk, "SK7", sk7.v) + items(sk, "SK8", sk8.v);
    }
    for (std::size_t k = 0; k < s.stages.size(); ++k) {
        const SketchStage& st = s.stages[k];
        o += items(sk, format("SK9a %zu", k + 1),
                   Items()
                       .i(static_cast<std::int32_t>(st.new_elements.size()))
                       .i(static_cast<std::int32_t>(st.loads.size()))
                       .i(static_cast<std::int32_t>(st.supports.size()))
                       .v);
        if (!st.supports.empty()) {
            Items sup;
            for (const auto& p : st.supports) sup.all(p);
            o += items(sk, format("SK9b %zu", k + 1), sup.v);
        }
        if (!st.new_elements.empty()) o += items(sk, format("SK9c %zu", k + 1), Items().all(st.new_elements).v);
        if (!st.loads.empty()) {
            Items l;
            for (const SketchStageLoad& x : st.loads) l.i(x.ielem).i(x.ildtp).f(x.pq).f(x.zpq);
            o += items(sk, format("SK9d %zu", k + 1), l.v);
        }
    }
    return o;
}

TEST(DrawingFilesWritten, ReadToTheirEndAsTheDecoderReads) {
    for (const test::WrittenProject& p : test::WrittenFiles::all()) {
        SCOPED_TRACE(p.name);
        const ModelFile m = read_model_file(p.temp("1-2.001").string());
        SketchDataFile s;
        DiagramModelFile d;
        DiagramElementList l;
        ASSERT_NO_THROW(s = read_sketch_file(p.temp("in-d-fig.004").string(),
                                             {m.header.counts.nelem, m.header.counts.nstage}));
        ASSERT_NO_THROW(d = read_diagram_file(p.temp("in-d-fig.005").string()));
        ASSERT_NO_THROW(l = read_diagram_element_list_file(p.temp("sta_elem_draw.nub").string()));
        EXPECT_EQ(test::python_output("tools/drawdump/drawdump.py",
                                      test::quoted(p.temp("in-d-fig.004")) + " " + test::quoted(p.temp("in-d-fig.005"))),
                  drawdump_lines(s, d));
        // The drawing data agree with ModelFile: the element ends, the radii and every stage's lists.
        ASSERT_EQ(d.end_nodes, m.elements.end_nodes);
        EXPECT_EQ(d.radii, m.elements.radii);
        ASSERT_EQ(d.stages.size(), m.stages.stages.size());
        for (std::size_t k = 0; k < d.stages.size(); ++k) {
            EXPECT_EQ(d.stages[k].active_nodes, m.stages.stages[k].active_nodes);
            EXPECT_EQ(d.stages[k].active_elements, m.stages.stages[k].active_elements);
            EXPECT_EQ(s.stages[k].new_elements, m.stages.stages[k].new_elements);
        }
        EXPECT_EQ(l.elements.size(), static_cast<std::size_t>(std::max(l.n, 0)));
    }
}

}  // namespace
}  // namespace varl::files
