/*
 * Holds the export dialog's model without any window. The constructor splits the filter text with
 * SplitFilter into at most 20 types. It takes each type's pattern from between the first '(' and
 * the next ')' and its extension from that pattern minus its first character. It proposes a name
 * and clamps the starting type. OnTypeChange then keeps the name's extension in step with the
 * chosen type.
 */
#include "frontend/sketchkit/export_dialog.h"

#include "frontend/sketchkit/paths.h"

namespace varl::sketchkit {

namespace {

// The entries of a filter: runs of '|' separate; a quoted entry runs to its closing quote.
std::vector<std::string> SplitFilter(const std::string& filter, std::size_t most) {
    std::vector<std::string> out;
    std::size_t i = 0;
    // Runs of '|' are skipped, so "A (*.dxf)|B (*.dxf)||" gives just the two entries "A (*.dxf)"
    // and "B (*.dxf)".
    while (i < filter.size() && out.size() < most) {
        while (i < filter.size() && filter[i] == '|') ++i;
        if (i >= filter.size()) break;
        std::size_t end;
        if (filter[i] == '"' || filter[i] == '\'') {
            end = filter.find(filter[i], i + 1);
            // A quoted entry keeps its closing quote, and an unclosed one runs to the end of the
            // text.
            end = end == std::string::npos ? filter.size() : end + 1;
        } else {
            end = filter.find('|', i);
            if (end == std::string::npos) end = filter.size();
        }
        out.push_back(filter.substr(i, end - i));
        i = end;
    }
    return out;
}

}  // namespace

CFileExportDialog::CFileExportDialog(std::string title, const std::string& filter, std::string file_name, int index)
    : m_nIndex(index), title_(std::move(title)) {
    for (const std::string& e : SplitFilter(filter, 20)) {
        Type t;
        t.label = e;
        const std::size_t open = e.find('('), close = e.find(')', open == std::string::npos ? 0 : open);
        if (open != std::string::npos && close != std::string::npos) t.pattern = e.substr(open + 1, close - open - 1);
        // The extension drops the pattern's first character, so "*.dxf" gives ".dxf"; an entry
        // without parentheses has an empty pattern and extension.
        t.extension = t.pattern.empty() ? std::string() : t.pattern.substr(1);
        types_.push_back(std::move(t));
    }
    file_ = !file_name.empty() ? std::move(file_name)
                               : '*' + (types_.empty() ? std::string() : types_.front().extension);
    // A starting index outside the list falls back to the first type.
    if (m_nIndex < 0 || m_nIndex >= static_cast<int>(types_.size())) m_nIndex = 0;
}

const std::string& CFileExportDialog::OnTypeChange(int index) {
    // An index outside the list leaves both the type and the name as they were.
    if (index < 0 || index >= static_cast<int>(types_.size())) return file_;
    m_nIndex = index;
    const std::string& ext = types_[static_cast<std::size_t>(index)].extension;
    if (file_.empty()) {
        file_ = "*" + ext;
        return file_;
    }
    const std::string name = FileNameOf(file_);
    const std::size_t dot = name.rfind('.');
    // "/out/a.b/plan" becomes "/out/a.b/plan.dxf", and "/out/plan.txt" becomes "/out/plan.dxf".
    if (dot == std::string::npos)
        file_ += ext;
    else
        file_ = file_.substr(0, file_.size() - name.size() + dot) + ext;
    return file_;
}

}  // namespace varl::sketchkit
