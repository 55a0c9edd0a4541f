// The records of drawings as the independent decoder (tools/bgfdump, through bgf_records.py)
// reads them, for the tests of the diagram programs.
#pragma once

#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/testing/support.h"

namespace varl::diagrams::test {

struct DecodedRecord {
    int file = 0, layer = 0, code = 0;
    std::vector<double> fields;
    std::string text;  // UTF-8
};

// The records of the files, in order.
inline std::vector<DecodedRecord> decode_drawings(const std::vector<std::string>& paths) {
    std::string args;
    for (const auto& p : paths) args += ' ' + testing::shell_quoted(p);
    const std::string out = testing::python_output("analysis/diagrams/tests/bgf_records.py", args);
    std::vector<DecodedRecord> records;
    for (const std::string& line : testing::split_lines(out)) {
        DecodedRecord r;
        const std::size_t bar = line.find(" | ");
        std::istringstream in(line.substr(0, bar));
        in >> r.file >> r.layer >> r.code;
        for (double v; in >> v;) r.fields.push_back(v);
        if (bar != std::string::npos) r.text = line.substr(bar + 3);
        records.push_back(r);
    }
    return records;
}

inline std::vector<DecodedRecord> decode_drawing(const std::string& path) {
    return decode_drawings({path});
}

// The names of the files in a project's GRAPH folder.
inline std::set<std::string> graph_files(const testing::TempProject& p) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(p.dir() / "GRAPH")) names.insert(e.path().filename().string());
    return names;
}

// The records of one code.
inline std::vector<DecodedRecord> of_code(const std::vector<DecodedRecord>& all, int code) {
    std::vector<DecodedRecord> out;
    for (const auto& r : all)
        if (r.code == code) out.push_back(r);
    return out;
}

}  // namespace varl::diagrams::test
