// Test helper of chapters 6, 7 and 9: a run of one chapter reader on a clean copy, with the report,
// ModelFile and the record files the chapters write in a temporary folder, read back by hand.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "analysis/input/chapters_6_9.h"
#include "analysis/input/driver.h"
#include "analysis/input/tests/reading_fixture.h"
#include "analysis/runtime/run_stop.h"
#include "common/gbk.h"

namespace varl::input::test {

// Reads the records of a sequential record file from its bytes (4-byte counts before and after).
inline std::vector<std::vector<std::uint32_t>> records_of(const std::string& bytes) {
    std::vector<std::vector<std::uint32_t>> recs;
    std::size_t at = 0;
    while (at + 4 <= bytes.size()) {
        std::uint32_t len = 0;
        std::memcpy(&len, bytes.data() + at, 4);
        std::vector<std::uint32_t> r(len / 4);
        if (len) std::memcpy(r.data(), bytes.data() + at + 4, len);
        std::uint32_t tail = 0;
        std::memcpy(&tail, bytes.data() + at + 4 + len, 4);
        if (tail != len) throw std::runtime_error("damaged record frame");
        recs.push_back(r);
        at += 8 + len;
    }
    return recs;
}

inline std::int32_t as_int(std::uint32_t w) {
    return static_cast<std::int32_t>(w);
}
inline float as_real(std::uint32_t w) {
    float f;
    std::memcpy(&f, &w, 4);
    return f;
}

class ChapterRun {
  public:
    explicit ChapterRun(const std::string& clean_text) {
        InputRun& run = input_run();
        run.clean.open(dir_.write("clean.tmp", clean_text), OpenMode::Existing);
        run.report.open(dir_.path("report.chk"), OpenMode::CreateNew);
        run.model.open(dir_.path("model.bin"), OpenMode::CreateNew);
        InputFiles& f = input_files();
        f.sketch.open(dir_.path("sketch.rec"), OpenMode::CreateNew);
        f.diagram_model.open(dir_.path("diagram.rec"), OpenMode::CreateNew);
        f.section_property.open(dir_.path("property.rec"), OpenMode::CreateNew);
        stage_scratch_file().open(dir_.path("temp88.tmp"), OpenMode::CreateNew);
        run.warning_flag = 0;
        run.table_first_row = 1;
        run.data_line_of_clean_line.clear();
    }
    ~ChapterRun() {
        InputRun& run = input_run();
        run.clean.close();
        run.report.close();
        run.model.close();
        InputFiles& f = input_files();
        f.sketch.close();
        f.diagram_model.close();
        f.section_property.close();
        stage_scratch_file().close();
        for (const char* name : kFiles) RunFiles::finished(dir_.path(name));
    }

    // Runs a reader; true when it ended without a stop (the stop is kept in `stop`).
    bool read(const std::function<void()>& reader) {
        try {
            reader();
            return true;
        } catch (const RunStop& s) {
            stop = s;
            return false;
        }
    }

    // The report's lines (UTF-8).
    std::vector<std::string> report_lines() {
        input_run().report.flush();
        std::vector<std::string> lines;
        std::istringstream in(gbk_to_utf8(read_bytes(dir_.path("report.chk"))));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // ModelFile as 4-byte words (closes it).
    std::vector<std::uint32_t> words() {
        input_run().model.close();
        const std::string b = read_bytes(dir_.path("model.bin"));
        std::vector<std::uint32_t> w(b.size() / 4);
        if (!w.empty()) std::memcpy(w.data(), b.data(), w.size() * 4);
        return w;
    }
    // The records of one of the record files (closes it): "sketch.rec", "diagram.rec",
    // "property.rec" or "temp88.tmp".
    std::vector<std::vector<std::uint32_t>> records(const std::string& name) {
        InputFiles& f = input_files();
        if (name == "sketch.rec") f.sketch.close();
        if (name == "diagram.rec") f.diagram_model.close();
        if (name == "property.rec") f.section_property.close();
        if (name == "temp88.tmp") stage_scratch_file().close();
        return records_of(read_bytes(dir_.path(name)));
    }

    RunStop stop;

  private:
    static constexpr const char* kFiles[] = {"clean.tmp",   "report.chk",   "model.bin", "sketch.rec",
                                             "diagram.rec", "property.rec", "temp88.tmp"};
    TempFolder dir_;
};

inline bool has_line(const std::vector<std::string>& lines, const std::string& want) {
    for (const std::string& l : lines) {
        if (l == want) return true;
    }
    return false;
}

// The index of the first line equal to `want`, or -1.
inline int line_index(const std::vector<std::string>& lines, const std::string& want) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == want) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace varl::input::test
