// Command routing by identifier. A command (a menu item, a toolbar button, an accelerator) is
// one QAction per identifier, so the menu item and the button of a command share their enabled
// and checked state. Its handler is the first of the chain active view, its document, the child
// frame, the main frame and the application that takes it. Its state is set by the first target
// of the chain that decides it; when none does, the command is enabled while some target takes
// it and disabled when none does.
#pragma once

#include <functional>
#include <map>

namespace varl::framework {

struct CommandState {
    bool enabled = true;
    bool checkable = false;
    bool checked = false;
};

class CommandTarget {
  public:
    virtual ~CommandTarget() = default;
    // True when this target handled the command.
    virtual bool on_command(int /*id*/) { return false; }
    // True when this target decides the command's state (it has then set `state`).
    virtual bool on_update_command(int /*id*/, CommandState& /*state*/) { return false; }
    // True when on_command would take the command. A command that no target of the chain takes,
    // and whose state none decides, is shown disabled.
    virtual bool handles_command(int /*id*/) const { return false; }
};

// A target whose handlers are given as a table rather than by overriding.
class CommandTable : public CommandTarget {
  public:
    void on(int id, std::function<void()> handler, std::function<void(CommandState&)> update = {}) {
        handlers_[id] = {std::move(handler), std::move(update)};
    }
    void forget(int id) { handlers_.erase(id); }

    bool on_command(int id) override {
        auto it = handlers_.find(id);
        if (it == handlers_.end() || !it->second.run) return false;
        it->second.run();
        return true;
    }
    bool on_update_command(int id, CommandState& state) override {
        auto it = handlers_.find(id);
        if (it == handlers_.end() || !it->second.update) return false;
        it->second.update(state);
        return true;
    }
    bool handles_command(int id) const override {
        auto it = handlers_.find(id);
        return it != handlers_.end() && it->second.run;
    }

  private:
    struct Entry {
        std::function<void()> run;
        std::function<void(CommandState&)> update;
    };
    std::map<int, Entry> handlers_;
};

}  // namespace varl::framework
