// Entities drawn with the QPainter device context on an offscreen image: pixel probes of the
// colour rules, the ink of every text kind against its measured box, and a picture of every kind
// kept in the artifact folder for a person to look at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>

#include "common/gbk.h"
#include "frontend/platform/image_probe.h"
#include "frontend/platform/painter_dc.h"
#include "frontend/shapekit/shape_manager.h"

using namespace varl::shapekit;
using varl::platform::colour_at;
using varl::platform::ink_box;
constexpr float kPi = std::numbers::pi_v<float>;

namespace {

// Keeps the client and user rectangles beside the mapping, whose SetClientRect is given their
// addresses.
struct View {
    CRect client;
    CFRect user;
    CWndInfo m;
    View(int w, int h, double scale) : client{0, 0, w, h} {
        m.SetClientRect(&client, &user);
        m.SetInfo(scale, 0, 0);
    }
};

// A QPainter device context on an image that says it is a printer.
class PrinterImageDc : public varl::platform::PainterDc {
  public:
    explicit PrinterImageDc(QImage& image) { begin(image, true); }
};

QImage White(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// An unset or empty VARL_BIN falls back to build/bin, relative to the working directory.
std::string Bin() {
    const char* v = std::getenv("VARL_BIN");
    return v && *v ? v : "build/bin";
}

}  // namespace

// Follows SelectSegmentPen: captured takes the capture colour, and a printer with an undashed
// style goes back to the palette colour, so only the middle case turns grey.
TEST(DrawGui, LineColoursOnScreenAndPrinter) {
    // Colour 5 is red 170; captured on a screen it is light grey 210; a printer keeps the palette.
    View v(200, 100, 1.0);
    struct Case { bool captured, printer; varl::platform::Colour want; };
    const Case cases[] = {{false, false, varl::platform::rgb(170, 0, 0)},
                          {true, false, varl::platform::rgb(210, 210, 210)},
                          {true, true, varl::platform::rgb(170, 0, 0)}};
    for (const Case& c : cases) {
        CLine l;
        l.CreateLine(10, 50, 190, 50, 1, 5);  // device y = 100 - 50 = 50
        l.SetWndInfo(&v.m);
        if (c.captured) l.Capture();
        QImage image = White(200, 100);
        {
            std::unique_ptr<varl::platform::PainterDc> dc;
            if (c.printer)
                dc = std::make_unique<PrinterImageDc>(image);
            else
                dc = std::make_unique<varl::platform::PainterDc>(image);
            l.Show(*dc);
        }
        // Two pixels below the line must stay white, which checks that the pen is one pixel wide.
        EXPECT_EQ(colour_at(image, 100, 50), c.want) << c.captured << c.printer;
        EXPECT_EQ(colour_at(image, 100, 52), varl::platform::rgb(255, 255, 255));
    }
}

// Runs three angles across four text kinds: the ink may overrun the measured box by at most one
// pixel, and it must cover more than half the box's width.
TEST(DrawGui, TextInkLiesWithinItsMeasuredBox) {
    // Heights of 2 user units at scale 0.1: 20 pixels, width ratio 0.75: 15 pixels a character.
    View v(400, 400, 0.1);
    for (float angle : {0.0f, kPi / 6, kPi / 2}) {
        for (int kind = 0; kind < 4; ++kind) {
            // A new font manager per case. The shape gets its mapping before UpdateAllFont, and
            // both come before GetRect and Show.
            CFontManager fm;
            fm.Create(&v.m);
            std::unique_ptr<CShape> s;
            if (kind == 0) {
                auto* t = new CText;
                t->SetFontManager(&fm);
                t->CreateText(20, 20, 2, angle, 0.75f, varl::gbk("梁AB中文12"), 1, 2);
                s.reset(t);
            } else if (kind == 1) {
                auto* t = new CNumber;
                t->SetFontManager(&fm);
                t->CreateNumber(20, 20, 2, angle, 0.75f, -1234, 0, 2);
                s.reset(t);
            } else if (kind == 2) {
                auto* t = new CReal;
                t->SetFontManager(&fm);
                t->CreateReal(20, 20, 2, angle, 0.75f, 3.14159f, 2, 2, 2);
                s.reset(t);
            } else {
                auto* t = new CLabel;
                t->SetFontManager(&fm);
                t->CreateLabel(20, 20, 2, 17, angle, 2);
                s.reset(t);
            }
            s->SetWndInfo(&v.m);
            fm.UpdateAllFont();
            QImage image = White(400, 400);
            CRect box;
            {
                varl::platform::PainterDc dc(image);
                // The box is measured with the same context before drawing and then mapped to
                // device pixels.
                box = v.m.UserToDevice(s->GetRect(&dc));
                s->Show(dc);
            }
            // The bounds of every pixel that is not white; an empty result means nothing was
            // drawn.
            auto ink = ink_box(image, varl::platform::rgb(255, 255, 255));
            ASSERT_TRUE(ink.has_value()) << kind << " " << angle;
            EXPECT_GE(ink->left, box.left - 1) << kind << " " << angle;
            EXPECT_GE(ink->top, box.top - 1) << kind << " " << angle;
            EXPECT_LE(ink->right, box.right + 1) << kind << " " << angle;
            EXPECT_LE(ink->bottom, box.bottom + 1) << kind << " " << angle;
            // And the ink fills most of the box: the box is not merely large.
            EXPECT_GT(ink->width() * 2, box.right - box.left) << kind << " " << angle;
            // Kind 1 at pi/6 gives lround(30.0) and the name "shapekit-text-1-30".
            varl::platform::save_artifact(image, "shapekit-text-" + std::to_string(kind) + "-" +
                                                     std::to_string(static_cast<int>(std::lround(angle * 180 / kPi))));
        }
    }
}

TEST(DrawGui, EveryKindOnOnePicture) {
    // A 640 x 480 view at scale 0.1: user (x, y) shows at (10 x, 480 - 10 y).
    View v(640, 480, 0.1);
    // Read from the binary folder rather than the installed fonts. It is declared before the list,
    // so it is destroyed after the shapes that were given its address.
    StrokeFonts fonts = LoadStrokeFonts(Bin());
    CShapeManager list;
    list.SetWndInfo(&v.m);
    // Four Create calls joined by commas, one for each font manager of the list.
    list.TextFonts().Create(&v.m), list.RealFonts().Create(&v.m), list.NumberFonts().Create(&v.m),
        list.LabelFonts().Create(&v.m);
    auto add = [&](CShape* s) {
        s->SetWndInfo(&v.m);
        s->SetStrokeFonts(&fonts);
        list.Append(s);
    };
    auto* dot = new CDot;
    dot->CreatePoint(3, 44, 5);
    add(dot);
    // Nine lines, each using its index as both style and colour, 0.9 user units apart.
    for (int type = 1; type <= 9; ++type) {
        auto* l = new CLine;
        l->CreateLine(6, 46 - type * 0.9f, 20, 46 - type * 0.9f, type, type);
        add(l);
    }
    auto* trace = new CTrace;
    trace->CreateTrace(24, 44, 40, 36, 0.6f, 1, 3);
    add(trace);
    auto* poly = new CPoly;
    float xs[] = {24, 28, 32, 36, 40}, ys[] = {30, 34, 30, 34, 30};
    poly->CreatePoly(5, xs, ys, 0, 1, 6);
    add(poly);
    auto* pl = new CPolyLine;
    pl->CreatePolyLine(0, 1, 1);
    add(pl);
    auto* polygon = new CPolygon;
    CFPoint pts[] = {{46, 44}, {58, 44}, {52, 34}};
    polygon->CreatePolygon(pts, 3, 0, 1, 2);
    add(polygon);
    auto* box = new CBox;
    box->CreateBox(44, 30, 60, 22, 0, 4, 9);
    add(box);
    auto* circle = new CCircle;
    circle->CreateCircle(8, 20, 5, 1, 2);
    add(circle);
    auto* donut = new CDonut;
    donut->CreateDonut(20, 20, 2, 4, 5);
    add(donut);
    auto* disc = new CDonut;
    // An inner radius of 0 draws a filled disc, which the probes check at its centre.
    disc->CreateDonut(30, 20, 0, 2.5f, 4);
    add(disc);
    auto* arc = new CArc;
    arc->CreateArc(8, 8, 5, 0, kPi / 2 * 3, 1, 13);
    add(arc);
    auto* arc3 = new CArc3C;
    arc3->CreateArc3C(22, 8, 27, 8, 17, 8, 0, 0, 10);
    add(arc3);
    auto* text = new CText;
    text->SetFontManager(&list.TextFonts());
    text->CreateText(34, 12, 2, 0, 0.75f, varl::gbk("主梁 Girder"), 0, 1);
    add(text);
    auto* turned = new CText;
    turned->SetFontManager(&list.TextFonts());
    turned->CreateText(34, 16, 1.5f, kPi / 6, 0.75f, varl::gbk("斜 30°"), 0, 5);
    add(turned);
    auto* number = new CNumber;
    number->SetFontManager(&list.NumberFonts());
    number->CreateNumber(34, 8, 1.5f, 0, 0.75f, -1234, 0, 3);
    add(number);
    auto* real = new CReal;
    real->SetFontManager(&list.RealFonts());
    real->CreateReal(34, 4, 1.5f, 0, 0.75f, 3.14159f, 2, 0, 2);
    add(real);
    auto* label = new CLabel;
    label->SetFontManager(&list.LabelFonts());
    label->CreateLabel(50, 8, 2, 12, 0, 1);
    add(label);
    auto* dim = new CDimension;
    dim->CreateDimension(2, 30, 20, 30, 18, 1, 2);
    dim->SetTextHeight(1.5f);
    add(dim);
    auto* captured = new CLine;
    captured->CreateLine(44, 16, 60, 16, 1, 5);
    captured->Capture();
    add(captured);
    list.UpdateAllFont();
    QImage image = White(640, 480);
    {
        varl::platform::PainterDc dc(image);
        // Draws in list order, so later shapes paint over earlier ones.
        for (CShape* s = list.GetHead(); s; s = s->Next()) s->Show(dc);
        CGraphBase g;
        g.SetStrokeFonts(&fonts);
        // Device coordinates: the baseline is 10 pixels above the bottom edge and the text is 24
        // pixels high.
        g.DrawTextA(dc, 20, 470, 24, 0, varl::gbk("笔画字体 Stroke 123"), 1.0f, 0, 0x000000, 1);
    }
    std::string path = varl::platform::save_artifact(image, "shapekit-every-kind");
    std::cout << "picture: " << path << "\n";
    // Probes: the donut ring is red, its hole white; the disc is cyan through its centre; the
    // captured line is light grey.
    EXPECT_EQ(colour_at(image, 200 + 30, 480 - 200), varl::platform::rgb(170, 0, 0));
    EXPECT_EQ(colour_at(image, 200, 480 - 200), varl::platform::rgb(255, 255, 255));
    EXPECT_EQ(colour_at(image, 300, 480 - 200), varl::platform::rgb(0, 170, 170));
    EXPECT_EQ(colour_at(image, 520, 480 - 160), varl::platform::rgb(210, 210, 210));
}
