#pragma once

#include "core/Settings.h"

#include <QLocale>

#include <functional>

// Default settings (energies in MWh, newest rows first) and numbers in the C
// locale for one test; the settings before it come back afterwards.
class TTestSettings {
public:
    TTestSettings() : FSaved(Opt())
    {
        QLocale::setDefault(QLocale::c());
        TOpt opt;
        opt.EType = etMWh;
        SetOpt(opt);
    }
    ~TTestSettings() { SetOpt(FSaved); }
    TTestSettings(const TTestSettings &) = delete;
    TTestSettings &operator=(const TTestSettings &) = delete;

    static void Change(const std::function<void(TOpt &)> &edit)
    {
        TOpt opt = Opt();
        edit(opt);
        SetOpt(opt);
    }

private:
    TOpt FSaved;
};
