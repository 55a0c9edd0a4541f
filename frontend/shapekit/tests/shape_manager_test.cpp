// The entity list: reading, saving, progress, extents, text scale, layers and list operations.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "frontend/platform/recording_dc.h"
#include "frontend/shapekit/shape_manager.h"

using namespace varl::shapekit;
namespace gf = varl::graphfile;

namespace {

// Keeps every position passed to SetPos in call order, so a test can compare the whole sequence of
// progress reports.
struct Progress : ProgressSink {
    std::vector<int> seen;
    void SetPos(int p) override { seen.push_back(p); }
};

// A line record: the two end points, then two integer fields both set to 1.
gf::Record Line(float x1, float y1, float x2, float y2) {
    gf::Record r;
    r.code = gf::kLine;
    r.add(x1).add(y1).add(x2).add(y2).add(std::int32_t{1}).add(std::int32_t{1});
    return r;
}
// A record with a code and no fields; the tests use codes 17 and 18 as layer marks.
gf::Record Mark(int code) {
    gf::Record r;
    r.code = code;
    return r;
}

// Reads the writer's bytes under the name "t.bgf", with no progress sink.
int Read(CShapeManager& m, const gf::Writer& w) { return m.ReadBytes(w.bytes().data(), w.bytes().size(), "t.bgf"); }

// Walks the list from the head through Next and collects each entity's layer in list order.
std::vector<int> Layers(const CShapeManager& m) {
    std::vector<int> out;
    for (CShape* s = m.GetHead(); s; s = s->Next()) out.push_back(s->GetLayer());
    return out;
}

}  // namespace

TEST(ShapeManager, EmptyFileReadsAsAnEmptyDrawing) {
    CShapeManager m;
    Progress p;
    // Set to 7 first, so the check at the end shows that reading the empty file resets the scale.
    SetTextScale(7);
    EXPECT_EQ(m.ReadBytes(nullptr, 0, "empty.bgf", &p), 1);
    EXPECT_TRUE(m.IsEmpty());
    EXPECT_EQ(p.seen, std::vector<int>{100});
    EXPECT_EQ(TextScale(), 0);
}

TEST(ShapeManager, TextScaleIsTheTruncatedWidthTimesFiveThousandths) {
    struct Case { float width; double scale; };
    // Width times 0.005, truncated: 150 gives 0.75, so 0; 999 gives 4.995, so 4; 1000 gives 5;
    // 4500 gives 22.5, so 22.
    for (Case c : {Case{150, 0}, Case{999, 4}, Case{1000, 5}, Case{4500, 22}}) {
        gf::Writer w;
        w.write(Line(0, 0, c.width, 10));
        CShapeManager m;
        ASSERT_EQ(Read(m, w), 1);
        EXPECT_EQ(TextScale(), c.scale) << c.width;
    }
}

TEST(ShapeManager, LayerMarksNumberTheLayers) {
    gf::Writer w;
    // Each 17 raises the layer number and 18 leaves it alone: the first line comes after one 17
    // (layer 1), the second after two more (layer 3), and the real record after a fourth (layer
    // 4).
    for (const gf::Record& r : {Mark(17), Line(0, 0, 1, 1), Mark(18), Mark(17), Mark(17), Line(0, 0, 1, 1), Mark(18)})
        w.write(r);
    gf::Record real;
    real.code = gf::kReal;
    real.add(0.f).add(0.f).add(1.f).add(0.f).add(1.f).add(2.5f).add(std::int32_t{1}).add(std::int32_t{0}).add(std::int32_t{2});
    w.write(Mark(17));
    w.write(real);
    CShapeManager m;
    ASSERT_EQ(Read(m, w), 1);
    EXPECT_EQ(Layers(m), (std::vector<int>{1, 3, 4}));
    // The last entity is the real record, shown as text formatted from its value 2.5.
    EXPECT_EQ(static_cast<CTextBase*>(m.GetLast())->GetText(), "2.5");

    // Saved and read again, the layers are gone: SaveFile writes no marks.
    Progress p;
    gf::Writer again;
    m.SaveTo(again, &p);
    CShapeManager m2;
    ASSERT_EQ(Read(m2, again), 1);
    EXPECT_EQ(Layers(m2), (std::vector<int>{0, 0, 0}));
}

