#include "analysis/testing/support.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "common/gbk.h"

namespace varl::testing {

std::string env_or(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : fallback;
}

std::string bin_program(const std::string& name) {
    if (name.find('/') != std::string::npos) return name;
    return env_or("VARL_BIN", ".") + "/" + name;
}

std::string source_file(const std::string& relative) {
    return env_or("VARL_SOURCE", VARL_SOURCE_DIR) + "/" + relative;
}

std::vector<fs::path> template_and_example_data_files() {
    std::vector<fs::path> templates, examples;
    const fs::path installed = fs::path(env_or("VARL_BIN", ".")).parent_path() / "example";
    std::error_code missing;  // no installed folder: no templates
    for (const auto& f : fs::directory_iterator(installed, missing))
        if (f.is_regular_file() && f.path().filename().string().rfind("template.", 0) == 0 &&
            f.path().extension() != ".tmp")
            templates.push_back(f.path());
    for (const auto& e : fs::directory_iterator(fs::path(env_or("VARL_SOURCE", ".")) / "examples")) {
        if (!fs::is_directory(e.path() / "DATA")) continue;
        for (const auto& f : fs::directory_iterator(e.path() / "DATA"))
            if (f.path().extension() == ".dat") examples.push_back(f.path());
    }
    std::sort(templates.begin(), templates.end());
    std::sort(examples.begin(), examples.end());
    templates.insert(templates.end(), examples.begin(), examples.end());
    return templates;
}

TempDir::TempDir(const std::string& prefix) {
    std::string tmpl = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder " + tmpl);
    dir_ = tmpl;
    text_ = tmpl;
}

TempDir::~TempDir() {
    if (keep_) return;
    std::error_code ec;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
}

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + p.string());
}

