/*
 * Writes a drawing as DXF text. Each w-call appends its entity's group pairs to an in-memory body
 * through group, and wenddwg later wraps that body in the header, tables, blocks and objects
 * sections and writes the whole file once. startdwg must come first; it sets the path, the extents
 * and the dash scale. The format given to the constructor decides, through r12(), which pairs are
 * written (handles, owners, subclass markers) and whether polylines become POLYLINE or LWPOLYLINE.
 * Entity handles come from a counter starting at 0x100, above every fixed table handle, and texts
 * pass through text_entity, which refits them to the face metrics when those are set.
 */
#include "frontend/shapekit/acad_dwg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "common/gbk.h"
#include "common/path_pth.h"
#include "frontend/shapekit/shape.h"

namespace varl::shapekit {

namespace {

constexpr double kDeg = 180.0 / std::numbers::pi;


// Formats a real with up to ten significant digits, so 1.0 / 3 gives "0.3333333333" and 2.0 gives
// "2". A NaN or infinity is written as 0, so no reader meets an unparsable value.
std::string Num(double v) {
    if (!std::isfinite(v)) v = 0;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

constexpr char kUnpairedByte = '?';

// A GBK text with every lead byte that has no trail byte after it replaced, so that a reader never
// meets half a character.
std::string PairedGbk(const std::string& gbk) {
    std::string out = gbk;
    // A lead byte in the last position has no trail byte and becomes '?'. A valid pair is stepped
    // over whole by the extra ++i, so its trail byte is never tested as a lead byte.
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (!gbk_lead_byte(static_cast<unsigned char>(out[i]))) continue;
        if (i + 1 < out.size() && gbk_trail_byte(static_cast<unsigned char>(out[i + 1]))) {
            ++i;
        } else {
            out[i] = kUnpairedByte;
        }
    }
    return out;
}

// Palette indexes 0 to 16 map through kAciOfPalette; any other colour, negative or above 16, is
// written as ACI 7.
int Aci(int colour) { return colour >= 0 && colour <= 16 ? kAciOfPalette[static_cast<std::size_t>(colour)] : 7; }

// Formats 5, 6 and 7 name their own release; every other value, 4 included, is written as AC1009.
const char* Version(int format) {
    switch (format) {
        case 5: return "AC1012";
        case 6: return "AC1014";
        case 7: return "AC1015";
        default: return "AC1009";
    }
}

}  // namespace

CAcadDWG::CAcadDWG(int format) : format_(format) {}

CAcadDWG::~CAcadDWG() { wenddwg(); }

// Each group is two lines, the code and then the value; the newlines become CR LF only when
// wenddwg writes the file.
void CAcadDWG::group(int code, const std::string& value) {
    body_ += std::to_string(code);
    body_ += '\n';
    body_ += value;
    body_ += '\n';
}
void CAcadDWG::group(int code, double value) { group(code, Num(value)); }
void CAcadDWG::group(int code, int value) { group(code, std::to_string(value)); }

// Returns the counter in upper-case hex and then advances it, so the first entity gets "100" and
// the next "101". Every fixed handle written by wenddwg is below 0x100, so none collides with
// these.
std::string CAcadDWG::handle() {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%X", next_handle_++);
    return buf;
}

bool CAcadDWG::startdwg(const std::string& path, CDPoint, const CFRect& extents, double text_scale) {
    path_ = path;
    extents_ = extents;
    // Dash lengths are pattern lengths x the text scale; a text scale below 1 (drawings narrower
    // than 200 units) would shrink every dash to nothing, so the factor is at least 1.
    text_scale_ = std::max(text_scale, 1.0);
    // The file is written whole at the end, as a new file that takes the old one's place only
    // once written (write_file_atomically): a failed export leaves no empty or cut file.
    started_ = !path.empty();
    // An empty path fails here and leaves started_ false, so wenddwg then writes nothing and
    // returns false.
    ok_ = started_;
    error_number_ = 0;
    ended_ = false;
    return ok_;
}

// In the later releases every entity and part carries a fresh handle and the owner 1F, which is
// the handle of the *Model_Space block record written by wenddwg. Every entity and part goes on
// layer "0", the only layer in the tables.
void CAcadDWG::part_head(const char* type) {
    group(0, std::string(type));
    if (!r12()) {
        group(5, handle());
        group(330, std::string("1F"));
        group(100, std::string("AcDbEntity"));
    }
    group(8, std::string("0"));
}

void CAcadDWG::entity_head(const char* type, int colour, int line_type, const char* subclass) {
    ++entities_;
    part_head(type);
    // Types 2 to 9 index kLineTypeNames at t - 2, so type 3 is "DASHED2". Any other type writes no
    // group 6, and the entity then takes layer 0's CONTINUOUS.
    if (line_type >= 2 && line_type <= 9) group(6, std::string(kLineTypeNames[static_cast<std::size_t>(line_type - 2)]));
    group(62, Aci(colour));
    if (!r12() && subclass) group(100, std::string(subclass));
}

void CAcadDWG::wpoint(double x, double y) {
    // A point is written in colour 0, which Aci turns into 7, and in line type 1, which writes no
    // line type name.
    entity_head("POINT", 0, 1, "AcDbPoint");
    group(10, x), group(20, y), group(30, 0.0);
}

void CAcadDWG::wline(int c, int t, double x1, double y1, double x2, double y2) {
    entity_head("LINE", c, t, "AcDbLine");
    group(10, x1), group(20, y1), group(30, 0.0);
    group(11, x2), group(21, y2), group(31, 0.0);
}

void CAcadDWG::wtrace(int c, int t, double ax, double ay, double bx, double by, double cx, double cy, double dx,
                      double dy) {
    entity_head("TRACE", c, t, "AcDbTrace");
    group(10, ax), group(20, ay), group(30, 0.0);
    group(11, bx), group(21, by), group(31, 0.0);
    group(12, cx), group(22, cy), group(32, 0.0);
    group(13, dx), group(23, dy), group(33, 0.0);
}

void CAcadDWG::wcircle(int c, int t, double cx, double cy, double r) {
    entity_head("CIRCLE", c, t, "AcDbCircle");
    group(10, cx), group(20, cy), group(30, 0.0), group(40, r);
}

void CAcadDWG::warc(int c, int t, double cx, double cy, double r, double start, double end) {
    entity_head("ARC", c, t, "AcDbCircle");
    group(10, cx), group(20, cy), group(30, 0.0), group(40, r);
    if (!r12()) group(100, std::string("AcDbArc"));
    // Start and end angles arrive in radians and are written in degrees, so 1.5708 becomes about
    // 90.
    group(50, start * kDeg), group(51, end * kDeg);
}

void CAcadDWG::warc3(int c, int t, double sx, double sy, double cx, double cy, double ex, double ey) {
    // The radius is the start point's distance from the centre. The end point only supplies the
    // end angle through VectorAngle, so its own distance from the centre never changes the radius.
    // The differences are narrowed to float for VectorAngle.
    double r = std::hypot(sx - cx, sy - cy);
    warc(c, t, cx, cy, r, VectorAngle(static_cast<float>(sx - cx), static_cast<float>(sy - cy)),
         VectorAngle(static_cast<float>(ex - cx), static_cast<float>(ey - cy)));
}

// A polyline of n vertices (xy pairs) with widths and bulges: LWPOLYLINE in the later releases,
// POLYLINE with VERTEX entities and SEQEND in release 12.
void CAcadDWG::polyline(int c, int t, const double* xy, int n, bool closed, double start_width, double end_width,
                        const double* bulges) {
    // Formats 4 and 5 get POLYLINE. `xy` must hold 2 x n values, and a non-null `bulges` must hold
    // n values, one per vertex, each the bulge of the segment leaving that vertex.
    if (format_ <= 5) {
        // The vertices and the end of the sequence are parts of the polyline, not counted.
        entity_head("POLYLINE", c, t, "AcDb2dPolyline");
        // Group 66 with 1 tells the reader that VERTEX entities follow, ended by the SEQEND below;
        // the polyline's own point stays at the origin.
        group(66, 1);
        group(10, 0.0), group(20, 0.0), group(30, 0.0);
        // Bit 1 of group 70 closes the polyline back to its first vertex.
        group(70, closed ? 1 : 0);
        group(40, start_width), group(41, end_width);
        for (int k = 0; k < n; ++k) {
            part_head("VERTEX");
            if (!r12()) group(100, std::string("AcDbVertex")), group(100, std::string("AcDb2dVertex"));
            group(10, xy[2 * k]), group(20, xy[2 * k + 1]), group(30, 0.0);
            group(40, start_width), group(41, end_width);
            if (bulges) group(42, bulges[k]);
        }
        part_head("SEQEND");
        return;
    }
    entity_head("LWPOLYLINE", c, t, "AcDbPolyline");
    group(90, n);
    group(70, closed ? 1 : 0);
    // Equal start and end widths are written once as the constant width 43 (0 otherwise), and only
    // unequal widths are repeated per vertex as 40 and 41. For example, wbox with thickness 0.5
    // writes 43 0.5 and no per-vertex width.
    group(43, start_width == end_width ? start_width : 0.0);
    for (int k = 0; k < n; ++k) {
        group(10, xy[2 * k]), group(20, xy[2 * k + 1]);
        if (start_width != end_width) group(40, start_width), group(41, end_width);
        if (bulges) group(42, bulges[k]);
    }
}

void CAcadDWG::wdoughnut(int c, double cx, double cy, double inner, double outer) {
    // Two half circles of radius (inner + outer) / 2 drawn with width outer - inner (bulge 1).
    double r = (inner + outer) / 2, w = outer - inner;
    double xy[4] = {cx - r, cy, cx + r, cy};
    double bulges[2] = {1, 1};
    polyline(c, 1, xy, 2, true, w, w, bulges);
}

void CAcadDWG::wbox(int c, int t, double thickness, double x1, double y1, double x2, double y2) {
    // The corners run (x1,y1), (x2,y1), (x2,y2), (x1,y2), and the polyline is closed with
    // `thickness` as its constant width.
    double xy[8] = {x1, y1, x2, y1, x2, y2, x1, y2};
    polyline(c, t, xy, 4, true, thickness, thickness, nullptr);
}

void CAcadDWG::wtext(int c, double x, double y, double h, double angle, double ratio, const std::string& gbk,
                     int just) {
    text_entity(c, x, y, h, angle, ratio, gbk, just);
}

// A text whose cell of height h has its bottom at (x, y) (left, centre or right by `just`).
void CAcadDWG::text_entity(int c, double x, double y, double h, double angle, double ratio, const std::string& gbk,
                           int just) {
    // Take cap 700, descender 300 and x advance 500 (body 1000). Then h 10 and ratio 0.5 give
    // height 7, width factor 1 and a rise of 3, so at angle 0 the baseline moves up 3 from the
    // cell's bottom. The sin and cos turn the rise with the angle so it stays perpendicular to the
    // baseline.
    double height = h, width = ratio;
    if (face_.valid()) {
        const double body = face_.cap + face_.descender;
        height = h * face_.cap / body;
        width = ratio * body / face_.x_advance;
        const double rise = h * face_.descender / body;
        x -= rise * std::sin(angle);
        y += rise * std::cos(angle);
    }
    entity_head("TEXT", c, 1, "AcDbText");
    group(10, x), group(20, y), group(30, 0.0);
    group(40, height);
    // Unpaired lead bytes become '?' here, so no half character reaches the file.
    group(1, PairedGbk(gbk));
    group(50, angle * kDeg);
    group(41, width);
    group(7, std::string("STANDARD"));
    // Justification 1 or 2 writes group 72 with that value and repeats the insertion point as
    // alignment point 11, which readers use once 72 is non-zero. Any other value writes neither,
    // and the text stays left-aligned at its first point.
    if (just == 1 || just == 2) {
        group(72, just);
        group(11, x), group(21, y), group(31, 0.0);
    }
    if (!r12()) group(100, std::string("AcDbText"));
}

void CAcadDWG::wnumb(int c, double x, double y, double h, double angle, double ratio, int value, int just) {
    wtext(c, x, y, h, angle, ratio, std::to_string(value), just);
}

void CAcadDWG::wrel(int c, double x, double y, double h, double angle, double ratio, int decimals, double value,
                    int just) {
    // The value is narrowed to float before FormatReal formats it with `decimals`.
    wtext(c, x, y, h, angle, ratio, FormatReal(static_cast<float>(value), decimals), just);
}

void CAcadDWG::wlabel(int c, double x, double y, double r, float angle, int number) {
    // A circle and the number centred in it: a cell of height radius x 0.75, width ratio 0.618,
    // whose middle is the centre.
    wcircle(c, 1, x, y, r);
    // For r 4: h = 3, and at angle 0 the cell's bottom is placed 1.5 below the centre, so the
    // cell's middle sits on the circle's centre. The sin and cos turn that offset with the text.
    const double h = r * 0.75, a = angle;
    text_entity(c, x + h / 2 * std::sin(a), y - h / 2 * std::cos(a), h, a, 0.618, std::to_string(number), 1);
}

// The file: header, tables (line types, the layer "0", the text style), in the later releases
// the block records, blocks and the root dictionary, then the entities.
bool CAcadDWG::wenddwg() {
    // A second call, including the destructor's, returns the first outcome without writing again.
    if (ended_) return ok_;
    ended_ = true;
    // Without a successful startdwg nothing is written, and the result is false.
    if (!started_) return ok_ = false;
    std::string entities;
    // The gathered entities are taken out so that the sections can be written through group, in
    // file order, into the emptied body_. They are put back between the ENTITIES head and its
    // ENDSEC.
    entities.swap(body_);
    const bool later = !r12();
    // Table and record heads carry handles and owners only in the later releases; in R12 a table
    // is just its name and its entry count.
    auto table_head = [&](const char* name, const char* h, int entries, const char* subclass) {
        group(0, std::string("TABLE"));
        group(2, std::string(name));
        if (later) {
            group(5, std::string(h));
            group(330, std::string("0"));
            group(100, std::string("AcDbSymbolTable"));
        }
        group(70, entries);
        (void)subclass;
    };
    auto record_head = [&](const char* type, const char* h, const char* owner, const char* subclass) {
        group(0, std::string(type));
        if (later) {
            group(5, std::string(h));
            group(330, std::string(owner));
            group(100, std::string("AcDbSymbolTableRecord"));
            group(100, std::string(subclass));
        }
    };
    // Writes one LTYPE. Its total length is the sum of the dash lengths x the text scale: dashes
    // {12, 6} at scale 2 give 36, written as the elements 24 and -12. Group 72 is always 65, the
    // alignment code.
    auto ltype = [&](const std::string& name, const char* h, const std::vector<float>& dashes) {
        record_head("LTYPE", h, "5", "AcDbLinetypeTableRecord");
        group(2, name);
        group(70, 0);
        group(3, std::string(dashes.empty() ? "Solid line" : name));
        group(72, 65);
        group(73, static_cast<int>(dashes.size()));
        double total = 0;
        for (double d : dashes) total += d * text_scale_;
        group(40, total);
        for (std::size_t k = 0; k < dashes.size(); ++k) {
            // Dashes positive, gaps negative, a zero dash is a dot.
            group(49, (k % 2 == 0 ? 1 : -1) * dashes[k] * text_scale_);
            if (later) group(74, 0);
        }
    };

    group(0, std::string("SECTION"));
    group(2, std::string("HEADER"));
    group(9, std::string("$ACADVER"));
    group(1, std::string(Version(format_)));
    group(9, std::string("$DWGCODEPAGE"));
    group(3, std::string("ANSI_936"));
    if (later) {
        group(9, std::string("$HANDSEED"));
        char buf[16];
        // The handle seed lies above the counter, past every handle that handle() has given out.
        std::snprintf(buf, sizeof buf, "%X", next_handle_ + 1);
        group(5, std::string(buf));
    }
    group(9, std::string("$EXTMIN"));
    group(10, static_cast<double>(extents_.left)), group(20, static_cast<double>(extents_.bottom)), group(30, 0.0);
    group(9, std::string("$EXTMAX"));
    group(10, static_cast<double>(extents_.right)), group(20, static_cast<double>(extents_.top)), group(30, 0.0);
    group(0, std::string("ENDSEC"));

    group(0, std::string("SECTION"));
    group(2, std::string("TABLES"));
    // The later releases list 11 line types (ByBlock, ByLayer, CONTINUOUS and the eight dashed
    // ones); R12 lists 9, without ByBlock and ByLayer.
    table_head("LTYPE", "5", later ? 11 : 9, nullptr);
    if (later) {
        ltype("ByBlock", "14", {});
        ltype("ByLayer", "15", {});
    }
    ltype("CONTINUOUS", "16", {});
    static const char* const lt_handles[8] = {"30", "31", "32", "33", "34", "35", "36", "37"};
    // Type 2 (DASHED) gets handle 30 and type 9 (DIVIDE) gets handle 37.
    for (int t = 2; t <= 9; ++t) ltype(kLineTypeNames[static_cast<std::size_t>(t - 2)], lt_handles[t - 2], DashPattern(t));
    group(0, std::string("ENDTAB"));
    table_head("LAYER", "2", 1, nullptr);
    // The single layer "0" has colour 7 and CONTINUOUS, the line type of every entity written
    // without group 6.
    record_head("LAYER", "10", "2", "AcDbLayerTableRecord");
    group(2, std::string("0"));
    group(70, 0);
    group(62, 7);
    group(6, std::string("CONTINUOUS"));
    group(0, std::string("ENDTAB"));
    table_head("STYLE", "3", 1, nullptr);
    record_head("STYLE", "11", "3", "AcDbTextStyleTableRecord");
    group(2, std::string("STANDARD"));
    group(70, 0);
    // A fixed height of 0 lets each TEXT's own group 40 set its height; 42 is only the last height
    // used. The font file in group 3 falls back to kCadSongFile when no face file is set.
    group(40, 0.0);
    group(41, 1.0);
    group(50, 0.0);
    group(71, 0);
    group(42, 2.5);
    group(3, face_.cad_file.empty() ? std::string(platform::kCadSongFile) : face_.cad_file);
    group(4, std::string(""));
    group(0, std::string("ENDTAB"));
    if (later) {
        table_head("APPID", "9", 1, nullptr);
        record_head("APPID", "12", "9", "AcDbRegAppTableRecord");
        group(2, std::string("ACAD"));
        group(70, 0);
        group(0, std::string("ENDTAB"));
        table_head("BLOCK_RECORD", "1", 2, nullptr);
        // Record 1F is *Model_Space, the owner every entity names in part_head; 1E is
        // *Paper_Space.
        record_head("BLOCK_RECORD", "1F", "1", "AcDbBlockTableRecord");
        group(2, std::string("*Model_Space"));
        record_head("BLOCK_RECORD", "1E", "1", "AcDbBlockTableRecord");
        group(2, std::string("*Paper_Space"));
        group(0, std::string("ENDTAB"));
    }
    group(0, std::string("ENDSEC"));

    if (later) {
        group(0, std::string("SECTION"));
        group(2, std::string("BLOCKS"));
        // Each block writes an empty BLOCK/ENDBLK pair owned by its block record; the model space
        // entities stay in the ENTITIES section.
        auto block = [&](const char* name, const char* owner, const char* h_begin, const char* h_end) {
            group(0, std::string("BLOCK"));
            group(5, std::string(h_begin));
            group(330, std::string(owner));
            group(100, std::string("AcDbEntity"));
            group(8, std::string("0"));
            group(100, std::string("AcDbBlockBegin"));
            group(2, std::string(name));
            group(70, 0);
            group(10, 0.0), group(20, 0.0), group(30, 0.0);
            group(3, std::string(name));
            group(1, std::string(""));
            group(0, std::string("ENDBLK"));
            group(5, std::string(h_end));
            group(330, std::string(owner));
            group(100, std::string("AcDbEntity"));
            group(8, std::string("0"));
            group(100, std::string("AcDbBlockEnd"));
        };
        block("*Model_Space", "1F", "20", "21");
        block("*Paper_Space", "1E", "22", "23");
        group(0, std::string("ENDSEC"));
    }

    group(0, std::string("SECTION"));
    group(2, std::string("ENTITIES"));
    body_ += entities;
    group(0, std::string("ENDSEC"));

    if (later) {
        group(0, std::string("SECTION"));
        group(2, std::string("OBJECTS"));
        // The root dictionary C, with owner 0, holds only the ACAD_GROUP entry, which points to
        // the empty dictionary D.
        group(0, std::string("DICTIONARY"));
        group(5, std::string("C"));
        group(330, std::string("0"));
        group(100, std::string("AcDbDictionary"));
        group(3, std::string("ACAD_GROUP"));
        group(350, std::string("D"));
        group(0, std::string("DICTIONARY"));
        group(5, std::string("D"));
        group(330, std::string("C"));
        group(100, std::string("AcDbDictionary"));
        group(0, std::string("ENDSEC"));
    }
    group(0, std::string("EOF"));

    // DXF lines end in CR LF.
    std::string out;
    // Twice the body's size is what the copy needs if every character were a newline, so the copy
    // never reallocates.
    out.reserve(body_.size() * 2);
    for (char ch : body_) {
        if (ch == '\n') out += '\r';
        out += ch;
    }
    // A failed write sets ok_ false and keeps the system error number for ErrorNumber. Either way
    // the body is dropped and started_ cleared below.
    try {
        write_file_atomically(path_, out);
    } catch (const FileWriteError& e) {
        ok_ = false;
        error_number_ = e.error_number();
    }
    started_ = false;
    body_.clear();
    return ok_;
}

}  // namespace varl::shapekit
