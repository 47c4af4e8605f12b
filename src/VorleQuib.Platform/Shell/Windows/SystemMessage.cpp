/*
 * Asks Windows through FormatMessageW for the text of an error code and falls back to "error N"
 * when the call returns no characters.
 */
#include "VorleQuib.Platform/Shell/Windows/SystemMessage.h"

#include <windows.h>

namespace VorleQuib::Windows {

QString SystemMessage(std::uint32_t code)
{
    wchar_t* text = nullptr;
    // No arguments are passed for placeholders such as %1, so they must be left as plain text.
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    QString message =
        length ? QString::fromWCharArray(text, int(length)).trimmed() : QStringLiteral("error %1").arg(code);
    // The call allocated this buffer itself, and the QString already has its own copy.
    if (text)
        LocalFree(text);
    return message;
}

} // namespace VorleQuib::Windows
