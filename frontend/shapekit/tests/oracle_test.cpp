// Checks from outside our code: tools/bgfdump (a GraphFile decoder and encoder written from the
// record table alone) both ways, and ezdxf reading the exported DXF.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <sstream>

#include "common/gbk.h"
#include "frontend/shapekit/shape_manager.h"

using namespace varl::shapekit;
namespace fs = std::filesystem;

namespace {

std::string Env(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v && *v ? v : fallback;
}
std::string Python() { return Env("VARL_PYTHON", "/usr/bin/python3"); }
std::string Source() { return Env("VARL_SOURCE", "."); }

// Standard output of a command; the exit status in `status`.
std::string Shell(const std::string& cmd, int* status = nullptr) {
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    int st = pclose(p);
    if (status) *status = st;
    return out;
}

std::vector<std::string> Lines(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() / ("shapekit_oracle_" + std::to_string(::getpid()));
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    std::string operator/(const char* name) const { return (path / name).string(); }
};

struct NoProgress : ProgressSink {
    void SetPos(int) override {}
};

std::string Hex(const std::string& s) {
    std::string out;
    char b[3];
    for (unsigned char c : s) std::snprintf(b, sizeof b, "%02x", c), out += b;
    return out;
}

// One entity of every kind that a file can hold, with its text kinds given their managers.
void FillEveryKind(CShapeManager& m) {
    auto* dot = new CDot;
    dot->CreatePoint(1, 2, 3);
    auto* line = new CLine;
    line->CreateLine(0, 0, 100, 50, 4, 5);
    auto* circle = new CCircle;
    circle->CreateCircle(10, 10, 5, 2, 6);
    auto* arc = new CArc;
    arc->CreateArc(20, 20, 8, 0.5f, 2.5f, 3, 7);
    auto* arc3 = new CArc3C;
    arc3->CreateArc3C(0, 0, 3, 4, 0, -5, 0, 0, 8);
    auto* trace = new CTrace;
    trace->CreateTrace(0, 10, 40, 10, 2, 1, 9);
    float xs[3] = {0, 5, 10}, ys[3] = {0, 5, 0};
    auto* poly = new CPoly;
    poly->CreatePoly(3, xs, ys, 0.5f, 6, 10);
    auto* donut = new CDonut;
    donut->CreateDonut(30, 30, 1, 3, 11);
    auto* text = new CText;
    text->SetFontManager(&m.TextFonts());
    text->CreateText(5, 5, 2.5f, 0, 0.7f, varl::gbk("桥梁ABCDE"), 1, 12);
    auto* number = new CNumber;
    number->SetFontManager(&m.NumberFonts());
    number->CreateNumber(6, 6, 3, 0.5f, 0.8f, -42, 2, 13);
    auto* real = new CReal;
    real->SetFontManager(&m.RealFonts());
    real->CreateReal(7, 7, 3, 0, 1, 2.5f, 2, 0, 14);
    auto* label = new CLabel;
    label->SetFontManager(&m.LabelFonts());
    label->CreateLabel(50, 40, 2, 17, 0, 15);
    auto* polyline = new CPolyLine;
    polyline->CreatePolyLine(0.25f, 1, 16);
    for (CShape* s : std::initializer_list<CShape*>{dot, line, circle, arc, arc3, trace, poly, donut, text, number,
                                                    real, label, polyline})
        m.AddShape(s);
}

}  // namespace

