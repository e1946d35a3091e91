#pragma once

#include "core/LanguageManager.h"

#include <QList>
#include <QString>

#include <functional>

// The texts of a window: each is set at once and again at every switch of
// the interface language, so that no text stays in the language before.
class TWindowTexts {
public:
    // (widget->*set)(Tr(key, def)): a caption, title, tool tip …
    template <class W, class Base>
    void Add(W *widget, void (Base::*set)(const QString &), const char *key, const QString &def)
    {
        Add([widget, set, key, def] { (widget->*set)(Tr(key, def)); });
    }
    // A step that sets texts of its own (lists, headers, composed texts).
    void Add(std::function<void()> apply)
    {
        apply();
        FSteps << std::move(apply);
    }
    void Apply() const
    {
        for (const auto &step : FSteps)
            step();
    }

private:
    QList<std::function<void()>> FSteps;
};
