// What guards the engineer's work: a question that can lose work keeps it by default (Return,
// Escape and a plain typed letter, on a real X server, on Qt's own message boxes); a project file
// changed by another window, cut after a whole item, or marked read-only is not written over
// unasked; a read-only data file keeps its mode. The desktop's keys are pressed through QTest
// into the box's focus widget, as a user at the keyboard presses them; the boxes are looked for
// while they wait, so the tests of keys run only on the xcb platform (an X server).
#include <sys/stat.h>

#include <cctype>
#include <functional>
#include <optional>

#include <QAbstractButton>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTest>
#include <QTimer>

#include "common/done_signal.h"
#include "common/gbk.h"
#include "frontend/app/ids.h"
#include "frontend/app/project/project_file.h"
#include "frontend/app/tests/shell_fixture.h"
#include "frontend/platform/qt_modal_ui.h"
#include "frontend/scribeview/edit_docs.h"

namespace varl::app::test {
namespace {

using Keeps = platform::ModalUi::Keeps;
using Choice = platform::ModalUi::Choice;

bool on_a_screen() { return QGuiApplication::platformName() == "xcb"; }

// The permission bits of a file.
unsigned mode_of(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// The inode of a file.
ino_t inode_of(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_ino;
}

// Presses keys into the message boxes as they open, one sequence a box, and keeps what each box
// said (its title and text, UTF-8). A sequence that leaves its box open fails the test.
class BoxKeys : public QObject {
  public:
    struct Seen {
        std::string title, text;
    };
    std::vector<std::vector<QKeyCombination>> presses;
    std::vector<Seen> seen;
    std::function<void(QMessageBox&)> look_at;  // called on each box before its keys

    BoxKeys() {
        poll_.setInterval(20);
        QObject::connect(&poll_, &QTimer::timeout, this, [this] { look(); });
        poll_.start();
    }

  private:
    void look() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box == last_ || presses.empty()) return;
        last_ = box;
        seen.push_back({box->windowTitle().toStdString(), box->text().toStdString()});
        if (look_at) look_at(*box);
        const std::vector<QKeyCombination> keys = presses.front();
        presses.erase(presses.begin());
        QPointer<QMessageBox> open(box);
        // The box has the keyboard, as it has for the user it opened in front of.
        box->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(box, 2000));
        for (QKeyCombination k : keys) {
            if (!open) break;
            QWidget* target = box->focusWidget() ? box->focusWidget() : box;
            QTest::keyClick(target, k.key(), k.keyboardModifiers());
            // A letter's click is animated: it lands after a moment (longer on a busy machine);
            // a key that answers nothing leaves the box open for the next.
            (void)QTest::qWaitFor([&] { return !open || !open->isVisible(); }, 1500);
        }
        if (open && open->isVisible()) {
            ADD_FAILURE() << "the keys left the box open: " << seen.back().text;
            open->done(QMessageBox::Cancel);
        }
    }
    QTimer poll_;
    QPointer<QMessageBox> last_;  // the box last answered, until it is gone
};

// The key sequences a user may press by slip: Return, Escape, and plain letters (the access keys
// of the answers that would lose the work, y) with Return after them.
struct Slip {
    const char* name;
    std::vector<QKeyCombination> keys;
};
std::vector<Slip> slips(std::vector<QKeyCombination> losing_letters) {
    losing_letters.push_back(Qt::Key_Y);
    losing_letters.push_back(Qt::Key_Return);
    return {{"Return", {Qt::Key_Return}},
            {"Escape", {Qt::Key_Escape}},
            {"plain letters, then Return", losing_letters},
            {"Space", {Qt::Key_Space}}};
}

// ---- the rule, on Qt's boxes ----

// The access key of a label ("&" before its letter).
Qt::Key access_key(std::string_view label) {
    const std::size_t amp = label.find('&');
    return amp == std::string_view::npos || amp + 1 >= label.size()
               ? Qt::Key_unknown
               : static_cast<Qt::Key>(Qt::Key_A + (std::toupper(static_cast<unsigned char>(label[amp + 1])) - 'A'));
}

