// The main routine of the GUI tests: a QApplication (on the platform the launcher chose,
// offscreen in ctest) around the GoogleTest run. Built with VARL_TEST_SCALE defined (a number),
// the screens have that device pixel ratio.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
#ifdef VARL_TEST_SCALE
    qputenv("QT_SCALE_FACTOR", VARL_TEST_SCALE);
#endif
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
