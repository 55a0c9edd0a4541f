// VARLW's own modal dialogs: the new-project dialog (the bridge type with its picture, the name,
// the location with a folder picker) and the about box. They open through a DialogRunner, so that
// tests fill a dialog and answer it without anything waiting for a click.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "frontend/platform/modal_ui.h"

class QLineEdit;
class QListWidget;
class QPushButton;

namespace varl::app {

class DialogRunner {
  public:
    virtual ~DialogRunner() = default;
    // Runs the dialog modally; true for OK.
    virtual bool Run(QDialog& dialog) = 0;
};

// The desktop's runner. Without a screen (offscreen) nobody could answer: the dialog is cancelled
// at once, with a note on standard error.
class QtDialogRunner : public DialogRunner {
  public:
    bool Run(QDialog& dialog) override;
};

inline constexpr int kBridgeTypeCount = 4;
// The bridge types in list order (UTF-8); entry i makes a project from template 00(i+1).
extern const char* const kBridgeTypeNames[kBridgeTypeCount];

class CNewProjectDialog : public QDialog {
  public:
    explicit CNewProjectDialog(platform::ModalUi& ui, QWidget* parent = nullptr);

    // The location (a file-system folder) shown when the dialog opens.
    void SetLocation(const std::string& folder);
    std::string Location() const;
    void SetName(const std::string& name);
    // The name as typed (UTF-8).
    std::string GetProjectName() const;
    // The location, '/', the name.
    std::string GetProjectFolder() const;
    // The chosen list entry (0 when the dialog opens).
    int Type() const { return type_; }
    void SetType(int entry);
    // The "..." button: the folder picker; a chosen folder becomes the location.
    void OnBrowse();

    QListWidget* TypeList() const { return list_; }
    QPushButton* BrowseButton() const { return browse_; }

  private:
    platform::ModalUi& ui_;
    int type_ = 0;
    QListWidget* list_;
    QLineEdit* name_;
    QLineEdit* location_;
    QPushButton* browse_;
};

// The choice of the kind of a new document: one line per kind (UTF-8), the first chosen.
class CNewTypeDialog : public QDialog {
  public:
    explicit CNewTypeDialog(const std::vector<std::string>& kinds, QWidget* parent = nullptr);
    int Chosen() const;
    void Choose(int row);
    QListWidget* List() const { return list_; }

  private:
    QListWidget* list_;
};

class CAboutDlg : public QDialog {
  public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};

}  // namespace varl::app
