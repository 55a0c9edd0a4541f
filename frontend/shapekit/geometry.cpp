/*
 * Converts between user coordinates, with y up, and device pixels, with y down, for one window.
 * CWndInfo keeps a scale in user units per pixel and an origin in both systems, and each setter
 * recomputes one origin from the other. The SetOrg and MoveOrg calls also refresh the user
 * rectangle from the client rectangle. TruncToInt and RoundHalfAway turn results into ints without
 * overflow or NaN.
 */
#include "frontend/shapekit/geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace varl::shapekit {

// y grows upward here, so the union takes the larger top and the smaller bottom.
void CFRect::Union(const CFRect& o) {
    left = std::min(left, o.left);
    top = std::max(top, o.top);
    right = std::max(right, o.right);
    bottom = std::min(bottom, o.bottom);
}

// NaN gives 0, and values beyond int's range are clamped to its ends, so 1e12 gives INT_MAX.
int TruncToInt(double v) {
    if (std::isnan(v)) return 0;
    constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(std::trunc(v), lo, hi));
}

// Halves round away from zero: 2.5 gives 3, -2.5 gives -3 and 2.4 gives 2.
int RoundHalfAway(double v) {
    if (std::isnan(v)) return 0;
    double t = std::trunc(v);
    if (std::fabs(v - t) >= 0.5) t += v < 0 ? -1 : 1;
    return TruncToInt(t);
}

// Copies the client rectangle pointer, the scale and both origins, but not the user rectangle
// pointer.
CWndInfo& CWndInfo::operator=(const CWndInfo& o) {
    client_ = o.client_;
    SetInfo(o);
    return *this;
}

void CWndInfo::SetInfo(const CWndInfo& o) {
    scale_ = o.scale_;
    uox_ = o.uox_;
    uoy_ = o.uoy_;
    dox_ = o.dox_;
    doy_ = o.doy_;
}

void CWndInfo::SetInfo(double scale, int device_org_x, int device_org_y) {
    scale_ = scale;
    dox_ = device_org_x;
    doy_ = device_org_y;
    uox_ = static_cast<float>(dox_ * scale_);
    uoy_ = static_cast<float>(doy_ * scale_);
}

void CWndInfo::SetInfo(double scale, float user_org_x, float user_org_y) {
    scale_ = scale;
    uox_ = user_org_x;
    uoy_ = user_org_y;
    dox_ = RoundHalfAway(uox_ / scale_);
    doy_ = RoundHalfAway(uoy_ / scale_);
}

CPoint CWndInfo::UserToDevice(float x, float y) const {
    // Device y is flipped: with scale 0.5, device height 400 and device origin 0, user y 10
    // becomes 400 - 20 = 380.
    return {RoundHalfAway(static_cast<double>(x) / scale_ + dox_),
            RoundHalfAway(GetDeviceHeight() - static_cast<double>(y) / scale_ - doy_)};
}

CRect CWndInfo::UserToDevice(const CFRect& r) const {
    CPoint a = UserToDevice(r.left, r.top), b = UserToDevice(r.right, r.bottom);
    return {a.x, a.y, b.x, b.y};
}

int CWndInfo::UserToDevice(float length) const { return RoundHalfAway(static_cast<double>(length) / scale_); }

CFPoint CWndInfo::DeviceToUser(int x, int y) const {
    return {static_cast<float>(x * scale_ - uox_), static_cast<float>((GetDeviceHeight() - y) * scale_ - uoy_)};
}

CFRect CWndInfo::DeviceToUser(const CRect& r) const {
    CFPoint a = DeviceToUser(r.left, r.top), b = DeviceToUser(r.right, r.bottom);
    return {a.x, a.y, b.x, b.y};
}

// A mapping without a user rectangle (a copy before SetClientRect) has nothing to update.
void CWndInfo::UpdateUserRect() {
    if (user_ && client_) *user_ = DeviceToUser(*client_);
}

void CWndInfo::SetOrg(int dx, int dy) {
    dox_ = dx;
    doy_ = dy;
    uox_ = static_cast<float>(dx * scale_);
    uoy_ = static_cast<float>(dy * scale_);
    UpdateUserRect();
}

void CWndInfo::SetOrg(float ux, float uy) {
    dox_ = RoundHalfAway(ux / scale_);
    doy_ = RoundHalfAway(uy / scale_);
    uox_ = ux;
    uoy_ = uy;
    UpdateUserRect();
}

void CWndInfo::MoveOrg(int dx, int dy) {
    dox_ += dx;
    doy_ += dy;
    uox_ += static_cast<float>(dx * scale_);
    uoy_ += static_cast<float>(dy * scale_);
    UpdateUserRect();
}

void CWndInfo::MoveOrg(float dx, float dy) {
    // A move below one pixel leaves the device origin unchanged, while the user origin still moves
    // by the exact amount.
    dox_ += TruncToInt(dx / scale_);
    doy_ += TruncToInt(dy / scale_);
    uox_ += dx;
    uoy_ += dy;
    UpdateUserRect();
}

}  // namespace varl::shapekit
