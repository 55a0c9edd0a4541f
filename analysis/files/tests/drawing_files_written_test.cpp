// SketchDataFile, DiagramModelFile and DiagramElementListFile as varl-in writes them for every data
// template and example: read to their end, and printed line for line as the Python decoders print
// them.
#include "analysis/files/drawing_files.h"

#include <gtest/gtest.h>

#include "analysis/files/model_file.h"
#include "analysis/files/tests/written_files.h"

namespace varl::files {
namespace {

using test::format;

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
    const test::WrittenFiles written;
    for (const test::WrittenProject& p : written.all()) {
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
                                      test::shell_quoted(p.temp("in-d-fig.004")) + " " + test::shell_quoted(p.temp("in-d-fig.005"))),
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
