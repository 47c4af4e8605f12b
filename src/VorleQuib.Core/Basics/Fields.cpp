#include "VorleQuib.Core/Basics/Fields.h"

#include <QRegularExpression>

namespace VorleQuib {

std::optional<QString> TextOf(const Json& json)
{
    const auto text = json.AsString();
    return text ? std::optional(QString::fromUtf8(text->data(), qsizetype(text->size()))) : std::nullopt;
}

QString CamelCase(QString name)
{
    for (qsizetype at = 0; at < name.size() && name[at].isUpper(); ++at) {
        const bool beginsNextWord = at > 0 && at + 1 < name.size() && !name[at + 1].isUpper();
        if (beginsNextWord)
            break;
        name[at] = name[at].toLower();
    }
    return name;
}

Json JsonCodec<Instant>::Write(Instant instant)
{
    static const QRegularExpression trailingZeros(R"(\.?0+(?=\+))");
    return ToJson(FormatInstant(instant).remove(trailingZeros));
}

Instant JsonCodec<Instant>::Read(const Json& json)
{
    return Detail::Expect(ParseInstant(FromJson<QString>(json)), "a date and time");
}

} // namespace VorleQuib
