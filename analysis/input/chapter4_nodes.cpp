// Chapter 4: node coordinates and the node lists (deck nodes, master-slave pairs with their link
// stiffnesses, live-load displacement nodes, check sections in groups, diaphragms).
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/input/run_state.h"
#include "analysis/input/chapters_2_4.h"
#include "analysis/input/checks.h"
#include "analysis/input/control.h"
#include "analysis/input/grammar.h"
#include "analysis/input/model.h"
#include "analysis/input/model_file.h"
#include "analysis/input/plausibility.h"
#include "analysis/input/typed_ranges.h"
#include "analysis/mechanics/rigid_joint.h"
#include "analysis/input/table_reader.h"
#include "analysis/runtime/format.h"
#include "common/gbk.h"

namespace varl::input {


// Example: 120000012 gives d = {1,2,0,0,0,0,0,1,2}. d[8] is the units digit, d[1] the eighth digit
// from the right, and d[0] whatever remains above them. A code of up to eight digits leaves d[0]
// at 0.
std::array<std::int32_t, 9> split_nine_digits(std::int32_t code) {
    std::array<std::int32_t, 9> d{};
    std::int32_t rest = code;
    for (int j = 8; j >= 1; --j) {
        d[static_cast<std::size_t>(j)] = rest % 10;
        rest /= 10;
    }
    d[0] = rest;  // whatever lies above the eighth digit
    return d;
}

// A 2 in any of the nine places, d[0] included, means nine stiffness values follow. Example:
// 120000012 returns true; 110000011 returns false.
bool link_code_reads_stiffnesses(std::int32_t code) {
    for (std::int32_t d : split_nine_digits(code)) {
        if (d == 2) return true;
    }
    return false;
}

// The test on the read value comes before the test on the digit. A digit 1, or any read value
// above kRigidSpring, gives kRigidSpring; a digit 0 with a small value gives 0; any other digit
// takes the read value. Example: digits ...1,0,2 with read values ...0,0,3.5 give
// ...kRigidSpring,0,3.5.
std::array<float, 9> link_stiffnesses(std::int32_t code, const std::array<float, 9>& read) {
    const std::array<std::int32_t, 9> d = split_nine_digits(code);
    std::array<float, 9> k{};
    for (std::size_t j = 0; j < 9; ++j) {
        if (d[j] == 1 || read[j] > kRigidSpring) {
            k[j] = kRigidSpring;
        } else if (d[j] == 0) {
            k[j] = 0.0f;
        } else {
            k[j] = read[j];
        }
    }
    return k;
}

namespace {

// The member classes of the 2004 check rules (Is_precast 1..4).
constexpr int kMemberClasses = 4;

// The same heading layout as chapter 3: a blank line, the UTF-8 heading, then the column line as
// it stands.
void heading(InputRun& run, const char* utf8_heading, const char* column_line) {
    run.report.write_line("");
    report_text(run, utf8_heading);
    run.report.write_line(column_line);
}

// Builds the message prefix " <table>第<row>行(数据文件第<n>行)", with the clean line turned into its
// data-file line.
std::string table_row_place(InputRun& run, const char* table, int row, long clean_line) {
    return std::string(" ") + table + "第" + std::to_string(row) + "行(数据文件第" +
           std::to_string(data_line_of(run, clean_line)) + "行)";
}

// A rigid-frame joint whose outer further nodes b and d stand on one vertical line passes no
// couple (mechanics::joint_spread_along_deck): a warning naming the joint's row and data line.
void check_joint_spread(InputRun& run, const ModelTables& m) {
    // NPOIN is taken from the Z table, so this check must run after read_coordinates. A joint
    // whose b or d lies outside the table is skipped rather than indexed.
    const auto npoin = static_cast<std::int32_t>(m.z.size());
    for (std::size_t k = 0; k < m.joints.size(); ++k) {
        const RigidJoint& jt = m.joints[k];
        if (jt.b < 1 || jt.b > npoin || jt.d < 1 || jt.d > npoin) continue;
        const float zb = m.z[static_cast<std::size_t>(jt.b - 1)], zd = m.z[static_cast<std::size_t>(jt.d - 1)];
        // Only the Z of b and d is compared. A joint failing the test gets a warning; the run goes
        // on.
        if (mechanics::joint_spread_along_deck(zb, zd)) continue;
        report_warning(run, " 3.6 第" + std::to_string(k + 1) + "个刚构结点" + at_data_line(jt.line) + "的节点b=" +
                                std::to_string(jt.b) + "与d=" + std::to_string(jt.d) + "的Z坐标相同(" +
                                three_decimals(zb) + "), 两端连接杆件共线, 不能以竖向力偶传递主梁弯矩, "
                                "刚构结点不起刚接作用; 应将b, c, d沿桥向分开布置于墩顶(b, d在c的两侧)");
    }
}

// All six tables are sized to NPOIN before either read. The Z table is given the Y table as its
// reference and the Y table the Z table.
void read_coordinates(InputRun& run, ModelTables& m, int npoin, const std::string& npoin_note) {
    const std::size_t n = static_cast<std::size_t>(npoin);
    m.z.assign(n, 0.0f);
    m.y.assign(n, 0.0f);
    m.z_lines.assign(n, 0);
    m.y_lines.assign(n, 0);
    m.z_run_lines.assign(n, 0);
    m.y_run_lines.assign(n, 0);

    heading(run, " 4.1 节点Z坐标", "  IPOIN      Z        IAUTO");
    RealTableOptions zo;
    zo.reference = ReferenceTable{m.y, 1, npoin};
    zo.subtitle = gbk(" 4.1 节点Z坐标");
    zo.row_lines = m.z_lines;
    zo.run_first_lines = m.z_run_lines;
    begin_counted_table(run, npoin_note);
    read_real_table(run, RealTable{m.z, 1, npoin}, zo);
    // The echo follows the whole table, so its rows show the values as the reader stored them.
    for (int k = 1; k <= npoin; ++k) {
        run.report.write_line(fformat("(I4,F15.3)", {k, m.z[static_cast<std::size_t>(k - 1)]}));
    }

    heading(run, " 4.2 节点Y坐标", "  IPOIN      Y        IAUTO");
    RealTableOptions yo;
    yo.reference = ReferenceTable{m.z, 1, npoin};
    yo.subtitle = gbk(" 4.2 节点Y坐标");
    yo.row_lines = m.y_lines;
    yo.run_first_lines = m.y_run_lines;
    begin_counted_table(run, npoin_note);
    read_real_table(run, RealTable{m.y, 1, npoin}, yo);
    for (int k = 1; k <= npoin; ++k) {
        run.report.write_line(fformat("(I5,F15.3)", {k, m.y[static_cast<std::size_t>(k - 1)]}));
    }
}

// Reads NPMSU rows of 4.4. Each row is parsed, checked and turned into nine springs; the echo
// comes only after the table end is checked.
void read_master_slave_pairs(InputRun& run, const ControlData& c, ModelTables& m) {
    const int npmsu = c.npmsu;
    report_text(run, " 4.4 主从节点信息");
    run.report.write_line(" IPMSUB  IPM  IPSUB     IMS     ISTGACT ISTGNOA   ex    ex1");
    run.report.write_line(" STF_MSU(1~5,IPMSU)");
    run.report.write_line(" STF_MSU(6~9,IPMSU)");
    m.pairs.assign(static_cast<std::size_t>(npmsu), MasterSlavePair{});
    for (int k = 1; k <= npmsu; ++k) {
        MasterSlavePair& p = m.pairs[static_cast<std::size_t>(k - 1)];
        long clean_line = 0;
        // The count decides the fields. Eight values read up to ex1, seven stop at ex, six stop at
        // ISTGNOA and five stop at ISTGACT. Fields not read keep the MasterSlavePair defaults;
        // fewer than five values ends the run.
        const int count = count_next_line_values(run, &clean_line);
        std::int32_t row = 0;
        if (count >= 8) {
            read_list(run, {&row, &p.ipm, &p.ipsub, &p.ims, &p.istgact, &p.istgnoa, &p.ex, &p.ex1});
        } else if (count == 7) {
            read_list(run, {&row, &p.ipm, &p.ipsub, &p.ims, &p.istgact, &p.istgnoa, &p.ex});
        } else if (count == 6) {
            read_list(run, {&row, &p.ipm, &p.ipsub, &p.ims, &p.istgact, &p.istgnoa});
        } else if (count == 5) {
            read_list(run, {&row, &p.ipm, &p.ipsub, &p.ims, &p.istgact});
            // NSTAGE+10 is above every stage number, and the ISTGNOA check below accepts any value
            // of at least 1.
            p.istgnoa = c.nstage + 10;  // never deactivated
        } else {
            fail_data_error(run, {error_line(" 主从节点数据不足(4.4每行至少5个数: IPMSUB IPM IPSUB IMS ISTGACT)" + at_clean_line(run, clean_line) + "." + count_hint(run))}, ErrorScreen::MarkError);
        }
        // The nodes index the node tables and the stage starts the link in the stage loop.
        const std::string place = table_row_place(run, "主从节点信息(4.4)", k, clean_line);
        // The row's data line is kept for the offset warning in the echo loop.
        p.line = data_line_of(run, clean_line);
        // The link code decides whether stiffness values follow the row.
        note_layout_value(run, {.owner = "第" + std::to_string(k) + "对主从节点的",
                                .values = {{files::value_name::kIms, p.ims}},
                                .last_line = p.line});
        const std::pair<const char*, std::int32_t> nodes[] = {{"IPM", p.ipm}, {"IPSUB", p.ipsub}};
        for (const auto& [name, node] : nodes) {
            if (node >= 1 && node <= c.npoin) continue;
            fail_data_error(run, {error_line(place + "的节点号" + name + "=" + std::to_string(node) +
                                             "不在1至" + std::to_string(c.npoin) + "之间")});
        }
        // ISTGACT must name an existing stage. ISTGNOA only has to be at least 1, so a value above
        // NSTAGE is accepted as a link that stays active.
        if (p.istgact < 1 || p.istgact > c.nstage) {
            fail_data_error(run, {error_line(place + "的施工阶段号ISTGACT=" + std::to_string(p.istgact) +
                                             "不在1至" + std::to_string(c.nstage) + "之间(" +
                                             count_with_line(c, &ControlData::nstage) + ")")});
        }
        if (p.istgnoa < 1) {
            fail_data_error(run, {error_line(place + "的施工阶段号ISTGNOA=" + std::to_string(p.istgnoa) +
                                             "应不小于1(大于NSTAGE表示始终有效)")});
        }
        check_typed(run, Typed::LinkOffset, p.ex, p.line, place + "的ex ");
        check_typed(run, Typed::LinkOffset, p.ex1, p.line, place + "的ex1 ");
        std::array<float, 9> read{};
        // Stiffness values are read only when the link code holds a digit 2; otherwise "read"
        // stays all zeros.
        if (link_code_reads_stiffnesses(p.ims)) {
            std::vector<ListTarget> targets;
            for (float& v : read) targets.push_back(&v);
            std::vector<ValueOrigin> origins;
            read_list(run, targets, &origins);
            // Values that are not finite end the run at their own token.
            for (std::size_t j = 0; j < read.size() && j < origins.size(); ++j) {
                if (!std::isfinite(read[j])) fail_unreadable_value(run, origins[j].line, origins[j].token);
            }
            // The springs the code asks for (read as 0 where a digit asks for none).
            const std::array<float, 9> springs = link_stiffnesses(p.ims, read);
            // Only positions whose spring equals the read value are range-checked. Example: digit
            // 2 with 5000 is checked; digit 0 with 7 becomes 0 and is not.
            for (std::size_t j = 0; j < read.size(); ++j) {
                if (springs[j] == read[j])
                    check_typed(run, Typed::LinkStiffness, read[j], value_line(run, origins, j), place + "的");
            }
        }
        // Computed for every pair. Without a digit 2, digits 1 give kRigidSpring and all other
        // digits give 0.
        p.stiffness = link_stiffnesses(p.ims, read);
    }
    // The table end is checked after the last of the NPMSU rows.
    bool end_of_data = false;
    check_table_end(run, &end_of_data);

    // The echo comes after the table end, as one block of three lines per pair: the row, then
    // stiffnesses 1 to 5, then 6 to 9.
    for (int k = 1; k <= npmsu; ++k) {
        const MasterSlavePair& p = m.pairs[static_cast<std::size_t>(k - 1)];
        run.report.write_line(fformat("(I6,I6,I4,I12,I6,I6,F10.3,F10.3)",
                                      {k, p.ipm, p.ipsub, p.ims, p.istgact, p.istgnoa, p.ex, p.ex1}));
        const auto& s = p.stiffness;
        run.report.write_line(fformat("(5E15.6)", {s[0], s[1], s[2], s[3], s[4]}));
        run.report.write_line(fformat("(4E15.6)", {s[5], s[6], s[7], s[8]}));
        // Either offset outside the LinkOffset range adds a warning naming the pair and its data
        // line.
        const TypedRange& offset = typed_range(Typed::LinkOffset);
        if (!typed_in_range(offset, p.ex) || !typed_in_range(offset, p.ex1))
            report_warning(run, " 主从节点偏心距 ex > 1米: 第" + std::to_string(k) + "对主从节点的ex=" + short_real(p.ex) +
                                    ", ex1=" + short_real(p.ex1) + at_data_line(p.line));
    }
}

// The chapter's segment of ModelFile.
files::ModelNodeLists model_segment(const ModelTables& m) {
    // group_last_sections holds the cumulative last check-section number of each group. Example:
    // groups of 3 and 4 give {3,7}.
    files::ModelNodeLists n;
    n.deck_nodes = m.deck_nodes;
    for (const MasterSlavePair& p : m.pairs) {
        n.pairs.push_back({p.ipm, p.ipsub, p.ims, p.istgact, p.istgnoa, p.ex, p.ex1, p.stiffness});
    }
    n.displacement_nodes = m.displacement_nodes;
    for (const CheckGroup& gr : m.groups) n.group_last_sections.push_back(gr.last);
    n.check_sections = int_pairs(m.check_sections);
    n.diaphragms = int_pairs(m.diaphragms);
    return n;
}


// Reads NGROUP group rows, each followed by its own check-section rows. Consecutive numbers are
// given to the groups, and their total must equal NPCHK.
void read_check_sections(InputRun& run, const ControlData& c, ModelTables& m) {
    run.report.write_line("");
    report_text(run, " 4.6 验算截面信息");
    const int npchk = c.npchk;
    const int ngroup = std::max(c.ngroup, 0);
    m.groups.assign(static_cast<std::size_t>(ngroup), CheckGroup{});
    std::int32_t cumulative = 0;  // the last check-section number of the group before
    std::vector<long> group_lines;  // the data file's line of each group's row
    for (int g = 1; g <= ngroup; ++g) {
        CheckGroup& gr = m.groups[static_cast<std::size_t>(g - 1)];
        long clean_line = 0;
        count_next_line_values(run, &clean_line);
        group_lines.push_back(data_line_of(run, clean_line));
        // With the 2004 rules a group row has four values. Otherwise it has two, and the member
        // class and Lo are set to 0.
        if (c.safety_grade() > 0) {  // the 2004 code rules
            read_list(run, {&gr.igroup, &gr.npigr, &gr.is_precast, &gr.lo});
            // The member class of the check: 1 PC precast, 2 PC cast in place or segmentally
            // assembled (0 taken as 2), 3 and 4 the same of PPC class A.
            if (gr.is_precast < 0 || gr.is_precast > kMemberClasses) {
                fail_data_error(run, {error_line(" 4.6 第" + std::to_string(g) + "组验算截面的构件类别Is_precast=" +
                                                 std::to_string(gr.is_precast) + "不在0至" + std::to_string(kMemberClasses) +
                                                 "之间(1预制全预应力, 2现浇或节段拼装全预应力(0同2), 3预制A类部分预应力, "
                                                 "4现浇或节段拼装A类部分预应力)" + at_clean_line(run, clean_line))});
            }
            // 0 passes the range check and is then stored as 2. Example: Is_precast=0 is echoed as
            // 2.
            if (gr.is_precast == 0) gr.is_precast = 2;
        } else {
            read_list(run, {&gr.igroup, &gr.npigr});
            gr.is_precast = 0;
            gr.lo = 0.0f;
        }
        run.report.write_line(
            fformat("(A,I3,5X,A,I4,5X,A,I1,5X,A,F15.3)",
                    {std::string(" IGROUP="), gr.igroup, std::string("NPIGR="), gr.npigr,
                     std::string("Is_precast="), gr.is_precast, std::string("Lo="), gr.lo}));
        run.report.write_line("    I     IELEM     INODE");
        run.report.write_line(" IPCHK  IELEM  INODE  IAUTO");

        // The group number places the group's rows; the rows must lie inside the check-section
        // table before it is read.
        const std::string place = table_row_place(run, "验算截面组(4.6)", g, clean_line);
        // NPIGR sizes the group's rows.
        note_layout_value(run, {.owner = "第" + std::to_string(g) + "组的",
                                .values = {{files::value_name::kNpigr, gr.npigr}},
                                .last_line = data_line_of(run, clean_line)});
        // Groups must come in order: the g-th row must carry IGROUP=g.
        if (gr.igroup != g) {
            fail_data_error(run, {error_line(place + "的组号IGROUP=" + std::to_string(gr.igroup) + "应为" +
                                             std::to_string(g) + "(各组按顺序输入)" + count_hint(run))});
        }
        if (gr.npigr < 0) {
            fail_data_error(
                run, {error_line(place + "的验算截面数NPIGR=" + std::to_string(gr.npigr) + "不应为负")});
        }
        check_effective_length(run, m, gr.lo, place);
        // The sum is done in 64 bits so that a huge NPIGR cannot wrap. Example: NPCHK=10, 6
        // sections so far and NPIGR=5 give 11, which ends the run.
        const std::int64_t last64 = static_cast<std::int64_t>(cumulative) + gr.npigr;
        if (last64 > npchk) {
            fail_data_error(run, {error_line(place + ": 累计验算截面数" + std::to_string(last64) +
                                             "超过验算截面总数NPCHK=" + std::to_string(npchk) +
                                             at_data_line(c.npchk_line))});
        }
        // Example: NPIGR 3 then 4 give sections 1..3, then 4..7. With NPIGR=0, first is last+1 and
        // the fill loop does nothing.
        const int first = cumulative + 1;
        const int last = static_cast<int>(last64);
        // The per-section tables were sized to NPCHK by the caller; the check above keeps last
        // within it.
        for (int s = first; s <= last; ++s) {
            m.check_precast[static_cast<std::size_t>(s - 1)] = gr.is_precast;
            m.check_lo[static_cast<std::size_t>(s - 1)] = gr.lo;
        }

        ColumnLimits limits;
        // The third column only admits 0 or 1.
        set_column_limits(limits, 3, first, last, 1, c.nelem);
        limits.pairs[2] = {0, 1};
        // The reader starts numbering at the group's first section. It is set back to 1 straight
        // after, so later tables start at row 1.
        run.table_first_row = first;
        read_index_table(run, "4.6 验算截面信息", IntegerTable{m.check_sections, 2, last}, limits);
        run.table_first_row = 1;
        gr.last = last;
        cumulative = last;
    }

    // Reset again so that it is 1 even when there are no groups.
    run.table_first_row = 1;
    // The segment up to the check sections stands in ModelFile before the groups' total is checked.
    files::write_model_node_lists_head(run.model_file, model_segment(m));
    // Example: groups of 3 and 4 against NPCHK=8 end the run, naming NPCHK's line and every
    // group's line.
    if (cumulative != npchk) {
        // The groups' NPIGR lines and NPCHK's line.
        fail_data_error(run,
                        {error_line(" 各组验算截面数之和" + std::to_string(cumulative) + "不等于验算截面总数NPCHK=" +
                                    std::to_string(npchk) + at_data_line(c.npchk_line) + ", 各组NPIGR见" +
                                    at_data_line_list(group_lines))},
                        ErrorScreen::MarkError);
    }
}

}  // namespace

// The coordinates come first: the radius and joint checks, the deck test and later chapters all
// read them.
void read_chapter4_nodes(RunState& run) {
    const ControlData& c = run.control;
    ModelTables& m = run.model;
    const int npoin = std::max(c.npoin, 0);

    // 4.1, 4.2 Coordinates; with them the element radii can be checked against the chords.
    read_coordinates(run, m, npoin, count_with_line(c, &ControlData::npoin));
    // Both checks read the coordinates just read, together with chapter 3's radii and joints.
    check_element_radii(run);
    check_joint_spread(run, m);

    ColumnLimits limits;

    // 4.3 Deck nodes.
    m.deck_nodes.assign(static_cast<std::size_t>(std::max(c.npdek, 0)), 0);
    // The counted-table note is set even when NPDEK is 0 and no rows are read.
    begin_counted_table(run, count_with_line(c, {&ControlData::npdek, &ControlData::npoin}));
    if (c.npdek > 0) {
        heading(run, " 4.3 桥面节点号", "  IPDEK    IPOIN    IAUTO");
        set_column_limits(limits, 2, 1, c.npdek, 1, c.npoin);
        std::vector<long> deck_lines(m.deck_nodes.size(), 0);
        read_index_table(run, "4.3 桥面节点号", IntegerTable{m.deck_nodes, 1, c.npdek}, limits, deck_lines);
        // The deck order check gets each deck row's data line for its messages.
        check_deck_along_z(run, m, deck_lines);
    }
    // Recounted from zero: each element whose end-node pair find_pair_in_lists reports in the deck
    // list adds one.
    m.deck_element_count = 0;
    for (int e = 1; e <= m.nelem(); ++e) {
        if (find_pair_in_lists(m.ipoin(e), m.jpoin(e), m.deck_nodes)) ++m.deck_element_count;
    }

    // 4.4 Master-slave pairs.
    m.pairs.clear();
    // The pairs are cleared first, so a zero NPMSU leaves none.
    begin_counted_table(run, count_with_line(c, {&ControlData::npmsu, &ControlData::npoin, &ControlData::nstage}));
    if (c.npmsu > 0) read_master_slave_pairs(run, c, m);

    // 4.5 Live-load displacement nodes.
    m.displacement_nodes.assign(static_cast<std::size_t>(std::max(c.npdis, 0)), 0);
    // The counted-table note is set even when NPDIS is 0 and no rows are read.
    begin_counted_table(run, count_with_line(c, {&ControlData::npdis, &ControlData::npoin}));
    if (c.npdis > 0) {
        heading(run, " 4.5 需计算活载位移的节点号", "  IPDIS     IPOIN    IAUTO");
        set_column_limits(limits, 2, 1, c.npdis, 1, c.npoin);
        read_index_table(run, "4.5 需计算活载位移的节点号", IntegerTable{m.displacement_nodes, 1, c.npdis},
                         limits);
    }

    // 4.6 Check sections in groups.
    const std::size_t nchk = static_cast<std::size_t>(std::max(c.npchk, 0));
    // The check tables are sized to NPCHK before the groups fill them; a negative NPCHK is taken
    // as 0.
    m.check_sections.assign(2 * nchk, 0);
    m.check_precast.assign(nchk, 0);
    m.check_lo.assign(nchk, 0.0f);
    m.groups.clear();
    begin_counted_table(run, count_with_line(c, {&ControlData::npchk, &ControlData::ngroup, &ControlData::nelem}));
    // The head segment is written exactly once on either path: inside read_check_sections, or here
    // when there are no check sections.
    if (c.npchk > 0) {
        read_check_sections(run, c, m);
    } else {
        files::write_model_node_lists_head(run.model_file, model_segment(m));
    }

    // 4.7 Diaphragms.
    m.diaphragms.assign(2 * static_cast<std::size_t>(std::max(c.ndiaph, 0)), 0);
    // The counted-table note is set even when NDIAPH is 0 and no rows are read.
    begin_counted_table(run, count_with_line(c, {&ControlData::ndiaph, &ControlData::npoin, &ControlData::ndiatp}));
    if (c.ndiaph > 0) {
        heading(run, " 4.7 横隔板位置", "  IPDIA  IPOIN IDIATP  IAUTO");
        set_column_limits(limits, 3, 1, c.ndiaph, 1, c.npoin);
        // The third column, the diaphragm type, must lie in 1..NDIATP.
        limits.pairs[2] = {1, c.ndiatp};
        read_index_table(run, "4.7 横隔板位置", IntegerTable{m.diaphragms, 2, c.ndiaph}, limits);
    }
    // The last segment of this chapter, written after 4.7 from the completed tables.
    files::write_model_diaphragms(run.model_file, model_segment(m));
}

// The handoff is not used by this chapter.
void read_chapter4(RunState& run, ChapterHandoff&) {
    read_chapter4_nodes(run);
}

}  // namespace varl::input
