// The files of a check run in a test project that the chain has run up to varl-cmb, for the tests
// that run the check stages in their own process.
#pragma once

#include "analysis/checks/check_run.h"
#include "analysis/testing/support.h"

namespace varl::testing {

inline checks::CheckRunFiles project_check_files(const TempProject& p) {
    auto t = [&](const char* name) { return p.temp(name).string(); };
    return {t("in-sechk.019"), t("in-sechk.023"), t("sta-seck.029"), t("1-2.001"),      t("in-insta.036"),
            t("sta-seck.020"), t("sta-seck.021"), t("sta-seck.022"), t("forc-chk.052")};
}

}  // namespace varl::testing
