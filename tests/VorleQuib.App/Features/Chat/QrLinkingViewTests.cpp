#include "VorleQuib.App/Features/Chat/QrLinkingView.h"
#include "VorleQuib.Core/ChatMedia/QrMatrix.h"
#include "VorleQuib.Ui/Controls/ProgressRing.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Shapes/Shape.h"
#include "support/Support.h"

namespace VorleQuib {

TEST(QrLinkingView, DrawsTheCodeOnHalfPixelModules)
{
    const std::unique_ptr<Path> small(QrLinkingView::QrCode("2@abc,def", 160));
    ASSERT_TRUE(small);
    EXPECT_EQ(small->Width(), 29 * 5.5);
    EXPECT_EQ(small->Height(), 159.5);

    // One rectangle for each run of dark modules in a row.
    const auto matrix = QrMatrix::For("2@abc,def");
    int runs = 0;
    for (const auto& row : matrix)
        for (std::size_t i = 0; i < row.size(); ++i)
            runs += row[i] && (i == 0 || !row[i - 1]);
    const QPainterPath& path = small->Data();
    int moves = 0;
    for (int i = 0; i < path.elementCount(); ++i)
        moves += path.elementAt(i).isMoveTo();
    EXPECT_EQ(moves, runs);

    LogCapture log;
    EXPECT_FALSE(QrLinkingView::QrCode(QString(4000, 'x'), 160));
    EXPECT_TRUE(log.Contains("whatsapp: QR code failed: Error"));
}

TEST(QrLinkingView, WaitsForTheFirstCodeWithASpinner)
{
    int cancelled = 0;
    const std::unique_ptr<Element> waiting(QrLinkingView::Pairing(std::nullopt, [&] { ++cancelled; }));
    const auto* tile = dynamic_cast<const Border*>(waiting->Children().front());
    ASSERT_TRUE(tile);
    EXPECT_TRUE(dynamic_cast<const ProgressRing*>(tile->Child()));

    const std::unique_ptr<Element> shown(QrLinkingView::Pairing(QString("2@abc"), [] {}));
    EXPECT_TRUE(dynamic_cast<const Path*>(dynamic_cast<const Border*>(shown->Children().front())->Child()));
}

} // namespace VorleQuib
