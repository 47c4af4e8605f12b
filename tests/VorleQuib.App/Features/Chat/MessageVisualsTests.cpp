#include "VorleQuib.App/Features/Chat/MessageVisuals.h"
#include "VorleQuib.Ui/Controls/Image.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Shapes/PathMarkup.h"
#include "VorleQuib.Ui/Shapes/Shape.h"
#include "VorleQuib.Ui/Text/FontIcon.h"
#include "VorleQuib.Ui/Text/TextBlock.h"
#include "support/Support.h"

#include <QImage>

namespace VorleQuib {

namespace {

template <class T>
int Count(const Element& element)
{
    int count = 0;
    for (const Element* child : element.Children())
        count += dynamic_cast<const T*>(child) != nullptr;
    return count;
}

} // namespace

TEST(MessageVisuals, TheAvatarShowsPhotoInitialsOrGlyphUnderTheBadge)
{
    TempFolder folder;
    const QString photo = folder.Path("avatar.png");
    QImage(400, 300, QImage::Format_RGB32).save(photo);

    const std::unique_ptr<Element> named(MessageVisuals::Avatar({"ana maria", photo}, 42));
    EXPECT_EQ(Count<TextBlock>(*named), 1);
    ASSERT_EQ(Count<Image>(*named), 1);
    // A stranger's picture is decoded on the pool, at twice the avatar's size.
    const Image* picture = nullptr;
    for (const Element* child : named->Children())
        if (const auto* image = dynamic_cast<const Image*>(child))
            picture = image;
    EXPECT_TRUE(picture->IsLoading());
    ASSERT_TRUE(WaitUntil([&] { return picture->HasSource(); }));
    EXPECT_EQ(picture->Source().size(), QSize(84, 63));
    const auto* badge = dynamic_cast<const Border*>(named->Children().back());
    ASSERT_TRUE(badge);
    EXPECT_NEAR(badge->Width(), 19.8, 1e-9);
    EXPECT_NEAR(badge->Margin().Right, -4.02, 1e-9);
    const auto* inner = dynamic_cast<const Border*>(badge->Child());
    ASSERT_TRUE(inner);
    EXPECT_NEAR(inner->Width(), 16.8, 1e-9);
    EXPECT_NEAR(inner->Child()->Width(), 9.66, 1e-9);

    QFile::remove(photo);
    const std::unique_ptr<Element> gone(MessageVisuals::Avatar({"ana maria", photo}, 42));
    EXPECT_EQ(Count<Image>(*gone), 0);
    EXPECT_EQ(Count<TextBlock>(*gone), 1);

    const std::unique_ptr<Element> number(MessageVisuals::Avatar({"+49 151", std::nullopt}, 42));
    EXPECT_EQ(Count<TextBlock>(*number), 0);
    EXPECT_EQ(Count<FontIcon>(*number), 1);
}

TEST(MessageVisuals, TheAppTileAndMarkScaleWithTheirSize)
{
    const std::unique_ptr<Element> tile(MessageVisuals::AppTile(18));
    const auto* border = dynamic_cast<const Border*>(tile->Children().front());
    ASSERT_TRUE(border);
    EXPECT_NEAR(border->Width(), 14.76, 1e-9);
    EXPECT_NEAR(border->Radius().TopLeft, 3.321, 1e-9);
    EXPECT_NEAR(border->Child()->Width(), 8.694, 1e-9);
    EXPECT_TRUE(PathMarkup::Parse(MessageVisuals::MarkOutline));
}

} // namespace VorleQuib
