/*
 * Maps text keys to font slots. GetFontIndex looks for a slot with the same height and ratio and a
 * close angle, and otherwise adds one. UpdateFont turns a slot's key into a device font through
 * the mapping set by Create. keys_ and fonts_ grow together, and their slots are reused after
 * ClearFonts.
 */
#include "frontend/shapekit/font_manager.h"

#include <cmath>
#include <numbers>

#include "common/gbk.h"

namespace varl::shapekit {

CFontManager::CFontManager() : face_(gbk("仿宋体")) {}

int CFontManager::GetFontIndex(float height, float angle, float ratio) {
    // Height and ratio must match exactly, while angles 0.1 and 0.3 share a font because they
    // differ by less than 0.314.
    for (int k = 0; k < in_use_; ++k) {
        const USERFONT& f = keys_[static_cast<std::size_t>(k)];
        if (f.height == height && f.ratio == ratio && std::fabs(f.angle - angle) < kAngleTolerance) return k;
    }
    return AddFont(height, angle, ratio);
}

int CFontManager::AddFont(float height, float angle, float ratio) {
    if (in_use_ == Allocated()) {
        keys_.emplace_back();
        fonts_.emplace_back();
    }
    keys_[static_cast<std::size_t>(in_use_)] = {height, angle, ratio};
    return in_use_++;
}

int CFontManager::UpdateFont(int index) {
    const USERFONT& key = GetUserFont(index);
    CMyFont& f = GetFont(index);
    f.font = platform::Font{};
    f.font.face = face_;
    f.font.charset = charset_;
    f.font.weight = 500;
    // Escapement in tenths of a degree, truncated toward zero.
    f.font.escapement = TruncToInt(key.angle * 1800 / std::numbers::pi);
    // Without a mapping the height is 0, and the font is marked invalid.
    int height = mapping_ ? mapping_->UserToDevice(scale_ * key.height) : 0;
    f.font.height = height;
    f.font.width = TruncToInt(static_cast<float>(height) * key.ratio);  // single precision, as the key
    // A width beyond the same bound (a damaged drawing's width ratio) makes no font either.
    f.valid = (height > 0 && height <= kMaxHeight && f.font.width >= 0 && f.font.width <= kMaxHeight) ? 1 : 0;
    return 1;
}

int CFontManager::UpdateAllFont() {
    for (int k = 0; k < in_use_; ++k) UpdateFont(k);
    return 1;
}

void CFontManager::ClearContents() {
    keys_.clear();
    fonts_.clear();
    in_use_ = 0;
}

void CFontManager::SetFontStyle(const std::string& face_gbk, unsigned char charset) {
    face_ = face_gbk.substr(0, gbk_cut_length(face_gbk, kMaxFaceBytes));
    charset_ = charset;
}

}  // namespace varl::shapekit
