#include "VorleQuib.Core/Tray/DropPlanning.h"
#include "support/Support.h"

using namespace VorleQuib;

TEST(DropAreaLayout, OffersTargetsAndLaysThemOutInARow)
{
    EXPECT_EQ(DropAreaLayout::Targets({}), QStringList{"sheld"});
    EXPECT_EQ(DropAreaLayout::Targets({.HasText = true}), (QStringList{"sheld", "share"}));
    EXPECT_EQ(DropAreaLayout::Targets({.HasFiles = true, .HasText = true}),
              (QStringList{"sheld", "share", "convert"}));

    EXPECT_EQ(DropAreaLayout::Size({}), (Size2{550, 100}));
    DropAreaSettings narrow;
    narrow.Size.Width.Value = 3;
    EXPECT_EQ(DropAreaLayout::Size(narrow), (Size2{400, 100}));
    EXPECT_EQ(DropAreaLayout::Frames({400, 100}, 3)[2], (Rect2{272, 0, 128, 100}));
    const auto frames = DropAreaLayout::Frames({550, 100}, 3);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[1], (Rect2{186, 0, 178, 100}));
    EXPECT_EQ(frames[2].X, 372);
    EXPECT_EQ(DropAreaLayout::Frames({550, 100}, 1), (std::vector<Rect2>{{0, 0, 550, 100}}));
    EXPECT_TRUE(DropAreaLayout::Frames({550, 100}, 0).empty());
    EXPECT_EQ((Rect2{NAN, 0, 1, 1}), (Rect2{NAN, 0, 1, 1}));

    const QStringList three{"sheld", "share", "convert"};
    const struct {
        double x, y;
        std::optional<QString> target;
    } points[] = {{0, 0, "sheld"},      {177.9, 99.9, "sheld"}, {178, 50, {}}, {186, 50, "share"},
                  {549, 50, "convert"}, {100, 100, {}},         {-1, 50, {}}};
    for (const auto& [x, y, target] : points)
        EXPECT_EQ(DropAreaLayout::HoveredTarget(three, {550, 100}, x, y), target) << x << "," << y;
}

TEST(DroppedContent, PlansEachKindOfDrop)
{
    DropAreaSettings off;
    off.QuibVideoEnabled = false;
    const QString video = "https://www.youtube.com/watch?v=abc";
    const DroppedTextFile link{"Dropped Link.url", "[InternetShortcut]\r\nURL=" + video + "\r\n"};
    const struct {
        std::optional<QString> hovered;
        bool files;
        std::optional<QString> text;
        bool videos;
        DropPlan plan;
    } cases[] = {
        {{}, true, "ignored", true, {.Kind = DropActionKind::AddToTray}},
        {"sheld", true, {}, true, {.Kind = DropActionKind::AddToTray}},
        {"share", true, {}, true, {.Kind = DropActionKind::Share}},
        {"convert", true, {}, true, {.Kind = DropActionKind::Convert}},
        {"sheld", false, " \r\n ", true, {}},
        {"sheld", false, {}, true, {}},
        {"sheld",
         false,
         "see " + video,
         true,
         {.Kind = DropActionKind::DownloadVideo, .VideoUrl = QUrl(video)}},
        {"sheld",
         false,
         "\n" + video + "\n",
         false,
         {.Kind = DropActionKind::AddToTray, .GeneratedFile = link}},
        {"share", false, video, true, {.Kind = DropActionKind::Share, .GeneratedFile = link}},
        {"convert",
         false,
         "a b",
         true,
         {.Kind = DropActionKind::AddToTray, .GeneratedFile = DroppedTextFile{"Dropped Text.txt", "a b"}}},
    };
    for (const auto& [hovered, files, text, videos, plan] : cases)
        EXPECT_TRUE(DroppedContent::Plan(hovered, files, text, videos ? DropAreaSettings{} : off) == plan)
            << hovered.value_or("none") << " " << text.value_or("none");
    EXPECT_FALSE((DropPlan{.Kind = DropActionKind::Share}).LeavesTrayOpen());
    EXPECT_FALSE(DropPlan{}.LeavesTrayOpen());
    EXPECT_TRUE((DropPlan{.Kind = DropActionKind::DownloadVideo}).LeavesTrayOpen());
}

TEST(DroppedContent, KeepsOnlyWebAndMailLinksAsShortcuts)
{
    const struct {
        const char* text;
        bool link;
    } cases[] = {{"https://example.org/a?b=c", true},
                 {"HTTP://EXAMPLE.ORG", true},
                 {"mailto:me@example.org", true},
                 {"ftp://files.example.org/x", true},
                 {"https://example.org/a|b/{id}?q=100%", true},
                 {"https://exa^mple.org/", false},
                 {"file:///etc/passwd", false},
                 {"/relative/path", false},
                 {"https://example.org/a b", false},
                 {"", false},
                 {"example.org", false}};
    for (const auto& [text, link] : cases)
        EXPECT_EQ(DroppedContent::IsOpenableLink(text), link) << text;
    EXPECT_EQ(DroppedContent::FileFor("  https://example.org/a b \n").FileName, "Dropped Text.txt");
    EXPECT_EQ(DroppedContent::FileFor("  text  ").Contents, "  text  ");

    const DraggedData blanks{{}, "  https://example.org  "};
    EXPECT_EQ(blanks.Content(), (DragContent{.HasLink = true, .HasText = true}));
    EXPECT_TRUE((DraggedData{}).Content().IsEmpty());
}

TEST(DropEffects, GrantsCopyElseLinkAndNeverMove)
{
    using namespace DropEffects;
    EXPECT_FALSE(CanAccept(Move));
    EXPECT_EQ(Choose(true, Copy | Move | Link), Copy);
    EXPECT_EQ(Choose(true, Link | Move), Link);
    EXPECT_EQ(Choose(true, Move), None);
    EXPECT_EQ(Choose(false, Copy), None);
}
