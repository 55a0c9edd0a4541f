#include "analysis/input/model_file.h"

#include <array>

namespace varl::input {

namespace {

// The 14 counts in the order ModelFile holds them.
std::array<std::int32_t*, kControlCountNumber> counts_in_file_order(ControlData& c) {
    return {&c.nsect, &c.nelem,  &c.npoin, &c.nsupp,  &c.nmate, &c.nsupt,  &c.npdek,
            &c.npchk, &c.ngroup, &c.npmsu, &c.nstage, &c.npdis, &c.ndiatp, &c.ndiaph};
}

}  // namespace

void write_model_counts(StreamFile& model, const ControlData& c) {
    const std::array<std::int32_t, kControlCountNumber> words = {
        c.nsect, c.nelem,  c.npoin, c.nsupp,  c.nmate, c.nsupt,  c.npdek,
        c.npchk, c.ngroup, c.npmsu, c.nstage, c.npdis, c.ndiatp, c.ndiaph};
    model.put_i32s(words);
}

void write_model_extras(StreamFile& model, const ControlData& c, int n) {
    for (int i = 0; i < n && i < kMaxExtras; ++i) model.put_i32(c.extras[i]);
}

void patch_model_nsect(const std::string& path, int version_flag, std::int32_t nsect) {
    StreamFile model(path, OpenMode::Existing);
    const long word = model_nsect_word(version_flag);
    if (model.word_count() < word) {
        throw FileError(path + ": ModelFile holds " + std::to_string(model.word_count()) +
                        " words, too short for its header word of NSECT (word " + std::to_string(word) + ")");
    }
    model.seek_word(word - 1);
    model.put_i32(nsect);
    model.close();
}

ModelHeader read_model_header(StreamFile& model) {
    ModelHeader h;
    model.seek_word(0);
    if (model.word_count() < 1) throw FileError("ModelFile is empty: no version word");
    h.version_flag = model.get_i32();
    if (h.version_flag != 0 && h.version_flag != 1) {
        throw FileError("ModelFile word 1: version flag " + std::to_string(h.version_flag) +
                        ", expected 0 or 1");
    }
    const long need = 1 + h.version_flag + kControlCountNumber;
    if (model.word_count() < need) {
        throw FileError("ModelFile holds " + std::to_string(model.word_count()) +
                        " words, its header needs " + std::to_string(need));
    }
    if (h.version_flag == 1) {
        h.n_values = model.get_i32();
        if (h.n_values < 0 || h.n_values > kMaxChapter1Values) {
            throw FileError("ModelFile word 2: N = " + std::to_string(h.n_values) + ", expected 0 to " +
                            std::to_string(kMaxChapter1Values));
        }
    }
    for (std::int32_t* p : counts_in_file_order(h.counts)) *p = model.get_i32();
    const int extras =
        h.version_flag == 1 && h.n_values > kControlCountNumber ? h.n_values - kControlCountNumber : 0;
    if (model.word_count() < need + extras) {
        throw FileError("ModelFile holds " + std::to_string(model.word_count()) + " words, its header with " +
                        std::to_string(extras) + " extra values needs " + std::to_string(need + extras));
    }
    for (int i = 0; i < extras; ++i) h.counts.extras[i] = model.get_i32();
    h.counts.version_flag = h.version_flag;
    h.counts.n_values = h.n_values;
    h.words = need + extras;
    return h;
}

}  // namespace varl::input