// Every question that can lose work, as VARLW asks it, with the answer that keeps the work (what
// the question is about, not what the code says): pressed on the keys of a slip (Return, Space,
// Escape, a plain y or n or the losing answer's letter, each followed by Escape in case it does
// nothing) it gives the keeping answer or Cancel, never the one that loses; Alt with the losing
// answer's letter gives that one. The buttons carry the table's labels, without icons.
TEST(SafeAnswers, EveryQuestionThatCanLoseWorkKeepsItOnEveryKeyOfASlip) {
    if (!on_a_screen()) GTEST_SKIP() << "needs the xcb platform (an X server)";
    enum class Form { Question, Live, Named, Save, Replace };
    const struct {
        std::string_view id;
        Form form;
        Choice keeps;
    } questions[] = {
        {platform::kSaveChangesQuestion, Form::Save, Choice::Yes},
        {"end_running_programs", Form::Live, Choice::No},
        {"reload_modified", Form::Question, Choice::No},
        {"reload_changed_file", Form::Question, Choice::No},
        {"overwrite_changed_file", Form::Question, Choice::No},
        {"other_writers_project", Form::Named, Choice::No},
        {"overwrite_unread_project", Form::Question, Choice::No},
        {"write_read_only_file", Form::Question, Choice::No},
        {"keep_existing_data_file", Form::Question, Choice::Yes},
        {"replace_file", Form::Replace, Choice::No},
    };
    // The table holds these questions and no other.
    ASSERT_EQ(platform::all_answer_labels().size(), std::size(questions));
    // The window the questions are asked over, as VARLW's frame is.
    QWidget window;
    window.resize(300, 200);
    window.show();
    platform::QtModalUi ui(&window);
    for (const auto& qn : questions) {
        const platform::AnswerLabels* labels = platform::answer_labels(qn.id);
        ASSERT_NE(labels, nullptr) << qn.id;
        const bool with_cancel = qn.form == Form::Named || qn.form == Form::Save || qn.form == Form::Replace;
        const Choice losing = qn.keeps == Choice::Yes ? Choice::No : Choice::Yes;
        const Choice escape = with_cancel ? Choice::Cancel : qn.keeps;
        const Qt::Key keep_key = access_key(qn.keeps == Choice::Yes ? labels->yes : labels->no);
        const Qt::Key lose_key = access_key(losing == Choice::Yes ? labels->yes : labels->no);
        ASSERT_NE(lose_key, Qt::Key_unknown) << qn.id;
        // A plain letter, then Escape: the keeping answer where it is that answer's access key.
        auto after_letter = [&](Qt::Key k) { return k == keep_key ? qn.keeps : escape; };
        const struct {
            const char* name;
            std::vector<QKeyCombination> keys;
            Choice want;
        } presses[] = {
            {"Return", {Qt::Key_Return}, qn.keeps},
            {"Space", {Qt::Key_Space}, qn.keeps},
            {"Escape", {Qt::Key_Escape}, escape},
            {"y", {Qt::Key_Y, Qt::Key_Escape}, after_letter(Qt::Key_Y)},
            {"n", {Qt::Key_N, Qt::Key_Escape}, after_letter(Qt::Key_N)},
            {"the losing answer's letter", {lose_key, Qt::Key_Escape}, escape},
            {"Alt with the losing answer's letter", {QKeyCombination(Qt::AltModifier, lose_key)}, losing},
        };
        for (const auto& p : presses) {
            SCOPED_TRACE(std::string(qn.id) + ", " + p.name);
            BoxKeys keys;
            keys.presses = {p.keys};
            keys.look_at = [&](QMessageBox& box) {
                QStringList texts;
                for (QAbstractButton* b : box.buttons()) {
                    texts << b->text();
                    EXPECT_TRUE(b->icon().isNull()) << b->text().toStdString();
                }
                EXPECT_TRUE(texts.contains(QString::fromUtf8(labels->yes.data(), labels->yes.size())));
                EXPECT_TRUE(texts.contains(QString::fromUtf8(labels->no.data(), labels->no.size())));
                EXPECT_EQ(texts.size(), with_cancel ? 3 : 2);
            };
            const platform::ModalUi::Keeps k = qn.keeps == Choice::Yes ? Keeps::Yes : Keeps::No;
            Choice got = Choice::Cancel;
            switch (qn.form) {
            case Form::Question: got = ui.question(gbk("VARLW"), gbk("问题"), qn.id, k) ? Choice::Yes : Choice::No; break;
            case Form::Live:
                got = ui.live_question(gbk("VARLW"), [] { return gbk("问题"); }, qn.id, k) ? Choice::Yes : Choice::No;
                break;
            case Form::Named: got = ui.named_question(gbk("VARLW"), gbk("问题"), qn.id, k); break;
            case Form::Save: got = ui.yes_no_cancel(gbk("VARLW"), gbk("文件已经改变，是否储存？")); break;
            case Form::Replace: got = platform::ask_replace_file(&window, "VARLW", "/tmp/a.dat"); break;
            }
            // A plain letter that is the keeping answer's own access key may give it or do
            // nothing (then Escape answers); it never gives the losing one.
            if (p.want == qn.keeps && p.keys.size() == 2 && p.keys[0].key() == keep_key)
                EXPECT_TRUE(got == qn.keeps || got == escape) << int(got);
            else
                EXPECT_EQ(got, p.want);
            EXPECT_NE(got, p.keys.size() == 1 && p.keys[0].keyboardModifiers() ? Choice(-1) : losing);
            EXPECT_EQ(keys.seen.size(), 1u);
        }
    }
    // A question that loses no work keeps Qt's 是/否, yes the default.
    BoxKeys keys;
    keys.presses = {{Qt::Key_Return}};
    EXPECT_TRUE(ui.question(gbk("VARLW"), gbk("问题"), "find_data_files"));
}

// Answers the file dialogs as they open, one answer a dialog: a path chosen (as typed and
// accepted) or, with none, the dialog cancelled.
class FileDialogAnswers : public QObject {
  public:
    std::vector<std::optional<std::string>> answers;
    FileDialogAnswers() {
        poll_.setInterval(50);
        QObject::connect(&poll_, &QTimer::timeout, this, [this] {
            auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!d || !d->isVisible()) return;
            // A new dialog takes the next answer; one that is still open after its answer (the
            // dialog was still filling its list of files) is given it again.
            if (d != last_) {
                if (answers.empty()) return;
                last_ = d;
                current_ = answers.front();
                answers.erase(answers.begin());
            }
            if (!current_) return d->reject();
            // Typed into the file name's field and Return, as the user does.
            auto* name = d->findChild<QLineEdit*>("fileNameEdit");
            if (!name) return;
            name->setText(QString::fromStdString(*current_));
            QTimer::singleShot(0, name, [name] { QTest::keyClick(name, Qt::Key_Return); });
        });
        poll_.start();
    }

  private:
    QTimer poll_;
    QPointer<QFileDialog> last_;
    std::optional<std::string> current_;
};

