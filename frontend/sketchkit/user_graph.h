// A window's mapping between user units and device pixels, with the fitting of a user rectangle
// into a device rectangle, a defined window that can be restored, and snapping.
//
// CDeviceMap holds the mapping and the zoom factor; CUserGraph adds the drawing primitives in
// user coordinates; CUserGraphWnd adds the client rectangle, the user window (the client
// rectangle in user units, kept in step by the mapping), the defined window and the snap
// settings. A fit never leaves a scale of 0: a user rectangle with no size at all is fitted as a
// square of one unit about its centre, and a device rectangle without area is refused.
#pragma once

#include "frontend/shapekit/graph_base.h"

namespace varl::sketchkit {

using shapekit::CFPoint;
using shapekit::CFRect;
using shapekit::CPoint;
using shapekit::CRect;
using shapekit::CWndInfo;

class CDeviceMap {
  public:
    virtual ~CDeviceMap() = default;

    CPoint UserToDevice(const CFPoint& p) const { return m_wndInfo.UserToDevice(p); }
    CRect UserToDevice(const CFRect& r) const { return m_wndInfo.UserToDevice(r); }
    int UserToDevice(float length) const { return m_wndInfo.UserToDevice(length); }
    CFPoint DeviceToUser(const CPoint& p) const { return m_wndInfo.DeviceToUser(p); }
    CFRect DeviceToUser(const CRect& r) const { return m_wndInfo.DeviceToUser(r); }
    float DeviceToUser(int length) const { return m_wndInfo.DeviceToUser(length); }

    double m_zoomFactor = 0.2;
    CWndInfo m_wndInfo;
};

// Primitives in user coordinates, drawn through the device primitives of CGraphBase.
class CUserGraph : public CDeviceMap {
  public:
    CWndInfo GetWndInfo() const { return m_wndInfo; }
    void Dot(platform::DeviceContext& dc, const CFPoint& p, platform::Colour c);
    void Line(platform::DeviceContext& dc, const CFPoint& a, const CFPoint& b);
    void Circle(platform::DeviceContext& dc, const CFPoint& centre, float r);
    void Rectangle(platform::DeviceContext& dc, const CFRect& r);

  protected:
    shapekit::CGraphBase m_graph;
};

class CUserGraphWnd : public CUserGraph {
  public:
    CUserGraphWnd();
    CUserGraphWnd(const CUserGraphWnd&) = delete;
    CUserGraphWnd& operator=(const CUserGraphWnd&) = delete;

    // Fits u into d with the top-left corners together; false (nothing changed) when d has no area.
    bool SetUserToDevice(const CFRect& u, const CRect& d);
    // Fits u into d centred; false (nothing changed) when d has no area.
    bool SetUserToDeviceCenter(const CFRect& u, const CRect& d);
    // Makes the centred fit of u into d the defined window; the defined user rectangle becomes
    // what d really shows.
    bool DefineWindow(const CFRect& u, const CRect& d);
    // Back to the defined window's scale and origin.
    void PopDefinedWindow();
    CRect GetDefinedDeviceRect() const { return m_wndInfo.UserToDevice(m_defUserRect); }
    const CFRect& GetDefUserRect() const { return m_defUserRect; }

    void SetSnap(int flag, float step) { m_nSnap = flag, m_fSnapStep = step; }
    void SetSnapFlag(int flag) { m_nSnap = flag; }
    int GetSnapFlag() const { return m_nSnap; }
    // The point snapped to `step` in user units (unchanged for a step that is not positive).
    CPoint PrecisePos(CPoint pt, float step) const;
    CFPoint PrecisePos(CFPoint pt, float step) const;

    const CRect& ClientRect() const { return m_rcClient; }
    const CFRect& UserWindow() const { return m_frcUser; }

  protected:
    // The scale that fits u into d: the larger of the two axes' units per pixel; 0 when d has no
    // area. A user rectangle without size gets one unit per d's larger side.
    static double FitScale(CFRect& u, const CRect& d);
    void AfterFit();

    CRect m_rcClient{0, 0, 727, 310};
    CWndInfo m_defWndInfo;
    CFRect m_frcUser;       // the client rectangle in user units
    CFRect m_frcExtents;    // the drawing's extents
    int m_nSnap = 0;
    float m_fSnapStep = 1.0f;
    CRect m_rcLimit;        // the defined user rectangle in pixels at the current scale
    CFRect m_defUserRect;
};

}  // namespace varl::sketchkit
