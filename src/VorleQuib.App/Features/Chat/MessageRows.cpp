#include "VorleQuib.App/Features/Chat/MessageRows.h"

#include "VorleQuib.App/Features/Chat/MessagesStore.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

#include <QTextBoundaryFinder>

#include <cmath>
#include <deque>
#include <map>
#include <memory>

namespace VorleQuib::MessageRows {

namespace {

bool Previews(const MessagesStore& store)
{
    return store.Connection().CardSettings().ShowsPreview;
}

std::map<QString, int>& LineCounts()
{
    static std::map<QString, int> counts;
    return counts;
}

/// Texts up to this long are laid out whole, which costs little.
constexpr qsizetype WholeUpTo = 1024;

struct ShownCut {
    QString Text;
    QString Shown;
};

/// Where the last long texts were cut. Finding a cut lays several starts of the text out, and each layout of
/// the card asks for each row's lines again. One for each of the card's rows: the texts kept are mostly the
/// rows' own, shared with them.
std::deque<ShownCut>& ShownCuts()
{
    static std::deque<ShownCut> cuts;
    return cuts;
}
constexpr std::size_t ShownCutsKept = 4;
/// How far past a cut the text is looked at to find where the character there ends.
constexpr qsizetype LookPast = 64;

TextBlock* Block(const QString& text, Brush brush)
{
    auto* block = new TextBlock;
    block->Text(text)
        .Family(Visuals::TextFont)
        .Size(14)
        .LineHeight(LineHeight)
        .Foreground(std::move(brush))
        .Trimmed();
    block->SetMaxLines(1);
    block->SetHitTestVisible(false);
    return block;
}

/// Where the character at `at` ends: never between a letter and its marks, nor inside a pair of surrogates or
/// an emoji's sequence. What decides that lies just around `at`, so only the text up to a little past it is
/// looked at. A character longer than that look ends before it, or, where it is all there is, at `at` outside a
/// pair of surrogates.
qsizetype CharacterEnd(const QString& text, qsizetype at)
{
    if (at >= text.size())
        return text.size();
    const QString around = text.left(at + LookPast);
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, around);
    characters.setPosition(at);
    if (characters.isAtBoundary())
        return at;
    if (const qsizetype next = characters.toNextBoundary();
        next > 0 && (next < around.size() || next == text.size()))
        return next;
    characters.setPosition(at);
    if (const qsizetype previous = characters.toPreviousBoundary(); previous > 0)
        return previous;
    return text[at - 1].isHighSurrogate() && text[at].isLowSurrogate() ? at - 1 : at;
}

} // namespace

bool Failed(const MessageEntry& entry, const MessagesStore& store)
{
    if (store.State() != ReplyState::Failed)
        return false;
    const MessageEntry* target = store.Stack().ReplyTarget();
    return target && target->Id == entry.Id;
}

QString BodyText(const MessageEntry& entry, const MessagesStore& store)
{
    if (entry.SentReply)
        return Strings::Format("MessagesYou", *entry.SentReply);
    if (Failed(entry, store))
        return store.ErrorText();
    if (!Previews(store))
        return Strings::Get("MessagesNewMessage");
    const IncomingMessage& message = entry.Message;
    if (message.Text.isEmpty())
        return {};
    if (message.GroupName && !message.GroupName->isEmpty())
        return entry.Sender.Name + QStringLiteral(": ") + message.Text;
    return message.Text;
}

std::vector<TextLine> TextLines(const MessageEntry& entry, const MessagesStore& store)
{
    std::vector<TextLine> lines;
    if (!entry.Earlier.empty() && !entry.SentReply && !Failed(entry, store) && Previews(store))
        for (const IncomingMessage& earlier : entry.Earlier)
            lines.push_back({earlier.Text.isEmpty() ? Strings::Get("MessagesPhoto") : earlier.Text, false});
    const QString body = BodyText(entry, store);
    if (!body.isEmpty())
        lines.push_back({body, true});
    return lines;
}

int TextLineCount(const MessageEntry& entry, const MessagesStore& store)
{
    const std::vector<TextLine> lines = TextLines(entry, store);
    if (lines.size() != 1)
        return int(lines.size());
    if (lines.front().Text.isEmpty())
        return 0;
    return std::clamp(MeasureLines(lines.front().Text), 1, 2);
}

