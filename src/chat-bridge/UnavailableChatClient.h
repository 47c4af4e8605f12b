#pragma once

#include "chat-bridge/ChatClient.h"

namespace VorleQuib::ChatBridge {

/// The client of a bridge that was shipped without its adapter to the chat service: every call fails with
/// `reason`, and no event ever comes.
class UnavailableChatClient : public ChatClient {
public:
    explicit UnavailableChatClient(std::string reason) : reason_(std::move(reason)) {}

    void SetEventHandler(std::function<void(const ChatEvent&)>) override {}
    ChatDone Connect() override { return Failure(); }
    void Disconnect() override {}
    ChatDone Logout(Deadline) override { return Failure(); }
    ChatDone OpenQrChannel() override { return Failure(); }
    std::optional<QrItem> NextQrItem() override { return std::nullopt; }
    ChatOutcome<UploadedMedia> Upload(const QByteArray&, MediaKind, Deadline) override { return Failure(); }
    ChatDone Send(const Jid&, const Json&, Deadline) override { return Failure(); }
    ChatDone MarkRead(const Jid&, const std::vector<std::string>&, const std::optional<Jid>&, std::int64_t,
                      Deadline) override
    {
        return Failure();
    }
    ChatOutcome<QByteArray> Download(const Json&, std::string_view, qint64, Deadline) override
    {
        return Failure();
    }
    ChatOutcome<std::optional<ProfilePicture>> Picture(const Jid&, Deadline) override { return Failure(); }
    ChatOutcome<std::string> GroupSubject(const Jid&, Deadline) override { return Failure(); }

private:
    ChatFailure Failure() const { return {reason_, true}; }

    std::string reason_;
};

} // namespace VorleQuib::ChatBridge
