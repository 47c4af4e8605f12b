#pragma once

#include "VorleQuib.App/Features/Media/Controls/AlbumArtView.h"
#include "VorleQuib.App/Features/Media/Service/MediaService.h"
#include "VorleQuib.Core/Media/AlbumFlip.h"
#include "VorleQuib.Ui/Core/Element.h"

#include <functional>
#include <memory>
#include <optional>

/// What the media activity's cut-out and island views share.
namespace VorleQuib::MediaActivityParts {

/// Counts the pointer in and out of an element once each, unloading included.
inline void CountPointer(Element& element, std::function<void(int)> change)
{
    auto inside = std::make_shared<bool>(false);
    element.PointerEntered.Add([inside, change](PointerArgs&) {
        if (!std::exchange(*inside, true))
            change(1);
    });
    const auto leave = [inside, change] {
        if (std::exchange(*inside, false))
            change(-1);
    };
    element.PointerExited.Add([leave](PointerArgs&) { leave(); });
    element.PointerCanceled.Add([leave](PointerArgs&) { leave(); });
    element.Unloaded.Add(leave);
}

/// Shows the service's artwork in `art`, turning it over when the album changed since the last call; the first
/// call never turns it.
class ArtFollower {
public:
    void Show(AlbumArtView& art, const MediaService& service)
    {
        const QString album = service.Track().Album;
        art.Show(service.Artwork(), album_ && AlbumFlip::ShouldFlip(*album_, album));
        album_ = album;
    }

private:
    std::optional<QString> album_;
};

} // namespace VorleQuib::MediaActivityParts
