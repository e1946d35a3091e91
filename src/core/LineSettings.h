#pragma once

// Serial line settings as stored in COUNTER and GLT2INFO: the ordinals are
// the stored values.
enum TParity { prNone, prOdd, prEven, prMark, prSpace };
enum TDataBits { dbFive, dbSix, dbSeven, dbEight };
enum TStopBits { sbOneStopBit, sbOne5StopBits, sbTwoStopBits };
enum TBaudRate {
    brCustom, br110, br300, br600, br1200, br2400, br4800, br9600, br14400,
    br19200, br38400, br56000, br57600, br115200, br128000, br256000
};
enum TDTRFlowControl { dtrDisable, dtrEnable, dtrHandshake };
enum TRTSFlowControl { rtsDisable, rtsEnable, rtsHandshake, rtsToggle };

// The baud rate of an ordinal; 0 for brCustom or an unknown ordinal.
int BaudRateValue(int ordinal);
