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

// The stop of a run on an input that is missing or left by a run that no longer stands (`stale`):
// the window's text shown at `at`, then RunStop with the English reason for standard error and the
// Chinese one for the window, both naming the file and the program that writes it.
[[noreturn]] void stop_on_input(const std::string& path, bool missing, const RequiredInput& in,
                                const std::optional<ChainInputProblem>& stale, const StatusPlace& at) {
    const std::string text = missing_input_text(in);
    show_u8(text, at);
    const ChainProgram* writer = chain_writer(chain_table(), in.chain_name);
    const std::string program = stale ? stale->writer : writer ? std::string(writer->program) : std::string();
    const std::string step = step_text(program);
    std::string why = missing ? "does not exist" : "cannot be used";
    if (stale) why += ": " + stale->reason;
    if (!program.empty()) why += "; run " + program + " first";
    std::string shown = "文件" + path + (missing ? "不存在" : "不能使用");
    if (stale) shown += ": " + stale->writer + "没有完整且仍然有效的运行记录";
    if (!program.empty()) shown += "; 请先运行" + step;
    throw RunStop{kErrorExitCode, false, text + " (" + std::string(in.file) + " " + path + " " + why + ")",
                  text + " (" + shown + ")"};
}

}  // namespace

std::string step_text(std::string_view program) {
    const ChainProgram* run = chain_program(chain_table(), program);
    return run != nullptr && !run->step.empty() ? "\"" + std::string(run->step) + "\"(" + std::string(program) + ")"
                                                : std::string(program);
}

std::string missing_input_text(const RequiredInput& in) {
    if (!in.missing_utf8.empty()) return std::string(in.missing_utf8);
    const ChainProgram* writer = chain_writer(chain_table(), in.chain_name);
    if (writer == nullptr || writer->step.empty()) return "缺少输入文件" + std::string(in.file);
    return "你还没有运行\"" + std::string(writer->step) + "\"";
}

void require_file(const std::string& path, const RequiredInput& in) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) stop_on_input(path, true, in, std::nullopt, StatusPlace{});
}

void stop_on_damaged_input(const std::string& what, std::span<const RequiredInput> inputs,
                           std::span<const std::string> paths) {
    std::size_t first = std::string::npos;
    std::string program;
    for (std::size_t k = 0; k < inputs.size() && k < paths.size(); ++k) {
        const std::size_t at = paths[k].empty() ? std::string::npos : what.find(paths[k]);
        const ChainProgram* writer = chain_writer(chain_table(), inputs[k].chain_name);
        if (at < first && writer != nullptr) {
            first = at;
            program = std::string(writer->program);
        }
    }
    const std::string cure = program.empty() ? "请重新运行写该文件的程序" : "请重新运行" + step_text(program);
    throw RunStop{kErrorExitCode, false, what + (program.empty() ? "" : "; run " + program + " again"),
                  "错误！输入文件已损坏或被改动, 不能使用: " + what + "; " + cure};
}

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
        if (missing || stale) stop_on_input(path, missing, in, stale, at);
        paths.push_back(path);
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
