// User-coordinate value types and the mapping between user units (reals, y up) and device pixels
// (integers, y down) of one view.
#pragma once

#include "frontend/platform/dc.h"

namespace varl::shapekit {

using CPoint = platform::Point;
using CRect = platform::Box;

struct CFPoint {
    float x = 0, y = 0;
    bool operator==(const CFPoint&) const = default;
};

// Extents keep left = smallest x, top = largest y, right = largest x, bottom = smallest y.
struct CFRect {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const CFRect&) const = default;
    // Widens this box to take `o` in (extents sense).
    void Union(const CFRect& o);
};

struct CDPoint {
    double x = 0, y = 0;
};

// Half away from zero, in double precision. Values beyond the int range (a damaged drawing's
// coordinates) are held at its ends; NaN gives 0.
int RoundHalfAway(double v);
// Truncated toward zero, held in the int range in the same way.
int TruncToInt(double v);

// The mapping of one view: x' = round(x / scale + device origin x),
// y' = round(H - y / scale - device origin y), H = client height in pixels. The view owns the
// client rectangle and the user rectangle; the mapping keeps the user rectangle equal to the
// client rectangle in user units whenever an origin moves.
class CWndInfo {
  public:
    CWndInfo() = default;
    // A copy takes the scale, the origins and the client rectangle, never the user rectangle.
    CWndInfo(const CWndInfo& o) : client_(o.client_), scale_(o.scale_), uox_(o.uox_), uoy_(o.uoy_), dox_(o.dox_), doy_(o.doy_) {}
    CWndInfo& operator=(const CWndInfo& o);

    void SetClientRect(CRect* client, CFRect* user) { client_ = client; user_ = user; }
    void SetInfo(const CWndInfo& o);
    void SetInfo(double scale, int device_org_x, int device_org_y);
    void SetInfo(double scale, float user_org_x, float user_org_y);

    double GetScale() const { return scale_; }
    void SetScale(double s) { scale_ = s; }
    int GetDeviceOrgx() const { return dox_; }
    int GetDeviceOrgy() const { return doy_; }
    void SetDeviceOrgx(int v) { dox_ = v; }
    void SetDeviceOrgy(int v) { doy_ = v; }
    float GetUserOrgx() const { return uox_; }
    float GetUserOrgy() const { return uoy_; }
    void SetUserOrgx(float v) { uox_ = v; }
    void SetUserOrgy(float v) { uoy_ = v; }
    CRect GetClientRect() const { return client_ ? *client_ : CRect{}; }
    CRect* GetClientRectPtr() const { return client_; }
    int GetDeviceWidth() const { return client_ ? client_->right - client_->left : 0; }
    int GetDeviceHeight() const { return client_ ? client_->bottom - client_->top : 0; }
    double GetUserWidth() const { return GetDeviceWidth() * scale_; }
    double GetUserHeight() const { return GetDeviceHeight() * scale_; }

    CPoint UserToDevice(float x, float y) const;
    CPoint UserToDevice(const CFPoint& p) const { return UserToDevice(p.x, p.y); }
    CRect UserToDevice(const CFRect& r) const;
    int UserToDevice(float length) const;
    float DeviceToUser(int length) const { return static_cast<float>(length * scale_); }
    CFPoint DeviceToUser(int x, int y) const;
    CFPoint DeviceToUser(const CPoint& p) const { return DeviceToUser(p.x, p.y); }
    CFRect DeviceToUser(const CRect& r) const;

    void SetOrg(int dx, int dy);
    void SetOrg(float ux, float uy);
    void MoveOrg(int dx, int dy);
    void MoveOrg(float dx, float dy);

  private:
    void UpdateUserRect();

    CRect* client_ = nullptr;
    CFRect* user_ = nullptr;
    double scale_ = 1.0;
    float uox_ = 0, uoy_ = 0;
    int dox_ = 0, doy_ = 0;
};

}  // namespace varl::shapekit
