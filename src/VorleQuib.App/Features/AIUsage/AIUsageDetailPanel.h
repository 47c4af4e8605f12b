#pragma once

#include "VorleQuib.Core/AIUsage/AIUsageModel.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/Grid.h"

#include <QMetaObject>

namespace VorleQuib {

class SettingsStore;
class TextBlock;

/// The details of the meters, shown in the widget's flyout: a card for each provider the widget may show, with
/// its limit windows, local tokens and costs and its last error, under a header with the update time, an
/// explanation and a refresh button. It follows the store until Detach.
class AIUsageDetailPanel : public Grid {
public:
    explicit AIUsageDetailPanel(SettingsStore& settings);
    ~AIUsageDetailPanel() override;

    void Detach();
    std::vector<AIProviderStatus> Visible() const;
    void ToggleInfo();
    void Render();

    static Element* Card(const AIProviderStatus& status);
    static Element* WindowRow(const AIUsageWindow& window);
    static Element* TokenRow(const QString& label, std::optional<int> tokens, std::optional<double> cost);
    static Border* SquareButton(char32_t glyph, const QString& tooltip, std::function<void()> action);

private:
    SettingsStore& settings_;
    TextBlock* subtitle_ = nullptr;
    Border* info_ = nullptr;
    Border* infoButton_ = nullptr;
    Grid* list_ = nullptr;
    bool infoOpen_ = false;
    QMetaObject::Connection changed_;
};

} // namespace VorleQuib
