#pragma once

#include "VorleQuib.App/Features/Productivity/LiveGrid.h"
#include "VorleQuib.App/Host/IFeatureModule.h"
#include "VorleQuib.App/Host/ViewContexts.h"
#include "VorleQuib.Core/Basics/Guid.h"

#include <functional>

namespace VorleQuib {

class TextBox;

struct SettingsContext;

/// The notes widget of the widget row, and its options card.
class NotesFeature : public IFeatureModule {
public:
    void Register(FeatureHost& host) override;

    /// How the note is kept: when it was last saved and how long it is.
    static void BuildSettings(const SettingsContext& context, const std::function<void(Element*)>& add);
};

/// One plain-text note. What is typed is saved a second after the last keystroke, and at once as the program
/// stops; a note changed elsewhere is shown unless the box has the keyboard.
class NotesWidget : public LiveGrid {
public:
    explicit NotesWidget(const WidgetContext& context);
    ~NotesWidget() override;

    TextBox& Box() const { return *box_; }

protected:
    void Attach() override;
    void Detach() override;

private:
    void Render();
    void SaveSoon();

    WidgetContext context_;
    TextBox* box_;
    Guid note_;
    bool held_ = false;
    bool waitingForNote_ = false;
    bool showing_ = false;
    QMetaObject::Connection changed_;
};

} // namespace VorleQuib
