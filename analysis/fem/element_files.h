// The two direct-access files that keep member matrices between construction stages.
//
// ElementMatrixFile ("\temp\esm25"): 4224-byte records (528 doubles), record e = element e, the
//   32 x 32 matrix before condensation and transformation as its lower triangle by rows
//   (K(1,1); K(2,1), K(2,2); ...; K(32,1) .. K(32,32)).
// ElementBlockFile ("\temp\esm20"): 3200-byte records (400 doubles), rows and columns 13..32 of the
//   condensed, mode-0 transformed matrix, column by column (column 13 rows 13..32, column 14, ...).
//   Records: element e -> e; member m (2, 3, 4) of rigid joint k -> NELEM + 3(k - 1) + (m - 1);
//   master-slave pair j -> NELEM + 3 NPRGD + j, after every joint member, so that no record holds
//   two members.
// Reading a record that was never written (beyond the end, or all zeros: no member matrix is zero)
// throws FemError naming the file and the record; a term beyond any member's stiffness
// (files::kMatrixTermRange), a damaged file, throws FileError naming the record, the term and its
// value. The block records are also held in memory as
// they are written or first read (400 doubles a member, 5 MB at 1500 members), and read from
// there.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/fem/element.h"
#include "analysis/runtime/files.h"

namespace varl::fem {

// The chain names of the files (the project folder's suffix, resolved by RunContext::file).
// ElementMatrixFile.
inline constexpr std::string_view kElementMatrixFileName = "\\temp\\esm25";
// ElementBlockFile.
inline constexpr std::string_view kElementBlockFileName = "\\temp\\esm20";

inline long joint_member_record(int nelem, int joint, int member) {
    return static_cast<long>(nelem) + 3L * (joint - 1) + (member - 1);
}
inline long pair_record(int nelem, int njoint, int pair) {
    return static_cast<long>(nelem) + 3L * njoint + pair;
}

class ElementFiles {
  public:
    ElementFiles() = default;
    // Opens (mode CreateNew at the analysis's start, Existing for a later reader) both files.
    void open(const std::string& matrix_path, const std::string& block_path, OpenMode mode);
    // Opens both existing files for a later analysis that must leave them as the stage analysis
    // wrote them: a block record written from now on (the rigid joints' and master-slave pairs'
    // members the assembly builds again) is held in memory only and read from there; a matrix
    // record written throws FemError. The files' bytes never change.
    void open_read_only(const std::string& matrix_path, const std::string& block_path);
    bool read_only() const { return read_only_; }
    // Makes room in the tables kept beside the files (the held blocks, global blocks and load
    // condensations) for `records` records, so that they do not move as they fill.
    void reserve(long records);
    bool is_open() const { return matrix_.is_open() && block_.is_open(); }
    void close();

    void write_matrix(int e, const Mat32& K);
    void read_matrix(int e, Mat32& K);
    void write_block(long r, const Mat32& K);
    // Rows and columns 13..32 of K from record r (the rest of K is left as it is).
    void read_block(long r, Mat32& K);
    // The same terms where they are held, column after column: row 13 + i of column 13 + j at
    // 20 j + i; valid until a block record is read or written again.
    std::span<const double> block(long r);
    // Asks the processor to bring record r's held terms into its cache ahead of block(r) (nothing
    // when the record is not held): a loop over the members calls it for the next member.
    void prefetch_block(long r) const;

    // The load condensation of member e (element.h), kept beside the files: `stored` for the
    // matrix of record e of the matrix file (dropped when that record is written again), else for
    // a matrix the caller computes from the model alone (kept while the files are open). Not
    // valid until the caller fills it (load_condensation, or condense_stiffness as the member's
    // stiffness is condensed right after its record is written).
    LoadCondensation& condensation(int e, bool stored);

    // Member e's block turned to global directions as the assembly adds it (rows and columns of
    // the 18 end terms), kept until record e of the block file is written again. Not valid until
    // the caller fills it.
    struct GlobalBlock {
        bool valid = false;
        Mat18 K{};
    };
    GlobalBlock& global_block(int e);

  private:
    DirectFile matrix_, block_;
    bool read_only_ = false;
    std::vector<LoadCondensation> stored_factors_, computed_factors_;
    std::vector<GlobalBlock> global_blocks_;
    // The block file's records as written or first read, so that a record is read from the file
    // once: record r's 400 values at block_terms_[400 (r - 1)] when held_[r - 1]. One array in
    // record order, so that a loop over the members reads their blocks one after another in memory.
    std::vector<double> block_terms_;
    std::vector<char> held_;
    double* held_block(long r);  // record r's place in block_terms_ (made when missing); nullptr for r < 1
    RecordBuilder rec_;
    std::vector<double> buf_;
};

}  // namespace varl::fem
