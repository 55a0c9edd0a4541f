// The entity list of one drawing: a doubly linked list of entities that it owns, with a current
// position, the drawing's extents, the view mapping, a device context for measuring text, and four
// font managers (text, real, number, label). It reads GraphFile drawings into entities, saves them
// back, pre-scans a file for its extents and exports the drawing.
#pragma once

#include <cstdint>
#include <string>

#include "frontend/platform/face_metrics.h"
#include <vector>

#include "frontend/shapekit/shape.h"

namespace varl::shapekit {

// Where reading, saving and measuring report their progress (0 to 100); the status-bar control
// implements it.
class ProgressSink {
  public:
    virtual ~ProgressSink() = default;
    virtual void SetPos(int percent) = 0;
};

class CShapeManager {
  public:
    CShapeManager();
    ~CShapeManager();
    CShapeManager(const CShapeManager&) = delete;
    CShapeManager& operator=(const CShapeManager&) = delete;

    bool IsEmpty() const { return count_ == 0; }
    int GetCount() const { return count_; }
    CShape* GetHead() const { return head_; }
    CShape* GetLast() const { return last_; }
    CShape* GetCurrent() const { return current_; }
    CShape* MoveHead() { return current_ = head_; }
    CShape* MoveLast() { return current_ = last_; }
    // Links an entity at the end and takes ownership; neither counts nor measures.
    void Append(CShape* s);
    // Takes ownership, measures the entity, links it and widens the extents.
    void AddShape(CShape* s, DeviceContext* dc = nullptr);
    void RemoveCurrent();
    void ClearContents();

    void SetWndInfo(CWndInfo* m);
    // The device context that text is measured on (a memory context of the view's kind).
    void SetMeasureDc(DeviceContext* dc) { measure_dc_ = dc; }
    void SetFontScale(std::uint32_t text, std::uint32_t number, std::uint32_t real, std::uint32_t label);
    void GetFontScale(std::uint32_t& text, std::uint32_t& number, std::uint32_t& real, std::uint32_t& label) const;

    // The extents of the finite entities (see CShape::IsFinite); NonFiniteCount() counts the others.
    CFRect GetRect() const { return extents_; }
    int NonFiniteCount() const { return non_finite_; }
    CFRect CalculateRect();
    CFRect ReCalcRect();

    // 1 when the whole file was read; 0 at a rejected code or a damaged record (what was read
    // stays; LastError names file, record and value). An empty file reads as 1.
    int ReadFile(const std::string& path, ProgressSink* progress = nullptr);
    int ReadBytes(const std::uint8_t* data, std::size_t size, const std::string& name, ProgressSink* progress = nullptr);
    // 0, or -1 for an empty list (nothing written), or -2 when the file cannot be written.
    int SaveFile(const std::string& path, ProgressSink& progress);
    void SaveTo(graphfile::Writer& w, ProgressSink* progress) const;
    // 1 at the end of the file, 0 at a rejected code or a damaged record; `out` takes the extents
    // of the entities read. The list is not touched.
    int GetShapeSize(CFRect& out, const std::string& path, ProgressSink* progress = nullptr);
    const std::string& LastError() const { return error_; }

    CFontManager& TextFonts() { return fonts_[0]; }
    CFontManager& RealFonts() { return fonts_[1]; }
    CFontManager& NumberFonts() { return fonts_[2]; }
    CFontManager& LabelFonts() { return fonts_[3]; }
    void UpdateAllFont();
    void SetAllFontStyle(const std::string& face_gbk, unsigned char charset);
    void ZoomOutText();
    // The four font scales taken into the texts' sizes, the scales then 100 %: the drawing looks
    // as before, and a file saved from it holds the texts as large as they are shown.
    void ApplyFontScale();

    // 1 when at least one entity was written, 0 for an empty list, -1 when the file could not be
    // written. `format` 4, 5, 6 or 7; the path should end in ".dxf". `face`: the metrics of the
    // face the texts are drawn in on the screen (CAcadDWG::set_text_face), none when not given.
    int SaveAsDWG(const std::string& path, int format, const platform::FaceMetrics& face = {}) const;

  private:
    // A new entity for a record code, its font manager given; nullptr for the layer marks.
    CShape* Make(int code);
    // Widens the extents by an entity's box, or counts the entity when it is not finite.
    void Widen(const CShape* s, const CFRect& r);
    template <class Each>
    int Scan(const std::uint8_t* data, std::size_t size, const std::string& name, ProgressSink* progress, Each each);

    int count_ = 0;
    CWndInfo* mapping_ = nullptr;
    DeviceContext* measure_dc_ = nullptr;
    bool finite_seen_ = false;  // extents_ holds a finite entity
    int non_finite_ = 0;
    CFRect extents_;
    std::uint32_t scales_[4] = {100, 100, 100, 100};  // text, number, real, label
    CShape* current_ = nullptr;
    CShape* head_ = nullptr;
    CShape* last_ = nullptr;
    CFontManager fonts_[4];  // text, real, number, label
    std::string error_;
};

}  // namespace varl::shapekit
