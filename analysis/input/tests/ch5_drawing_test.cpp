// The drawing data files read back by tools/drawdump/drawdump.py, the decoder written from their
// layouts: the chapter-5 records as write_structure_drawing_data writes them, followed by chapter-8
// and chapter-9 records written here item by item from the layouts.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "analysis/input/chapter5_sections.h"
#include "analysis/input/model.h"
#include "analysis/input/tests/input_fixture.h"
#include "analysis/runtime/files.h"

namespace varl::input {
namespace {

struct Decoded {
    int status = -1;
    std::vector<std::string> lines;
    std::string err;
};

Decoded decode(const TempProject& dir, const std::string& extra = "") {
    const char* py = std::getenv("VARL_PYTHON");
    const char* src = std::getenv("VARL_SOURCE");
    if (!py || !src) return {};
    const std::string cmd = std::string(py) + " '" + src + "/tools/drawdump/drawdump.py' '" + dir.path("sk") +
                            "' '" + dir.path("dm") + "' " + extra + " >'" + dir.path("out") + "' 2>'" +
                            dir.path("err") + "'";
    const int st = std::system(cmd.c_str());
    Decoded d;
    d.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    std::istringstream in(varl::test::read_file(dir.path("out")));
    for (std::string l; std::getline(in, l);) d.lines.push_back(l);
    d.err = varl::test::read_file(dir.path("err"));
    return d;
}

bool has(const Decoded& d, const std::string& line) {
    for (const std::string& l : d.lines)
        if (l == line) return true;
    return false;
}

// Two deck elements 1-2, 2-3 and a pier 4-2; nodes 1..3 deck nodes.
ModelTables small_model() {
    ModelTables m;
    m.z = {0, 10, 20, 10};
    m.y = {0.5f, 0.5f, 0.5f, -6};
    m.end_nodes = {1, 2, 2, 3, 4, 2};
    m.end_sections = {1, 1, 1, 1, 2, 2};
    m.radius = {1.0e10f, 400.0f, 1.0e10f};
    m.element_material = {1, 1, 1};
    m.deck_nodes = {1, 2, 3};
    return m;
}

std::vector<ElementOutline> outlines() {
    return {{{0, 0, 10, 10}, {0, 2, 0, 2}},
            {{10, 10, 20, 20}, {0, 2, 0, 2}},
            {{10.5f, 9.5f, 10.5f, 9.5f}, {-6, -6, 0.5f, 0.5f}}};
}

void write_chapter5(const TempProject& dir, const ModelTables& m, int nstage) {
    RecordFile sk(dir.path("sk"), OpenMode::CreateNew), dm(dir.path("dm"), OpenMode::CreateNew);
    const std::vector<float> yr = {-0.5f, -0.5f, -0.5f, -6};
    write_structure_drawing_data(sk, dm, m, nstage, yr, outlines(), 4.5f);
    sk.close();
    dm.close();
    RunFiles::finished(dir.path("sk"));
    RunFiles::finished(dir.path("dm"));
}

// Appends the chapter-8 and chapter-9 records of the layouts: one tendon type of 2 turning points
// used by one tendon group; stage 1 installs elements 1..3 with supports and a load, stage 2
// nothing new.
void append_later_chapters(const TempProject& dir, bool tendons) {
    RecordFile sk(dir.path("sk"), OpenMode::Existing), dm(dir.path("dm"), OpenMode::Existing);
    while (!sk.at_end()) sk.read();
    while (!dm.at_end()) dm.read();
    sk.write(RecordBuilder().i32(tendons ? 1 : 0));  // SK3
    if (tendons) {
        sk.write(RecordBuilder().i32(1));  // SK4
        sk.write(RecordBuilder().i32(2));  // SK5
        sk.write(
            RecordBuilder().f32(0).f32(-0.2f).f32(-0.0f).f32(0).f32(20).f32(-0.2f).f32(0).f32(0));  // SK6
        sk.write(RecordBuilder().i32(1).i32(1).i32(4).i32(1).i32(0));                               // SK7
        sk.write(RecordBuilder().f32(0).f32(-0.3f).f32(20).f32(-0.3f));                             // SK8
    }
    // Stage 1: SK9a 3 new, 1 load, 2 supports; SK9b; SK9c; SK9d. Stage 2: only SK9a.
    sk.write(RecordBuilder().i32(3).i32(1).i32(2));
    sk.write(RecordBuilder().i32(1).i32(1).i32(4).i32(3));
    sk.write(RecordBuilder().i32(1).i32(2).i32(3));
    sk.write(RecordBuilder().i32(2).i32(1).f32(-10.0f).f32(0.5f));
    sk.write(RecordBuilder().i32(0).i32(0).i32(0));
    // DiagramModelFile stages: DM8a-c each; stage 2 with empty lists. DM9 for the 2 deck elements.
    dm.write(RecordBuilder().i32(4).i32(3));
    dm.write(RecordBuilder().i32(1).i32(2).i32(3).i32(4));
    dm.write(RecordBuilder().i32(1).i32(2).i32(3));
    dm.write(RecordBuilder().i32(0).i32(0));
    dm.write(RecordBuilder());
    dm.write(RecordBuilder());
    dm.write(RecordBuilder().f32(0).f32(0).f32(0).f32(0.025f));
    sk.close();
    dm.close();
}

TEST(DrawingData, ChapterFiveRecords) {
    TempProject dir;
    write_chapter5(dir, small_model(), 2);
    const Decoded d = decode(dir, "--after-chapter 5");
    ASSERT_EQ(d.status, 0) << d.err;
    EXPECT_TRUE(has(d, "DiagramModelFile DM1 (7 items): 4 3 2 4.5 1e+10 400 1e+10"));
    EXPECT_TRUE(has(d, "DiagramModelFile DM2 (8 items): 0 -0.5 10 -0.5 20 -0.5 10 6"));
    EXPECT_TRUE(has(d, "DiagramModelFile DM3 (6 items): 1 2 2 3 4 2"));
    EXPECT_TRUE(has(d, "DiagramModelFile DM4 (4 items): 0.5 0.5 0.5 6"));
    EXPECT_TRUE(has(d, "DiagramModelFile DM5 (1 items): 0"));
    EXPECT_TRUE(has(d, "DiagramModelFile DM6 (1 items): 3"));
    EXPECT_TRUE(has(d, "DiagramModelFile DM7 (3 items): 1 2 3"));
    EXPECT_TRUE(has(d, "SketchDataFile SK1 (12 items): 0 0 10 10 10 10 20 20 10.5 9.5 10.5 9.5"));
    EXPECT_TRUE(has(d, "SketchDataFile SK2 (12 items): -0 -2 -0 -2 -0 -2 -0 -2 6 6 -0.5 -0.5"));
    EXPECT_EQ(d.lines.size(), 9u);
}

TEST(DrawingData, WholeLayoutWithAndWithoutTendons) {
    for (bool tendons : {true, false}) {
        TempProject dir;
        write_chapter5(dir, small_model(), 2);
        append_later_chapters(dir, tendons);
        const Decoded d = decode(dir);
        ASSERT_EQ(d.status, 0) << d.err;
        EXPECT_TRUE(has(d, "DiagramModelFile DM8b 2 (0 items): "));
        EXPECT_TRUE(has(d, "DiagramModelFile DM9 (4 items): 0 0 0 0.0250000004"));
        EXPECT_TRUE(has(d, "SketchDataFile SK9d 1 (4 items): 2 1 -10 0.5"));
        EXPECT_TRUE(has(d, "SketchDataFile SK9a 2 (3 items): 0 0 0"));
        EXPECT_EQ(has(d, "SketchDataFile SK6 1 (8 items): 0 -0.200000003 -0 0 20 -0.200000003 0 0"), tendons);
        EXPECT_EQ(d.lines.size(), tendons ? 27u : 22u);
    }
}

// No deck nodes: DM7 is an empty record, and DM9 (no deck elements) one too; both are read.
TEST(DrawingData, EmptyListsAreRecords) {
    TempProject dir;
    ModelTables m = small_model();
    m.deck_nodes.clear();
    write_chapter5(dir, m, 0);
    {
        RecordFile sk(dir.path("sk"), OpenMode::Existing), dm(dir.path("dm"), OpenMode::Existing);
        while (!sk.at_end()) sk.read();
        while (!dm.at_end()) dm.read();
        sk.write(RecordBuilder().i32(0));
        dm.write(RecordBuilder());
    }
    const Decoded d = decode(dir);
    ASSERT_EQ(d.status, 0) << d.err;
    EXPECT_TRUE(has(d, "DiagramModelFile DM6 (1 items): 0"));
    EXPECT_TRUE(has(d, "DiagramModelFile DM7 (0 items): "));
    EXPECT_TRUE(has(d, "DiagramModelFile DM9 (0 items): "));
}

// A record missing, one of a wrong length, and one too many are each named.
TEST(DrawingData, DecoderRefusesOtherLayouts) {
    struct Case {
        const char* what;
        void (*change)(const TempProject&);
        const char* expect;
    };
    const Case cases[] = {
        {"no stage records", [](const TempProject&) {}, "record DM8a"},
        {"short DM9",
         [](const TempProject& dir) {
             append_later_chapters(dir, false);
             RecordFile dm(dir.path("dm"), OpenMode::Existing);
             while (!dm.at_end()) dm.read();
             dm.backspace();
             dm.write(RecordBuilder().f32(0).f32(0));
         },
         "record DM9 (number 14) holds 8 bytes; the layout gives 4 items"},
        {"extra record",
         [](const TempProject& dir) {
             append_later_chapters(dir, false);
             RecordFile sk(dir.path("sk"), OpenMode::Existing);
             while (!sk.at_end()) sk.read();
             sk.write(RecordBuilder().i32(7));
         },
         "SketchDataFile: 1 records beyond the layout's last"},
    };
    for (const Case& c : cases) {
        TempProject dir;
        write_chapter5(dir, small_model(), 2);
        c.change(dir);
        const Decoded d = decode(dir);
        EXPECT_EQ(d.status, 1) << c.what;
        EXPECT_NE(d.err.find(c.expect), std::string::npos) << c.what << ": " << d.err;
    }
}

}  // namespace
}  // namespace varl::input
