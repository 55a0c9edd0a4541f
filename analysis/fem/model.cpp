#include "analysis/fem/model.h"

#include <algorithm>

namespace varl::fem {

namespace {
std::string join(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) {
        if (!s.empty()) s += '\n';
        s += l;
    }
    return s;
}

[[noreturn]] void out_of_range(const std::string& what, int n, std::size_t count,
                               const std::string& where) {
    throw FemError({" " + what + " number " + std::to_string(n) + " outside 1.." +
                    std::to_string(count) + where});
}

template <class T>
const T& at(std::span<const T> s, int n, const std::string& what, const std::string& where) {
    if (n < 1 || static_cast<std::size_t>(n) > s.size()) out_of_range(what, n, s.size(), where);
    return s[static_cast<std::size_t>(n) - 1];
}
}  // namespace

FemError::FemError(std::vector<std::string> lines)
    : std::runtime_error(join(lines)), lines_(std::move(lines)) {}

const Node& Model::node(int n, const char* what) const {
    return at(nodes, n, "node", std::string(" (") + what + ")");
}
const Element& Model::element(int e) const { return at(elements, e, "element", ""); }
const Material& Model::material(int m, int e) const {
    return at(materials, m, "material", " (element " + std::to_string(e) + ")");
}
const SectionType& Model::section(int s, int e) const {
    return at(sections, s, "section type", " (element " + std::to_string(e) + ")");
}
const SupportType& Model::support_type(int t, int support) const {
    return at(support_types, t < 0 ? -t : t, "support type",
              " (support " + std::to_string(support) + ")");
}

SupportIndex support_index(std::span<const Support> supports, int npoin) {
    SupportIndex x;
    const std::size_t n = static_cast<std::size_t>(std::max(npoin, 0));
    x.start.assign(n + 1, 0);
    auto in_range = [&](const Support& s) { return s.node >= 1 && static_cast<std::size_t>(s.node) <= n; };
    for (const Support& s : supports)
        if (in_range(s)) ++x.start[static_cast<std::size_t>(s.node)];
    for (std::size_t k = 1; k <= n; ++k) x.start[k] += x.start[k - 1];
    x.at.resize(static_cast<std::size_t>(x.start[n]));
    std::vector<int> next(x.start.begin(), x.start.end() - 1);
    for (std::size_t k = 0; k < supports.size(); ++k)
        if (in_range(supports[k]))
            x.at[static_cast<std::size_t>(next[static_cast<std::size_t>(supports[k].node - 1)]++)] = static_cast<int>(k);
    return x;
}

}  // namespace varl::fem
