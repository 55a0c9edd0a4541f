#include "frontend/app/main_frame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <algorithm>
#include <set>

#include "common/gbk.h"
#include "frontend/app/ids.h"
#include "frontend/app/pictures.h"
#include "frontend/framework/status.h"
#include "frontend/platform/fonts.h"
#include "frontend/scribeview/edit_docs.h"
#include "frontend/shapekit/font_manager.h"
#include "frontend/sketchkit/draw_doc.h"
#include "frontend/sketchkit/message_view.h"

namespace varl::app {

namespace {

constexpr const char* kBanner[] = {
    "VARL 混凝土梁桥分析系统\n",
    "VARLW 图形界面: 项目、数据、计算与结果\n",
    "------------------------------------------------------------\n",
};
// The GBK path of a data-file line beside its shown (UTF-8) text.
constexpr int kGbkPathRole = Qt::UserRole + 1;
constexpr int kListFontPixels = 16;
// The longest path a recent-file or recent-project entry shows whole (characters).
constexpr int kRecentEntryLength = 30;
// The bars' sizes before the user has placed them.
constexpr int kWorkspaceWidth = 220, kOutputHeight = 120;

struct ComboSpec {
    int command;  // the button the list takes the place of
    int id;
    LineDelegate::Mode mode;
    const char* glyph;
    int width, dropped_width, line_height;
};
constexpr ComboSpec kCombos[] = {
    {kCmdDataFileList, kComboDataFiles, LineDelegate::Path, "数", 289, 360, 21},
    {kCmdChapterList, kComboChapters, LineDelegate::Plain, "章", 200, 300, 20},
    {kCmdFontList, kComboFonts, LineDelegate::Face, "字", 160, 300, 20},
};

QString plain_text(const char* menu_text) { return QString::fromUtf8(menu_text).remove('&'); }

}  // namespace

int document_resource(const framework::Document* d) {
    if (!d) return kResMain;
    if (dynamic_cast<const sketchkit::CDrawDoc*>(d)) return kResDraw;
    if (dynamic_cast<const scribeview::CDataEditDoc*>(d)) return kResData;
    if (dynamic_cast<const scribeview::CCheckEditDoc*>(d)) return kResCheck;
    return kResResult;
}

CMainFrame::CMainFrame(FrameOwner& owner, framework::CommandTarget& application)
    : framework::MainFrame(&application), owner_(owner) {
    setWindowTitle(QStringLiteral("VARLW"));
    setWindowIcon(application_icon());
    use_icon_theme();
    CreateMenus();
    CreateToolBars();
    CreateBars();
    RegisterCommands();
    // The menus show the pictures of the buttons of the same command.
    for (int resource : menu_picture_resources())
        for (const ToolBarSpec& t : tool_bars())
            if (t.resource == resource)
                for (int id : t.buttons)
                    if (id != 0) command(id)->setIcon(command_icon(id));
    for (int id : menu_only_pictures()) command(id)->setIcon(command_icon(id));

    ShowToolBar(kResAnalysisBar, false);
    ShowToolBar(kResEditBar, false);
    ShowToolBar(kResViewBar, false);
    ShowProjectMenus(false);
    for (const char* line : kBanner) ShowMessage(gbk(line), 1);
    ShowMessage(gbk(kStartedLine), 0);
    connect(mdi_area(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) { OnChildActivated(w); });
}

CMainFrame::~CMainFrame() { disconnect(mdi_area(), nullptr, this, nullptr); }

// ---- menus ----

void CMainFrame::CreateMenus() {
    recent_files_ = new QMenu(QString::fromUtf8("最近文件..."), this);
    recent_projects_ = new QMenu(QString::fromUtf8("最近项目..."), this);
    for (int i = 0; i < kRecentEntries; ++i) {
        recent_files_->addAction(command(kCmdRecentFile1 + i));
        recent_projects_->addAction(command(kCmdRecentProject1 + i));
    }
    NameCommands(menu_bar());
    for (const MenuItem& popup : menu_bar()) popups_.emplace_back(menuBar()->addMenu(QString::fromUtf8(popup.text)), &popup);
    ApplyMenuSet();
}

// Every command of the menus gets its text, its tooltip and its status prompt once, whichever
// menu set shows it.
void CMainFrame::NameCommands(const std::vector<MenuItem>& items) {
    for (const MenuItem& m : items) {
        if (m.kind == MenuItem::Command) {
            QAction* a = command(m.id, QString::fromUtf8(m.text));
            a->setToolTip(plain_text(m.text));
            a->setStatusTip(plain_text(m.text));
        }
        NameCommands(m.items);
    }
}

void CMainFrame::FillPopup(QMenu* menu, const MenuItem& popup) {
    menu->clear();
    for (const MenuItem& m : popup.items) {
        if (!(m.sets & set_)) continue;
        switch (m.kind) {
        case MenuItem::Command: menu->addAction(command(m.id)); break;
        case MenuItem::Separator: menu->addSeparator(); break;
        case MenuItem::Popup: {
            QMenu*& sub = submenus_[&m];
            if (!sub) sub = new QMenu(QString::fromUtf8(m.text), this);
            FillPopup(sub, m);
            menu->addMenu(sub);
            break;
        }
        case MenuItem::RecentFiles: menu->addMenu(recent_files_); break;
        case MenuItem::RecentProjects: menu->addMenu(recent_projects_); break;
        }
    }
}

void CMainFrame::ApplyMenuSet() {
    for (auto& [menu, popup] : popups_) {
        menu->menuAction()->setVisible((popup->sets & set_) && (!popup->project || project_menus_));
        FillPopup(menu, *popup);
    }
    std::map<int, QList<QKeySequence>> keys;
    for (const Accelerator& a : accelerators()) keys[a.id].push_back(QKeySequence(QString::fromLatin1(a.keys)));
    for (auto& [id, list] : keys) command(id)->setShortcuts((set_ & kAcceleratorSets) ? list : QList<QKeySequence>{});
}

void CMainFrame::ShowProjectMenus(bool show) {
    project_menus_ = show;
    for (auto& [menu, popup] : popups_)
        if (popup->project) menu->menuAction()->setVisible(show && (popup->sets & set_));
}

std::vector<std::string> CMainFrame::PopupTitles() const {
    std::vector<std::string> titles;
    for (QAction* a : menuBar()->actions())
        if (a->isVisible()) titles.push_back(a->text().toStdString());
    return titles;
}

QMenu* CMainFrame::Popup(const std::string& title) const {
    for (auto& [menu, popup] : popups_)
        if (popup->text == title) return menu;
    return nullptr;
}

void CMainFrame::SetRecentEntries(bool projects, const std::vector<std::string>& paths) {
    const int first = projects ? kCmdRecentProject1 : kCmdRecentFile1;
    for (int i = 0; i < kRecentEntries; ++i) {
        QAction* a = command(first + i);
        const bool used = static_cast<std::size_t>(i) < paths.size();
        a->setVisible(used);
        if (!used) continue;
        const QString path = QString::fromStdString(paths[std::size_t(i)]);
        a->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(
            elided_path(path, [](const QString& t) { return t.size() <= kRecentEntryLength; })));
        a->setStatusTip(path);
    }
    (projects ? recent_projects_ : recent_files_)->menuAction()->setEnabled(!paths.empty());
}

