// The error every section-check routine raises for data it cannot work with: a grade or steel kind
// the code in force does not admit, a table beyond its capacity, a profile or section whose
// properties are undefined (fewer than two levels, zero area or second moment, zero width at a
// cut). The message is the GBK line the calling program shows in its window and its report before
// it stops with a non-zero exit code.
#pragma once

#include <stdexcept>
#include <string>

namespace varl::checks {

// What in the model a stop is about, so that the program can name the data lines of it: a
// section's value at a stage (its stresses come from the section types, the tendons, the loads
// of the stages up to it and the supports), or, with no stage, a section's shape alone. Numbers
// are 1-based; 0 where the stop does not know it.
struct CheckSubject {
    int stage = 0;         // the construction stage of the value
    int element = 0;       // the element of the check section
    int end = 0;           // its end: 0 the first (i), 1 the second (j)
    int section_type = 0;  // the section type of the check section
    bool tendons = false;  // the value comes from the tendons' data (their materials' steel kind)
    bool known() const { return stage != 0 || element != 0 || section_type != 0 || tendons; }
};

class CheckError : public std::runtime_error {
  public:
    // `gbk_message` is already GBK.
    explicit CheckError(const std::string& gbk_message, CheckSubject subject = {})
        : std::runtime_error(gbk_message), subject_(subject) {}
    const CheckSubject& subject() const { return subject_; }

  private:
    CheckSubject subject_;
};

// Runs `work`, the checks of one check section; a CheckError it raises that names no section (a
// shape or a value of the section the checks cannot work with) is raised again naming `subject`'s,
// keeping what else it names (the stage, the tendons).
template <class Work>
auto about_section(const CheckSubject& subject, Work&& work) {
    try {
        return work();
    } catch (const CheckError& e) {
        if (e.subject().element != 0 || e.subject().section_type != 0) throw;
        CheckSubject named = subject;
        named.stage = e.subject().stage;
        named.tendons = e.subject().tendons;
        throw CheckError(e.what(), named);
    }
}

// Raises CheckError with the UTF-8 text `what_utf8` converted to GBK, about `subject`.
[[noreturn]] void fail(const char* what_utf8, const CheckSubject& subject);

// Raises CheckError with the UTF-8 source text `what_utf8` converted to GBK.
[[noreturn]] void fail(const char* what_utf8);

}  // namespace varl::checks
