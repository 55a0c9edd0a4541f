// Chapter 6: the support stiffness types and the supports.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/input/run_state.h"
#include "analysis/input/chapters_2_4.h"
#include "analysis/input/chapters_6_9.h"
#include "analysis/input/checks.h"
#include "analysis/input/control.h"
#include "analysis/input/grammar.h"
#include "analysis/input/model_file.h"
#include "analysis/input/table_reader.h"
#include "analysis/input/typed_ranges.h"
#include "analysis/runtime/format.h"
#include "common/gbk.h"

namespace varl::input {


Support SupportTables::support(int k) const {
    const std::size_t at = 4 * static_cast<std::size_t>(k - 1);
    return Support{table[at], table[at + 1], table[at + 2], table[at + 3]};
}

std::vector<std::pair<std::int32_t, std::int32_t>> list_active_supports(const SupportTables& t, int s) {
    std::vector<std::pair<std::int32_t, std::int32_t>> out;
    for (int k = 1; k <= t.support_count(); ++k) {
        const Support sp = t.support(k);
        if (!(sp.iasm <= s && s < sp.irmv)) continue;
        std::int32_t kind = 1;
        // The table reader has kept the type numbers within 1..NSUPT.
        if (sp.isupt >= 1 && sp.isupt <= static_cast<int>(t.types.size())) {
            const SupportType& type = t.types[static_cast<std::size_t>(sp.isupt - 1)];
            if (type.k[4] >= kRestrainingStiffness) {
                kind = 3;
            } else if (type.k[0] >= kRestrainingStiffness) {
                kind = 2;
            }
        }
        out.emplace_back(sp.ipoin, kind);
    }
    return out;
}

namespace {

// Reads the NSUPT stiffness lines; each type number must lie in 1..NSUPT and come once.
void read_stiffness_types(InputRun& run, int nsupt, SupportTables& t) {
    t.types.assign(static_cast<std::size_t>(std::max(nsupt, 0)), SupportType{});
    t.type_lines.assign(t.types.size(), 0);
    std::vector<std::uint8_t> given(t.types.size(), 0);
    for (int line = 1; line <= nsupt; ++line) {
        long clean_line = 0;
        const int count = count_next_line_values(run, &clean_line);
        if (count < 10) fail_data_error(run, {error_line(" 支座刚度数据不足(6.1每行至少10个数: ISUPT K11 ... K99)" + at_clean_line(run, clean_line) + "." + count_hint(run))}, ErrorScreen::MarkError);
        std::int32_t isupt = 0;
        SupportType type;
        std::vector<ListTarget> targets{&isupt};
        for (float& k : type.k) targets.emplace_back(&k);
        if (count >= 11) targets.emplace_back(&type.ex);
        std::vector<ValueOrigin> origins;
        read_list(run, targets, &origins);
        // The springs of the supporting directions (w, u, v: K11, K22, K44) against their range;
        // the rotations and the warping may be left nearly free, and are refused only beyond
        // what the static analysis reads.
        for (std::size_t k = 0; k < type.k.size(); ++k) {
            if (k != 0 && k != 1 && k != 3 && typed_computable(typed_range(Typed::SupportStiffness), type.k[k])) continue;
            check_typed(run, Typed::SupportStiffness, type.k[k], value_line(run, origins, k + 1),
                        " 6.1 支座类型" + std::to_string(isupt) + "的K" + std::to_string(k + 1) + std::to_string(k + 1) + " ");
        }
        // A spring of negative stiffness pushes the node away as it moves: no bearing does, and one
        // as stiff as the structure leaves its matrix without a positive pivot. (K11, K22 and K44
        // are told by their range above.)
        for (std::size_t k = 0; k < type.k.size(); ++k) {
            if (k == 0 || k == 1 || k == 3 || !(type.k[k] < 0.0f)) continue;
            report_warning(run, " 6.1 支座类型" + std::to_string(isupt) + "的K" + std::to_string(k + 1) +
                                    std::to_string(k + 1) + "=" + short_real(type.k[k]) +
                                    "为负: 支座弹簧刚度应不小于0(自由填0, 固定填1.0E12), 符号是否有误?" +
                                    at_data_line(value_line(run, origins, k + 1)));
        }
        check_typed(run, Typed::SupportOffset, type.ex, value_line(run, origins, 10), " 6.1 支座类型" + std::to_string(isupt) + "的");
        for (float& k : type.k) k = std::min(k, kRigidSpring);

        run.report.write_line(fformat("(I5)", {isupt}));
        run.report.write_line(fformat("(5E12.4)", {type.k[0], type.k[1], type.k[2], type.k[3], type.k[4],
                                                   type.k[5], type.k[6], type.k[7], type.k[8], type.ex}));

        // The type number names the row of the type table that the analyses read by position.
        if (isupt < 1 || isupt > nsupt) {
            fail_data_error(run, {error_line(" 支座刚度类型号ISUPT=" + std::to_string(isupt) + "不在1至" +
                                             std::to_string(nsupt) + "之间" + at_clean_line(run, clean_line))});
        }
        std::uint8_t& seen = given[static_cast<std::size_t>(isupt - 1)];
        if (seen) {
            fail_data_error(run, {error_line(" 支座刚度类型号ISUPT=" + std::to_string(isupt) + "重复输入" +
                                             at_clean_line(run, clean_line))});
        }
        seen = 1;
        t.types[static_cast<std::size_t>(isupt - 1)] = type;
        t.type_lines[static_cast<std::size_t>(isupt - 1)] = data_line_of(run, clean_line);
    }
    // NSUPT lines with distinct numbers in 1..NSUPT name every type; kept as a guard.
    for (int n = 1; n <= nsupt; ++n) {
        if (!given[static_cast<std::size_t>(n - 1)]) {
            fail_data_error(run, {error_line(" 支座刚度类型" + std::to_string(n) + "未输入")});
        }
    }
}

// A support that holds the deck along Z (K11 not 0) at a node where the centroid line steps acts
// at the node's level, halfway between the two centroids, not on either girder's axis: a warning,
// so that the user places such a bearing knowingly (or on a node off the step).
void warn_supports_at_centroid_steps(RunState& run, const SupportTables& t) {
    const ModelTables& m = run.model;
    std::vector<std::uint8_t> step(m.z.size() + 1, 0);
    for (int e = 1; e <= m.nelem() && static_cast<std::size_t>(e) <= m.centroid_offsets.size(); ++e) {
        const std::array<float, 2>& d = m.centroid_offsets[static_cast<std::size_t>(e - 1)];
        for (int end = 0; end < 2; ++end) {
            const std::int32_t n = end == 0 ? m.ipoin(e) : m.jpoin(e);
            if (d[static_cast<std::size_t>(end)] != 0.0f && n >= 1 && static_cast<std::size_t>(n) < step.size())
                step[static_cast<std::size_t>(n)] = 1;
        }
    }
    const int nsupp = static_cast<int>(t.table.size() / 4);
    for (int k = 1; k <= nsupp; ++k) {
        const Support sp = t.support(k);
        if (sp.ipoin < 1 || static_cast<std::size_t>(sp.ipoin) >= step.size() || !step[static_cast<std::size_t>(sp.ipoin)]) continue;
        const std::int32_t type = std::abs(sp.isupt);
        if (type < 1 || static_cast<std::size_t>(type) > t.types.size() || t.types[static_cast<std::size_t>(type - 1)].k[0] == 0.0f) continue;
        report_warning(run, " 支座" + std::to_string(k) + "(节点" + std::to_string(sp.ipoin) +
                                ")约束顺桥向位移, 而该节点处梁截面形心线有突变: 支座作用在两侧截面形心的中间高度" +
                                at_data_line(t.lines[static_cast<std::size_t>(k - 1)]));
    }
}

}  // namespace

void read_chapter6_supports(RunState& run) {
    const ControlData& c = run.control;
    SupportTables& t = run.supports;
    t = SupportTables{};

    // 6.1 Stiffness types.
    check_table_end(run);
    run.report.write_line("");
    report_text(run, " 6.1 支座刚度");
    run.report.write_line("  ISUPT");
    run.report.write_line(" K11,K22,K33,K44,K55");
    run.report.write_line(" K66 K77 K88 K99 ex");
    begin_counted_table(run, count_with_line(c, &ControlData::nsupt));
    read_stiffness_types(run, c.nsupt, t);

    // 6.2 Supports.
    check_table_end(run);
    report_text(run, " 6.2 支座安装信息");
    run.report.write_line(" ISUPP    IPOIN    IASM     IRMV     ISUPT   IAUTO");
    const int nsupp = std::max(c.nsupp, 0);
    t.table.assign(4 * static_cast<std::size_t>(nsupp), 0);
    ColumnLimits limits;
    set_column_limits(limits, 5, 1, nsupp, 1, c.npoin);
    limits.pairs[2] = {1, 10000};    // IASM
    limits.pairs[3] = {1, 10000};    // IRMV
    limits.pairs[4] = {1, c.nsupt};  // ISUPT
    t.lines.assign(static_cast<std::size_t>(nsupp), 0);
    std::vector<long>& lines = t.lines;
    IntegerTableOptions options;
    options.row_lines = lines;
    TableLines table_lines;
    options.table_lines = &table_lines;
    begin_counted_table(run, count_with_line(c, {&ControlData::nsupp, &ControlData::npoin, &ControlData::nsupt}));
    read_integer_table(run, IntegerTable{t.table, 4, nsupp}, limits, options);
    // A support no row gave stands on node 0, which no analysis can place: NSUPP larger than the
    // rows of the table.
    for (int k = 1; k <= nsupp; ++k) {
        if (lines[static_cast<std::size_t>(k - 1)] != 0) continue;
        int given = 0;
        for (long l : lines) given += l != 0 ? 1 : 0;
        fail_data_error(run, {error_line(" 6.2 支座" + std::to_string(k) + "既未输入也未自动生成(其节点号为0): 支座数" +
                                         count_with_line(c, &ControlData::nsupp) + "而6.2表" +
                                         at_data_lines(table_lines.first, table_lines.last) + "只给出" +
                                         std::to_string(given) + "个支座; 请核对NSUPP或补全6.2表")});
    }

    files::ModelSupports segment;
    for (const SupportType& type : t.types) segment.types.push_back({type.k, type.ex});
    for (int k = 1; k <= nsupp; ++k) {
        const Support sp = t.support(k);
        segment.supports.push_back({sp.ipoin, sp.iasm, sp.irmv, sp.isupt});
    }
    files::write_model_supports(run.model_file, segment);

    for (int k = 1; k <= nsupp; ++k) {
        const Support sp = t.support(k);
        if (sp.iasm > c.nstage || sp.irmv <= sp.iasm) {
            report_warning(run, " 该支座从未安装 (IASM > NSTAGE 或 IRMV <= IASM): 支座" + std::to_string(k) + "(节点" +
                                    std::to_string(sp.ipoin) + ", IASM=" + std::to_string(sp.iasm) + ", IRMV=" +
                                    std::to_string(sp.irmv) + ", NSTAGE=" + std::to_string(c.nstage) + ")" +
                                    at_data_line(lines[static_cast<std::size_t>(k - 1)]));
        }
    }
    warn_supports_at_centroid_steps(run, t);
    check_table_end(run);
}

void read_chapter6(RunState& run, ChapterHandoff&) {
    read_chapter6_supports(run);
}

}  // namespace varl::input
