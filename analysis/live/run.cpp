#include "analysis/live/run.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/files/influence_files.h"
#include "analysis/files/live_files.h"
#include "analysis/files/load_files.h"
#include "analysis/files/stage_files.h"
#include "analysis/live/dispatch.h"
#include "analysis/live/line_sampling.h"
#include "analysis/live/results.h"
#include "analysis/program/chain.h"
#include "analysis/program/program.h"
#include "analysis/program/report.h"
#include "analysis/runtime/window.h"
#include "common/gbk.h"

namespace varl::live {
namespace {

using program::ReportWriter;
using program::show_u8;

constexpr std::string_view kNoDataText = "请先读入数据和计算影响面,然后再进行影响面加载";
constexpr std::string_view kNoInfluenceText = "请先计算影响面,然后再进行影响面加载";

// The inputs in the order they are tested. A missing one shows its text and ends the run with
// exit code 1 (no done signal): LiveLoadInputFile (the data have not been read), then the
// files of the influence surfaces, which varl-dd writes together.
constexpr std::array<program::RequiredInput, 6> kInputs = {{
    {files::kLiveLoadInputFileName, "LiveLoadInputFile", kNoDataText},
    {files::kInfluenceForcesFileName, "InfluenceSurfaceFile", kNoInfluenceText},
    {files::kStageForceFileName, "StageForceFile", kNoInfluenceText},
    {files::kInfluenceDisplacementsFileName, "InfluenceSurfaceFile", kNoInfluenceText},
    {files::kInfluenceReactionsFileName, "InfluenceSurfaceFile", kNoInfluenceText},
    {files::kInfluenceDistortionsFileName, "InfluenceSurfaceFile", kNoInfluenceText},
}};
enum InputIndex { kLiveInput, kForcesInput, kStageInput, kDisplacementsInput, kReactionsInput, kDistortionsInput };

constexpr program::StatusPlace kMessagePlace{80, 234, 5, 3, 1};

// The kinds in the order of the run, with their files.
struct KindFile {
    LineKind kind;
    files::InfluenceKind file;
    InputIndex input;
};
constexpr std::array<KindFile, 4> kKinds = {{
    {LineKind::Forces, files::InfluenceKind::Forces, kForcesInput},
    {LineKind::Displacements, files::InfluenceKind::Displacements, kDisplacementsInput},
    {LineKind::Reactions, files::InfluenceKind::Reactions, kReactionsInput},
    {LineKind::Distortions, files::InfluenceKind::Distortions, kDistortionsInput},
}};

// One live load as the run places it.
struct LiveLoadPlan {
    int code = 0;
    int first_lane = 0, lanes = 0;  // its lanes among the lanes of every live load
    float impact = 1;
    const LoaderFamily* family = nullptr;  // null for codes 5 and 6
};

// What the run knows besides the current kind.
struct LiveRun {
    const RunContext* ctx = nullptr;
    const files::LiveLoadInputFile* input = nullptr;
    const files::StageForceHeader* tables = nullptr;
    std::vector<LiveLoadPlan> plans;
    std::vector<std::any> prepared;
    int total_lanes = 0;
    std::vector<std::string> paths;  // of kInputs
    ReportWriter* out = nullptr;
    DirectFile* extremes = nullptr;
    RecordFile* distortions = nullptr;
    long t0 = 0;  // monotonic clock at the start (hundredths)
};

// The number of lines a kind's file must hold: one per check point, displacement node or bearing
// of StageForceFile.
std::size_t expected_lines(LineKind kind, const files::StageForceHeader& h) {
    switch (kind) {
        case LineKind::Forces:
        case LineKind::Distortions: return h.check_points.size();
        case LineKind::Displacements: return h.displacement_nodes.size();
        case LineKind::Reactions: return h.kept_supports.size();
    }
    return 0;
}

std::string_view table_name(LineKind kind) {
    switch (kind) {
        case LineKind::Forces:
        case LineKind::Distortions: return "NPCHK (check points)";
        case LineKind::Displacements: return "NPDIS (displacement nodes)";
        case LineKind::Reactions: return "NKEEP (supports of the final structure)";
    }
    return "";
}

// The count contract of the inputs, before any output: the line count h1 of each influence file
// equals the size of its table in StageForceFile, the deck node count h2 is the same in the four
// files, and every line holds the lanes of every live load (the sum of NPOS).
void check_counts(const LiveRun& run) {
    const std::string& stage = run.paths[kStageInput];
    const std::string& live = run.paths[kLiveInput];
    const std::string* first_path = nullptr;
    std::int32_t first_h2 = 0;
    for (const KindFile& k : kKinds) {
        const std::string& path = run.paths[k.input];
        const files::InfluenceHead head = files::read_influence_head(path, k.file);
        const std::size_t want = expected_lines(k.kind, *run.tables);
        if (static_cast<std::size_t>(head.lines) != want)
            throw RunStop{kErrorExitCode, false,
                          "InfluenceSurfaceFile " + path + " holds h1 = " + std::to_string(head.lines) +
                              " lines; StageForceFile " + stage + " has " + std::string(table_name(k.kind)) + " = " +
                              std::to_string(want)};
        if (first_path == nullptr) {
            first_path = &path;
            first_h2 = head.npdek;
        } else if (head.npdek != first_h2) {
            throw RunStop{kErrorExitCode, false,
                          "InfluenceSurfaceFile " + path + " has h2 = " + std::to_string(head.npdek) +
                              " deck abscissae; InfluenceSurfaceFile " + *first_path + " has h2 = " +
                              std::to_string(first_h2)};
        }
        if (head.lines == 0) continue;
        const long lanes = files::influence_file_lanes(path, k.file, head);
        if (lanes != run.total_lanes)
            throw RunStop{kErrorExitCode, false,
                          "InfluenceSurfaceFile " + path + " holds " +
                              (lanes < 0 ? std::string("no whole number of") : std::to_string(lanes)) +
                              " lanes per line; LiveLoadInputFile " + live + " has " +
                              std::to_string(run.total_lanes) + " (the sum of NPOS)"};
    }
}

void write_report_head(ReportWriter& out, const RunContext& ctx) {
    out.title_block("程序ＶＡＲＬ活载计算结果", "RESULTS OF LIVE LOAD ANALYSIS");
    out.raw(gbk(" 该结果对应的原始数据文件: ") + ctx.data_file);
}

// The window of a kind: per live load a row (rows cycle every five live loads) with the kind's
// title, the frame of its bar and the live load's name.
int window_row(std::size_t k) {
    const int m = static_cast<int>(k % 5);
    return static_cast<int>((3.0 * m + 4.5) * 18.0);
}

void show_kind_rows(const LiveRun& run, LineKind kind) {
    const std::string title = gbk_fit(gbk(kind_title(kind)), 18);
    for (std::size_t k = 0; k < run.plans.size(); ++k) {
        const int y = window_row(k);
        show_status_text(title, 18, 136, y, 13, 15, 1);
        draw_bevel_panel(24, static_cast<int>(y + 19.8), 524, static_cast<int>(y + 43.2));
        show_status_text(live_load_name(run.plans[k].code), 12, 32, y, 4, 3, 1);
    }
}

void show_progress(const LiveRun& run, long j, long h1) {
    const long elapsed = std::max(0L, (monotonic_hundredths() - run.t0) / 100);
    const std::string text = gbk("完成") + fformat("(I3)", {static_cast<std::int32_t>(100 * j / h1)}) +
                             gbk("%,累计时间:") + program::elapsed_clock(elapsed);
    for (std::size_t k = 0; k < run.plans.size(); ++k) {
        const int y = window_row(k);
        show_status_text(text, static_cast<int>(text.size()), 296, y, 6, 15, 1);
        draw_progress_bar(static_cast<int>(j), static_cast<int>(h1), 24, static_cast<int>(y + 19.8), 524,
                          static_cast<int>(y + 43.2));
    }
}

// The extremes of one live load on one line: maxima and minima after finish_live_results.
struct LineExtremes {
    LoadResult maximum, minimum;
    explicit LineExtremes(int h4) : maximum(h4), minimum(h4) {}
};

// The extremes of every line of one kind for every live load, kept until the kind's report is
// written: entry i (live load k, line j: i = k h1 + j) holds the two runs' R, positions and
// directions in three flat lists, where a LineExtremes per entry held six small blocks of the heap
// (on the limit model 3,002 entries: 1.5 MB against 2.3 MB with the blocks' overhead).
class KindExtremes {
  public:
    KindExtremes(std::size_t entries, int h4)
        : h4_(static_cast<std::size_t>(h4)), r_(entries * 2 * h4_ * h4_), position_(entries * 2 * h4_),
          direction_(entries * 2 * h4_) {}

