#pragma once

#include "acquisition/RS232Net.h"

// A Hayes-compatible modem (GSM or analogue) on a serial port of the
// computer, for line types 2 and 4. The reading cycle has copied the
// modem's port and speed into the meter record; the port opens at 8N1
// whatever the meter's own settings say. The dialogue (initialise, dial,
// escape and hang up) is the reading thread's; this transport only carries
// AT commands and, once connected, the device exchange.
class TGSMModemNet : public TRS232Net {
public:
    // The send buffer holds 101 bytes: a command, then CR LF.
    static constexpr int kMaxCommand = 99;
    static constexpr int kAfterCommandMs = 50;

    int Connect() override;
    // Sends the command (each character's low byte, at most kMaxCommand of
    // them) with CR LF when crlf is set, and writes it to the log. The
    // answer is for WaitModemAnswer; the result is always -1.
    int ATCommand(const QString &command, bool crlf) override;

private:
    static void ConfigureModem(QSerialPort &port, const TCounterData &line);
};
