// Documents, their views and the templates that make them. A template is chosen by the ending
// of the file's name, compared without regard to letter case, in the order the templates were
// added; a file that no template's ending fits opens with the fallback template. Opening a file
// that is already open activates its document instead of reading it again.
//
// Paths are file-system (UTF-8) paths; texts shown to the user are GBK.
#pragma once

#include <QBasicTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frontend/framework/commands.h"
#include "frontend/platform/dc.h"
#include "frontend/platform/modal_ui.h"

namespace varl::framework {

class Document;

// What a document knows of its file: whether it was there, its size, its modification time, the
// time its inode last changed and its identity (device, inode), and a hash of its whole content
// (FNV-1a, 64 bits).
struct FileStamp {
    bool exists = false;
    std::uintmax_t size = 0;
    std::int64_t modified_ns = 0;  // since the epoch
    std::int64_t changed_ns = 0;   // the inode's change time, which no writer can set back
    std::uint64_t device = 0, inode = 0;
    std::uint64_t hash = 0;
};
// The stamp of a file as it is now (not there: exists false).
FileStamp stamp_of(const std::string& path);
// Whether the file now holds what `then` recorded, at the cost of a file status in the common
// cases: another size or modification time is a change; the same ones with the same inode,
// unchanged since, are none; only the same size and time on a changed or other inode (a rewrite
// with its time put back, or a change of the inode alone: its mode, its owner, a new link) are
// decided by hashing the content. `seen` keeps the stamp of the last such hash: while the file's
// status stays as it was then, its hash is taken from `seen` and the file is not read again, so that
// one change costs one hash however often it is checked. A file not there: false when it was.
bool same_file_content(const std::string& path, const FileStamp& then, FileStamp& seen);
// The whole-file hashes this process has taken (the cost of the checks above, for the tests).
std::uint64_t content_hashes_taken();

// A window that shows a document. Drawing goes through the device context: on_draw is called
// from the paint event with a PainterDc on the view.
class View : public QWidget, public CommandTarget {
  public:
    explicit View(QWidget* parent = nullptr);
    ~View() override;

    Document* document() const { return document_; }

    // Called by Document::update_all_views; the default repaints.
    virtual void on_update(View* sender);

    // Timers of the view: `id` is the view's own number; only this view's on_timer hears it.
    void set_timer(int id, int milliseconds);
    void kill_timer(int id);
    virtual void on_timer(int /*id*/) {}

    // A caret drawn by the view over its drawing, blinking while the view has the focus.
    void create_caret(int width, int height);
    void set_caret_pos(QPoint p);
    void show_caret(bool show);
    void destroy_caret();
    bool caret_visible() const { return caret_shown_ && caret_on_; }
    QRect caret_rect() const { return {caret_pos_, caret_size_}; }

  protected:
    virtual void on_draw(platform::DeviceContext& dc);
    // Paints the square where the two scroll bars of a view meet, right of and below its client
    // area of client_width x client_height pixels, in the bars' face colour (a view paints every
    // pixel it owns: nothing is painted behind it).
    void paint_bar_corner(platform::DeviceContext& dc, int client_width, int client_height);
    void paintEvent(QPaintEvent* e) override;
    void timerEvent(QTimerEvent* e) override;

  private:
    friend class Document;
    Document* document_ = nullptr;
    std::map<int, std::unique_ptr<QBasicTimer>> timers_;
    QBasicTimer caret_timer_;
    QPoint caret_pos_;
    QSize caret_size_;
    bool caret_created_ = false, caret_shown_ = false, caret_on_ = true;
};

class Document : public CommandTarget {
  public:
    virtual ~Document();

    const std::string& path() const { return path_; }
    // The file name without its folder (UTF-8); a new document's name until it is first saved.
    std::string title() const;
    // A new document has no file yet: its first save asks where to write it.
    bool is_untitled() const { return path_.empty(); }

    bool is_modified() const { return modified_; }
    void set_modified(bool m) { modified_ = m; }

    void add_view(View& v);
    void remove_view(View& v);
    const std::vector<View*>& views() const { return views_; }
    template <class T> T* find_view() const {
        for (View* v : views_)
            if (auto* t = dynamic_cast<T*>(v)) return t;
        return nullptr;
    }
    // Calls on_update of every view except the sender.
    void update_all_views(View* sender = nullptr);

    // Reads the file into the document, which is then unmodified unless its reader marked it
    // modified (a text changed while read); false with a message in `error` (GBK) on failure,
    // the document left as it was.
    bool open(const std::string& path, std::string& error);
    // Writes the document to its own path and clears the modified flag; false on failure.
    bool save(std::string& error);
    // Writes the document to `path`, which it then stands for; false (path unchanged) on failure.
    bool save_to(const std::string& path, std::string& error);
    // The save dialog ("另存为"), started in the document's folder with its name; nothing when
    // cancelled.
    std::optional<std::string> ask_save_path(platform::ModalUi& ui) const;
    // Saves to its own file, a new document where the save dialog says; a failed write is
    // reported. False when nothing was written.
    bool save_or_ask(platform::ModalUi& ui);

    // The name the questions give the document (GBK): its file's path, a new document's name.
    std::string shown_name() const;
    // The question whether to save the document's changes, naming it (GBK).
    std::string save_question() const;
    // When the document is modified, asks whether to save it: Yes writes it (a failed write is
    // reported and then treated as Cancel, so nothing is lost; a new document asks where),
    // No leaves the file alone, Cancel keeps the document as it is. An unmodified document gives
    // No without asking.
    platform::ModalUi::Choice save_if_modified(platform::ModalUi& ui);

