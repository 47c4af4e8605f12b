/*
 * Plays a clipboard owner on its own X connection, so that a test decides when a paste gets its
 * answer. The constructor takes the selection at once, but requests then wait in the connection's
 * queue until AnswerUntilTheTextWasTaken polls for them and passes each to Answer.
 */
#pragma once

#include <QByteArray>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

// Another program on the X server that owns the clipboard and offers one text in one format, answering only
// when the test lets it, as a busy program does. Linux only; header only, so that the test programs share it.
namespace VorleQuib::Testing {

// Copying is deleted because two copies would disconnect the same connection.
class ClipboardOwnerStandIn {
public:
    /// `format` is the one target offered besides TARGETS: "UTF8_STRING", or the old "STRING" in Latin-1.
    explicit ClipboardOwnerStandIn(QByteArray text, const char* format = "UTF8_STRING") : text_(std::move(text))
    {
        // Null arguments select the display named by the environment.
        connection_ = xcb_connect(nullptr, nullptr);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        window_ = xcb_generate_id(connection_);
        // The window is never mapped; it exists because a selection must be owned by a window.
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        clipboard_ = Atom("CLIPBOARD");
        targets_ = Atom("TARGETS");
        format_ = Atom(format);
        xcb_set_selection_owner(connection_, window_, clipboard_, XCB_CURRENT_TIME);
        // xcb buffers requests, so without the flush the claim might not reach the server yet.
        xcb_flush(connection_);
    }
    ClipboardOwnerStandIn(const ClipboardOwnerStandIn&) = delete;
    ClipboardOwnerStandIn& operator=(const ClipboardOwnerStandIn&) = delete;

    // Closing the connection also destroys the window, and with it the ownership.
    ~ClipboardOwnerStandIn() { xcb_disconnect(connection_); }

    bool OwnsTheClipboard()
    {
        // The server handles one connection's requests in order, so this reply already reflects
        // the constructor's claim. No reply counts as not owning.
        auto* reply = xcb_get_selection_owner_reply(connection_,
                                                    xcb_get_selection_owner(connection_, clipboard_), nullptr);
        const bool owns = reply && reply->owner == window_;
        std::free(reply);
        return owns;
    }

    /// Answers what was asked of the clipboard until its text was handed out; false when nobody asked for it.
    bool AnswerUntilTheTextWasTaken()
    {
        using namespace std::chrono_literals;
        // One deadline covers the whole exchange; answering TARGETS does not extend it.
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < deadline) {
            xcb_generic_event_t* event = xcb_poll_for_event(connection_);
            if (!event) {
                std::this_thread::sleep_for(10ms);
                continue;
            }
            // The mask drops the bit that marks events sent by another client. A requester asking
            // for TARGETS and then the text takes two rounds: the first Answer gives false and the
            // loop goes on, the second gives true.
            const bool taken = (event->response_type & 0x7f) == XCB_SELECTION_REQUEST &&
                               Answer(*reinterpret_cast<xcb_selection_request_event_t*>(event));
            std::free(event);
            if (taken)
                return true;
        }
        return false;
    }

private:
    // Creates the atom if the server does not know the name yet; XCB_ATOM_NONE when no reply came.
    xcb_atom_t Atom(const char* name)
    {
        auto* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, std::uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    }

    // True only when the text itself was asked for.
    bool Answer(const xcb_selection_request_event_t& request)
    {
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request.time;
        notify.requestor = request.requestor;
        notify.selection = request.selection;
        notify.target = request.target;
        notify.property = request.property;
        const bool text = request.target == format_;
        if (request.target == targets_) {
            // The length passed below counts items of the given width: 2 atoms of 32 bits here,
            // but bytes for the text.
            const xcb_atom_t offered[] = {targets_, format_};
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, request.property,
                                XCB_ATOM_ATOM, 32, 2, offered);
        } else if (text) {
            // The bytes go out unconverted, so the caller must supply them already encoded for the
            // format.
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, request.property,
                                format_, 8, std::uint32_t(text_.size()), text_.constData());
        } else {
            // A notification without a property is how X tells the requester that the conversion
            // was refused.
            notify.property = XCB_ATOM_NONE;
        }
        // Sent after the property is written, because the requester reads it as soon as this
        // arrives.
        xcb_send_event(connection_, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&notify));
        xcb_flush(connection_);
        return text;
    }

    QByteArray text_;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t window_ = 0;
    xcb_atom_t clipboard_ = 0, targets_ = 0, format_ = 0;
};

} // namespace VorleQuib::Testing
