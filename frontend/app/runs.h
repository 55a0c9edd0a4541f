// Running the analysis programs from VARLW: the launch commands, the start of a program (its path
// alone, no shell, the project folder as its working folder, its output forwarded to VARLW's own
// and its input empty), the line that tells how each one ended, the done signal's receiver on the
// event loop, and the snapshot of the open documents' file times taken before a start.
#pragma once

#include <QObject>
#include <QProcess>
#include <QSocketNotifier>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/done_listener.h"
#include "frontend/framework/documents.h"

namespace varl::app {

struct LaunchCommand {
    int id;
    const char* program;  // in the program folder, exactly so spelt
    const char* text;     // UTF-8: the output line after the start
};
// The thirteen launch commands in menu order.
const std::vector<LaunchCommand>& launch_commands();

// The receiver of done signals: binds the first free number in 1..kMaxReceiver and calls `done`
// on the event loop once per accepted message, in order. Nothing is bound (receiver() 0) when
// the socket folder is unusable.
class DoneReceiver {
  public:
    explicit DoneReceiver(std::function<void()> done);
    ~DoneReceiver();
    long receiver() const { return listener_ ? listener_->receiver() : 0; }
    // Takes whatever has come (normally the notifier does).
    void Poll();

  private:
    std::function<void()> done_;
    std::unique_ptr<DoneListener> listener_;
    std::unique_ptr<QSocketNotifier> notifier_;
    bool handling_ = false;
};

// The programs not yet ended, by what they are doing: at work (holding their project's lock),
// waiting before their work (at a question or a dialog of their start, the lock never taken), and
// finished (the lock taken and released: the run is over and the window waits at its exit
// question).
struct ProgramCounts {
    int working = 0, waiting = 0, finished = 0;
    int total() const { return working + waiting + finished; }
    bool operator==(const ProgramCounts&) const = default;
};

// The programs started and still running. Each end gets an output line (GBK) with its exit code
// or signal, so that the line that announced the start is never the last word about it.
class ProgramRuns {
  public:
    // `ended` is told of every end, after its line, once the program is no longer counted.
    explicit ProgramRuns(std::function<void(const std::string&)> output, std::function<void()> ended = {});
    ~ProgramRuns();
    // Starts `program_file` (a file-system path) in `working_dir`; false (after a line) when it
    // cannot be started.
    bool Start(const std::string& program_file, const std::string& working_dir);
    // The processes not yet ended (as last seen: Refresh looks again).
    int Running() const;
    int Working() const;
    // Takes the ends of the programs that have ended (their lines written) and notes which
    // programs have taken their project's lock: the holder of the lock, and the last holder
    // named by the lock file once it has released it. Called on each done signal, before each
    // start (the new run may take the lock and name itself in the lock file) and by Counts, so
    // that a run's work is seen however short it was.
    void Refresh();
    // The programs not yet ended, after a Refresh.
    ProgramCounts Counts();
    // SIGTERM to every program still running (they clean up as on an error and end by the
    // signal), then waits for them; each end gets its output line, as any other end does.
    void TerminateAll();

  private:
    struct Run {
        std::unique_ptr<QProcess> process;
        std::string working_dir;
        bool worked = false;  // it has been seen taking its project's lock
    };
    // The run holds its project's lock now.
    static bool Holds(const Run& r);
    void Ended(QProcess* p, const std::string& name, int code, QProcess::ExitStatus status);
    // Ends every program without a word (VARLW itself is going).
    void EndQuietly();
    std::function<void(const std::string&)> output_;
    std::function<void()> ended_;
    std::vector<Run> running_;
};

// The file times of the open documents before a run. The records hold no address that can
// dangle: a closing document is forgotten through Forget.
class DocumentSnapshot {
  public:
    void Take(const std::vector<framework::Document*>& documents);
    void Forget(const framework::Document* d);
    // The documents whose files changed since the snapshot; disarms it (a later call gives none).
    std::vector<framework::Document*> Changed();
    bool armed() const { return armed_; }

  private:
    struct Record {
        framework::Document* document;
        std::filesystem::file_time_type time;
    };
    bool armed_ = false;
    std::vector<Record> records_;
};

}  // namespace varl::app
