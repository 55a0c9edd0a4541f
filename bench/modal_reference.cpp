#include "modal_reference.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "analysis/dynamics/modal_inputs.h"

namespace varl::bench {

namespace fs = std::filesystem;

namespace {

std::string read_text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

// The frequencies (Hz) of the report's table: the lines of four numbers after its head, the first
// an integer and the others with the exponent letter D.
std::vector<double> report_frequencies(const fs::path& report) {
    std::istringstream in(read_text(report));
    std::vector<double> f;
    for (std::string line; std::getline(in, line);) {
        if (line.find('D') == std::string::npos) continue;
        std::istringstream w(line);
        int mode = 0;
        std::string fs_, om, t;
        if (!(w >> mode >> fs_ >> om >> t) || mode != static_cast<int>(f.size()) + 1) continue;
        for (char& c : fs_)
            if (c == 'D') c = 'E';
        f.push_back(std::stod(fs_));
    }
    return f;
}

// Writes K (upper triangle, COO) and the masses for eigsh_reference.py.
void write_reference_inputs(const fs::path& project, const fs::path& out) {
    const varl::dynamics::ModalInputs in = varl::dynamics::read_modal_inputs(
        {(project / "TEMP/1-3.006").string(), (project / "TEMP/2-3.007").string(), (project / "TEMP/1-2.001").string(),
         (project / "TEMP/1-2.004").string(), (project / "TEMP/1-2.003").string()});
    const std::vector<double> mass = varl::dynamics::modal_masses(in);
    std::vector<std::int32_t> rows, cols;
    std::vector<double> vals;
    const auto& maxa = in.stiffness.maxa;
    for (std::size_t c = 0; c < maxa.size(); ++c) {
        const long last = maxa[c], first = c == 0 ? 1 : maxa[c - 1] + 1;
        for (long a = first; a <= last; ++a) {
            const double v = in.stiffness.skyline[static_cast<std::size_t>(a - 1)];
            if (v == 0.0) continue;
            rows.push_back(static_cast<std::int32_t>(c) - static_cast<std::int32_t>(last - a));
            cols.push_back(static_cast<std::int32_t>(c));
            vals.push_back(v);
        }
    }
    fs::create_directories(out);
    std::ofstream(out / "k_rows.i32", std::ios::binary).write(reinterpret_cast<const char*>(rows.data()), rows.size() * 4);
    std::ofstream(out / "k_cols.i32", std::ios::binary).write(reinterpret_cast<const char*>(cols.data()), cols.size() * 4);
    std::ofstream(out / "k_vals.f64", std::ios::binary).write(reinterpret_cast<const char*>(vals.data()), vals.size() * 8);
    std::ofstream(out / "mass.f64", std::ios::binary).write(reinterpret_cast<const char*>(mass.data()), mass.size() * 8);
}

EigshRun run_eigsh(const fs::path& script, const fs::path& folder, std::size_t modes) {
    EigshRun r;
    const fs::path out = folder / "eigsh.out";
    r.process = run_command(folder, {"/usr/bin/python3", script.string(), folder.string(), std::to_string(modes)}, out);
    std::istringstream lines(read_text(out));
    std::string head;
    std::getline(lines, head);
    if (r.process.exit_code != 0 || head.rfind("eigsh_s = ", 0) != 0) return r;
    r.eigsh_s = std::stod(head.substr(10));
    for (double f; lines >> f;) r.frequencies.push_back(f);
    return r;
}

double largest_relative_difference(const std::vector<double>& ours, const std::vector<double>& reference) {
    if (ours.size() != reference.size()) return -1;
    double diff = 0;
    for (std::size_t i = 0; i < ours.size(); ++i) diff = std::max(diff, std::fabs(ours[i] / reference[i] - 1.0));
    return diff;
}

}  // namespace varl::bench
