// varl-in on the four templates with one timeline mistake typed into each: something put in a
// stage on a part of the structure that is built in a later stage (an element load, a tendon
// tensioned before the concrete it runs through is cast), a support or a master-slave link that
// is gone before its node stands, and a tendon placed beside the deck. What the stages cannot mean
// is refused (exit code 1) in Chinese naming the edited line and the stage in which the part is
// built; what may be meant is warned about (exit code 0). The expected stages follow from the
// templates' installation times and stage spans (3.5 and 9.3).
#include <gtest/gtest.h>

#include <algorithm>

#include "analysis/input/tests/input_fixture.h"
#include "common/gbk.h"

namespace varl::test {
namespace {

// One edit: the line that begins with `anchor` and a blank or its end (exactly one line of the
// template must) or the line `offset` lines after it, with `from` replaced by `to` (which may hold line breaks).
struct Edit {
    const char* anchor;
    int offset;
    const char* from;
    const char* to;
};

enum class Outcome { Refused, Warned };

struct Mistake {
    const char* name;
    const char* file;  // under data/example/src/
    std::vector<Edit> edits;
    Outcome outcome;
    std::vector<const char*> says;  // parts of the one Chinese message
    int named_edit;                 // the edit whose line the message names (-1: names no line)
    int named_offset;               // the line within that edit's text
};

// Lines counted from 1.
struct Edited {
    std::string text;
    std::vector<long> edit_lines;  // the first line of each edit's text
};

Edited with_edits(const std::string& original, const std::vector<Edit>& edits) {
    std::vector<std::string> lines = split_lines(original);
    Edited out;
    for (const Edit& e : edits) {
        long at = -1;
        int found = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::string& l = lines[i];
            const std::size_t n = std::string(e.anchor).size();
            if (l.compare(0, n, e.anchor) != 0 || (l.size() > n && l[n] != ' ')) continue;
            at = static_cast<long>(i);
            ++found;
        }
        EXPECT_EQ(found, 1) << e.anchor;
        if (found != 1) return out;
        std::string& l = lines[static_cast<std::size_t>(at + e.offset)];
        const std::size_t k = l.find(e.from);
        EXPECT_NE(k, std::string::npos) << l << " / " << e.from;
        if (k == std::string::npos) return out;
        l.replace(k, std::string(e.from).size(), e.to);
        out.edit_lines.push_back(at + e.offset + 1);
    }
    // Edits that add lines come after the others in each case's list, so the recorded lines hold.
    for (const std::string& s : lines) out.text += s + "\n";
    return out;
}

const std::vector<Mistake>& mistakes() {
    static const std::vector<Mistake> kList = {
        // template.001: one precast girder, all of it cast in stage 1 (days 0 to 10), tensioned in stage 1.
        {"template.001: a load in stage 1 on a girder cast in stage 2",
         "template.001.utf8",
         {{" 1    1.0   1", 0, "1.0", "15.0"},
          {" 22   1.0", 0, "1.0", "15.0"},
          {" 1    0.0    10.0    0", 1, "0", "1\n 1   5   7   100.0   0.0\nover"}},
         Outcome::Refused,
         {"第1阶段的第1个单元荷载作用在单元5上", "单元5在第2阶段才安装"},
         2,
         1},
        {"template.001: tendons tensioned in stage 1, the girder cast in stage 2",
         "template.001.utf8",
         {{" 1    1.0   1", 0, "1.0", "15.0"}, {" 22   1.0", 0, "1.0", "15.0"}, {" 1    1   1   30   1   100   2", 0, "", ""}},
         Outcome::Refused,
         {"编号为1的钢筋在第1阶段张拉", "在第2阶段才安装", "张拉阶段IASM应不早于第2阶段"},
         2,
         0},
        {"template.001: a tendon 0.5 m beside the deck", "template.001.utf8",
         {{" 1    0.0   0.0   1.0   0.0   0.0", 0, "0.0   1.0   0.0   0.0", "0.0   1.0   0.0   6.5"}}, Outcome::Warned,
         {"编号为1的钢筋(几何类型1)的横向位置X=6.500m", "在桥面(半宽6.000m)之外0.500m"}, 0, 0},
        {"template.001: a tendon placed at X -49.0", "template.001.utf8",
         {{" 2    0.0   0.0   1.0   0.0   0.0", 0, "0.0   1.0   0.0   0.0", "0.0   1.0   0.0   -49.0"}},
         Outcome::Refused, {"编号为2的钢筋(几何类型2)的横向位置X=-49.000m", "超过桥面宽度的10%"}, 0, 0},

        // template.002: three spans cast span by span, elements 1-12 in stage 1, 13-22 in stage 2,
        // 23-30 in stage 3.
        {"template.002: a load in stage 1 on the third span", "template.002.utf8",
         {{" 1    0.0     20.0    0", 1, "0", "1\n 1   25   7   100.0   0.0\nover"}}, Outcome::Refused,
         {"第1阶段的第1个单元荷载作用在单元25上", "单元25在第3阶段才安装"}, 0, 1},
        {"template.002: the second span's tendons tensioned in stage 1", "template.002.utf8",
         {{" 2    2   1   60   2   100   1", 0, "60   2   100", "60   1   100"}}, Outcome::Refused,
         {"编号为2的钢筋在第1阶段张拉", "在第2阶段才安装"}, 0, 0},
        {"template.002: a temporary support removed as its node is cast", "template.002.utf8",
         {{" 5    23   2   3     3", 0, "23", "27"}}, Outcome::Warned,
         {"第5个支座(节点27)在第3阶段拆除", "节点27在第3阶段才有单元", "从未起作用"}, 0, 0},
        {"template.002: a tendon placed at X -49.0", "template.002.utf8",
         {{" 1    0.0    0.0   1.0    0.0   0.0", 0, "1.0    0.0   0.0", "1.0    0.0   -49.0"}}, Outcome::Refused,
         {"编号为1的钢筋(几何类型1)的横向位置X=-49.000m", "超过桥面宽度的10%"}, 0, 0},

        // template.003: balanced cantilevers; the traveller of stage 2 moved onto block 2 (element 11,
        // cast at day 31, stage 3); the left side span's bottom tendon (group 19, Z 0 to 25) jacked in
        // stage 10, before the closure (element 4, Z 9 to 11, day 116: stage 11).
        {"template.003: a traveller on a block cast in the next stage", "template.003.utf8",
         {{" 1   12   7     600.0   0.0", 0, "12", "11"}}, Outcome::Refused,
         {"第2阶段的第1个单元荷载作用在单元11上", "单元11在第3阶段才安装"}, 0, 0},
        {"template.003: a side-span tendon jacked before the closure", "template.003.utf8",
         {{" 19   10   1   48   11   100   2", 0, "48   11", "48   10"}}, Outcome::Refused,
         {"编号为19的钢筋在第10阶段张拉", "单元4(Z=9.000至11.000m)在第11阶段才安装"}, 0, 0},
        {"template.003: a temporary support removed before its node is cast", "template.003.utf8",
         {{" 5    4    10   12    3", 0, "10   12", "5    9 "}}, Outcome::Warned,
         {"第5个支座(节点4)在第9阶段拆除", "节点4在第10阶段才有单元"}, 0, 0},
        {"template.003: a pier-girder link ended before it starts", "template.003.utf8",
         {{" 1    15   61   111110001   1   100", 0, "1   100", "1   1  "}}, Outcome::Warned,
         {"第1对主从节点(15, 61)自第1阶段起不再作用", "两节点在第1阶段才都有单元"}, -1, 0},
        {"template.003: a tendon placed beside the deck", "template.003.utf8",
         {{" 21   65.0    0.0   66.0    0.0   0.0", 0, "66.0    0.0   0.0", "66.0    0.0   9.0"}}, Outcome::Refused,
         {"编号为21的钢筋(几何类型12)的横向位置X=9.000m", "超过桥面宽度的10%"}, 0, 0},

        // template.004: a curved girder cast and tensioned in stage 1 (days 0 to 30).
        {"template.004: the outer web tendon at X -49.0 for -4.9", "template.004.utf8",
         {{" 1    0.0    0.0   1.0    0.0   -4.9", 0, "-4.9", "-49.0"}}, Outcome::Refused,
         {"编号为1的钢筋(几何类型1)的横向位置X=-49.000m", "超过桥面宽度的10%"}, 0, 0},
        {"template.004: tendons tensioned in stage 1, the girder cast in stage 2",
         "template.004.utf8",
         {{" 1    1.0   1", 0, "1.0", "35.0"}, {" 46   1.0", 0, "1.0", "35.0"}, {" 1    1   1   60   1   100   2", 0, "", ""}},
         Outcome::Refused,
         {"编号为1的钢筋在第1阶段张拉", "在第2阶段才安装"},
         2,
         0},
        {"template.004: a load in stage 1 on a girder cast in stage 2",
         "template.004.utf8",
         {{" 1    1.0   1", 0, "1.0", "35.0"},
          {" 46   1.0", 0, "1.0", "35.0"},
          {" 1    0.0    30.0    0", 1, "0", "1\n 1   20   7   100.0   0.0\nover"}},
         Outcome::Refused,
         {"第1阶段的第1个单元荷载作用在单元20上", "单元20在第2阶段才安装"},
         2,
         1},
    };
    return kList;
}

TEST(TimelineMistakes, VarlInRefusesOrWarnsNamingTheLineAndTheStage) {
    for (const Mistake& m : mistakes()) {
        SCOPED_TRACE(m.name);
        const Edited e = with_edits(read_file(fs::path(VARL_SOURCE_DIR) / "data/example/src" / m.file), m.edits);
        ASSERT_EQ(e.edit_lines.size(), m.edits.size());
        TempProject p;
        p.write_data(e.text);
        const RunResult r = p.run(bin_program("varl-in"));
        std::string message;
        for (const std::string& l : p.report_lines_utf8()) {
            bool all = l.rfind(m.outcome == Outcome::Refused ? " x" : " ???警告:", 0) == 0;
            for (const char* part : m.says) all = all && l.find(part) != std::string::npos;
            if (all) message = l;
        }
        ASSERT_FALSE(message.empty()) << r.out << r.err;
        EXPECT_EQ(r.exit_code, m.outcome == Outcome::Refused ? 1 : 0) << r.err;
        if (m.outcome == Outcome::Refused) {
            EXPECT_NE(r.err.find(m.says.front()), std::string::npos) << r.err;
        }
        if (m.named_edit < 0) continue;
        const long line = e.edit_lines[static_cast<std::size_t>(m.named_edit)] + m.named_offset;
        const std::vector<long> named = named_data_lines(message);
        EXPECT_NE(std::find(named.begin(), named.end(), line), named.end()) << message << " / line " << line;
    }
}

// The templates and the examples as shipped: no timeline message.
TEST(TimelineMistakes, ShippedModelsPassWithoutAWord) {
    std::vector<fs::path> models;
    for (int k = 1; k <= 4; ++k)
        models.push_back(fs::path(VARL_SOURCE_DIR) / "data/example/src" / ("template.00" + std::to_string(k) + ".utf8"));
    for (const auto& d : fs::directory_iterator(fs::path(VARL_SOURCE_DIR) / "examples"))
        if (fs::is_directory(d.path() / "DATA"))
            for (const auto& f : fs::directory_iterator(d.path() / "DATA")) models.push_back(f.path());
    for (const fs::path& model : models) {
        SCOPED_TRACE(model.string());
        TempProject p;
        const std::string text = read_file(model);
        if (model.extension() == ".utf8") {
            p.write_data(text);
        } else {
            p.write_data(gbk_to_utf8(text));
        }
        const RunResult r = p.run(bin_program("varl-in"));
        EXPECT_EQ(r.exit_code, 0) << r.err;
        for (const std::string& l : p.report_lines_utf8()) {
            EXPECT_EQ(l.find("警告"), std::string::npos) << l;
            EXPECT_EQ(l.find("错误"), std::string::npos) << l;
        }
    }
}

}  // namespace
}  // namespace varl::test
