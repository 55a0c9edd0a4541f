// The profile: recent lists and the INI file other readers understand.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <fstream>

#include "frontend/framework/tests/test_app.h"

using namespace varl::framework;
using namespace varl::framework::testing;

namespace {

// Splits standard output into its non-empty lines; a timeout or nonzero exit fails the test but
// still returns the output.
QStringList run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished());
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

}  // namespace

TEST(RecentList, KeepsFourMostRecentFirst) {
    // Holds at most 4 entries; each entry name is built from the "File%1" pattern.
    RecentList list("s", "File%1", 4);
    // After a to e the list is e, d, c, b, and a has fallen out; adding c again moves it to the
    // front without a duplicate, giving c, e, d, b.
    for (const char* p : {"a", "b", "c", "d", "e", "c"}) list.add(p);
    EXPECT_EQ(list.entries(), (std::vector<std::string>{"c", "e", "d", "b"}));
}

TEST(Profile, RecentFilesReadBackInANewApplication) {
    QTemporaryDir dir;
    const std::string ini = dir.filePath("recent.ini").toStdString();
    std::vector<std::string> paths;
    {
        TestApp app(ini);
        for (const char* name : {"a.dat", "b.chk", "c.bgf", "d.out", "e.dat", "a.dat"}) {
            const std::string p = dir.filePath(name).toStdString();
            // Each file gets its own name as its contents, so open reads a real file.
            std::ofstream(p) << name;
            ASSERT_NE(app.open(p), nullptr);
            paths.push_back(p);
        }
        // a.dat is opened twice, so its second opening, paths[5], moves it to the front ahead of
        // e, d and c.
        EXPECT_EQ(app.recent_files.entries(), (std::vector<std::string>{paths[5], paths[4], paths[3], paths[2]}));
        app.save_settings();
    }
    const QStringList out = run(FRAMEWORK_PROBE, {QString::fromStdString(ini), "recent"});
    ASSERT_EQ(out.size(), 4);
    // paths[0] and paths[5] are the same path, so the first line read back is a.dat.
    EXPECT_EQ(out[0].toStdString(), paths[0]);
    EXPECT_EQ(out[1].toStdString(), paths[4]);
    EXPECT_EQ(out[2].toStdString(), paths[3]);
    EXPECT_EQ(out[3].toStdString(), paths[2]);
}

TEST(Profile, ConfigparserReadsTheFile) {
    QTemporaryDir dir;
    const std::string ini = dir.filePath("p.ini").toStdString();
    std::string placement;
    {
        TestApp app(ini);
        app.frame.setGeometry(30, 40, 800, 600);
        placement = app.frame.placement();
        app.recent_projects.add("/home/u/项目/桥 A.bpj");
        // An empty value must survive as a key: were it dropped, the script's lookup would fail
        // and python3 would exit nonzero.
        app.profile.write_string(section_setting, "LastProjectPath", "");
        app.profile.write_int(section_project_settings, "PreProjectPages", 3);
        app.save_settings();
    }
    // interpolation=None keeps any '%' literal, optionxform=str keeps the case of keys, and the
    // file is read as UTF-8 so Chinese section names, keys and values match.
    const QString script =
        "import configparser, sys\n"
        "c = configparser.ConfigParser(interpolation=None)\n"
        "c.optionxform = str\n"
        "c.read(sys.argv[1], encoding='utf-8')\n"
        "print(c['Settings']['WindowPos'])\n"
        "print(c['最近项目']['项目1'])\n"
        "print(c['ProjectSettings']['PreProjectPages'])\n"
        "print(repr(c['setting']['LastProjectPath']))\n";
    const QStringList out = run("/usr/bin/python3", {"-c", script, QString::fromStdString(ini)});
    ASSERT_EQ(out.size(), 4);
    EXPECT_EQ(out[0].toStdString(), placement);
    EXPECT_EQ(out[1], QString::fromUtf8("/home/u/项目/桥 A.bpj"));
    EXPECT_EQ(out[2], "3");
    EXPECT_EQ(out[3], "''");
    const QStringList fields = out[0].split(',');
    // The placement read back must still split into its ten comma-separated fields.
    EXPECT_EQ(fields.size(), 10);
}

TEST(Profile, DefaultPathIsOursInTheConfigFolder) {
    const std::string p = default_profile_path();
    // Only the tail of the path is checked, so the config folder itself may lie anywhere.
    EXPECT_NE(p.find("/varl/VARLW.ini"), std::string::npos);
}
