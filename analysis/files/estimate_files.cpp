#include "analysis/files/estimate_files.h"

#include "analysis/files/check_files.h"
#include "analysis/files/codec_support.h"
#include "analysis/files/value_ranges.h"
#include "analysis/mechanics/limits.h"

namespace varl::files {

namespace {
constexpr const char* kEstimateName = "EstimateInputFile";
}

void write_estimate_head(RecordFile& f, std::int32_t w, const std::array<float, 5>& parameters) {
    f.write(RecordBuilder().i32(w).f32s(parameters));
}

void write_estimate_sections(RecordFile& f, const std::vector<EstimateSection>& sections) {
    RecordBuilder r;
    r.i32(static_cast<std::int32_t>(sections.size()));
    for (const EstimateSection& s : sections) r.f32(s.area).f32(s.inertia).f32(s.y_top).f32(s.y_bottom);
    f.write(r);
}

void write_estimate_point_sections(RecordFile& f, const std::vector<std::int32_t>& types) {
    f.write(RecordBuilder().i32s(types));
}

void write_estimate_torsion(RecordFile& f, const std::array<float, 4>& torsion, const std::vector<float>& widths) {
    f.write(RecordBuilder().f32s(torsion).f32s(widths));
}

void write_estimate_input_file(const std::string& path, const EstimateInputFile& e) {
    RecordFile f(path, OpenMode::CreateNew);
    write_estimate_head(f, e.w, e.parameters);
    write_estimate_sections(f, e.sections);
    write_estimate_point_sections(f, e.point_sections);
    if (e.torsion_asked()) write_estimate_torsion(f, e.torsion, e.torsion_widths);
    f.close();
}

EstimateInputFile read_estimate_input_file(const std::string& path, std::size_t npchk) {
    RecordSource src(path, kEstimateName);
    EstimateInputFile e;
    RecordReader r = src.next_exact("1 (W, sigma_e, Ra, Rl, Kf, Asteel)", 6);
    e.w = src.count(r, "W", -10, 10);
    // sigma_e, Ra, Rl (MPa), Kf, Asteel (m2, or 1 for areas).
    constexpr std::array<const char*, 5> fields = {"sigma_e", "Ra", "Rl", "Kf", "Asteel"};
    constexpr std::array<RealRange, 5> ranges = {kStressRange, kStressRange, kStressRange, kCoefficientRange,
                                                 kSteelAreaRange};
    for (std::size_t k = 0; k < fields.size(); ++k) e.parameters[k] = src.real(r, fields[k], ranges[k]);
    r = src.next("2 (section properties)");
    const std::int32_t m = src.count(r, "m", 0, mechanics::kMaxSectionTypes);
    e.sections.resize(static_cast<std::size_t>(m));
    for (EstimateSection& s : e.sections) {
        s.area = src.real(r, "A", kSectionConstantRange);
        s.inertia = src.real(r, "I", kSectionConstantRange);
        s.y_top = src.real(r, "y_t", kLengthRange);
        s.y_bottom = src.real(r, "y_b", kLengthRange);
    }
    src.finish(r);
    r = src.next_exact("3 (section type of each check point)", npchk);
    e.point_sections.resize(npchk);
    for (std::int32_t& t : e.point_sections) t = src.count(r, "section type", 1, m);
    if (e.torsion_asked()) {
        r = src.next_exact("4 (torsion steel and widths)", 4 + static_cast<std::size_t>(m));
        read_torsion_steel(src, r, e.torsion);
        e.torsion_widths.resize(static_cast<std::size_t>(m));
        src.reals(r, e.torsion_widths, "torsion width", kLengthRange);
    }
    src.expect_end();
    return e;
}

void write_reinforcement_figure_file(const std::string& path, const ReinforcementQuantities& q) {
    RecordFile f(path, OpenMode::CreateNew);
    f.write(rows_record(q));
    f.close();
}

ReinforcementQuantities read_reinforcement_figure_file(const std::string& path, std::size_t npchk) {
    RecordSource src(path, "ReinforcementFigureFile");
    ReinforcementQuantities q = src.rows<std::int32_t, 2>("the (top, bottom) quantities", npchk);
    for (std::size_t k = 0; k < q.size(); ++k) {
        for (std::int32_t v : q[k]) {
            check_range("ReinforcementFigureFile " + path + " record 1", static_cast<long long>(k + 1),
                        "check point's quantity", v, 0, kLargestReinforcementQuantity);
        }
    }
    src.expect_end();
    return q;
}

}  // namespace varl::files
