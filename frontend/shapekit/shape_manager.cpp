#include "frontend/shapekit/shape_manager.h"

#include <algorithm>
#include <cerrno>
#include <cmath>

#include "common/path_pth.h"
#include "frontend/shapekit/acad_dwg.h"

namespace varl::shapekit {

namespace {

bool AllFinite(const std::vector<float>& v) {
    return std::all_of(v.begin(), v.end(), [](float x) { return std::isfinite(x); });
}

}  // namespace

CShapeManager::CShapeManager() = default;

CShapeManager::~CShapeManager() { ClearContents(); }

void CShapeManager::Append(CShape* s) {
    s->next_ = nullptr;
    s->prev_ = last_;
    if (last_)
        last_->next_ = s;
    else
        head_ = current_ = s;
    last_ = s;
}

void CShapeManager::AddShape(CShape* s, DeviceContext* dc) {
    s->SetWndInfo(mapping_);
    CFRect r = s->GetRect(dc);
    if (head_ == nullptr) {  // the first entity of the list sets the extents afresh
        finite_seen_ = false;
        non_finite_ = 0;
    }
    Append(s);
    ++count_;
    Widen(s, r);
}

void CShapeManager::RemoveCurrent() {
    CShape* s = current_;
    if (!s) return;
    CShape* next = s->next_;
    CShape* prev = s->prev_;
    if (s == head_) {
        head_ = next;
        if (next) next->prev_ = nullptr;
        current_ = next;
        if (!next) last_ = nullptr;
    } else if (next) {
        prev->next_ = next;
        next->prev_ = prev;
        current_ = next;
    } else {
        prev->next_ = nullptr;
        last_ = current_ = prev;
    }
    s->ClearContent();
    delete s;
    --count_;
}

void CShapeManager::ClearContents() {
    if (!head_) {
        current_ = nullptr;
        return;
    }
    for (CShape* s = head_; s;) {
        CShape* next = s->next_;
        s->ClearContent();
        delete s;
        s = next;
    }
    head_ = last_ = current_ = nullptr;
    count_ = 0;
    for (CFontManager& f : fonts_) f.ClearContents();
    extents_ = {};
    finite_seen_ = false;
    non_finite_ = 0;
}

void CShapeManager::SetWndInfo(CWndInfo* m) {
    mapping_ = m;
    for (CFontManager& f : fonts_) f.Create(m);
    // The entities read before the list was given this mapping draw through it as well.
    for (CShape* s = head_; s; s = s->next_) s->SetWndInfo(m);
}

void CShapeManager::SetFontScale(std::uint32_t text, std::uint32_t number, std::uint32_t real, std::uint32_t label) {
    scales_[0] = text, scales_[1] = number, scales_[2] = real, scales_[3] = label;
}

void CShapeManager::GetFontScale(std::uint32_t& text, std::uint32_t& number, std::uint32_t& real,
                                 std::uint32_t& label) const {
    text = scales_[0], number = scales_[1], real = scales_[2], label = scales_[3];
}

void CShapeManager::Widen(const CShape* s, const CFRect& r) {
    if (!s->IsFinite()) {
        ++non_finite_;
        return;
    }
    if (finite_seen_)
        extents_.Union(r);
    else
        extents_ = r;
    finite_seen_ = true;
}

CFRect CShapeManager::CalculateRect() {
    if (!head_) return extents_;
    extents_ = {};
    finite_seen_ = false;
    non_finite_ = 0;
    for (CShape* s = head_; s; s = s->next_) Widen(s, s->GetRect(measure_dc_));
    return extents_;
}

CFRect CShapeManager::ReCalcRect() {
    for (CShape* s = head_; s; s = s->next_) {
        s->pending_ = 0;
        s->CalculateRect(measure_dc_);
    }
    return CalculateRect();
}

CShape* CShapeManager::Make(int code) {
    switch (code) {
        case graphfile::kDot: return new CDot;
        case graphfile::kLine: return new CLine;
        case graphfile::kCircle: return new CCircle;
        case graphfile::kThreePointArc: return new CArc3C;
        case graphfile::kArc: return new CArc;
        case graphfile::kTrace: return new CTrace;
        case graphfile::kPoly: return new CPoly;
        case graphfile::kDonut: return new CDonut;
        case graphfile::kPolyLine: return new CPolyLine;
        case graphfile::kText: {
            auto* t = new CText;
            t->SetFontManager(&TextFonts());
            return t;
        }
        case graphfile::kNumber: {
            auto* t = new CNumber;
            t->SetFontManager(&NumberFonts());
            return t;
        }
        case graphfile::kReal: {
            auto* t = new CReal;
            t->SetFontManager(&RealFonts());
            return t;
        }
        case graphfile::kLabel: {
            auto* t = new CLabel;
            t->SetFontManager(&LabelFonts());
            return t;
        }
        default: return nullptr;
    }
}

// Reads the records in order; `each(entity)` takes every entity made (with its layer set).
// Layers count the begin marks from 0. Progress after each record: position x 100 / length.
template <class Each>
int CShapeManager::Scan(const std::uint8_t* data, std::size_t size, const std::string& name, ProgressSink* progress,
                        Each each) {
    error_.clear();
    graphfile::Reader reader(data, size, name);
    graphfile::Record rec;
    int layer = 0;
    for (;;) {
        auto st = reader.next(rec);
        if (st == graphfile::Reader::Status::End) break;
        if (st == graphfile::Reader::Status::Rejected || st == graphfile::Reader::Status::Damaged) {
            error_ = reader.error();
            return 0;
        }
        if (rec.code == graphfile::kLayerBegin) ++layer;
        if (CShape* s = Make(rec.code)) {
            s->SetLayer(layer);
            rec.read_non_finite = false;
            s->Read(rec);
            s->finite_ = !rec.read_non_finite && AllFinite(rec.xs) && AllFinite(rec.ys);
            each(s);
        }
        if (progress) progress->SetPos(reader.percent());
    }
    if (progress) progress->SetPos(100);
    return 1;
}

int CShapeManager::ReadBytes(const std::uint8_t* data, std::size_t size, const std::string& name,
                             ProgressSink* progress) {
    int ok = Scan(data, size, name, progress, [&](CShape* s) {
        bool text = s->GetType() >= graphfile::kText && s->GetType() <= graphfile::kLabel;
        AddShape(s, text ? measure_dc_ : nullptr);
    });
    if (ok) SetTextScale(std::trunc((extents_.right - extents_.left) * 0.005));
    return ok;
}

int CShapeManager::ReadFile(const std::string& path, ProgressSink* progress) {
    std::vector<std::uint8_t> bytes;
    if (!graphfile::load(path, bytes, &error_)) return 0;
    return ReadBytes(bytes.data(), bytes.size(), path, progress);
}

int CShapeManager::GetShapeSize(CFRect& out, const std::string& path, ProgressSink* progress) {
    std::vector<std::uint8_t> bytes;
    if (!graphfile::load(path, bytes, &error_)) return 0;
    bool first = true;
    return Scan(bytes.data(), bytes.size(), path, progress, [&](CShape* s) {
        s->SetWndInfo(mapping_);
        CFRect r = s->CalculateRect(measure_dc_);
        if (first)
            out = r;
        else
            out.Union(r);
        first = false;
        s->ClearContent();
        delete s;
    });
}

void CShapeManager::SaveTo(graphfile::Writer& w, ProgressSink* progress) const {
    int i = 0;
    for (CShape* s = head_; s; s = s->next_) {
        // A dimension has no record of its own: its 5-word record under the line code would
        // misalign every later record, so it is left out.
        if (!dynamic_cast<const CDimension*>(s)) s->Write(w);
        ++i;
        if (progress) progress->SetPos(static_cast<int>(static_cast<std::int64_t>(i) * 100 / count_));
    }
    if (progress) progress->SetPos(100);
}

int CShapeManager::SaveFile(const std::string& path, ProgressSink& progress) {
    if (IsEmpty()) return -1;
    graphfile::Writer w;
    SaveTo(w, &progress);
    // A new file that takes the old one's place only once written whole: a failed save (a full
    // disk) leaves the drawing's file as it was.
    const std::span<const std::uint8_t> b = w.bytes();
    try {
        write_file_atomically(path, std::string(reinterpret_cast<const char*>(b.data()), b.size()));
    } catch (const FileWriteError& e) {
        error_ = e.what();
        errno = e.error_number();
        return -2;
    }
    return 0;
}

void CShapeManager::UpdateAllFont() {
    // Managers in the order text, real, number, label; scales in the order text, number, real, label.
    const int scale_of[4] = {0, 2, 1, 3};
    for (int k = 0; k < 4; ++k) {
        fonts_[k].SetFontScale(static_cast<int>(scales_[scale_of[k]]));
        fonts_[k].UpdateAllFont();
    }
}

void CShapeManager::SetAllFontStyle(const std::string& face_gbk, unsigned char charset) {
    for (CFontManager& f : fonts_) f.SetFontStyle(face_gbk, charset);
}

void CShapeManager::ApplyFontScale() {
    UpdateAllFont();  // the managers carry the scales the texts are shown at
    for (CFontManager& f : fonts_) f.ClearFonts();
    for (CShape* s = head_; s; s = s->next_) s->ApplyFontScale();
    SetFontScale(100, 100, 100, 100);
    UpdateAllFont();
}

void CShapeManager::ZoomOutText() {
    for (CFontManager& f : fonts_) f.ClearFonts();
    for (CShape* s = head_; s; s = s->next_) s->ZoomOutText();
}

int CShapeManager::SaveAsDWG(const std::string& path, int format, const platform::FaceMetrics& face) const {
    CAcadDWG dwg(format);
    dwg.set_text_face(face);
    CDPoint centre{(static_cast<double>(extents_.left) + extents_.right) / 2,
                   (static_cast<double>(extents_.top) + extents_.bottom) / 2};
    if (!dwg.startdwg(path, centre, extents_, TextScale())) return -1;
    for (CShape* s = head_; s; s = s->next_)
        if (s->IsFinite()) s->SaveAsDWG(dwg);
    int written = dwg.EntitiesWritten();
    if (!dwg.wenddwg()) {
        errno = dwg.ErrorNumber();
        return -1;
    }
    return written > 0 ? 1 : 0;
}

}  // namespace varl::shapekit
