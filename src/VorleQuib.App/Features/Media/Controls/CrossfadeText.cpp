/*
 * Crossfades between two text blocks that trade the front role. Text reports the front block, so
 * it gives the new text as soon as a fade begins.
 */
#include "VorleQuib.App/Features/Media/Controls/CrossfadeText.h"

#include "VorleQuib.App/Features/Media/Controls/MediaMotion.h"
#include "VorleQuib.Ui/Animation/Animator.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

namespace VorleQuib {

CrossfadeText::CrossfadeText(const std::function<Pinned<TextBlock>()>& makeBlock)
{
    for (TextBlock*& block : blocks_)
        block = &Insert(makeBlock());
    blocks_[1]->SetOpacity(0);
}

const QString& CrossfadeText::Text() const
{
    return blocks_[front_]->Text();
}

void CrossfadeText::Set(const QString& text, bool animate)
{
    TextBlock* old = blocks_[front_];
    if (text == old->Text())
        return;
    if (!animate || old->Text().isEmpty()) {
        old->SetText(text);
        return;
    }
    front_ = 1 - front_;
    TextBlock* now = blocks_[front_];
    now->SetText(text);
    // The block may still be fading out from the change before, so it is put back to 0 before it
    // fades in.
    Animator::Set(*now, Animator::Property::Opacity, 0);
    Animator::Spring(*old, Animator::Property::Opacity, 0, MediaMotion::Swap);
    Animator::Spring(*now, Animator::Property::Opacity, 1, MediaMotion::Swap);
}

} // namespace VorleQuib