// ---- toolbars and lists ----

void CMainFrame::CreateToolBars() {
    for (const ToolBarSpec& layout : tool_bars()) {
        // The analysis bar is long: it takes a row of its own.
        if (layout.resource == kResAnalysisBar) addToolBarBreak(Qt::TopToolBarArea);
        framework::ToolBar* bar = add_tool_bar(layout.bar_id, QString::fromUtf8(layout.title));
        bars_[layout.resource] = bar;
        for (int id : layout.buttons) {
            if (id == 0) {
                bar->addSeparator();
                continue;
            }
            const ComboSpec* c = std::find_if(std::begin(kCombos), std::end(kCombos),
                                              [id](const ComboSpec& s) { return s.command == id; });
            if (c == std::end(kCombos)) {
                bar->addAction(command(id));
                continue;
            }
            auto* combo = new LineCombo(c->mode, tile_picture(QString::fromUtf8(c->glyph), c->id, kLinePicture),
                                        c->width, c->dropped_width, c->line_height, bar);
            combo->setObjectName(QStringLiteral("combo-%1").arg(c->id));
            bar->addWidget(combo);
            combos_[c->id] = combo;
        }
    }
    LineCombo* data = combos_.at(kComboDataFiles);
    QFont data_font(QString::fromStdString(platform::font_family("Arial", 0)));
    data_font.setPixelSize(kListFontPixels);
    data->setFont(data_font);
    data->setEnabled(false);
    data->on_chosen = [this](int i) { OnDataFileChosen(i); };

    LineCombo* chapters = combos_.at(kComboChapters);
    QFont chapter_font(QString::fromStdString(platform::font_family(gbk("仿宋_GB2312"), 134)));
    chapter_font.setPixelSize(kListFontPixels);
    chapters->setFont(chapter_font);
    for (int i = 0; i < kChapterCount; ++i) chapters->addItem(QString::fromUtf8(kChapterTitles[std::size_t(i)]), i);
    chapters->setCurrentIndex(-1);
    chapters->setEnabled(false);
    chapters->on_chosen = [this](int i) { OnChapterChosen(i); };

    FillFaces();
    combos_.at(kComboFonts)->on_chosen = [this](int i) { OnFaceChosen(i); };
}

