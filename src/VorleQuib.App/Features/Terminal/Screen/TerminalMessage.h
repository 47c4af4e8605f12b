#pragma once

#include "VorleQuib.Core/Json/Json.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace VorleQuib {

/// One message between the terminal screen and its view: a JSON object whose "t" names its type.
struct TerminalMessage {
    std::string Type;
    Json Body;

    /// Nothing for text that is not JSON, not an object, or has no string "t".
    static std::optional<TerminalMessage> Parse(const QString& text)
    {
        auto json = Json::TryParse(text.toStdString());
        if (!json || !json->IsObject())
            return std::nullopt;
        const auto type = (*json)["t"].AsString();
        if (!type)
            return std::nullopt;
        return TerminalMessage{std::string(*type), std::move(*json)};
    }

    /// The string member "d" as bytes; nothing when it is missing or not a string.
    std::optional<QByteArray> Data() const
    {
        const auto data = Body["d"].AsString();
        if (!data)
            return std::nullopt;
        return QByteArray(data->data(), qsizetype(data->size()));
    }
};

} // namespace VorleQuib