// Each case writes a good line, then a second record: code 9, 19 or 20 is rejected, and code 2 is
// a line given only one field.
TEST(ShapeManager, RejectedAndDamagedRecordsStopTheRead) {
    struct Case { std::int32_t code; const char* message; };
    for (Case c : {Case{9, "code 9"}, Case{19, "code 19"}, Case{20, "code 20"}, Case{2, "cut short"}}) {
        gf::Writer w;
        w.write(Line(0, 0, 1, 1));
        w.put_int(c.code);
        w.put_real(5);  // a line cut short after one field, or the first field of a rejected code
        CShapeManager m;
        Progress p;
        SetTextScale(3);
        // A failed read returns 0, keeps the entity already read, names the file and the record
        // number with the reason, leaves the text scale at 3 and never reports 100.
        EXPECT_EQ(m.ReadBytes(w.bytes().data(), w.bytes().size(), "d.bgf", &p), 0) << c.code;
        EXPECT_EQ(m.GetCount(), 1);  // what was read stays
        EXPECT_NE(m.LastError().find("d.bgf, record 2"), std::string::npos) << m.LastError();
        EXPECT_NE(m.LastError().find(c.message), std::string::npos) << m.LastError();
        EXPECT_EQ(TextScale(), 3);  // untouched
        EXPECT_NE(p.seen.back(), 100);
    }
}

TEST(ShapeManager, SaveProgressAndExtents) {
    CShapeManager m;
    Progress p;
    // An empty list gives -1 before any file is opened; the same path with entities gives -2.
    EXPECT_EQ(m.SaveFile("/nonexistent/x.bgf", p), -1);  // empty: nothing written
    auto* a = new CLine;
    a->CreateLine(0, 0, 1, 1, 1, 0);
    auto* b = new CLine;
    b->CreateLine(5, -2, 6, 3, 1, 0);
    m.AddShape(a);
    m.AddShape(b);
    // The rectangle is left, top, right, bottom with top as the largest y: (0,0)-(1,1) and
    // (5,-2)-(6,3) give {0, 3, 6, -2}.
    EXPECT_EQ(m.GetRect(), (CFRect{0, 3, 6, -2}));
    auto* c = new CDimension;  // left out of the file
    c->CreateDimension(0, 0, 10, 0, 10, 1, 0);
    m.AddShape(c);
    gf::Writer w;
    m.SaveTo(w, &p);
    // Thirds of three entities, the dimension included, then 100 once more.
    EXPECT_EQ(p.seen, (std::vector<int>{33, 66, 100, 100}));
    // Two line records of 28 bytes each; the dimension adds no bytes.
    EXPECT_EQ(w.bytes().size(), 2u * 28);
    EXPECT_EQ(m.SaveFile("/nonexistent/x.bgf", p), -2);
}

TEST(ShapeManager, GetShapeSizeLeavesTheListAlone) {
    gf::Writer w;
    w.write(Line(0, 0, 1, 1));
    w.write(Line(5, -2, 6, 3));
    auto path = (std::filesystem::temp_directory_path() / "shapekit_size.bgf").string();
    ASSERT_TRUE(w.save(path, nullptr));
    CShapeManager m;
    // Filled with 9s so the check shows GetShapeSize overwrote every side.
    CFRect out{9, 9, 9, 9};
    EXPECT_EQ(m.GetShapeSize(out, path), 1);
    EXPECT_EQ(out, (CFRect{0, 3, 6, -2}));
    EXPECT_TRUE(m.IsEmpty());
    EXPECT_EQ(m.ReadFile(path), 1);
    EXPECT_EQ(m.GetCount(), 2);
    std::remove(path.c_str());
    // Once the file is removed, ReadFile returns 0 and the error says the file cannot be opened.
    EXPECT_EQ(m.ReadFile(path), 0);
    EXPECT_NE(m.LastError().find("cannot be opened"), std::string::npos);
}

