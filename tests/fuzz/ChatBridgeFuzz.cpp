// Strangers' voice notes and the program's command lines, fed to their readers by libFuzzer. The first byte
// picks the reader; run it with tests/fuzz/run-chat-bridge. Inputs that it finds go into the readers' tests.

#include "chat-bridge/Command.h"
#include "chat-bridge/VoiceContainers.h"

#include <cstdint>
#include <cstdlib>

using namespace VorleQuib::ChatBridge;

namespace {

/// A stream that a reader accepted survives being written and read again.
void CheckRoundTrip(const ContainerResult<OpusStream>& read)
{
    const auto* stream = std::get_if<OpusStream>(&read);
    if (!stream)
        return;
    const auto ogg = ReadOggOpus(WriteOggOpus(*stream));
    const auto caf = ReadCafOpus(WriteCaf(*stream));
    if (!std::holds_alternative<OpusStream>(ogg) || !std::holds_alternative<OpusStream>(caf) ||
        std::get<OpusStream>(ogg).Packets != stream->Packets ||
        std::get<OpusStream>(caf).Packets != stream->Packets)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    switch (data[0] % 3) {
    case 0: CheckRoundTrip(ReadOggOpus(bytes)); break;
    case 1: CheckRoundTrip(ReadCafOpus(bytes)); break;
    default: Command::Parse(std::string_view(bytes.data(), std::size_t(bytes.size()))); break;
    }
    return 0;
}