bool ShowsPhoto(const MessageEntry& entry, const MessagesStore& store)
{
    return entry.HasPhoto() && !entry.SentReply && Previews(store);
}

bool ShowsAudio(const MessageEntry& entry, const MessagesStore& store)
{
    return entry.Message.Audio && !entry.SentReply && Previews(store) && !Failed(entry, store);
}

double RowHeight(const MessageEntry& entry, const MessagesStore& store)
{
    if (ShowsAudio(entry, store))
        return MessageActivityLayout::AudioRowHeight(std::max(0, int(TextLines(entry, store).size()) - 1));
    const int lines = TextLineCount(entry, store);
    return ShowsPhoto(entry, store) ? MessageActivityLayout::PhotoRowHeight(lines)
                                    : MessageActivityLayout::ContentHeight(lines);
}

double ExtraHeight(const MessagesStore& store)
{
    const auto& entries = store.Stack().Entries();
    if (store.Folded() || entries.empty())
        return 0;
    std::vector<double> heights;
    heights.reserve(entries.size());
    for (const MessageEntry& entry : entries)
        heights.push_back(RowHeight(entry, store));
    return MessageActivityLayout::ExtraHeight(heights, store.ShowsReplyField());
}

namespace {

QString CutLong(const QString& text)
{
    // Ever longer starts of the text are laid out until one runs to four lines: its first two are the whole
    // text's, and its third is long enough that the second ends with the same ellipsis.
    for (qsizetype length = WholeUpTo / 2;; length *= 2) {
        const qsizetype cut = CharacterEnd(text, std::min(length, ShownLimit));
        if (cut >= text.size())
            return text;
        const std::unique_ptr<TextBlock> block(Block(text.left(cut), Visuals::White(1)));
        block->SetWrapping(TextWrapping::Wrap);
        block->SetMaxLines(0);
        block->Measure({TextWidth, 1e9});
        if (block->DesiredSize().height() >= 3.5 * LineHeight || length >= ShownLimit)
            return text.left(cut);
    }
}

} // namespace

QString Shown(const QString& text)
{
    if (text.size() <= WholeUpTo)
        return text;
    auto& cuts = ShownCuts();
    for (const ShownCut& cut : cuts)
        if (cut.Text.size() == text.size() && (cut.Text.constData() == text.constData() || cut.Text == text))
            return cut.Shown;
    if (cuts.size() >= ShownCutsKept)
        cuts.pop_front();
    cuts.push_back({text, CutLong(text)});
    return cuts.back().Shown;
}

TextBlock* BodyBlock(const QString& text, Brush brush)
{
    return Block(Shown(text), std::move(brush));
}

int MeasureLines(const QString& text)
{
    if (text.isEmpty())
        return 0;
    // Remembered by what is laid out, so that the cache never holds a whole long text.
    const QString shown = Shown(text);
    auto& counts = LineCounts();
    if (const auto found = counts.find(shown); found != counts.end())
        return found->second;
    std::unique_ptr<TextBlock> block(Block(shown, Visuals::White(1)));
    block->SetWrapping(TextWrapping::Wrap);
    block->SetTrimming(TextTrimming::None);
    block->SetMaxLines(0);
    block->Measure({TextWidth, 1e9});
    const int lines = std::max(1, int(std::nearbyint(block->DesiredSize().height() / LineHeight)));
    if (counts.size() > 200)
        counts.clear();
    counts[shown] = lines;
    return lines;
}

QString Age(Instant then, Instant now)
{
    const double seconds = std::chrono::duration_cast<Seconds>(now - then).count();
    if (seconds < 3)
        return Strings::Get("MessagesAgeNow");
    if (seconds < 60)
        return Strings::Format("MessagesAgeSeconds", int(seconds));
    if (seconds < 3600)
        return Strings::Format("MessagesAgeMinutes", int(seconds / 60));
    return Strings::Format("MessagesAgeHours", int(seconds / 3600));
}

} // namespace VorleQuib::MessageRows