void CMainFrame::FillFaces() {
    LineCombo* fonts = combos_.at(kComboFonts);
    std::vector<std::string> listed;  // GBK, in list order
    std::set<std::string> seen;
    auto enter = [&](const QString& face, int charset) {
        const std::optional<std::string> g = try_utf8_to_gbk(face.toStdString());
        if (!g || !seen.insert(*g).second) return;
        const std::size_t at = face_position(listed, *g);
        listed.insert(listed.begin() + static_cast<long>(at), *g);
        fonts->insertItem(static_cast<int>(at), face, charset);
    };
    // The families a drawing is drawn in under their own names, none longer than a drawing keeps.
    for (const std::string& family : platform::drawing_families(shapekit::CFontManager::kMaxFaceBytes)) {
        const QString name = QString::fromStdString(family);
        enter(name, platform::family_charset(name));
    }
    fonts->setCurrentIndex(fonts->count() > 0 ? 0 : -1);
}

void CMainFrame::ShowDrawingFace(sketchkit::CDrawDoc& d) {
    const shapekit::CFontManager& text = d.GetShapeManager()->TextFonts();
    LineCombo* fonts = GetCombo(kComboFonts);
    fonts->setCurrentIndex(
        fonts->findText(QString::fromStdString(platform::shown_family(platform::font_family(text.GetFontStyle(), text.GetCharSet())))));
}

void CMainFrame::ShowToolBar(int resource, bool show) {
    if (framework::ToolBar* b = ToolBarOf(resource)) b->setVisible(show);
}

bool CMainFrame::ToolBarShown(int resource) const {
    framework::ToolBar* b = ToolBarOf(resource);
    return b && !b->isHidden();
}

framework::ToolBar* CMainFrame::ToolBarOf(int resource) const {
    auto it = bars_.find(resource);
    return it == bars_.end() ? nullptr : it->second;
}

void CMainFrame::DockToolBarBeside(int resource) {
    if (resource == beside_ || (resource != kResEditBar && resource != kResViewBar)) return;
    // On the main bar's right: the main bar with its data-file list keeps its place at the row's
    // start, whatever the width of the window.
    dock_right_of(ToolBarOf(resource), ToolBarOf(kResMain));
    beside_ = resource;
}

LineCombo* CMainFrame::GetCombo(int id) const {
    auto it = combos_.find(id);
    return it == combos_.end() ? nullptr : it->second;
}

void CMainFrame::EnableCombo(int id, bool enable) {
    if (id != kComboDataFiles && id != kComboChapters) return;
    LineCombo* c = GetCombo(id);
    c->setEnabled(enable);
    c->setCurrentIndex(enable && c->count() > 0 ? 0 : -1);
}

void CMainFrame::ClearCombo(int id) {
    if (id == kComboDataFiles || id == kComboChapters) GetCombo(id)->clear();
}

void CMainFrame::FillDataFiles(const std::vector<DataFileEntry>& entries) {
    LineCombo* c = GetCombo(kComboDataFiles);
    c->clear();
    for (const DataFileEntry& e : entries) AddDataFileToCombo(e.path, e.list_index);
    c->setCurrentIndex(c->count() > 0 ? 0 : -1);
}

