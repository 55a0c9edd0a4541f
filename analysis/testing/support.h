// The test-support library of the analysis programs: the environment the tests run in, temporary
// folders, the files a run leaves (whole, as lines, as 4-byte words, as sequential records), a
// project fixture with path.pth, headless runs of a built program with scripted answers, the chain
// runner (varl-in, then varl-dd, then whatever follows) and the oracle runner (Python scripts of
// the source tree, gfortran programs). It includes no program's headers: every test folder links it.
#pragma once

#include <cstdint>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace varl::testing {

namespace fs = std::filesystem;

// ---- environment -------------------------------------------------------------------------------

// The value of an environment variable, or `fallback` when it is unset or empty.
std::string env_or(const char* name, const std::string& fallback);
// A built program of the installation (VARL_BIN, else the current folder); a name with a '/' is
// a path already and is returned as it is.
std::string bin_program(const std::string& name);
// A file of the source tree (VARL_SOURCE, else the tree the library was built from).
std::string source_file(const std::string& relative);

// The data files of the installation's templates (every template.* in the folder example beside
// VARL_BIN) and of every example project of the source tree (examples/*/DATA/*.dat), each kind in
// name order.
std::vector<fs::path> template_and_example_data_files();

// ---- temporary folders -------------------------------------------------------------------------

// A new folder in the system's temporary folder, removed with all it holds when the object goes
// (after giving its owner every permission on it again, which a test may have taken away).
class TempDir {
  public:
    explicit TempDir(const std::string& prefix = "varl-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const fs::path& dir() const { return dir_; }
    // The folder, and a file in it.
    const std::string& path() const { return text_; }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    std::string operator/(const std::string& name) const { return path(name); }
    // Keeps the folder when the object goes (a failed test's files, for inspection).
    void keep() { keep_ = true; }

  private:
    fs::path dir_;
    std::string text_;
    bool keep_ = false;
};

// ---- files -------------------------------------------------------------------------------------

// A file's bytes (empty when it cannot be read), and a file written anew (std::runtime_error when
// it cannot be).
std::string read_file(const fs::path& p);
void write_file(const fs::path& p, const std::string& bytes);
// Lines of a text without their '\n'.
std::vector<std::string> split_lines(const std::string& s);
bool has_line(const std::vector<std::string>& lines, const std::string& want);
// A file as 4-byte little-endian words (a last word cut short is left out).
std::vector<std::uint32_t> file_words(const fs::path& p);
// The records of a sequential record file (a 4-byte byte count before and after each) as 4-byte
// words, decoded here from the bytes; a damaged frame throws std::runtime_error.
std::vector<std::vector<std::uint32_t>> file_records(const fs::path& p);
// The same as signed integers; a damaged frame gives a last record {-999999}, which the caller
// sees as a failure.
std::vector<std::vector<std::int32_t>> read_int_records(const fs::path& p);
std::int32_t as_int(std::uint32_t w);
float as_real(std::uint32_t w);

// ---- runs of built programs --------------------------------------------------------------------

struct RunResult {
    int exit_code = -1;  // -1 when the program did not end by itself
    std::string out;     // standard output (the window's texts, UTF-8)
    std::string err;
};

// Runs a built program headless (VARL_HEADLESS=1) in the folder `dir` with no input; `shell_prefix`
// goes before the command (e.g. "ulimit -v 102400; " or "export VARL_ANSWERS=...; ").
RunResult run_headless(const fs::path& dir, const std::string& program, const std::string& shell_prefix = "");

// A receiver number of this test process (1..99999), different between processes and for each k.
long test_receiver(int k);

// A temporary project folder: DATA, TEMP, RESULT and GRAPH, a path.pth that names it with the
// data file DATA/bridge.dat and the receiver number given, and a private folder for the done
// sockets (XDG_RUNTIME_DIR points there). Everything goes when the object does.
class TempProject {
  public:
    explicit TempProject(long receiver = 0);
    ~TempProject();
    TempProject(const TempProject&) = delete;
    TempProject& operator=(const TempProject&) = delete;

    const fs::path& dir() const { return dir_; }
    const fs::path& data_file() const { return data_; }
    long receiver() const { return receiver_; }
    // A file of the project folder, and one written there (its path).
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    std::string write(const std::string& name, const std::string& bytes) const;
    fs::path temp(const std::string& name) const { return dir_ / "TEMP" / name; }
    fs::path result(const std::string& name) const { return dir_ / "RESULT" / name; }
    // The input check's report (RESULT/input.chk), whole in UTF-8 and as lines.
    fs::path report_path() const { return result("input.chk"); }
    std::string report_utf8() const;
    std::vector<std::string> report_lines_utf8() const;
    // The data file from UTF-8 text (written in GBK).
    void write_data(const std::string& utf8_text) const;

