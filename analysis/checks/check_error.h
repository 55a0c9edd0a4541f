// The error every section-check routine raises for data it cannot work with: a grade or steel kind
// the code in force does not admit, a table beyond its capacity, a profile or section whose
// properties are undefined (fewer than two levels, zero area or second moment, zero width at a
// cut). The message is the GBK line the calling program shows in its window and its report before
// it stops with a non-zero exit code.
#pragma once

#include <stdexcept>
#include <string>

namespace varl::checks {

class CheckError : public std::runtime_error {
  public:
    // `gbk_message` is already GBK.
    explicit CheckError(const std::string& gbk_message) : std::runtime_error(gbk_message) {}
};

// Raises CheckError with the UTF-8 source text `what_utf8` converted to GBK.
[[noreturn]] void fail(const char* what_utf8);

}  // namespace varl::checks
