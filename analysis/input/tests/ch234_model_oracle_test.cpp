// The ModelFile of a complete run of varl-in on the example bridge (examples/three-span-frame): its
// header and the segments of chapters 2 to 4, decoded by the independent decoder tools/modeldump
// (written from the file layout) and compared with the words written by hand from the example's
// data: moduli in kPa, the generated rows, the derived joint elements, the link stiffnesses by
// their digits.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "analysis/input/tests/input_fixture.h"

namespace varl::test {
namespace {

const std::string kVarlIn = VARL_IN;

std::string source_dir() {
    return env_or("VARL_SOURCE", CH234_SOURCE);
}

std::string decode(const fs::path& model) {
    return varl::testing::python_output("tools/modeldump/modeldump.py", varl::testing::shell_quoted(model) + " --segments");
}

TEST(Chapters2To4ModelOracle, ExampleBridgeWords) {
    TempProject project(test_receiver(44));
    project.write_data(gbk_to_utf8(read_file(source_dir() + "/examples/three-span-frame/DATA/frame.dat")));
    const RunResult run = project.run(kVarlIn);
    ASSERT_EQ(run.exit_code, 0) << run.out << run.err << project.report_utf8();

    const fs::path model = project.temp("1-2.001");
    std::string want =
        // NSECT as chapter 5 leaves it: girder type 1 runs over elements 1 to 6 with radii 1E10,
        // 1E10, 300, 300, 1E10, 1E10, three runs of one radius, so it becomes three types; with
        // the box pier, 4.
        "version_flag = 1\nN = 16\nNSECT = 4\nNELEM = 10\nNPOIN = 13\nNSUPP = 4\nNMATE = 2\nNSUPT = 2\n"
        "NPDEK = 7\nNPCHK = 6\nNGROUP = 2\nNPMSU = 1\nNSTAGE = 5\nNPDIS = 2\nNDIATP = 1\nNDIAPH = 2\n"
        "IFDDEX1 = 0\nN_Grade_Struct_Safety = 2\nNSECT word = 3\nheader words = 18\n"
        // The words after the header: those of every chapter (the file's words less the header's).
        "following words = " +
        std::to_string(fs::file_size(model) / 4 - 18) +
        "\n"
        "material 1: E=3.45e+07 nu=0.2 alpha=1e-05 gamma=26 R=50\n"
        "material 2: E=3.25e+07 nu=0.2 alpha=1e-05 gamma=25 R=40\n";
    const char* elements[] = {
        "1: IPOIN=1 JPOIN=2 IMATE=1 R=1e+10 DATEI=30",  "2: IPOIN=2 JPOIN=3 IMATE=1 R=1e+10 DATEI=30",
        "3: IPOIN=3 JPOIN=4 IMATE=1 R=300 DATEI=30",    "4: IPOIN=4 JPOIN=5 IMATE=1 R=300 DATEI=30",
        "5: IPOIN=5 JPOIN=6 IMATE=1 R=1e+10 DATEI=30",  "6: IPOIN=6 JPOIN=7 IMATE=1 R=1e+10 DATEI=30",
        "7: IPOIN=12 JPOIN=8 IMATE=2 R=1e+10 DATEI=30", "8: IPOIN=8 JPOIN=9 IMATE=2 R=1e+10 DATEI=0",
        "9: IPOIN=10 JPOIN=11 IMATE=2 R=1e+10 DATEI=0", "10: IPOIN=8 JPOIN=13 IMATE=2 R=1e+10 DATEI=30",
    };
    for (const char* e : elements) want += std::string("element ") + e + "\n";
    want +=
        "NPRGD = 1\n"
        // Node 3 is the j-end of element 2 and the i-end of element 3, and no element from b to c
        // or c to d ends there: the joint takes both girder elements, the first of them -2 (node 3
        // its j end); b -> c is element 7 (12 -> 8), c -> d element 10 (8 -> 13).
        "joint 1: a=3 b=12 c=8 d=13 e=-2 r=0.5 T1=2 T2=7 T3=10\n"
        "deck nodes: 1 2 3 4 5 6 7\n"
        // Digits 111222000: rigid, rigid, rigid, 4.0E5, 5.0E12 cut to 1.0E12, 6.0E5, three zeros.
        "pair 1: IPM=5 IPSUB=10 IMS=111222000 ISTGACT=2 ISTGNOA=6 ex=0 ex1=0.25 "
        "STF=1e+12 1e+12 1e+12 4e+05 1e+12 6e+05 0 0 0\n"
        "displacement nodes: 2 6\n"
        "group last check sections: 4 6\n"
        "check section 1: IELEM=1 INODE=0\ncheck section 2: IELEM=2 INODE=1\n"
        "check section 3: IELEM=3 INODE=1\ncheck section 4: IELEM=4 INODE=1\n"
        "check section 5: IELEM=8 INODE=0\ncheck section 6: IELEM=8 INODE=1\n"
        "diaphragm 1: IPOIN=3 IDIATP=1\ndiaphragm 2: IPOIN=5 IDIATP=1\n"
        // 10 material words; 20 + 10 + 10 + 10 + 1 + 6 + 3 element words; 7 + 16 + 2 + 2 + 12 + 4
        // words of the node lists.
        "segments 2-4 words = 113\n";
    // Chapter 5's segment follows in the decoder's output.
    const std::string got = decode(model);
    EXPECT_EQ(got.substr(0, want.size()), want) << got;
}

}  // namespace
}  // namespace varl::test
