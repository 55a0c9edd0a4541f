#include "frontend/sketchkit/user_graph.h"

#include <algorithm>
#include <cmath>

#include "frontend/sketchkit/paths.h"

namespace varl::sketchkit {

void CUserGraph::Dot(platform::DeviceContext& dc, const CFPoint& p, platform::Colour c) {
    const CPoint d = UserToDevice(p);
    m_graph.Dot(dc, d.x, d.y, c);
}

void CUserGraph::Line(platform::DeviceContext& dc, const CFPoint& a, const CFPoint& b) {
    m_graph.Line(dc, UserToDevice(a), UserToDevice(b));
}

void CUserGraph::Circle(platform::DeviceContext& dc, const CFPoint& centre, float r) {
    const CPoint c = UserToDevice(centre);
    m_graph.Circle(dc, c.x, c.y, UserToDevice(r));
}

void CUserGraph::Rectangle(platform::DeviceContext& dc, const CFRect& r) { m_graph.Rectangle(dc, UserToDevice(r)); }

CUserGraphWnd::CUserGraphWnd() {
    m_wndInfo.SetClientRect(&m_rcClient, &m_frcUser);
    m_wndInfo.SetInfo(1.0, 0, 0);
    m_defWndInfo = m_wndInfo;
    m_frcUser = m_wndInfo.DeviceToUser(m_rcClient);
}

double CUserGraphWnd::FitScale(CFRect& u, const CRect& d) {
    const int dw = d.right - d.left, dh = d.bottom - d.top;
    if (dw <= 0 || dh <= 0) return 0;
    double sx = (static_cast<double>(u.right) - u.left) / dw, sy = (static_cast<double>(u.top) - u.bottom) / dh;
    if (!std::isfinite(sx) || !std::isfinite(sy)) return 0;
    if (!(sx > 0) && !(sy > 0)) {
        // A single point (or an empty drawing): one user unit across the device rectangle.
        const float cx = u.left, cy = u.top;
        u = {cx - 0.5f, cy + 0.5f, cx + 0.5f, cy - 0.5f};
        sx = 1.0 / dw, sy = 1.0 / dh;
    }
    return std::max(sx, sy);
}

void CUserGraphWnd::AfterFit() {
    m_rcLimit = m_wndInfo.UserToDevice(m_defUserRect);
    m_frcUser = m_wndInfo.DeviceToUser(m_rcClient);
}

bool CUserGraphWnd::SetUserToDevice(const CFRect& user, const CRect& d) {
    CFRect u = user;
    const double scale = FitScale(u, d);
    if (scale <= 0) return false;
    const int dw = d.right - d.left, dh = d.bottom - d.top;
    const double sx = (static_cast<double>(u.right) - u.left) / dw, sy = (static_cast<double>(u.top) - u.bottom) / dh;
    if (sx > sy)
        u.bottom = static_cast<float>(u.top - dh * sx);
    else
        u.right = static_cast<float>(u.left + dw * sy);
    const double H = m_rcClient.bottom - m_rcClient.top;
    m_wndInfo.SetInfo(scale, static_cast<float>(scale * d.left - u.left), static_cast<float>(scale * (H - d.top) - u.top));
    AfterFit();
    return true;
}

bool CUserGraphWnd::SetUserToDeviceCenter(const CFRect& user, const CRect& d) {
    CFRect u = user;
    const double scale = FitScale(u, d);
    if (scale <= 0) return false;
    const int dw = d.right - d.left, dh = d.bottom - d.top;
    const double w = static_cast<double>(u.right) - u.left, h = static_cast<double>(u.top) - u.bottom;
    double offx = 0, offy = 0;
    if (w / dw >= h / dh)
        offy = (h - dh * scale) / 2;
    else
        offx = (dw * scale - w) / 2;
    const double H = m_rcClient.bottom - m_rcClient.top;
    m_wndInfo.SetInfo(scale, static_cast<float>(scale * d.left - u.left + offx),
                      static_cast<float>(scale * (H - d.top) - u.top + offy));
    AfterFit();
    return true;
}

bool CUserGraphWnd::DefineWindow(const CFRect& u, const CRect& d) {
    m_wndInfo.SetInfo(m_defWndInfo);
    if (!SetUserToDeviceCenter(u, d)) return false;
    m_defUserRect = m_wndInfo.DeviceToUser(d);
    m_defWndInfo.SetInfo(m_wndInfo);
    AfterFit();
    return true;
}

void CUserGraphWnd::PopDefinedWindow() {
    m_wndInfo.SetInfo(m_defWndInfo);
    AfterFit();
}

CPoint CUserGraphWnd::PrecisePos(CPoint pt, float step) const {
    if (!(step > 0)) return pt;
    return m_wndInfo.UserToDevice(PrecisePos(m_wndInfo.DeviceToUser(pt), step));
}

CFPoint CUserGraphWnd::PrecisePos(CFPoint pt, float step) const {
    if (!(step > 0)) return pt;
    return {static_cast<float>(SnapValue(pt.x, step, 0)), static_cast<float>(SnapValue(pt.y, step, 0))};
}

}  // namespace varl::sketchkit