TEST(ShapeManager, RemoveCurrentAndClearContents) {
    CShapeManager m;
    for (int k = 0; k < 3; ++k) {
        auto* d = new CDot;
        d->CreatePoint(float(k), 0, 0);
        m.AddShape(d);
    }
    CShape* second = m.GetHead()->Next();
    m.MoveHead();
    m.RemoveCurrent();  // head with a successor: the successor becomes head and current
    EXPECT_EQ(m.GetHead(), second);
    EXPECT_EQ(m.GetCurrent(), second);
    m.MoveLast();
    m.RemoveCurrent();  // last: its predecessor becomes last and current
    EXPECT_EQ(m.GetLast(), second);
    EXPECT_EQ(m.GetCurrent(), second);
    m.RemoveCurrent();  // the only one
    EXPECT_TRUE(m.IsEmpty());
    EXPECT_EQ(m.GetHead(), nullptr);
    EXPECT_EQ(m.GetLast(), nullptr);

    // Clearing an empty list keeps its fonts and extents; clearing a full one empties them.
    m.TextFonts().AddFont(1, 0, 1);
    auto* d = new CDot;
    d->CreatePoint(4, 5, 0);
    m.AddShape(d);
    m.MoveHead();
    m.RemoveCurrent();
    // The list is empty here, so clearing keeps the font and the extents (4, 5) that the removed
    // dot left behind.
    m.ClearContents();
    EXPECT_EQ(m.TextFonts().InUse(), 1);
    EXPECT_EQ(m.GetRect(), (CFRect{4, 5, 4, 5}));
    d = new CDot;
    d->CreatePoint(4, 5, 0);
    m.AddShape(d);
    // With an entity in the list, clearing drops the fonts and resets the rectangle to its
    // default.
    m.ClearContents();
    EXPECT_EQ(m.TextFonts().InUse(), 0);
    EXPECT_EQ(m.GetRect(), CFRect{});
}

TEST(ShapeManager, LongPolyRecordsGrowTheEntity) {
    gf::Record r;
    r.code = gf::kPoly;
    // Forty points (k, -k) in one record; the entity grows to hold them all, so the extents run
    // from 0 to 39 in x and 0 to -39 in y.
    for (int k = 0; k < 40; ++k) r.xs.push_back(float(k)), r.ys.push_back(float(-k));
    r.add(0.5f).add(std::int32_t{2}).add(std::int32_t{1});
    gf::Writer w;
    w.write(r);
    CShapeManager m;
    ASSERT_EQ(Read(m, w), 1);
    auto* p = static_cast<CPoly*>(m.GetHead());
    EXPECT_EQ(p->GetSegmentNumber(), 40);
    EXPECT_EQ(m.GetRect(), (CFRect{0, 0, 39, -39}));
}

TEST(ShapeManager, TextsAreMeasuredAndShareFonts) {
    CRect client{0, 0, 400, 300};
    CFRect user;
    CWndInfo view;
    view.SetClientRect(&client, &user);
    varl::platform::RecordingDc dc(400, 300);
    CShapeManager m;
    m.SetWndInfo(&view);
    m.SetMeasureDc(&dc);
    gf::Writer w;
    for (float x : {100.f, 200.f}) {
        gf::Record t;
        t.code = gf::kText;
        t.text = "ABCD";
        // Two texts "ABCD" at x 100 and 200, y 100, with the same fields, so both share one font.
        t.add(x).add(100.f).add(20.f).add(0.f).add(0.5f).add(std::int32_t{0}).add(std::int32_t{3});
        w.write(t);
    }
    ASSERT_EQ(Read(m, w), 1);
    EXPECT_EQ(m.TextFonts().InUse(), 1);
    // The top is y 100 plus the height 20; the right edge is the second text's x 200 plus four
    // cells of 10.
    EXPECT_EQ(m.GetRect(), (CFRect{100, 120, 240, 100}));  // 4 cells of 10 pixels after x = 200
    m.UpdateAllFont();
    EXPECT_EQ(m.TextFonts().GetFont(0).font.height, 20);
    EXPECT_TRUE(m.TextFonts().GetFont(0).IsValid());
    m.ZoomOutText();
    EXPECT_EQ(m.TextFonts().InUse(), 1);
    // ZoomOutText keeps the single font and brings its user height from 20 to 16.
    EXPECT_FLOAT_EQ(m.TextFonts().GetUserFont(0).height, 16.f);
}
