#pragma once

#include "VorleQuib.Core/Basics/Format.h"

#include <QString>

#include <functional>

/// The texts that the agents' own code shows, in English until the agents service puts the catalogue in place.
namespace VorleQuib::AgentText {

/// Replaced at start by a lookup of "Agent:" and the English text; the identity until then. UI thread only.
void SetLocalize(std::function<QString(const QString&)> localize);

QString Localize(const QString& english);

template <class... Arguments>
QString Format(const QString& english, const Arguments&... arguments)
{
    return VorleQuib::Format(Localize(english), arguments...);
}

/// The catalogue's text for "Agent:" and the English text, or the English text when the catalogue has none.
QString FromCatalogue(const QString& english, const std::function<QString(const QString&)>& lookup);

} // namespace VorleQuib::AgentText
