#include "ReplyFixture.h"

#include "VorleQuib.App/Features/Chat/ReplyKeyboard.h"
#include "support/StandInVorleHost.h"

#include <xcb/xcb.h>

#include <cstring>
#include <thread>

namespace VorleQuib {

namespace {

/// Another program that owns the clipboard and answers only when it gets round to it, as a busy one does.
class SlowClipboardOwner {
public:
    explicit SlowClipboardOwner(QByteArray text) : text_(std::move(text))
    {
        connection_ = xcb_connect(nullptr, nullptr);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        window_ = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        clipboard_ = Atom("CLIPBOARD");
        targets_ = Atom("TARGETS");
        utf8_ = Atom("UTF8_STRING");
        xcb_set_selection_owner(connection_, window_, clipboard_, XCB_CURRENT_TIME);
        xcb_flush(connection_);
    }

    ~SlowClipboardOwner() { xcb_disconnect(connection_); }

    bool OwnsTheClipboard()
    {
        auto* reply = xcb_get_selection_owner_reply(connection_,
                                                    xcb_get_selection_owner(connection_, clipboard_), nullptr);
        const bool owns = reply && reply->owner == window_;
        std::free(reply);
        return owns;
    }

    /// Answers what was asked of the clipboard until its text was handed out; false when nobody asked for it.
    bool AnswerUntilTheTextWasTaken()
    {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < deadline) {
            xcb_generic_event_t* event = xcb_poll_for_event(connection_);
            if (!event) {
                std::this_thread::sleep_for(10ms);
                continue;
            }
            const bool taken = (event->response_type & 0x7f) == XCB_SELECTION_REQUEST &&
                               Answer(*reinterpret_cast<xcb_selection_request_event_t*>(event));
            std::free(event);
            if (taken)
                return true;
        }
        return false;
    }

private:
    xcb_atom_t Atom(const char* name)
    {
        auto* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, std::uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    }

    bool Answer(const xcb_selection_request_event_t& request)
    {
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request.time;
        notify.requestor = request.requestor;
        notify.selection = request.selection;
        notify.target = request.target;
        notify.property = request.property;
        const bool text = request.target == utf8_;
        if (request.target == targets_) {
            const xcb_atom_t offered[] = {targets_, utf8_};
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, request.property,
                                XCB_ATOM_ATOM, 32, 2, offered);
        } else if (text) {
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, request.property, utf8_,
                                8, std::uint32_t(text_.size()), text_.constData());
        } else {
            notify.property = XCB_ATOM_NONE;
        }
        xcb_send_event(connection_, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&notify));
        xcb_flush(connection_);
        return text;
    }

    QByteArray text_;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t window_ = 0;
    xcb_atom_t clipboard_ = 0, targets_ = 0, utf8_ = 0;
};

using CardTesting::ReplyField;

} // namespace

TEST_F(ReplyField, APasteGoesOnWhileTheProgramThatOwnsTheCopyTakesItsTime)
{
    // The card's window is refused the foreground, so the reply goes through capture.
    Testing::StandInVorleHost host({}, overlay.winId());
    ReplyKeyboard keyboard({*store, box, &host, {}, {}, {}}, nullptr);
    keyboard.TakeKeyboard();
    ASSERT_TRUE(WaitUntil([&] { return keyboard.Capturing(); }));

    SlowClipboardOwner owner("one\r\ntwo\nthree");
    ASSERT_TRUE(owner.OwnsTheClipboard());
    keyboard.OnCapturedKey({86, "", true, false});
    // The program answers only now, after the key was handled: a read that held the card up until then found
    // nothing.
    ASSERT_TRUE(owner.AnswerUntilTheTextWasTaken());
    ASSERT_TRUE(WaitUntil([&] { return !box.Text().isEmpty(); }));
    EXPECT_EQ(box.Text(), "one two three");
}

} // namespace VorleQuib
