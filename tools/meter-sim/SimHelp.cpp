#include "SimOptions.h"

const char *const kSimHelp = R"(usage: nivar-meter-sim [OPTION...]
Plays one metering device on a pseudo terminal or a TCP port, so that meter
readings can be tried and tested without hardware. The first line on standard
output names where to connect (the terminal's device path, or "tcp port N");
give that path to the meter as its port. The log of everything received and
sent goes to standard error. SIGTERM or Ctrl-C end it; the log then ends with
the byte totals.

Line
  --pty                 a pseudo terminal (the default); it stays usable when
                        the program closes and reopens it
  --link PATH           also make PATH a symbolic link to the terminal
  --tcp PORT            listen on TCP PORT instead, one connection at a time
  --baud N              pace like a serial line at N baud: a request takes its
                        wire time to arrive, an answer leaves one character at
                        a time; 0 (the default) answers at once
  --format F            character frame for the pacing, e.g. 8N1 (default),
                        8E1, 7E2, 8N1.5: data bits 5-8, parity N E O M S,
                        stop bits 1, 1.5 or 2
  --reply-delay MS      think this long after a request (default 0)

Device
  --model M             mbus (a plain M-Bus heat meter, the default), glt2 or
                        zmv1 (the GLT-2 and ZMV-1 heat calculators)
                        glt2v3 or zmv1v2 (the GLT-2 V3 and ZMV-1 v2, fixed
                        blocks over two telegrams, C 5B then 7B), rdx14 (the
                        RDX-14 heating controller, whose settings a write
                        changes), glt2k (the GLT-2K heat calculator),
                        collector (the portable data collector, below)
  --energy-unit U       glt2k: the unit it counts energy in, gcal (default)
                        or gj
  --new-firmware        glt2v3, zmv1v2: firmware 3.7 (full blocks, frames the
                        program checks) instead of 3.4
  --no-second           glt2v3, zmv1v2: never answer the second telegram
  --address A           M-Bus primary address and Modbus unit (default 1);
                        M-Bus frames to 254 (test address) are answered too
  --protocol P          what the device speaks at start: mbus (default), rtu
                        or tcp (Modbus RTU / Modbus TCP framing on the line)
  --serial N            identification number, up to 8 digits
                        (defaults: mbus 10203040, glt2 20123456, zmv1 61020304,
                        glt2v3 30123456, zmv1v2 81020304, rdx14 14012345,
                        glt2k 50123456)
  --telegram-size N     mbus model: bytes of its data telegram, 21 to 261
                        (default 120)

Protocols
  M-Bus (EN 13757-2): SND_NKE (10 40 A CS 16) is acknowledged with E5.
    SND_UD with CI 50 and one byte (68 04 04 68 53 A 50 k CS 16) selects what
    REQ_UD2 delivers next and is acknowledged. SND_UD with CI 51 and the bytes
    01 C9 v writes holding register 1 (the protocol: 0 M-Bus, 1 Modbus RTU,
    2 Modbus TCP); acknowledged, then the device speaks the new protocol.
    REQ_UD2 (10 5B A CS 16, the data request; 10 7B A CS 16, the error
    request) is answered with a variable-data telegram (RSP_UD, C 08, CI 72).
  Modbus RTU and TCP: read input registers (04; register 0 holds the model
    code: 0100 mbus, 0001 glt2, 0006 zmv1, 0007 glt2v3,
    0008 zmv1v2, 0003 rdx14, 0005 glt2k), read holding registers (03;
    register 1 holds the protocol) and write single register (06; only
    register 1, values 0-2). The answer goes out in the protocol the request
    came in; a write takes effect after it. Other requests get a Modbus
    exception. Bytes that make no request for this device are logged and
    dropped; a pause of 20 ms (or 4 characters) ends any partial request.

Telegrams (user data after the 12-byte header: identification number in BCD,
manufacturer "NVR", version, medium 04 heat, access number, status, signature)
  mbus  every REQ_UD2: energy (04 06, kWh), volume (04 13, l), flow and return
        temperature (02 59, 02 5D, 0.01 °C), power (05 2E, real, kW), flow
        (05 3E, real, m3/h), error flags (02 FD 17), then idle fillers 2F to
        the telegram size; the counters rise with each answer.
  glt2, zmv1 (selectors of SND_UD CI 50):
    22  configuration: 0F 01, then the 140-byte block (little-endian: CNumber,
        aNumber, Modif1, Alg1, Modif2, Alg2, 4 spare, DSAR, TSAR, SSAR, FSAR,
        TGRAD1[6], VCongInfo[5] u16, DIMP[5] float, QMAX[5], QMIN[5], KTEMP,
        T1_T2min, T3_T4min u16, SIRIB2[6], SMAX[6] u16, SENT[6] u16, MBusAddr,
        SpeedL, SpeedO, OnNumber, DimUnits, Ver1, Ver2, PKALBA).
    16  current values at the device clock.
    19  daily archive, newest first: a data request answers the record at
        hand, an error request its error record; a data request after an
        error request (the frame-count bit toggled) moves one record back,
        a request repeating the one before answers the same record again.
        Daily records are stamped at midnight.
    20  hourly archive, the same, stamped at full hours.
    Past the end of an archive every answer is undated.
    Records: the channel (subunit) of a value travels as one unit bit per DIFE,
    least significant first: channel 1 has no DIFE, 2 has 40, 3 has 80 40,
    4 has C0 40, 5 has 80 80 40 ... 13 has 80 80 C0 40.
      date and time 04 6D (type F; 0 in an undated answer)
      E1-E4   energy 07 (10 kWh) channels 1, 2; E3 0E (MJ) channel 3;
              E4 FB 00 (0.1 MWh) channel 4; 32-bit integers
      V1, V2, SUBV2  volume 14 (10 l) channels 1-3; V3, V4 mass 1C (10 kg)
              channels 4, 5; V5 volume 15 (0.1 m3) channel 6
      P1-P3   power 2E, Q1-Q5 flow 3E (Q3 mass flow 56): 32-bit reals,
              current values only
      T1, T2  flow and return temperature 59, 5D, DIF 02 (0.01 °C);
      T3, T4  the same on channel 2 (DIF 82 40); T5 outdoor 65, DIF 02, sent
              as 16-bit two's complement (the zmv1 has no outdoor sensor and
              sends -40.00 °C, 60 F0)
      PP1-PP5 pressure 68 (mbar), DIF 02, channels 1-5
      ERROR1-3 error flags FD 17, DIF 02, channels 1-3
      TON on time 20, TRUN, TRUN1, TRUN2 operating time 24 channels 1-3 (s)
      TSUM1, TSUM2 minutes counted in the period, 74 channels 2, 3
      TQMAX1-4, TQMIN1-4, T12MIN, T34MIN minutes above the largest and below
              the smallest flow and below the smallest temperature
              difference, 74 channels 4-13, DIF 02
    Current values carry date, E, V, P, Q, T, PP, ERROR, TON and TRUN;
    archive records date, E, V, T, PP, TON, TRUN and TSUM; error records
    date, ERROR and the 74 minutes (the zmv1 carries fewer channels). Values
    follow from the record's time: counters rise from 1 January 2020,
    temperatures follow the season.
  glt2k: records as the glt2 sends them (selectors 16, 19, 20; any other
    selector leaves the selection as it was), with these differences:
    medium 05 when it counts in Gcal, 04 in GJ; E1-E3 energy channels 1-3,
    in Gcal under 07, 06, 05 (hundredths, thousandths, ten-thousandths),
    in GJ under 0F, 0E, 0D (10 MJ, MJ, 100 kJ); no pressures, no E4.
    Current values carry date, E, V, P, Q, T, ERROR, TON, TRUN and TRUN1;
    archive records date, E, V, T, TON, TRUN, TRUN1, TRUN2, TSUM1, TSUM2.
    Every data request moves one record back; past the oldest the archive
    starts again at the newest. No configuration, no error telegrams: an
    error request is not answered.
  glt2v3, zmv1v2: fixed little-endian blocks after the header, each split
    over two telegrams: REQ_UD2 with C 5B answers the first, C 7B the second.
    22  configuration: 0F 01, then in the 5B answer the first 186 bytes of the
        second part (DeviceNumber ... Pulse20mA; MainCode1 3, MainCode2 4,
        or 7 with --new-firmware), in the 7B answer the first part (114
        bytes, 120 with --new-firmware).
    16  current values: 5B the 222-byte block (BCD time, 49-bit energies,
        46-bit volumes and masses, 32-bit flows), 7B the 158-byte block
        (temperatures and pressures as 32-bit reals, 51 error times).
    19, 20  daily and hourly archive, newest first: 5B the 164-byte first
        block (165 bytes from old firmware), 7B the 196-byte second block
        ending in DT (seconds since 01.03.2000; 0 for an undated slot).
        A 5B after a 7B moves one entry back; past the end DT is FFFFFFFF.

  rdx14 (selectors of SND_UD CI 50):
    22  settings: C 5B answers the date (04 6D) and the settings of circuit 1
        with the archive interval, C 7B those of circuit 2; each setting is
        one record (temperatures 16-bit hundredths, curve temperatures with
        VIF 5D under curve type 1, else 59; the rest one byte, the settings
        of circuit 2 with 40 added to the DIFE). SND_UD with CI 51 writes
        such records; the next read answers what was written.
    16  current values: date, T1 outdoor (02 65), T2 and T3 circuit 1 supply
        and return (02 59, 02 5D), V1 its set value (42 59), and, unless
        circuit 2 is switched off, T4, T5 (82 40 59, 82 40 5D) and V2
        (C2 40 59); hundredths of a degree.
    19, 20  daily and hourly archive, newest first, the same values (T1 in
        whole degrees, 01 67; the daily T3 in whole degrees, 01 5F): a
        request whose frame-count bit differs from the one before moves one
        record back. Past the end the answer carries date 0.
  --settings-fault KIND[:N]  spoil the N-th settings telegram sent (without
        :N every one): checksum  a wrong sum; short  a whole frame whose
        last record lacks its last byte. Repeat for several.

