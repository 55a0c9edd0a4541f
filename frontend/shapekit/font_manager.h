// The fonts of one text kind of one drawing: texts with the same key (height, angle, width ratio)
// share one font. A font is described for the device context (platform::Font); its pixel height
// follows the view's scale and the kind's font scale.
#pragma once

#include <string>
#include <vector>

#include "frontend/shapekit/geometry.h"

namespace varl::shapekit {

struct USERFONT {
    float height = 0;  // user units
    float angle = 0;   // radians
    float ratio = 0;   // width / height
};

struct CMyFont {
    platform::Font font;
    int valid = 0;
    void SetValidFlag(int v) { valid = v; }
    int IsValid() const { return valid; }
};

class CFontManager {
  public:
    // Keys whose angles differ by less than this share a font (radians).
    static constexpr float kAngleTolerance = 0.314f;
    // A font taller (or wider) than this many pixels is not made.
    static constexpr int kMaxHeight = 8192;

    CFontManager();

    int GetFontIndex(float height, float angle, float ratio);
    int AddFont(float height, float angle, float ratio);
    int UpdateFont(int index);
    int UpdateAllFont();
    // Forgets the fonts in use; the entries stay allocated and are reused by AddFont.
    void ClearFonts() { in_use_ = 0; }
    void ClearContents();

    CMyFont& GetFont(int index) { return fonts_.at(static_cast<std::size_t>(index)); }
    USERFONT& GetUserFont(int index) { return keys_.at(static_cast<std::size_t>(index)); }
    int InUse() const { return in_use_; }
    int Allocated() const { return static_cast<int>(keys_.size()); }

    // The longest face name kept, in GBK bytes (a 32-byte field with its terminator).
    static constexpr std::size_t kMaxFaceBytes = 31;

    // Face name (GBK): at most kMaxFaceBytes bytes, cut at a character boundary.
    void SetFontStyle(const std::string& face_gbk, unsigned char charset);
    const std::string& GetFontStyle() const { return face_; }
    unsigned char GetCharSet() const { return charset_; }
    void SetFontScale(int percent) { scale_ = static_cast<float>(percent * 0.01); }
    float GetFontScale() const { return scale_; }
    void Create(CWndInfo* mapping) { mapping_ = mapping; }
    CWndInfo* GetWndInfo() const { return mapping_; }

  private:
    float scale_ = 1.0f;
    unsigned char charset_ = 134;
    std::vector<USERFONT> keys_;
    std::vector<CMyFont> fonts_;
    int in_use_ = 0;
    CWndInfo* mapping_ = nullptr;
    std::string face_;
};

}  // namespace varl::shapekit