bool CMainFrame::AddDataFileToCombo(const std::string& gbk_path, int list_index) {
    LineCombo* c = GetCombo(kComboDataFiles);
    const QByteArray bytes = QByteArray::fromStdString(gbk_path);
    for (int i = 0; i < c->count(); ++i)
        if (c->itemData(i, kGbkPathRole).toByteArray() == bytes) return false;
    c->addItem(QString::fromStdString(try_gbk_to_utf8(gbk_path).value_or(gbk_path)), list_index);
    c->setItemData(c->count() - 1, bytes, kGbkPathRole);
    if (!c->isEnabled()) c->setEnabled(true);
    if (c->currentIndex() < 0) c->setCurrentIndex(0);
    return true;
}

std::string CMainFrame::GetSelectedDataFile() const {
    LineCombo* c = GetCombo(kComboDataFiles);
    const int i = c->currentIndex();
    return i < 0 ? std::string() : c->itemData(i, kGbkPathRole).toByteArray().toStdString();
}

void CMainFrame::OnDataFileChosen(int index) {
    LineCombo* c = GetCombo(kComboDataFiles);
    if (index < 0 || index >= c->count()) return;
    const QString text = c->itemText(index);
    const QVariant data = c->itemData(index);
    const QByteArray path = c->itemData(index, kGbkPathRole).toByteArray();
    c->removeItem(index);
    c->insertItem(0, text, data);
    c->setItemData(0, path, kGbkPathRole);
    c->setCurrentIndex(0);
    owner_.SetCurrentDataFile(path.toStdString());
}

void CMainFrame::OnChapterChosen(int index) {
    LineCombo* c = GetCombo(kComboChapters);
    framework::View* v = active_view();
    if (index < 0 || !v) return;
    v->setFocus();
    if (auto* target = dynamic_cast<framework::MessageTarget*>(v))
        framework::deliver(*v, *target, framework::Message::FindTitle,
                           {c->itemData(index).toInt() + 1, 0, gbk(c->itemText(index).toStdString())});
}

void CMainFrame::OnFaceChosen(int index) {
    LineCombo* c = GetCombo(kComboFonts);
    if (index < 0) return;
    const std::optional<std::string> face = try_utf8_to_gbk(c->itemText(index).toStdString());
    if (!face) return;
    framework::deliver(*this, *this, framework::Message::FontChanged, {0, c->itemData(index).toInt(), *face});
    setFocus();
}

// ---- bars ----

void CMainFrame::CreateBars() {
    framework::DockingBar* workspace = add_docking_bar(kBarWorkspace, QStringLiteral("工作区"), Qt::LeftDockWidgetArea);
    tabs_ = new QTabWidget(workspace);
    const char* labels[] = {"文件", "结构图", "内力图"};
    for (std::size_t i = 0; i < trees_.size(); ++i) {
        auto* tree = new CTreeView(tabs_);
        tree->setObjectName(QStringLiteral("tree-%1").arg(i));
        const int index = static_cast<int>(i);
        // Opening is queued, so that the double click or key that asked finishes first.
        tree->on_open = [this, index](std::uint64_t id) {
            framework::deliver(*this, *this, framework::Message::OpenTreeItem,
                               {static_cast<std::int64_t>(id), index, {}});
        };
        tree->on_delete = [this, index](std::uint64_t id) { owner_.DeleteTreeItem(index, id); };
        trees_[i] = tree;
        tabs_->addTab(tree, QString::fromUtf8(labels[i]));
    }
    tabs_->setEnabled(false);
    workspace->setWidget(tabs_);
    framework::DockingBar* output = add_docking_bar(kBarOutput, QStringLiteral("输出"), Qt::BottomDockWidgetArea);
    output_view_ = new sketchkit::CMessageView(output);
    output->setWidget(output_view_);
}

framework::DockingBar* CMainFrame::WorkspaceBar() const { return docking_bar(kBarWorkspace); }
framework::DockingBar* CMainFrame::OutputBar() const { return docking_bar(kBarOutput); }

void CMainFrame::DefaultBarSizes() {
    resizeDocks({WorkspaceBar()}, {kWorkspaceWidth}, Qt::Horizontal);
    resizeDocks({OutputBar()}, {kOutputHeight}, Qt::Vertical);
}

void CMainFrame::EnableTabs(bool enable) { tabs_->setEnabled(enable); }

void CMainFrame::ShowMessage(const std::string& gbk_text, int flag) { output_view_->OnShowMessage(gbk_text, flag); }

void CMainFrame::ToggleWindow(int id, QWidget* window) {
    on(id, [this, window] { window->setVisible(window->isHidden()); },
       [window](framework::CommandState& s) {
           s.checkable = true;
           s.checked = !window->isHidden();
       });
}

