#pragma once

#include "VorleQuib.Core/Chat/WhatsAppStore.h"

#include <functional>
#include <optional>

class QWidget;

namespace VorleQuib {

class MessageAudioPlayer;
class MessageVoiceRecorder;
class MessagesStore;

/// The chat feature's one set of objects, each made on first use on the UI thread and kept for the run.
namespace ChatServices {

/// The name of the web client's address in the table of service addresses.
inline constexpr const char* WebClientService = "whatsAppWeb";

/// What the connection store asks of this system: the bridge program, the shell and the chat application.
WhatsAppSystem System();

WhatsAppStore& Connection();
MessageVoiceRecorder& Recorder();
MessageAudioPlayer& Player();
MessagesStore& Messages();

/// Asks the user for a file in a dialog over `owner`, and tells `done` once: the file, or nothing when the
/// dialog was cancelled or went with its owner.
void PickFile(QWidget* owner, std::function<void(std::optional<QString>)> done);

} // namespace ChatServices

} // namespace VorleQuib
