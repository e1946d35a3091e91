#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class QSerialPort;
class QTimer;

// The AT terminal of the modem list: commands to a modem on its serial
// port, one after another, the next once the modem's answer to the previous
// one is complete or after five seconds of silence. It lives in the thread
// that made it (the user-interface one), where the port reports what it
// receives. The port opens for the first command and closes after five
// seconds of silence with nothing left to send.
class TModemTerminal : public QObject {
public:
    static constexpr int kSilenceMs = 5000;
    static constexpr int kSilenceStepMs = 1000;

    explicit TModemTerminal(QObject *parent = nullptr);
    ~TModemTerminal() override;

    // What the terminal shows: each command sent (after a line ".."),
    // every character received, and what went wrong.
    std::function<void(const QString &text)> OnText;

    // The modem to talk to when the port is not open yet: port name and
    // baud-rate ordinal; an empty port name means none.
    void SetModem(const QString &port, int baudRate);
    // Sends the commands in turn, replacing what was still to be sent;
    // false, sending nothing, when no modem is set or its port does not open.
    bool Send(const QStringList &commands);
    bool IsOpen() const;

private:
    bool OpenPort();
    void SendNext();
    void Receive();
    void SilenceStep();
    void Show(const QString &text);

    QSerialPort *FPort;
    QTimer *FSilenceTimer;
    QString FPortName;
    int FBaudRate = 0;
    QStringList FCommands;
    qsizetype FNext = 0;
    QByteArray FAnswer;      // received since the last complete answer
    QString FAwaited;        // the command whose answer is not complete yet
    int FSilence = 0;        // ms without a received byte
};

// The command sequences of the terminal's buttons.
QStringList DefaultConfigCommands();
QStringList GetConfigCommands();
// rings: answer after that many; baudRate: the rate the modem is to use.
QStringList UserConfigCommands(bool speaker, int rings, int baudRate);
