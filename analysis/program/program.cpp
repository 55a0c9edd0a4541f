#include "analysis/program/program.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "analysis/program/chain.h"
#include "analysis/runtime/files.h"
#include "common/gbk.h"

namespace varl::program {

namespace fs = std::filesystem;

void show_u8(std::string_view utf8, const StatusPlace& at) {
    const std::string t = gbk(utf8);
    show_status_text(t, static_cast<int>(t.size()), at.x, at.y, at.colour, at.background, at.size);
}

namespace {

FileError missing_file_error(const std::string& path, std::string_view file, std::string_view writer) {
    return FileError(std::string(file) + " " + path + " does not exist; run " + std::string(writer) + " first");
}

}  // namespace

void require_file(const std::string& path, std::string_view file, std::string_view writer) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) throw missing_file_error(path, file, writer);
}

namespace {

// A program of the chain's table reads the files of the table's programs only as its line lists
// them: a file read but not listed would leave its writer's start unaware of this program's
// outputs. A file no program of the table writes has no such start.
void check_listed_read(const RunContext& c, std::string_view chain_name) {
    const ChainProgram* p = chain_program(chain_table(), c.program);
    if (p == nullptr || chain_writer(chain_table(), chain_name) == nullptr) return;
    for (std::string_view listed : p->reads)
        if (chain_name_matches(chain_name, listed)) return;
    throw std::logic_error(std::string(p->program) + " reads " + std::string(chain_name) +
                           ", which its line of the chain's table (program/chain.cpp) does not list");
}

// The window's text of an input that cannot be read: the file, whether it is missing or left by a
// run that no longer stands, and the program to run.
std::string missing_input_shown(const std::string& path, bool missing, const RequiredInput& in,
                                 const std::optional<ChainInputProblem>& stale) {
    const ChainProgram* writer = chain_writer(chain_table(), in.chain_name);
    const std::string run = stale ? stale->writer : writer ? std::string(writer->program) : std::string(in.writer);
    const std::string state = missing ? "不存在" : "不能使用";
    if (!stale) return "文件" + path + state + "; 请先运行" + run;
    return "文件" + path + state + ": " + run + "没有完整且仍然有效的运行记录; 请先运行" + run;
}

}  // namespace

std::vector<std::string> require_inputs(const RunContext& c, std::span<const RequiredInput> inputs,
                                        const StatusPlace& at) {
    std::vector<std::string> paths;
    for (const RequiredInput& in : inputs) {
        check_listed_read(c, in.chain_name);
        const std::string path = c.file(in.chain_name);
        std::error_code ec;
        const bool missing = !fs::is_regular_file(path, ec);
        // A file left by a run that did not complete is no input either, and a missing one is
        // missing for that reason when its writer's last run did not complete: its writer must run
        // again, and the message names it.
        const std::optional<ChainInputProblem> stale = chain_input_problem(c, chain_table(), in.chain_name);
        if (!missing && !stale) {
            paths.push_back(path);
            continue;
        }
        const std::string run_writer = stale ? stale->reason + "; run " + stale->writer + " first" : "";
        const std::string why = missing ? std::string("is missing") + (stale ? ": " + run_writer : "")
                                        : "cannot be used: " + run_writer;
        if (in.missing_utf8.empty()) {
            if (!missing) throw FileError(std::string(in.file) + " " + path + " " + why);
            const FileError e = missing_file_error(path, in.file, in.writer);
            throw stale ? FileError(std::string(e.what()) + " (" + run_writer + ")") : e;
        }
        show_u8(in.missing_utf8, at);
        throw RunStop{1, false,
                      std::string(in.missing_utf8) + " (" + std::string(in.file) + " " + path + " " + why + ")",
                      std::string(in.missing_utf8) + " (" + missing_input_shown(path, missing, in, stale) + ")"};
    }
    return paths;
}

std::string elapsed_clock(long seconds) {
    const long h = seconds / 3600, mi = (seconds - 3600 * h) / 60, se = seconds - 3600 * h - 60 * mi;
    char clock[64];
    std::snprintf(clock, sizeof clock, "%2ld:%02ld:%02ld", h, mi, se);
    return clock;
}

std::string numbered_name(std::string_view pattern, int n) {
    const std::size_t first = pattern.find('#');
    if (first == std::string_view::npos) return std::string(pattern);
    const std::size_t last = pattern.find_first_not_of('#', first);
    const std::size_t width = (last == std::string_view::npos ? pattern.size() : last) - first;
    std::string digits = std::to_string(n);
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    return std::string(pattern.substr(0, first)) + digits + std::string(pattern.substr(first + width));
}

void remove_reports(const RunContext& c, std::string_view pattern) {
    remove_matching_files(c, pattern);
}

}  // namespace varl::program
