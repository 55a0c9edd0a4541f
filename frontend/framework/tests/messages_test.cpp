// The requests between windows, the views' timers and caret, and the clipboard in GBK.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <memory>

#include "common/gbk.h"
#include "frontend/framework/desktop.h"
#include "frontend/framework/documents.h"
#include "frontend/framework/messages.h"

using namespace varl;
using namespace varl::framework;

namespace {

// Records every message with its data and answers with w + l, so a test can tell from the answer
// that the call arrived: data {0, 1, text} answers 1.
struct Receiver : QObject, MessageTarget {
    std::vector<std::pair<Message, MessageData>> got;
    std::int64_t on_message(Message m, const MessageData& d) override {
        got.emplace_back(m, d);
        return d.w + d.l;
    }
};

}  // namespace

// Names differ in case, and one has a "commdlg_" prefix, so each expected string is compared
// exactly.
TEST(Messages, NamesInDeclarationOrder) {
    const struct {
        Message m;
        const char* name;
    } cases[] = {{Message::CloseOk, "Close ok"},          {Message::ShowMessage, "Show Message"},
                 {Message::OpenTreeItem, "Open Tree Item"}, {Message::FontChanged, "Font Changed"},
                 {Message::FindReplace, "commdlg_FindReplace"}, {Message::FontItemChanged, "Font changed"},
                 {Message::FileAutoLoad, "File auto load"}, {Message::InquireData, "Inquire data"}};
    for (const auto& c : cases) EXPECT_EQ(message_name(c.m), c.name);
    // Requires message_count to equal the numeric value of InquireData.
    EXPECT_EQ(static_cast<int>(Message::InquireData), message_count);
}

TEST(Messages, DirectDeliveryAnswersAtOnceAndCarriesAText) {
    Receiver r;
    std::string text = gbk("读入文件 a.dat\n");
    // Delivered directly, ShowMessage is answered before deliver returns.
    auto answer = deliver(r, r, Message::ShowMessage, {0, 1, text});
    // Overwriting the sender's string after delivery checks that the recorded data holds its own
    // text and not a reference to the sender's.
    text.assign("gone");  // the sender's text may go; the receiver has its own copy
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, 1);
    ASSERT_EQ(r.got.size(), 1u);
    EXPECT_EQ(r.got[0].second.text, gbk("读入文件 a.dat\n"));
}

TEST(Messages, OpenTreeItemIsQueued) {
    Receiver r;
    // A queued message gives no answer and reaches the receiver only when the event loop runs, so
    // got stays empty until processEvents.
    EXPECT_FALSE(deliver(r, r, Message::OpenTreeItem, {7, 0, {}}).has_value());
    EXPECT_TRUE(r.got.empty());
    QApplication::processEvents();
    ASSERT_EQ(r.got.size(), 1u);
    EXPECT_EQ(r.got[0].second.w, 7);

    // A receiver gone before the loop turns hears nothing.
    auto gone = std::make_unique<Receiver>();
    // The receiver is destroyed before its queued message is processed; the test passes only if
    // the later processEvents leaves the destroyed receiver untouched.
    deliver(*gone, *gone, Message::OpenTreeItem, {1, 0, {}});
    gone.reset();
    QApplication::processEvents();
}

TEST(Views, TimerIdsReachOnlyTheViewThatSetThem) {
    struct TimedView : View {
        std::vector<int> ids;
        void on_timer(int id) override {
            ids.push_back(id);
            // Killing the timer on its first tick leaves exactly one id in each list.
            kill_timer(id);
        }
    };
    TimedView a, b;
    // A zero interval fires once the loop runs; the ids 0 and 2 differ, so a tick reaching the
    // wrong view would show.
    a.set_timer(0, 0);
    b.set_timer(2, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !a.ids.empty() && !b.ids.empty(); }));
    // One more pass after both ticks gives any further tick a chance to arrive and break the
    // one-id expectations.
    QApplication::processEvents();
    EXPECT_EQ(a.ids, std::vector<int>{0});
    EXPECT_EQ(b.ids, std::vector<int>{2});
}

TEST(Views, CaretIsDrawnOverTheView) {
    View v;
    v.resize(100, 60);
    // A caret 2 wide and 16 high at (10, 5) covers x 10 to 11 and y 5 to 20, so (10, 10) lies
    // inside it and (20, 10) lies outside.
    v.create_caret(2, 16);
    v.set_caret_pos({10, 5});
    v.show_caret(true);
    EXPECT_TRUE(v.caret_visible());
    const QImage shot = v.grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(10, 10)), QColor(Qt::black));
    EXPECT_EQ(QColor(shot.pixel(20, 10)), QColor(Qt::white));
    v.show_caret(false);
    EXPECT_EQ(QColor(v.grab().toImage().pixel(10, 10)), QColor(Qt::white));
}

TEST(Clipboard, TextTravelsAsGbk) {
    set_clipboard_text(gbk("第一章 控制变量"));
    EXPECT_EQ(clipboard_text(), gbk("第一章 控制变量"));
    // A character GBK cannot hold becomes '?', the rest stays.
    QGuiApplication::clipboard()->setText(QString::fromUtf8("a\xF0\x9F\x98\x80" "b桥"));
    // clipboard_text returns bytes: ASCII "a?b" followed by the GBK bytes of the last character.
    EXPECT_EQ(clipboard_text(), "a?b" + gbk("桥"));
}
