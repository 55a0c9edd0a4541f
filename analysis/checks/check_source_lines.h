// The data lines a check stop names for the section it is about. A stress of a check section at a
// stage is a derived value: it comes from the element's data (end nodes, end section types,
// installation), the section types' outlines, the nodes' coordinates, the tendons, the loads of
// every stage up to that stage and the supports. A stop on a section's shape alone (a width, an
// area) comes from the element's end section types and the section type.
#pragma once

#include <string>
#include <vector>

#include "analysis/files/data_lines.h"

namespace varl::checks {

// What a check section's value comes from, by the numbers of the model's items (1-based).
struct CheckSource {
    int stage = 0;                   // the value's construction stage; 0: the section's shape alone
    int element = 0;                 // 0: not known
    std::vector<int> section_types{};  // the section's section types
    std::vector<int> nodes{};        // the element's end nodes (a value at a stage only)
    std::vector<int> joints{};       // the rigid-frame joints (3.6; a value at a stage only)
    std::vector<int> members{};      // the members at the supports' nodes, which carry the reactions
                                     // (3.1; a value at a stage only)
    bool tendons = false;            // the tendons' data, also for a value that is not at a stage
};

// The note (UTF-8) naming the data lines of `s` that `d` holds, e.g. "; 该截面的数据: 单元11
// (数据文件第60行、第72行), 截面类型2(数据文件第100至110行), ...": the element, the section
// types, and for a value at a stage the nodes, the rigid-frame joints, the tendons and the stages
// 1 to `stage` (each as one run from its first line up to the line before the next line the index
// names after it, the stages' own noted values ISTAGE and NELOD within: the tendons' materials
// follow their placements, a stage's loads its head), and
// the support types and supports (one run each from first line to last) and the end nodes of the
// members at the supports (an end node typed as another support's node moves a reaction). Empty when `d` holds
// none of them.
std::string check_source_note(const files::DataLines& d, const CheckSource& s);

}  // namespace varl::checks
