// The drawing exporter: the entity list and the entities call it in list order, between startdwg
// and wenddwg. It writes DXF: format 4 as release 12 (AC1009), 5, 6 and 7 as the later releases
// R13 (AC1012), R14 (AC1014) and 2000 (AC1015), those three with the 2000 file structure (handles,
// owners, block records, objects) under their own $ACADVER.
//
// Units are user units, angles are given in radians and written in degrees (x 180 / pi). Colours
// are the drawing palette's indexes, written as the nearest ACI colours (kAciOfPalette); the
// dashed line types 2 to 9 are written as LTYPE entries whose dash lengths are
// the pattern lengths x the text scale, under the names of the common CAD line types of the same
// shape (kLineTypeNames), so that readers that draw line types by name draw their dashes too.
// Polylines are LWPOLYLINE from R14 on, POLYLINE with VERTEX entities in R12 and R13. Texts are GBK,
// written under $DWGCODEPAGE ANSI_936; a lead byte without its trail byte is written as '?'.
//
// Texts. A drawing's text height is the height of the text's cell on the screen (ascent +
// descent of the face), its ratio the average character width over that height; a DXF TEXT's
// height is the capital height of its style's font. With the face's metrics set (set_text_face)
// the style names the face's font file and each text is written so that a reader using that file
// draws it in the screen's box: height h x cap / (cap + descender), width factor
// ratio x (cap + descender) / x advance, baseline raised by h x descender / (cap + descender)
// above the cell's bottom. Without them the height and ratio are written as they are.
#pragma once

#include <array>
#include <cstdio>
#include <string>

#include "frontend/platform/face_metrics.h"
#include "frontend/shapekit/geometry.h"

namespace varl::shapekit {

// ACI colour number of each of the 17 palette indexes (index 0 and 1 black draw as 7, "white /
// black" in CAD, which shows black on a light background; others by hue and brightness).
inline constexpr std::array<int, 17> kAciOfPalette = {7, 7, 5, 3, 4, 1, 6, 34, 9, 8, 150, 80, 130, 10, 210, 92, 255};

// The LTYPE names of the dashed line types 2 to 9, by the shape of their patterns: dash; dash at
// half size; long, short; long, short, short; dots; dash, dot; dash, dash, dot; dash, dot, dot.
inline constexpr std::array<const char*, 8> kLineTypeNames = {"DASHED", "DASHED2", "CENTER", "PHANTOM",
                                                               "DOT",    "DASHDOT", "BORDER", "DIVIDE"};

class CAcadDWG {
  public:
    explicit CAcadDWG(int format);
    ~CAcadDWG();
    CAcadDWG(const CAcadDWG&) = delete;
    CAcadDWG& operator=(const CAcadDWG&) = delete;

    // Begins a drawing to `path` (written whole by wenddwg); false for no path.
    bool startdwg(const std::string& path, CDPoint centre, const CFRect& extents, double text_scale);
    // The metrics of the face the screen draws the texts in (see Texts above).
    void set_text_face(const platform::FaceMetrics& face) { face_ = face; }
    void wpoint(double x, double y);
    void wline(int c, int t, double x1, double y1, double x2, double y2);
    void wtrace(int c, int t, double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy);
    void wcircle(int c, int t, double cx, double cy, double r);
    void wdoughnut(int c, double cx, double cy, double inner, double outer);
    void warc(int c, int t, double cx, double cy, double r, double start, double end);
    void warc3(int c, int t, double sx, double sy, double cx, double cy, double ex, double ey);
    void wbox(int c, int t, double thickness, double x1, double y1, double x2, double y2);
    void wtext(int c, double x, double y, double h, double angle, double ratio, const std::string& gbk, int just);
    void wnumb(int c, double x, double y, double h, double angle, double ratio, int value, int just);
    void wrel(int c, double x, double y, double h, double angle, double ratio, int decimals, double value, int just);
    void wlabel(int c, double x, double y, double r, float angle, int number);
    // Finishes the file (once; the destructor calls it when nobody did). False when anything
    // could not be written.
    bool wenddwg();
    // The system's error number of a failed write (0 when none failed).
    int ErrorNumber() const { return error_number_; }
    int EntitiesWritten() const { return entities_; }

  private:
    bool r12() const { return format_ <= 4; }
    void group(int code, const std::string& value);
    void group(int code, double value);
    void group(int code, int value);
    // The head of an entity's part (a polyline's vertex): type, handle, owner and layer.
    void part_head(const char* type);
    // The head of an entity: counted, a part's head, line type, colour and subclass.
    void entity_head(const char* type, int colour, int line_type, const char* subclass);
    void text_entity(int c, double x, double y, double h, double angle, double ratio, const std::string& gbk,
                     int just);
    std::string handle();
    void polyline(int c, int t, const double* xy, int n, bool closed, double start_width, double end_width,
                  const double* bulges);

    int format_;
    bool started_ = false;
    int error_number_ = 0;
    std::string path_;
    std::string body_;  // the ENTITIES section, gathered until wenddwg
    CFRect extents_;
    double text_scale_ = 1;
    platform::FaceMetrics face_;
    int entities_ = 0;
    unsigned next_handle_ = 0x100;
    bool ok_ = true;
    bool ended_ = false;
};

}  // namespace varl::shapekit
