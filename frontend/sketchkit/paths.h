// The stage-file naming rule and the small path and number helpers it needs, free of Qt so that
// the front end's previous/next-stage commands share them with the drawing view.
//
// A stage drawing is named by the non-digit prefix of a file name, the stage number in at least
// three digits with leading zeros, and the extension: df001.bgf, df002.bgf, ... Paths are
// file-system (UTF-8) paths; both '/' and '\' separate folders. A dot in a folder's name never
// counts as the file's extension.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace varl::sketchkit {

// `value` in decimal, at least `width` characters, `fill` on the left (after a minus sign when
// the fill is '0'). A number longer than the width is written whole.
std::string FormatNumber(int value, int width, char fill);

// The folder of a path: everything before its last separator; empty when there is none.
std::string ExtractDirectory(std::string_view path);
// The file name: everything after the last separator.
std::string FileNameOf(std::string_view path);
// The text after the last '.' of the file name; empty when the name holds none.
std::string GetFileExtension(std::string_view path);

// The multiple of `step` (counted from `base`) nearest to v, the truncated one on a tie; v itself
// when step is not positive (or not a number).
double SnapValue(float v, float step, float base);

// A path split by the stage rule.
struct StagePath {
    std::string folder;     // without the trailing separator
    std::string prefix;     // the characters of the name (without its extension) before the first digit
    std::string extension;  // without the dot; empty when the name has none
    int stage = 0;          // the digits that follow the prefix; 0 when there are none
};
StagePath SplitStagePath(std::string_view path);

// folder + "/" + prefix + the stage in at least three digits + "." + extension (no dot when the
// extension is empty).
std::string StageFileName(const StagePath& p, int stage);

// The existing file of a stage, its name matched without regard to ASCII letter case (the
// programs write DF005.BGF as well as df005.bgf); nothing when no such regular file exists.
std::optional<std::string> FindStageFile(const StagePath& p, int stage);

}  // namespace varl::sketchkit
