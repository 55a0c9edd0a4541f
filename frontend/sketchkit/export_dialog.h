// The export dialog's model: the list of output types built from a filter text, the proposed
// file name, and the name kept in step with the chosen type. The dialog window itself is asked
// through an ExportRunner, so that tests script the choice.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace varl::sketchkit {

class CFileExportDialog {
  public:
    // `filter`: entries separated by '|' ("DXF R12格式 (*.dxf)|...||"), at most 20 kept; each
    // entry's pattern is the text inside its parentheses. `file_name` empty proposes "*" and the
    // first entry's extension. `index`: the type chosen at the start (from 0).
    CFileExportDialog(std::string title, const std::string& filter, std::string file_name, int index);

    struct Type {
        std::string label;      // GBK
        std::string pattern;    // "*.dxf"
        std::string extension;  // ".dxf"
    };
    const std::string& Title() const { return title_; }
    const std::vector<Type>& Types() const { return types_; }

    // The user chose type `index`: the name's extension (after the last '.' of its file name)
    // becomes that type's; a name without one gets it added; an empty name becomes "*" + it.
    // Returns the new name, which is also kept as FileName().
    const std::string& OnTypeChange(int index);
    void SetFileName(std::string name) { file_ = std::move(name); }
    const std::string& FileName() const { return file_; }

    int m_nIndex = 0;

  private:
    std::string title_;
    std::vector<Type> types_;
    std::string file_;
};

// Runs the dialog modally: true on OK, with dlg.FileName() the full path chosen and m_nIndex the
// type.
class ExportRunner {
  public:
    virtual ~ExportRunner() = default;
    virtual bool DoModal(CFileExportDialog& dlg, const std::string& folder) = 0;
};

}  // namespace varl::sketchkit
