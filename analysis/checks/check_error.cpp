#include "analysis/checks/check_error.h"

#include "common/gbk.h"

namespace varl::checks {

void fail(const char* what_utf8) { throw CheckError(gbk(what_utf8)); }

void fail(const char* what_utf8, const CheckSubject& subject) { throw CheckError(gbk(what_utf8), subject); }

}  // namespace varl::checks
