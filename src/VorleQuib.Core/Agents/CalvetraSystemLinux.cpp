#include <QString>

#include <string_view>

namespace VorleQuib {

QString RelayFileName()
{
    return QStringLiteral("Calvetra");
}

std::string_view ConfigNewLine()
{
    return "\n";
}

} // namespace VorleQuib