    // path.pth as the front end writes it: eight lines, "%d" numbers.
    void write_path_pth(const std::string& data_file, long stages = 7, long flag = 1) const;
    void write_raw_path_pth(const std::string& text) const;
    std::string path_pth() const;
    // path.pth with `folder` on its first line, the programs' folder (which holds the vehicle table
    // HIGHWAY.LOD), its other lines kept; installed_program_folder() is the build's.
    void set_program_folder(const std::string& folder) const;

    // Runs a built program in the project folder headless, without input; `shell_prefix` goes
    // before the command (e.g. "ulimit -v 102400; ").
    RunResult run(const std::string& program, const std::string& shell_prefix = "") const;
    // The same with the answer lines `answers` (e.g. "influence = no\n") in a VARL_ANSWERS file.
    RunResult run_answered(const std::string& program, const std::string& answers) const;

  private:
    long receiver_;
    fs::path root_, dir_, sockets_, data_;
};

// One program of a chain run and the answers it is given ("" for none).
struct ChainStep {
    std::string program;  // e.g. "varl-in" (bin_program)
    std::string answers;
};

// The folder of the built programs (build/bin), absolute.
std::string installed_program_folder();

// Runs the steps in order in the project until one ends with a code other than 0; the results of
// the steps that ran. The data file must be in the project already. `between(k)`, when given, is
// called after step k (1-based) has completed and before the next one starts (to change the files
// a step left).
std::vector<RunResult> run_chain(const TempProject& p, const std::vector<ChainStep>& steps,
                                 const std::function<void(std::size_t)>& between = {});

// Records in the project's chain state (".varl.chain", written from its layout: "VARL-CHAIN-STATE 1",
// "next-run <n>", then "completed <program> <run> [<up>=<run> ...]" lines) a completed run of
// `program` that read the last completed runs of `upstream`, as if the program had run: for a
// test that writes a program's outputs itself. An earlier record of `program` is dropped.
void record_completed_run(const TempProject& p, const std::string& program,
                          const std::vector<std::string>& upstream);

// A signal sent by strace to a program when it makes the `when`-th `syscall` on `file` (a path of
// the project; "" for any file), e.g. {"KILL", "write", "TEMP/1-2.001", 1}.
struct Signal {
    std::string signal;  // "KILL", "TERM", "XFSZ"
    std::string syscall;
    std::string file;
    int when;
};

// `program` (bin_program) run in the project under strace with the signal, answered `answers`
// ("" for none).
RunResult run_signalled(const TempProject& p, const std::string& program, const std::string& answers,
                        const Signal& s);

// ---- oracles -----------------------------------------------------------------------------------

// The standard output of a shell command, and its exit status in `status` (-1 when it could not
// be started or did not end by itself).
std::string command_output(const std::string& cmd, int* status = nullptr);
// The standard output of a Python script of the source tree (its path from the source root) run
// with the Python of the oracles (VARL_PYTHON) on `args` (a shell word list: quote paths with
// shell_quoted). Throws std::runtime_error (with what the script printed) when it ends with a
// code other than 0.
std::string python_output(const std::string& script, const std::string& args);
// The same with `input` on the script's standard input.
std::string python_output_fed(const std::string& script, const std::string& args, const std::string& input);
// The standard output of Python code (its text, given on the interpreter's standard input) run
// with the Python of the oracles; throws std::runtime_error when it fails.
std::string python_code_output(const std::string& code);
// Compiles a Fortran program with the gfortran of the oracles (VARL_GFORTRAN) and runs it in
// `dir` with `input` on its standard input; its standard output. Throws std::runtime_error when it
// cannot be compiled or fails.
std::string fortran_output(const fs::path& dir, const std::string& source, const std::string& input = "");
// The whole number a decoder prints on a line "<name> = <n>" (-1 when it prints none).
long printed_number(const std::string& out, const std::string& name);
// The 1-based ModelFile word at which chapter 6's segment begins: the header and the segments of
// chapters 2 to 5 as the independent decoder tools/modeldump counts them.
long chapter6_word(const fs::path& model);
// A path in single quotes for a shell command.
std::string shell_quoted(const fs::path& p);

}  // namespace varl::testing