    void put(std::size_t i, const LineExtremes& e) {
        copy_in(2 * i, e.maximum);
        copy_in(2 * i + 1, e.minimum);
    }
    // Entry i into e (made for the same h4).
    void get(std::size_t i, LineExtremes& e) const {
        copy_out(2 * i, e.maximum);
        copy_out(2 * i + 1, e.minimum);
    }

  private:
    void copy_in(std::size_t run, const LoadResult& r) {
        std::copy(r.r.begin(), r.r.end(), r_.begin() + static_cast<std::ptrdiff_t>(run * h4_ * h4_));
        std::copy(r.position.begin(), r.position.end(), position_.begin() + static_cast<std::ptrdiff_t>(run * h4_));
        std::copy(r.direction.begin(), r.direction.end(), direction_.begin() + static_cast<std::ptrdiff_t>(run * h4_));
    }
    void copy_out(std::size_t run, LoadResult& r) const {
        const auto from = [&](const auto& list, std::size_t size) {
            return list.begin() + static_cast<std::ptrdiff_t>(run * size);
        };
        std::copy(from(r_, h4_ * h4_), from(r_, h4_ * h4_) + static_cast<std::ptrdiff_t>(h4_ * h4_), r.r.begin());
        std::copy(from(position_, h4_), from(position_, h4_) + static_cast<std::ptrdiff_t>(h4_), r.position.begin());
        std::copy(from(direction_, h4_), from(direction_, h4_) + static_cast<std::ptrdiff_t>(h4_), r.direction.begin());
    }

