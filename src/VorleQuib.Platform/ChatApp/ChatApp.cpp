#include "VorleQuib.Platform/ChatApp/ChatApp.h"

namespace VorleQuib::ChatApp {

bool IsChatProgram(const QString& programName)
{
    return programName.size() >= 8 && programName.left(8).compare("whatsapp", Qt::CaseInsensitive) == 0;
}

} // namespace VorleQuib::ChatApp
