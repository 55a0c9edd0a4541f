#include "analysis/static/check_section_files.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "analysis/files/check_files.h"
#include "analysis/program/program.h"
#include "analysis/files/stage_files.h"
#include "analysis/runtime/run_stop.h"
#include "analysis/static/stage_results.h"

namespace varl::staged {
namespace {

void require_existing(const std::string& path, std::string_view chain_name, std::string_view name) {
    program::require_file(path, {chain_name, name});
}

}  // namespace

CheckSectionPaths check_section_paths(const RunContext& c) {
    return {c.file(files::kCheckInputFileName),           c.file(files::kCheckStageListFileName),
            c.file(files::kCheckSectionFileName),         c.file(files::kCheckSectionPrestressFileName),
            c.file(files::kCheckSectionTendonFileName),   c.file(files::kCheckSectionStageFileName)};
}

bool CheckSectionFiles::is_check_stage(int s) const {
    return std::find(check_stages.begin(), check_stages.end(), s) != check_stages.end();
}

CheckSectionFiles open_section_files(const CheckSectionPaths& paths) {
    require_existing(paths.check_input, files::kCheckInputFileName, "CheckInputFile");
    const files::CheckInputFile input = files::read_check_input_file(paths.check_input);
    CheckSectionFiles f;
    f.code_year = input.code_year;
    f.maxngs = input.maxngs;
    f.maxngs_next = input.record4_code;
    f.check_stages = input.check_stages;
    f.pair_counts = input.pair_counts;
    for (std::size_t j = 1; j < f.check_stages.size(); ++j) {
        if (f.check_stages[j] <= f.check_stages[j - 1]) {
            throw FileError("CheckInputFile " + paths.check_input + " record 4: check stage " + std::to_string(j + 1) +
                            " = " + std::to_string(f.check_stages[j]) + " does not follow stage " +
                            std::to_string(f.check_stages[j - 1]) + " (the stages must ascend)");
        }
    }
    // Many small records a stage: held in memory and written in large pieces.
    f.stage_file.open(paths.stage_file, OpenMode::CreateNew, files::kCheckSectionStageRecordLength);
    f.stage_file.hold_writes();
    if (f.nchks() > 0) {
        require_existing(paths.stage_list, files::kCheckStageListFileName, "CheckStageListFile");
        f.stage_list.open(paths.stage_list, OpenMode::Existing);
        f.stage_list_path = paths.stage_list;
        f.sections.open(paths.sections, OpenMode::CreateNew, files::kCheckSectionRecordLength);
        f.prestress.open(paths.prestress, OpenMode::CreateNew, files::kCheckSectionPrestressRecordLength);
        f.tendons.open(paths.tendons, OpenMode::CreateNew, files::kCheckSectionTendonRecordLength);
        for (DirectFile* d : {&f.sections, &f.prestress, &f.tendons}) d->hold_writes();
        f.record_counter = 1;
        files::write_check_section_head(f.sections, f.record_counter);
    }
    return f;
}

files::CheckStageRecord read_check_stage(CheckSectionFiles& f, std::int32_t npchk, int stage, bool final_stage) {
    const auto at = std::find(f.check_stages.begin(), f.check_stages.end(), stage);
    const std::string where = "CheckStageListFile " + f.stage_list_path + " record " +
                              std::to_string(f.stage_records_read + 1) + " (check stage " + std::to_string(stage) + ")";
    if (at == f.check_stages.end() || !f.stage_list.is_open()) {
        throw std::invalid_argument(where + ": stage " + std::to_string(stage) + " is not a check stage");
    }
    if (f.stage_list.at_end()) throw FileError(where + ": the file ends before it");
    RecordReader raw = f.stage_list.read();
    RecordReader r(raw.data(), where);
    ++f.stage_records_read;
    files::CheckStageRecord rec = files::read_check_stage_record(r, npchk, final_stage);
    if (r.remaining() != 0) {
        throw FileError(where + ": holds " + std::to_string(r.size()) + " bytes, the layout gives " +
                        std::to_string(r.position()));
    }
    const std::int32_t m = static_cast<std::int32_t>(rec.pairs.size());
    const std::int32_t expected = f.pair_counts[static_cast<std::size_t>(at - f.check_stages.begin())];
    files::check_range(where, "M, the check sections in place (CheckInputFile's count)", m, expected, expected);
    // The positions of the sections in place must be 1..M, each once.
    std::vector<char> seen(static_cast<std::size_t>(m), 0);
    for (std::size_t g = 0; g < rec.cpidx.size(); ++g) {
        const std::int32_t p = rec.cpidx[g];
        const std::string field = "CPIDX(" + std::to_string(g + 1) + ")";
        files::check_range(where, field, p, 0, m);
        if (p == 0) continue;
        if (seen[static_cast<std::size_t>(p - 1)]) {
            throw FileError(where + ": " + field + " = " + std::to_string(p) + " is the position of an earlier section");
        }
        seen[static_cast<std::size_t>(p - 1)] = 1;
    }
    if (std::find(seen.begin(), seen.end(), 0) != seen.end()) {
        throw FileError(where + ": the positions CPIDX do not cover 1 to M = " + std::to_string(m));
    }
    return rec;
}

void write_stage_sections(CheckSectionFiles& f, std::int32_t base, const std::vector<CheckPoint>& points,
                          std::span<const std::int32_t> cpidx, const ResultTables& t, int stage, int final_stage) {
    if (cpidx.size() != points.size()) {
        throw std::invalid_argument("write_stage_sections: " + std::to_string(cpidx.size()) + " positions for " +
                                    std::to_string(points.size()) + " check points");
    }
    try {
        long last = 0;
        for (std::size_t g = 0; g < points.size(); ++g) {
            if (cpidx[g] <= 0) continue;
            const long long point = static_cast<long long>(g) + 1;
            files::check_range("check point", point, "element", points[g].element, 1,
                               static_cast<long long>(t.check_stress.size()));
            files::check_range("check point", point, "end flag", points[g].end, 0, 1);
            const long record = static_cast<long>(base) + cpidx[g];
            const auto& s = t.check_stress[static_cast<std::size_t>(points[g].element - 1)];
            const std::size_t at = 2 * static_cast<std::size_t>(points[g].end);
            files::write_check_section_stage_record(f.stage_file, record, {s[at], s[at + 1]});
            last = std::max(last, record);
        }
        if (stage != final_stage) {
            f.stage_file.flush();  // a failed write stops the run here, naming the file
            return;
        }
        for (std::size_t g = 0; g < points.size(); ++g) {
            if (cpidx[g] <= 0) continue;
            const int e = points[g].element, end = points[g].end;
            files::write_check_section_stage_record(f.stage_file, ++last,
                                                    {total_end_force(t, e, end, 4), total_end_force(t, e, end, 0)});
        }
        f.stage_file.flush();
    } catch (const FileError& e) {
        throw RunStop{kErrorExitCode, false, std::string(" error during writing file sta-seck.029\n") + e.what()};
    }
}

void clear_stage_prestress(CheckSectionFiles& f, std::int32_t base, std::int32_t count) {
    if (!f.prestress.is_open()) return;
    for (std::int32_t p = 1; p <= count; ++p) files::write_check_section_prestress(f.prestress, base + p, {});
}

void clear_tendon_records(CheckSectionFiles& f, std::int32_t npchk) {
    if (!f.tendons.is_open()) return;
    const long records = static_cast<long>(f.maxngs) * npchk;
    for (long r = 1; r <= records; ++r)
        files::write_check_section_tendon(f.tendons, r, {static_cast<std::int32_t>(r), 0.0f});
}

void write_section_tendons(CheckSectionFiles& f, std::size_t g, const CheckPoint& point, std::int32_t position,
                           int stage, std::span<const files::CheckSectionTendon> tendons) {
    if (!f.tendons.is_open() || tendons.empty()) return;
    if (tendons.size() > static_cast<std::size_t>(std::max(f.maxngs, 0))) {
        throw RunStop{kErrorExitCode, false,
                      " check section " + std::to_string(g + 1) + " (element " + std::to_string(point.element) +
                          ", end " + (point.end == 0 ? "i" : "j") + ") in stage " + std::to_string(stage) + ": " +
                          std::to_string(tendons.size()) + " tendons reach it, but CheckInputFile reserves MAXNGS = " +
                          std::to_string(f.maxngs) + " tendon records per check section (sta-seck.022)"};
    }
    const long first = static_cast<long>(position - 1) * f.maxngs;
    for (std::size_t k = 0; k < tendons.size(); ++k)
        files::write_check_section_tendon(f.tendons, first + static_cast<long>(k) + 1, tendons[k]);
}

void require_stage_list_end(CheckSectionFiles& f) {
    if (f.stage_list.is_open() && !f.stage_list.at_end()) {
        throw FileError("CheckStageListFile " + f.stage_list_path + ": records follow record " +
                        std::to_string(f.stage_records_read) + ", the last of the check stages");
    }
}

void close_section_files(CheckSectionFiles& f) {
    if (f.nchks() > 0 && f.sections.is_open()) {
        ++f.record_counter;
        files::write_check_section_head(f.sections, f.record_counter);
    }
    for (DirectFile* d : {&f.sections, &f.prestress, &f.tendons, &f.stage_file}) {
        if (d->is_open()) d->close();
    }
    if (f.stage_list.is_open()) f.stage_list.close();
}

}  // namespace varl::staged
