#include "analysis/program/report.h"

#include <algorithm>

#include "analysis/runtime/unwritable_values.h"
#include "common/gbk.h"

namespace varl::program {

const std::array<std::string, 11>& banner_lines() {
    // The word VARL drawn with its own letters, four letters of 13 columns 2 apart.
    static const std::array<std::string, 11> lines = [] {
        const char* v[11] = {"VV         VV", "VV         VV", " VV       VV ", " VV       VV ",
                             "  VV     VV  ", "  VV     VV  ", "   VV   VV   ", "   VV   VV   ",
                             "    VV VV    ", "     VVV     ", "      V      "};
        const char* a[11] = {"     AAA     ", "    AA AA    ", "   AA   AA   ", "  AA     AA  ",
                             " AA       AA ", " AA       AA ", " AAAAAAAAAAA ", " AA       AA ",
                             " AA       AA ", " AA       AA ", " AA       AA "};
        const char* r[11] = {"RRRRRRRRR    ", "RR      RR   ", "RR       RR  ", "RR       RR  ",
                             "RR      RR   ", "RRRRRRRRR    ", "RR   RR      ", "RR    RR     ",
                             "RR     RR    ", "RR      RR   ", "RR       RR  "};
        const char* l[11] = {"LL           ", "LL           ", "LL           ", "LL           ",
                             "LL           ", "LL           ", "LL           ", "LL           ",
                             "LL           ", "LLLLLLLLLLLL ", "LLLLLLLLLLLL "};
        std::array<std::string, 11> out;
        for (int k = 0; k < 11; ++k) {
            out[k] = std::string(v[k]) + "  " + a[k] + "  " + r[k] + "  " + l[k] + " ";
        }
        return out;
    }();
    return lines;
}

std::string read_report_source_line(const std::string& input_report) {
    TextFile f(input_report, OpenMode::Existing);
    std::string line;
    for (int k = 1; k <= 4; ++k) {
        if (!f.read_line(line)) {
            throw FileError("InputCheckReport " + input_report + " ends after " + std::to_string(k - 1) +
                            " lines; line 4 names the data file");
        }
    }
    f.close();
    return line;
}

FmtItem label(std::string_view utf8) {
    return FmtItem(gbk(utf8));
}

void ReportWriter::blank(int n) {
    for (int k = 0; k < n; ++k) f_->write_line("");
}

void ReportWriter::text(std::string_view utf8) {
    f_->write_line(gbk(utf8));
}

void ReportWriter::raw(std::string_view gbk_text) {
    f_->write_line(gbk_text);
}

void ReportWriter::line(std::string_view utf8_format, std::initializer_list<FmtItem> items) {
    line(utf8_format, std::span<const FmtItem>(items.begin(), items.size()));
}

void ReportWriter::line(std::string_view utf8_format, std::span<const FmtItem> items) {
    // Most formats are ASCII, which GBK holds as it is.
    const bool ascii = std::all_of(utf8_format.begin(), utf8_format.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    const std::string format = ascii ? std::string(utf8_format) : gbk(utf8_format);
    std::string text;
    try {
        text = fformat(format, items);
    } catch (const UnwritableValueError& e) {
        // The report named, the format quoted as written in the source (UTF-8).
        std::string what = e.what();
        if (const std::size_t at = what.find(format); !ascii && at != std::string::npos)
            what.replace(at, format.size(), utf8_format);
        throw UnwritableValueError(f_->path() + ": " + what);
    }
    f_->write_line(text);
}

void ReportWriter::banner(int indent) {
    for (const std::string& l : banner_lines()) f_->write_line(std::string(static_cast<std::size_t>(indent), ' ') + l);
}

void ReportWriter::title_block(std::string_view title, std::string_view english) {
    blank();
    banner(5);
    blank(3);
    text(std::string(18, ' ') + "*******" + std::string(title) + "*******");
    blank();
    text(std::string(17, ' ') + "*******" + std::string(english) + "*******");
    text(std::string(17, ' ') + "            BY PROGRAM \"VARL\"");
    blank();
    raw(std::string(79, '='));
}

void ReportWriter::source_line(std::string_view gbk_source_line) {
    f_->write_line(gbk(" 该结果对应的") + std::string(gbk_source_line));
}

}  // namespace varl::program
