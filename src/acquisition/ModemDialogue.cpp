// The dialogue with a Hayes modem on line types 2 and 4: initialise, dial,
// and at the end escape to command mode and hang up.

#include "acquisition/AbstructCounter.h"

#include "core/LogThread.h"

#include <algorithm>

namespace {

constexpr int kPollMs = 500;
constexpr int kCommandSeconds = 10;
constexpr int kDialSeconds = 120;
constexpr int kEscapeSeconds = 1;
constexpr int kGuardSteps = 23;   // 1150 ms of silence before the escape
constexpr int kGuardStepMs = 50;

constexpr const char *kInitCommands[] = {"AT", "ATZ", "ATM0", "AT&D0", "ATS0=0", "ATS7=30"};
constexpr const char *kHangUpCommands[] = {"ATH0", "AT", "ATZ", "AT"};
constexpr const char *kFailureWords[] = {"NO CARRIER", "ERROR", "NO DIALTONE", "BUSY", "NO ANSWER"};

// What the phone may carry into the dial command: digits and dial
// modifiers. Anything else (a CR, a ';' that returns to command mode)
// would let a stored number issue commands of its own.
QString DialNumber(const QString &phone)
{
    static const QString allowed = QStringLiteral("0123456789*#+,!@Ww-() ");
    QString number;
    for (const QChar c : phone.trimmed())
        if (allowed.contains(c))
            number += c;
    if (number.size() != phone.trimmed().size())
        Log().AddAdministratorStr(QStringLiteral("characters left out of the phone number: ") + phone);
    return number;
}

// Whether the answer ends with a line that has text and CR LF. A result
// code starts with CR LF too: after an echo's CR that pair alone is no
// answer yet, and taking it for one would miss a BUSY still on its way.
bool LineEnded(std::span<const std::uint8_t> answer)
{
    const std::size_t n = answer.size();
    return n >= 3 && answer[n - 2] == 0x0D && answer[n - 1] == 0x0A && answer[n - 3] != 0x0D && answer[n - 3] != 0x0A;
}

} // namespace

int TAbstructCounter::WaitModemAnswer(int seconds)
{
    lendata = 0;
    const int limit = seconds * 1000;
    int waited = 0;
    bool complete = false;
    while (!complete && waited < limit) {
        if (!Pause(kPollMs))
            return -2;
        const int n = std::max(FMBusNet->ReadData(data), 0);
        if (n > lendata)   // a modem still sending is not cut off
            waited = 0;
        lendata = n;
        waited += kPollMs;
        complete = LineEnded(std::span(data).first(std::size_t(lendata)));
    }
    if (!complete)
        return -2;
    const QString answer = QString::fromLatin1(reinterpret_cast<const char *>(data.data()), lendata);
    const QString upper = answer.toUpper();
    const bool failed = std::any_of(std::begin(kFailureWords), std::end(kFailureWords),
                                    [&upper](const char *word) { return upper.contains(QLatin1String(word)); });
    Log().Add(answer);
    return failed ? -1 : 0;
}

int TAbstructCounter::ModemDial()
{
    for (const char *command : kInitCommands) {
        FMBusNet->ATCommand(QLatin1String(command), true);
        if (WaitModemAnswer(kCommandSeconds) < 0)
            return -2;
    }
    // Pulse or tone is the modem's property: the exchange it hangs on.
    const QString dial = FMData.pulse ? QStringLiteral("ATDP") : QStringLiteral("ATDT");
    FMBusNet->ATCommand(dial + DialNumber(FCData->phone), true);
    return WaitModemAnswer(kDialSeconds) < 0 ? -1 : 0;
}

void TAbstructCounter::ModemHangUp()
{
    for (int step = 0; step < kGuardSteps; ++step)
        Pause(kGuardStepMs);
    FMBusNet->ATCommand(QStringLiteral("+++"), false);
    WaitModemAnswer(kEscapeSeconds);
    for (const char *command : kHangUpCommands) {
        FMBusNet->ATCommand(QLatin1String(command), true);
        if (WaitModemAnswer(kCommandSeconds) < 0)
            return;
    }
}
