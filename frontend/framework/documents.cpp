#include "frontend/framework/documents.h"

#include <QFileInfo>
#include <QPainter>
#include <QTimerEvent>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <optional>

#include <sys/stat.h>

#include "common/gbk.h"
#include "common/path_pth.h"
#include "frontend/platform/painter_dc.h"

namespace varl::framework {

namespace {

// The title of the questions about a document's file: whether to save, read again or write over it.
constexpr const char* kQuestionTitle = "VARLW";

// Blink period of the caret.
constexpr int caret_blink_ms = 530;

bool ends_with_nocase(const std::string& s, const std::string& ending) {
    if (ending.size() > s.size()) return false;
    return std::equal(ending.begin(), ending.end(), s.end() - static_cast<std::ptrdiff_t>(ending.size()),
                      [](char a, char b) {
                          auto low = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
                          return low(a) == low(b);
                      });
}

// One spelling for one file, so that a file opened twice is found again.
std::string normal_path(const std::string& path) {
    QFileInfo fi(QString::fromStdString(path));
    QString c = fi.canonicalFilePath();
    return (c.isEmpty() ? fi.absoluteFilePath() : c).toStdString();
}

// FNV-1a over 64 bits.
constexpr std::uint64_t kFnvOffset = 14695981039346656037ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;
// The block a file is hashed in.
constexpr std::size_t kStampBlock = 1 << 16;

// The status part of a stamp (no hash); exists false when the path names no regular file.
FileStamp status_of(const std::string& path) {
    FileStamp s;
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return s;
    constexpr std::int64_t kNsPerSecond = 1000000000;
    s.exists = true;
    s.size = static_cast<std::uintmax_t>(st.st_size);
    s.modified_ns = static_cast<std::int64_t>(st.st_mtim.tv_sec) * kNsPerSecond + st.st_mtim.tv_nsec;
    s.changed_ns = static_cast<std::int64_t>(st.st_ctim.tv_sec) * kNsPerSecond + st.st_ctim.tv_nsec;
    s.device = static_cast<std::uint64_t>(st.st_dev);
    s.inode = static_cast<std::uint64_t>(st.st_ino);
    return s;
}

// Whether two stamps' statuses are the same (their hashes aside).
bool same_status(const FileStamp& a, const FileStamp& b) {
    return a.exists == b.exists && a.size == b.size && a.modified_ns == b.modified_ns &&
           a.changed_ns == b.changed_ns && a.device == b.device && a.inode == b.inode;
}

std::atomic<std::uint64_t> g_hashes_taken{0};

// The hash of the file's whole content; nothing when it cannot be read.
std::optional<std::uint64_t> content_hash(const std::string& path) {
    ++g_hashes_taken;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::uint64_t hash = kFnvOffset;
    std::vector<char> block(kStampBlock);
    while (in) {
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        const std::size_t n = static_cast<std::size_t>(in.gcount());
        for (std::size_t i = 0; i < n; ++i) hash = (hash ^ static_cast<unsigned char>(block[i])) * kFnvPrime;
    }
    return hash;
}

}  // namespace

FileStamp stamp_of(const std::string& path) {
    FileStamp s = status_of(path);
    if (!s.exists) return s;
    const std::optional<std::uint64_t> hash = content_hash(path);
    if (!hash) return FileStamp{};
    s.hash = *hash;
    return s;
}

bool same_file_content(const std::string& path, const FileStamp& then, FileStamp& seen) {
    const FileStamp now = status_of(path);
    if (!now.exists || !then.exists) return now.exists == then.exists;
    if (now.size != then.size || now.modified_ns != then.modified_ns) return false;
    if (same_status(now, then)) return true;
    if (!same_status(now, seen)) {
        const std::optional<std::uint64_t> hash = content_hash(path);
        if (!hash) {
            seen = {};  // unreadable: read again at the next check
            return false;
        }
        seen = now;
        seen.hash = *hash;
    }
    return seen.hash == then.hash;
}

std::uint64_t content_hashes_taken() { return g_hashes_taken.load(); }

// ---- View ----

View::View(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

View::~View() {
    if (document_) document_->remove_view(*this);
}

void View::on_update(View*) { update(); }

void View::set_timer(int id, int milliseconds) {
    auto& t = timers_[id];
    if (!t) t = std::make_unique<QBasicTimer>();
    t->start(milliseconds, this);
}

void View::kill_timer(int id) {
    auto it = timers_.find(id);
    if (it != timers_.end()) it->second->stop();
}

void View::timerEvent(QTimerEvent* e) {
    if (e->timerId() == caret_timer_.timerId()) {
        caret_on_ = !caret_on_;
        update(caret_rect());
        return;
    }
    for (auto& [id, t] : timers_)
        if (t->timerId() == e->timerId()) {
            on_timer(id);
            return;
        }
    QWidget::timerEvent(e);
}

void View::create_caret(int width, int height) {
    caret_created_ = true;
    caret_size_ = QSize(width, height);
}

void View::set_caret_pos(QPoint p) {
    update(caret_rect());
    caret_pos_ = p;
    caret_on_ = true;
    update(caret_rect());
}

void View::show_caret(bool show) {
    if (!caret_created_) return;
    caret_shown_ = show;
    caret_on_ = true;
    if (show)
        caret_timer_.start(caret_blink_ms, this);
    else
        caret_timer_.stop();
    update(caret_rect());
}

void View::destroy_caret() {
    show_caret(false);
    caret_created_ = false;
}

void View::on_draw(platform::DeviceContext& dc) {
    dc.fill_rect({0, 0, width(), height()}, 0xFFFFFF);
}

void View::paint_bar_corner(platform::DeviceContext& dc, int client_width, int client_height) {
    constexpr platform::Colour kBarFace = 0xF0F0F0;
    dc.fill_rect({client_width, client_height, width(), height()}, kBarFace);
}

void View::paintEvent(QPaintEvent*) {
    {
        platform::PainterDc dc(*this);
        on_draw(dc);
    }
    if (caret_visible()) {
        QPainter p(this);
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.fillRect(caret_rect(), Qt::white);
    }
}

// ---- Document ----

Document::~Document() {
    for (View* v : views_) v->document_ = nullptr;
}

std::string Document::title() const {
    return path_.empty() ? untitled_ : std::filesystem::path(path_).filename().string();
}

bool Document::make_new(std::string name) {
    if (!on_new_document()) return false;
    path_.clear();
    untitled_ = std::move(name);
    modified_ = false;
    return true;
}

void Document::add_view(View& v) {
    if (v.document_ == this) return;
    if (v.document_) v.document_->remove_view(v);
    v.document_ = this;
    views_.push_back(&v);
}

void Document::remove_view(View& v) {
    std::erase(views_, &v);
    if (v.document_ == this) v.document_ = nullptr;
}

void Document::update_all_views(View* sender) {
    for (View* v : views_)
        if (v != sender) v->on_update(sender);
}

// The reader may mark the document modified (a text converted while it was read).
bool Document::open(const std::string& path, std::string& error) {
    const bool was_modified = modified_;
    modified_ = false;
    // Taken before the read: a change made while it reads is noticed later, never missed.
    const FileStamp before = stamp_of(path);
    if (!read_file(path, error)) {
        modified_ = was_modified;
        return false;
    }
    disk_ = before;
    seen_ = before;
    declined_ = {};
    set_path(path);
    return true;
}

bool Document::save(std::string& error) {
    if (!write_file(path_, error)) return false;
    disk_ = stamp_of(path_);
    seen_ = disk_;
    declined_ = {};
    modified_ = false;
    return true;
}

bool Document::save_to(const std::string& path, std::string& error) {
    if (!write_file(path, error)) return false;
    path_ = path;
    disk_ = stamp_of(path_);
    seen_ = disk_;
    declined_ = {};
    modified_ = false;
    return true;
}

bool Document::changed_on_disk() {
    if (path_.empty() || !disk_.exists || !status_of(path_).exists) return false;
    return !same_file_content(path_, disk_, seen_);
}

FileStamp Document::stamp_now() {
    const FileStamp now = status_of(path_);
    return now.exists && same_status(now, seen_) ? seen_ : stamp_of(path_);
}

bool Document::ask_reload_if_changed(platform::ModalUi& ui) {
    if (!changed_on_disk() || (declined_.exists && same_file_content(path_, declined_, seen_))) return false;
    std::string q = gbk_message("文件%s已在本窗口之外被改变(另一个程序或另一个VARLW窗口)。\n", gbk_or_unchanged(path_));
    q += gbk(modified_ ? "重新读入它并放弃本窗口中尚未储存的修改吗？" : "重新读入它吗？");
    // Reading it again loses nothing unless the document holds changes of its own.
    const auto keeps = modified_ ? platform::ModalUi::Keeps::No : platform::ModalUi::Keeps::Either;
    if (!ui.question(gbk(kQuestionTitle), q, "reload_changed_file", keeps)) {
        declined_ = stamp_now();
        return false;
    }
    return reload();
}

bool Document::confirm_overwrite(platform::ModalUi& ui) {
    if (!changed_on_disk()) return true;
    const std::string q =
        gbk_message("文件%s在读入之后已被改变(另一个程序或另一个VARLW窗口)。\n", gbk_or_unchanged(path_)) +
        gbk("用本窗口的内容覆盖它吗？(选择“不储存”则不储存)");
    return ui.question(gbk(kQuestionTitle), q, "overwrite_changed_file", platform::ModalUi::Keeps::No);
}

bool Document::confirm_write(platform::ModalUi& ui, const std::string& target) {
    if (target == path_ && !confirm_overwrite(ui)) return false;
    return !write_protected(target) ||
           ui.question(gbk(kQuestionTitle), write_protected_question(gbk_or_unchanged(target)), "write_read_only_file",
                       platform::ModalUi::Keeps::No);
}

std::optional<std::string> Document::ask_save_path(platform::ModalUi& ui) const {
    namespace fs = std::filesystem;
    const fs::path here = path_.empty() ? fs::current_path() / untitled_ : fs::path(path_);
    return ui.save_file(gbk("另存为"), here.string(), gbk("所有文件 (*)"));
}

bool Document::save_or_ask(platform::ModalUi& ui) {
    std::optional<std::string> target = path_;
    if (path_.empty()) target = ask_save_path(ui);
    if (!target || !confirm_write(ui, *target)) return false;
    std::string error;
    if (save_to(*target, error)) return true;
    ui.message(gbk(kQuestionTitle), error, platform::ModalUi::Icon::Error);
    return false;
}

std::string Document::shown_name() const { return gbk_or_unchanged(path_.empty() ? title() : path_); }

std::string Document::save_question() const { return gbk_message("文件%s已经改变，是否储存？", shown_name()); }

platform::ModalUi::Choice Document::save_if_modified(platform::ModalUi& ui) {
    using Choice = platform::ModalUi::Choice;
    if (!modified_) return Choice::No;
    Choice c = ui.yes_no_cancel(gbk(kQuestionTitle), save_question());
    if (c != Choice::Yes) return c;
    return save_or_ask(ui) ? Choice::Yes : Choice::Cancel;
}

bool Document::reload() { return load(path_); }

bool Document::load(const std::string& path) {
    std::string error;
    if (!open(path, error)) return false;
    update_all_views();
    return true;
}

bool Document::load_as(const std::string& path) {
    const FileStamp before = stamp_of(path);
    if (!load(path)) return false;
    set_path(path);
    note_file_read(before);
    return true;
}

void Document::set_path(std::string path) {
    path_ = std::move(path);
    const QString shown = QString::fromStdString(title());
    for (View* v : views_) v->setWindowTitle(shown);
}

// ---- DocumentManager ----

DocumentManager::DocumentManager(platform::ModalUi& ui, ViewHost& host, std::function<void(Document&)> closed)
    : ui_(ui), host_(host), closed_(std::move(closed)) {}

DocumentManager::~DocumentManager() {
    for (auto& d : documents_)
        for (View* v : std::vector<View*>(d->views())) d->remove_view(*v);
}

void DocumentManager::add_template(DocTemplate t) { templates_.push_back(std::move(t)); }

void DocumentManager::set_fallback(DocTemplate t) { fallback_ = std::make_unique<DocTemplate>(std::move(t)); }

const DocTemplate* DocumentManager::template_for(const std::string& path) const {
    for (const DocTemplate& t : templates_)
        if (!t.ending.empty() && ends_with_nocase(path, t.ending)) return &t;
    return fallback_.get();
}

Document* DocumentManager::find(const std::string& path) const {
    const std::string p = normal_path(path);
    for (const auto& d : documents_)
        if (!d->is_untitled() && normal_path(d->path()) == p) return d.get();
    return nullptr;
}

Document* DocumentManager::open(const std::string& path) {
    if (!std::filesystem::is_regular_file(path)) {
        // In UTF-8: the path as the file system spells it, also where GBK cannot hold it.
        ui_.message_utf8("打开文件", "文件" + path + "没有找到！", platform::ModalUi::Icon::Warning);
        return nullptr;
    }
    const std::string shown = gbk_or_unchanged(path);
    if (Document* d = find(path)) {
        if (!d->views().empty()) host_.activate_view(*d->views().front());
        return d;
    }
    const DocTemplate* t = template_for(path);
    if (!t) {
        ui_.message(gbk("打开文件"), gbk("没有能打开文件") + shown + gbk("的文档类型"), platform::ModalUi::Icon::Error);
        return nullptr;
    }
    std::unique_ptr<Document> d = t->make_document();
    std::string error;
    if (!d->open(normal_path(path), error)) {
        ui_.message(gbk("打开文件"), gbk("打开文件") + shown + gbk("时发生错误!\n") + error,
                    platform::ModalUi::Icon::Error);
        return nullptr;
    }
    return adopt(std::move(d), *t);
}

std::vector<const DocTemplate*> DocumentManager::new_templates() const {
    std::vector<const DocTemplate*> all;
    if (fallback_) all.push_back(fallback_.get());
    for (const DocTemplate& t : templates_) all.push_back(&t);
    return all;
}

Document* DocumentManager::create_new(const DocTemplate& t) {
    std::unique_ptr<Document> d = t.make_document();
    if (!d->make_new(t.name + std::to_string(++untitled_count_[t.name]))) return nullptr;
    return adopt(std::move(d), t);
}

Document* DocumentManager::adopt(std::unique_ptr<Document> d, const DocTemplate& t) {
    Document* raw = d.get();
    documents_.push_back(std::move(d));
    if (t.make_view) {
        View* v = t.make_view(*raw);
        raw->add_view(*v);
        host_.show_view(*v);
    }
    return raw;
}

bool DocumentManager::close(Document& d, View* closing_view) {
    if (d.save_if_modified(ui_) == platform::ModalUi::Choice::Cancel) return false;
    if (closed_) closed_(d);
    for (View* v : std::vector<View*>(d.views())) {
        d.remove_view(*v);
        if (v != closing_view) host_.close_view(*v);
    }
    std::erase_if(documents_, [&](const auto& p) { return p.get() == &d; });
    return true;
}

void DocumentManager::check_files_on_disk() {
    if (checking_) return;
    struct Round {
        bool& on;
        ~Round() { on = false; }
    } round{checking_ = true};
    std::vector<Document*> docs;
    for (const auto& d : documents_) docs.push_back(d.get());
    for (Document* d : docs)
        if (std::any_of(documents_.begin(), documents_.end(), [d](const auto& p) { return p.get() == d; }))
            d->ask_reload_if_changed(ui_);
}

bool DocumentManager::close_all() {
    while (!documents_.empty())
        if (!close(*documents_.back())) return false;
    return true;
}

}  // namespace varl::framework