    std::size_t h4_;
    std::vector<float> r_, position_;
    std::vector<int> direction_;
};

// Places live load k on the line: the maximum run, then the minimum run on the negated line
// (the line is left negated; the caller gathers it anew for the next live load).
void place_on_line(const LiveRun& run, std::size_t k, const LoadContext& context, LineData& line,
                   LineExtremes& e) {
    const LiveLoadPlan& p = run.plans[k];
    dispatch_live_load(*p.family, context, line.table(), e.maximum);
    finish_live_results(e.maximum, p.code, run.input->crowd, p.impact, context.kind);
    negate_values(line.ordinates);
    e.minimum.direction = e.maximum.direction;  // the loaders see the flags of the maximum run
    dispatch_live_load(*p.family, context, line.table(), e.minimum);
    negate_values(e.minimum.r);
    finish_live_results(e.minimum, p.code, run.input->crowd, p.impact, context.kind);
}

// Ordinates of absurd magnitude can carry a result beyond the 4-byte reals: the run stops there,
// naming the line, rather than write an infinity or a NaN.
void require_finite(const LiveRun& run, const KindFile& kf, std::size_t j, std::size_t k, const LineExtremes& e) {
    for (const LoadResult* r : {&e.maximum, &e.minimum})
        for (float v : r->r)
            if (!std::isfinite(v))
                throw RunStop{kErrorExitCode, false,
                              "InfluenceSurfaceFile " + run.paths[kf.input] + " line " + std::to_string(j + 1) +
                                  ": the results of live load " + std::to_string(k + 1) +
                                  " are beyond the 4-byte reals (ordinates of absurd magnitude)"};
}

// The displacement components of a displacement line in their order (θx, w, v, u, θy, θz, κz):
// whether component m is a rotation (rad) or a translation (m); κz, a section's distortion, is
// neither and is left out.
enum class ComponentKind { Rotation, Translation, Neither };
constexpr std::array<ComponentKind, 7> kDisplacementComponentKinds = {
    ComponentKind::Rotation,    ComponentKind::Translation, ComponentKind::Translation, ComponentKind::Translation,
    ComponentKind::Rotation,    ComponentKind::Rotation,    ComponentKind::Neither};
// The largest rotation of a standing structure: one that moves a point at the distance L by L.
constexpr double kLargestRotation = 1.0;

// A structure that stood under its own weight in the static analysis does not move further than
// its own extent under a live load: a displacement envelope beyond the deck's length (a rotation
// beyond 1 rad) comes from ordinates of a damaged file, which the run names rather than print.
void require_displacements_within(const LiveRun& run, const KindFile& kf, std::size_t j, std::size_t k,
                                  const LineExtremes& e, double deck_length) {
    if (kf.kind != LineKind::Displacements || !(deck_length > 0.0)) return;
    for (const LoadResult* r : {&e.maximum, &e.minimum})
        for (int m = 0; m < r->components && m < static_cast<int>(kDisplacementComponentKinds.size()); ++m) {
            const ComponentKind kind = kDisplacementComponentKinds[static_cast<std::size_t>(m)];
            if (kind == ComponentKind::Neither) continue;
            const bool rotation = kind == ComponentKind::Rotation;
            const double limit = rotation ? kLargestRotation : deck_length;
            for (int c = 0; c < r->components; ++c)
                if (std::fabs(r->at(c, m)) > limit)
                    program::stop_on_damaged_input(
                        "InfluenceSurfaceFile " + run.paths[kf.input] + " line " + std::to_string(j + 1) +
                            ": live load " + std::to_string(k + 1) + " gives displacement component " +
                            std::to_string(m + 1) + " = " + std::to_string(r->at(c, m)) +
                            (rotation ? " rad, beyond 1 rad" : " m, beyond the deck's length of " +
                                                                       std::to_string(deck_length) + " m") +
                            " (the structure stood under its own weight in the static analysis)",
                        kInputs, run.paths);
        }
}

files::LiveExtremeMatrix as_record(const LoadResult& r) {
    files::LiveExtremeMatrix m{};
    std::copy(r.r.begin(), r.r.end(), m.begin());
    return m;
}

// The number printed in a line's heading: the element of the check point (and its end code), the
// node or the bearing.
std::array<int, 2> line_number(LineKind kind, const files::StageForceHeader& t, std::size_t j) {
    switch (kind) {
        case LineKind::Forces:
        case LineKind::Distortions: return {t.check_points[j][0], t.check_points[j][1]};
        case LineKind::Displacements: return {t.displacement_nodes[j], 0};
        case LineKind::Reactions: return {t.kept_supports[j], 0};
    }
    return {0, 0};
}

// The report section of a kind, live load by live load, and the distortion records in their order.
void write_kind(const LiveRun& run, LineKind kind, std::size_t h1, int h4, float x0, const KindExtremes& all) {
    ReportWriter& out = *run.out;
    LineExtremes e(h4);
    for (std::size_t k = 0; k < run.plans.size(); ++k) {
        const int code = run.plans[k].code;
        write_live_load_head(out, kind, code);
        for (std::size_t j = 0; j < h1; ++j) {
            all.get(k * h1 + j, e);
            if (kind == LineKind::Distortions) {
                files::write_live_distortion(*run.distortions, e.maximum.at(0, 0));
                files::write_live_distortion(*run.distortions, e.minimum.at(0, 0));
            }
            if (is_error_code(code)) continue;
            const std::array<int, 2> number = line_number(kind, *run.tables, j);
            write_line_heading(out, kind, number[0], number[1]);
            write_result_rows(out, e.maximum, code, true, kind, x0);
            write_result_rows(out, e.minimum, code, false, kind, x0);
        }
    }
}

// One kind: its file read once, line by line, every live load placed on each line.
void run_kind(const LiveRun& run, const KindFile& kf) {
    files::InfluenceLineReader reader(run.paths[kf.input], kf.file, run.total_lanes);
    const std::size_t h1 = static_cast<std::size_t>(reader.lines());
    if (h1 == 0) return;  // no lines: no section in the report
    const int h4 = reader.layout().components;
    const std::vector<float>& xdeck = reader.xdeck();
    const float x0 = xdeck.front();
    const std::vector<float> deck = relative_deck(xdeck);
    const float length = deck.back();
    if (!(length <= kMaxLoadedLength))
        throw RunStop{kErrorExitCode, false,
                      "InfluenceSurfaceFile " + run.paths[kf.input] + ": the deck abscissae span " +
                          std::to_string(length) + " m, more than the " + std::to_string(kMaxLoadedLength) +
                          " m the live loading samples"};
    const LineGrid grid = line_grid(length);

    show_kind_rows(run, kf.kind);
    KindExtremes all(run.plans.size() * h1, h4);
    const LineExtremes fresh(h4);  // every entry starts from zeros
    LineExtremes e(h4);
    std::array<std::int32_t, 2> header{};
    std::vector<float> records;
    LineData line;
    line.components = h4;
    const std::size_t n = reader.record_length();
    line.w.resize(n);
    long shown = -1;
    for (std::size_t j = 0; reader.next(header, records); ++j) {
        if (reader.layout().inserted == 1) {
            files::force_line_abscissae(deck, header[0], header[1], line.w);
        } else {
            line.w = deck;
        }
        for (std::size_t k = 0; k < run.plans.size(); ++k) {
            const LiveLoadPlan& p = run.plans[k];
            e = fresh;
            if (p.family != nullptr) {
                line.lanes = p.lanes;
                gather_live_load(records, n, h4, run.total_lanes, p.first_lane, p.lanes, line.ordinates);
                const LoadContext context{p.code, k, run.input, p.impact, kf.kind, deck, length, grid, &run.prepared[k]};
                place_on_line(run, k, context, line, e);
                require_finite(run, kf, j, k, e);
                require_displacements_within(run, kf, j, k, e, length);
            }
            if (kf.kind == LineKind::Forces) {
                files::write_live_force_extremes(*run.extremes, files::live_maximum_record(k + 1, j + 1, h1), as_record(e.maximum));
                files::write_live_force_extremes(*run.extremes, files::live_minimum_record(k + 1, j + 1, h1), as_record(e.minimum));
            }
            all.put(k * h1 + j, e);
        }
        const long percent = static_cast<long>(100 * (j + 1) / h1);
        if (percent != shown) {
            show_progress(run, static_cast<long>(j + 1), static_cast<long>(h1));
            shown = percent;
        }
    }
    write_kind(run, kf.kind, h1, h4, x0, all);
}

}  // namespace

const std::span<const std::string_view> kOwnedTempFiles(program::chain_files("varl-liv").temp);

const ProgramFiles& program_files() {
    return program::chain_files("varl-liv");
}

int run_live_loading_module() {
    const long t0 = monotonic_hundredths();
    show_u8("影响面加载", {160, 45, 9, 15, 2});
    RunContext& ctx = start_run(program_files());
    LiveRun run;
    run.ctx = &ctx;
    run.t0 = t0;
    run.paths = program::require_inputs(ctx, kInputs, kMessagePlace);

    const files::LiveLoadInputFile input = files::read_live_load_file(run.paths[kLiveInput]);
    run.input = &input;
    check_live_load_codes(input.cases);
    for (const files::LiveLoadCase& c : input.cases) {
        LiveLoadPlan p;
        p.code = c.type;
        p.first_lane = run.total_lanes;
        p.lanes = static_cast<int>(c.positions.size());
        p.impact = c.impact;
        p.family = is_error_code(c.type) ? nullptr : loader_family(c.type);
        run.total_lanes += p.lanes;
        run.plans.push_back(p);
    }
    const files::StageForceHeader tables = [&] {
        files::RecordSource stage(run.paths[kStageInput], "StageForceFile");
        return files::read_stage_force_model_records(stage);
    }();
    run.tables = &tables;
    check_counts(run);
    run.prepared = prepare_live_loads(input, &ctx);

    DirectFile extremes(ctx.file(files::kLiveForceExtremesFileName), OpenMode::CreateNew,
                        files::kLiveForceExtremesRecordLength);
    RecordFile distortions(ctx.file(files::kLiveDistortionFileName), OpenMode::CreateNew);
    TextFile report(ctx.file(program::kLiveLoadReportName), OpenMode::CreateNew);
    RunFiles::finished(report.path());  // a report stays when the run stops
    ReportWriter out(report);
    write_report_head(out, ctx);
    run.out = &out;
    run.extremes = &extremes;
    run.distortions = &distortions;

    for (const KindFile& k : kKinds) run_kind(run, k);

    report.close();
    extremes.close();
    distortions.close();
    return 0;
}

}  // namespace varl::live
