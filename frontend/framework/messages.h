// The eighteen requests that the front end's windows, documents and dialogs exchange, as an
// enumeration inside the one process. A request carries plain values (numbers and a GBK text
// held by value), never an address, and never comes from another process. Most are delivered
// directly (the receiver runs before the sender continues); opening a tree item is queued, so
// that the double click that asked for it finishes before a document opens.
//
// Three requests of the list are not messages here but typed calls: reloading a document,
// loading a path into it and loading the next stage of an animation are Document::reload,
// Document::load and Document::auto_load. The inquiry of a graph view for the front end's bar
// lists is FrameHost::bar_lists.
#pragma once

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace varl::framework {

enum class Message {
    CloseOk = 1,
    CloseCancel,
    ShowMessage,
    FindTitle,
    ProjectChanged,
    SaveProject,
    OpenTreeItem,
    FontChanged,
    FindReplace,
    OutputFileChanged,
    AutoShowGraph,
    FontItemChanged,
    FontScaleChanged,
    FileReload,
    FileLoad,
    FileAutoLoad,
    SetDrawEraseFlag,
    InquireData,
};

inline constexpr int message_count = 18;

// The fixed name of a request ("Close ok", "Show Message", ...).
std::string_view message_name(Message m);

// Requests that are queued rather than delivered at once.
bool is_queued(Message m);

struct MessageData {
    std::int64_t w = 0;
    std::int64_t l = 0;
    std::string text;  // GBK; a copy the receiver may keep
};

class MessageTarget {
  public:
    virtual ~MessageTarget() = default;
    virtual std::int64_t on_message(Message m, const MessageData& data) = 0;
};

// Delivers a request to a target that lives as long as `owner` (normally the target itself).
// A direct request returns the receiver's answer; a queued one returns nothing and runs when the
// event loop next turns, or never when `owner` has gone by then.
std::optional<std::int64_t> deliver(QObject& owner, MessageTarget& target, Message m, MessageData data);

}  // namespace varl::framework
