// ChainStateFile: a state written by hand in the layout reads as the records it lists and is
// written back byte for byte; damaged texts are refused naming the line and what was expected;
// the file written through a rename leaves no other file behind.
#include "analysis/files/chain_state.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "analysis/runtime/files.h"
#include "analysis/testing/support.h"

namespace varl::files {
namespace {

const std::string kHandWritten =
    "VARL-CHAIN-STATE 1\n"
    "next-run 9\n"
    "completed varl-in 5\n"
    "begun varl-dd 8 varl-in=5\n"
    "completed VARL-HK 7 varl-in=5 varl-dd=6\n";

TEST(ChainStateFile, HandWrittenStateReadsAsItsRecordsAndIsWrittenBackAsItWas) {
    const ChainState want{9,
                          {{"varl-in", 5, true, {}},
                           {"varl-dd", 8, false, {{"varl-in", 5}}},
                           {"VARL-HK", 7, true, {{"varl-in", 5}, {"varl-dd", 6}}}}};
    EXPECT_EQ(parse_chain_state(kHandWritten, "chain"), want);
    EXPECT_EQ(format_chain_state(want), kHandWritten);
}

// A state whose input check records what it read opens with version 2, and is written back so.
TEST(ChainStateFile, TheVersionOfTheStateIsReadAndWrittenBack) {
    const std::string text = "VARL-CHAIN-STATE 2\nnext-run 3\ncompleted varl-in 1\ncompleted varl-dd 2 varl-in=1\n";
    const ChainState s = parse_chain_state(text, "chain");
    EXPECT_EQ(s.version, kChainStateRecordingChecks);
    EXPECT_EQ(format_chain_state(s), text);
    EXPECT_TRUE(recorded_input_check_completed(s, "varl-in"));
    const ChainState before = parse_chain_state(kHandWritten, "chain");
    EXPECT_EQ(before.version, kChainStateBeforeRecord);
    EXPECT_FALSE(recorded_input_check_completed(before, "varl-in"));
}

TEST(ChainStateFile, DamagedTextsAreRefusedNamingTheLine) {
    const std::string head = "VARL-CHAIN-STATE 1\nnext-run 9\n";
    struct Case {
        const char* name;
        std::string text;
        std::string expected;  // in the message
    } cases[] = {
        {"empty", "", "line 1"},
        {"another header", "VARL-CHAIN-STATE 3\nnext-run 9\n", "line 1"},
        {"no next-run line", "VARL-CHAIN-STATE 1\n", "line 2"},
        {"next-run not a number", "VARL-CHAIN-STATE 1\nnext-run 9x\n", "line 2"},
        {"next-run 0", "VARL-CHAIN-STATE 1\nnext-run 0\n", "line 2"},
        {"next-run beyond a long", "VARL-CHAIN-STATE 1\nnext-run 99999999999999999999\n", "line 2"},
        {"cut inside a line", head + "completed varl-in 5", "line 3"},
        {"an unknown kind", head + "finished varl-in 5\n", "line 3"},
        {"no run number", head + "completed varl-in\n", "line 3"},
        {"run number 0", head + "completed varl-in 0\n", "line 3"},
        {"run number not below next-run", head + "completed varl-in 9\n", "line 3"},
        {"a negative run number", head + "completed varl-in -5\n", "line 3"},
        {"a program recorded twice", head + "completed varl-in 5\nbegun varl-in 6\n", "line 4"},
        {"an upstream run not before the run", head + "completed varl-dd 5 varl-in=5\n", "line 3"},
        {"an upstream without its run", head + "completed varl-dd 5 varl-in\n", "line 3"},
        {"an upstream named twice", head + "completed varl-dd 5 varl-in=3 varl-in=4\n", "line 3"},
        {"a program name with a control byte", head + "completed varl\x01in 5\n", "line 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            parse_chain_state(c.text, "/p/.varl.chain");
            ADD_FAILURE() << "accepted";
        } catch (const FileError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("/p/.varl.chain"), std::string::npos) << what;
            EXPECT_NE(what.find(c.expected), std::string::npos) << what;
        }
    }
}

TEST(ChainStateFile, WrittenThroughARenameAndReadBack) {
    const varl::testing::TempDir dir("chain-state");
    const std::string path = dir / ".varl.chain";
    EXPECT_EQ(read_chain_state(path), std::nullopt);
    const ChainState s = parse_chain_state(kHandWritten, "chain");
    write_chain_state(path, s);
    write_chain_state(path, s);
    EXPECT_EQ(read_chain_state(path), s);
    EXPECT_EQ(varl::testing::read_file(path), kHandWritten);
    // Nothing but the state itself is left in the folder.
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.dir())) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{".varl.chain"});
    varl::testing::write_file(path, std::string(kChainStateMaxBytes + 1, '\n'));
    EXPECT_THROW(read_chain_state(path), FileError);
}

}  // namespace
}  // namespace varl::files