// 另存为 onto an existing file: the question keeps the file on Return, Space, Escape and a plain
// letter (y, or r of 替换原文件(&R)); No shows the dialog again. Alt+R replaces it.
TEST(SafeAnswers, ASaveDialogOntoAnExistingFileKeepsItOnAPlainLetter) {
    if (!on_a_screen()) GTEST_SKIP() << "needs the xcb platform (an X server)";
    testing::TempDir tmp{"varlw-save-as"};
    const std::string existing = tmp / "kept.dat";
    testing::write_file(existing, "kept\r\n");
    platform::QtModalUi ui;
    const struct {
        const char* name;
        std::vector<QKeyCombination> keys;
        bool replaced;
    } cases[] = {
        {"Return", {Qt::Key_Return}, false},
        {"Space", {Qt::Key_Space}, false},
        {"Escape", {Qt::Key_Escape}, false},
        {"y, then Escape", {Qt::Key_Y, Qt::Key_Escape}, false},
        {"r, then Escape", {Qt::Key_R, Qt::Key_Escape}, false},
        {"Alt+R", {QKeyCombination(Qt::AltModifier, Qt::Key_R)}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FileDialogAnswers dialogs;
        // Chosen again after 另选文件名 (Return, Space): the dialog comes back and is cancelled.
        dialogs.answers = {existing, std::nullopt};
        BoxKeys keys;
        keys.presses = {c.keys};
        const std::optional<std::string> chosen = ui.save_file(gbk("另存为"), tmp.path(), gbk("所有文件 (*)"));
        EXPECT_EQ(keys.seen.size(), 1u);
        if (!keys.seen.empty()) {
            EXPECT_NE(keys.seen[0].text.find("已经存在"), std::string::npos) << keys.seen[0].text;
        }
        EXPECT_EQ(chosen.has_value(), c.replaced);
        if (chosen) {
            EXPECT_EQ(*chosen, existing);
        }
        EXPECT_EQ(testing::read_file(existing), "kept\r\n");
    }
}

// ---- the questions of VARLW, answered on the keyboard ----

struct DesktopGuards : ShellTest {
    platform::QtModalUi desktop;
    DesktopGuards() { desktop_ui = &desktop; }

    std::string doc_text(framework::Document* d) {
        return std::string(static_cast<scribeview::CEditDoc*>(d)->Text().Text());
    }
    // The frame on the screen and made active, as the user's window is when the user comes back
    // to it (a box that closes leaves no window active without a window manager): its shortcuts
    // take keys, and its activation checks the files on disk.
    void show_active() {
        frame().show();
        frame().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame()));
        QTest::qWait(100);
        QApplication::processEvents();
    }
    // The user works in another window (the other editor) and comes back to VARLW's.
    void come_back() {
        QWidget other;
        other.resize(200, 100);
        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        show_active();
    }
    // Ctrl+S in the active document's view.
    void save() {
        show_active();
        QTest::keyClick(frame().active_view(), Qt::Key_S, Qt::ControlModifier);
    }
    // The data file's view with the focus, and `typed` typed into it.
    void type(const char* typed) {
        QWidget* view = frame().active_view();
        ASSERT_NE(view, nullptr);
        view->setFocus();
        QTest::keyClicks(view, typed);
    }
};

TEST_F(DesktopGuards, ReturnEscapeOrALetterKeepTheTextAndTheOtherWritersFile) {
    if (!on_a_screen()) GTEST_SKIP() << "needs the xcb platform (an X server)";
    framework::Document* d = start_in_fixture();
    ASSERT_NE(d, nullptr);
    show_active();
    type("XY");
    ASSERT_TRUE(d->is_modified());
    int round = 0;
    // The losing answers' letters: 重新读入(&R), 用本窗口的内容覆盖(&O).
    for (const Slip& s : slips({Qt::Key_R, Qt::Key_O})) {
        SCOPED_TRACE(s.name);
        // Changed outside: the window asks on activation whether to read it again and lose "XY".
        const std::string outside = "; written outside " + std::to_string(++round) + "\r\n";
        testing::write_file(d->path(), outside);
        BoxKeys keys;
        keys.presses = {s.keys};
        come_back();
        ASSERT_EQ(keys.seen.size(), 1u);
        EXPECT_NE(keys.seen[0].text.find("放弃本窗口中尚未储存的修改"), std::string::npos);
        EXPECT_EQ(keys.seen[0].title, "VARLW");
        EXPECT_NE(doc_text(d).find("XY"), std::string::npos);
        EXPECT_TRUE(d->is_modified());
        // Saving now asks whether to write over the other writer's file; the slip keeps it.
        keys.presses = {s.keys};
        save();
        ASSERT_EQ(keys.seen.size(), 2u);
        EXPECT_NE(keys.seen[1].text.find("用本窗口的内容覆盖它吗"), std::string::npos);
        EXPECT_EQ(keys.seen[1].title, "VARLW");
        EXPECT_EQ(testing::read_file(d->path()), outside);
        EXPECT_TRUE(d->is_modified());
    }
}

