#include "services/rdx14/Rdx14Defaults.h"

#include "protocols/rdx14/Rdx14Config.h"

// Gives both circuits of a default-constructed configuration the same curve temperatures, day
// schedules and disinfection hours. Rdx14DefaultSettings stores exactly this result in its encoded
// form.
TRDX14ConfigData Rdx14DefaultConfig()
{
    TRDX14ConfigData config;
    for (TRdx14Circuit &k : config.K) {
        k.tnv1 = k.tnvo1 = -20;
        k.tnv2 = -18;
        k.tnv3 = k.tnvo2 = 8;
        k.tso1 = k.tso2 = k.tovo1 = 80.0;
        k.tso3 = k.tovo2 = 36.0;
        k.sn1 = 40.0;
        k.sn2 = 50.0;
        for (auto &day : k.dn) {
            day[0] = 16;   // 08:00
            day[1] = 40;   // 20:00
        }
        k.tbDizGVSh = 8;
        k.teDizGVSh = 17;
    }
    return config;
}

QByteArray Rdx14DefaultSettings()
{
    return EncodeRdx14Config(Rdx14DefaultConfig());
}
