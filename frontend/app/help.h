// VARLW's help: a window of its own, titled "VARLW 帮助", that shows the help page of the program
// folder and the guides the build installs beside it (README.md and docs/*.md, in Markdown), and
// follows the links between them. Nothing is handed to the desktop: a link to a file that is not
// installed, or to anything outside the installation (a web address), gets a line at the foot of
// the window saying so.
#pragma once

#include <QLabel>
#include <QTextBrowser>
#include <QUrl>
#include <QWidget>

namespace varl::app {

class CHelpWindow : public QWidget {
  public:
    explicit CHelpWindow(QWidget* parent = nullptr);

    // Shows `url`, a local file with an optional "#fragment" (Markdown files by their ending
    // ".md", HTML otherwise), scrolled to the heading the fragment names. False, with the reason
    // at the window's foot, when the file is missing or the address is not a local file.
    bool Follow(const QUrl& url);

    QTextBrowser* Browser() const { return browser_; }
    // The line at the window's foot (empty after a link that was followed).
    QString Notice() const { return notice_->text(); }

  private:
    void OnLink(const QUrl& link);
    // Scrolls to the heading that the fragment of `url` names, else to the HTML anchor of that name.
    void ScrollToFragment(const QUrl& url);
    // Scrolls to the heading whose anchor, as the guides' links spell it (the heading's text
    // lower-cased, punctuation dropped, blanks as '-'), is `fragment`; false when there is none.
    bool ScrollToHeading(const QString& fragment);

    QTextBrowser* browser_;
    QLabel* notice_;
};

// The anchor of a heading as Markdown links name it: lower case, every character that is not a
// letter, a digit, '-', '_' or a blank dropped, and each blank turned into '-'.
QString heading_anchor(const QString& heading);

}  // namespace varl::app