TEST_F(DesktopGuards, AReadOnlyDataFileIsWrittenOnlyOnAltWAndKeepsItsMode) {
    if (!on_a_screen()) GTEST_SKIP() << "needs the xcb platform (an X server)";
    framework::Document* d = start_in_fixture();
    ASSERT_NE(d, nullptr);
    show_active();
    const std::string before = testing::read_file(d->path());
    fs::permissions(d->path(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    type("Q");
    for (const Slip& s : slips({Qt::Key_W})) {  // 仍然写入(&W)
        SCOPED_TRACE(s.name);
        BoxKeys keys;
        keys.presses = {s.keys};
        save();
        ASSERT_EQ(keys.seen.size(), 1u);
        EXPECT_NE(keys.seen[0].text.find("只读"), std::string::npos);
        EXPECT_EQ(testing::read_file(d->path()), before);
        EXPECT_EQ(mode_of(d->path()), 0444u);
        EXPECT_TRUE(d->is_modified());
    }
    BoxKeys keys;
    keys.presses = {{QKeyCombination(Qt::AltModifier, Qt::Key_W)}};
    save();
    EXPECT_EQ(keys.seen.size(), 1u);
    EXPECT_NE(testing::read_file(d->path()), before);
    EXPECT_EQ(mode_of(d->path()), 0444u);
    EXPECT_FALSE(d->is_modified());
}

TEST_F(DesktopGuards, ReturnOnTheQuestionAboutACutProjectFileKeepsIt) {
    if (!on_a_screen()) GTEST_SKIP() << "needs the xcb platform (an X server)";
    const std::string project = fixture_project(tmp / "fix");
    // The first tree whole, the other two cut off.
    const std::string cut = "r\r\n" + std::string(12, '\0') + "OVER\r\n";
    testing::write_file(project, cut);
    start();
    show_active();
    BoxKeys keys;
    keys.presses = {{Qt::Key_Return}, {Qt::Key_Return}};
    ASSERT_TRUE(app->OpenProject(project));
    frame().route(kCmdSaveProject);
    ASSERT_EQ(keys.seen.size(), 2u);
    EXPECT_NE(keys.seen[0].text.find("截断"), std::string::npos);  // the box that says what is wrong
    EXPECT_NE(keys.seen[1].text.find("没有完整读入"), std::string::npos);
    EXPECT_EQ(testing::read_file(project), cut);
}

// ---- the same questions as they are asked, on any platform ----

struct Guards : ShellTest {
    // The questions asked so far with their ids and answers that keep the work.
    std::vector<std::pair<std::string, Keeps>> questions() const {
        std::vector<std::pair<std::string, Keeps>> q;
        for (const auto& a : ui.asked())
            if (a.kind == "question") q.emplace_back(gbk_to_utf8(a.text), a.keeps);
        return q;
    }
    // The fixture's project, opened once and closed, so that its project file holds its trees
    // with their categories and data files as a used project's does.
    std::string used_project() {
        const std::string project = fixture_project(tmp / "fix");
        start();
        EXPECT_TRUE(app->OpenProject(project));
        stop();
        return project;
    }
    // A further VARLW window of its own, asking through `u`, with `project` open.
    std::unique_ptr<CVARLWApp> window_on(platform::ScriptedModalUi& u, const std::string& project) {
        auto w = new_window(u);
        EXPECT_TRUE(w->InitInstance());
        EXPECT_TRUE(w->OpenProject(project));
        return w;
    }
    // The entries of tmp/fix/VARLW.dpr that the list's count takes in, one a line, as Python reads
    // the layout.
    std::string dpr_entries() {
        return testing::python_code_output(
            "import struct\n"
            "b = open('" + tmp / "fix/VARLW.dpr" + "', 'rb').read()\n"
            "n = struct.unpack('<i', b[:4])[0]\n"
            "for i in range(n): print(b[4 + 260 * i:4 + 260 * (i + 1)].split(b'\\0')[0].decode('gbk'))\n");
    }
    std::string tree_texts(const std::string& bpj) {
        std::string all;
        for (const ProjectTree& t : read_project_file(bpj).trees)
            for (const TreeItem& i : t) all += gbk_to_utf8(i.text) + "\n";
        return all;
    }
};

// A question about another writer's project file answered as the test says (by default with the
// answer that keeps the other's: what the box's Return gives); every other asking from the script.
class OtherWriterUi : public platform::ScriptedModalUi {
  public:
    std::optional<Choice> answer;  // nothing: the keeping answer
    int asked_about_other_writer = 0;
    Choice named_question(std::string_view title, std::string_view text, std::string_view id, Keeps keeps) override {
        ++asked_about_other_writer;
        answer_choice(answer.value_or(keeps == Keeps::Yes ? Choice::Yes : Choice::No));
        return ScriptedModalUi::named_question(title, text, id, keeps);
    }
    bool said(const char* utf8) const {
        for (const auto& a : asked())
            if (gbk_to_utf8(a.text).find(utf8) != std::string::npos) return true;
        return false;
    }
};

// Two VARLW windows on one project, every path by which one writes the project's files after the
// other did: A and B each add a data file (A first or B first), B saves, and A writes by its own
// save command, by its save after a run's done signal (its run's report and stage entries made
// while B saved), or by its exit. A's question about B's file is answered with the box's default
// (keep B's project), with overwrite, or cancelled. Kept, nothing either window added is lost, in
// the project file and in VARLW.dpr alike, no data file is said to be gone, and a new start keeps
// them all; overwritten, VARLW.dpr still lists B's file and a new start shows it again.
TEST_F(Guards, TwoWindowsOnOneProjectLoseNothingOnEveryPath) {
    enum class Write { Save, Run, Exit };
    const struct Case {
        const char* name;
        bool b_first;
        Write write;
        std::optional<Choice> answer;
        // Whether A is asked: not where B's file already holds what A's trees hold (A added x.dat
        // to the data-file list before B saved, and the list on disk gives both windows' data
        // trees), since then saving loses nothing whatever A answers.
        bool asked = true;
    } cases[] = {
        {"B adds first, A saves", true, Write::Save, {}},
        {"A adds first, A saves", false, Write::Save, {}, false},
        {"B adds first, A's run ends", true, Write::Run, {}},
        {"A adds first, A's run ends", false, Write::Run, {}},
        {"B adds first, A exits", true, Write::Exit, {}},
        {"A adds first, A exits", false, Write::Exit, {}, false},
        {"B adds first, A saves over B's", true, Write::Save, Choice::Yes},
        {"B adds first, A cancels", true, Write::Save, Choice::Cancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(tmp / "fix");
        const std::string project = fixture_project(tmp / "fix");
        OtherWriterUi ui_a, ui_b;
        ui_a.answer = c.answer;
        auto a = window_on(ui_a, project), b = window_on(ui_b, project);
        auto add = [&](CVARLWApp& w, OtherWriterUi& u, const char* name) {
            testing::write_file(tmp / ("fix/DATA/" + std::string(name)), "; added\r\n");
            u.answer_path(tmp / ("fix/DATA/" + std::string(name)));
            w.frame()->route(kCmdAddFileToProject);
        };
        if (c.b_first) {
            add(*b, ui_b, "y.dat");
            b->frame()->route(kCmdSaveProject);
            add(*a, ui_a, "x.dat");
        } else {
            add(*a, ui_a, "x.dat");
            add(*b, ui_b, "y.dat");
            b->frame()->route(kCmdSaveProject);
        }
        const std::string bs_file = testing::read_file(project);
        switch (c.write) {
        case Write::Save: a->frame()->route(kCmdSaveProject); break;
        case Write::Run: {
            // A's run left a stage report and the tendon report, path.pth counts one stage; B
            // saved again meanwhile (its file differs from what A last read or wrote).
            testing::write_file(tmp / "fix/RESULT/dead001.out", "stage 1\r\n");
            testing::write_file(tmp / "fix/RESULT/tendon.out", "tendon\r\n");
            std::vector<std::string> lines = testing::split_lines(testing::read_file(tmp / "fix/path.pth"));
            ASSERT_GE(lines.size(), 8u);
            lines[4] = "1";
            std::string pth;
            for (const std::string& l : lines) pth += l + "\n";
            testing::write_file(tmp / "fix/path.pth", pth);
            const int before = ui_a.asked_about_other_writer;
            post_module_done(a->receiver());
            ASSERT_TRUE(QTest::qWaitFor([&] { return ui_a.asked_about_other_writer > before; }, 20000));
            break;
        }
        case Write::Exit:
            a->frame()->close();
            a->ExitInstance();
            a.reset();
            break;
        }
        EXPECT_EQ(ui_a.asked_about_other_writer, c.asked ? 1 : 0);
        EXPECT_FALSE(ui_a.said("已不存在"));
        if (c.asked) {
            const auto& asked = ui_a.asked();
            const auto q =
                std::find_if(asked.begin(), asked.end(), [](const auto& x) { return x.kind == "named_question"; });
            ASSERT_NE(q, asked.end());
            EXPECT_EQ(q->keeps, Keeps::No);
            EXPECT_EQ(q->id, "other_writers_project");
        }

        const std::string dpr = dpr_entries();
        for (const char* f : {"a.dat", "b.dat", "c.dat", "x.dat", "y.dat"})
            EXPECT_NE(dpr.find(f), std::string::npos) << f << "\n" << dpr;
        const std::string saved = tree_texts(project);
        if (c.answer == Choice::Cancel) {
            EXPECT_EQ(testing::read_file(project), bs_file);
        } else {
            std::vector<const char*> want{"a.dat", "x.dat"};
            if (c.answer != Choice::Yes) want.push_back("y.dat");
            if (c.write == Write::Run) {
                want.push_back("施工阶段001");
                want.push_back("预应力钢筋伸长量");
            }
            for (const char* entry : want) EXPECT_NE(saved.find(entry), std::string::npos) << entry << "\n" << saved;
        }
        if (a) {
            a->frame()->close();
            a->ExitInstance();
            a.reset();
        }
        b->frame()->close();
        b->ExitInstance();
        b.reset();
        // A new start: nothing is said gone, nothing dropped in silence.
        OtherWriterUi ui_c;
        auto w = window_on(ui_c, project);
        EXPECT_FALSE(ui_c.said("已不存在"));
        const std::string again = tree_texts(project);
        for (const char* entry : {"a.dat", "b.dat", "c.dat", "x.dat", "y.dat"})
            EXPECT_NE(again.find(entry), std::string::npos) << entry << "\n" << again;
        w->frame()->close();
        w->ExitInstance();
    }
}

// Two windows on one project, each acting on what the other did without having seen it: A
// removes c.dat from the project (Delete on its entry) and then B, opened before, adds y.dat, or
// adds c.dat back; A adds y.dat, which B added already; or B adds y.dat and saves, and A, with
// nothing of its own to save, exits. After both have saved and exited, and at a new start, the
// data-file list and the project file hold what both did: an entry one removed stays removed
// unless the other added it after the removal; an addition of a file the project holds says so
// and shows its entry; the window with nothing to save asks nothing and leaves B's file as it is.
TEST_F(Guards, TwoWindowsKeepWhatEachRemovedAndAdded) {
    enum class Act { RemoveThenAdd, RemoveThenAddBack, AddWhatTheOtherAdded, NothingToSave };
    const struct Case {
        const char* name;
        Act act;
        std::vector<const char*> kept, gone;  // data files afterwards
    } cases[] = {
        {"A removes c.dat, B adds y.dat", Act::RemoveThenAdd, {"a.dat", "b.dat", "y.dat"}, {"c.dat"}},
        {"A removes c.dat, B adds it back", Act::RemoveThenAddBack, {"a.dat", "b.dat", "c.dat"}, {}},
        {"B adds y.dat, A adds it too", Act::AddWhatTheOtherAdded, {"a.dat", "b.dat", "c.dat", "y.dat"}, {}},
        {"B adds y.dat and saves, A exits with nothing to save", Act::NothingToSave,
         {"a.dat", "b.dat", "c.dat", "y.dat"}, {}},
    };
    auto listed = [&] {
        std::vector<std::string> names;
        for (const std::string& e : testing::split_lines(dpr_entries()))
            if (!e.empty()) names.push_back(fs::path(e).filename().string());
        return names;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(tmp / "fix");
        const std::string project = fixture_project(tmp / "fix");
        testing::write_file(tmp / "fix/DATA/y.dat", "; added\r\n");
        OtherWriterUi ui_a, ui_b;
        auto a = window_on(ui_a, project), b = window_on(ui_b, project);
        auto add = [&](CVARLWApp& w, OtherWriterUi& u, const char* name) {
            u.answer_path(tmp / ("fix/DATA/" + std::string(name)));
            w.frame()->route(kCmdAddFileToProject);
        };
        auto end = [](std::unique_ptr<CVARLWApp>& w) {
            w->frame()->close();
            w->ExitInstance();
            w.reset();
        };
        switch (c.act) {
        case Act::RemoveThenAdd:
        case Act::RemoveThenAddBack: {
            const TreeNode* entry = a->workspace().tree(0).FindDataFileEntry("c.dat");
            ASSERT_NE(entry, nullptr);
            a->DeleteTreeItem(0, entry->id);
            add(*b, ui_b, c.act == Act::RemoveThenAdd ? "y.dat" : "c.dat");
            EXPECT_FALSE(ui_b.said("已在项目中"));
            b->frame()->route(kCmdSaveProject);
            break;
        }
        case Act::AddWhatTheOtherAdded: {
            add(*b, ui_b, "y.dat");
            add(*a, ui_a, "y.dat");
            // Said, and its entry shown as the file tree's current item.
            EXPECT_TRUE(ui_a.said("已在项目中"));
            QTreeWidgetItem* current = a->frame()->TreeView(0)->currentItem();
            ASSERT_NE(current, nullptr);
            EXPECT_EQ(current->text(0).toStdString(), "y.dat");
            EXPECT_EQ(a->frame()->WorkspaceTabs()->currentIndex(), 0);
            EXPECT_EQ(listed(), (std::vector<std::string>{"a.dat", "b.dat", "c.dat", "y.dat"}));
            b->frame()->route(kCmdSaveProject);
            a->frame()->route(kCmdSaveProject);
            break;
        }
        case Act::NothingToSave: {
            add(*b, ui_b, "y.dat");
            b->frame()->route(kCmdSaveProject);
            const std::string bs_file = testing::read_file(project);
            end(a);
            EXPECT_EQ(ui_a.asked_about_other_writer, 0);
            EXPECT_EQ(testing::read_file(project), bs_file);
            break;
        }
        }
        if (a) end(a);
        end(b);
        OtherWriterUi ui_c;
        auto w = window_on(ui_c, project);
        EXPECT_FALSE(ui_c.said("已不存在"));
        const std::string trees = tree_texts(project);
        const std::vector<std::string> now = listed();
        for (const char* f : c.kept) {
            EXPECT_NE(std::find(now.begin(), now.end(), f), now.end()) << f;
            EXPECT_NE(trees.find(std::string(f) + "\n"), std::string::npos) << f << "\n" << trees;
        }
        for (const char* f : c.gone) {
            EXPECT_EQ(std::find(now.begin(), now.end(), f), now.end()) << f;
            EXPECT_EQ(trees.find(std::string(f) + "\n"), std::string::npos) << f << "\n" << trees;
        }
        EXPECT_EQ(now.size(), c.kept.size());
        end(w);
    }
}

// The project file of a project that has been used (trees with their categories and data files)
// cut after each whole item or end line: it is said to be cut, and neither saving nor closing nor
// the exit writes it without a question, whose keeping answer is no.
TEST_F(Guards, AProjectFileCutBetweenItemsIsNeverSavedUnasked) {
    const std::string project = used_project();
    if (HasFailure()) return;
    const std::string whole = testing::read_file(project);
    // Where each item and end line ends.
    std::vector<std::size_t> cuts;
    for (std::size_t at = 0; at < whole.size();) {
        const std::size_t lf = whole.find('\n', at);
        ASSERT_NE(lf, std::string::npos);
        const bool end_line = whole.compare(at, 4, kTreeEndMarker) == 0;
        at = lf + 1 + (end_line ? 0 : 12);
        if (at < whole.size()) cuts.push_back(at);
    }
    ASSERT_GE(cuts.size(), 6u);
    for (std::size_t cut : cuts) {
        SCOPED_TRACE(cut);
        const std::string bytes = whole.substr(0, cut);
        testing::write_file(project, bytes);
        ui = platform::ScriptedModalUi();
        start();
        ASSERT_TRUE(app->OpenProject(project));
        EXPECT_TRUE(app->project().project_file_unreadable());
        ui.answer_yes_no(false);
        frame().route(kCmdSaveProject);
        ASSERT_EQ(ui.unused_answers(), 0u);
        const auto q = questions();
        ASSERT_EQ(q.size(), 1u);
        EXPECT_NE(q[0].first.find("没有完整读入"), std::string::npos);
        EXPECT_EQ(q[0].second, Keeps::No);
        // The box said the file was cut.
        bool said = false;
        for (const auto& a : ui.asked()) said = said || gbk_to_utf8(a.text).find("截断") != std::string::npos;
        EXPECT_TRUE(said);
        // Closing and the exit ask nothing more and write nothing.
        stop();
        EXPECT_EQ(testing::read_file(project), bytes);
    }
}

// A data-file list whose count was written over (0, with its three entries after it): said to
// be damaged, and the project file, whose trees then lack their data files, is not saved unasked.
TEST_F(Guards, AListWhoseCountLeavesOutItsEntriesIsNotTakenAsWhole) {
    const std::string project = used_project();
    if (HasFailure()) return;
    const std::string bpj = testing::read_file(project);
    std::string dpr = testing::read_file(tmp / "fix/VARLW.dpr");
    dpr.replace(0, 4, std::string(4, '\0'));
    testing::write_file(tmp / "fix/VARLW.dpr", dpr);
    ui = platform::ScriptedModalUi();
    start();
    ASSERT_TRUE(app->OpenProject(project));
    bool said = false;
    for (const auto& a : ui.asked()) said = said || gbk_to_utf8(a.text).find("VARLW.dpr") != std::string::npos;
    EXPECT_TRUE(said);
    ui.answer_yes_no(false);
    stop();
    EXPECT_EQ(ui.unused_answers(), 0u);
    EXPECT_EQ(testing::read_file(project), bpj);
    EXPECT_EQ(testing::read_file(tmp / "fix/VARLW.dpr"), dpr);
}

// A read-only data file and project file: each is written only when the user says so (the
// keeping answer is no), and then keeps its mode.
TEST_F(Guards, ReadOnlyFilesAreWrittenOnlyWithConsentAndKeepTheirMode) {
    framework::Document* d = start_in_fixture();
    ASSERT_NE(d, nullptr);
    const std::string project = tmp / "fix/fix.bpj";
    const auto read_only = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    const std::string data_before = testing::read_file(d->path()), bpj_before = testing::read_file(project);
    fs::permissions(d->path(), read_only);
    fs::permissions(project, read_only);
    QTest::keyClicks(frame().active_view(), "Q");
    ui.answer_yes_no(false);
    QTest::keyClick(frame().active_view(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(testing::read_file(d->path()), data_before);
    ui.answer_yes_no(true);
    QTest::keyClick(frame().active_view(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_NE(testing::read_file(d->path()), data_before);
    EXPECT_EQ(mode_of(d->path()), 0444u);

    // The project file: a change of the trees (a file added) and a save.
    testing::write_file(tmp / "fix/DATA/x.dat", "; x\r\n");
    ui.answer_path(tmp / "fix/DATA/x.dat");
    frame().route(kCmdAddFileToProject);
    ui.answer_yes_no(false);
    frame().route(kCmdSaveProject);
    EXPECT_EQ(testing::read_file(project), bpj_before);
    EXPECT_EQ(ui.unused_answers(), 0u);
    const auto q = questions();
    ASSERT_EQ(q.size(), 3u);
    for (const auto& [text, keeps] : q) {
        EXPECT_NE(text.find("只读"), std::string::npos) << text;
        EXPECT_EQ(keeps, Keeps::No);
    }
    EXPECT_EQ(mode_of(project), 0444u);

    // The save command asks again, never ending without a word: yes writes the file, which keeps
    // its mode.
    ui.answer_yes_no(true);
    frame().route(kCmdSaveProject);
    EXPECT_EQ(ui.unused_answers(), 0u);
    EXPECT_NE(testing::read_file(project), bpj_before);
    EXPECT_NE(testing::read_file(project).find("x.dat"), std::string::npos);
    EXPECT_EQ(mode_of(project), 0444u);
}

// A read-only path.pth and VARLW.dpr at the opening of a project that would rewrite both (path.pth
// always, the list because a data file of its file tree is gone): each is asked about once, no (the
// default) keeps its bytes, yes writes it; either way it keeps its mode.
TEST_F(Guards, ReadOnlyRunAndListFilesAreWrittenAtTheOpeningOnlyWithConsent) {
    for (bool consent : {false, true}) {
        SCOPED_TRACE(consent ? "yes" : "no");
        fs::remove_all(tmp / "fix");
        ui = platform::ScriptedModalUi();
        const std::string project = used_project();  // its file tree holds c.dat
        fs::remove(tmp / "fix/DATA/c.dat");
        const std::string pth = tmp / "fix/path.pth", dpr = tmp / "fix/VARLW.dpr";
        const std::string pth_before = testing::read_file(pth), dpr_before = testing::read_file(dpr);
        // Written or not, by the file's inode: a write puts a new file in its place.
        const ino_t pth_inode = inode_of(pth), dpr_inode = inode_of(dpr);
        for (const std::string& f : {pth, dpr})
            fs::permissions(f, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        ui = platform::ScriptedModalUi();
        ui.answer_yes_no(consent);
        ui.answer_yes_no(consent);
        start();
        ASSERT_TRUE(app->OpenProject(project));
        EXPECT_EQ(ui.unused_answers(), 0u);
        const auto q = questions();
        ASSERT_EQ(q.size(), 2u);
        std::string asked;
        for (const auto& [text, keeps] : q) {
            EXPECT_NE(text.find("只读"), std::string::npos) << text;
            EXPECT_EQ(keeps, Keeps::No);
            asked += text;
        }
        EXPECT_NE(asked.find("path.pth"), std::string::npos);
        EXPECT_NE(asked.find("VARLW.dpr"), std::string::npos);
        EXPECT_EQ(inode_of(pth) == pth_inode, !consent);
        EXPECT_EQ(inode_of(dpr) == dpr_inode, !consent);
        if (!consent) {
            EXPECT_EQ(testing::read_file(pth), pth_before);
            EXPECT_EQ(testing::read_file(dpr), dpr_before);
        }
        EXPECT_EQ(mode_of(pth), 0444u);
        EXPECT_EQ(mode_of(dpr), 0444u);
        // Not asked again for the saves VARLW makes by itself.
        stop();
        EXPECT_EQ(questions().size(), 2u);
    }
}

// A failed save says why, and the question whether to save is titled as the others. A failed save
// of a data file and of the project file read alike: one title, one wording, the file named.
TEST_F(Guards, AFailedSaveSaysWhyAndTheSaveQuestionHasOneTitle) {
    framework::Document* d = start_in_fixture();
    ASSERT_NE(d, nullptr);
    QTest::keyClicks(frame().active_view(), "Q");
    ui.answer_choice(Choice::No);
    ASSERT_EQ(d->save_if_modified(ui), Choice::No);
    ASSERT_EQ(ui.asked().back().kind, "yes_no_cancel");
    EXPECT_EQ(gbk_to_utf8(ui.asked().back().title), "VARLW");
    // The data folder gone: the save cannot make its file.
    fs::remove_all(tmp / "fix/DATA");
    QTest::keyClick(frame().active_view(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_FALSE(ui.asked().empty());
    EXPECT_EQ(ui.asked().back().kind, "message");
    const auto data_failure = ui.asked().back();
    EXPECT_EQ(gbk_to_utf8(data_failure.text), "无法保存文件" + d->path() + "!\n原因: 文件夹不存在\n");
    // A folder where the project file was: the project's save cannot replace it.
    fs::remove(tmp / "fix/fix.bpj");
    fs::create_directories(tmp / "fix/fix.bpj/inside");
    const std::size_t asked = ui.asked().size();
    frame().route(kCmdSaveProject);
    ASSERT_EQ(ui.asked().size(), asked + 1);
    const auto project_failure = ui.asked().back();
    EXPECT_EQ(project_failure.kind, "message");
    EXPECT_EQ(gbk_to_utf8(project_failure.title), gbk_to_utf8(data_failure.title));
    EXPECT_EQ(gbk_to_utf8(data_failure.title), "VARLW");
    const std::string text = gbk_to_utf8(project_failure.text);
    EXPECT_EQ(text.rfind("无法保存文件", 0), 0u) << text;
    EXPECT_TRUE(text.ends_with("fix.bpj!\n原因: 是文件夹\n")) << text;
}

// The exit's save of the project file failing (a folder where the file was, as a full disk makes
// it fail) keeps VARLW open with its project, the report entry it added in no file yet; with the
// folder gone the exit writes the entry and ends. An exit with nothing changed since the last save
// writes no project file at all (the file keeps its inode), so that it cannot fail.
TEST_F(Guards, AnExitWhoseProjectSaveFailsKeepsVARLWOpenWithItsWork) {
    ASSERT_NE(start_in_fixture(), nullptr);
    const std::string project = tmp / "fix/fix.bpj";
    frame().route(kCmdSaveProject);
    const ino_t saved = inode_of(project);
    frame().command(kCmdExit)->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(frame().isVisible());
    EXPECT_EQ(inode_of(project), saved);

    app.reset();
    ASSERT_NE(start_in_fixture(), nullptr);
    testing::write_file(tmp / "fix/RESULT/DEAD3.out", " stage report\r\n");
    ui.answer_path(tmp / "fix/RESULT/DEAD3.out");
    frame().route(kCmdAddFileToProject);
    fs::remove(project);
    fs::create_directories(tmp / "fix/fix.bpj/inside");
    const std::size_t asked = ui.asked().size();
    frame().command(kCmdExit)->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(frame().isVisible());
    ASSERT_EQ(ui.asked().size(), asked + 1);
    EXPECT_EQ(ui.asked().back().kind, "message");
    EXPECT_EQ(gbk_to_utf8(ui.asked().back().text).rfind("无法保存文件" + project + "!", 0), 0u);
    fs::remove_all(project);
    frame().command(kCmdExit)->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(frame().isVisible());
    EXPECT_NE(testing::read_file(project).find(gbk("施工阶段3")), std::string::npos);
    EXPECT_EQ(ui.unused_answers(), 0u);
}

}  // namespace
}  // namespace varl::app::test
