#include <QString>

#include <string_view>

namespace VorleQuib {

QString RelayFileName()
{
    return QStringLiteral("Calvetra.exe");
}

std::string_view ConfigNewLine()
{
    return "\r\n";
}

} // namespace VorleQuib