void CMainFrame::RegisterCommands() {
    ToggleWindow(kCmdViewWorkspace, WorkspaceBar());
    ToggleWindow(kCmdViewOutput, OutputBar());
    ToggleWindow(kCmdViewToolBar, ToolBarOf(kResMain));
    ToggleWindow(kCmdViewStatusBar, status());
    on(kCmdNextPane, [this] { NextPane(+1); });
    on(kCmdPrevPane, [this] { NextPane(-1); });
}

void CMainFrame::NextPane(int step) {
    std::vector<QWidget*> panes;
    auto take = [&panes](QWidget* w) {
        if (w && w->isVisible() && w->isEnabled()) panes.push_back(w);
    };
    take(active_view());
    take(tabs_->currentWidget());
    take(output_view_);
    if (panes.empty()) return;
    const int n = static_cast<int>(panes.size());
    QWidget* focus = QApplication::focusWidget();
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (focus && (focus == panes[std::size_t(i)] || panes[std::size_t(i)]->isAncestorOf(focus))) at = i;
    const int next = at < 0 ? (step > 0 ? 0 : n - 1) : ((at + step) % n + n) % n;
    panes[std::size_t(next)]->setFocus(Qt::OtherFocusReason);
}

void CMainFrame::ShowDocumentTitles() {
    for (QMdiSubWindow* w : mdi_area()->subWindowList())
        if (auto* c = dynamic_cast<framework::ChildFrame*>(w); c && c->view() && c->view()->document())
            c->setWindowTitle(QString::fromStdString(c->view()->document()->title()));
}

// ---- document windows ----

void CMainFrame::OnChildActivated(QMdiSubWindow* w) {
    if (!w) {
        // The frame itself lost the activation while document windows remain: nothing changes. A
        // window that is closing is still listed, hidden already.
        const QList<QMdiSubWindow*> windows = mdi_area()->subWindowList();
        if (std::any_of(windows.begin(), windows.end(), [](QMdiSubWindow* s) { return !s->isHidden(); })) return;
        ShowToolBar(kResEditBar, false);
        ShowToolBar(kResViewBar, false);
        status()->set_pane_text(1, "");
        owner_.ForgetLastOpened();
        set_ = kSetMain;
        ApplyMenuSet();
        return;
    }
    auto* child = dynamic_cast<framework::ChildFrame*>(w);
    framework::View* view = child ? child->view() : nullptr;
    const int resource = document_resource(view ? view->document() : nullptr);
    const int shown = resource == kResDraw ? kResViewBar : kResEditBar;
    ShowToolBar(shown == kResViewBar ? kResEditBar : kResViewBar, false);
    ShowToolBar(shown, true);
    DockToolBarBeside(shown);
    // A text window's caret line stays no longer than its window: a drawing writes its pointer's
    // place there once the pointer moves.
    if (resource == kResDraw) {
        status()->set_pane_text(1, "");
        ShowDrawingFace(*dynamic_cast<sketchkit::CDrawDoc*>(view->document()));
    }
    set_ = menu_set_of(resource);
    ApplyMenuSet();
    if (view) view->setFocus();
}

std::int64_t CMainFrame::on_message(framework::Message m, const framework::MessageData& data) {
    switch (m) {
    case framework::Message::ShowMessage: ShowMessage(data.text, static_cast<int>(data.l)); return 0;
    case framework::Message::FontChanged: {
        framework::View* v = active_view();
        if (auto* d = dynamic_cast<sketchkit::CDrawDoc*>(v ? v->document() : nullptr))
            d->UpdateViewsFonts(data.text, static_cast<unsigned char>(data.l));
        return 0;
    }
    case framework::Message::ProjectChanged: owner_.MarkProjectChanged(); return 0;
    case framework::Message::SaveProject: owner_.StoreProject(); return 0;
    case framework::Message::OpenTreeItem:
        owner_.OpenTreeItem(static_cast<int>(data.l), static_cast<std::uint64_t>(data.w));
        return 0;
    default: return 0;
    }
}

void CMainFrame::closeEvent(QCloseEvent* e) {
    save_settings(owner_.profile());
    if (!owner_.SaveAllModified()) {
        e->ignore();
        return;
    }
    framework::MainFrame::closeEvent(e);
}

}  // namespace varl::app
