// The find-and-replace dialog of the edit views: a find text, a replacement text (not in the
// find-only form), match case, whole word, the direction, and the buttons Find next, Replace,
// Replace all and Close. It does not block: each button hands the view a FindRequest, and
// closing it sends a request with the Closing flag. The dialog deletes itself when closed.
#pragma once

#include <QDialog>
#include <functional>

#include "frontend/scribeview/edit_view.h"

class QLineEdit;
class QCheckBox;
class QRadioButton;
class QPushButton;

namespace varl::scribeview {

class CFindReplaceDialog : public QDialog {
  public:
    // `findWhat` is GBK.
    CFindReplaceDialog(bool findOnly, const std::string& findWhat, std::function<void(const FindRequest&)> notify,
                       QWidget* parent);

    QLineEdit* FindEdit() const { return find_; }
    QLineEdit* ReplaceEdit() const { return replace_; }
    QCheckBox* MatchCase() const { return matchCase_; }
    QCheckBox* WholeWord() const { return wholeWord_; }
    QRadioButton* Up() const { return up_; }
    QPushButton* FindNextButton() const { return findNext_; }
    QPushButton* ReplaceButton() const { return replaceOne_; }
    QPushButton* ReplaceAllButton() const { return replaceAll_; }

    // Stops notifying (the view is going away).
    void Detach() { notify_ = nullptr; }

  protected:
    void done(int r) override;

  private:
    void Send(unsigned action);

    std::function<void(const FindRequest&)> notify_;
    QLineEdit* find_;
    QLineEdit* replace_ = nullptr;
    QCheckBox* matchCase_;
    QCheckBox* wholeWord_;
    QRadioButton* up_;
    QRadioButton* down_;
    QPushButton* findNext_;
    QPushButton* replaceOne_ = nullptr;
    QPushButton* replaceAll_ = nullptr;
};

}  // namespace varl::scribeview