std::vector<std::string> split_lines(const std::string& s) {
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(s);
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

bool has_line(const std::vector<std::string>& lines, const std::string& want) {
    for (const std::string& l : lines) {
        if (l == want) return true;
    }
    return false;
}

std::vector<std::uint32_t> file_words(const fs::path& p) {
    const std::string b = read_file(p);
    std::vector<std::uint32_t> w(b.size() / 4);
    if (!w.empty()) std::memcpy(w.data(), b.data(), w.size() * 4);
    return w;
}

std::vector<std::vector<std::uint32_t>> file_records(const fs::path& p) {
    const std::string b = read_file(p);
    std::vector<std::vector<std::uint32_t>> recs;
    std::size_t at = 0;
    while (at < b.size()) {
        std::uint32_t len = 0, tail = 0;
        if (b.size() - at < 8) throw std::runtime_error("damaged record frame in " + p.string());
        std::memcpy(&len, b.data() + at, 4);
        if (len > b.size() - at - 8) throw std::runtime_error("damaged record frame in " + p.string());
        std::memcpy(&tail, b.data() + at + 4 + len, 4);
        if (tail != len) throw std::runtime_error("damaged record frame in " + p.string());
        std::vector<std::uint32_t> r(len / 4);
        if (!r.empty()) std::memcpy(r.data(), b.data() + at + 4, r.size() * 4);
        recs.push_back(r);
        at += 8 + len;
    }
    return recs;
}

std::vector<std::vector<std::int32_t>> read_int_records(const fs::path& p) {
    std::vector<std::vector<std::int32_t>> records;
    try {
        for (const std::vector<std::uint32_t>& r : file_records(p)) records.emplace_back(r.begin(), r.end());
    } catch (const std::runtime_error&) {
        records.push_back({-999999});
    }
    return records;
}

std::int32_t as_int(std::uint32_t w) {
    return static_cast<std::int32_t>(w);
}

float as_real(std::uint32_t w) {
    float f;
    std::memcpy(&f, &w, 4);
    return f;
}

long test_receiver(int k) {
    return 10000 + (static_cast<long>(::getpid()) * 7 + k) % 80000;
}

TempProject::TempProject(long receiver) : receiver_(receiver) {
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string tmpl = (base / "varl-in-test-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    root_ = tmpl;
    dir_ = root_ / "Bridge";
    for (const char* sub : {"DATA", "TEMP", "RESULT", "GRAPH"}) fs::create_directories(dir_ / sub);
    sockets_ = root_ / "run";
    fs::create_directories(sockets_);
    ::chmod(sockets_.c_str(), 0700);
    // The done sockets of this test live in a private folder.
    ::setenv("XDG_RUNTIME_DIR", sockets_.c_str(), 1);
    data_ = dir_ / "DATA" / "bridge.dat";
    write_path_pth(data_.string());
}

TempProject::~TempProject() {
    std::error_code ec;
    fs::remove_all(root_, ec);
}

std::string TempProject::write(const std::string& name, const std::string& bytes) const {
    write_file(dir_ / name, bytes);
    return path(name);
}

std::string TempProject::report_utf8() const {
    return gbk_to_utf8(read_file(report_path()));
}

std::vector<std::string> TempProject::report_lines_utf8() const {
    return split_lines(report_utf8());
}

void TempProject::write_data(const std::string& utf8_text) const {
    write_file(data_, gbk(utf8_text));
}

void TempProject::write_path_pth(const std::string& data_file, long stages, long flag) const {
    write_file(dir_ / "path.pth", "/opt/varl/bin\n" + dir_.string() + "\n" + data_file + "\n" +
                                      std::to_string(receiver_) + "\n" + std::to_string(stages) + "\n3\n" +
                                      std::to_string(flag) + "\n0\n");
}

void TempProject::write_raw_path_pth(const std::string& text) const {
    write_file(dir_ / "path.pth", text);
}

std::string TempProject::path_pth() const {
    return read_file(dir_ / "path.pth");
}

void TempProject::set_program_folder(const std::string& folder) const {
    const std::string text = path_pth();
    write_raw_path_pth(folder + text.substr(text.find('\n')));
}

std::string installed_program_folder() {
    return fs::absolute(fs::path(bin_program("varl-in")).parent_path()).string();
}

RunResult run_headless(const fs::path& dir, const std::string& program, const std::string& shell_prefix) {
    const TempDir streams("varl-run");
    const fs::path out = streams.dir() / "stdout.txt", err = streams.dir() / "stderr.txt";
    const std::string cmd = shell_prefix + "cd " + shell_quoted(dir) + " && VARL_HEADLESS=1 " + shell_quoted(program) +
                            " >" + shell_quoted(out) + " 2>" + shell_quoted(err) + " </dev/null";
    const int status = std::system(cmd.c_str());
    RunResult r;
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = read_file(out);
    r.err = read_file(err);
    return r;
}

RunResult TempProject::run(const std::string& program, const std::string& shell_prefix) const {
    return run_headless(dir_, program, shell_prefix);
}

RunResult TempProject::run_answered(const std::string& program, const std::string& answers) const {
    const std::string file = write("answers.txt", answers);
    return run(program, "export VARL_ANSWERS='" + file + "'; ");
}

void record_completed_run(const TempProject& p, const std::string& program,
                          const std::vector<std::string>& upstream) {
    const fs::path path = p.dir() / ".varl.chain";
    long next = 1;
    std::vector<std::string> records;
    std::error_code ec;
    if (fs::exists(path, ec)) {
        for (const std::string& line : split_lines(read_file(path))) {
            std::istringstream in(line);
            std::string word, name;
            in >> word >> name;
            if (word == "next-run") next = std::stol(name);
            if ((word == "completed" || word == "begun") && name != program) records.push_back(line);
        }
    }
    std::string line = "completed " + program + " " + std::to_string(next);
    for (const std::string& up : upstream) {
        for (const std::string& r : records) {
            std::istringstream in(r);
            std::string word, name, run;
            in >> word >> name >> run;
            if (word == "completed" && name == up) line += " " + up + "=" + run;
        }
    }
    records.push_back(line);
    std::string text = "VARL-CHAIN-STATE 1\nnext-run " + std::to_string(next + 1) + "\n";
    for (const std::string& r : records) text += r + "\n";
    write_file(path, text);
}

std::vector<RunResult> run_chain(const TempProject& p, const std::vector<ChainStep>& steps,
                                 const std::function<void(std::size_t)>& between) {
    std::vector<RunResult> results;
    for (const ChainStep& s : steps) {
        if (!results.empty() && between) between(results.size());
        const std::string program = bin_program(s.program);
        results.push_back(s.answers.empty() ? p.run(program) : p.run_answered(program, s.answers));
        if (results.back().exit_code != 0) break;
    }
    return results;
}

RunResult run_signalled(const TempProject& p, const std::string& program, const std::string& answers,
                        const Signal& s) {
    const std::string path = s.file.empty() ? "" : "-P " + shell_quoted(p.path(s.file)) + " ";
    const std::string trace = "exec strace -f -o /dev/null " + path + "-e trace=" + s.syscall + " -e inject=" +
                              s.syscall + ":signal=" + s.signal + ":when=" + std::to_string(s.when) + " " +
                              shell_quoted(bin_program(program)) + " \"$@\"\n";
    const std::string wrapper = p.write("traced-" + program, "#!/bin/sh\n" + trace);
    fs::permissions(wrapper, fs::perms::owner_all);
    return answers.empty() ? p.run(wrapper) : p.run_answered(wrapper, answers);
}

std::string command_output(const std::string& cmd, int* status) {
    std::string out;
    std::FILE* p = ::popen(cmd.c_str(), "r");
    if (p == nullptr) {
        if (status) *status = -1;
        return out;
    }
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    const int s = ::pclose(p);
    if (status) *status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
    return out;
}

std::string shell_quoted(const fs::path& p) {
    return '\'' + p.string() + "'";
}

std::string python_output(const std::string& script, const std::string& args) {
    return python_output_fed(script, args, "");
}

std::string python_output_fed(const std::string& script, const std::string& args, const std::string& input) {
    const std::string python = env_or("VARL_PYTHON", "/usr/bin/python3");
    std::string cmd = shell_quoted(python) + " " + shell_quoted(source_file(script)) + " " + args;
    TempDir stdin_dir("varl-oracle");
    if (!input.empty()) {
        write_file(stdin_dir.dir() / "stdin.txt", input);
        cmd += " <" + shell_quoted(stdin_dir.dir() / "stdin.txt");
    } else {
        cmd += " </dev/null";
    }
    int status = 0;
    const std::string out = command_output(cmd, &status);
    if (status != 0) throw std::runtime_error(script + " " + args + " failed:\n" + out);
    return out;
}

std::string python_code_output(const std::string& code) {
    TempDir dir("varl-oracle");
    write_file(dir.dir() / "code.py", code);
    int status = 0;
    const std::string out = command_output(
        shell_quoted(env_or("VARL_PYTHON", "/usr/bin/python3")) + " - <" + shell_quoted(dir.dir() / "code.py"), &status);
    if (status != 0) throw std::runtime_error("python failed:\n" + out);
    return out;
}

long printed_number(const std::string& out, const std::string& name) {
    for (const std::string& line : split_lines(out)) {
        if (line.rfind(name + " = ", 0) == 0) return std::stol(line.substr(name.size() + 3));
    }
    return -1;
}

long chapter6_word(const fs::path& model) {
    const std::string out = python_output("tools/modeldump/modeldump.py", shell_quoted(model) + " --segments");
    return printed_number(out, "header words") + printed_number(out, "segments 2-4 words") +
           printed_number(out, "segment 5 words") + 1;
}

std::string fortran_output(const fs::path& dir, const std::string& source, const std::string& input) {
    const std::string gfortran = env_or("VARL_GFORTRAN", "gfortran");
    write_file(dir / "oracle.f90", source);
    int status = 0;
    const std::string log = command_output("cd " + shell_quoted(dir) + " && " + shell_quoted(gfortran) +
                                               " -o oracle oracle.f90 2>&1",
                                           &status);
    if (status != 0) throw std::runtime_error("gfortran failed:\n" + log);
    write_file(dir / "oracle.in", input);
    const std::string out = command_output("cd " + shell_quoted(dir) + " && ./oracle <oracle.in", &status);
    if (status != 0) throw std::runtime_error("the Fortran oracle failed:\n" + out);
    return out;
}

}  // namespace varl::testing
