#include "VorleQuib.Core/Agents/AgentText.h"

namespace VorleQuib::AgentText {
namespace {

std::function<QString(const QString&)>& Current()
{
    static std::function<QString(const QString&)> localize;
    return localize;
}

} // namespace

void SetLocalize(std::function<QString(const QString&)> localize)
{
    Current() = std::move(localize);
}

QString Localize(const QString& english)
{
    return Current() ? Current()(english) : english;
}

QString FromCatalogue(const QString& english, const std::function<QString(const QString&)>& lookup)
{
    const QString text = lookup(QStringLiteral("Agent:") + english);
    return text.startsWith(QStringLiteral("Agent:")) ? english : text;
}

} // namespace VorleQuib::AgentText
