#include "VorleQuib.Core/Json/Json.h"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <map>

namespace VorleQuib {
namespace {

/// Numbers that were blanked out of the text, by the offset at which the stand-in digit ends.
using HiddenNumbers = std::map<std::size_t, std::string>;

class TreeBuilder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, TreeBuilder> {
public:
    TreeBuilder(const rapidjson::MemoryStream& stream, const HiddenNumbers& hidden)
        : stream_(stream), hidden_(hidden)
    {
    }

    Json Root;

    bool Null() { return Add(nullptr); }
    bool Bool(bool value) { return Add(value); }
    bool String(const char* text, rapidjson::SizeType length, bool) { return Add(std::string(text, length)); }

    bool RawNumber(const char* text, rapidjson::SizeType length, bool)
    {
        const auto hidden = hidden_.find(stream_.Tell());
        return Add(Json::FromNumberText(hidden == hidden_.end() ? std::string(text, length) : hidden->second));
    }

    bool Key(const char* text, rapidjson::SizeType length, bool)
    {
        open_.back().Members.push_back({std::string(text, length), {}});
        return true;
    }

    bool StartObject() { return Open(); }
    bool StartArray() { return Open(); }
    bool EndObject(rapidjson::SizeType) { return Close(std::move(open_.back().Members)); }
    bool EndArray(rapidjson::SizeType) { return Close(std::move(open_.back().Items)); }

private:
    struct Container {
        Json::Object Members;
        Json::Array Items;
    };

    bool Open()
    {
        open_.emplace_back();
        return open_.size() <= Json::MaxDepth;
    }

    bool Close(Json container)
    {
        open_.pop_back();
        return Add(std::move(container));
    }

    bool Add(Json value)
    {
        if (open_.empty())
            Root = std::move(value);
        else if (open_.back().Members.empty())
            open_.back().Items.push_back(std::move(value));
        else
            open_.back().Members.back().Value = std::move(value);
        return true;
    }

    const rapidjson::MemoryStream& stream_;
    const HiddenNumbers& hidden_;
    std::vector<Container> open_;
};

/// RapidJSON refuses two things that are valid JSON: numbers beyond a double, and half a surrogate pair (which
/// programs write when they cut a text short). Neither may cost the whole document, so the spot is patched.
bool Patch(std::string& text, const rapidjson::ParseResult& failure, HiddenNumbers& hidden)
{
    const std::size_t at = failure.Offset();
    if (failure.Code() == rapidjson::kParseErrorNumberTooBig) {
        const std::string number = text.substr(at, text.find_first_not_of("+-.0123456789eE", at) - at);
        text.replace(at, number.size(), "0" + std::string(number.size() - 1, ' '));
        hidden[at + 1] = number;
        return true;
    }
    if (failure.Code() == rapidjson::kParseErrorStringUnicodeSurrogateInvalid &&
        text.compare(at, 2, "\\u") == 0) {
        text.replace(at + 2, 4, "FFFD");
        return true;
    }
    return false;
}

} // namespace

Json Json::Parse(std::string_view text, JsonSyntax syntax)
{
    using namespace rapidjson;
    constexpr unsigned strict = kParseNumbersAsStringsFlag;
    constexpr unsigned lenient = strict | kParseCommentsFlag | kParseTrailingCommasFlag;
    constexpr int maxPatches = 32;

    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);

    std::string patched;
    HiddenNumbers hidden;
    for (int patches = 0;; ++patches) {
        MemoryStream stream(text.data(), text.size());
        TreeBuilder builder(stream, hidden);
        Reader reader;
        ParseResult result = syntax == JsonSyntax::Strict ? reader.Parse<strict>(stream, builder)
                                                          : reader.Parse<lenient>(stream, builder);
        // The reader takes a zero byte for the end of the text.
        if (!result.IsError() && stream.Tell() != text.size())
            result.Set(kParseErrorDocumentRootNotSingular, stream.Tell());
        if (!result.IsError())
            return std::move(builder.Root);

        if (patches == 0)
            patched = text;
        if (patches == maxPatches || !Patch(patched, result, hidden)) {
            const bool tooDeep = result.Code() == kParseErrorTermination;
            throw JsonError(std::string(tooDeep ? "Nested too deeply." : GetParseError_En(result.Code())) +
                            " (at byte " + std::to_string(result.Offset()) + ")");
        }
        text = patched;
    }
}

std::optional<Json> Json::TryParse(std::string_view text, JsonSyntax syntax)
{
    try {
        return Parse(text, syntax);
    } catch (const JsonError&) {
        return std::nullopt;
    }
}

} // namespace VorleQuib