Archives (glt2, zmv1, glt2k; glt2v3, zmv1v2 and rdx14 all but --bad-date); N counts dated
records, 1 = the newest
  --now "YYYY-MM-DD HH:MM"   the device clock (default: the computer's); it
                        knows no change of time, so the hours of a change day
                        follow one another plainly, whatever TZ says
  --days N, --hours N   depth of the daily and hourly archives (40 and 72)
  --gap KIND:N+C        KIND day or hour: C periods missing after record N
  --undated KIND:N+C    C undated answers just before record N
  --stamp KIND:N=HH:MM  record N carries that time of day
  --bad-date KIND:N     record N carries 30 February as its date
  --swap KIND:N         records N and N+1 change places (dates out of order)
  --dump                write the configuration block and every dated record
                        as JSON lines ({"table":1-5,"date":...,"E1":...}:
                        1 current, 2 daily, 3 hourly, 4 daily errors, 5 hourly
                        errors; raw numbers as sent) and end; glt2k first
                        writes its serial, unit and medium; glt2v3 and
                        zmv1v2 write DeviceNumber, then E1 and V1 of the
                        current values and of each archive entry; rdx14
                        writes its settings ({"settings":{name:value...}},
                        temperatures in hundredths), then its readings

Faults, each on the answers it hits; repeat --fault for several
  --fault KIND[,after=N][,every=K][,data]
        silence   no answer           checksum  wrong checksum (M-Bus sum,
        zero      a 00 byte first               RTU CRC)
        garbage   24 noise bytes      oversize  700 bytes that never make a frame
        split     the answer in two with a pause between
        late      the answer only after --late MS (the requests that
                  come meanwhile are answered after it, in order)
        echo      the request's own bytes first, as a modem echoes them
        short     a data telegram cut to its identification number (a whole
                  frame of 13 bytes)
        unit      a data telegram's medium byte set to 07 (water): it names
                  no energy unit
        after=N: leave the first N answers alone; every=K: then only every
        K-th one; data: count only data telegrams (answers to REQ_UD2).
  --split-pause MS      the pause of a split answer (default 200)
  --late MS             how late a late answer comes (default 8000)

Collector (--model collector): a hand-held box that recorded the answers of
meters; it takes text commands at 115200 8N1 and dumps its memory
  --collector-meters LIST  the meters it recorded, in order: comma-separated
                        glt2:SERIAL or zmv1:SERIAL (default glt2:20123456,
                        zmv1:61020304,glt2:20123457); the n-th (from 1)
                        answers at M-Bus address n; --now, --days, --hours
                        and the archive options apply to every meter
  --memory-from FILE    the memory is the bytes of FILE instead
  --write-memory FILE   write the memory a dump delivers to FILE and end
  --dump                every meter's records as the glt2 model writes
                        them, each line beginning with "serial"
  --ack-timeout MS      how long a block waits for its E5 before the dump
                        ends (default 6000, longer than the program's read
                        of an empty last block)
  Memory: for each meter, the telegrams a GLT-2 reading gets, back to back:
    current values (select 16), then the daily archive (select 19) and the
    hourly archive (select 20), newest first, data telegram (C 5B) and error
    telegram (C 7B) of each record, up to the end of the archive; every
    hourly frame begins with 69 instead of 68 (the checksum as it was).
  Commands (ASCII, CR ends a command; answers end with LF CR):
    nvq+dump      nvqok!, then the memory in blocks of 512 bytes; after each
                  block one E5 from the program asks for the next; the last
                  block is shorter (empty when the memory fills whole
                  blocks); the E5 of the last block is answered nvqok!
    nvq+init=N    depth: the following dumps hold at most N daily records
                  per meter (default all), N up to 65535; nvqok!
    nvq+fmt       erases the memory: dumps deliver nothing; nvqok!
    anything else, or a bad number: nvqerr
  --collector-fault F   repeat for several:
        broken:N  the N-th block (from 1) has a run of 64 bytes of garbage
        cut:N     after N full blocks half the next one, then nothing more
        err       the dump closes with nvqerr instead of nvqok!
        silent    no answer to any command

Modem (in front of the line: the program talks AT commands to it first)
  --modem NUMBER        a Hayes modem; a call to NUMBER connects to the
                        device (repeat for several numbers; blanks, dashes
                        and brackets do not count); a call to any other
                        number answers NO CARRIER. Commands end with CR, the
                        LF after it is ignored; AT, ATZ, ATE0/1, ATH, ATO,
                        ATM, ATL, ATN, ATQ, ATV, ATX, AT&x, ATSn=v and the
                        extended AT+... and AT*... answer OK, ATIn a line
                        naming the modem and ATSn? the register's value
                        (three digits) before their OK, anything else ERROR;
                        ATDTn or ATDPn (tone or pulse) dials, and any
                        character while it dials gives the call up (NO
                        CARRIER). During a call "+++" between two half-second
                        silences returns to command mode (OK; the call stays
                        up until ATH0). --baud paces the modem's answers too.
  --modem-echo on|off   echo commands (default on): the echo of a command
                        ends with its CR only
  --modem-result R      what a call to NUMBER answers instead of CONNECT
                        9600: busy, no-carrier, no-answer or no-dialtone
  --dial-time MS        from the dial command to its result (default 1000)
  --modem-lower         result codes in lower case ("connect 9600", "busy")
  --modem-fault F       silent: no echo, no answer to anything; garbage: 24
                        noise bytes without CR LF instead of each result
  --modem-drop N        the carrier is lost after N writes reached the device
                        during a call: NO CARRIER, command mode, the write
                        that would have been N+1st goes nowhere

KELD-030 adapter (instead of --pty or --tcp)
  --keld030 HOST:PORT   connect to the program at HOST (IPv4) and PORT as a
                        KELD-030 adapter does, once. Packets: 10 01 00 00 10
                        1F, type (3E connect, 28 00 data), 10 02, payload with
                        every 10 doubled, 10 03, CRC-16/XMODEM high byte first
                        over everything from offset 2 to the 03. The connect
                        packet is answered with a type-3E packet carrying 01;
                        the payloads of data packets go to the device, each of
                        its answers goes back in one data packet. Packets with
                        a wrong CRC are dropped. Not with --baud.
  --adapters N          N adapters connect at once (up to 500), each with a
                        device of its own: the n-th (from 0) plays the
                        identification number --serial (or the default) + n.
                        They share the log.
  --keld-fault KIND[:N] damage the N-th answer packet (without :N every one):
        crc       the CRC's low byte inverted
        truncate  the last 3 bytes left out
        split     sent in two halves with --split-pause between them
        Repeat for several.

Log
  --log FILE            write the log there instead of standard error
  --quiet               no log

Examples
  nivar-meter-sim --model glt2 --baud 9600 --format 8E1 --link /tmp/glt2
  nivar-meter-sim --protocol rtu --fault checksum,every=3
  nivar-meter-sim --model zmv1 --days 5 --hours 24 --dump
  nivar-meter-sim --model rdx14 --settings-fault checksum:1
  nivar-meter-sim --model glt2k --energy-unit gj --fault short,every=5,data
  nivar-meter-sim --model collector --collector-meters glt2:20000001,zmv1:60000002
  nivar-meter-sim --model collector --memory-from dump.bin --collector-fault cut:1
  nivar-meter-sim --model glt2 --modem 5551234 --modem-echo off
  nivar-meter-sim --model glt2 --keld030 127.0.0.1:2060 --keld-fault crc:2
  nivar-meter-sim --model glt2v3 --keld030 127.0.0.1:2060 --adapters 100
)";
