#include "frontend/app/runs.h"

#include <algorithm>

#include "common/done_signal.h"
#include "common/exit_status.h"
#include "common/gbk.h"
#include "common/path_pth.h"
#include "common/project_lock.h"
#include "frontend/app/ids.h"

namespace varl::app {
namespace fs = std::filesystem;
namespace {

std::optional<fs::file_time_type> file_time(const std::string& path) {
    std::error_code ec;
    const fs::file_time_type t = fs::last_write_time(path, ec);
    if (ec || !fs::is_regular_file(path, ec)) return std::nullopt;
    return t;
}

}  // namespace

const std::vector<LaunchCommand>& launch_commands() {
    static const std::vector<LaunchCommand> table = {
        {kCmdRunInput, "varl-in", "正在进行数据读入与检查...\n"},
        {kCmdRunStatic, "varl-dd", "正在进行静力分析...\n"},
        {kCmdRunLive, "varl-liv", "正在进行影响面加载...\n"},
        {kCmdRunModes, "varl-mod", "正在进行结构自振特性计算...\n"},
        {kCmdRunSeismic, "varl-et", "正在进行地震响应计算...\n"},
        {kCmdRunCombination, "varl-cmb", "正在进行内力组合...\n"},
        {kCmdRunRailwayCheck, "varl-rk", "正在进行截面验算(按铁路规范)...\n"},
        {kCmdRunHighwayCheck, "VARL-HK", "正在进行截面验算(按公路规范)...\n"},
        {kCmdRunReinforcement, "varl-ps", "正在进行钢筋用量估计...\n"},
        {kCmdRunSketch, "varl-sf", "正在计算结构简图...\n"},
        {kCmdRunDeadDiagram, "varl-df", "正在计算恒载内力图...\n"},
        {kCmdRunEnvelope, "varl-ef", "正在计算包络图...\n"},
        {kCmdRunQuantity, "varl-pf", "正在计算钢筋图...\n"},
    };
    return table;
}

// ---- the done signal ----

DoneReceiver::DoneReceiver(std::function<void()> done) : done_(std::move(done)) {
    for (long n = 1; n <= kMaxReceiver && !listener_; ++n) {
        try {
            listener_ = std::make_unique<DoneListener>(n);
        } catch (const DoneSignalError&) {
            // Another VARLW holds n; an unusable folder fails every number alike.
            if (!done_socket_dir_is_safe(done_socket_dir_path()) && n > 1) break;
        }
    }
    if (!listener_) return;
    notifier_ = std::make_unique<QSocketNotifier>(listener_->descriptor(), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { Poll(); });
}

DoneReceiver::~DoneReceiver() = default;

void DoneReceiver::Poll() {
    // A question asked while one signal is handled turns the event loop: the next signal waits
    // until this one is done, so they are handled one after the other.
    if (!listener_ || handling_) return;
    handling_ = true;
    notifier_->setEnabled(false);
    for (bool more = true; more;) {
        std::vector<DoneMessage> got;
        try {
            got = listener_->receive(std::chrono::milliseconds(0), 1);
        } catch (const DoneSignalError&) {
            break;
        }
        more = !got.empty();
        for (const DoneMessage& m : got)
            if (m[0] == kModuleDoneMessage && done_) done_();
    }
    notifier_->setEnabled(true);
    handling_ = false;
}

// ---- the programs ----

ProgramRuns::ProgramRuns(std::function<void(const std::string&)> output, std::function<void()> ended)
    : output_(std::move(output)), ended_(std::move(ended)) {}

ProgramRuns::~ProgramRuns() { EndQuietly(); }

bool ProgramRuns::Holds(const Run& r) {
    const long holder = project_lock_holder(r.working_dir);
    return holder != 0 && holder == r.process->processId();
}

void ProgramRuns::Refresh() {
    std::vector<QProcess*> all;
    for (const Run& r : running_) all.push_back(r.process.get());
    // An ended process not yet reported (the event loop has not turned since) is reported now:
    // Ended writes its line and forgets it.
    for (QProcess* p : all)
        if (p->state() != QProcess::NotRunning) p->waitForFinished(0);
    for (Run& r : running_) {
        const long pid = r.process->processId();
        if (pid > 0 && (Holds(r) || project_lock_last_holder(r.working_dir) == pid)) r.worked = true;
    }
}

ProgramCounts ProgramRuns::Counts() {
    Refresh();
    ProgramCounts c;
    for (const Run& r : running_) {
        if (Holds(r))
            ++c.working;
        else if (r.worked)
            ++c.finished;
        else
            ++c.waiting;
    }
    return c;
}

int ProgramRuns::Running() const { return static_cast<int>(running_.size()); }

int ProgramRuns::Working() const {
    return static_cast<int>(std::count_if(running_.begin(), running_.end(), Holds));
}

bool ProgramRuns::Start(const std::string& program_file, const std::string& working_dir) {
    const std::string name = fs::path(program_file).filename().string();
    auto p = std::make_unique<QProcess>();
    p->setProgram(QString::fromStdString(program_file));
    p->setWorkingDirectory(QString::fromStdString(working_dir));
    // Its lines go where VARLW's go; nothing is kept in VARLW's memory and no pipe can fill up or
    // close under it. A question asked on the terminal reads an empty input and stops the run.
    p->setProcessChannelMode(QProcess::ForwardedChannels);
    p->setStandardInputFile(QProcess::nullDevice());
    // The lock file names its last holder until another run of the project takes the lock: what
    // the programs already running have done is noted before this one can take it.
    Refresh();
    QProcess* raw = p.get();
    QObject::connect(raw, &QProcess::finished, [this, raw, name](int code, QProcess::ExitStatus status) {
        Ended(raw, name, code, status);
    });
    p->start();
    if (!p->waitForStarted(-1)) {
        output_(gbk_message("无法启动程序%s!\n", try_utf8_to_gbk(program_file).value_or(gbk(name))));
        return false;
    }
    running_.push_back({std::move(p), working_dir});
    return true;
}

void ProgramRuns::Ended(QProcess* p, const std::string& name, int code, QProcess::ExitStatus status) {
    const std::string n = try_utf8_to_gbk(name).value_or("?");
    // A program of the chain stopped by a signal (Ctrl-C, SIGTERM, a closed output) ends by that
    // signal after its clean-up, as a crash or a kill does: the exit code is then the signal's
    // number, and the line names the signal.
    if (status == QProcess::CrashExit)
        output_(gbk_message("程序%s被信号", n) +
                gbk(signal_name(code) + "终止(信号" + std::to_string(code) + ")!\n"));
    else if (code == kCompleteExitCode)
        output_(gbk_message("程序%s结束(退出码0)\n", n));
    else if (code == kCancelExitCode)
        output_(gbk_message("程序%s已取消", n) + gbk("(退出码" + std::to_string(code) + ")\n"));
    else
        output_(gbk_message("程序%s出错结束", n) + gbk("(退出码" + std::to_string(code) + ")!\n"));
    auto it = std::find_if(running_.begin(), running_.end(), [p](const Run& r) { return r.process.get() == p; });
    if (it == running_.end()) return;
    // The process object goes once its signal has returned.
    it->process.release()->deleteLater();
    running_.erase(it);
    if (ended_) ended_();
}

void ProgramRuns::TerminateAll() {
    std::vector<QProcess*> ending;
    for (const Run& r : running_) ending.push_back(r.process.get());
    for (QProcess* p : ending) p->terminate();
    // Waiting delivers each end to Ended, which writes its line and forgets the process.
    for (QProcess* p : ending)
        if (p->state() != QProcess::NotRunning) p->waitForFinished(-1);
}

void ProgramRuns::EndQuietly() {
    std::vector<Run> ending = std::move(running_);
    running_.clear();
    for (Run& r : ending) {
        r.process->disconnect();
        r.process->terminate();
    }
    for (Run& r : ending) r.process->waitForFinished(-1);
}

// ---- the snapshot ----

void DocumentSnapshot::Take(const std::vector<framework::Document*>& documents) {
    records_.clear();
    armed_ = true;
    for (framework::Document* d : documents)
        if (std::optional<fs::file_time_type> t = file_time(d->path())) records_.push_back({d, *t});
}

void DocumentSnapshot::Forget(const framework::Document* d) {
    std::erase_if(records_, [d](const Record& r) { return r.document == d; });
}

std::vector<framework::Document*> DocumentSnapshot::Changed() {
    std::vector<framework::Document*> changed;
    if (armed_)
        for (const Record& r : records_)
            if (std::optional<fs::file_time_type> t = file_time(r.document->path()); t && *t != r.time)
                changed.push_back(r.document);
    records_.clear();
    armed_ = false;
    return changed;
}

}  // namespace varl::app
