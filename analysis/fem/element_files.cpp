/*
 * Keeps each member's element-matrix record (the lower triangle of its 32 x 32 stiffness) and
 * element-block record (the 20 x 20 block of terms 13..32) in two direct-access files. Every block
 * that is written or read is also held in memory. Writing a matrix or a block marks that member's
 * stored condensation factors or global block invalid, so they are formed again. Records are
 * 1-based, and reading a record that was never written throws FemError.
 */
#include "analysis/fem/element_files.h"

#include <algorithm>
#include <cstdio>

#include "analysis/files/value_ranges.h"

namespace varl::fem {

namespace {
// The lower triangle of a 32 x 32 matrix has 32*33/2 = 528 terms.
constexpr std::size_t kMatrixLength = 4224;  // 528 doubles
// The 20 x 20 block of the 0-based terms 12..31.
constexpr std::size_t kBlockLength = 3200;   // 400 doubles
constexpr std::size_t kBlockTerms = kBlockLength / sizeof(double);

// Reads n doubles of record r into buf. A record outside 1..record_count, or one whose terms are
// all zero, counts as never written.
void read_record(DirectFile& f, long r, std::size_t n, std::vector<double>& buf) {
    if (r < 1 || r > f.record_count())
        throw FemError({" element record " + std::to_string(r) + " of " + f.path() +
                        " was never written"});
    buf.resize(n);
    f.read(r).f64s(buf);
    if (std::all_of(buf.begin(), buf.end(), [](double v) { return v == 0.0; }))
        throw FemError({" element record " + std::to_string(r) + " of " + f.path() +
                        " was never written"});
    // A term beyond any member's stiffness says the file is damaged (FileError naming the term,
    // its value in seven significant digits).
    const auto bad = std::find_if(buf.begin(), buf.end(), [](double v) { return !files::kMatrixTermRange.holds(v); });
    // The term is reported 1-based within the record.
    if (bad != buf.end()) {
        char value[64];
        std::snprintf(value, sizeof value, " = %.7G, expected %.7G to %.7G", *bad, files::kMatrixTermRange.lo,
                      files::kMatrixTermRange.hi);
        throw FileError("element record " + std::to_string(r) + " of " + f.path() + ": term " +
                        std::to_string(bad - buf.begin() + 1) + value + ", beyond any member's stiffness");
    }
}
}  // namespace

// Opening again drops every cached factor set and held block, since they came from the previous
// files.
void ElementFiles::open(const std::string& matrix_path, const std::string& block_path,
                        OpenMode mode) {
    matrix_.open(matrix_path, mode, kMatrixLength);
    block_.open(block_path, mode, kBlockLength);
    read_only_ = false;
    stored_factors_.clear();
    computed_factors_.clear();
    block_terms_.clear();
    held_.clear();
    global_blocks_.clear();
}

// open clears read_only_, so the flag can only be set after it.
void ElementFiles::open_read_only(const std::string& matrix_path, const std::string& block_path) {
    open(matrix_path, block_path, OpenMode::Existing);
    read_only_ = true;
}

void ElementFiles::reserve(long records) {
    const std::size_t n = static_cast<std::size_t>(std::max(records, 0L));
    stored_factors_.reserve(n);
    computed_factors_.reserve(n);
    block_terms_.reserve(n * kBlockTerms);
    held_.reserve(n);
    global_blocks_.reserve(n);
}

// Grows on demand, and an e below 1 maps to the first entry. A returned reference holds only until
// a later call with a higher e resizes the vector.
LoadCondensation& ElementFiles::condensation(int e, bool stored) {
    std::vector<LoadCondensation>& v = stored ? stored_factors_ : computed_factors_;
    const std::size_t k = static_cast<std::size_t>(std::max(e, 1) - 1);
    if (v.size() <= k) v.resize(k + 1);
    return v[k];
}

void ElementFiles::close() {
    if (matrix_.is_open()) matrix_.close();
    if (block_.is_open()) block_.close();
}

void ElementFiles::write_matrix(int e, const Mat32& K) {
    if (read_only_)
        throw FemError({" element matrix record " + std::to_string(e) + " of " + matrix_.path() +
                        " written while the file is open for reading only"});
    // Goes row by row over columns 0..r, the order read_matrix takes back.
    rec_.clear();
    for (int r = 0; r < 32; ++r)
        for (int c = 0; c <= r; ++c) rec_.f64(K[r][c]);
    matrix_.write(e, rec_);
    // Factors formed from the old matrix no longer hold.
    if (e >= 1 && static_cast<std::size_t>(e) <= stored_factors_.size())
        stored_factors_[static_cast<std::size_t>(e) - 1].valid = false;
}

void ElementFiles::read_matrix(int e, Mat32& K) {
    read_record(matrix_, e, 528, buf_);
    std::size_t k = 0;
    for (int r = 0; r < 32; ++r)
        for (int c = 0; c <= r; ++c) K[r][c] = buf_[k++];
}

// Goes column by column over terms 12..31, the order read_block takes back.
void ElementFiles::write_block(long r, const Mat32& K) {
    rec_.clear();
    for (int c = 12; c < 32; ++c)
        for (int row = 12; row < 32; ++row) rec_.f64(K[row][c]);
    // held is null only for r below 1. In read-only mode the block goes only to memory, so later
    // reads of r see it while the file keeps its old record.
    double* held = held_block(r);
    if (read_only_ && held == nullptr)
        throw FemError({" element block record " + std::to_string(r) + " of " + block_.path() +
                        " written while the file is open for reading only"});
    if (!read_only_) block_.write(r, rec_);
    if (held != nullptr) {
        for (int c = 12; c < 32; ++c)
            for (int row = 12; row < 32; ++row) *held++ = K[row][c];
        held_[static_cast<std::size_t>(r) - 1] = 1;
    }
    // The member's global block was formed from the old terms.
    if (r >= 1 && static_cast<std::size_t>(r) <= global_blocks_.size())
        global_blocks_[static_cast<std::size_t>(r) - 1].valid = false;
}

// Served from the in-memory copy, which is read from the file the first time. A record number
// below 1 goes straight to read_record, which throws.
std::span<const double> ElementFiles::block(long r) {
    double* held = held_block(r);
    if (held == nullptr) {
        read_record(block_, r, kBlockTerms, buf_);
        return buf_;
    }
    if (!held_[static_cast<std::size_t>(r) - 1]) {
        read_record(block_, r, kBlockTerms, buf_);
        std::copy(buf_.begin(), buf_.end(), held);
        held_[static_cast<std::size_t>(r) - 1] = 1;
    }
    return {held, kBlockTerms};
}

// Acts only on blocks already held: 400 doubles make 50 cache lines of 64 bytes.
void ElementFiles::prefetch_block(long r) const {
    if (r < 1 || static_cast<std::size_t>(r) > held_.size() || !held_[static_cast<std::size_t>(r) - 1]) return;
    const double* held = block_terms_.data() + (static_cast<std::size_t>(r) - 1) * kBlockTerms;
    constexpr std::size_t kLine = 64 / sizeof(double);  // doubles per cache line
    for (std::size_t k = 0; k < kBlockTerms; k += kLine) __builtin_prefetch(held + k);
}

void ElementFiles::read_block(long r, Mat32& K) {
    const std::span<const double> v = block(r);
    std::size_t k = 0;
    for (int c = 12; c < 32; ++c)
        for (int row = 12; row < 32; ++row) K[row][c] = v[k++];
}

// Grows the store to cover record r, with the new slots marked not held. Resizing may move
// block_terms_, so a span returned by block stays valid only until a higher record is first taken.
double* ElementFiles::held_block(long r) {
    if (r < 1) return nullptr;  // no such record: read_record reports it
    const std::size_t k = static_cast<std::size_t>(r) - 1;
    if (held_.size() <= k) {
        held_.resize(k + 1, 0);
        block_terms_.resize((k + 1) * kBlockTerms);
    }
    return block_terms_.data() + k * kBlockTerms;
}

// Grows on demand like condensation, and an e below 1 maps to the first entry.
ElementFiles::GlobalBlock& ElementFiles::global_block(int e) {
    const std::size_t k = static_cast<std::size_t>(std::max(e, 1) - 1);
    if (global_blocks_.size() <= k) global_blocks_.resize(k + 1);
    return global_blocks_[k];
}

}  // namespace varl::fem
