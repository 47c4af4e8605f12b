/*
 * Checks what is read out of an agent's JSON-lines transcript: the newest assistant text, the
 * title and whether the turn was interrupted. The tests cover three levels: a whole transcript
 * held in memory, single records of differing shapes, and files on disk. Later records replace
 * what earlier ones gave, but only if they hold something usable, so the order of lines matters in
 * every transcript built here.
 */
#include "VorleQuib.Core/Agents/AgentTranscript.h"

#include "support/Support.h"

using namespace VorleQuib;

namespace {

std::string Lines(std::initializer_list<const char*> lines)
{
    std::string text;
    for (const char* line : lines)
        text += std::string(line) + "\n";
    return text;
}

} // namespace

TEST(AgentTranscriptReader, FindsTheNewestTextTitleAndInterruption)
{
    // Several later lines must not displace earlier finds: the blank custom title leaves "Old
    // title" in place, the assistant record with only a tool call leaves "First answer", and the
    // line that is not JSON is passed over.
    const std::string transcript = Lines({
        R"({"type":"summary","summary":"Old title"})",
        R"({"type":"assistant","message":{"content":[{"type":"text","text":"  First answer "}]}})",
        R"({"type":"custom-title","customTitle":"   "})",
        R"({"type":"assistant","message":{"content":[{"type":"tool_use","name":"Bash"}]}})",
        "not json\r",
        R"({"type":"user","message":{"content":"[Request interrupted by user for tool use]"}})",
    });
    const AgentTranscriptSnapshot snapshot = AgentTranscriptReader::Snapshot(transcript, false);
    EXPECT_EQ(snapshot.LastAssistantText, "First answer");
    EXPECT_EQ(snapshot.Title, "Old title");
    EXPECT_TRUE(snapshot.Interrupted);

    // A later assistant record means the turn went on.
    const AgentTranscriptSnapshot resumed = AgentTranscriptReader::Snapshot(
        transcript + Lines({R"({"type":"assistant","message":{"content":[{"type":"text","text":"Next"}]}})"}),
        false);
    EXPECT_FALSE(resumed.Interrupted);
    EXPECT_EQ(resumed.LastAssistantText, "Next");
}

TEST(AgentTranscriptReader, ReadsTheRolloutRecordsToo)
{
    // The role or the item type decides whose text it is, so the user records give none. Several
    // content parts are joined with a line break.
    const struct {
        const char* line;
        std::optional<QString> text;
    } cases[] = {
        {R"({"type":"event_msg","payload":{"type":"agent_message","message":"Hi"}})", "Hi"},
        {R"({"type":"x","payload":{"type":"item_completed","item":{"type":"AgentMessage","content":[{"text":"a"},{"text":"b"}]}}})",
         "a\nb"},
        {R"({"type":"x","payload":{"type":"item_completed","item":{"type":"UserMessage","content":[{"text":"a"}]}}})",
         std::nullopt},
        {R"({"type":"response_item","payload":{"type":"message","role":"assistant","content":[{"text":"c"}]}})",
         "c"},
        {R"({"type":"response_item","payload":{"type":"message","role":"user","content":[{"text":"c"}]}})",
         std::nullopt},
    };
    for (const auto& [line, text] : cases)
        EXPECT_EQ(AgentTranscriptReader::AssistantText(Json::Parse(line)), text) << line;
    EXPECT_EQ(
        AgentTranscriptReader::Title(Json::Parse(R"({"type":"session_meta","payload":{"thread_name":"T"}})")),
        "T");
}

TEST(AgentTranscriptReader, DropsTheCutFirstLineOfALongTranscriptOnly)
{
    TempFolder folder;
    const std::string first = R"({"type":"summary","summary":"Kept"})"
                              "\n";
    const QString small = folder.Write("small.jsonl", QByteArray::fromStdString(first));
    EXPECT_EQ(AgentTranscriptReader::Snapshot(small).Title, "Kept");

    // This one line is so long that reading the end of the file starts inside it. The cut
    // remainder is dropped, so no assistant text is found, and the title comes from the short line
    // after it.
    std::string padding = R"({"type":"assistant","message":{"content":[{"type":"text","text":")" +
                          std::string(300'000, 'x') + "\"}]}}\n";
    const QString large = folder.Write("large.jsonl", QByteArray::fromStdString(first + padding + first));
    const AgentTranscriptSnapshot snapshot = AgentTranscriptReader::Snapshot(large);
    EXPECT_EQ(snapshot.Title, "Kept");
    EXPECT_FALSE(snapshot.LastAssistantText);
    // A missing file gives an empty snapshot and no error.
    EXPECT_EQ(AgentTranscriptReader::Snapshot(folder.Path("missing.jsonl")), AgentTranscriptSnapshot());
}
