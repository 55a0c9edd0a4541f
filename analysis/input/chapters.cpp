// The chapters of varl-in's data in their order: each one's title (shown on the screen and echoed
// into the report) with the reader of its data, and the reader of the "OUTPUT TENDON COOR" section.
#include "analysis/input/run_state.h"
#include "analysis/input/chapters_2_4.h"
#include "analysis/input/chapter5_sections.h"
#include "analysis/input/chapters_6_9.h"
#include "analysis/input/chapters_10_12.h"
#include "analysis/input/control.h"
#include "analysis/input/driver.h"
#include "analysis/input/tendon_chapter.h"

namespace varl::input {

namespace {

// Chapter 1 reads the control data and hands on the code year.
void read_chapter1(RunState& run, ChapterHandoff& handoff) {
    handoff.code_year = read_chapter1_control(run);
}

}  // namespace

const ChapterTable& chapter_table() {
    static const ChapterTable table{
        {{
            {"第一章  控制数据", &read_chapter1},
            {"第二章  材料特性", &read_chapter2},
            {"第三章  单元信息", &read_chapter3},
            {"第四章  节点信息", &read_chapter4},
            {"第五章  截面几何尺寸", &read_chapter5},
            {"第六章  约束信息    ", &read_chapter6},
            {"第七章  混凝土收缩徐变信息", &read_chapter7},
            {"第八章  预应力钢筋信息    ", &read_chapter8_tendons},
            {"第九章  施工阶段信息", &read_chapter9},
            {"第十章  荷载信息", &read_chapter10},
            {"第十一章  动力计算信息", &read_chapter11},
            {"第十二章  截面验算信息", &read_chapter12},
        }},
        &report_tendon_coordinates,
    };
    return table;
}

}  // namespace varl::input
