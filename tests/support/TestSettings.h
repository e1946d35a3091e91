#pragma once

#include "core/Settings.h"

#include <QLocale>

#include <functional>

// Default settings (energies in MWh, newest rows first; the reading defaults
// of a new installation) and numbers in the C locale for one test; the
// settings and the locale before it come back afterwards.
class TTestSettings {
public:
    TTestSettings() : FSaved(Opt()), FSavedGlt2(Glt2Opt())
    {
        QLocale::setDefault(QLocale::c());
        TOpt opt;
        opt.EType = etMWh;
        SetOpt(opt);
        SetGlt2Opt(TGLT2Opt{});
    }
    ~TTestSettings()
    {
        SetOpt(FSaved);
        SetGlt2Opt(FSavedGlt2);
        QLocale::setDefault(FSavedLocale);
    }
    TTestSettings(const TTestSettings &) = delete;
    TTestSettings &operator=(const TTestSettings &) = delete;

    static void Change(const std::function<void(TOpt &)> &edit)
    {
        TOpt opt = Opt();
        edit(opt);
        SetOpt(opt);
    }
    static void Change(const std::function<void(TGLT2Opt &)> &edit)
    {
        TGLT2Opt opt = Glt2Opt();
        edit(opt);
        SetGlt2Opt(opt);
    }

private:
    TOpt FSaved;
    TGLT2Opt FSavedGlt2;
    QLocale FSavedLocale;   // the default locale, as QLocale() is
};
