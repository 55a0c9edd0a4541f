// The brute force of a vehicle column on a piecewise-linear line (tools/vehicle_oracle/column_brute.py)
// for the tests: the best column of each travel direction in 1 mm steps, its value and the value
// of a second line under the same axles.
#pragma once

#include <array>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/testing/support.h"

namespace varl::live::test {

// A column as the vehicle table's 13 fields: F1 F2 H3 H4 H5 d6 .. d13.
using ColumnFields = std::array<float, 13>;

// The best column of travel direction d at index d (1, 2; 0 unused).
struct ColumnOracle {
    std::array<double, 3> max{}, other{};
    double best() const { return max[1] > max[2] ? max[1] : max[2]; }
};

inline double printed_oracle_value(const std::string& out, const std::string& name) {
    const std::size_t at = out.find("\n" + name + " = ");
    if (at == std::string::npos) throw std::runtime_error("column oracle printed no " + name + ": " + out);
    return std::stod(out.substr(at + name.size() + 4));
}

// `o` the sought line and `other` the second line, both at the abscissae `w`.
inline ColumnOracle column_brute_force(const ColumnFields& column, const std::vector<float>& w,
                                       const std::vector<float>& o, const std::vector<float>& other) {
    std::ostringstream json;
    json.precision(9);
    auto list = [&json](const auto& values) {
        json << '[';
        for (std::size_t i = 0; i < values.size(); ++i) json << (i ? "," : "") << values[i];
        json << ']';
    };
    json << "{\"column\":";
    list(column);
    json << ",\"w\":";
    list(w);
    json << ",\"o\":";
    list(o);
    json << ",\"others\":[";
    list(other);
    json << "]}";
    const std::string out =
        '\n' + varl::testing::python_output_fed("tools/vehicle_oracle/column_brute.py", "", json.str());
    ColumnOracle r;
    for (int d : {1, 2}) {
        r.max[static_cast<std::size_t>(d)] = printed_oracle_value(out, "max" + std::to_string(d));
        r.other[static_cast<std::size_t>(d)] = printed_oracle_value(out, "other" + std::to_string(d) + "_0");
    }
    return r;
}

}  // namespace varl::live::test
