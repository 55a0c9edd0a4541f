// Fuzz target of the intermediate-file readers: arbitrary bytes read as a sequential record file
// (every record, every item kind, backspace and rewind), as a direct-access file of a length taken
// from the input, and as a stream of 4-byte words. A FileError is the normal end of a damaged
// file; a crash, a sanitizer report or a read outside the data is a finding.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "analysis/runtime/files.h"
#include "fuzz/fuzz_input_file.h"

namespace {

using varl::fuzz::write_input;
const std::string& g_path = varl::fuzz::input_path();

void read_as_records() {
    try {
        varl::RecordFile f(g_path, varl::OpenMode::Existing);
        int n = 0;
        while (!f.at_end() && n < 10000) {
            varl::RecordReader r = f.read();
            ++n;
            const std::size_t bytes = r.size();
            // Every item kind, then past the end on purpose.
            try {
                if (bytes >= 4) (void)r.i32();
                if (r.remaining() >= 8) (void)r.f64();
                while (r.remaining() >= 4) (void)r.f32();
                (void)r.i32();
            } catch (const varl::FileError&) {
            }
            if (n % 3 == 0) {
                f.backspace();
                (void)f.read();
            }
        }
        f.rewind();
        if (!f.at_end()) (void)f.read();
    } catch (const varl::FileError&) {
    }
}

void read_as_direct(std::size_t length) {
    try {
        varl::DirectFile f(g_path, varl::OpenMode::Existing, length);
        const long count = f.record_count();
        for (long r = 1; r <= count + 1 && r <= 1000; ++r) {
            try {
                varl::RecordReader rec = f.read(r);
                while (rec.remaining() >= 4) (void)rec.i32();
            } catch (const varl::FileError&) {
            }
        }
    } catch (const varl::FileError&) {
    }
}

void read_as_stream() {
    try {
        varl::StreamFile f(g_path, varl::OpenMode::Existing);
        const long words = f.word_count();
        for (long w = 0; w <= words && w < 100000; ++w) (void)f.get_i32();
    } catch (const varl::FileError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    varl::fuzz::set_up_input_file("records");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    write_input(data, size);
    read_as_records();
    read_as_direct(size > 0 ? 1 + data[0] % 64 : 4);
    read_as_stream();
    return 0;
}
