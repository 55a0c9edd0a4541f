// The files of a check run in a test project that the chain has run up to varl-cmb, for the tests
// that run the check stages in their own process; a data file with its prestress edited.
#pragma once

#include <string>

#include "analysis/checks/check_run.h"
#include "analysis/testing/support.h"
#include "common/gbk.h"

namespace varl::testing {

inline checks::CheckRunFiles project_check_files(const TempProject& p) {
    auto t = [&](const char* name) { return p.temp(name).string(); };
    return {t("in-sechk.019"), t("in-sechk.023"), t("sta-seck.029"), t("1-2.001"),      t("in-insta.036"),
            t("sta-seck.020"), t("sta-seck.021"), t("sta-seck.022"), t("forc-chk.052")};
}

// A project whose data file (GBK) is `data_utf8` with the jacking stress σk of its one tendon
// material (the templates' and examples' 15.2 strands: " 1   4.24E-4  1.40E-4  1.95E5  1395.0  0.3")
// made `stress`; false when the data have no such line.
inline bool write_data_with_jacking_stress(const TempProject& p, std::string data_utf8, const std::string& stress) {
    const std::string line = " 1   4.24E-4  1.40E-4  1.95E5  1395.0  0.3";
    const std::size_t at = data_utf8.find(line);
    if (at == std::string::npos) return false;
    data_utf8.replace(at + line.find("1395.0"), 6, stress);
    write_file(p.data_file(), gbk(data_utf8));
    return true;
}

}  // namespace varl::testing
