// Fuzz target of the GraphFile reader: arbitrary bytes read into an entity list (texts measured
// on a recording device context), the extents recomputed, every entity drawn, hit-tested, turned
// and moved, the list saved and the saved bytes read again. A result of 0 with a message is the normal
// end of a damaged file; a crash, a sanitizer report or a read outside the data is a finding.
#include <cstdint>
#include <cstddef>

#include "frontend/platform/recording_dc.h"
#include "frontend/shapekit/shape_manager.h"

using namespace varl::shapekit;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CRect client{0, 0, 640, 480};
    CFRect user;
    CWndInfo view;
    view.SetClientRect(&client, &user);
    view.SetInfo(0.1, 10, 20);
    varl::platform::RecordingDc dc(640, 480);
    CShapeManager m;
    m.SetWndInfo(&view);
    m.SetMeasureDc(&dc);
    int ok = m.ReadBytes(data, size, "fuzz.bgf");
    if (!ok && m.LastError().empty()) __builtin_trap();
    m.ReCalcRect();
    m.UpdateAllFont();
    for (CShape* s = m.GetHead(); s; s = s->Next()) {
        s->Show(dc);
        dc.clear_calls();
        s->IsSelected(320, 240);
        s->IsWithinRegion(client);
        s->Rotate({1, 2}, 0.5f);
        s->Move(3, -4);
    }
    varl::graphfile::Writer w;
    m.SaveTo(w, nullptr);
    CShapeManager again;
    again.SetWndInfo(&view);
    again.SetMeasureDc(&dc);
    // Everything saved reads back whole (dimensions, boxes and polygons are never read).
    if (ok && again.ReadBytes(w.bytes().data(), w.bytes().size(), "saved.bgf") != 1) __builtin_trap();
    return 0;
}