TEST(Bgfdump, DecodesWhatSaveFileWrites) {
    TempDir dir;
    CShapeManager m;
    FillEveryKind(m);
    NoProgress p;
    ASSERT_EQ(m.SaveFile(dir / "all.bgf", p), 0);
    std::string out = Shell(Python() + " -c \"import sys; sys.path.insert(0, '" + Source() +
                          "/tools/bgfdump'); import bgfdump\n"
                          "for r in bgfdump.decode(open('" + (dir / "all.bgf") + "', 'rb').read()):\n"
                          "  print(r['code'], ' '.join('%g' % v for v in r['fields']), r.get('text', b'').hex(),"
                          " ' '.join('%g,%g' % p for p in r.get('points', [])))\"");
    std::vector<std::string> expected = {
        "1 1 2 3  ",
        "2 0 0 100 50 5 4  ",
        "3 10 10 5 6 2  ",
        "5 20 20 8 0.5 2.5 7 3  ",
        "5 0 0 5 0.927295 -1.5708 8 1  ",  // the three-centre arc saves as an arc
        "6 0 10 40 10 2 9 1  ",
        "7 0.5 10 6  0,0 5,5 10,0",
        "8 30 30 1 3 11  ",
        "12 5 5 2.5 0 0.7 1 12 " + Hex(varl::gbk("桥梁ABCDE")) + " ",
        "13 6 6 3 0.5 0.8 -42 2 13  ",
        "14 7 7 3 0 1 2.5 2 0 14  ",
        "15 50 40 2 17 0 15  ",
        "7 0.25 16 1  ",  // an empty poly-line saves as a poly without points
    };
    EXPECT_EQ(Lines(out), expected);
    // The text record is padded with zero bytes: 9 bytes of text, 3 pad bytes.
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(varl::graphfile::load(dir / "all.bgf", bytes, nullptr));
    EXPECT_EQ(fs::file_size(dir / "all.bgf") % 4, 0u);
}