    // Whether the document's file was changed by another writer (another program, another VARLW
    // window) since the document read or last wrote it. A file that is gone is not counted: the
    // next save writes it anew and loses nothing.
    bool changed_on_disk();
    // When the file changed on disk and that change was not asked about before: asks whether to
    // read it again (naming the file; a modified document is told its changes would go), reads it
    // on Yes; No keeps the document as it is, and a later save still asks before it writes over the
    // other writer's file. True when the file was read again.
    bool ask_reload_if_changed(platform::ModalUi& ui);
    // The user chose to keep the text shown over the file as it now is (asked elsewhere): that
    // change is not asked about again on activation; a save still asks before writing over it.
    void keep_despite_disk_change() { declined_ = stamp_now(); }
    // Before the document writes over its own file: when the file changed on disk since it was
    // read, asks whether to write over it. True when the save may go on.
    bool confirm_overwrite(platform::ModalUi& ui);
    // Before the document writes to `target` (its own file or another): the question above for
    // its own file, and for a read-only file whether to write it all the same (its mode is kept).
    // No, the default of both, writes nothing. True when the write may go on.
    bool confirm_write(platform::ModalUi& ui, const std::string& target);

    // Makes an empty document named `name` without a file; false when it cannot be made.
    bool make_new(std::string name);

    // Re-reads the document's own file. True on success.
    virtual bool reload();
    // Loads another file in place of the document's own. True on success.
    virtual bool load(const std::string& path);
    // Loads another file in place of the document's own and then stands for it (its path becomes
    // `path`, as the next stage of a report or drawing replaces the one shown). True on success.
    bool load_as(const std::string& path);
    // Loads the next file of an animation; documents that do not animate refuse.
    virtual bool auto_load(const std::string& /*path*/) { return false; }

  protected:
    // Empties a new document; false when it cannot be made.
    virtual bool on_new_document() { return true; }
    // Renames the document (a document that loads another file in place of its own and then
    // stands for that file); its views take the new title as their window titles.
    void set_path(std::string path);
    // A reader that bypasses open (a reload, a load in place) tells what its own file held when
    // it began to read: the stamp taken then.
    void note_file_read(const FileStamp& before) {
        disk_ = before;
        seen_ = before;
        declined_ = {};
    }
    virtual bool read_file(const std::string& path, std::string& error) = 0;
    virtual bool write_file(const std::string& path, std::string& error) = 0;

  private:
    friend class DocumentManager;
    std::string path_;
    std::string untitled_;  // a new document's name
    bool modified_ = false;
    std::vector<View*> views_;
    FileStamp disk_;      // the file as read or last written by this document
    FileStamp declined_;  // a change on disk the user chose not to read
    FileStamp seen_;      // the file's stamp at the last hash of its content (same_file_content)
    // The file's stamp as it is now, its hash taken from seen_ while its status is unchanged.
    FileStamp stamp_now();
};

struct DocTemplate {
    std::string name;
    std::string ending;  // ".dat"; empty for the fallback template
    std::string new_name;  // GBK: the kind of document as the new-document choice lists it
    std::function<std::unique_ptr<Document>()> make_document;
    std::function<View*(Document&)> make_view;
};

// Where the views of the documents are shown (the main frame).
class ViewHost {
  public:
    virtual ~ViewHost() = default;
    virtual void show_view(View& v) = 0;
    virtual void activate_view(View& v) = 0;
    // Takes the view's window away (the view is deleted with it).
    virtual void close_view(View& v) = 0;
};

class DocumentManager {
  public:
    // `closed` is told of every document about to be deleted (the application's closing notice).
    DocumentManager(platform::ModalUi& ui, ViewHost& host, std::function<void(Document&)> closed = {});
    ~DocumentManager();

    void add_template(DocTemplate t);
    void set_fallback(DocTemplate t);
    // The template for a path: by its ending, else the fallback; nothing when neither fits.
    const DocTemplate* template_for(const std::string& path) const;

    // Opens a file or activates its open document. A missing file or a read error is reported
    // and gives nothing.
    Document* open(const std::string& path);
    // The templates a new document can be made from, in the order they were given (the fallback
    // first).
    std::vector<const DocTemplate*> new_templates() const;
    // A new, empty document of the template, shown in its window: named by the template's name
    // and a number counted per template ("ColorEdit1"). Nothing when it cannot be made.
    Document* create_new(const DocTemplate& t);
    Document* find(const std::string& path) const;
    const std::vector<std::unique_ptr<Document>>& documents() const { return documents_; }

    // Closes a document after its save question; false (the document stays) when cancelled.
    // `closing_view` is a view whose window is closing already and must not be closed again.
    bool close(Document& d, View* closing_view = nullptr);
    // Closes every document; false as soon as one is kept.
    bool close_all();
    // Asks about every document whose file changed on disk (Document::ask_reload_if_changed); one
    // round at a time (the question's own window coming and going starts none).
    void check_files_on_disk();

  private:
    // Keeps the document and shows it in a window of the template's view.
    Document* adopt(std::unique_ptr<Document> d, const DocTemplate& t);

    platform::ModalUi& ui_;
    ViewHost& host_;
    std::function<void(Document&)> closed_;
    std::vector<DocTemplate> templates_;
    std::unique_ptr<DocTemplate> fallback_;
    std::map<std::string, int> untitled_count_;  // by template name
    std::vector<std::unique_ptr<Document>> documents_;
    bool checking_ = false;
};

}  // namespace varl::framework
