// The chain's table as the run-time takes it: every file a program reads has one writer, which
// runs before it in the table's order; no file belongs to two programs; and a program of the table
// starts its run with its own lists and the table.
#include "analysis/program/chain.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/program/program.h"
#include "analysis/program/report.h"

#include "analysis/testing/support.h"

namespace varl::program {
namespace {

TEST(ChainTable, EveryFileReadHasOneWriterThatRunsBefore) {
    const ChainTable t = chain_table();
    for (std::size_t k = 0; k < t.size(); ++k) {
        for (std::string_view file : t[k].reads) {
            SCOPED_TRACE(std::string(t[k].program) + " reads " + std::string(file));
            int writers = 0;
            std::size_t at = t.size();
            for (std::size_t j = 0; j < t.size(); ++j) {
                for (auto list : {t[j].temp, t[j].reports})
                    for (std::string_view own : list)
                        if (chain_name_matches(file, own)) {
                            ++writers;
                            at = j;
                        }
            }
            EXPECT_EQ(writers, 1);
            EXPECT_LT(at, k);
        }
    }
}

// The one file two programs share is the section checks' report, which the check of the highway
// codes and that of the railway code each write (a project's data follow one of them).
bool shared_check_report(std::string_view a, const ChainProgram& p, const ChainProgram& q) {
    return a == kSectionCheckReportName && p.program == "VARL-HK" && q.program == "varl-rk";
}

TEST(ChainTable, NoFileBelongsToTwoPrograms) {
    const ChainTable t = chain_table();
    for (std::size_t k = 0; k < t.size(); ++k)
        for (std::size_t j = k + 1; j < t.size(); ++j)
            for (auto mine : {t[k].temp, t[k].reports})
                for (auto theirs : {t[j].temp, t[j].reports})
                    for (std::string_view a : mine)
                        for (std::string_view b : theirs)
                            EXPECT_FALSE((chain_name_matches(a, b) || chain_name_matches(b, a)) &&
                                         !(a == b && shared_check_report(a, t[k], t[j])))
                                << a << " of " << t[k].program << " and " << b << " of " << t[j].program;
}

TEST(ChainTable, AProgramStartsWithItsOwnListsAndTheTable) {
    for (const ChainProgram& p : chain_table()) {
        const ProgramFiles& f = chain_files(p.program);
        EXPECT_EQ(f.program, p.program);
        EXPECT_EQ(f.temp.data(), p.temp.data());
        EXPECT_EQ(f.kept.data(), p.reports.data());
        EXPECT_EQ(f.chain.data(), chain_table().data());
    }
    EXPECT_THROW(chain_files("varl-none"), std::logic_error);
}

// A program of the table may read of the table's programs' files only what its line lists; a
// program outside the table anything.
TEST(ChainTable, AnInputOutsideTheProgramsLineIsAFaultOfTheProgram) {
    varl::testing::TempDir dir("varl-chain-reads");
    for (const char* folder : {"TEMP", "RESULT"}) std::filesystem::create_directories(dir.dir() / folder);
    varl::testing::write_file(dir.dir() / "TEMP" / "1-2.001", "model");
    varl::testing::write_file(dir.dir() / "TEMP" / "sta-forc.012", "forces");
    RunContext c;
    c.project_folder_fs = dir.path();
    const RequiredInput model[] = {{"\\temp\\1-2.001", "ModelFile"}};
    const RequiredInput forces[] = {{"\\temp\\sta-forc.012", "StageForceFile"}};
    c.program = "varl-dd";
    EXPECT_EQ(require_inputs(c, model), std::vector<std::string>{dir / "TEMP/1-2.001"});
    c.program = "varl-in";
    EXPECT_THROW(require_inputs(c, model), std::logic_error);
    c.program = "varl-probe";
    EXPECT_EQ(require_inputs(c, forces), std::vector<std::string>{dir / "TEMP/sta-forc.012"});
    // varl-cmb's line lists varl-liv's live-load results, not varl-dd's element block file.
    varl::testing::write_file(dir.dir() / "TEMP" / "liv-forc.015", "live");
    const RequiredInput live[] = {{"\\temp\\liv-forc.015", "LiveForceExtremesFile"}};
    const RequiredInput blocks[] = {{"\\temp\\esm20", "ElementBlockFile"}};
    c.program = "varl-cmb";
    EXPECT_EQ(require_inputs(c, live), std::vector<std::string>{dir / "TEMP/liv-forc.015"});
    EXPECT_THROW(require_inputs(c, blocks), std::logic_error);
}

// The user's guide shows the table: a row per program naming the programs whose files it reads and
// those files.
TEST(ChainTable, TheUserGuideShowsEveryProgramWithWhatItReads) {
    const std::string guide = varl::testing::read_file(varl::testing::source_file("docs/user-guide.md"));
    const auto listed = [](const auto& items, const auto& name) {
        std::string text;
        for (const auto& item : items) text += (text.empty() ? "" : ", ") + name(item);
        return text;
    };
    for (const ChainProgram& p : chain_table()) {
        const std::string upstream =
            listed(chain_upstream(chain_table(), p), [](const ChainProgram* u) { return std::string(u->program); });
        const std::string files = listed(p.reads, [](std::string_view f) {
            return std::string(f.substr(f.find_last_of('\\') + 1));
        });
        const std::string row = "| " + std::string(p.program) + " | " +
                                (upstream.empty() ? "(the data file)" : upstream) + " | " + (files.empty() ? "|" : files + " |");
        EXPECT_NE(guide.find(row), std::string::npos) << row;
    }
}

}  // namespace
}  // namespace varl::program