TEST(Bgfdump, ReadFileReadsWhatBgfdumpWrites) {
    TempDir dir;
    // Each file is written by bgfdump.encode with the pad repeating the text's last byte.
    std::string script =
        "import sys; sys.path.insert(0, '" + Source() + "/tools/bgfdump'); import bgfdump\n"
        "d = '" + dir.path.string() + "/'\n"
        "dot = {'code': 1, 'fields': [1.0, 2.0, 3]}\n"
        "def text(t): return {'code': 12, 'text': t, 'fields': [1.0, 2.0, 3.0, 0.0, 0.7, 0, 5]}\n"
        "files = {\n"
        " 'text5': [text(b'ABCDE'), dot], 'text8': [text(b'ABCDEFGH'), dot],\n"
        " 'arc3': [{'code': 4, 'fields': [0.0, 0.0, 3.0, 4.0, 0.0, -5.0, 0.0, 0.0, 2]}],\n"
        " 'mark1': [{'code': 17}, dot, {'code': 18}],\n"
        " 'mark2': [{'code': 17}, {'code': 17}, dot],\n"
        " 'code9': [{'code': 9, 'fields': [1.0]}, dot], 'code19': [{'code': 19}, dot],\n"
        " 'code20': [{'code': 20}, dot], 'empty': []}\n"
        "for name, recs in files.items(): open(d + name, 'wb').write(bgfdump.encode(recs, pad=None))\n";
    int st = 0;
    Shell(Python() + " -c \"" + script + "\"", &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(fs::file_size(dir / "text5"), 44u + 16u);
    EXPECT_EQ(fs::file_size(dir / "text8"), 44u + 16u);

    for (const char* name : {"text5", "text8"}) {
        CShapeManager m;
        ASSERT_EQ(m.ReadFile(dir / name), 1) << m.LastError();
        ASSERT_EQ(m.GetCount(), 2);
        EXPECT_EQ(static_cast<CText*>(m.GetHead())->GetText(), std::string(name) == "text5" ? "ABCDE" : "ABCDEFGH");
        EXPECT_EQ(static_cast<CDot*>(m.GetLast())->GetPoint(), (CFPoint{1, 2}));
    }
    {
        CShapeManager m;
        ASSERT_EQ(m.ReadFile(dir / "arc3"), 1);
        auto* a = static_cast<CArc*>(m.GetHead());
        EXPECT_EQ(a->GetRadius(), 5.f);
        EXPECT_NEAR(a->GetStAngle(), 0.9273, 1e-4);
        EXPECT_NEAR(a->GetEndAngle(), -std::numbers::pi / 2, 1e-6);
    }
    struct Layer { const char* name; int layer; };
    for (Layer c : {Layer{"mark1", 1}, Layer{"mark2", 2}}) {
        CShapeManager m;
        ASSERT_EQ(m.ReadFile(dir / c.name), 1);
        EXPECT_EQ(m.GetHead()->GetLayer(), c.layer);
    }
    for (const char* name : {"code9", "code19", "code20"}) {
        CShapeManager m;
        EXPECT_EQ(m.ReadFile(dir / name), 0) << name;
        EXPECT_TRUE(m.IsEmpty());
    }
    CShapeManager m;
    SetTextScale(5);
    EXPECT_EQ(m.ReadFile(dir / "empty"), 1);
    EXPECT_EQ(TextScale(), 0);
}

TEST(DxfOracle, ArcAndCircleExtentsMatchEzdxf) {
    const double pi = std::numbers::pi;
    std::vector<std::pair<float, float>> arcs = {
        {0, float(pi / 2)}, {float(pi / 2), 0}, {0.2f, 0.1f}, {-3, 3}, {3, -3}, {1, 2},
        {float(2 * pi), float(2.5 * pi)}, {float(3 * pi + 0.5), float(4 * pi)}, {float(3.5 * pi), float(0.25 * pi)},
        {4, 10},
    };
    std::string cmd = Python() + " " + Source() + "/frontend/shapekit/tests/dxf_summary.py --arcs 100";
    for (auto [a0, a1] : arcs) {
        char buf[64];
        std::snprintf(buf, sizeof buf, " %.9g %.9g", a0, a1);
        cmd += buf;
    }
    std::vector<std::string> lines = Lines(Shell(cmd));
    ASSERT_EQ(lines.size(), arcs.size() + 1);
    auto check = [](const std::string& line, const CFRect& r, const char* what) {
        double l, t, rt, b;
        ASSERT_EQ(std::sscanf(line.c_str(), "%lf %lf %lf %lf", &l, &t, &rt, &b), 4);
        EXPECT_NEAR(r.left, l, 0.02) << what;
        EXPECT_NEAR(r.top, t, 0.02) << what;
        EXPECT_NEAR(r.right, rt, 0.02) << what;
        EXPECT_NEAR(r.bottom, b, 0.02) << what;
    };
    for (std::size_t k = 0; k < arcs.size(); ++k) {
        CArc a;
        a.CreateArc(0, 0, 100, arcs[k].first, arcs[k].second, 1, 0);
        check(lines[k], a.CalculateRect(nullptr), (std::to_string(arcs[k].first) + " " + std::to_string(arcs[k].second)).c_str());
    }
    CCircle c;
    c.CreateCircle(0, 0, 100, 1, 0);
    check(lines.back(), c.CalculateRect(nullptr), "circle");
}

TEST(DxfOracle, EveryKindExportsInTheFourFormats) {
    TempDir dir;
    CShapeManager m;
    FillEveryKind(m);
    SetTextScale(2);
    const std::string gbk_text = Hex(varl::gbk("桥梁ABCDE"));
    struct Format { int format; const char* version; const char* poly; };
    // The light-weight polyline came with R14: R12 and R13 files have POLYLINE with vertices.
    for (Format f : {Format{4, "AC1009", "POLYLINE"}, Format{5, "AC1012", "POLYLINE"},
                     Format{6, "AC1014", "LWPOLYLINE"}, Format{7, "AC1015", "LWPOLYLINE"}}) {
        std::string path = dir / ("all" + std::to_string(f.format) + ".dxf").c_str();
        ASSERT_EQ(m.SaveAsDWG(path, f.format), 1);
        std::vector<std::string> lines = Lines(Shell(Python() + " " + Source() +
                                                   "/frontend/shapekit/tests/dxf_summary.py " + path + " 2>&1"));
        std::string poly = f.poly;
        // Colours through the palette table (index 3 -> ACI 4, ...), dashed types as VARLn.
        std::vector<std::string> expected = {
            std::string("version ") + (f.format == 4 ? "AC1009" : "AC1015"),  // ezdxf loads R13, R14 as 2000
            "errors 0",
            "codepage ANSI_936",
            "extents -5 -5 100 50",
            // Total length, then dashes (positive) and gaps (negative), all x the text scale 2,
            // under the names CAD programs know for these shapes.
            "ltype DASHED 1.5 1 -0.5", "ltype DASHED2 0.75 0.5 -0.25", "ltype CENTER 4 2.5 -0.5 0.5 -0.5",
            "ltype PHANTOM 5 2.5 -0.5 0.5 -0.5 0.5 -0.5", "ltype DOT 0.5 0 -0.5", "ltype DASHDOT 2 1 -0.5 0 -0.5",
            "ltype BORDER 3.5 1 -0.5 1 -0.5 0 -0.5", "ltype DIVIDE 2.5 1 -0.5 0 -0.5 0 -0.5",
            "POINT 7 BYLAYER",  // a point carries no colour: black
            "LINE 1 CENTER",
            "CIRCLE 6 DASHED",
            "ARC 34 DASHED2 28.648 143.239 8",
            "ARC 9 BYLAYER 53.130 -90.000 5",
            "TRACE 8 BYLAYER",
            poly + " 80 BYLAYER 2 2",  // the donut: two vertices, width outer - inner
            "TEXT 130 BYLAYER " + gbk_text + " 2.5 1",
            "TEXT 10 BYLAYER 2d3432 3 2",
            "TEXT 210 BYLAYER 322e3530 3 0",
            "CIRCLE 92 BYLAYER",
            "TEXT 92 BYLAYER 3137 1.5 1",
        };
        EXPECT_EQ(lines, expected) << f.format;
        std::string raw;
        {
            std::ifstream in(path, std::ios::binary);
            raw.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        EXPECT_NE(raw.find(std::string("$ACADVER\r\n1\r\n") + f.version), std::string::npos) << f.format;
        // A second reader: the CAD program's PDF printer writes a PDF only for a file it can load.
        std::string pdf = dir / ("all" + std::to_string(f.format) + ".pdf").c_str();
        fs::permissions(dir.path, fs::perms::owner_all);
        std::string printed = Shell("QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=" + dir.path.string() + " librecad dxf2pdf -a -o " + pdf + " " +
              path + " 2>&1");
        ASSERT_TRUE(fs::exists(pdf)) << f.format << printed;
        EXPECT_GT(fs::file_size(pdf), 1000u) << f.format;
    }
}

// CAD programs draw the common line types by name from their own tables: each dashed type is
// written under a name of ezdxf's table of standard line types whose pattern has the same shape
// (the same run of long dashes, short dashes, dots and gaps).
TEST(DxfOracle, DashedTypesCarryTheStandardNameOfTheirShape) {
    TempDir dir;
    CShapeManager m;
    for (int t = 2; t <= 9; ++t) {
        auto* line = new CLine;
        line->CreateLine(0, 2.0f * t, 40, 2.0f * t, 1, t);
        m.AddShape(line);
    }
    const std::string dxf = dir / "dashes.dxf";
    ASSERT_EQ(m.SaveAsDWG(dxf, 7), 1);
    int st = 0;
    const std::vector<std::string> lines =
        Lines(Shell(Python() + " " + Source() + "/frontend/shapekit/tests/dxf_summary.py --shapes " + dxf, &st));
    ASSERT_EQ(st, 0);
    ASSERT_EQ(lines.size(), 8u);
    for (const std::string& l : lines) {
        std::istringstream words(l);
        std::string name, ours, standard;
        words >> name >> ours >> standard;
        EXPECT_EQ(ours, standard) << l;
    }
}

// A lead byte whose trail byte is missing (at the end, or before a blank) is written as '?', the
// characters around it as they are.
TEST(DxfOracle, ALoneLeadByteIsReplaced) {
    TempDir dir;
    CShapeManager m;
    const std::string texts[] = {varl::gbk("桥") + "\xB0", "\xB0 " + varl::gbk("梁")};
    for (const std::string& t : texts) {
        auto* text = new CText;
        text->SetFontManager(&m.TextFonts());
        text->CreateText(0, 0, 2.5f, 0, 1, t, 0, 1);
        m.AddShape(text);
    }
    const std::string dxf = dir / "lone.dxf";
    ASSERT_EQ(m.SaveAsDWG(dxf, 7), 1);
    std::vector<std::string> lines =
        Lines(Shell(Python() + " " + Source() + "/frontend/shapekit/tests/dxf_summary.py " + dxf + " 2>&1"));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "TEXT 7 BYLAYER " + Hex(varl::gbk("桥?")) + " 2.5 0");
    EXPECT_EQ(lines.back(), "TEXT 7 BYLAYER " + Hex(varl::gbk("? 梁")) + " 2.5 0");
}

TEST(DxfOracle, UnwritablePathFails) {
    CShapeManager m;
    auto* d = new CDot;
    d->CreatePoint(0, 0, 1);
    m.AddShape(d);
    EXPECT_EQ(m.SaveAsDWG("/nonexistent-folder/x.dxf", 4), -1);
}
