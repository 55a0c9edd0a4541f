#include "analysis/input/run_state.h"
#include "analysis/input/driver.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "analysis/files/check_files.h"
#include "analysis/files/data_lines.h"
#include "analysis/files/load_files.h"
#include "analysis/files/model_file.h"
#include "analysis/files/scratch_files.h"
#include "analysis/files/section_files.h"
#include "analysis/program/chain.h"
#include "analysis/program/program.h"
#include "analysis/program/report.h"
#include "analysis/files/drawing_files.h"
#include "analysis/input/checks.h"
#include "analysis/input/control.h"
#include "analysis/input/data_lines_index.h"
#include "analysis/input/grammar.h"
#include "analysis/input/model_checks.h"
#include "analysis/input/model_file.h"
#include "analysis/input/typed_ranges.h"
#include "analysis/runtime/format.h"
#include "analysis/runtime/run_stop.h"
#include "analysis/shell/shell.h"
#include "common/gbk.h"
#include "common/path_pth.h"
#include "common/project_path.h"

namespace varl::input {

namespace {

constexpr const char* kPathPth = "path.pth";

// The places of varl-in's status texts in the module window.
constexpr program::StatusPlace kRunTitlePlace{144, 54, 9, 15, 2};
constexpr program::StatusPlace kProjectErrorPlace{144, 90, 12, 2, 1};  // path.pth and the project folder
constexpr program::StatusPlace kDataFileErrorPlace{100, 72, 13, 15, 1};
constexpr int kChapterTitleX = 120, kChapterTitleY = 126, kChapterTitleColour = 5;
constexpr program::StatusPlace kReadEndPlace{120, 180, 5, 3, 1};
constexpr program::StatusPlace kWarningsPlace{120, 198, 9, 3, 1};
constexpr program::StatusPlace kSeeReportPlace{120, 216, 5, 3, 1};

// Shows a start failure and ends the run with exit code 1, without the done signal.
[[noreturn]] void stop_at_start(const std::string& screen_utf8, const program::StatusPlace& at,
                                const std::string& detail) {
    program::show_u8(screen_utf8, at);
    throw RunStop{kErrorExitCode, false, detail};
}

[[noreturn]] void stop_no_project(const std::string& detail) {
    stop_at_start("错误！尚未建立或打开项目", kProjectErrorPlace, detail);
}

std::string utf8_of(const std::string& gbk_text) {
    return try_gbk_to_utf8(gbk_text).value_or(gbk_text);
}

// The chapter titles share one place; each covers the width of the longest (GBK bytes), so that
// no tail of a longer title before it stays on the screen.
void show_chapter_title(const ChapterTable& table, const ChapterEntry& e, int chapter) {
    std::size_t width = 0;
    for (const ChapterEntry& c : table.chapters) width = std::max(width, gbk(c.title).size());
    show_status_text(gbk(e.title), static_cast<int>(width), kChapterTitleX, kChapterTitleY, kChapterTitleColour,
                     chapter <= 3 ? 15 : 3, 1);
}

void echo_chapter_title(TextFile& report, const ChapterEntry& e) {
    report.write_line("");
    report.write_line(' ' + gbk_fit(gbk(e.title), 70));
}

}  // namespace

const ProgramFiles& input_program_files() {
    return program::chain_files("varl-in");
}

// ---- path.pth --------------------------------------------------------------------------------

ProjectPathLines read_input_path_pth(const std::string& file) {
    using Kind = PathPthError::Kind;
    PathPth pth;
    try {
        pth = read_path_pth(file, 3, false);
    } catch (const PathPthError& e) {
        const std::string detail = e.what();
        switch (e.kind()) {
            case Kind::Missing:
                stop_no_project("path.pth 不存在或无法打开: " + file);
            case Kind::TooFewLines:
                stop_at_start("错误！尚未指定或建立当前数据文件", kProjectErrorPlace,
                              file + ": 只有" + std::to_string(e.line() - 1) + "行, 缺第3行(当前数据文件)");
            case Kind::BadNumber: {
                const std::string screen = "错误！path.pth第4行不是整数";
                stop_at_start(screen, kProjectErrorPlace, detail);
            }
            case Kind::OutOfRange: {
                const std::string screen = "错误！path.pth第4行(前端接收号)应在0至99999之间";
                stop_at_start(screen, kProjectErrorPlace, detail);
            }
            default:
                stop_no_project(detail);
        }
    }
    if (pth.lines_read < 4) {
        const std::string screen = "错误！path.pth缺第4行(前端接收号)";
        stop_at_start(screen, kProjectErrorPlace,
                      file + ": 只有3行, 缺第4行(前端接收号, 整数)");
    }
    ProjectPathLines p;
    p.text = {pth.program_folder, pth.project_folder, pth.data_file};
    p.receiver = pth.receiver;
    return p;
}

int section_check_flag(int ifchk) {
    const int a = ifchk < 0 ? -ifchk : ifchk;
    return (a == 0 || a == 10) ? 0 : 1;
}

std::string i5(long value) {
    return i5_field(value);
}

std::string path_pth_rewrite_text(const ProjectPathLines& p, int nstage, int check_flag) {
    PathPth pth;
    pth.program_folder = p.text[0];
    pth.project_folder = p.text[1];
    pth.data_file = p.text[2];
    pth.receiver = p.receiver;
    pth.run_values[0] = nstage;
    pth.run_values[1] = 0;
    pth.run_values[2] = check_flag;
    pth.run_values[3] = 0;
    return path_pth_fixed_width_text(pth);
}

long rewrite_input_path_pth(const std::string& file, int nstage, int ifchk) {
    const ProjectPathLines p = read_input_path_pth(file);
    write_file_atomically(file, path_pth_rewrite_text(p, nstage, section_check_flag(ifchk)));
    return p.receiver;
}

// ---- trailing sections -----------------------------------------------------------------------

// The data lines after the last value the chapters and the trailing sections read: `current`,
// the clean copy's line just read (none when the next line is the first), and the lines after it.
// The END line (chapter 13, the end of the data) is no value and is not warned about. Lines before
// it, or to the end of the file without it, are no value of the model: a count or flag typed wrong
// before them made the chapters end early, or the data hold more than their counts ask for; lines
// after it lie beyond the end of the data and are read by nothing either. Each run is warned at
// its lines, the first with the values that decided where the chapters ended.
static void check_rest_of_data(RunState& run, TextFile& clean, const std::string* current) {
    long first = 0, last = 0, end_line = 0, first_after = 0, last_after = 0;
    auto take = [&](const std::string& l) {
        const long n = data_line_of(run, clean.line_number());
        if (end_line == 0 && is_data_end_line(l)) {
            end_line = n;
        } else if (end_line == 0) {
            first = first == 0 ? n : first, last = n;
        } else {
            first_after = first_after == 0 ? n : first_after, last_after = n;
        }
    };
    if (current != nullptr) take(*current);
    std::string rest;
    while (clean.read_line(rest)) take(rest);
    auto lines = [](long a, long b) { return std::to_string(a) + (b > a ? "至" + std::to_string(b) : ""); };
    if (first > 0) {
        report_warning(run, "数据文件第" + lines(first, last) +
                                "行的数据没有被读入: 第十二章及其后的段(OUTPUT TENDON COOR, ELEMENT NUMBER DRAW)在此之前已读完; "
                                "若这些数据属于前面的表, 请核对决定各表行数的计数和标志" + count_hint(run));
    }
    if (first_after > 0) {
        report_warning(run, "数据文件第" + lines(first_after, last_after) + "行在文件结束行END(数据文件第" +
                                std::to_string(end_line) + "行)之后, 没有被读入: END表示数据到此结束; "
                                "若这些数据属于数据文件, 请将END移至其后");
    }
}

ElementDrawList read_trailing_sections(RunState& run, const ChapterTable& table, ChapterHandoff& handoff,
                                       int nelem) {
    ElementDrawList list;
    TextFile& clean = run.clean;
    std::string line;
    // Data that end right after chapter 12, or right after its table end line, hold no trailing
    // section.
    bool end_of_data = false;
    check_table_end(run, &end_of_data);
    if (end_of_data || !clean.read_line(line)) return list;
    line = line.substr(0, 256);

    if (line.compare(0, 18, "OUTPUT TENDON COOR") == 0) {
        table.tendon_coordinate_report(run, handoff);
        if (!clean.read_line(line)) return list;
        line = line.substr(0, 256);
    }

    if (line.compare(0, 19, "ELEMENT NUMBER DRAW") != 0) {
        check_rest_of_data(run, clean, &line);
        return list;
    }
    list.given = true;
    std::vector<ValueOrigin> count_origin;
    const ListTarget count_target[] = {&list.n};
    read_list(run, count_target, &count_origin);
    // The count decides how many element numbers follow.
    note_layout_value(run, {.owner = "绘图单元数目", .values = {{{}, list.n}}, .last_line = value_line(run, count_origin, 0)});
    if (list.n > kMaxDrawElements) {
        fail_data_error(run, {error_line(" ELEMENT NUMBER DRAW: 绘图单元数目" + std::to_string(list.n) +
                                         "超过上限" + std::to_string(kMaxDrawElements) +
                                         at_data_line(value_line(run, count_origin, 0)))});
    }
    if (list.n > 0) {
        list.numbers.assign(list.n, 0);
        std::vector<ListTarget> targets;
        targets.reserve(list.numbers.size());
        for (std::int32_t& v : list.numbers) targets.push_back(&v);
        std::vector<ValueOrigin> origins;
        read_list(run, targets, &origins);
        for (std::size_t k = 0; k < list.numbers.size(); ++k) {
            const std::int32_t v = list.numbers[k];
            if (v < 1 || v > nelem) {
                fail_data_error(run,
                                {error_line(" ELEMENT NUMBER DRAW: 第" + std::to_string(k + 1) + "个单元号" +
                                            std::to_string(v) + "不在1至" + std::to_string(nelem) + "之间" +
                                            at_data_line(value_line(run, origins, k)))});
            }
        }
    }
    check_rest_of_data(run, clean, nullptr);
    return list;
}

void write_diagram_element_list(RecordFile& file, const ElementDrawList& list, int nelem) {
    files::DiagramElementList l;
    if (list.given) {
        l.n = list.n;
        l.elements = list.numbers;
    } else {
        l.n = nelem;
        for (std::int32_t e = 1; e <= nelem; ++e) l.elements.push_back(e);
    }
    files::write_diagram_element_list(file, l);
}

// ---- the run ----------------------------------------------------------------------------------

int run_input_module() {
    const ChapterTable& table = chapter_table();
    // The run's state lives on the heap (its tables are large) and only for this run.
    const auto state = std::make_unique<RunState>();
    RunState& run = *state;
    InputFiles& files = run.files;
    ControlData& c = run.control;

    // The window is set up by run_module; the run state starts afresh.
    run.warning_flag = 0;
    run.table_first_row = 1;
    program::show_u8("数据读入与检查", kRunTitlePlace);

    // The project and the data file named in path.pth.
    const ProjectPathLines p = read_input_path_pth(kPathPth);
    RunContext& ctx = run_context();
    ctx.program_folder = std::string(trim_right(p.text[0]));
    ctx.project_folder = std::string(trim_right(p.text[1]));
    ctx.data_file = std::string(trim_right(p.text[2]));
    ctx.receiver = p.receiver;
    try {
        ctx.project_folder_fs = checked_project_folder(ctx.project_folder);
    } catch (const PathError& e) {
        stop_no_project(e.what());
    }
    // One run per project; nothing is written before the lock is held and the data file is known
    // to be none of the run's own files.
    lock_project(ctx, input_program_files().program);
    TextFile data;
    {
        const std::string name = utf8_of(ctx.data_file);
        // The file whose content the start of the run records (begin_run_outputs).
        const std::string path = data_file_path(ctx);
        const InputFileCheck check =
            path.empty() ? InputFileCheck{InputFileVerdict::Missing, ""}
                         : check_input_file(ctx, path, input_program_files(), kMaxDataFileBytes, "数据文件");
        if (check.verdict == InputFileVerdict::Missing) {
            stop_at_start("数据文件不存在! 重新设置文件名", kDataFileErrorPlace, "数据文件不存在: \"" + name + "\"");
        }
        if (check.verdict != InputFileVerdict::Usable) {
            const char* screen = check.verdict == InputFileVerdict::Folder     ? "数据文件是文件夹! 重新设置文件名"
                                 : check.verdict == InputFileVerdict::NotAFile ? "数据文件不是普通文件! 重新设置文件名"
                                 : check.verdict == InputFileVerdict::RunFile  ? "数据文件是本程序要写的文件! 重新设置文件名"
                                 : check.verdict == InputFileVerdict::TooLarge ? "数据文件过大! 重新设置文件名"
                                                                                : "数据文件不是GBK编码! 请另存为GBK编码";
            stop_at_start(screen, kDataFileErrorPlace, check.message);
        }
        begin_run_outputs(ctx, input_program_files());
        try {
            data.open(path, OpenMode::Existing);
        } catch (const FileError&) {
            stop_at_start("数据文件不存在! 重新设置文件名", kDataFileErrorPlace, "数据文件不存在: \"" + name + "\"");
        }
        // Only the first 256 bytes of a line are ever seen; the rest is skipped while reading.
        data.set_limits({kDataLineWidth, kMaxDataFileBytes});
        // What the index of the data lines is good for: the file as the start of the run read it
        // (read again when it was not recorded there), none beyond the most the check reads.
        static_assert(kMaxDataFileBytes <= static_cast<long long>(files::kIndexedDataMaxBytes));
        if (ctx.data_read)
            run.data_file_stamp = ctx.data_read->fingerprint.bytes <= static_cast<std::uint64_t>(kMaxDataFileBytes)
                                      ? files::data_file_stamp(*ctx.data_read)
                                      : files::DataFileStamp{};
        else
            run.data_file_stamp =
                files::data_file_stamp_of(path, kMaxDataFileBytes).value_or(files::DataFileStamp{});
    }
    run.data_file_name = ctx.data_file;

    // The copy of the data file without comments and blank lines, which the chapters are read from.
    run.clean.open(ctx.file(files::kCleanInputCopyName), OpenMode::CreateNew);
    make_clean_input_copy(data, run);
    data.close();

    // The output files, started empty. The report stays after a stopped run.
    const std::string model_path = ctx.file(files::kModelFileName);
    run.model_file.open(model_path, OpenMode::CreateNew);
    files.live_load.open(ctx.file(files::kLiveLoadInputFileName), OpenMode::CreateNew);
    files.section_geometry.open(ctx.file(files::kSectionGeometryFileName), OpenMode::CreateNew);
    files.section_property.open(ctx.file(files::kSectionPropertyFileName), OpenMode::CreateNew);
    const std::string report_path = ctx.file(program::kInputCheckReportName);
    run.report.open(report_path, OpenMode::CreateNew);
    RunFiles::finished(report_path);
    files.sketch.open(ctx.file(files::kSketchDataFileName), OpenMode::CreateNew);
    files.diagram_model.open(ctx.file(files::kDiagramModelFileName), OpenMode::CreateNew);

    // The report's head and the data file's version header.
    write_report_head(run.report, run.data_file_name);
    c = ControlData{};
    c.version_flag = read_version_header(run);

    // The twelve chapters, each by its reader of the table.
    ChapterHandoff handoff;
    for (int k = 0; k < 12; ++k) {
        const ChapterEntry& e = table.chapters[k];
        const int chapter = k + 1;
        if (chapter == 10) {
            echo_chapter_title(run.report, e);
            show_chapter_title(table, e, chapter);
        } else {
            show_chapter_title(table, e, chapter);
            echo_chapter_title(run.report, e);
        }
        run.chapter = chapter;
        e.read(run, handoff);
    }
    // The checks that need the whole model, each at the lines of its values.
    check_read_model(run);

    // ModelFile complete: NSECT patched in as chapter 5 left it.
    run.model_file.close();
    patch_model_nsect(model_path, c.version_flag, c.nsect);

    // The end of the report's chapters.
    run.report.write_line("");
    run.report.write_line("");
    run.report.write_line(gbk(" 第十三章 文件结束符"));
    run.report.write_line("END");

    // The sections after the chapters.
    RecordFile element_list(ctx.file(files::kDiagramElementListFileName), OpenMode::CreateNew);
    const ElementDrawList list = read_trailing_sections(run, table, handoff, c.nelem);

    // The closing texts of the window.
    program::show_u8("数据读入结束.", kReadEndPlace);
    if (run.warning_flag == 1) program::show_u8("有警告信息!", kWarningsPlace);
    program::show_u8("请查看<数据检查结果>,确认无误后再进行下一步计算", kSeeReportPlace);

    // The element list (the section's, or all elements).
    write_diagram_element_list(element_list, list, c.nelem);
    element_list.close();

    // The files closed; the scratch files removed.
    run.clean.close_and_delete();
    remove_file(ctx.file(files::kStageListScratchName));
    run.report.close();
    files.live_load.close();
    files.section_geometry.close();
    files.section_property.close();
    files.sketch.close();
    files.diagram_model.close();

    // The index of the data lines, last: its presence says the tables it indexes are complete.
    files::write_data_lines(ctx.file(files::kDataLinesFileName), model_data_lines_to_write(run));

    // Hand the run's values back to the front end; run_module posts the done signal to the
    // receiver just read again when this returns 0.
    ctx.receiver = rewrite_input_path_pth(kPathPth, c.nstage, handoff.ifchk);
    return 0;
}

}  // namespace varl::input
