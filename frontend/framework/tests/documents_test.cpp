// Documents, views and templates over the test application.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "common/gbk.h"
#include "frontend/framework/tests/test_app.h"

using namespace varl;
using namespace varl::framework;
using namespace varl::framework::testing;
using Choice = platform::ModalUi::Choice;

namespace {

std::string write_file(const QTemporaryDir& dir, const std::string& name, const std::string& bytes) {
    const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct DocumentsTest : ::testing::Test {
    QTemporaryDir dir;
    TestApp app{dir.filePath("test.ini").toStdString()};
};

}  // namespace

TEST_F(DocumentsTest, TemplateChosenByEndingWithoutCaseElseFallback) {
    const struct {
        const char* name;
        const char* kind;
    } cases[] = {{"X.DAT", "data"}, {"a.Chk", "check"}, {"DF007.BGF", "draw"}, {"df007.bgf", "draw"},
                 {"r.OUT", "result"}, {"dat", "result"}, {"x.dat.bak", "result"}};
    for (const auto& c : cases) {
        TextDocument* d = app.open(write_file(dir, c.name, "1"));
        ASSERT_NE(d, nullptr) << c.name;
        EXPECT_EQ(d->kind, c.kind) << c.name;
    }
    EXPECT_EQ(app.frame.mdi_area()->subWindowList().size(), 7);
    for (QMdiSubWindow* w : app.frame.mdi_area()->subWindowList()) EXPECT_TRUE(w->isMaximized());
}

TEST_F(DocumentsTest, OpeningAnOpenFileActivatesItsDocument) {
    const std::string x = write_file(dir, "x.dat", "x");
    const std::string y = write_file(dir, "y.dat", "y");
    TextDocument* dx = app.open(x);
    TextDocument* dy = app.open(y);
    ASSERT_NE(dx, dy);
    EXPECT_EQ(app.frame.active_view()->document(), dy);
    // The same file by another spelling of its path.
    EXPECT_EQ(app.open(dir.path().toStdString() + "/./x.dat"), dx);
    EXPECT_EQ(app.frame.active_view()->document(), dx);
    EXPECT_EQ(app.documents.documents().size(), 2u);
    EXPECT_EQ(app.frame.mdi_area()->subWindowList().size(), 2);
}

// The message names the path in UTF-8 as it is on disk, also a name GBK cannot hold (Hangul,
// n with tilde), which a GBK message could only show as "?".
TEST_F(DocumentsTest, MissingFileIsReportedWithItsWholePathAndOpensNothing) {
    for (const char* name : {"none.dat", "버섯 ñ.dat"}) {
        const std::string path = dir.path().toStdString() + "/" + name;
        const std::size_t before = app.ui.asked().size();
        EXPECT_EQ(app.open(path), nullptr) << name;
        ASSERT_EQ(app.ui.asked().size(), before + 1) << name;
        const platform::ScriptedModalUi::Asked& m = app.ui.asked().back();
        EXPECT_EQ(m.kind, "message_utf8") << name;
        EXPECT_EQ(m.title, "打开文件");
        EXPECT_EQ(m.text, "文件" + path + "没有找到！");
        EXPECT_TRUE(app.recent_files.entries().empty());
    }
}

TEST_F(DocumentsTest, SaveIfModifiedAnswers) {
    const std::string path = write_file(dir, "m.dat", "old");
    TextDocument* d = app.open(path);
    ASSERT_NE(d, nullptr);

    d->bytes = "new bytes";
    d->set_modified(true);
    app.ui.answer_choice(Choice::Cancel);
    EXPECT_FALSE(app.documents.close(*d));
    ASSERT_EQ(app.documents.documents().size(), 1u);
    EXPECT_TRUE(d->is_modified());
    EXPECT_EQ(read_file(path), "old");
    EXPECT_TRUE(app.closed.empty());
    // Closing its window asks too, and a cancel keeps the window.
    app.ui.answer_choice(Choice::Cancel);
    app.frame.mdi_area()->closeAllSubWindows();
    EXPECT_EQ(app.frame.mdi_area()->subWindowList().size(), 1);

    app.ui.answer_choice(Choice::No);
    EXPECT_TRUE(app.documents.close(*d));
    EXPECT_TRUE(app.documents.documents().empty());
    EXPECT_EQ(read_file(path), "old");
    EXPECT_EQ(app.closed.size(), 1u);

    d = app.open(path);
    d->bytes = std::string("\x00\xff\r\n", 4) + gbk("第一章");
    d->set_modified(true);
    app.ui.answer_choice(Choice::Yes);
    app.frame.mdi_area()->closeAllSubWindows();
    QApplication::processEvents();
    EXPECT_TRUE(app.documents.documents().empty());
    EXPECT_TRUE(app.frame.mdi_area()->subWindowList().empty());
    EXPECT_EQ(read_file(path), std::string("\x00\xff\r\n", 4) + gbk("第一章"));
    EXPECT_EQ(app.ui.unused_answers(), 0u);
}

TEST_F(DocumentsTest, FailedWriteOnYesKeepsTheDocument) {
    const std::string path = write_file(dir, "w.dat", "old");
    TextDocument* d = app.open(path);
    d->set_modified(true);
    QFile::remove(QString::fromStdString(path));
    QDir().mkdir(QString::fromStdString(path));  // a folder where the file was: the write fails
    app.ui.answer_choice(Choice::Yes);
    EXPECT_FALSE(app.documents.close(*d));
    EXPECT_TRUE(d->is_modified());
    EXPECT_EQ(app.ui.asked().back().kind, "message");
}

// The window becomes the active one; the questions it starts are asked once its events are done.
static void activate(MainFrame& frame) {
    QEvent activation(QEvent::WindowActivate);
    QApplication::sendEvent(&frame, &activation);
    QApplication::processEvents();
}

// Another writer replaces the file (same size, within the same tick of the clock): the window
// asks on its activation whether to read it again, and asks before saving over it.
TEST_F(DocumentsTest, AFileChangedOnDiskIsAskedAboutOnActivationAndBeforeASave) {
    const std::string path = write_file(dir, "c.dat", "first");
    TextDocument* d = app.open(path);
    ASSERT_NE(d, nullptr);
    activate(app.frame);
    EXPECT_TRUE(app.ui.asked().empty());  // unchanged: nothing asked

    write_file(dir, "c.dat", "other");
    app.ui.answer_yes_no(false);
    activate(app.frame);
    ASSERT_EQ(app.ui.asked().size(), 1u);
    EXPECT_EQ(app.ui.asked()[0].id, "reload_changed_file");
    EXPECT_NE(app.ui.asked()[0].text.find(gbk_or_unchanged(path)), std::string::npos);
    EXPECT_EQ(d->bytes, "first");
    activate(app.frame);  // the change answered is not asked about again
    EXPECT_EQ(app.ui.asked().size(), 1u);

    // Saving over it asks; No writes nothing and keeps the edit.
    d->bytes = "edit";
    d->set_modified(true);
    app.ui.answer_yes_no(false);
    EXPECT_FALSE(d->save_or_ask(app.ui));
    ASSERT_EQ(app.ui.asked().size(), 2u);
    EXPECT_EQ(app.ui.asked()[1].id, "overwrite_changed_file");
    EXPECT_NE(app.ui.asked()[1].text.find(gbk_or_unchanged(path)), std::string::npos);
    EXPECT_EQ(read_file(path), "other");
    EXPECT_TRUE(d->is_modified());

    // A newer change is asked about again; Yes reads it.
    write_file(dir, "c.dat", "third");
    app.ui.answer_yes_no(true);
    activate(app.frame);
    ASSERT_EQ(app.ui.asked().size(), 3u);
    EXPECT_EQ(d->bytes, "third");
    EXPECT_FALSE(d->is_modified());
    // Read again, the file is the document's own: saved without a question.
    d->bytes = "mine";
    EXPECT_TRUE(d->save_or_ask(app.ui));
    EXPECT_EQ(read_file(path), "mine");
    activate(app.frame);
    EXPECT_EQ(app.ui.asked().size(), 3u);
    EXPECT_EQ(app.ui.unused_answers(), 0u);
}

// The file's status changes while its content stays (its mode made read-only, its owner set, a new
// hard link: each changes the inode's change time), or its content changes with its size and time
// put back: the next activation hashes the file once, and the activations after it hash nothing,
// whatever the hash found. A rewrite is asked about once (kept here), the others not at all.
TEST_F(DocumentsTest, OneChangeOfAnOpenFileCostsOneHash) {
    namespace fs = std::filesystem;
    // Waits until the coarse clock the file times come from has passed the file's change time, so
    // that the change made next has a change time of its own.
    const auto past_change_time = [](const std::string& p) {
        struct stat st {};
        ASSERT_EQ(::stat(p.c_str(), &st), 0);
        for (;;) {
            timespec now{};
            ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
            if (now.tv_sec > st.st_ctim.tv_sec || (now.tv_sec == st.st_ctim.tv_sec && now.tv_nsec > st.st_ctim.tv_nsec))
                return;
            QTest::qWait(1);
        }
    };
    struct Change {
        const char* name;
        std::function<void(const std::string&)> make;
        bool asks;
    };
    const std::vector<Change> changes = {
        {"read-only",
         [](const std::string& p) {
             fs::permissions(p, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                             fs::perm_options::remove);
         },
         false},
        {"owner", [](const std::string& p) { ASSERT_EQ(::chown(p.c_str(), ::getuid(), ::getgid()), 0); }, false},
        {"link", [](const std::string& p) { fs::create_hard_link(p, p + ".link"); }, false},
        {"rewrite",
         [](const std::string& p) {
             const fs::file_time_type t = fs::last_write_time(p);
             std::ofstream(p, std::ios::binary) << "REPORT\n";
             fs::last_write_time(p, t);
         },
         true},
    };
    std::size_t asked = 0;
    for (const Change& c : changes) {
        const std::string path = write_file(dir, std::string(c.name) + ".out", "report\n");
        ASSERT_NE(app.open(path), nullptr) << c.name;
        activate(app.frame);
        past_change_time(path);
        const std::uint64_t before = content_hashes_taken();
        c.make(path);
        if (c.asks) app.ui.answer_yes_no(false);
        for (int k = 0; k < 3; ++k) {
            activate(app.frame);
            EXPECT_EQ(content_hashes_taken() - before, 1u) << c.name << ", activation " << k + 1;
        }
        asked += c.asks;
        EXPECT_EQ(app.ui.asked().size(), asked) << c.name;
    }
    EXPECT_EQ(app.ui.unused_answers(), 0u);
}

// Two windows (two applications) with one file open: each save after the other's asks before it
// writes; No keeps the other's saved text, the question names the file.
TEST_F(DocumentsTest, TwoWindowsSavingOneFileNeverOverwriteEachOtherUnasked) {
    TestApp other{dir.filePath("other.ini").toStdString()};
    const std::string path = write_file(dir, "s.dat", "base\n");
    TextDocument* a = app.open(path);
    TextDocument* b = other.open(path);
    ASSERT_TRUE(a && b);
    a->bytes = "; edit-A\n";
    a->set_modified(true);
    EXPECT_TRUE(a->save_or_ask(app.ui));
    EXPECT_TRUE(app.ui.asked().empty());
    b->bytes = "; edit-B\n";
    b->set_modified(true);
    other.ui.answer_yes_no(false);
    EXPECT_FALSE(b->save_or_ask(other.ui));
    EXPECT_EQ(read_file(path), "; edit-A\n");
    ASSERT_EQ(other.ui.asked().size(), 1u);
    EXPECT_EQ(other.ui.asked()[0].id, "overwrite_changed_file");
    // The save question on closing counts a refused overwrite as Cancel: the window stays.
    other.ui.answer_choice(Choice::Yes);
    other.ui.answer_yes_no(false);
    EXPECT_FALSE(other.documents.close(*b));
    EXPECT_EQ(read_file(path), "; edit-A\n");
    // Yes writes B's text; A, saving next, is asked in its turn.
    other.ui.answer_yes_no(true);
    EXPECT_TRUE(b->save_or_ask(other.ui));
    EXPECT_EQ(read_file(path), "; edit-B\n");
    a->bytes = "; edit-A2\n";
    app.ui.answer_yes_no(false);
    EXPECT_FALSE(a->save_or_ask(app.ui));
    EXPECT_EQ(read_file(path), "; edit-B\n");
    EXPECT_EQ(app.ui.asked().back().id, "overwrite_changed_file");
    EXPECT_EQ(app.ui.unused_answers(), 0u);
    EXPECT_EQ(other.ui.unused_answers(), 0u);
}

TEST_F(DocumentsTest, ViewsFoundByClassUpdatedAndDetached) {
    struct OtherView : View {
        int updates = 0;
        void on_update(View*) override { ++updates; }
    };
    TextDocument* d = app.open(write_file(dir, "v.chk", "v"));
    auto* other = new OtherView;
    d->add_view(*other);
    EXPECT_EQ(d->find_view<OtherView>(), other);
    EXPECT_NE(d->find_view<TextView>(), nullptr);
    d->update_all_views(d->find_view<TextView>());
    d->update_all_views(other);
    EXPECT_EQ(other->updates, 1);
    delete other;
    EXPECT_EQ(d->views().size(), 1u);
    EXPECT_EQ(d->find_view<OtherView>(), nullptr);
}

TEST_F(DocumentsTest, ReloadAndLoadAreTypedCalls) {
    const std::string a = write_file(dir, "s001.dat", "one");
    const std::string b = write_file(dir, "s002.dat", "two");
    TextDocument* d = app.open(a);
    std::ofstream(a, std::ios::binary) << "one again";
    EXPECT_TRUE(d->reload());
    EXPECT_EQ(d->bytes, "one again");
    EXPECT_TRUE(d->load(b));
    EXPECT_EQ(d->bytes, "two");
    EXPECT_EQ(d->path(), b);
    // The document's window takes the title of the file it now stands for.
    ASSERT_NE(app.frame.active_child(), nullptr);
    EXPECT_EQ(app.frame.active_child()->windowTitle().toStdString(), "s002.dat");
    EXPECT_FALSE(d->load(dir.filePath("none.dat").toStdString()));
    EXPECT_EQ(d->bytes, "two");
    EXPECT_FALSE(d->auto_load(a));
}
