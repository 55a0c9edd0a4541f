// The tables that the table readers of varl-in fill: 4-byte reals or 4-byte integers, ncol columns
// and rows 1..nrow, stored row after row (all columns of one row together), and the limit pairs
// that integer tables are checked against.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace varl::input {

template <class V>
struct TableView {
    std::span<V> values;  // at least ncol * nrow values
    int ncol = 0;
    int nrow = 0;

    // Column j, row r, both 1-based; the caller has checked them.
    V& at(int j, int r) const {
        return values[static_cast<std::size_t>(r - 1) * static_cast<std::size_t>(ncol) +
                      static_cast<std::size_t>(j - 1)];
    }
    // The ncol * nrow values of the whole table.
    std::span<V> all() const { return values.first(static_cast<std::size_t>(ncol) * nrow); }
};

using RealTable = TableView<float>;
using IntegerTable = TableView<std::int32_t>;

// The table whose column gives the x values of the curve codes (station of a row, for example).
// Column c of the table being generated takes its x values from column min(c, ncol) of the
// reference; ncol 0 means no reference table.
struct ReferenceTable {
    std::span<const float> values;
    int ncol = 0;
    int nrow = 0;
};

// Limit pairs (low, high) of an integer table: pair 1 bounds the row number, pair i + 1 column i.
struct ColumnLimits {
    std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
};

}  // namespace varl::input
