/*
 * Converts between the chapter 1 control data and the ModelFile header in both directions.
 * model_header_of builds the header to write, and read_model_header reads it from word 0 back into
 * a ControlData. Both copy the 14 counts through two pointer tables that list the fields in the
 * same order, so one index pairs matching fields. int_pairs regroups a flat integer table into
 * pairs.
 */
#include "analysis/input/model_file.h"

#include <algorithm>

namespace varl::input {

namespace {

// The 14 counts of the control data and of the header, in the same order.
std::array<std::int32_t*, kControlCountNumber> control_counts(ControlData& c) {
    return {&c.nsect, &c.nelem,  &c.npoin, &c.nsupp,  &c.nmate, &c.nsupt,  &c.npdek,
            &c.npchk, &c.ngroup, &c.npmsu, &c.nstage, &c.npdis, &c.ndiatp, &c.ndiaph};
}
std::array<std::int32_t*, kControlCountNumber> header_counts(files::ModelCounts& c) {
    return {&c.nsect, &c.nelem,  &c.npoin, &c.nsupp,  &c.nmate, &c.nsupt,  &c.npdek,
            &c.npchk, &c.ngroup, &c.npmsu, &c.nstage, &c.npdis, &c.ndiatp, &c.ndiaph};
}

}  // namespace

files::ModelHeader model_header_of(const ControlData& c) {
    files::ModelHeader h;
    h.version_flag = c.version_flag;
    h.n_values = c.n_values;
    // control_counts takes a non-const reference, so it points into a local copy rather than into
    // the const input.
    ControlData copy = c;
    const auto from = control_counts(copy);
    const auto to = header_counts(h.counts);
    for (std::size_t k = 0; k < from.size(); ++k) *to[k] = *from[k];
    // Extras come only with version 1 and N above the count number, capped at kMaxExtras; for
    // example N = 17 gives 3 unless the cap is smaller.
    const int extras = c.version_flag == 1 && c.n_values > kControlCountNumber
                           ? std::min(c.n_values - kControlCountNumber, kMaxExtras)
                           : 0;
    h.extras.assign(c.extras.begin(), c.extras.begin() + extras);
    return h;
}

ModelHeader read_model_header(StreamFile& model) {
    model.seek_word(0);
    files::WordSource words(model, "ModelFile");
    files::ModelHeader file = files::read_model_header(words);
    ModelHeader h;
    h.version_flag = file.version_flag;
    h.n_values = file.n_values;
    const auto from = header_counts(file.counts);
    const auto to = control_counts(h.counts);
    for (std::size_t k = 0; k < from.size(); ++k) *to[k] = *from[k];
    // Extras beyond kMaxExtras are dropped.
    std::copy_n(file.extras.begin(), std::min<std::size_t>(file.extras.size(), kMaxExtras), h.counts.extras.begin());
    // The version and N are stored in counts too, so the ControlData matches what model_header_of
    // expects.
    h.counts.version_flag = h.version_flag;
    h.counts.n_values = h.n_values;
    h.words = words.word() - 1;
    return h;
}

std::vector<std::array<std::int32_t, 2>> int_pairs(std::span<const std::int32_t> flat) {
    // An odd trailing value is dropped: 5 values give 2 pairs.
    std::vector<std::array<std::int32_t, 2>> pairs(flat.size() / 2);
    for (std::size_t k = 0; k < pairs.size(); ++k) pairs[k] = {flat[2 * k], flat[2 * k + 1]};
    return pairs;
}

}  // namespace varl::input
