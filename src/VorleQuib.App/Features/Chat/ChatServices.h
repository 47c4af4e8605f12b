#pragma once

#include "VorleQuib.Core/Chat/WhatsAppStore.h"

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

} // namespace ChatServices

} // namespace VorleQuib
